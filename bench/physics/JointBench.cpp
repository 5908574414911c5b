// A hanging chain of 100 boxes joined by 100 spherical joints (the first to
// the world), 300 steps of 1/60 s from rest at a slant, in one of our scenes;
// against the same chain of btPoint2PointConstraint in a Bullet world driven
// directly. Items are steps; "ms_per_step" is the figure to compare (Google
// Benchmark prints it as seconds per 1,000 steps, which is milliseconds per step).
#include "sdk/PxPhysicsAPI.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

using namespace physx;

namespace {

constexpr int kLinks = 100;
constexpr int kSteps = 300;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpacing = 0.3f;

// Links do not touch: the solver's cost is the joints'.
PxFilterFlags suppressAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData, PxPairFlags&,
                          const void*, PxU32) {
    return PxFilterFlags(PxFilterFlag::eSUPPRESS);
}

btVector3 linkAt(int i) { return btVector3(kSpacing * (i + 1) * 0.8f, 40.0f - kSpacing * (i + 1) * 0.6f, 0); }

struct Chain {
    PxDefaultAllocator allocator;
    PxDefaultErrorCallback errors;
    PxFoundation* foundation;
    PxPhysics* physics;
    PxMaterial* material;
    PxDefaultCpuDispatcher* dispatcher;
    PxScene* scene;
    std::vector<PxRigidDynamic*> links;
    std::vector<PxJoint*> joints;

    Chain() {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {1, 1000, 10}, false, nullptr);
        material = physics->createMaterial(0.5f, 0.5f, 0.0f);
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
        PxSceneDesc desc;
        desc.setToDefault(physics->getTolerancesScale());
        desc.gravity = {0, -9.81f, 0};
        desc.cpuDispatcher = dispatcher;
        desc.filterShader = &suppressAll;
        scene = physics->createScene(desc);
        PxShape* box = physics->createShape(PxBoxGeometry(0.1f, 0.1f, 0.1f), &material, 1, false);
        // Each link hangs from the point half a spacing before its centre.
        const PxTransform half{{0, 0, 0, 1}, {-0.5f * kSpacing * 0.8f, 0.5f * kSpacing * 0.6f, 0}};
        for (int i = 0; i < kLinks; ++i) {
            btVector3 p = linkAt(i);
            PxRigidDynamic* link = physics->createRigidDynamic({{0, 0, 0, 1}, {p.x(), p.y(), p.z()}});
            link->attachShape(*box);
            scene->addActor(*link);
            PxRigidDynamic* previous = i == 0 ? nullptr : links.back();
            PxTransform parentFrame = previous ? PxTransform{{0, 0, 0, 1}, {-half.p.x, -half.p.y, 0}}
                                               : PxTransform{{0, 0, 0, 1}, {0, 40, 0}};
            joints.push_back(PxSphericalJointCreate(*physics, previous, parentFrame, link, half));
            links.push_back(link);
        }
        box->release();
    }
    ~Chain() {
        for (PxJoint* j : joints) j->release();
        scene->release();
        for (PxRigidDynamic* l : links) l->release();
        material->release();
        physics->release();
        dispatcher->release();
        foundation->release();
    }
};

void BM_SceneChain100SphericalJoints(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto chain = std::make_unique<Chain>();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            chain->scene->simulate(kDt, nullptr, nullptr, 0, true);
            chain->scene->fetchResults(true, nullptr);
        }
        state.PauseTiming();
        chain.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["ms_per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps) / 1000.0, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneChain100SphericalJoints)->Unit(benchmark::kMillisecond)->Iterations(3);

// Bullet alone: the same bodies and pivots, btPoint2PointConstraint, 10 iterations.
void BM_BulletChain100Point2Point(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
        btBoxShape box(btVector3(0.1f, 0.1f, 0.1f));
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        std::vector<std::unique_ptr<btPoint2PointConstraint>> joints;
        const btVector3 half(-0.5f * kSpacing * 0.8f, 0.5f * kSpacing * 0.6f, 0);
        for (int i = 0; i < kLinks; ++i) {
            bodies.push_back(std::make_unique<btRigidBody>(1.0f, nullptr, &box, inertia));
            bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), linkAt(i)));
            world.addRigidBody(bodies.back().get(), 1, 0);  // no contacts, as above
            if (i == 0)
                joints.push_back(std::make_unique<btPoint2PointConstraint>(*bodies.back(), half));
            else
                joints.push_back(std::make_unique<btPoint2PointConstraint>(*bodies[i - 1], *bodies.back(), -half, half));
            world.addConstraint(joints.back().get(), true);
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) world.stepSimulation(kDt, 0, kDt);
        state.PauseTiming();
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["ms_per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps) / 1000.0, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletChain100Point2Point)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
