// Shapes over Bullet: the collision shape of each geometry, the box margin
// rule, the compound mapping of an actor's shapes, and Bullet's allocations.
#include "SdkWorld.h"
#include "sdk/internal/Actors.h"

#include <cmath>

using namespace physx;
using sdktest::at;

namespace {

struct ShapeTest : sdktest::World {};

const btCollisionShape& bulletOf(PxShape* s) { return *static_cast<sdk::Shape*>(s)->bulletShape(); }

void expectNear(const btVector3& v, float x, float y, float z, float eps = 1e-6f) {
    EXPECT_NEAR(v.x(), x, eps);
    EXPECT_NEAR(v.y(), y, eps);
    EXPECT_NEAR(v.z(), z, eps);
}

TEST_F(ShapeTest, EachGeometryHasItsBulletShape) {
    PxShape* sphere = shape(PxSphereGeometry(0.75f));
    PxShape* capsule = shape(PxCapsuleGeometry(0.5f, 1.5f));
    PxShape* plane = shape(PxPlaneGeometry());
    ASSERT_TRUE(sphere && capsule && plane);

    ASSERT_EQ(bulletOf(sphere).getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    EXPECT_FLOAT_EQ(static_cast<const btSphereShape&>(bulletOf(sphere)).getRadius(), 0.75f);

    // Bullet's capsule along x: radius and half height as ours.
    const auto& c = static_cast<const btCapsuleShape&>(bulletOf(capsule));
    EXPECT_EQ(c.getUpAxis(), 0);
    EXPECT_FLOAT_EQ(c.getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(c.getHalfHeight(), 1.5f);

    const auto& p = static_cast<const btStaticPlaneShape&>(bulletOf(plane));
    expectNear(p.getPlaneNormal(), 1, 0, 0);
    EXPECT_EQ(p.getPlaneConstant(), 0.0f);

    for (PxShape* s : {sphere, capsule, plane}) {
        EXPECT_EQ(bulletOf(s).getUserPointer(), s);  // Bullet leads back to our shape
        s->release();
    }
    EXPECT_TRUE(reports.codes.empty());
}

// The defaults follow the tolerance scale: contact offset 0.02 × length, and a
// dynamic's sleep and stabilisation thresholds 5e-5 and 1e-5 × speed².
TEST_F(ShapeTest, DefaultsFollowTheToleranceScale) {
    material->release();
    physics->release();
    physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {2.5f, 1000.0f, 3.0f}, false, nullptr);
    ASSERT_NE(physics, nullptr);
    material = physics->createMaterial(0.5f, 0.5f, 0.1f);
    PxShape* sphere = physics->createShape(PxSphereGeometry(1), &material, 1, true);  // the default flags
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getContactOffset(), 0.02f * 2.5f);
    EXPECT_EQ(sphere->getRestOffset(), 0.0f);
    EXPECT_EQ(sphere->getFlags().raw(), PxU8(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE |
                                              PxShapeFlag::eVISUALIZATION));
    sphere->release();
    PxRigidDynamic* body = physics->createRigidDynamic(at(0, 0, 0));
    EXPECT_EQ(body->getSleepThreshold(), 5e-5f * 3.0f * 3.0f);
    EXPECT_EQ(body->getStabilizationThreshold(), 1e-5f * 3.0f * 3.0f);
    body->release();
    EXPECT_TRUE(reports.codes.empty());
}

TEST_F(ShapeTest, BoxMarginStaysInsideAndAtMostAQuarterOfTheSmallestHalfExtent) {
    struct Case {
        PxVec3 half;
        float margin;
    } cases[] = {
        {{1, 2, 3}, 0.04f},         // Bullet's default fits
        {{0.1f, 2, 3}, 0.025f},     // a quarter of 0.1
        {{5, 0.004f, 5}, 0.001f},   // a thin plate keeps its thickness
    };
    for (const Case& k : cases) {
        PxShape* s = shape(PxBoxGeometry(k.half.x, k.half.y, k.half.z));
        const auto& box = static_cast<const btBoxShape&>(bulletOf(s));
        EXPECT_FLOAT_EQ(box.getMargin(), k.margin);
        // The outer extents are the geometry's: the margin is inside them.
        expectNear(box.getHalfExtentsWithMargin(), k.half.x, k.half.y, k.half.z);
        s->release();
    }
}

TEST_F(ShapeTest, CompoundChildrenFollowTheCentreOfMass) {
    PxRigidDynamic* body = physics->createRigidDynamic(at(1, 2, 3));
    PxShape* a = shape(PxSphereGeometry(1));
    PxShape* b = shape(PxBoxGeometry(1, 1, 1));
    a->setLocalPose(at(2, 0, 0));
    ASSERT_TRUE(body->attachShape(*a));
    ASSERT_TRUE(body->attachShape(*b));
    a->release();
    b->release();
    b->setLocalPose(at(0, 0, -1));  // a change after attaching reaches the compound

    const auto& impl = static_cast<const sdk::RigidDynamic&>(*body);
    const btCompoundShape& compound = impl.compound();
    ASSERT_EQ(compound.getNumChildShapes(), 2);
    expectNear(compound.getChildTransform(0).getOrigin(), 2, 0, 0);
    expectNear(compound.getChildTransform(1).getOrigin(), 0, 0, -1);
    expectNear(impl.body().getWorldTransform().getOrigin(), 1, 2, 3);

    // The centre of mass at (1, 0, 0), turned 90 degrees about z: a child sits
    // at inverse(cMass) × local, the body at pose × cMass.
    float h = std::sqrt(0.5f);
    body->setCMassLocalPose(at(1, 0, 0, {0, 0, h, h}));
    expectNear(compound.getChildTransform(0).getOrigin(), 0, -1, 0);
    expectNear(compound.getChildTransform(1).getOrigin(), 0, 1, -1);
    expectNear(impl.body().getWorldTransform().getOrigin(), 2, 2, 3);
    btQuaternion r = impl.body().getWorldTransform().getRotation();
    EXPECT_NEAR(r.z(), h, 1e-6f);
    EXPECT_NEAR(r.w(), h, 1e-6f);

    // Child and body composed give the shape's world pose: pose × local.
    btTransform world0 = impl.body().getWorldTransform() * compound.getChildTransform(0);
    expectNear(world0.getOrigin(), 3, 2, 3, 1e-5f);

    // A global pose with an unnormalised quaternion is kept; Bullet's copy is unit.
    body->setGlobalPose(at(0, 0, 0, {0, 0, 0, 2}), true);
    EXPECT_EQ(body->getGlobalPose().q.w, 2.0f);
    EXPECT_NEAR(impl.body().getWorldTransform().getRotation().length(), 1.0f, 1e-6f);

    body->detachShape(*a, true);
    ASSERT_EQ(compound.getNumChildShapes(), 1);
    expectNear(compound.getChildTransform(0).getOrigin(), 0, 1, -1);
    body->release();
    EXPECT_EQ(physics->getNbShapes(), 0u);
}

TEST_F(ShapeTest, StaticActorIsABulletStaticObject) {
    PxRigidStatic* ground = physics->createRigidStatic(at(0, -1, 0));
    PxShape* plane = shape(PxPlaneGeometry());
    ASSERT_TRUE(ground->attachShape(*plane));
    plane->release();
    const auto& impl = static_cast<const sdk::RigidStatic&>(*ground);
    EXPECT_TRUE(impl.bulletObject().isStaticObject());
    EXPECT_EQ(impl.bulletObject().getUserPointer(), static_cast<PxRigidStatic*>(ground));
    expectNear(impl.bulletObject().getWorldTransform().getOrigin(), 0, -1, 0);
    ground->release();
}

TEST_F(ShapeTest, BulletAllocatesThroughTheFoundation) {
    int before = allocator.bulletBlocks.load();
    PxRigidDynamic* body = physics->createRigidDynamic(at(0, 0, 0));
    PxShape* s = shape(PxSphereGeometry(1));
    body->attachShape(*s);
    s->release();
    EXPECT_GT(allocator.bulletBlocks.load(), before);
    body->release();
    // TearDown checks every block went back.
}

}  // namespace

// The physics object's release ends what the user left: an actor whose shape
// still holds a material the user has already released.
TEST_F(ShapeTest, ReleaseEndsActorsWhoseMaterialsTheUserReleased) {
    PxMaterial* own = physics->createMaterial(0.2f, 0.2f, 0.0f);
    PxShape* s = physics->createShape(PxSphereGeometry(1.0f), &own, 1, true);
    PxRigidDynamic* body = physics->createRigidDynamic(at(0, 0, 0));
    ASSERT_TRUE(body->attachShape(*s));
    s->release();
    own->release();  // the shape's reference keeps it
    EXPECT_EQ(own->getReferenceCount(), 1u);
    // TearDown releases the physics object with the body still there, and
    // checks that every block went back.
}
