// Constraints and joints over Bullet's solver, stepped in a plain Bullet world
// at 60 Hz with 10 iterations: our rows go in through RowConstraint (or our own
// pass for scaled joints), the force comes back as feedback, and breaking,
// listing and the refusals are checked on the objects themselves.

#include "SdkWorld.h"
#include "sdk/core/JointAngles.h"
#include "sdk/internal/Actors.h"
#include "sdk/internal/Joints.h"
#include "sdk/internal/Scenes.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace physx;
using sdktest::at;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kG = 9.81f;

// Bullet's world with our pass over scaled rows after its own solve.
struct StepWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Borrowed pointers, read in each solve. A constraint must leave this list before it is
    // released, or the next step would use a dead object.
    std::vector<sdk::Constraint*> constraints;
    // Bullet calls this after it has applied forces to the velocities and before it moves the
    // bodies, so what our pass changes still reaches this step's poses. Our rows get the same time
    // step, error reduction and iteration count as Bullet's.
    void solveConstraints(btContactSolverInfo& info) override {
        btDiscreteDynamicsWorld::solveConstraints(info);
        sdk::Constraint::solveOwnRows(constraints.data(), PxU32(constraints.size()), info.m_timeStep, info.m_erp,
                                      info.m_numIterations);
    }
};

// A Bullet world without a scene of ours. A test makes bodies with box(), enters joints with
// add(), advances with step() and takes joints out with drop(); TearDown clears up the bodies.
struct JointTest : sdktest::World {
    // The base comes first because Bullet's parts allocate through the foundation it sets up. The
    // world keeps plain pointers to the four parts made before it.
    void SetUp() override {
        World::SetUp();
        configuration = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<StepWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
        world->setGravity(btVector3(0, -kG, 0));
        world->getSolverInfo().m_numIterations = 10;
    }
    // The order matters: constraints let go while the world still exists, bodies leave it, the
    // world goes before the parts it points to, and the actors are released once nothing of
    // Bullet's refers to their bodies. The foundation goes last.
    void TearDown() override {
        for (sdk::Constraint* c : world->constraints) c->detach();
        for (PxRigidDynamic* b : bodies) world->removeRigidBody(&static_cast<sdk::RigidDynamic*>(b)->rigidBody());
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        configuration.reset();
        for (PxRigidActor* a : actors) a->release();
        World::TearDown();
    }

    // A box of the given mass and half extents, its inertia set from them.
    PxRigidDynamic* box(const PxTransform& pose, float mass, PxVec3 h = {0.1f, 0.1f, 0.1f}) {
        PxRigidDynamic* b = physics->createRigidDynamic(pose);
        PxShape* s = shape(PxBoxGeometry(h.x, h.y, h.z));
        b->attachShape(*s);
        // The attached actor keeps its own reference, so the shape ends with the actor.
        s->release();
        b->setMass(mass);
        // Squares of the full sides, (2h)² = 4h², for the solid box formula m/12 (y² + z²). With
        // mass 2 and half extents 0.1 each axis gets 2/12 × 0.08 = 0.0133.
        float x = 4 * h.x * h.x, y = 4 * h.y * h.y, z = 4 * h.z * h.z;
        b->setMassSpaceInertiaTensor({mass / 12 * (y + z), mass / 12 * (x + z), mass / 12 * (x + y)});
        world->addRigidBody(&static_cast<sdk::RigidDynamic*>(b)->rigidBody());
        // Entered twice on purpose: this list is for stepping and for leaving Bullet's world, the
        // next one for the release at the end.
        bodies.push_back(b);
        actors.push_back(b);
        return b;
    }
    // Both entries are needed. Attaching brings the constraint into Bullet's world, while the list
    // lets our own pass solve its scaled rows and lets step() ask it for a break.
    void add(PxJoint* j) {
        ASSERT_NE(j, nullptr);
        auto* c = static_cast<sdk::Constraint*>(j->getConstraint());
        c->attach(*world);
        world->constraints.push_back(c);
    }
    // Out of the world's list, then released.
    void drop(PxJoint* j) {
        // Works as well for a joint that was never added: nothing matches and the list stays as it
        // was.
        auto& list = world->constraints;
        list.erase(std::remove(list.begin(), list.end(), j->getConstraint()), list.end());
        j->release();
    }
    // One step; our poses follow Bullet's, and each constraint's break record
    // is kept.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Bullet's copy of each pose is formed before the step, as a scene does.
            for (PxRigidDynamic* b : bodies) static_cast<sdk::RigidDynamic*>(b)->rigidBody();
            // With zero substeps Bullet takes one step of exactly the time given, with no clock of
            // its own and no interpolated poses, so n calls are n solver steps.
            world->stepSimulation(kDt, 0, kDt);
            for (PxRigidDynamic* b : bodies)
                b->setGlobalPose(fromBtPose(static_cast<sdk::RigidDynamic*>(b)->rigidBody().getWorldTransform()), false);
            for (sdk::Constraint* c : world->constraints) {
                PxConstraintInfo info{};
                // True marks a break in this step, and info then holds its record. The poses are
                // already copied back when this is asked.
                if (c->afterStep(kDt, info)) breaks.push_back(info);
            }
        }
    }
    static PxTransform fromBtPose(const btTransform& t) { return sdk::fromBt(t); }
    static PxVec3 position(PxRigidActor* a) { return a->getGlobalPose().p; }
    static float distance(PxVec3 a, PxVec3 b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    // Takes a point in the actor's own frame, not relative to its centre of mass.
    static PxVec3 worldPoint(PxRigidActor* a, PxVec3 local) {
        return sdk::fromBt(sdk::toBt(a->getGlobalPose()) * sdk::toBt(local));
    }

    // Bullet's pieces allocate through the foundation: they go before it does.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<StepWorld> world;
    // The bodies box() has put into Bullet's world; step() copies poses for these alone.
    std::vector<PxRigidDynamic*> bodies;
    std::vector<PxRigidActor*> actors;
    // Grows over a whole test and is not cleared between steps, so the tests compare totals.
    std::vector<PxConstraintInfo> breaks;
};

// Rotation that turns x onto z: a hinge about world z with the frames' x.
const float kH = std::sqrt(0.5f);
const PxQuat kXtoZ{0, -kH, 0, kH};

TEST_F(JointTest, FixedJointHoldsABoxAndReportsItsWeight) {
    PxRigidDynamic* b = box(at(0, 1, 0), 2.0f);
    // A null actor stands for the world, and its frame is then given in world coordinates. Both
    // frames coincide at the start, so drift measures the solver alone.
    PxFixedJoint* j = PxFixedJointCreate(*physics, nullptr, at(0, 1, 0), b, at(0, 0, 0));
    add(j);
    float drift = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        // The largest error of the run is kept, as an error that swings back would not show at the
        // end.
        drift = std::max(drift, distance(position(b), {0, 1, 0}));
    }
    EXPECT_LT(drift, 1e-3f);
    // Actor 0 is the world: the joint pulls it down by the box's weight.
    PxVec3 f, t;
    j->getConstraint()->getForce(f, t);
    // The weight is 2 × 9.81 = 19.62 N, checked to within one percent.
    EXPECT_NEAR(f.y, -2.0f * kG, 0.01f * 2.0f * kG);
    EXPECT_NEAR(std::hypot(f.x, f.z), 0.0f, 0.01f);
    EXPECT_TRUE(breaks.empty());
    drop(j);
}

TEST_F(JointTest, ABreakForceBelowTheWeightBreaksInTheFirstStep) {
    PxRigidDynamic* b = box(at(0, 1, 0), 2.0f);
    PxFixedJoint* j = PxFixedJointCreate(*physics, nullptr, at(0, 1, 0), b, at(0, 0, 0));
    // The threshold is 9.81 N against a load of 19.62 N. The torque limit is close to the largest
    // float, so the force alone can cause the break.
    j->setBreakForce(0.5f * 2.0f * kG, 3.4e38f);
    add(j);
    step();
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].constraint, j->getConstraint());
    // The reference is an untyped pointer, so the expected address is taken as that of the PxJoint
    // base.
    EXPECT_EQ(breaks[0].externalReference, static_cast<PxJoint*>(j));
    EXPECT_EQ(breaks[0].type, PxU32(PxConstraintExtIDs::eJOINT));
    EXPECT_TRUE(j->getConstraintFlags().isSet(PxConstraintFlag::eBROKEN));
    step(30);
    EXPECT_EQ(breaks.size(), 1u) << "a constraint breaks once";
    // Thirty free steps are 0.5 s, a fall of about 1.23 m. The bound asks for the fall of 0.4 s,
    // 0.78 m, which leaves room for the step in which the joint still held.
    EXPECT_LT(position(b).y, 1.0f - 0.5f * kG * 0.4f * 0.4f) << "the body falls freely once broken";
    // Broken by torque alone: the force threshold stays out of reach.
    PxRigidDynamic* c = box(at(2, 1, 0), 1.0f);
    PxFixedJoint* k = PxFixedJointCreate(*physics, nullptr, at(2.5f, 1, 0), c, at(0.5f, 0, 0));
    // The weight acts 0.5 m from the joint frame, a moment of 4.9 N m, against a threshold of 9.81
    // / 8 = 1.23 N m.
    k->setBreakForce(3.4e38f, 0.5f * kG * 0.5f * 0.5f);
    add(k);
    step();
    // The first joint is still in the list and is asked again in this step; being broken already,
    // it adds nothing to the count.
    EXPECT_EQ(breaks.size(), 2u);
    drop(j);
    drop(k);
}

TEST_F(JointTest, RevolutePendulumKeepsItsAxisAndPivot) {
    // A 1 m rod hinged at one end about world z, starting horizontal.
    PxRigidDynamic* rod = box(at(0.5f, 2, 0), 1.0f, {0.5f, 0.05f, 0.05f});
    // Both frames turn their x onto world z, since x is the axis a revolute joint leaves free. The
    // rod's frame sits at its left end, x = 0.5 - 0.5 = 0, right on the pivot.
    PxRevoluteJoint* j = PxRevoluteJointCreate(*physics, nullptr, at(0, 2, 0, kXtoZ), rod, at(-0.5f, 0, 0, kXtoZ));
    add(j);
    float axisError = 0, pivotDrift = 0, lowest = 2;
    for (int i = 0; i < 300; ++i) {
        step();
        // The first column is frame 1's x axis seen from frame 0, so its x component is the cosine
        // of the angle between the two hinge axes.
        btVector3 axis = sdk::toBt(j->getRelativeTransform()).getBasis().getColumn(0);
        // Rounding can lift the cosine just above 1, where acos gives NaN. std::max would then
        // keep the old value and hide that step's error.
        axisError = std::max(axisError, float(std::acos(std::min(1.0f, axis.x()))));
        pivotDrift = std::max(pivotDrift, distance(worldPoint(rod, {-0.5f, 0, 0}), {0, 2, 0}));
        lowest = std::min(lowest, position(rod).y);
    }
    EXPECT_LT(axisError, 1e-3f);
    EXPECT_LT(pivotDrift, 0.02f);
    // The rod's centre circles 0.5 m from the pivot, so it can sink from y = 2 to 1.5.
    EXPECT_LT(lowest, 1.6f) << "the rod swings down";
    drop(j);
}

TEST_F(JointTest, ProjectionMovesTheBodyOntoTheJoint) {
    // The same pendulum: projected to actor 1 after each step, its pivot
    // stays where the joint puts it.
    PxRigidDynamic* rod = box(at(0.5f, 2, 0), 1.0f, {0.5f, 0.05f, 0.05f});
    PxRevoluteJoint* j = PxRevoluteJointCreate(*physics, nullptr, at(0, 2, 0, kXtoZ), rod, at(-0.5f, 0, 0, kXtoZ));
    // Actor 0 is the world here, which cannot move, so the rod takes the whole correction.
    j->setConstraintFlag(PxConstraintFlag::ePROJECT_TO_ACTOR1, true);
    // Tolerances of 0: every step's error is projected away.
    j->setProjectionLinearTolerance(0);
    j->setProjectionAngularTolerance(0);
    add(j);
    float pivotDrift = 0;
    for (int i = 0; i < 300; ++i) {
        step();
        pivotDrift = std::max(pivotDrift, distance(worldPoint(rod, {-0.5f, 0, 0}), {0, 2, 0}));
    }
    // Far tighter than the 0.02 allowed to the same pendulum without projection. The point is
    // computed from the actor's own pose, so the correction has to arrive there.
    EXPECT_LT(pivotDrift, 1e-5f);
    // Guards against a pivot that stays in place just because the rod was frozen.
    EXPECT_LT(position(rod).y, 1.9f) << "it still swings";
    drop(j);
}

TEST_F(JointTest, PrismaticJointKeepsItsBodyOnTheLine) {
    // A line at 45 degrees in the xy plane: gravity drives the body along it.
    const float s = std::sin(float(M_PI) / 8), c = std::cos(float(M_PI) / 8);
    PxRigidDynamic* b = box(at(0, 1, 0), 1.0f);
    b->setAngularVelocity({0, 0, 0}, false);
    // The angle of 45 degrees is halved to π/8 for the quaternion. Body and world frame carry the
    // same turn, so the joint starts without error and the box need not rotate.
    PxPrismaticJoint* j = PxPrismaticJointCreate(*physics, nullptr, at(0, 1, 0, {0, 0, s, c}), b, at(0, 0, 0, {0, 0, s, c}));
    add(j);
    float off = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        PxVec3 p = position(b);
        // Distance from the line through (0, 1, 0) along (1, 1, 0)/√2.
        float along = (p.x + (p.y - 1)) * kH;
        // The nearest point on the line is its start plus the travelled length times the unit
        // direction (kH, kH, 0); what remains is the sideways error.
        off = std::max(off, distance(p, {along * kH, 1 + along * kH, 0}));
    }
    EXPECT_LT(off, 1e-3f);
    // Along the slope gravity acts with g/√2, and its vertical part is g/2, so in 2 s the body
    // sinks by about 9.8 m; the bound is easily met unless it sticks.
    EXPECT_LT(position(b).y, 0.5f) << "the body slides down the line";
    drop(j);
}

TEST_F(JointTest, ZeroInverseMassScaleLeavesThatSideUnmoved) {
    for (float scale : {0.0f, 1.0f}) {
        // Bodies stay in the world until TearDown, so the second run is set up 4 m to the side,
        // clear of the first pair.
        PxRigidDynamic* a = box(at(4 * scale, 0, 0), 1.0f);
        // Without gravity of its own, whatever moves a comes through the joint.
        static_cast<sdk::RigidDynamic*>(a)->rigidBody().setGravity(btVector3(0, 0, 0));
        PxRigidDynamic* b = box(at(4 * scale, -1, 0), 1.0f);
        PxFixedJoint* j = PxFixedJointCreate(*physics, a, at(0, 0, 0), b, at(0, 1, 0));
        // A scale of 0 makes actor 0 infinitely heavy for this joint alone; with 1 it answers with
        // its real mass.
        j->setInvMassScale0(scale);
        EXPECT_EQ(j->getInvMassScale0(), scale);
        add(j);
        step(60);
        if (scale == 0) {
            EXPECT_LT(distance(position(a), {0, 0, 0}), 1e-5f);
            EXPECT_LT(distance(position(b), {0, -1, 0}), 0.01f);
            PxVec3 f, t;
            j->getConstraint()->getForce(f, t);
            // The joint cannot move actor 0, yet it must still report the 9.81 N with which b
            // hangs on it.
            EXPECT_NEAR(f.y, -kG, 0.05f * kG) << "our own pass reports the pull on actor 0 too";
        } else {
            // Two bodies of 1 kg share the pull on one of them, so they fall at g/2, about 2.45 m
            // in the 60 steps.
            EXPECT_LT(position(a).y, -0.5f) << "unscaled, the heavy end drags the other down";
        }
        drop(j);
    }
}

// A user's constraint through createConstraint: a pin of a body point to a world point.
struct Pin final : PxConstraintConnector {
    // The block handed to rows(), which reads it back through an untyped pointer. Its size is
    // passed to createConstraint, so the two must stay in step.
    struct Data {
        PxVec3 local, world;
    } data;
    // Counts the release callbacks, so that a missing or a doubled one shows.
    int released = 0;
    // Hands out the connector's own member, so the connector has to outlive the constraint.
    void* prepareData() override { return &data; }
    void onConstraintRelease() override { ++released; }
    // Nothing to adjust: the test moves neither the centre of mass nor the origin.
    void onComShift(PxU32) override {}
    void onOriginShift(const PxVec3&) override {}
    void* getExternalReference(PxU32& type) override {
        type = 77;
        return this;
    }
    // Fills one row for each world axis and returns how many it wrote. The last body is not read,
    // since the pin holds to a fixed world point.
    static PxU32 rows(Px1DConstraint* rows, PxVec3&, PxU32, PxConstraintInvMassScale&, const void* block,
                      const PxTransform& body0, const PxTransform&) {
        const Data& d = *static_cast<const Data*>(block);
        btTransform b = sdk::toBt(body0);
        // r is the lever arm from the body's origin to the pinned point in world axes; error is
        // how far that point has moved from its target.
        btVector3 r = b.getBasis() * sdk::toBt(d.local), error = b.getOrigin() + r - sdk::toBt(d.world);
        for (int i = 0; i < 3; ++i) {
            btVector3 axis(i == 0, i == 1, i == 2);
            // Cleared first, so that the second body's terms and the fields not set below are zero
            // and have no effect.
            rows[i] = Px1DConstraint{};
            rows[i].linear0 = sdk::fromBt(axis);
            // The point's speed along the axis is v·axis + (ω × r)·axis, and the second term
            // equals ω·(r × axis), which gives this vector.
            rows[i].angular0 = sdk::fromBt(r.cross(axis));
            rows[i].geometricError = error[i];
            // Open limits on both sides make it an equality: the row may pull as well as push.
            rows[i].minImpulse = -3.4e38f;
            rows[i].maxImpulse = 3.4e38f;
        }
        return 3;
    }
};

TEST_F(JointTest, AConnectorOfOurOwnPinsABody) {
    PxRigidDynamic* b = box(at(1, 1, 0), 1.0f, {0.5f, 0.05f, 0.05f});
    Pin pin;
    // The body's left end, 1 - 0.5 = 0.5, is the world point, so the pin starts without error.
    pin.data = {{-0.5f, 0, 0}, {0.5f, 1, 0}};
    // Just the function that writes the rows is supplied; the other two entries stay null.
    PxConstraintShaderTable shaders{&Pin::rows, nullptr, nullptr, 0};
    // Here the body is actor 0 and the world actor 1, the reverse of the joints above, so rows()
    // finds it in its first transform.
    auto* c = static_cast<sdk::Constraint*>(physics->createConstraint(b, nullptr, pin, shaders, sizeof(Pin::Data)));
    ASSERT_NE(c, nullptr);
    c->attach(*world);
    world->constraints.push_back(c);
    float drift = 0;
    for (int i = 0; i < 300; ++i) {
        step();
        drift = std::max(drift, distance(worldPoint(b, pin.data.local), pin.data.world));
    }
    EXPECT_LT(drift, 0.01f);
    PxU32 type = 0;
    EXPECT_EQ(c->getExternalReference(type), &pin);
    EXPECT_EQ(type, 77u);
    // Taken off the list before the release, so that TearDown does not detach a dead constraint.
    world->constraints.clear();
    c->release();
    EXPECT_EQ(pin.released, 1);
}

TEST_F(JointTest, ConstraintsAreListedOnTheirActorsAndLeaveOnRelease) {
    PxRigidDynamic* a = physics->createRigidDynamic(at(0, 0, 0));
    PxRigidStatic* s = physics->createRigidStatic(at(0, 0, 0));
    // a is actor 0 in this joint and actor 1 in the next; both must be listed on it, in the order
    // they were made.
    PxJoint* j1 = PxSphericalJointCreate(*physics, a, at(0, 0, 0), s, at(0, 0, 0));
    PxJoint* j2 = PxDistanceJointCreate(*physics, nullptr, at(0, 0, 0), a, at(0, 0, 0));
    PxConstraint* list[4] = {};
    ASSERT_EQ(a->getNbConstraints(), 2u);
    EXPECT_EQ(a->getConstraints(list, 4, 0), 2u);
    EXPECT_EQ(list[0], j1->getConstraint());
    EXPECT_EQ(list[1], j2->getConstraint());
    // The last argument is the index to start from: beginning at 1 skips j1, and one entry is left
    // although there is room for four.
    EXPECT_EQ(a->getConstraints(list, 4, 1), 1u);
    EXPECT_EQ(list[0], j2->getConstraint());
    EXPECT_EQ(s->getNbConstraints(), 1u);
    j1->release();
    EXPECT_EQ(a->getNbConstraints(), 1u);
    // One release takes the constraint off both of its actors.
    EXPECT_EQ(s->getNbConstraints(), 0u);
    // An actor that ends leaves its joints joined to the world, broken.
    a->release();
    // y starts non-null, so the null expected below must have been written by getActors.
    PxRigidActor *x = nullptr, *y = s;
    j2->getActors(x, y);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(y, nullptr);
    EXPECT_TRUE(j2->getConstraintFlags().isSet(PxConstraintFlag::eBROKEN));
    j2->release();
    s->release();
}

TEST_F(JointTest, RefusalsReportOnceAndMakeNothing) {
    PxRigidDynamic* a = physics->createRigidDynamic(at(0, 0, 0));
    PxRigidDynamic* b = physics->createRigidDynamic(at(1, 0, 0));
    // A quaternion of zeros is no rotation, which makes the frame invalid.
    PxTransform bad = at(0, 0, 0, {0, 0, 0, 0});
    // In turn: no actor at all, the same actor on both sides, and a frame that is not a valid
    // pose.
    struct Case {
        PxRigidActor *a0, *a1;
        PxTransform f0;
    } cases[] = {{nullptr, nullptr, at(0, 0, 0)}, {a, a, at(0, 0, 0)}, {a, b, bad}};
    for (const Case& c : cases) {
        std::size_t before = reports.codes.size();
        EXPECT_EQ(PxRevoluteJointCreate(*physics, c.a0, c.f0, c.a1, at(0, 0, 0)), nullptr);
        EXPECT_EQ(reports.codes.size(), before + 1);
    }
    PxJoint* j = PxD6JointCreate(*physics, a, at(0, 0, 0), b, at(0, 0, 0));
    std::size_t before = reports.codes.size();
    j->setActors(b, b);
    j->setActors(nullptr, nullptr);
    j->setInvMassScale1(-1);
    j->getConstraint()->setBreakForce(-1, 1);
    // Four refused calls, one report each: the same actor twice, no actor, a negative mass scale
    // and a negative break force.
    EXPECT_EQ(reports.codes.size(), before + 4);
    PxRigidActor *x, *y;
    j->getActors(x, y);
    // A refused setActors must leave the earlier pair in place.
    EXPECT_EQ(x, a);
    EXPECT_EQ(y, b);
    j->setActors(b, nullptr);
    j->getActors(x, y);
    EXPECT_EQ(x, b);
    EXPECT_EQ(y, nullptr);
    EXPECT_EQ(a->getNbConstraints(), 0u);
    // b was actor 1 and is now actor 0; it is listed once, while a, no longer joined, is not
    // listed.
    EXPECT_EQ(b->getNbConstraints(), 1u);
    drop(j);
    a->release();
    b->release();
}

TEST_F(JointTest, FramesInBodySpaceFollowTheCentreOfMass) {
    PxRigidDynamic* b = physics->createRigidDynamic(at(0, 1, 0));
    PxJoint* j = PxSphericalJointCreate(*physics, nullptr, at(0, 2, 0), b, at(0, 1, 0));
    auto* c = static_cast<sdk::Constraint*>(j->getConstraint());
    // The rows are rebuilt before the read, because the block takes up a new centre of mass at
    // that point and not when it is set.
    auto frame1 = [&] {
        c->buildRows(kDt);
        return static_cast<const sdk::JointData*>(c->constantBlock())->c2b[1].p;
    };
    EXPECT_FLOAT_EQ(frame1().y, 1.0f);
    b->setCMassLocalPose(at(0, 0.25f, 0));
    // The frame is stored relative to the centre of mass: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(frame1().y, 0.75f) << "the body frame moved with the centre of mass";
    // Three linear rows at the frames, their error the gap between them.
    ASSERT_EQ(c->rowCount(), 3u);
    EXPECT_NEAR(c->rows()[1].geometricError, 0.0f, 1e-6f);
    j->setLocalPose(PxJointActorIndex::eACTOR0, at(0, 2.5f, 0));
    c->buildRows(kDt);
    // Row 1 is the y axis. The world frame is now at 2.5 and the body's is still at 1 + 1 = 2, so
    // the error is 0.5.
    EXPECT_NEAR(c->rows()[1].geometricError, 0.5f, 1e-6f);
    j->release();
    b->release();
}

TEST_F(JointTest, RelativeTransformAndVelocitiesAtKnownPoses) {
    PxRigidDynamic* a = physics->createRigidDynamic(at(1, 0, 0, {0, 0, kH, kH}));  // quarter turn about z
    PxRigidDynamic* b = physics->createRigidDynamic(at(1, 3, 0));
    PxJoint* j = PxSphericalJointCreate(*physics, a, at(1, 0, 0), b, at(0, -1, 0));
    // Frame 0 sits at (1, 1, 0) turned a quarter about z; frame 1 at (1, 2, 0).
    PxTransform r = j->getRelativeTransform();
    // The gap is (0, 1, 0) in the world. Frame 0's x axis points along world y, so seen from there
    // it is (1, 0, 0).
    EXPECT_NEAR(r.p.x, 1, 1e-6f);
    EXPECT_NEAR(r.p.y, 0, 1e-6f);
    EXPECT_NEAR(r.p.z, 0, 1e-6f);
    // Frame 1 is not turned, so relative to frame 0 it is turned a quarter backwards, hence the
    // minus sign.
    EXPECT_NEAR(r.q.z, -kH, 1e-6f);
    EXPECT_NEAR(r.q.w, kH, 1e-6f);
    b->setLinearVelocity({0, 2, 0}, false);
    b->setAngularVelocity({0, 0, 1}, false);
    // Frame 1's origin, 1 below b's centre, moves at (0, 2, 0) + (1, 0, 0) in
    // the world; in frame 0's axes (turned a quarter) that is (2, −1, 0).
    PxVec3 v = j->getRelativeLinearVelocity(), w = j->getRelativeAngularVelocity();
    EXPECT_NEAR(v.x, 2, 1e-5f);
    EXPECT_NEAR(v.y, -1, 1e-5f);
    // Both frames share their z axis, so the spin reads the same in either.
    EXPECT_NEAR(w.z, 1, 1e-5f);
    drop(j);
    a->release();
    b->release();
}

}  // namespace

namespace {

// The same in a scene of ours: the break record waits at the scene after the
// fetch, for the simulation event callback.
struct SceneJointTest : sdktest::World {
    void SetUp() override {
        World::SetUp();
        // With no worker threads the scene's tasks run on the calling thread, which keeps the
        // steps repeatable.
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
        PxSceneDesc d;
        // Defaults first, as this call would overwrite the fields set below.
        d.setToDefault(physics->getTolerancesScale());
        d.gravity = {0, -kG, 0};
        d.cpuDispatcher = dispatcher;
        // Suppresses contacts for each pair, so the joints are the only thing acting between
        // bodies.
        d.filterShader = [](PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                            PxPairFlags&, const void*, PxU32) { return PxFilterFlags(PxFilterFlag::eSUPPRESS); };
        scene = physics->createScene(d);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        // The scene goes before the dispatcher it runs its tasks on.
        scene->release();
        dispatcher->release();
        World::TearDown();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene->simulate(kDt, nullptr, nullptr, 0, true);
            // Waits for the step to end, so results and break records can be read as soon as
            // step() returns.
            scene->fetchResults(true, nullptr);
        }
    }
    // A reference to the scene's own list, which changes with later fetches and with the release
    // of a joint.
    const std::vector<PxConstraintInfo>& breaks() const { return static_cast<sdk::Scene*>(scene)->constraintBreaks(); }
    PxDefaultCpuDispatcher* dispatcher = nullptr;
    PxScene* scene = nullptr;
};

TEST_F(SceneJointTest, ABreakLeavesOneRecordAtTheNextFetch) {
    PxRigidDynamic* b = physics->createRigidDynamic(at(0, 1, 0));
    PxShape* s = shape(PxBoxGeometry(0.1f, 0.1f, 0.1f));
    b->attachShape(*s);
    s->release();
    b->setMass(2);
    scene->addActor(*b);
    PxFixedJoint* j = PxFixedJointCreate(*physics, nullptr, at(0, 1, 0), b, at(0, 0, 0));
    // A few steps under the default threshold show that the weight alone breaks nothing and let
    // the force settle before it is read.
    step(10);
    EXPECT_TRUE(breaks().empty());
    PxVec3 f, t;
    j->getConstraint()->getForce(f, t);
    EXPECT_NEAR(f.y, -2 * kG, 0.01f * 2 * kG);
    // 9.81 N, half of the load, so the very next step breaks the joint.
    j->setBreakForce(kG, 3.4e38f);
    step();
    ASSERT_EQ(breaks().size(), 1u);
    EXPECT_EQ(breaks()[0].constraint, j->getConstraint());
    EXPECT_EQ(breaks()[0].externalReference, static_cast<PxJoint*>(j));
    EXPECT_EQ(breaks()[0].type, PxU32(PxConstraintExtIDs::eJOINT));
    EXPECT_TRUE(j->getConstraintFlags().isSet(PxConstraintFlag::eBROKEN));
    step();
    EXPECT_TRUE(breaks().empty()) << "one record, for the step that broke it";
    // Releasing a broken joint takes its record with it.
    j->setConstraintFlag(PxConstraintFlag::eBROKEN, false);
    step();
    ASSERT_EQ(breaks().size(), 1u);
    j->release();
    EXPECT_TRUE(breaks().empty());
    EXPECT_EQ(scene->getNbConstraints(), 0u);
    scene->removeActor(*b, false);
    b->release();
}


// The simulation event callback hears of a break once, at the fetch after the
// step that broke it, on the fetching thread.
TEST_F(SceneJointTest, ABreakIsDeliveredToTheSimulationEventCallback) {
    struct Breaks final : PxSimulationEventCallback {
        // Copies the records, so the test can look at them after the callback has returned.
        void onConstraintBreak(PxConstraintInfo* c, PxU32 n) override { heard.insert(heard.end(), c, c + n); }
        void onWake(PxActor**, PxU32) override {}
        void onSleep(PxActor**, PxU32) override {}
        void onContact(const PxContactPairHeader&, const PxContactPair*, PxU32) override {}
        void onTrigger(PxTriggerPair*, PxU32) override {}
        void onAdvance(const PxRigidActor* const*, const PxTransform*, PxU32) override {}
        std::vector<PxConstraintInfo> heard;
    } events;
    scene->setSimulationEventCallback(&events);
    PxRigidDynamic* b = physics->createRigidDynamic(at(0, 1, 0));
    PxShape* s = shape(PxBoxGeometry(0.1f, 0.1f, 0.1f));
    b->attachShape(*s);
    s->release();
    b->setMass(2);
    scene->addActor(*b);
    PxFixedJoint* j = PxFixedJointCreate(*physics, nullptr, at(0, 1, 0), b, at(0, 0, 0));
    step(5);
    EXPECT_TRUE(events.heard.empty());
    j->setBreakForce(kG, 3.4e38f);
    step();
    // The break must be heard from within the same step() call, as the fetch there delivers it.
    ASSERT_EQ(events.heard.size(), 1u);
    EXPECT_EQ(events.heard[0].constraint, j->getConstraint());
    EXPECT_EQ(events.heard[0].externalReference, static_cast<PxJoint*>(j));
    EXPECT_EQ(events.heard[0].type, PxU32(PxConstraintExtIDs::eJOINT));
    step(3);
    EXPECT_EQ(events.heard.size(), 1u) << "a broken joint is reported once";
    // The callback is a local of this test, while the scene lives on into TearDown, so the scene
    // must forget it first.
    scene->setSimulationEventCallback(nullptr);
    j->release();
    scene->removeActor(*b, false);
    b->release();
}

}  // namespace

// The kinds' limits, drives and projection, beside Bullet's own classes where
// one does the same.
struct JointKindsTest : JointTest {
    // A body on which the joint alone acts: no gravity, and no sleeping that would stop a slow
    // body before the test has read it.
    PxRigidDynamic* floating(const PxTransform& pose, float mass, PxVec3 h = {0.1f, 0.1f, 0.1f}) {
        PxRigidDynamic* b = box(pose, mass, h);
        // Set after box(), because adding a body to Bullet's world gives it the world's gravity.
        rigid(b).setGravity(btVector3(0, 0, 0));
        rigid(b).setActivationState(DISABLE_DEACTIVATION);
        return b;
    }
    static btRigidBody& rigid(PxRigidDynamic* b) { return static_cast<sdk::RigidDynamic*>(b)->rigidBody(); }
    // Sets three fields; stiffness, damping, restitution and the rest keep their defaults, which
    // make a hard limit.
    static PxJointLimitPair pair(float lower, float upper, float contactDistance) {
        PxJointLimitPair l;
        l.lower = lower;
        l.upper = upper;
        l.contactDistance = contactDistance;
        return l;
    }
    // The angle between two frames' x axes.
    static float swing(PxJoint* j) {
        PxQuat q = j->getRelativeTransform().q;
        btVector3 x = quatRotate(btQuaternion(q.x, q.y, q.z, q.w), btVector3(1, 0, 0));
        // The x component is the cosine of the angle; the cap at 1 keeps rounding from turning
        // acos into NaN.
        return std::acos(std::min(1.0f, float(x.x())));
    }
};

TEST_F(JointKindsTest, RevoluteLimitHoldsAKickWhereBulletsHingeOvershoots) {
    PxRigidDynamic* b = floating(at(0, 0, 0), 1.0f);
    PxRevoluteJoint* j = PxRevoluteJointCreate(*physics, nullptr, at(0, 0, 0, kXtoZ), b, at(0, 0, 0, kXtoZ));
    j->setLimit(pair(-0.5f, 0.5f, 0.1f));
    j->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, true);
    add(j);
    // At 5 rad/s the body turns 0.083 in a step, less than the contact distance of 0.1, so the
    // limit can act before the body has crossed it.
    b->setAngularVelocity({0, 0, 5}, true);
    // Bullet's hinge, alike, as the baseline.
    PxRigidDynamic* c = floating(at(3, 0, 0), 1.0f);
    btHingeConstraint hinge(rigid(c), btVector3(0, 0, 0), btVector3(0, 0, 1));
    hinge.setLimit(-0.5f, 0.5f);
    // The hinge is a local, so it has to leave the world again before the test ends.
    world->addConstraint(&hinge);
    rigid(c).setAngularVelocity(btVector3(0, 0, 5));
    float peak = 0, bulletPeak = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        peak = std::max(peak, j->getAngle());
        bulletPeak = std::max(bulletPeak, float(hinge.getHingeAngle()));
    }
    world->removeConstraint(&hinge);
    EXPECT_LE(peak, 0.51f);
    // The lower bound shows that the limit did the stopping and not something earlier on the way.
    EXPECT_GT(peak, 0.45f) << "it reached the limit";
    EXPECT_GE(j->getAngle(), -0.51f);
    // Bullet's figure is printed for comparison; the checks are on our joint.
    std::printf("revolute limit peak %.4f, Bullet's hinge %.4f\n", peak, bulletPeak);
    drop(j);
}

TEST_F(JointKindsTest, AHardLimitBouncesWithItsRestitutionAboveTheThreshold) {
    // Hit at 5 rad/s, full restitution should send the body back at close to 5 and half at about
    // 2.5. In the last case the threshold of 10 exceeds the impact speed, so there is hardly a
    // rebound.
    struct Case {
        float restitution, threshold, minRebound, maxRebound;
    } cases[] = {{1.0f, 0.0f, 4.0f, 5.1f}, {0.5f, 0.0f, 2.0f, 3.0f}, {1.0f, 10.0f, -0.1f, 0.5f}};
    for (const Case& k : cases) {
        PxRigidDynamic* b = floating(at(0, 0, 0), 1.0f);
        PxRevoluteJoint* j = PxRevoluteJointCreate(*physics, nullptr, at(0, 0, 0, kXtoZ), b, at(0, 0, 0, kXtoZ));
        PxJointLimitPair l = pair(-0.5f, 0.5f, 0.1f);
        l.restitution = k.restitution;
        l.bounceThreshold = k.threshold;
        j->setLimit(l);
        j->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, true);
        add(j);
        b->setAngularVelocity({0, 0, 5}, true);
        float rebound = 0;
        // The limit is 0.5 away, about 6 steps at 5 rad/s. Twelve steps cover the hit and the way
        // back without reaching the opposite limit.
        for (int i = 0; i < 12; ++i) {
            step();
            // The return runs in the negative direction, so the smallest velocity is the fastest
            // rebound.
            rebound = std::min(rebound, j->getVelocity());
        }
        EXPECT_GE(-rebound, k.minRebound) << k.restitution << " " << k.threshold;
        EXPECT_LE(-rebound, k.maxRebound) << k.restitution << " " << k.threshold;
        drop(j);
    }
}

TEST_F(JointKindsTest, RevoluteDriveReachesItsVelocityLikeBulletsMotor) {
    PxRigidDynamic* b = floating(at(0, 0, 0), 1.0f);
    PxRevoluteJoint* j = PxRevoluteJointCreate(*physics, nullptr, at(0, 0, 0, kXtoZ), b, at(0, 0, 0, kXtoZ));
    j->setDriveVelocity(2.0f);
    j->setDriveForceLimit(1.0f);
    j->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, true);
    add(j);
    PxRigidDynamic* c = floating(at(3, 0, 0), 1.0f);
    btHingeConstraint hinge(rigid(c), btVector3(0, 0, 0), btVector3(0, 0, 1));
    // Bullet takes the motor's limit as an impulse per step, so a torque of 1 is multiplied by the
    // step length. With the box's inertia of 1/150 that allows 2.5 rad/s a step, enough to reach 2
    // at once.
    hinge.enableAngularMotor(true, 2.0f, 1.0f * kDt);
    world->addConstraint(&hinge);
    step(60);
    world->removeConstraint(&hinge);
    EXPECT_NEAR(j->getVelocity(), 2.0f, 0.02f);
    std::printf("revolute drive %.4f, Bullet's motor %.4f rad/s after 1 s\n", j->getVelocity(),
                float(rigid(c).getAngularVelocity().z()));
    // Free spin: a faster turn is not held back; a slower one is driven up.
    j->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_FREESPIN, true);
    // Three times the drive's target: with free spin the drive may not brake it, so the speed has
    // to hold for the 30 steps.
    b->setAngularVelocity({0, 0, 6}, true);
    step(30);
    EXPECT_NEAR(j->getVelocity(), 6.0f, 1e-3f);
    drop(j);
}

TEST_F(JointKindsTest, PrismaticLimitHoldsBothEnds) {
    PxRigidDynamic* b = floating(at(0, 0, 0), 1.0f);
    PxPrismaticJoint* j = PxPrismaticJointCreate(*physics, nullptr, at(0, 0, 0), b, at(0, 0, 0));
    j->setLimit(pair(-0.2f, 0.3f, 0.05f));
    j->setPrismaticJointFlag(PxPrismaticJointFlag::eLIMIT_ENABLED, true);
    add(j);
    float low = 0, high = 0;
    // One body tests both ends: it is thrown at the upper limit, then back at the lower one. At 2
    // m/s it covers 0.033 m a step, within the contact distance of 0.05.
    for (float v : {2.0f, -2.0f}) {
        b->setLinearVelocity({v, 0, 0}, true);
        for (int i = 0; i < 60; ++i) {
            step();
            low = std::min(low, j->getPosition());
            high = std::max(high, j->getPosition());
        }
    }
    EXPECT_LE(high, 0.302f);
    EXPECT_GE(low, -0.202f);
    // Together with the bounds above, this shows that both ends were reached as well as held.
    EXPECT_GT(high, 0.29f);
    EXPECT_LT(low, -0.19f);
    drop(j);
}

TEST_F(JointKindsTest, SphericalConeHoldsASwingingRod) {
    // A rod hanging from the pivot along the frames' x, kicked sideways.
    const PxQuat down{0, 0, -kH, kH};
    PxRigidDynamic* rod = box(at(0, 1.5f, 0), 1.0f, {0.05f, 0.5f, 0.05f});
    // The rod's top, 1.5 + 0.5 = 2, is the pivot, so the joint starts without error and with a
    // swing of 0.
    PxSphericalJoint* j = PxSphericalJointCreate(*physics, nullptr, at(0, 2, 0, down), rod, at(0, 0.5f, 0, down));
    PxJointLimitCone cone;
    cone.yAngle = cone.zAngle = 0.4f;
    cone.contactDistance = 0.1f;
    j->setLimitCone(cone);
    j->setSphericalJointFlag(PxSphericalJointFlag::eLIMIT_ENABLED, true);
    add(j);
    // Spin about both x and z sends the rod off at a slant, so the cone is met between its two
    // axes and not on one of them.
    rod->setAngularVelocity({3, 0, 2}, true);
    float peak = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        peak = std::max(peak, swing(j));
    }
    EXPECT_LE(peak, 0.42f);
    EXPECT_GT(peak, 0.35f);
    drop(j);
}

TEST_F(JointKindsTest, DistanceJointMaximumMinimumAndSpring) {
    // Maximum 1: a pendulum dropped from its pivot's height.
    PxRigidDynamic* b = box(at(1, 2, 0), 1.0f);
    PxDistanceJoint* j = PxDistanceJointCreate(*physics, nullptr, at(0, 2, 0), b, at(0, 0, 0));
    // No flag is set here: the maximum is on by default.
    j->setMaxDistance(1.0f);
    add(j);
    float longest = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        longest = std::max(longest, j->getDistance());
    }
    // The joint lets the distance pass the maximum by its tolerance; the 0.02 on top is for the
    // solver.
    EXPECT_LE(longest, 1.0f + j->getTolerance() + 0.02f);
    drop(j);
    // Minimum 0.5: two bodies thrown together stay apart.
    PxRigidDynamic* p = floating(at(-1, 5, 0), 1.0f), *q = floating(at(1, 5, 0), 1.0f);
    PxDistanceJoint* k = PxDistanceJointCreate(*physics, p, at(0, 0, 0), q, at(0, 0, 0));
    k->setMaxDistance(10.0f);
    k->setMinDistance(0.5f);
    // The call replaces the whole set of flags, so the maximum has to be named again beside the
    // minimum.
    k->setDistanceJointFlags(PxDistanceJointFlags(PxU16(PxDistanceJointFlag::eMIN_DISTANCE_ENABLED | PxDistanceJointFlag::eMAX_DISTANCE_ENABLED)));
    add(k);
    p->setLinearVelocity({3, 0, 0}, true);
    q->setLinearVelocity({-3, 0, 0}, true);
    float closest = 10;
    for (int i = 0; i < 60; ++i) {
        step();
        closest = std::min(closest, k->getDistance());
    }
    // The boxes themselves would touch at a distance of 0.2, so a stop near 0.5 is the joint's
    // work and not a contact.
    EXPECT_GE(closest, 0.5f - 0.01f);
    drop(k);
    // A spring of maximum 0: the body hangs at m g / k below and oscillates about it.
    PxRigidDynamic* s = box(at(0, 8, 0), 1.0f);
    PxDistanceJoint* m = PxDistanceJointCreate(*physics, nullptr, at(0, 8, 0), s, at(0, 0, 0));
    m->setStiffness(100.0f);
    // The spring flag turns the hard maximum into a spring that pulls from that distance on.
    m->setDistanceJointFlags(PxDistanceJointFlags(PxU16(PxDistanceJointFlag::eMAX_DISTANCE_ENABLED | PxDistanceJointFlag::eSPRING_ENABLED)));
    add(m);
    float deepest = 0, after = 10;
    for (int i = 0; i < 120; ++i) {
        step();
        deepest = std::max(deepest, m->getDistance());
        // The body starts at distance 0, so the first half second is skipped. One swing takes
        // 2π/√100 = 0.63 s, about 38 steps, so the rest of the run holds at least one full return.
        if (i > 30) after = std::min(after, m->getDistance());
    }
    // Rest is at 9.81 / 100 = 0.098 m, and a body let go from 0 swings to about twice that; 1.5
    // times lies between the two.
    EXPECT_GT(deepest, 1.5f * kG / 100.0f) << "it passes its rest length";
    EXPECT_LT(after, 0.5f * kG / 100.0f) << "and comes back";
    drop(m);
}

TEST_F(JointKindsTest, D6WithXFreeSlidesOnlyAlongX) {
    PxRigidDynamic* b = box(at(0, 1, 0), 1.0f);
    PxD6Joint* j = PxD6JointCreate(*physics, nullptr, at(0, 1, 0, {0, 0, 0.3826834f, 0.9238795f}), b,
                                   at(0, 0, 0, {0, 0, 0.3826834f, 0.9238795f}));
    // A D6 joint starts with its axes locked, so freeing x leaves the other five held.
    j->setMotion(PxD6Axis::eX, PxD6Motion::eFREE);
    add(j);
    // The parts across the free axis must be taken away by the joint, in the first steps already.
    b->setLinearVelocity({1, 0.5f, 0.3f}, true);
    float off = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        PxVec3 p = j->getRelativeTransform().p;
        // Measured in frame 0's axes, so y and z are the distance from the line whichever way it
        // leans.
        off = std::max(off, std::hypot(p.y, p.z));
    }
    EXPECT_LE(off, 1e-4f);
    EXPECT_LT(position(b).y, 0.5f) << "it slides down the 22.5 degree line";
    drop(j);
}

TEST_F(JointKindsTest, D6LinearLimitIsRadialOverItsLimitedAxes) {
    // One axis: a plane pair; two: a circle; three: a sphere. The body is
    // thrown along the diagonal of its limited axes and stays within 0.3 m.
    const PxD6Axis::Enum axes[] = {PxD6Axis::eX, PxD6Axis::eY, PxD6Axis::eZ};
    for (int count = 1; count <= 3; ++count) {
        PxRigidDynamic* b = floating(at(0, 0, 0), 1.0f);
        PxD6Joint* j = PxD6JointCreate(*physics, nullptr, at(0, 0, 0), b, at(0, 0, 0));
        PxVec3 v{0, 0, 0};
        for (int i = 0; i < count; ++i) {
            // Just the first count axes are limited and given speed; the remaining ones stay
            // locked.
            j->setMotion(axes[i], PxD6Motion::eLIMITED);
            (&v.x)[i] = 2.0f;
        }
        PxJointLinearLimit limit;
        limit.value = 0.3f;
        limit.contactDistance = 0.05f;
        j->setLinearLimit(limit);
        add(j);
        b->setLinearVelocity(v, true);
        float radius = 0, off = 0;
        for (int i = 0; i < 60; ++i) {
            step();
            PxVec3 p = j->getRelativeTransform().p;
            float r2 = 0, o2 = 0;
            // Sums the squares of the limited axes into r2 and those of the locked axes into o2.
            for (int k = 0; k < 3; ++k) ((k < count) ? r2 : o2) += (&p.x)[k] * (&p.x)[k];
            radius = std::max(radius, std::sqrt(r2));
            off = std::max(off, std::sqrt(o2));
        }
        // Separate limits on each axis would let the diagonal reach 0.3 × √2 = 0.42 with two axes
        // and 0.52 with three, so this bound holds just for a radial limit.
        EXPECT_LE(radius, 0.302f) << count << " axes";
        EXPECT_GT(radius, 0.29f) << count << " axes";
        EXPECT_LE(off, 1e-4f) << count << " axes";
        drop(j);
    }
}

TEST_F(JointKindsTest, D6DrivesReachTheirTargets) {
    // Twist drive to 0.5 about x; SLERP drive to a turn about (1, 1, 1).
    PxRigidDynamic* b = floating(at(0, 0, 0), 1.0f);
    PxD6Joint* j = PxD6JointCreate(*physics, nullptr, at(0, 0, 0), b, at(0, 0, 0));
    j->setMotion(PxD6Axis::eTWIST, PxD6Motion::eFREE);
    // As an acceleration drive its gains do not depend on the inertia. Critical damping for 200 is
    // 2√200 = 28.3, so 30 reaches the target without swinging past it.
    j->setDrive(PxD6Drive::eTWIST, PxD6JointDrive{200, 30, 3.4e38f, PxD6JointDriveFlag::eACCELERATION});
    // The quaternion takes half the angle: 0.25 for a turn of 0.5.
    j->setDrivePosition(at(0, 0, 0, {std::sin(0.25f), 0, 0, std::cos(0.25f)}));
    add(j);
    step(180);
    EXPECT_NEAR(j->getTwist(), 0.5f, 0.01f);
    drop(j);
    PxRigidDynamic* c = floating(at(3, 0, 0), 1.0f);
    PxD6Joint* k = PxD6JointCreate(*physics, nullptr, at(3, 0, 0), c, at(0, 0, 0));
    // The SLERP drive turns about all three axes at once, so none of them may stay locked.
    for (auto axis : {PxD6Axis::eTWIST, PxD6Axis::eSWING1, PxD6Axis::eSWING2}) k->setMotion(axis, PxD6Motion::eFREE);
    k->setDrive(PxD6Drive::eSLERP, PxD6JointDrive{200, 30, 3.4e38f, PxD6JointDriveFlag::eACCELERATION});
    // sin(0.3) spread over the unit axis (1, 1, 1)/√3: a turn of 0.6 rad.
    const float s = std::sin(0.3f) / std::sqrt(3.0f);
    const btQuaternion goal(s, s, s, std::cos(0.3f));
    k->setDrivePosition(at(0, 0, 0, {goal.x(), goal.y(), goal.z(), goal.w()}));
    add(k);
    step(180);
    PxQuat q = k->getRelativeTransform().q;
    // The shortest path is taken because q and -q are the same rotation.
    EXPECT_LT(float(btQuaternion(q.x, q.y, q.z, q.w).angleShortestPath(goal)), 0.01f);
    drop(k);
}

TEST_F(JointKindsTest, ASoftLimitGivesUnderLoadAndSpringsBack) {
    // A prismatic joint along y, limited to [0, 1] by a spring of 1000 N/m: a
    // 1 kg body rests m g / k below the lower end. A scale on the world's side
    // changes nothing but sends the rows to our own pass: the same rest.
    const PxQuat up{0, 0, kH, kH};
    for (float scale : {1.0f, 0.5f}) {
        PxRigidDynamic* b = box(at(0, 0, 0), 1.0f);
        // The body has to stay awake at rest, or it would not answer when gravity is switched off
        // later.
        rigid(b).setActivationState(DISABLE_DEACTIVATION);
        PxPrismaticJoint* j = PxPrismaticJointCreate(*physics, nullptr, at(0, 0, 0, up), b, at(0, 0, 0, up));
        PxJointLimitPair l = pair(0.0f, 1.0f, 0.0f);
        // A stiffness above 0 is what makes the limit soft: it gives way under load instead of
        // stopping the body.
        l.stiffness = 1000.0f;
        l.damping = 50.0f;
        j->setLimit(l);
        j->setPrismaticJointFlag(PxPrismaticJointFlag::eLIMIT_ENABLED, true);
        j->setInvMassScale0(scale);
        add(j);
        step(120);
        // Rest is at -9.81 / 1000 = -0.0098 m, to within a tenth of that, for both ways of solving
        // the rows.
        EXPECT_NEAR(j->getPosition(), -kG / 1000.0f, 0.1f * kG / 1000.0f) << scale;
        rigid(b).setGravity(btVector3(0, 0, 0));
        step(120);
        EXPECT_GT(j->getPosition(), -1e-3f) << "back within the limit, scale " << scale;
        drop(j);
    }
}

TEST_F(JointKindsTest, ProjectionBringsAKickedFixedJointWithinItsTolerance) {
    // The run without projection is the control: it shows that the solver alone does not get there
    // in one step.
    for (bool projected : {false, true}) {
        PxRigidDynamic* b = box(at(0, 1, 0), 1.0f);
        PxFixedJoint* j = PxFixedJointCreate(*physics, nullptr, at(0, 1, 0), b, at(0, 0, 0));
        j->setConstraintFlag(PxConstraintFlag::ePROJECT_TO_ACTOR1, projected);
        j->setProjectionLinearTolerance(0.01f);
        j->setProjectionAngularTolerance(0.01f);
        add(j);
        // Knocked 0.2 m off its frame: one step of the solver takes a part of it back.
        rigid(b).setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.2f, 1, 0)));
        // Bullet's body and our actor each hold a pose, so the knock is given to both, without
        // waking the body.
        b->setGlobalPose(at(0.2f, 1, 0), false);
        step();
        // The knock was along x, so this component carries the error.
        float error = j->getRelativeTransform().p.x;
        if (projected)
            EXPECT_LE(error, 0.01f + 1e-5f);
        else
            EXPECT_GT(error, 0.01f) << "the kick is big enough to need projection";
        drop(j);
    }
}

TEST(JointAngles, PureTurnsReadTheirOwnAngleAndTheSplitRebuildsTheRotation) {
    // Turns about one axis at a time: the whole angle must land in the part that belongs to that
    // axis, with its sign, and the other two must be 0. The twist of -2.5 tests an angle well past
    // a quarter turn.
    struct Case {
        float ax, ay, az, angle, twist, swingY, swingZ;
    } cases[] = {{1, 0, 0, 0.3f, 0.3f, 0, 0},   {1, 0, 0, -2.5f, -2.5f, 0, 0}, {0, 1, 0, 0.7f, 0, 0.7f, 0},
                 {0, 1, 0, -1.2f, 0, -1.2f, 0}, {0, 0, 1, 1.1f, 0, 0, 1.1f},   {0, 0, 1, -0.4f, 0, 0, -0.4f}};
    for (const Case& c : cases) {
        // A quaternion holds the axis times the sine of half the angle.
        const float s = std::sin(c.angle / 2);
        const core::JointAngles a = core::jointAngles(PxQuat{c.ax * s, c.ay * s, c.az * s, std::cos(c.angle / 2)});
        EXPECT_NEAR(a.twistAngle, c.twist, 1e-6f) << c.angle;
        EXPECT_NEAR(a.swingY, c.swingY, 1e-6f) << c.angle;
        EXPECT_NEAR(a.swingZ, c.swingZ, 1e-6f) << c.angle;
    }
    // A general rotation: swing times twist is the rotation again, and the
    // swing has no part about x.
    const btQuaternion q = btQuaternion(btVector3(0.3f, -0.5f, 0.8f).normalized(), 1.3f);
    const core::JointAngles a = core::jointAngles(PxQuat{q.x(), q.y(), q.z(), q.w()});
    // In this product the twist is applied first and the swing after it; the other order would
    // give a different rotation.
    const btQuaternion rebuilt = btQuaternion(a.swing.x, a.swing.y, a.swing.z, a.swing.w) *
                                 btQuaternion(a.twist.x, a.twist.y, a.twist.z, a.twist.w);
    EXPECT_LT(float(rebuilt.angleShortestPath(q)), 1e-5f);
    // Compared exactly: the swing's x is zero by the way the split is made, not just small.
    EXPECT_EQ(a.swing.x, 0.0f);
}
