// The scene over Bullet: descriptor bits and rules, phases, filtering, and the
// physical behaviour the step promises, with the measured approximations.
#include "SdkWorld.h"

#include "sdk/internal/Scenes.h"

#include <cmath>
#include <cstring>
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
