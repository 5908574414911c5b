// Articulations: milliseconds per step of a 32-link chain (a fixed root and
// 31 links hanging by spherical joints, under gravity) through the SDK's
// scene, against the same chain as a btMultiBody stepped directly in a
// btMultiBodyDynamicsWorld; and computeImpulseResponse calls per second on
// the chain's last link. Aim: the SDK's step within 10 % of Bullet's.
//
// Run from the build directory: ./build/bench/bench_kinebridge_articulation
// (the "ms_per_step" counter and items_per_second are the figures). The
// machine is shared: pin it to one core and compare within one run.
// Measured (one core, two runs at load 10 and 17): 0.039–0.042 ms a step
// through the scene against 0.039–0.043 ms for Bullet directly; 4.5–5.4 µs
// per computeImpulseResponse. From Java (bench_kinebridge_call_floor,
// BM_ComputeImpulseResponseFromJava): 3.8–4.4 µs.
#include "sdk/PxPhysicsAPI.h"

#include <BulletDynamics/Featherstone/btMultiBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyConstraintSolver.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>
#include <BulletDynamics/Featherstone/btMultiBodyLinkCollider.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

using namespace physx;

namespace {

// SdkChain and BulletChain each build a complete world in their constructor, so a benchmark
// function pays for setup before its timed loop starts. Both lay the links one unit apart straight
// down the y axis, joined halfway between centres, and set the chain moving with sleep turned off.
// The step benchmarks advance the same chain again and again, each iteration starting from the
// state the last one left. ComputeImpulseResponse never steps its chain, so every call sees the
// same pose.
constexpr int kLinks = 32;
constexpr float kDt = 1.0f / 60.0f;

PxFilterFlags solveAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                       PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT));
    return PxFilterFlags();
}

// Members initialise in declaration order: the foundation takes the allocator and error callback,
// and the physics takes the foundation, so those must stay above their users.
struct SdkChain {
    PxDefaultAllocator allocator;
    PxDefaultErrorCallback errors;
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    PxPhysics* physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {1.0f, 1000.0f, 10.0f}, false, nullptr);
    // Zero worker threads keeps the simulation tasks on the calling thread, comparable with
    // Bullet's single-threaded step.
    PxDefaultCpuDispatcher* dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
    PxScene* scene = nullptr;
    PxArticulation* articulation = nullptr;
    std::vector<PxArticulationLink*> links;

    SdkChain() {
        // Has to come before createArticulation, because PxCreateBasePhysics leaves articulation
        // support out until it is registered.
        PxRegisterArticulations(*physics);
        PxSceneDesc d;
        d.setToDefault(physics->getTolerancesScale());
        d.gravity = {0, -9.81f, 0};
        d.cpuDispatcher = dispatcher;
        d.filterShader = &solveAll;
        scene = physics->createScene(d);
        articulation = physics->createArticulation();
        PxArticulationLink* parent = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            PxArticulationLink* l = articulation->createLink(parent, {{0, 0, 0, 1}, {0, -float(i), 0}});
            if (parent) {
                // Both joint frames must meet at one point: for i = 3 the parent centre at -2 less
                // 0.5 and the child centre at -3 plus 0.5 both give y = -2.5.
                l->getInboundJoint()->setParentPose({{0, 0, 0, 1}, {0, -0.5f, 0}});
                l->getInboundJoint()->setChildPose({{0, 0, 0, 1}, {0, 0.5f, 0}});
            } else {
                l->setMass(0.0f);
            }
            links.push_back(l);
            parent = l;
        }
        // A sideways push on the last link alone; without it the straight chain would hang at
        // rest.
        links.back()->setLinearVelocity({2, 0, 0}, true);
        articulation->setSleepThreshold(0.0f);
        scene->addArticulation(*articulation);
    }
    // Releases users before what they use: the scene goes before its articulation and dispatcher,
    // and the foundation goes last.
    ~SdkChain() {
        scene->release();
        articulation->release();
        dispatcher->release();
        physics->release();
        foundation->release();
    }
    void step() {
        scene->simulate(kDt, nullptr, nullptr, 0, true);
        // simulate only starts the step; the blocking fetch finishes it, so the whole step is
        // timed.
        scene->fetchResults(true, nullptr);
    }
};

// The world holds raw pointers to the body and colliders, which are declared after it and so
// destroyed before it. The destructor therefore detaches them first.
struct BulletChain {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btMultiBodyConstraintSolver solver;
    btMultiBodyDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::unique_ptr<btMultiBody> body;
    std::vector<std::unique_ptr<btCompoundShape>> shapes;
    std::vector<std::unique_ptr<btMultiBodyLinkCollider>> colliders;

    BulletChain() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The base is not counted as a link, so 31 links plus the fixed base match the 32 of
        // SdkChain.
        body = std::make_unique<btMultiBody>(kLinks - 1, 0.0f, btVector3(1, 1, 1), true, true);
        body->setHasSelfCollision(false);
        // Link 0 has parent -1, the base. The two -0.5 offsets, parent centre to pivot and pivot
        // to own centre, put each link one unit below its parent.
        for (int i = 0; i < kLinks - 1; ++i)
            body->setupSpherical(i, 1.0f, btVector3(1, 1, 1), i - 1, btQuaternion::getIdentity(), btVector3(0, -0.5f, 0),
                                 btVector3(0, -0.5f, 0), true);
        // Lays out the joint degrees of freedom, so it must follow the link setup and precede
        // setJointVelMultiDof.
        body->finalizeMultiDof();
        body->setBaseWorldTransform(btTransform::getIdentity());
        world.addMultiBody(body.get());
        // Index -1 stands for the base. The compound shapes have no children, so the colliders
        // produce no contacts.
        for (int i = -1; i < kLinks - 1; ++i) {
            shapes.push_back(std::make_unique<btCompoundShape>(true));
            colliders.push_back(std::make_unique<btMultiBodyLinkCollider>(body.get(), i));
            colliders.back()->setCollisionShape(shapes.back().get());
            if (i < 0)
                body->setBaseCollider(colliders.back().get());
            else
                body->getLink(i).m_collider = colliders.back().get();
            world.addCollisionObject(colliders.back().get(), btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
        }
        btAlignedObjectArray<btQuaternion> q;
        btAlignedObjectArray<btVector3> o;
        // One slot for the base and one for each of the 31 links.
        q.resize(kLinks);
        o.resize(kLinks);
        body->forwardKinematics(q, o);
        body->updateCollisionObjectWorldTransforms(q, o);
        // Turning joint 0 alone swings the chain as one straight piece: the last centre lies 30.5
        // below that pivot, so its speed is 30.5 * 2 / 31, about 1.97.
        float rates[3] = {0, 0, -2.0f / float(kLinks - 1)};
        body->setJointVelMultiDof(0, rates);
        body->setCanSleep(false);
    }
    ~BulletChain() {
        for (auto& c : colliders) world.removeCollisionObject(c.get());
        world.removeMultiBody(body.get());
    }
};

void SdkStep(benchmark::State& state) {
    SdkChain chain;
    for (auto _ : state) chain.step();
    state.SetItemsProcessed(state.iterations());
    // The rate is iterations / 1000 per second, and inverting it gives milliseconds per step:
    // 20000 steps in 0.8 s make 20 / 0.8 = 25, inverted 0.04.
    state.counters["ms_per_step"] = benchmark::Counter(double(state.iterations()) * 1e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SdkStep)->Unit(benchmark::kMillisecond);

void BulletStep(benchmark::State& state) {
    BulletChain chain;
    // With zero substeps allowed, Bullet takes exactly one step of kDt per call, with no time
    // accumulator or interpolation.
    for (auto _ : state) chain.world.stepSimulation(kDt, 0, kDt);
    state.SetItemsProcessed(state.iterations());
    state.counters["ms_per_step"] = benchmark::Counter(double(state.iterations()) * 1e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BulletStep)->Unit(benchmark::kMillisecond);

void ComputeImpulseResponse(benchmark::State& state) {
    SdkChain chain;
    // Built once outside the loop, so its cost is not measured; it stays usable because the chain
    // does not move in between.
    PxArticulationDriveCache* cache = chain.articulation->createDriveCache(0.0f, 4);
    PxVec3 linear, angular;
    for (auto _ : state) {
        chain.articulation->computeImpulseResponse(chain.links.back(), linear, angular, *cache, {1, 0, 0}, {0, 0, 1});
        benchmark::DoNotOptimize(linear);
        benchmark::DoNotOptimize(angular);
    }
    chain.articulation->releaseDriveCache(*cache);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ComputeImpulseResponse);

}  // namespace
