// Scene queries, meshes and cooking against Bullet in the same program: rays
// into 1,000 static boxes through the scene and through Bullet's own rayTest
// over the same boxes; 1,000 boxes falling onto a 20,000-triangle mesh for 120
// steps, through a scene and through Bullet driven directly; cooking a
// 20,000-triangle mesh and a 10,000-point hull. Items are rays, steps, meshes
// or hulls.
#include "sdk/PxPhysicsAPI.h"

#include <benchmark/benchmark.h>
#include <BulletDynamics/Featherstone/btMultiBodyConstraintSolver.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace physx;

namespace {

constexpr int kBoxes = 1000;

// Ten layers of 10 by 10, 3 m apart: i = 123 gives x = 9, y = 3, z = 6. The top layer is centred
// at y = 27, well under the rays' start at 40.
btVector3 boxAt(int i) { return btVector3(3.0f * (i % 10), 3.0f * (i / 100), 3.0f * (i / 10 % 10)); }

// Rays from above the grid down through its columns.
btVector3 rayOrigin(int i) { return btVector3(3.0f * (i % 10) + 0.3f, 40.0f, 3.0f * (i / 10 % 10) - 0.2f); }

PxFilterFlags solveAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                       PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT));
    return PxFilterFlags();
}

// Holds the SDK objects the benchmarks need. scene is filled only by boxes(); the mesh benchmark
// creates its own scene on physics, and the cooking ones use none.
struct Sdk {
    PxDefaultAllocator allocator;
    PxDefaultErrorCallback errors;
    PxFoundation* foundation;
    PxPhysics* physics;
    PxDefaultCpuDispatcher* dispatcher;
    PxScene* scene = nullptr;

    Sdk() {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {1, 1000, 10}, false, nullptr);
        PxRegisterHeightFields(*physics);
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
    }
    // Call it at most once: a second call would replace scene. Gravity is left alone because this
    // scene is only queried, never stepped.
    void boxes() {
        PxSceneDesc desc;
        desc.setToDefault(physics->getTolerancesScale());
        desc.cpuDispatcher = dispatcher;
        desc.filterShader = &solveAll;
        scene = physics->createScene(desc);
        PxMaterial* material = physics->createMaterial(0.5f, 0.5f, 0.0f);
        PxShape* box = physics->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1, false);
        for (int i = 0; i < kBoxes; ++i) {
            btVector3 p = boxAt(i);
            PxRigidStatic* actor = physics->createRigidStatic({{0, 0, 0, 1}, {p.x(), p.y(), p.z()}});
            actor->attachShape(*box);
            scene->addActor(*actor);
        }
        box->release();
        material->release();
    }
    ~Sdk() {
        // Takes the scenes and actors with it, including the scene that the mesh benchmark keeps
        // in a local, so the dispatcher can go next.
        physics->release();
        dispatcher->release();
        foundation->release();
    }
};

void BM_SceneRaycast(benchmark::State& state) {
    Sdk sdk;
    sdk.boxes();
    // Without room for touches the buffer keeps just the blocking hit, the nearest one, which is
    // also what Bullet's closest-ray callback returns.
    PxRaycastBuffer hits;
    PxQueryFilterData filter{{0, 0, 0, 0}, PxQueryFlags(PxU16(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC))};
    int i = 0, found = 0;
    for (auto _ : state) {
        // The origins repeat after 100 rays: i = 100 starts where i = 0 did. The offsets of 0.3
        // and -0.2 are inside the half extent of 0.5, so a ray meets a top face away from its
        // edges.
        btVector3 o = rayOrigin(i++);
        // The direction must be of unit length. 100 m from y = 40 ends at y = -60, beyond the
        // lowest layer, and the bool result adds 0 or 1.
        found += sdk.scene->raycast({o.x(), o.y(), o.z()}, {0, -1, 0}, 100, hits, PxHitFlags(PxU16(PxHitFlag::eDEFAULT)),
                                    filter, nullptr, nullptr);
    }
    // Every ray is aimed at a box, so the count must equal the iterations; otherwise the time
    // would include misses.
    if (found != int(state.iterations())) state.SkipWithError("a ray missed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneRaycast);

void BM_BulletRayTest(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < kBoxes; ++i) {
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(&box);
        // The pose is set before the object is added, since adding computes its broadphase bounds
        // from it.
        objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), boxAt(i)));
        world.addCollisionObject(objects.back().get());
    }
    world.updateAabbs();
    int i = 0, found = 0;
    for (auto _ : state) {
        btVector3 o = rayOrigin(i++);
        // New for each ray: the callback remembers the closest fraction so far, and a reused one
        // would still report the previous hit.
        btCollisionWorld::ClosestRayResultCallback hit(o, o - btVector3(0, 100, 0));
        world.rayTest(o, o - btVector3(0, 100, 0), hit);
        found += hit.hasHit();
    }
    if (found != int(state.iterations())) state.SkipWithError("a ray missed");
    for (auto& o : objects) world.removeCollisionObject(o.get());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BulletRayTest);

// A 100 × 100 grid of 1 m quads, gently waved: 20,000 triangles.
void gridMesh(std::vector<PxVec3>& points, std::vector<PxU32>& triangles) {
    // 101 by 101 points, row by row in z, spanning -50 to 50 both ways with heights within 0.2 of
    // zero.
    for (int z = 0; z <= 100; ++z)
        for (int x = 0; x <= 100; ++x)
            points.push_back({float(x) - 50, 0.2f * std::sin(0.3f * x) * std::cos(0.2f * z), float(z) - 50});
    for (PxU32 z = 0; z < 100; ++z)
        for (PxU32 x = 0; x < 100; ++x) {
            // a is the quad's corner at (x, z) and a + 101 the one a row further in z. For z = 1,
            // x = 2 the triangles are 103, 204, 104 and 104, 204, 205; this winding makes both
            // face up, towards the falling boxes.
            PxU32 a = z * 101 + x;
            triangles.insert(triangles.end(), {a, a + 101, a + 1, a + 1, a + 101, a + 102});
        }
}

// Falling boxes start in layers of 100 over a 13.5 m square, well inside the mesh: i = 123 starts
// at (-2.5, 3.5, -4).
constexpr int kMeshSteps = 120;
btVector3 fallingBox(int i) { return btVector3(1.5f * (i % 10) - 7, 2.0f + 1.5f * (i / 100), 1.5f * (i / 10 % 10) - 7); }

void BM_SceneBoxesOntoMesh(benchmark::State& state) {
    std::vector<PxVec3> points;
    std::vector<PxU32> triangles;
    gridMesh(points, triangles);
    float lowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sdk = std::make_unique<Sdk>();
        PxSceneDesc desc;
        desc.setToDefault(sdk->physics->getTolerancesScale());
        desc.gravity = {0, -9.81f, 0};
        desc.cpuDispatcher = sdk->dispatcher;
        desc.filterShader = &solveAll;
        PxScene* scene = sdk->physics->createScene(desc);
        PxMaterial* material = sdk->physics->createMaterial(0.5f, 0.5f, 0.0f);
        PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *sdk->foundation, PxCookingParams{});
        PxTriangleMeshDesc meshDesc{};
        // 12 is the stride in bytes, of three floats here and of three 32-bit indices below; the
        // triangle count is therefore the index count divided by 3.
        meshDesc.points = {{12, 0, points.data()}, PxU32(points.size()), 0};
        meshDesc.triangles = {{12, 0, triangles.data()}, PxU32(triangles.size() / 3), 0};
        PxTriangleMesh* mesh = cooking->createTriangleMesh(meshDesc, sdk->physics->getPhysicsInsertionCallback());
        cooking->release();
        PxShape* ground = sdk->physics->createShape(
            PxTriangleMeshGeometry(mesh, PxMeshScale{{1, 1, 1}, {0, 0, 0, 1}}, PxMeshGeometryFlags()), &material, 1, false);
        mesh->release();
        PxRigidStatic* floor = sdk->physics->createRigidStatic({{0, 0, 0, 1}, {0, 0, 0}});
        floor->attachShape(*ground);
        ground->release();
        scene->addActor(*floor);
        PxShape* box = sdk->physics->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1, false);
        std::vector<PxRigidDynamic*> bodies;
        for (int i = 0; i < 1000; ++i) {
            btVector3 p = fallingBox(i);
            bodies.push_back(sdk->physics->createRigidDynamic({{0, 0, 0, 1}, {p.x(), p.y(), p.z()}}));
            bodies.back()->attachShape(*box);
            scene->addActor(*bodies.back());
        }
        box->release();
        state.ResumeTiming();
        for (int i = 0; i < kMeshSteps; ++i) {
            scene->simulate(1.0f / 60, nullptr, nullptr, 0, true);
            scene->fetchResults(true, nullptr);
        }
        state.PauseTiming();
        // Poses are read while the SDK still exists; reset() below releases the bodies and leaves
        // these pointers dangling.
        for (PxRigidDynamic* b : bodies) lowest = std::min(lowest, b->getGlobalPose().p.y);
        sdk.reset();
        state.ResumeTiming();
    }
    // The mesh never dips below -0.2, so a box lying on it has its centre near 0.3 or higher.
    // lowest starts at 0, and only a centre below -0.5 after the last step counts as fallen
    // through.
    if (lowest < -0.5f) state.SkipWithError("a box fell through the mesh");
    state.SetItemsProcessed(state.iterations() * kMeshSteps);
}
BENCHMARK(BM_SceneBoxesOntoMesh)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BulletBoxesOntoMesh(benchmark::State& state) {
    std::vector<PxVec3> points;
    std::vector<PxU32> triangles;
    gridMesh(points, triangles);
    float lowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btMultiBodyConstraintSolver solver;
        btMultiBodyDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        // The array refers to points and triangles without copying, so both vectors must outlive
        // the shape and keep their size. The indices read the same as int, the largest being
        // 10,200.
        btTriangleIndexVertexArray array(int(triangles.size() / 3), reinterpret_cast<int*>(triangles.data()), 12,
                                         int(points.size()), &points[0].x, 12);
        // The flags ask for quantized bounds and for the tree to be built at once, which therefore
        // happens while the timer is paused.
        btBvhTriangleMeshShape meshShape(&array, true, true);
        btCollisionObject ground;
        ground.setCollisionShape(&meshShape);
        world.addCollisionObject(&ground);
        btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
        btVector3 inertia;
        box.calculateLocalInertia(1, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        for (int i = 0; i < 1000; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(fallingBox(i));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(bodies.back().get());
        }
        state.ResumeTiming();
        for (int i = 0; i < kMeshSteps; ++i) world.stepSimulation(1.0f / 60, 0);
        state.PauseTiming();
        for (auto& b : bodies) {
            lowest = std::min(lowest, b->getWorldTransform().getOrigin().y());
            world.removeRigidBody(b.get());
        }
        world.removeCollisionObject(&ground);
        state.ResumeTiming();
    }
    if (lowest < -0.5f) state.SkipWithError("a box fell through the mesh");
    state.SetItemsProcessed(state.iterations() * kMeshSteps);
}
BENCHMARK(BM_BulletBoxesOntoMesh)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CookTriangleMesh20k(benchmark::State& state) {
    Sdk sdk;
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *sdk.foundation, PxCookingParams{});
    std::vector<PxVec3> points;
    std::vector<PxU32> triangles;
    gridMesh(points, triangles);
    PxTriangleMeshDesc desc{};
    desc.points = {{12, 0, points.data()}, PxU32(points.size()), 0};
    desc.triangles = {{12, 0, triangles.data()}, PxU32(triangles.size() / 3), 0};
    for (auto _ : state) {
        // The insertion callback hands the cooked mesh straight to the physics, with no stream
        // between. Its release is part of the timed loop, so meshes do not pile up.
        PxTriangleMesh* mesh = cooking->createTriangleMesh(desc, sdk.physics->getPhysicsInsertionCallback());
        if (mesh == nullptr) state.SkipWithError("cooking failed");
        else mesh->release();
    }
    // Before sdk goes out of scope, because its destructor releases the foundation that the
    // cooking was created on.
    cooking->release();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CookTriangleMesh20k)->Unit(benchmark::kMillisecond);

void BM_CookHull10kPoints(benchmark::State& state) {
    Sdk sdk;
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *sdk.foundation, PxCookingParams{});
    std::vector<PxVec3> points;
    for (int i = 0; i < 10000; ++i) {
        // Points on the unit sphere along a spiral. z falls in equal steps from 0.9999 to -0.9999;
        // the half added to i keeps it off 1 and -1, so the square root's argument stays positive.
        // No point lies inside the full hull, so none can be dropped as interior.
        float z = 1 - 2 * (i + 0.5f) / 10000, r = std::sqrt(1 - z * z), a = 2.39996f * i;
        points.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    PxConvexMeshDesc desc{};
    desc.points = {{12, 0, points.data()}, PxU32(points.size()), 0};
    // Only points are given, so the cooker has to build the faces itself.
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    // Caps the result at 255 vertices although 10,000 points are given, so reducing the hull is
    // part of the work timed.
    desc.vertexLimit = 255;
    for (auto _ : state) {
        PxConvexMesh* mesh = cooking->createConvexMesh(desc, sdk.physics->getPhysicsInsertionCallback());
        if (mesh == nullptr) state.SkipWithError("cooking failed");
        else mesh->release();
    }
    cooking->release();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CookHull10kPoints)->Unit(benchmark::kMillisecond);

}  // namespace
