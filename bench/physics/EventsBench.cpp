// What reports cost: 1,000 boxes resting on a plane, kept awake, stepped with
// every pair reporting found, persists, lost, points and impulses into the
// buffered callback, and with reports off; Bullet alone beside them. Items are
// steps. Also the buffered callback's onContact alone: items are pairs copied.
#include "binding/SimEventCallback.h"
#include "sdk/PxPhysicsAPI.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

using namespace physx;

namespace {

constexpr int kSteps = 120;
constexpr float kDt = 1.0f / 60.0f;
constexpr PxU16 kSolve = PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT;
// Contains all of kSolve, so contacts are solved alike in both runs and the pairs differ only in
// what they report.
constexpr PxU16 kReports = kSolve | PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                           PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eNOTIFY_CONTACT_POINTS;

// Takes a pair's flags from word2 of both shapes' filter data, ORed, so one reporting shape is
// enough to make its pair report. The cast keeps the low 16 bits, where kSolve and kReports, both
// PxU16, lie.
PxFilterFlags shader(PxFilterObjectAttributes, PxFilterData d0, PxFilterObjectAttributes, PxFilterData d1,
                     PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(d0.word2 | d1.word2));
    return PxFilterFlags();
}

// The scene keeps a pointer to events and the foundation keeps references to allocator and errors,
// so an instance must stay where it was built. The destructor body runs before these members go,
// so they outlive the SDK objects.
struct Resting {
    PxDefaultAllocator allocator;
    PxDefaultErrorCallback errors;
    PxFoundation* foundation;
    PxPhysics* physics;
    PxDefaultCpuDispatcher* dispatcher;
    PxScene* scene;
    kinebridge::ZorvakSimEventCallbackRawContacts events;

    explicit Resting(bool reports) {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {1, 1000, 10}, false, nullptr);
        PxMaterial* material = physics->createMaterial(0.5f, 0.5f, 0.0f);
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
        PxSceneDesc desc;
        desc.setToDefault(physics->getTolerancesScale());
        desc.gravity = {0, -9.81f, 0};
        desc.cpuDispatcher = dispatcher;
        desc.filterShader = &shader;
        desc.simulationEventCallback = &events;
        scene = physics->createScene(desc);
        const PxFilterData data{1, 0xFFFFFFFFu, reports ? kReports : kSolve, 0};
        PxShape* plane = physics->createShape(PxPlaneGeometry(), &material, 1, false);
        plane->setSimulationFilterData(data);
        // A quarter turn about z: a PhysX plane faces its local +x, which this turns to +y, so the
        // ground is y = 0 with its normal up.
        PxRigidStatic* ground = physics->createRigidStatic({{0, 0, 0.70710678f, 0.70710678f}, {0, 0, 0}});
        ground->attachShape(*plane);
        plane->release();
        scene->addActor(*ground);
        PxShape* box = physics->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1, false);
        box->setSimulationFilterData(data);
        for (int i = 0; i < 1000; ++i) {
            // Rows of 32 at 1.2 m: box 33 stands at x = 1.2, z = 1.2. With 1 m boxes that leaves
            // 0.2 m between neighbours, so each touches the plane alone, and y = 0.5 puts its
            // underside on the plane.
            PxRigidDynamic* body = physics->createRigidDynamic({{0, 0, 0, 1}, {1.2f * (i % 32), 0.5f, 1.2f * (i / 32)}});
            body->attachShape(*box);
            body->setSleepThreshold(0.0f);
            scene->addActor(*body);
        }
        box->release();
        for (int i = 0; i < 30; ++i) step();
    }
    ~Resting() {
        // Releasing the physics takes its scene along, so it goes before the dispatcher the scene
        // runs on; the foundation goes last, since the physics was created on it.
        physics->release();
        dispatcher->release();
        foundation->release();
    }
    void step() {
        // Cleared before the step rather than after it, so the buffer never grows past one step
        // and the last step's pairs can still be read when the loop ends.
        kinebridge::clearBufferedSimEventCallback(&events);
        scene->simulate(kDt, nullptr, nullptr, 0, true);
        scene->fetchResults(true, nullptr);
    }
};

// Arg 1: every pair reports; arg 0: none do.
void BM_RestingBoxes(benchmark::State& state) {
    Resting world(state.range(0) != 0);
    for (auto _ : state)
        for (int i = 0; i < kSteps; ++i) world.step();
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["pairs_per_step"] = double(world.events.pairs.count);
}
BENCHMARK(BM_RestingBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Bullet alone: the same boxes, kept awake, on a plane.
void BM_BulletRestingBoxes(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    btStaticPlaneShape plane(btVector3(0, 1, 0), 0);
    btCollisionObject ground;
    ground.setCollisionShape(&plane);
    world.addCollisionObject(&ground);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    box.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < 1000; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(1.2f * (i % 32), 0.5f, 1.2f * (i / 32)));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    // With 0 as the substep limit Bullet advances once by exactly kDt, with no accumulator. The 30
    // steps match the settling done in the Resting constructor.
    for (int i = 0; i < 30; ++i) world.stepSimulation(kDt, 0);
    for (auto _ : state)
        for (int i = 0; i < kSteps; ++i) world.stepSimulation(kDt, 0);
    state.SetItemsProcessed(state.iterations() * kSteps);
    // bodies is declared after world and so destroyed first; the world must not be left holding
    // pointers to them.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
}
BENCHMARK(BM_BulletRestingBoxes)->Unit(benchmark::kMillisecond);

// onContact alone: a header of 4 pairs, each 1 patch, 4 points and impulses.
void BM_OnContactCopy(benchmark::State& state) {
    // One 128-byte row per pair: the patch at 0, four points of 16 bytes at 48, four float
    // impulses at 112. The row length is a multiple of 16, so all rows keep the alignment.
    alignas(16) unsigned char stream[4][48 + 64 + 16] = {};
    PxContactPair pairs[4] = {};
    for (int i = 0; i < 4; ++i) {
        pairs[i].contactPatches = stream[i];
        pairs[i].contactPoints = stream[i] + 48;
        pairs[i].contactImpulses = reinterpret_cast<const float*>(stream[i] + 112);
        pairs[i].patchCount = 1;
        pairs[i].contactCount = 4;
        // Patch and points only, 48 + 64; requiredBufferSize adds the 16 bytes of impulses.
        pairs[i].contactStreamSize = 112;
        pairs[i].requiredBufferSize = 128;
        pairs[i].flags = PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
    }
    PxContactPairHeader header{};
    header.pairs = pairs;
    header.nbPairs = 4;
    kinebridge::ZorvakSimEventCallbackRawContacts events;
    for (auto _ : state) {
        // 256 calls gather 1,024 pairs before the clear, which is timed too but spread over all of
        // them.
        for (int i = 0; i < 256; ++i) events.onContact(header, pairs, 4);
        benchmark::DoNotOptimize(events.pairs.data);
        kinebridge::clearBufferedSimEventCallback(&events);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 4);
}
BENCHMARK(BM_OnContactCopy);

}  // namespace
