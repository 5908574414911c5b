// Contact reports seen by a plain C++ callback: pairs are told apart by their
// actors, so bodies that share one shape each report their own pair.
#include "SdkWorld.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace physx;

namespace {

// Asks for found and persisting touches together, so a touching pair is reported in each step it
// is tested and not just when the touch begins. The contact points have to be requested too, or
// there would be none to count.
PxFilterFlags reportAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                        PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT |
                                  PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                                  PxPairFlag::eNOTIFY_CONTACT_POINTS));
    return PxFilterFlags();
}

struct Recorder final : PxSimulationEventCallback {
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxActor**, PxU32) override {}
    void onSleep(PxActor**, PxU32) override {}
    void onTrigger(PxTriggerPair*, PxU32) override {}
    void onAdvance(const PxRigidActor* const*, const PxTransform*, PxU32) override {}
    // Adds up over all headers of a step. The actors go into a set, so a ground shared by several
    // pairs counts once, while pairs and points are plain totals.
    void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) override {
        for (PxU32 i = 0; i < count; ++i) {
            actors.insert(header.actors[0]);
            actors.insert(header.actors[1]);
            points += pairs[i].contactCount;
            ++nbPairs;
        }
    }
    std::set<const PxRigidActor*> actors;
    int nbPairs = 0, points = 0;
};

struct Events : sdktest::World {};

TEST_F(Events, BodiesSharingAShapeReportTheirOwnPairs) {
    PxDefaultCpuDispatcher* dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
    Recorder recorder;
    PxSceneDesc desc;
    desc.setToDefault(physics->getTolerancesScale());
    // These fields are set after setToDefault, which would otherwise put its own values back over
    // them.
    desc.gravity = {0, -9.81f, 0};
    desc.cpuDispatcher = dispatcher;
    desc.filterShader = &reportAll;
    desc.simulationEventCallback = &recorder;
    PxScene* scene = physics->createScene(desc);
    PxShape* slab = shape(PxBoxGeometry(5, 1, 5));
    // With its centre at y -1 and half height 1, the slab's top is at y 0. A box of half size 0.5
    // placed at y 0.5 rests exactly on it.
    PxRigidStatic* ground = physics->createRigidStatic({{0, 0, 0, 1}, {0, -1, 0}});
    ground->attachShape(*slab);
    scene->addActor(*ground);
    // Shared: one shape on every body.
    PxShape* box = physics->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1, false);
    PxRigidDynamic* bodies[3];
    for (int i = 0; i < 3; ++i) {
        // The bodies stand at x -2, 0 and 2. Being one unit wide, they keep gaps of 1 between
        // them, so the ground is the one thing each can touch.
        bodies[i] = physics->createRigidDynamic({{0, 0, 0, 1}, {2.0f * i - 2, 0.5f, 0}});
        bodies[i]->attachShape(*box);
        scene->addActor(*bodies[i]);
    }
    for (int i = 0; i < 30; ++i) {
        // Assigning a fresh value clears the counts but keeps the recorder's address, which the
        // scene holds. After the loop the numbers belong to the last step alone.
        recorder = Recorder{};
        scene->simulate(1.0f / 60, nullptr, nullptr, 0, true);
        scene->fetchResults(true, nullptr);
    }
    // Three box and ground pairs, four distinct actors, and four corner contacts per box: 3 × 4 =
    // 12. Telling pairs apart by shape would merge the three, since both shapes are the same in
    // each.
    EXPECT_EQ(recorder.nbPairs, 3);
    EXPECT_EQ(recorder.actors.size(), 4u);
    EXPECT_EQ(recorder.points, 12);
    box->release();
    slab->release();
    for (PxRigidDynamic* b : bodies) b->release();
    ground->release();
    scene->release();
    dispatcher->release();
}


// Leaves out persisting touches, so a settled body produces no reports and a test can expect
// silence between changes.
PxFilterFlags reportFoundAndLost(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                                 PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT |
                                  PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST));
    return PxFilterFlags();
}

// One step's pairs: their events and flags, the flags seen from `subject`'s
// side (shape 0 or 1 swapped into "subject first").
struct FlagRecorder final : PxSimulationEventCallback {
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxActor**, PxU32) override {}
    void onSleep(PxActor**, PxU32) override {}
    void onTrigger(PxTriggerPair*, PxU32) override {}
    void onAdvance(const PxRigidActor* const*, const PxTransform*, PxU32) override {}
    // One call covers one actor pair and lists its shape pairs, so the header count tells how many
    // actor pairs were reported.
    void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) override {
        ++headers;
        const bool first = header.actors[0] == subject;
        for (PxU32 i = 0; i < count; ++i) {
            PxU16 f = pairs[i].flags;
            if (!first) {
                // The removed-shape bits follow the subject: swap them.
                const PxU16 s0 = f & PxContactPairFlag::eREMOVED_SHAPE_0, s1 = f & PxContactPairFlag::eREMOVED_SHAPE_1;
                // Clears both bits before setting the exchanged ones. If the subject is actor 1
                // and only eREMOVED_SHAPE_1 is set, the result has only eREMOVED_SHAPE_0, so a
                // test can always look for the subject under 0.
                f = PxU16((f & ~(s0 | s1)) | (s0 ? PxContactPairFlag::eREMOVED_SHAPE_1 : 0) |
                          (s1 ? PxContactPairFlag::eREMOVED_SHAPE_0 : 0));
            }
            if (pairs[i].events & PxPairFlag::eNOTIFY_TOUCH_FOUND) found.push_back(f);
            if (pairs[i].events & PxPairFlag::eNOTIFY_TOUCH_LOST) lost.push_back(f);
        }
    }
    // Keeps the subject, which stays the same from step to step.
    void clear() {
        headers = 0;
        found.clear();
        lost.clear();
    }
    // Counts the pairs that have at least one bit of the mask, so two flags joined with | count a
    // pair that has either.
    int count(const std::vector<PxU16>& pairs, PxU16 flag) const {
        return int(std::count_if(pairs.begin(), pairs.end(), [&](PxU16 f) { return (f & flag) != 0; }));
    }
    const PxRigidActor* subject = nullptr;
    int headers = 0;
    std::vector<PxU16> found, lost;
};

TEST_F(Events, ActorPairFlagsMarkTheFirstAndLastShapePairs) {
    PxDefaultCpuDispatcher* dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
    FlagRecorder rec;
    PxSceneDesc desc;
    desc.setToDefault(physics->getTolerancesScale());
    desc.gravity = {0, -9.81f, 0};
    desc.cpuDispatcher = dispatcher;
    desc.filterShader = &reportFoundAndLost;
    desc.simulationEventCallback = &rec;
    PxScene* scene = physics->createScene(desc);
    PxShape* slab = shape(PxBoxGeometry(5, 1, 5));
    PxRigidStatic* ground = physics->createRigidStatic({{0, 0, 0, 1}, {0, -1, 0}});
    ground->attachShape(*slab);
    scene->addActor(*ground);
    // Two feet on one body, each touching the ground.
    PxShape* left = shape(PxBoxGeometry(0.25f, 0.5f, 0.25f));
    // Two shapes instead of one used twice, so that one foot can be detached and each forms its
    // own pair with the slab. Both bottoms are at body height 0.5 minus 0.5 = 0, level with the
    // slab's top.
    PxShape* right = shape(PxBoxGeometry(0.25f, 0.5f, 0.25f));
    left->setLocalPose({{0, 0, 0, 1}, {-0.6f, 0, 0}});
    right->setLocalPose({{0, 0, 0, 1}, {0.6f, 0, 0}});
    PxRigidDynamic* body = physics->createRigidDynamic({{0, 0, 0, 1}, {0, 0.5f, 0}});
    body->attachShape(*left);
    body->attachShape(*right);
    body->setSleepThreshold(0.0f);  // awake, so that its pairs are tested at every step
    scene->addActor(*body);
    // Has to be set before the first step, because the recorder compares each header with it.
    rec.subject = body;
    auto step = [&] {
        // Clearing before the step makes the lists describe that step alone.
        rec.clear();
        scene->simulate(1.0f / 60, nullptr, nullptr, 0, true);
        scene->fetchResults(true, nullptr);
    };
    using F = PxContactPairFlag;

    step();  // both feet land: one header, one first touch
    EXPECT_EQ(rec.headers, 1);
    ASSERT_EQ(rec.found.size(), 2u);
    // Both new shape pairs arrive in one step, yet just one of them is marked as the first touch
    // of the actors.
    EXPECT_EQ(rec.count(rec.found, F::eACTOR_PAIR_HAS_FIRST_TOUCH), 1);
    for (int i = 0; i < 30; ++i) step();  // settled
    // Looks at the last of the 30 steps, since each one cleared the lists.
    EXPECT_TRUE(rec.found.empty() && rec.lost.empty()) << rec.found.size() << " found, " << rec.lost.size() << " lost";

    body->detachShape(*right, true);  // one foot goes: the actor pair still touches
    step();
    ASSERT_EQ(rec.lost.size(), 1u);
    EXPECT_EQ(rec.count(rec.lost, F::eACTOR_PAIR_LOST_TOUCH), 0);
    // Detaching a shape ends its touch without the removed marks, in contrast to taking the whole
    // actor out of the scene further down. The test's own reference keeps the foot alive, so it
    // can be attached again.
    EXPECT_EQ(rec.count(rec.lost, F::eREMOVED_SHAPE_0 | F::eREMOVED_SHAPE_1), 0);
    body->attachShape(*right);  // it comes back beside a touching foot: no first touch
    step();
    ASSERT_EQ(rec.found.size(), 1u);
    EXPECT_EQ(rec.count(rec.found, F::eACTOR_PAIR_HAS_FIRST_TOUCH), 0);

    body->setGlobalPose({{0, 0, 0, 1}, {0, 5, 0}}, true);  // both lift off together
    step();
    ASSERT_EQ(rec.lost.size(), 2u);
    // Unlike the first-touch mark, which one pair carries, the lost-touch mark is on both pairs
    // when the last touches end in the same step.
    EXPECT_EQ(rec.count(rec.lost, F::eACTOR_PAIR_LOST_TOUCH), 2);
    body->setGlobalPose({{0, 0, 0, 1}, {0, 0.5f, 0}}, true);
    // Drops the speed gained while the body was in the air, so it lands from rest.
    body->setLinearVelocity({0, 0, 0}, true);
    step();
    ASSERT_EQ(rec.found.size(), 2u);
    EXPECT_EQ(rec.count(rec.found, F::eACTOR_PAIR_HAS_FIRST_TOUCH), 1);

    scene->removeActor(*body, true);  // its pairs are lost with its side marked removed
    // The losses caused by the removal are delivered with this step. The body is released only
    // later, so the recorder's subject still names a live actor.
    step();
    ASSERT_EQ(rec.lost.size(), 2u);
    EXPECT_EQ(rec.count(rec.lost, F::eREMOVED_SHAPE_0), 2);
    EXPECT_EQ(rec.count(rec.lost, F::eREMOVED_SHAPE_1), 0);
    EXPECT_EQ(rec.count(rec.lost, F::eACTOR_PAIR_LOST_TOUCH), 2);

    body->release();
    left->release();
    right->release();
    ground->release();
    slab->release();
    scene->release();
    dispatcher->release();
}

// The eMODIFY_CONTACTS flag is what sends a pair to the scene's contact modify callback before it
// is solved. No touch notifications are requested.
PxFilterFlags modifyAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                        PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT |
                                  PxPairFlag::eMODIFY_CONTACTS));
    return PxFilterFlags();
}

// Edits every pair that has `subject` on one side: a target velocity of
// `subject` against the other actor, and zero inverse scales on its side.
struct Modifier final : PxContactModifyCallback {
    void onContactModify(PxContactModifyPair* const pairs, PxU32 count) override {
        for (PxU32 i = 0; i < count; ++i) {
            PxContactModifyPair& pair = pairs[i];
            // Gives 0 or 1 for the subject's place in the pair and -1 if it is not there. Other
            // pairs are left untouched and not counted.
            const int side = pair.actor[0] == subject ? 0 : pair.actor[1] == subject ? 1 : -1;
            if (side < 0) continue;
            ++calls;
            // The target velocity is that of actor 0 relative to actor 1. A target of (1, 0, 0)
            // has to be written as (-1, 0, 0) when the subject is actor 1.
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (PxU32 k = 0; k < pair.contacts.size(); ++k)
                pair.contacts.points()[k].targetVelocity = {sign * target.x, sign * target.y, sign * target.z};
            // An inverse scale of 0 makes the subject act as infinitely heavy in this pair, while
            // its mass elsewhere is unchanged.
            if (unmoved) {
                (side == 0 ? pair.contacts.invMassScale0 : pair.contacts.invMassScale1) = 0.0f;
                (side == 0 ? pair.contacts.invInertiaScale0 : pair.contacts.invInertiaScale1) = 0.0f;
            }
        }
    }
    const PxRigidActor* subject = nullptr;
    PxVec3 target{0, 0, 0};
    bool unmoved = false;
    // Lets a test prove that the callback ran. Without it a result such as "did not move" could
    // come from boxes that never met.
    int calls = 0;
};

// Fixture for tests that look at the solver's outcome. The scene is not made in SetUp because each
// test chooses its own gravity and callback, so the pointers start null and TearDown copes with a
// test that made no scene.
struct ContactRows : sdktest::World {
    PxScene* makeScene(PxVec3 gravity, PxContactModifyCallback* modifier) {
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
        PxSceneDesc desc;
        desc.setToDefault(physics->getTolerancesScale());
        desc.gravity = gravity;
        desc.cpuDispatcher = dispatcher;
        // The filter follows the callback: pairs are marked for modification only when there is a
        // modifier to receive them.
        desc.filterShader = modifier != nullptr ? &modifyAll : &reportAll;
        desc.contactModifyCallback = modifier;
        scene = physics->createScene(desc);
        slab = shape(PxBoxGeometry(20, 1, 20));
        ground = physics->createRigidStatic({{0, 0, 0, 1}, {0, -1, 0}});
        ground->attachShape(*slab);
        scene->addActor(*ground);
        return scene;
    }
    PxRigidDynamic* box(PxVec3 at) {
        PxShape* s = shape(PxBoxGeometry(0.5f, 0.5f, 0.5f));
        PxRigidDynamic* b = physics->createRigidDynamic({{0, 0, 0, 1}, at});
        b->attachShape(*s);
        // The body keeps its own reference to the shape, so the local one can go and the shape
        // ends with the body.
        s->release();
        scene->addActor(*b);
        // TearDown releases what is listed here. A body made without this helper has to be added
        // by hand, as the ball is in the inertia test.
        bodies.push_back(b);
        return b;
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            scene->simulate(1.0f / 60, nullptr, nullptr, 0, true);
            scene->fetchResults(true, nullptr);
        }
    }
    // Actors go before the scene, the scene before its dispatcher, and the base class last because
    // its physics object made them. The pointers are not reset here: a test that calls this itself
    // must clear them and the list before SetUp, or the final TearDown would release them a second
    // time.
    void TearDown() override {
        for (PxRigidDynamic* b : bodies) b->release();
        if (ground) ground->release();
        if (slab) slab->release();
        if (scene) scene->release();
        if (dispatcher) dispatcher->release();
        sdktest::World::TearDown();
    }
    PxDefaultCpuDispatcher* dispatcher = nullptr;
    PxScene* scene = nullptr;
    PxShape* slab = nullptr;
    PxRigidStatic* ground = nullptr;
    std::vector<PxRigidDynamic*> bodies;
};

TEST_F(ContactRows, TargetVelocityDrivesARestingBoxAlongTheGround) {
    Modifier modifier;
    makeScene({0, -9.81f, 0}, &modifier);
    PxRigidDynamic* b = box({0, 0.5f, 0});
    modifier.subject = b;
    modifier.target = {1, 0, 0};
    // Sixty steps of 1/60 s are one second. At about 1 m/s, less the time to get up to speed, the
    // box should pass x 0.5.
    run(60);
    EXPECT_GT(modifier.calls, 0);
    EXPECT_NEAR(b->getLinearVelocity().x, 1.0f, 0.1f);
    EXPECT_GT(b->getGlobalPose().p.x, 0.5f);
    // The drive must act along the surface only, neither lifting the box off the ground nor moving
    // it sideways.
    EXPECT_NEAR(b->getGlobalPose().p.y, 0.5f, 0.05f);
    EXPECT_NEAR(b->getGlobalPose().p.z, 0.0f, 0.01f);
}

TEST_F(ContactRows, ZeroInverseScalesLeaveThatBodyUnmoved) {
    Modifier modifier;
    // Without gravity and at height 3, the boxes stay clear of the ground and meet nothing but
    // each other.
    makeScene({0, 0, 0}, &modifier);
    PxRigidDynamic* still = box({0, 3, 0});
    PxRigidDynamic* moving = box({1.5f, 3, 0});
    // The centres are 1.5 apart and each box reaches 0.5, so a gap of 0.5 is closed at 2 m/s in
    // 0.25 s, about 15 of the 60 steps.
    moving->setLinearVelocity({-2, 0, 0}, true);
    modifier.subject = still;
    modifier.unmoved = true;
    run(60);
    EXPECT_GT(modifier.calls, 0);
    EXPECT_NEAR(still->getGlobalPose().p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(still->getLinearVelocity().x, 0.0f, 1e-4f);
    // The other box met a wall: it stopped or turned back, and never passed into it.
    EXPECT_GE(moving->getLinearVelocity().x, -0.05f);
    // Faces touch when the centres are 1 apart, so 0.9 allows for a little penetration.
    EXPECT_GT(moving->getGlobalPose().p.x, 0.9f);
}

// Sets the inverse mass and inertia scales of `first`'s and `second`'s sides
// on the pair of the two, and restitution 0.
struct Scaler final : PxContactModifyCallback {
    void onContactModify(PxContactModifyPair* const pairs, PxU32 count) override {
        for (PxU32 i = 0; i < count; ++i) {
            PxContactModifyPair& pair = pairs[i];
            // The order of the actors in a pair is not assumed. The pair is accepted either way
            // round, and the scales are then exchanged to stay with their bodies.
            const bool straight = pair.actor[0] == first && pair.actor[1] == second;
            if (!straight && !(pair.actor[0] == second && pair.actor[1] == first)) continue;
            ++calls;
            pair.contacts.invMassScale0 = straight ? massFirst : massSecond;
            pair.contacts.invInertiaScale0 = straight ? inertiaFirst : inertiaSecond;
            pair.contacts.invMassScale1 = straight ? massSecond : massFirst;
            pair.contacts.invInertiaScale1 = straight ? inertiaSecond : inertiaFirst;
            // Without bounce, what the boxes do after they meet depends on the masses and scales
            // alone.
            for (PxU32 k = 0; k < pair.contacts.size(); ++k) pair.contacts.points()[k].restitution = 0;
        }
    }
    const PxRigidActor* first = nullptr;
    const PxRigidActor* second = nullptr;
    // A scale of 1 changes nothing, so a test sets just the ones it studies.
    float massFirst = 1, inertiaFirst = 1, massSecond = 1, inertiaSecond = 1;
    int calls = 0;
};

TEST_F(ContactRows, InverseMassScalesShareTheImpulseBetweenTheSides) {
    // A box at 2 m/s meets a resting one head on: one impulse j changes the
    // velocities by -sA j / m and +sB j / m, so B gains sB / sA of what A loses.
    struct Case {
        // The boxes are built alike, so the real mass cancels out of the expected ratio. For
        // Case{2, 1} it is 0.5: B gains half of what A loses.
        float massA, massB;
    };
    for (const Case c : {Case{1, 1}, Case{1, 0.5f}, Case{0.5f, 1}, Case{2, 1}, Case{1, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "scales " << c.massA << ", " << c.massB);
        Scaler scaler;
        makeScene({0, 0, 0}, &scaler);
        PxRigidDynamic* a = box({0, 3, 0});
        PxRigidDynamic* b = box({1.5f, 3, 0});
        a->setLinearVelocity({2, 0, 0}, true);
        scaler.first = a;
        scaler.second = b;
        scaler.massFirst = c.massA;
        scaler.massSecond = c.massB;
        // The gap of 0.5 closes after about 15 steps at 2 m/s, which leaves some 25 for the
        // collision to finish.
        run(40);
        EXPECT_GT(scaler.calls, 0);
        // With Case{1, 0.5f} and no bounce the boxes end at a common 2/3 m/s: A has lost 4/3 and B
        // has gained 2/3, a ratio of 0.5.
        const float lost = 2.0f - a->getLinearVelocity().x, gained = b->getLinearVelocity().x;
        // Also keeps the division below away from zero if the boxes should miss.
        EXPECT_GT(lost, 0.5f) << "the boxes met";
        // The tolerance is one percent of the expected ratio, so small ratios are held as tightly
        // as large ones.
        EXPECT_NEAR(gained / lost, c.massB / c.massA, 0.01f * c.massB / c.massA);
        const PxVec3 w = b->getAngularVelocity();
        // The hit is central, so a spin here would mean the impulse was shared unevenly over the
        // contact points.
        EXPECT_NEAR(std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z), 0.0f, 1e-3f);
        // Each case needs a world of its own. The members are cleared after the teardown, and
        // SetUp leaves a fresh base for the next case or for the framework's final TearDown.
        TearDown();
        bodies.clear();
        ground = nullptr;
        slab = nullptr;
        scene = nullptr;
        dispatcher = nullptr;
        SetUp();
    }
}

TEST_F(ContactRows, InverseInertiaScaleAloneGovernsTheTurn) {
    // A ball strikes a resting box off its centre: the box turns about y as
    // well as moving. Scaling the box's inverse inertia scales the turn, and
    // 0 leaves it moving without turning.
    float spin[3] = {}, speed[3] = {};
    // Full, half and no response to turning. The results are stored by index and compared after
    // the loop, since the checks relate one run to another.
    const float scales[3] = {1, 0.5f, 0};
    for (int k = 0; k < 3; ++k) {
        Scaler scaler;
        makeScene({0, 0, 0}, &scaler);
        PxShape* s = shape(PxSphereGeometry(0.25f));
        // The ball is 0.3 off centre along z but still within the box's half width of 0.5, so it
        // strikes the face. A push along x at that offset has its torque about y.
        PxRigidDynamic* ball = physics->createRigidDynamic({{0, 0, 0, 1}, {-2, 3, 0.3f}});
        ball->attachShape(*s);
        s->release();
        scene->addActor(*ball);
        bodies.push_back(ball);
        PxRigidDynamic* target = box({0, 3, 0});
        ball->setLinearVelocity({4, 0, 0}, true);
        scaler.first = ball;
        scaler.second = target;
        // The other three scales keep their value of 1, so the difference between the runs comes
        // from the target's inertia alone.
        scaler.inertiaSecond = scales[k];
        // The ball's surface has 2 - 0.25 - 0.5 = 1.25 to cover at 4 m/s, about 19 steps of the
        // 40.
        run(40);
        EXPECT_GT(scaler.calls, 0);
        spin[k] = target->getAngularVelocity().y;
        speed[k] = target->getLinearVelocity().x;
        TearDown();
        bodies.clear();
        ground = nullptr;
        slab = nullptr;
        scene = nullptr;
        dispatcher = nullptr;
        SetUp();
    }
    EXPECT_GT(std::fabs(spin[0]), 0.1f);
    // Half the scale gives roughly half the spin, not exactly: a box that turns less easily also
    // takes a somewhat larger impulse. Hence a band from a quarter to three quarters.
    EXPECT_GT(std::fabs(spin[1]), 0.25f * std::fabs(spin[0]));
    EXPECT_LT(std::fabs(spin[1]), 0.75f * std::fabs(spin[0]));
    EXPECT_NEAR(spin[2], 0.0f, 1e-5f);
    // The linear push must survive in all three runs, including the one that is kept from turning.
    for (const float v : speed) EXPECT_GT(v, 0.1f);
}

TEST_F(ContactRows, MaxDepenetrationVelocityBoundsTheRiseOutOfTheGround) {
    // Table: the bound, and whether the box is held below it after half a second.
    for (const float bound : {0.1f, 3.4028235e38f}) {
        makeScene({0, 0, 0}, nullptr);
        // The box's bottom starts at 0.3 - 0.5 = -0.2, inside the slab. With no gravity, whatever
        // raises it is the solver's correction of that overlap.
        PxRigidDynamic* b = box({0, 0.3f, 0});
        b->setMaxDepenetrationVelocity(bound);
        float last = b->getGlobalPose().p.y, fastest = 0;
        for (int i = 0; i < 30; ++i) {
            // Single steps, so that the highest speed on the way is caught and not just the
            // average.
            run(1);
            const float y = b->getGlobalPose().p.y;
            // Height gained in one step times 60 steps per second is the speed in that step.
            fastest = std::max(fastest, (y - last) * 60.0f);
            last = y;
        }
        if (bound < 1.0f) {
            // At 0.1 m/s half a second raises the box by at most 0.05, to about 0.35. It is then
            // still overlapping, so the bound was in force for the whole run.
            EXPECT_GT(last, 0.3f + 0.01f) << "it still rises";
            EXPECT_LE(fastest, bound * 1.05f);
        } else {
            // The contrast run shows that the slow rise above comes from the bound and not from a
            // solver that is slow anyway.
            EXPECT_GT(fastest, 0.5f) << "unbounded, it comes out faster";
        }
        TearDown();
        bodies.clear();
        ground = nullptr;
        slab = nullptr;
        scene = nullptr;
        dispatcher = nullptr;
        SetUp();
    }
}

TEST_F(ContactRows, MaxContactImpulseZeroLetsTheBodyFallThrough) {
    makeScene({0, -9.81f, 0}, nullptr);
    // The control: the same box on the same slab with its impulse limit left alone, so the fall of
    // the other one is due to the limit.
    PxRigidDynamic* held = box({-3, 0.5f, 0});
    PxRigidDynamic* loose = box({3, 0.5f, 0});
    loose->setMaxContactImpulse(0.0f);
    EXPECT_EQ(loose->getMaxContactImpulse(), 0.0f);
    run(60);
    EXPECT_NEAR(held->getGlobalPose().p.y, 0.5f, 0.05f);
    // With no impulse allowed, the contact cannot hold the box up. A second of free fall is about
    // 4.9 m, well past this mark.
    EXPECT_LT(loose->getGlobalPose().p.y, -0.5f);
}

}  // namespace
