// The scene step against Bullet driven directly: 1,000 boxes falling onto a
// plane for 300 steps of 1/60 s, one core; and four scenes of 250 boxes
// stepped together with and without workers. Items are steps (of all scenes).
#include "sdk/PxPhysicsAPI.h"

#include <benchmark/benchmark.h>
#include <BulletDynamics/Featherstone/btMultiBodyConstraintSolver.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

using namespace physx;

namespace {

constexpr int kSteps = 300;
constexpr float kDt = 1.0f / 60.0f;

PxFilterFlags solveAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                       PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT));
    return PxFilterFlags();
}

// Each layer has side rows of side boxes, 1.2 m apart. With side = 10, i = 123 gives x = 3.6, y =
// 2.2, z = 2.4. The lowest boxes start 0.5 m clear of the plane.
btVector3 boxAt(int i, int side) {
    return btVector3(1.2f * (i % side), 1.0f + 1.2f * (i / (side * side)), 1.2f * (i / side % side));
}

// All scenes share one physics, material and dispatcher, so the same workers serve every scene.
struct Sdk {
    PxDefaultAllocator allocator;
    PxDefaultErrorCallback errors;
    PxFoundation* foundation;
    PxPhysics* physics;
    PxMaterial* material;
    PxDefaultCpuDispatcher* dispatcher;
    std::vector<PxScene*> scenes;

    Sdk(int sceneCount, int boxesPerScene, PxU32 workers) {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {1, 1000, 10}, false, nullptr);
        material = physics->createMaterial(0.5f, 0.5f, 0.0f);
        dispatcher = PxDefaultCpuDispatcherCreate(workers, nullptr);
        for (int s = 0; s < sceneCount; ++s) {
            PxSceneDesc desc;
            desc.setToDefault(physics->getTolerancesScale());
            desc.gravity = {0, -9.81f, 0};
            desc.cpuDispatcher = dispatcher;
            desc.filterShader = &solveAll;
            PxScene* scene = physics->createScene(desc);
            PxShape* plane = physics->createShape(PxPlaneGeometry(), &material, 1, false);
            // This quaternion is 90 degrees about z and turns the plane's local +x normal to +y.
            PxRigidStatic* ground = physics->createRigidStatic({{0, 0, 0.70710678f, 0.70710678f}, {0, 0, 0}});
            ground->attachShape(*plane);
            plane->release();
            scene->addActor(*ground);
            PxShape* box = physics->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1, false);
            // Ten per side stacks 1,000 boxes in ten full layers. Seven gives 49 per layer, so 250
            // boxes make five layers and five boxes on top.
            const int side = boxesPerScene >= 1000 ? 10 : 7;
            for (int i = 0; i < boxesPerScene; ++i) {
                btVector3 p = boxAt(i, side);
                PxRigidDynamic* body = physics->createRigidDynamic({{0, 0, 0, 1}, {p.x(), p.y(), p.z()}});
                body->attachShape(*box);
                scene->addActor(*body);
            }
            box->release();
            scenes.push_back(scene);
        }
    }
    ~Sdk() {
        physics->release();  // with its scenes, actors, shapes and materials
        dispatcher->release();
        foundation->release();
    }
    void step() {
        // Every scene is started before any is waited for. Fetching right after each simulate
        // would make the scenes run one after another and leave the workers no scenes to overlap.
        for (PxScene* s : scenes) s->simulate(kDt, nullptr, nullptr, 0, true);
        for (PxScene* s : scenes) s->fetchResults(true, nullptr);
    }
};

void BM_SceneStep1000Boxes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // New for each iteration, so that the same fall is timed each time and not boxes already
        // at rest.
        auto sdk = std::make_unique<Sdk>(1, 1000, 0);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) sdk->step();
        state.PauseTiming();
        sdk.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_SceneStep1000Boxes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Bullet alone, the same world type and solver: plain boxes (arg 0) or each box
// in a compound (arg 1). Its bodies sleep as ours do: below 0.1 m/s and
// 0.1 rad/s (5e-3 J/kg) for 0.4 s.
void BM_BulletStep1000Boxes(benchmark::State& state) {
    const bool compounds = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btMultiBodyConstraintSolver solver;
        btMultiBodyDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        // A global of Bullet, not a setting of this world: it stays at 0.4 for whatever steps
        // afterwards in the program.
        gDeactivationTime = 0.4f;
        world.setGravity(btVector3(0, -9.81f, 0));
        btStaticPlaneShape plane(btVector3(0, 1, 0), 0);
        btCollisionObject ground;
        ground.setCollisionShape(&plane);
        world.addCollisionObject(&ground);
        btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
        btVector3 inertia;
        // Taken from the box alone and used for compounds too, so both arguments simulate bodies
        // of the same inertia.
        box.calculateLocalInertia(1, inertia);
        // Declared before bodies so that each shape is destroyed after the body that uses it. A
        // compound does not own its child, and all of them share box.
        std::vector<std::unique_ptr<btCompoundShape>> wrappers;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        for (int i = 0; i < 1000; ++i) {
            btCollisionShape* shape = &box;
            if (compounds) {
                wrappers.push_back(std::make_unique<btCompoundShape>(true));
                wrappers.back()->addChildShape(btTransform::getIdentity(), &box);
                shape = wrappers.back().get();
            }
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
            // The same grid as the scene with 1,000 boxes, whose side is 10 as well.
            info.m_startWorldTransform.setOrigin(boxAt(i, 10));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(bodies.back().get());
        }
        state.ResumeTiming();
        // A substep limit of 0 means one step of exactly kDt per call, so the step count matches
        // that of the scene benchmark.
        for (int i = 0; i < kSteps; ++i) world.stepSimulation(kDt, 0);
        state.PauseTiming();
        // bodies is destroyed before world, which must not keep pointers to them.
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_BulletStep1000Boxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Four scenes of 250 boxes, simulated together, then fetched: 0 or 4 workers.
void BM_FourScenes250Boxes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto sdk = std::make_unique<Sdk>(4, 250, static_cast<PxU32>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) sdk->step();
        state.PauseTiming();
        sdk.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
// With 4 workers much of the work leaves the benchmark's own thread, whose CPU time would miss it;
// wall time makes the two runs comparable.
BENCHMARK(BM_FourScenes250Boxes)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
