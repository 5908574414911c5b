// The scene over Bullet: descriptor bits and rules, phases, filtering, and the
// physical behaviour the step promises, with the measured approximations.
#include "SdkWorld.h"

#include "sdk/internal/Scenes.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

using namespace physx;
using namespace sdktest;

namespace {

int gShaderCalls = 0;

PxFilterFlags solveAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                       PxPairFlags& pairFlags, const void*, PxU32) {
    ++gShaderCalls;
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT));
    return PxFilterFlags();
}

PxFilterFlags suppressAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData, PxPairFlags&,
                          const void*, PxU32) {
    ++gShaderCalls;
    return PxFilterFlags(PxFilterFlag::eSUPPRESS);
}

const PxQuat kPlaneUp{0, 0, 0.70710678f, 0.70710678f};

struct Scenes : World {
    void SetUp() override {
        World::SetUp();
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
        gShaderCalls = 0;
    }
    void TearDown() override {
        if (scene) scene->release();
        dispatcher->release();
        World::TearDown();
    }
    PxSceneDesc desc(PxSimulationFilterShader shader = &solveAll) {
        PxSceneDesc d;
        d.setToDefault(physics->getTolerancesScale());
        d.gravity = {0, -10, 0};
        d.cpuDispatcher = dispatcher;
        d.filterShader = shader;
        return d;
    }
    void make(const PxSceneDesc& d) {
        scene = physics->createScene(d);
        ASSERT_NE(scene, nullptr);
    }
    PxRigidStatic* ground(float friction = 0.5f) {
        PxMaterial* m = physics->createMaterial(friction, friction, 0.0f);
        PxShape* s = physics->createShape(PxPlaneGeometry(), &m, 1, true);
        m->release();
        PxRigidStatic* g = physics->createRigidStatic({kPlaneUp, {0, 0, 0}});
        g->attachShape(*s);
        s->release();
        scene->addActor(*g);
        return g;
    }
    PxRigidDynamic* body(const PxGeometry& g, const PxTransform& pose, PxMaterial* m = nullptr) {
        PxMaterial* mat = m ? m : material;
        PxShape* s = physics->createShape(g, &mat, 1, true);
        PxRigidDynamic* b = physics->createRigidDynamic(pose);
        b->attachShape(*s);
        s->release();
        scene->addActor(*b);
        return b;
    }
    void steps(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            scene->simulate(dt, nullptr, nullptr, 0, true);
            PxU32 error = 0;
            scene->fetchResults(true, &error);
        }
    }

    PxDefaultCpuDispatcher* dispatcher = nullptr;
    PxScene* scene = nullptr;
};

}  // namespace

TEST_F(Scenes, FreeFallIsSemiImplicitEuler) {
    make(desc());
    PxRigidDynamic* b = body(PxSphereGeometry(0.5f), at(0, 10, 0));
    steps(60);
    // y = 10 − g dt² (1 + … + 60) = 10 − 10 · 1830 / 3600.
    EXPECT_NEAR(b->getGlobalPose().p.y, 4.916667f, 1e-4f);
    EXPECT_EQ(scene->getTimestamp(), 60u);
    b->release();
}

TEST_F(Scenes, LoneShapesRestOnThePlane) {
    make(desc());
    PxRigidStatic* g = ground();
    PxRigidDynamic* box = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.5f, 0));
    PxRigidDynamic* sphere = body(PxSphereGeometry(0.5f), at(3, 0.5f, 0));
    PxRigidDynamic* capsule = body(PxCapsuleGeometry(0.25f, 0.5f), at(6, 0.25f, 0));
    steps(120);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 2e-3f);
    EXPECT_NEAR(sphere->getGlobalPose().p.y, 0.5f, 2e-3f);
    EXPECT_NEAR(capsule->getGlobalPose().p.y, 0.25f, 2e-3f);
    std::printf("rest: box %.7f sphere %.7f capsule %.7f\n", box->getGlobalPose().p.y - 0.5f,
                sphere->getGlobalPose().p.y - 0.5f, capsule->getGlobalPose().p.y - 0.25f);
    box->release();
    sphere->release();
    capsule->release();
    g->release();
}

TEST_F(Scenes, TenBoxStackStandsAndSleeps) {
    make(desc());
    PxRigidStatic* g = ground();
    std::vector<PxRigidDynamic*> boxes;
    for (int i = 0; i < 10; ++i) boxes.push_back(body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.5f + i, 0)));
    steps(600);
    int asleep = 0;
    for (PxRigidDynamic* b : boxes) {
        asleep += b->isSleeping();
        PxVec3 p = b->getGlobalPose().p;
        EXPECT_LT(std::hypot(p.x, p.z), 0.1f);
    }
    EXPECT_EQ(asleep, 10);
    EXPECT_NEAR(boxes.back()->getGlobalPose().p.y, 9.5f, 0.02f);
    std::printf("stack: top %.5f\n", boxes.back()->getGlobalPose().p.y);
    for (PxRigidDynamic* b : boxes) b->release();
    g->release();
}

TEST_F(Scenes, ShaderRunsOncePerNewPair) {
    make(desc(&suppressAll));
    PxRigidStatic* g = ground();
    PxRigidDynamic* b = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.6f, 0));
    steps(30);
    EXPECT_EQ(gShaderCalls, 1);
    EXPECT_LT(b->getGlobalPose().p.y, 0.0f) << "a suppressed pair falls through";
    auto* scenePairs = static_cast<sdk::Scene*>(scene);
    EXPECT_EQ(scenePairs->pairCount(), 1u);
    scene->removeActor(*b, false);
    EXPECT_EQ(scenePairs->pairCount(), 0u) << "a removed actor's decisions go with its pairs";
    b->release();
    g->release();
}

// Stabilisation halves the velocities of touching bodies settling below
// their threshold; 0 turns it off. A slow frictionless slide shows both.
TEST_F(Scenes, StabilisationStillsSlowTouchingBodies) {
    make(desc());
    PxRigidStatic* g = ground(0.0f);
    PxMaterial* ice = physics->createMaterial(0.0f, 0.0f, 0.0f);
    PxRigidDynamic* on = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.5f, 0), ice);
    PxRigidDynamic* off = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.5f, 5), ice);
    ice->release();
    off->setStabilizationThreshold(0.0f);
    on->setSleepThreshold(0.0f);  // neither may fall asleep instead
    off->setSleepThreshold(0.0f);
    steps(10);
    // 0.04 m/s: 8e-4 J/kg, below the default threshold of 1e-5 × 10².
    on->setLinearVelocity({0.04f, 0, 0}, true);
    off->setLinearVelocity({0.04f, 0, 0}, true);
    steps(60);
    EXPECT_LT(on->getGlobalPose().p.x, 0.005f);
    EXPECT_NEAR(off->getGlobalPose().p.x, 0.04f, 0.004f);
    on->release();
    off->release();
    g->release();
}

// A body running away to the float range is frozen by our bounds check
// before Bullet's own would print "Overflow in AABB" to stdout.
TEST_F(Scenes, SanityBoundsFreezeBeforeBulletsOverflow) {
    make(desc());
    PxRigidDynamic* b = body(PxSphereGeometry(0.5f), at(0, 0, 0));
    b->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    b->setLinearVelocity({3e38f, 0, 0}, true);
    testing::internal::CaptureStdout();
    PxU32 errors = 0, reportsBefore = static_cast<PxU32>(reports.codes.size());
    // Unchecked, x would pass the largest float after about 68 steps.
    for (int i = 0; i < 120; ++i) {
        scene->simulate(1.0f / 60.0f, nullptr, nullptr, 0, true);
        PxU32 error = 0;
        scene->fetchResults(true, &error);
        errors += error;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(errors, 1u) << "frozen once, reported once";
    EXPECT_EQ(reports.codes.size(), reportsBefore + 1);
    EXPECT_TRUE(std::isfinite(b->getGlobalPose().p.x));
    b->release();
}

struct Collections : Scenes {
    void SetUp() override {
        Scenes::SetUp();
        make(desc());
        collection = PxCreateCollection();
        ASSERT_NE(collection, nullptr);
    }
    void TearDown() override {
        collection->release();
        for (PxAggregate* a : aggregates) a->release();
        for (PxActor* a : actors) a->release();
        Scenes::TearDown();
    }
    // A box body in no scene.
    PxRigidDynamic* loose(float x) {
        PxShape* s = shape(PxBoxGeometry(0.5f, 0.5f, 0.5f));
        PxRigidDynamic* b = physics->createRigidDynamic(at(x, 1, 0));
        b->attachShape(*s);
        s->release();
        actors.push_back(b);
        return b;
    }
    PxAggregate* group() { return aggregates.emplace_back(physics->createAggregate(4, false)); }
    PxU32 all() const {
        return scene->getNbActors(
            PxActorTypeFlags(PxU16(PxActorTypeFlag::eRIGID_STATIC | PxActorTypeFlag::eRIGID_DYNAMIC)));
    }
    PxCollection* collection = nullptr;
    std::vector<PxActor*> actors;
    std::vector<PxAggregate*> aggregates;
};

TEST_F(Collections, KeepsOrderRefusesDuplicatesAndOwnsNothing) {
    PxRigidDynamic* a = loose(0);
    PxRigidDynamic* b = loose(2);
    collection->add(*a);
    collection->add(*material);
    collection->add(*b);
    collection->add(*a);  // reported, not added twice
    ASSERT_EQ(reports.codes.size(), 1u);
    collection->remove(*material);
    collection->remove(*material);  // reported: no longer in it
    ASSERT_EQ(reports.codes.size(), 2u);
    ASSERT_EQ(collection->getNbObjects(), 2u);
    EXPECT_EQ(&collection->getObject(0), static_cast<PxBase*>(a));
    EXPECT_EQ(&collection->getObject(1), static_cast<PxBase*>(b));
    EXPECT_TRUE(collection->contains(*b));
    EXPECT_FALSE(collection->contains(*material));
    PxBase* out[3] = {};
    EXPECT_EQ(collection->getObjects(out, 3, 1), 1u);
    EXPECT_EQ(out[0], static_cast<PxBase*>(b));
    // Releasing a collection leaves its objects alive and usable.
    collection->release();
    collection = PxCreateCollection();
    scene->addActor(*a);
    EXPECT_EQ(a->getScene(), scene);
}

TEST_F(Collections, AddsActorsAndAggregatesWithTheirMembers) {
    PxRigidStatic* floor = physics->createRigidStatic({kPlaneUp, {0, 0, 0}});
    actors.push_back(floor);
    PxRigidDynamic* lone = loose(0);
    PxRigidDynamic* m1 = loose(3);
    PxRigidDynamic* m2 = loose(5);
    PxAggregate* pack = group();
    ASSERT_TRUE(pack->addActor(*m1));
    ASSERT_TRUE(pack->addActor(*m2));
    // A member listed before its aggregate comes with the aggregate; m2 is
    // not listed and comes with it too. Shapes and materials are passed over.
    collection->add(*m1);
    collection->add(*floor);
    collection->add(*pack);
    collection->add(*lone);
    collection->add(*material);
    scene->addCollection(*collection);
    EXPECT_TRUE(reports.codes.empty()) << (reports.messages.empty() ? "" : reports.messages[0]);
    EXPECT_EQ(all(), 4u);
    EXPECT_EQ(scene->getNbAggregates(), 1u);
    EXPECT_EQ(pack->getScene(), scene);
    for (PxActor* a : {static_cast<PxActor*>(floor), static_cast<PxActor*>(lone), static_cast<PxActor*>(m1),
                       static_cast<PxActor*>(m2)})
        EXPECT_EQ(a->getScene(), scene);
    // The added bodies are simulated: the lone box falls.
    steps(10);
    EXPECT_LT(lone->getGlobalPose().p.y, 1.0f);
}

TEST_F(Collections, EachRefusedMemberIsReportedOnceAndLeftAsItWas) {
    PxRigidDynamic* inScene = loose(0);
    scene->addActor(*inScene);
    PxAggregate* placed = group();
    PxRigidDynamic* placedMember = loose(2);
    placed->addActor(*placedMember);
    scene->addAggregate(*placed);
    PxAggregate* elsewhere = group();
    PxRigidDynamic* stray = loose(4);  // its aggregate is not in the collection
    elsewhere->addActor(*stray);
    PxRigidDynamic* fresh = loose(6);
    const PxU32 before = all();
    reports.codes.clear();

    collection->add(*inScene);
    collection->add(*placed);
    collection->add(*placedMember);  // comes with its aggregate, which is refused: no second report
    collection->add(*stray);
    collection->add(*fresh);
    scene->addCollection(*collection);

    EXPECT_EQ(reports.codes.size(), 3u);
    EXPECT_EQ(all(), before + 1);
    EXPECT_EQ(fresh->getScene(), scene);
    EXPECT_EQ(stray->getScene(), nullptr);
    EXPECT_EQ(elsewhere->getScene(), nullptr);
    EXPECT_EQ(scene->getNbAggregates(), 1u);
}

TEST_F(Scenes, PvdClientIsTheScenesOwnAndKeepsItsFlags) {
    make(desc());
    PxScene* other = physics->createScene(desc());
    PxPvdSceneClient* client = scene->getScenePvdClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(scene->getScenePvdClient(), client);
    EXPECT_NE(other->getScenePvdClient(), client);
    EXPECT_EQ(client->getScenePvdFlags().raw(), 0u);

    client->setScenePvdFlag(PxPvdSceneFlag::eTRANSMIT_CONTACTS, true);
    client->setScenePvdFlag(PxPvdSceneFlag::eTRANSMIT_CONSTRAINTS, true);
    client->setScenePvdFlag(PxPvdSceneFlag::eTRANSMIT_CONTACTS, false);
    EXPECT_EQ(client->getScenePvdFlags().raw(), PxU8(PxPvdSceneFlag::eTRANSMIT_CONSTRAINTS));
    EXPECT_EQ(other->getScenePvdClient()->getScenePvdFlags().raw(), 0u) << "each scene has its own flags";
    EXPECT_TRUE(reports.codes.empty());

    // Two bits at once, a bit outside the flags, and none are not one flag.
    for (PxU8 bad : {PxU8(3), PxU8(8), PxU8(0)}) client->setScenePvdFlag(PxPvdSceneFlag::Enum(bad), true);
    client->setScenePvdFlags(PxPvdSceneFlags(PxU8(0x11)));
    EXPECT_EQ(reports.codes.size(), 4u);
    EXPECT_EQ(client->getScenePvdFlags().raw(), PxU8(PxPvdSceneFlag::eTRANSMIT_CONSTRAINTS));
    client->setScenePvdFlags(PxPvdSceneFlags(PxU8(7)));
    EXPECT_EQ(client->getScenePvdFlags().raw(), 7u);
    other->release();
}

// The compound hooks are global: after a scene's step and its release, a plain
// Bullet world on the same thread must see no decision of that scene.
TEST_F(Scenes, NoPairDecisionOutlivesTheStep) {
    make(desc());
    PxRigidStatic* g = ground();
    PxRigidDynamic* b = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.5f, 0));
    steps(5);
    b->release();
    g->release();
    scene->release();
    scene = nullptr;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -10, 0));
    btStaticPlaneShape plane(btVector3(0, 1, 0), 0);
    btCollisionObject floor;
    floor.setCollisionShape(&plane);
    world.addCollisionObject(&floor);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btCompoundShape compound(true);
    compound.addChildShape(btTransform::getIdentity(), &box);
    btVector3 inertia;
    compound.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &compound, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(0, 0.5f, 0));
    btRigidBody rigid(info);
    world.addRigidBody(&rigid);
    for (int i = 0; i < 60; ++i) world.stepSimulation(1.0f / 60.0f, 0);
    EXPECT_NEAR(rigid.getWorldTransform().getOrigin().y(), 0.5f, 0.05f);  // the compound still collides
    world.removeRigidBody(&rigid);
    world.removeCollisionObject(&floor);
}

namespace {

struct CountingTask final : PxBaseTask {
    std::atomic<int> runs{0};
    void run() override { ++runs; }
    const char* getName() const override { return "counting"; }
    void release() override {}
};

}  // namespace

// The split step hands each half's completion task back to the dispatcher
// when that half is done: collide's after the collision pass, advance's after
// the rest.
TEST_F(Scenes, CollideAndAdvanceEachRunTheirCompletionTask) {
    make(desc());
    PxRigidDynamic* b = body(PxSphereGeometry(0.5f), at(0, 10, 0));
    CountingTask collided, advanced;
    scene->collide(1.0f / 60.0f, &collided, nullptr, 0, true);
    EXPECT_TRUE(scene->fetchCollision(true));
    EXPECT_EQ(collided.runs.load(), 1);
    scene->advance(&advanced);
    PxU32 error = 0;
    EXPECT_TRUE(scene->fetchResults(true, &error));
    EXPECT_EQ(collided.runs.load(), 1);
    EXPECT_EQ(advanced.runs.load(), 1);
    b->release();
}

namespace {

std::atomic<bool> gShaderEntered{false};
std::atomic<PxU32> gShaderSaw{0};

// Stays in the shader long enough for the caller to write new data.
PxFilterFlags slowDataReader(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                             PxPairFlags& pairFlags, const void* data, PxU32 size) {
    gShaderEntered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PxU32 word = 0;
    if (size >= 4) std::memcpy(&word, data, 4);
    gShaderSaw = word;
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT));
    return PxFilterFlags();
}

}  // namespace

// New shader data written while a worker runs the step takes effect after
// it: the running shader keeps reading the copy it was given.
TEST_F(Scenes, ShaderDataWrittenDuringAStepLeavesTheRunningShaderItsCopy) {
    PxDefaultCpuDispatcher* worker = PxDefaultCpuDispatcherCreate(1, nullptr);
    const PxU32 before = 0x11111111u;
    const PxU32 after[4] = {0x22222222u, 0x22222222u, 0x22222222u, 0x22222222u};
    PxSceneDesc d = desc(&slowDataReader);
    d.cpuDispatcher = worker;
    d.filterShaderData = &before;
    d.filterShaderDataSize = 4;
    make(d);
    PxRigidStatic* g = ground();
    PxRigidDynamic* b = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.5f, 0));
    gShaderEntered = false;
    scene->simulate(1.0f / 60.0f, nullptr, nullptr, 0, true);
    for (int i = 0; i < 2000 && !gShaderEntered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(gShaderEntered.load());
    scene->setFilterShaderData(after, sizeof after);
    PxU32 error = 0;
    EXPECT_TRUE(scene->fetchResults(true, &error));
    EXPECT_EQ(gShaderSaw.load(), before);
    ASSERT_EQ(scene->getFilterShaderDataSize(), sizeof after);
    EXPECT_EQ(std::memcmp(scene->getFilterShaderData(), after, sizeof after), 0);
    b->release();
    g->release();
    scene->release();
    scene = nullptr;
    worker->release();
}

// Removing an aggregate wakes what rested on its members only when asked,
// as removing an actor does.
TEST_F(Scenes, RemovingAnAggregateWakesWhatRestsOnItWhenAsked) {
    make(desc());
    PxRigidStatic* g = ground();
    for (bool wake : {true, false}) {
        SCOPED_TRACE(wake);
        PxAggregate* aggregate = physics->createAggregate(1, false);
        PxRigidDynamic* support = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.5f, 0));
        scene->removeActor(*support, false);
        aggregate->addActor(*support);
        scene->addAggregate(*aggregate);
        PxRigidDynamic* top = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 1.5f, 0));
        steps(180);
        ASSERT_TRUE(top->isSleeping());
        scene->removeAggregate(*aggregate, wake);
        steps(30);
        EXPECT_EQ(top->getGlobalPose().p.y < 1.2f, wake) << "falls once woken";
        top->release();
        support->release();
        aggregate->release();
    }
    g->release();
}

// During a step, adds and removes wait for the fetch; a second removal of
// the same actor is as wrong as it is between steps: one report, no change.
TEST_F(Scenes, AnActorRemovedTwiceDuringAStepIsReportedOnce) {
    make(desc());
    PxRigidDynamic* b = body(PxSphereGeometry(0.5f), at(0, 10, 0));
    PxRigidDynamic* c = physics->createRigidDynamic(at(5, 10, 0));
    scene->simulate(1.0f / 60.0f, nullptr, nullptr, 0, true);
    const std::size_t before = reports.codes.size();
    scene->removeActor(*b, false);
    EXPECT_EQ(reports.codes.size(), before);
    scene->removeActor(*b, false);
    EXPECT_EQ(reports.codes.size(), before + 1);
    // Added and removed within the step: removing it again is wrong too.
    scene->addActor(*c);
    scene->removeActor(*c, false);
    EXPECT_EQ(reports.codes.size(), before + 1);
    scene->removeActor(*c, false);
    EXPECT_EQ(reports.codes.size(), before + 2);
    PxU32 error = 0;
    EXPECT_TRUE(scene->fetchResults(true, &error));
    EXPECT_EQ(scene->getNbActors(PxActorTypeFlags(PxActorTypeFlag::eRIGID_DYNAMIC)), 0u);
    EXPECT_EQ(b->getScene(), nullptr);
    EXPECT_EQ(c->getScene(), nullptr);
    b->release();
    c->release();
}

// A scene released before its actors: the physics object's release ends them.
TEST_F(Scenes, ActorsOutliveTheirReleasedScene) {
    make(desc());
    ground();
    body(PxBoxGeometry(0.5f, 0.5f, 0.5f), at(0, 0.5f, 0));
    steps(3);
    scene->release();
    scene = nullptr;  // TearDown releases the physics object with both actors left
}

namespace {

// A ramp rising 0.2 per metre along x, cooked as a grid of 1 m triangles
// facing up, like a patch of the sample's terrain.
PxTriangleMesh* cookedRamp(PxPhysics& physics, PxFoundation& foundation, float slope) {
    constexpr int kCells = 16;
    std::vector<PxVec3> points;
    for (int i = 0; i <= kCells; ++i)
        for (int k = 0; k <= kCells; ++k) {
            float x = float(i - kCells / 2), z = float(k - kCells / 2);
            points.push_back({x, slope * x, z});
        }
    std::vector<PxU32> triangles;
    auto index = [](int i, int k) { return PxU32(i * (kCells + 1) + k); };
    for (int i = 0; i < kCells; ++i)
        for (int k = 0; k < kCells; ++k)
            triangles.insert(triangles.end(), {index(i, k), index(i, k + 1), index(i + 1, k), index(i + 1, k),
                                               index(i, k + 1), index(i + 1, k + 1)});
    PxTriangleMeshDesc d{};
    d.points = {{12, 0, points.data()}, PxU32(points.size()), 0};
    d.triangles = {{12, 0, triangles.data()}, PxU32(triangles.size() / 3), 0};
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, foundation, PxCookingParams{});
    PxTriangleMesh* mesh = cooking->createTriangleMesh(d, physics.getPhysicsInsertionCallback());
    cooking->release();
    return mesh;
}

float distance(const PxVec3& a, const PxVec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

// Boxes on a slope of 0.2 (11.3°) with μ 0.5 hold: on a cooked triangle
// mesh, laid flat on a cell or across a vertex where six triangles meet, or
// dropped axis-aligned from 0.5 m (an edge lands first), they stop and sleep
// within 3 s as on a plane of that slope.
TEST_F(Scenes, BoxesStopAndSleepOnASlopedMeshAsOnAPlane) {
    constexpr float kSlope = 0.2f;
    const float angle = std::atan(kSlope);
    const PxQuat tilt{0, 0, std::sin(angle / 2), std::cos(angle / 2)};
    make(desc());
    PxTriangleMesh* mesh = cookedRamp(*physics, *foundation, kSlope);
    ASSERT_NE(mesh, nullptr);
    PxShape* meshShape = shape(PxTriangleMeshGeometry(mesh, PxMeshScale{{1, 1, 1}, {0, 0, 0, 1}}, PxMeshGeometryFlags()));
    mesh->release();
    PxRigidStatic* ramp = physics->createRigidStatic(at(0, 0, 0));
    ramp->attachShape(*meshShape);
    meshShape->release();
    scene->addActor(*ramp);
    // The plane's normal +x turned up by 90° and back by the slope's angle,
    // 50 below the ramp: the same slope through (0, -50, 0).
    const float turn = 0.5f * (float(M_PI) / 2 + angle);
    PxShape* planeShape = shape(PxPlaneGeometry());
    PxRigidStatic* plane = physics->createRigidStatic({{0, 0, std::sin(turn), std::cos(turn)}, {0, -50, 0}});
    plane->attachShape(*planeShape);
    planeShape->release();
    scene->addActor(*plane);

    // Laid flat half a centimetre above the slope, or axis-aligned with the
    // lowest corner 0.5 above it.
    const float flat = 0.5f / std::cos(angle) + 0.005f, dropped = 0.5f + 0.5f * kSlope + 0.5f;
    struct Case {
        const char* what;
        PxTransform start;
        float travel;  // how far the centre may end from its start
        PxRigidDynamic* box = nullptr;
    };
    std::vector<Case> cases;
    for (float below : {0.0f, 50.0f}) {
        const bool onPlane = below != 0;
        cases.push_back({onPlane ? "flat, plane" : "flat, mesh cell", {tilt, {2.3f, kSlope * 2.3f + flat - below, 2.4f}}, 0.02f});
        if (!onPlane) cases.push_back({"flat, mesh vertex", {tilt, {-3.0f, -3.0f * kSlope + flat, -3.0f}}, 0.02f});
        for (int i = 0; i < 3; ++i) {
            float x = -6.0f + 4.3f * float(i), z = 5.0f - 0.37f * float(i);
            // The fall itself is about 0.6; the landing may shift it a little.
            cases.push_back({onPlane ? "dropped, plane" : "dropped, mesh", {{0, 0, 0, 1}, {x, kSlope * x + dropped - below, z}}, 0.8f});
        }
    }
    PxMaterial* grip = physics->createMaterial(0.5f, 0.5f, 0.1f);
    for (Case& c : cases) {
        c.box = body(PxBoxGeometry(0.5f, 0.5f, 0.5f), c.start, grip);
        PxRigidBodyExt::updateMassAndInertia(*c.box, 1.0f);
    }
    grip->release();
    steps(180);
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.box->isSleeping());
        EXPECT_LT(distance(c.box->getGlobalPose().p, c.start.p), c.travel);
        c.box->release();
    }
    ramp->release();
    plane->release();
}

namespace {

// The pair table's index against a plain map, through growth, erasure and
// keys coming back into erased slots.
TEST(PairIndex, AgreesWithAMapThroughInsertsAndErasures) {
    using Key = physx::sdk::PairIndex::Key;
    physx::sdk::PairIndex index;
    std::map<Key, std::pair<const physx::sdk::PairDecision*, bool>> reference;
    std::vector<physx::sdk::PairDecision> values(4096);
    std::vector<btCollisionObject> objects(128);
    std::mt19937 rng(11);
    for (int round = 0; round < 20000; ++round) {
        const Key k{&objects[rng() % 64], &objects[64 + rng() % 64]};
        if (rng() % 3 == 0) {
            index.erase(k);
            reference.erase(k);
        } else {
            const physx::sdk::PairDecision* v = &values[std::size_t(round) % values.size()];
            const bool contacts = rng() % 2 == 0;
            index.insert(k, v, contacts);
            reference[k] = {v, contacts};
        }
        if (round % 997 == 0)
            for (std::size_t a = 0; a < 64; ++a)
                for (std::size_t b = 64; b < 128; ++b) {
                    const Key q{&objects[a], &objects[b]};
                    const auto it = reference.find(q);
                    const physx::sdk::PairIndex::Found f = index.find(q);
                    ASSERT_EQ(f.decision, it == reference.end() ? nullptr : it->second.first);
                    ASSERT_EQ(f.contacts, it != reference.end() && it->second.second);
                }
    }
}

}  // namespace
