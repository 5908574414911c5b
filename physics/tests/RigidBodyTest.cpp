// Rigid bodies over Bullet: force accumulation per mode, infinite mass,
// forces at a point, and mass properties through principal axes.
#include "CubeHull.h"
#include "SdkWorld.h"
#include "sdk/core/CollisionCore.h"
#include "sdk/core/MassProperties.h"
#include "sdk/internal/Actors.h"

#include <algorithm>
#include <cmath>

using namespace physx;
using sdktest::at;

namespace {

struct RigidBodyTest : sdktest::World {
    void SetUp() override {
        World::SetUp();
        body = physics->createRigidDynamic(at(0, 0, 0));
    }
    void TearDown() override {
        body->release();
        World::TearDown();
    }
    const sdk::Accumulators& forces() const { return static_cast<const sdk::RigidDynamic&>(*body).accumulators(); }
    const btRigidBody& bullet() const { return static_cast<const sdk::RigidDynamic&>(*body).body(); }
    PxRigidDynamic* body = nullptr;
};

void expectVec(const PxVec3& v, float x, float y, float z, float eps = 1e-6f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST_F(RigidBodyTest, ForcesAccumulatePerModeMassNormalised) {
    body->setMass(2);
    body->setMassSpaceInertiaTensor({1, 2, 4});
    body->addForce({2, 4, 6}, PxForceMode::eFORCE, true);          // a = f / m
    body->addForce({1, 0, 0}, PxForceMode::eACCELERATION, true);   // a as given
    body->addForce({4, 0, 0}, PxForceMode::eIMPULSE, true);        // Δv = j / m
    body->addForce({0, 1, 0}, PxForceMode::eVELOCITY_CHANGE, true);
    expectVec(forces().linearAcceleration, 2, 2, 3);
    expectVec(forces().linearVelocityChange, 2, 1, 0);

    body->addTorque({1, 2, 4}, PxForceMode::eFORCE, true);  // through 1 / I: (1, 1, 1)
    body->addTorque({0, 0, 1}, PxForceMode::eACCELERATION, true);
    body->addTorque({2, 0, 0}, PxForceMode::eIMPULSE, true);
    body->addTorque({0, 3, 0}, PxForceMode::eVELOCITY_CHANGE, true);
    expectVec(forces().angularAcceleration, 1, 1, 2);
    expectVec(forces().angularVelocityChange, 2, 3, 0);

    // A torque meets the inertia along the body's principal axes: turned 90
    // degrees about z, the world x axis is the body's y axis (inertia 2).
    float h = std::sqrt(0.5f);
    body->clearTorque(PxForceMode::eFORCE);
    body->setGlobalPose(at(0, 0, 0, {0, 0, h, h}), false);
    body->addTorque({2, 0, 0}, PxForceMode::eFORCE, true);
    expectVec(forces().angularAcceleration, 1, 0, 0);

    // Force and acceleration share one accumulator, impulse and velocity change the other.
    body->clearForce(PxForceMode::eACCELERATION);
    expectVec(forces().linearAcceleration, 0, 0, 0);
    expectVec(forces().linearVelocityChange, 2, 1, 0);
    body->clearForce(PxForceMode::eIMPULSE);
    expectVec(forces().linearVelocityChange, 0, 0, 0);
    body->clearTorque(PxForceMode::eVELOCITY_CHANGE);
    expectVec(forces().angularVelocityChange, 0, 0, 0);
    expectVec(forces().angularAcceleration, 1, 0, 0);

    body->addForce({1, 1, 1}, PxForceMode::eVELOCITY_CHANGE, true);
    body->setLinearVelocity({5, 5, 5}, true);
    body->putToSleep();
    expectVec(forces().linearVelocityChange, 0, 0, 0);
    expectVec(body->getLinearVelocity(), 0, 0, 0);
    EXPECT_EQ(body->getWakeCounter(), 0.0f);
    body->wakeUp();
    EXPECT_EQ(body->getWakeCounter(), 20.0f * 0.02f);  // no scene: the default reset value
    EXPECT_TRUE(reports.codes.empty());
}

TEST_F(RigidBodyTest, ZeroMassIsInfiniteAndStaysDynamic) {
    body->setMass(0);
    body->setMassSpaceInertiaTensor({0, 2, 0});
    EXPECT_EQ(body->getInvMass(), 0.0f);
    expectVec(body->getMassSpaceInvInertiaTensor(), 0, 0.5f, 0);
    EXPECT_EQ(bullet().getInvMass(), 0.0f);
    EXPECT_FALSE(bullet().isStaticObject());
    EXPECT_FALSE(bullet().isKinematicObject());
    EXPECT_FLOAT_EQ(bullet().getInvInertiaDiagLocal().y(), 0.5f);
    EXPECT_EQ(bullet().getInvInertiaDiagLocal().x(), 0.0f);
    // An infinite mass takes impulses as nothing, velocity changes as given.
    body->addForce({1, 0, 0}, PxForceMode::eIMPULSE, true);
    body->addForce({0, 1, 0}, PxForceMode::eVELOCITY_CHANGE, true);
    expectVec(forces().linearVelocityChange, 0, 1, 0);
    body->setMass(3);
    EXPECT_FLOAT_EQ(bullet().getInvMass(), 1.0f / 3.0f);
}

TEST_F(RigidBodyTest, LockFlagsAreBulletFactorsAndKinematicIsBulletKinematic) {
    body->setRigidDynamicLockFlags(PxRigidDynamicLockFlags(PxU16(PxRigidDynamicLockFlag::eLOCK_LINEAR_Y |
                                                                 PxRigidDynamicLockFlag::eLOCK_ANGULAR_X |
                                                                 PxRigidDynamicLockFlag::eLOCK_ANGULAR_Z)));
    EXPECT_EQ(bullet().getLinearFactor(), btVector3(1, 0, 1));
    EXPECT_EQ(bullet().getAngularFactor(), btVector3(0, 1, 0));
    body->setRigidDynamicLockFlag(PxRigidDynamicLockFlag::eLOCK_LINEAR_Y, false);
    EXPECT_EQ(bullet().getLinearFactor(), btVector3(1, 1, 1));
    body->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    EXPECT_TRUE(bullet().isKinematicObject());
    body->setKinematicTarget(at(1, 2, 3));
    PxTransform target;
    EXPECT_TRUE(body->getKinematicTarget(target));
    body->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, false);
    EXPECT_FALSE(bullet().isKinematicObject());
    EXPECT_FALSE(body->getKinematicTarget(target));  // the target went with the kinematic flag
}

TEST_F(RigidBodyTest, ForceAtAPointAddsTheTorqueOfItsArm) {
    body->setMass(1);
    body->setMassSpaceInertiaTensor({1, 1, 1});
    body->setCMassLocalPose(at(0, 1, 0));
    body->setGlobalPose(at(10, 0, 0), false);
    // Centre of mass at (10, 1, 0); a force along x at (10, 3, 0) has arm (0, 2, 0).
    PxRigidBodyExt::addForceAtPos(*body, {1, 0, 0}, {10, 3, 0}, PxForceMode::eFORCE, true);
    expectVec(forces().linearAcceleration, 1, 0, 0);
    expectVec(forces().angularAcceleration, 0, 0, -2);
    body->clearForce(PxForceMode::eFORCE);
    body->clearTorque(PxForceMode::eFORCE);
    // Local point (0, 3, 0) is the same point; a local force along y turned by
    // the pose's 90 degrees about z pushes along -x.
    float h = std::sqrt(0.5f);
    body->setGlobalPose(at(10, 0, 0, {0, 0, h, h}), false);
    PxRigidBodyExt::addLocalForceAtLocalPos(*body, {0, 1, 0}, {0, 3, 0}, PxForceMode::eIMPULSE, true);
    expectVec(forces().linearVelocityChange, -1, 0, 0, 1e-6f);
    // Centre (9, 0, 0) in the world, point (7, 0, 0): arm (-2, 0, 0) × (-1, 0, 0) = 0.
    expectVec(forces().angularVelocityChange, 0, 0, 0, 1e-6f);
}

TEST_F(RigidBodyTest, RotatedBoxGivesItsPrincipalAxes) {
    PxShape* box = shape(PxBoxGeometry(1, 2, 3));
    float c = std::cos(0.25f), s = std::sin(0.25f);  // half of 0.5 rad about z
    box->setLocalPose(at(0, 0, 0, {0, 0, s, c}));
    body->attachShape(*box);
    box->release();
    ASSERT_TRUE(PxRigidBodyExt::updateMassAndInertia(*body, 1.0f));
    EXPECT_FLOAT_EQ(body->getMass(), 48);
    // The moments are the box's own (16·13, 16·10, 16·5), in some order.
    PxVec3 i = body->getMassSpaceInertiaTensor();
    float got[3] = {i.x, i.y, i.z};
    std::sort(got, got + 3);
    EXPECT_NEAR(got[0], 80, 1e-3f);
    EXPECT_NEAR(got[1], 160, 1e-3f);
    EXPECT_NEAR(got[2], 208, 1e-3f);
    // The principal axes rotated back give the tensor of the rotated box.
    PxQuat q = body->getCMassLocalPose().q;
    PxVec3 xAxis = core::rotate(q, {1, 0, 0}), yAxis = core::rotate(q, {0, 1, 0}), zAxis = core::rotate(q, {0, 0, 1});
    auto moment = [&](const PxVec3& axis) {  // the tensor's value along a unit axis
        return i.x * std::pow(axis.x * xAxis.x + axis.y * xAxis.y + axis.z * xAxis.z, 2.0f) +
               i.y * std::pow(axis.x * yAxis.x + axis.y * yAxis.y + axis.z * yAxis.z, 2.0f) +
               i.z * std::pow(axis.x * zAxis.x + axis.y * zAxis.y + axis.z * zAxis.z, 2.0f);
    };
    EXPECT_NEAR(moment({c * c - s * s, 2 * s * c, 0}), 208, 1e-2f);  // the box's x axis
    EXPECT_NEAR(moment({0, 0, 1}), 80, 1e-2f);
}

// Mass properties that leave float (an overflowing density, a mass whose
// inertia underflows) are refused whole: no mass, pose or inertia is applied.
TEST_F(RigidBodyTest, MassPropertiesOutsideFloatAreRefusedWhole) {
    PxShape* sphere = shape(PxSphereGeometry(1));
    sphere->setLocalPose(at(1, 0, 0));
    body->attachShape(*sphere);
    sphere->release();
    body->setMass(5);
    body->setMassSpaceInertiaTensor({1, 2, 3});
    struct Case {
        const char* what;
        bool (*call)(PxRigidBody&);
    } cases[] = {
        {"density 3e38", [](PxRigidBody& b) { return PxRigidBodyExt::updateMassAndInertia(b, 3e38f); }},
        {"mass 3e38 at a far centre",
         [](PxRigidBody& b) {
             PxVec3 far{1e30f, 0, 0};
             return PxRigidBodyExt::setMassAndUpdateInertia(b, 3e38f, &far);
         }},
        {"inertia below float", [](PxRigidBody& b) { return PxRigidBodyExt::setMassAndUpdateInertia(b, 1e-45f); }},
    };
    for (const Case& c : cases) {
        reports.codes.clear();
        EXPECT_FALSE(c.call(*body)) << c.what;
        EXPECT_EQ(reports.codes.size(), 1u) << c.what;
        EXPECT_EQ(body->getMass(), 5.0f) << c.what;
        expectVec(body->getMassSpaceInertiaTensor(), 1, 2, 3, 0);
        expectVec(body->getCMassLocalPose().p, 0, 0, 0, 0);
    }
}

// A long thin rod turned off its axes: the tensor's smallest moment lies far
// below float's resolution of its largest, yet it is a positive moment.
TEST_F(RigidBodyTest, ThinRotatedRodKeepsPositiveMoments) {
    PxShape* rod = shape(PxBoxGeometry(10, 0.001f, 0.001f));
    float c = std::cos(0.25f), s = std::sin(0.25f);
    rod->setLocalPose(at(0, 0, 0, {0, 0, s, c}));
    body->attachShape(*rod);
    rod->release();
    ASSERT_TRUE(PxRigidBodyExt::updateMassAndInertia(*body, 1.0f));
    EXPECT_TRUE(reports.codes.empty());
    PxVec3 i = body->getMassSpaceInertiaTensor();
    float got[3] = {i.x, i.y, i.z};
    std::sort(got, got + 3);
    const double m = 8 * 10 * 0.001 * 0.001;
    EXPECT_GT(got[0], 0.0f);
    EXPECT_NEAR(got[0], m / 3 * 2e-6, m / 3 * 2e-6 * 1e-2);
    EXPECT_NEAR(got[2], m / 3 * 100, m / 3 * 100 * 1e-5);
}

// A force at a point is one change or none: a torque that leaves float
// refuses the force too, and a bad mode is one report.
TEST_F(RigidBodyTest, ForceAtAPointIsAppliedWholeOrNotAtAll) {
    body->setMass(1);
    struct Case {
        const char* what;
        PxVec3 force, pos;
        int mode;
    } cases[] = {
        {"torque overflows", {3e38f, 0, 0}, {0, 10, 0}, PxForceMode::eFORCE},
        {"unknown mode", {1, 0, 0}, {0, 1, 0}, 7},
    };
    for (const Case& c : cases) {
        reports.codes.clear();
        PxRigidBodyExt::addForceAtPos(*body, c.force, c.pos, PxForceMode::Enum(c.mode), true);
        EXPECT_EQ(reports.codes.size(), 1u) << c.what;
        expectVec(forces().linearAcceleration, 0, 0, 0, 0);
        expectVec(forces().angularAcceleration, 0, 0, 0, 0);
    }
}

using test::CubeHull;

TEST(MassProperties, ScaledHullIsTheBoxOfItsScale) {
    CubeHull hull;
    float h = std::sqrt(0.5f);
    struct Case {
        PxQuat rotation;
        double hx, hy, hz;
    } cases[] = {{{0, 0, 0, 1}, 1, 2, 3}, {{0, 0, h, h}, 2, 1, 3}};  // a quarter turn swaps the x and y scales
    for (const Case& k : cases) {
        PxConvexMeshGeometry g(&hull, PxMeshScale{{1, 2, 3}, k.rotation}, PxConvexMeshGeometryFlags());
        core::MassProperties m;
        ASSERT_TRUE(core::unitMass(g, m));
        EXPECT_NEAR(m.mass, 48, 1e-9);
        EXPECT_NEAR(m.inertia[0][0], 16 * (k.hy * k.hy + k.hz * k.hz), 1e-4);  // the float quarter turn
        EXPECT_NEAR(m.inertia[1][1], 16 * (k.hx * k.hx + k.hz * k.hz), 1e-4);  // the float quarter turn
        EXPECT_NEAR(m.inertia[2][2], 16 * (k.hx * k.hx + k.hy * k.hy), 1e-4);
        EXPECT_NEAR(m.inertia[0][1], 0, 1e-4);
    }
    PxPlaneGeometry plane;
    core::MassProperties none;
    EXPECT_FALSE(core::unitMass(plane, none));
}

}  // namespace
