// Stand-alone geometry queries: closed-form rays, GJK distances and
// overlaps, sweeps by conservative advancement, penetration depths.
#include "CubeHull.h"
#include "SdkWorld.h"

#include <cmath>

using namespace physx;
using sdktest::at;

namespace {

// Adds nothing to the shared fixture but a suite name; the reports that the tests count come from
// that base.
struct GeometryQuery : sdktest::World {};

// Sine and cosine of 45 degrees, since a quaternion stores half of the angle it turns by.
constexpr float kHalf = 0.70710678f;
// A plane geometry faces along its local x, so this pose makes it a floor at y = 0 with the solid
// half below.
const PxQuat kXToY{0, 0, kHalf, kHalf};  // a quarter turn about z: local x becomes y

// What a ray straight down from (0.3, 10, 0.2) should find. The geometry is borrowed from the
// test's locals, and a face of 0xFFFFFFFF stands for a shape that has no face to name.
struct RayCase {
    const char* name;
    const PxGeometry* geometry;
    PxTransform pose;
    float distance;
    PxVec3 normal;
    PxU32 face;
};

TEST_F(GeometryQuery, RaysHitMissAndStartInside) {
    test::CubeHull cube;
    PxSphereGeometry sphere(1);
    PxBoxGeometry box(1, 2, 3);
    PxCapsuleGeometry capsule(0.5f, 1);
    PxPlaneGeometry plane;
    // The mesh scale doubles the cube, so its top lies at y = 2 and the ray from y = 10 meets it
    // after 8, as it does the box of half height 2.
    PxConvexMeshGeometry hull(&cube, PxMeshScale{{2, 2, 2}, {0, 0, 0, 1}}, PxConvexMeshGeometryFlags());
    // Heights at which the ray meets the round shapes. Unit sphere: 1 - 0.3² - 0.2² = 0.87. The
    // capsule lies along x and 0.3 is within its half height of 1, so just z counts: 0.5² - 0.2² =
    // 0.21.
    const float sy = std::sqrt(0.87f), cy = std::sqrt(0.21f);
    const RayCase cases[] = {
        {"sphere", &sphere, at(0, 0, 0), 10 - sy, {0.3f, sy, 0.2f}, 0xFFFFFFFFu},
        {"box", &box, at(0, 0, 0), 8, {0, 1, 0}, 0xFFFFFFFFu},
        {"capsule", &capsule, at(0, 0, 0), 10 - cy, {0, cy / 0.5f, 0.4f}, 0xFFFFFFFFu},
        {"plane", &plane, at(0, 0, 0, kXToY), 10, {0, 1, 0}, 0xFFFFFFFFu},
        {"hull", &hull, at(0, 0, 0), 8, {0, 1, 0}, 3},
    };
    const PxHitFlags flags(PxU16(PxHitFlag::eDEFAULT));
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // There is room for two hits, yet one is expected: these shapes report where the ray
        // enters and not where it leaves.
        PxRaycastHit hit[2];
        ASSERT_EQ(PxGeometryQuery::raycast({0.3f, 10, 0.2f}, {0, -1, 0}, *c.geometry, c.pose, 100, flags, 2, hit), 1u);
        EXPECT_NEAR(hit[0].distance, c.distance, 1e-5f);
        EXPECT_NEAR(hit[0].normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(hit[0].normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(hit[0].normal.z, c.normal.z, 1e-5f);
        EXPECT_NEAR(hit[0].position.y, 10 - c.distance, 1e-5f);
        EXPECT_EQ(hit[0].faceIndex, c.face);
        EXPECT_EQ(hit[0].flags.raw(), PxU16(PxHitFlag::eDEFAULT));
        // Too short a ray, and one that passes beside.
        EXPECT_EQ(PxGeometryQuery::raycast({0.3f, 10, 0.2f}, {0, -1, 0}, *c.geometry, c.pose, c.distance - 1e-3f,
                                           flags, 1, hit), 0u);
        // The plane has no end, so a ray cannot pass beside it. The other shapes reach at most x =
        // 2, well short of the ray at x = 5.
        if (c.geometry != &plane) {
            EXPECT_EQ(PxGeometryQuery::raycast({5, 10, 0}, {0, -1, 0}, *c.geometry, c.pose, 100, flags, 1, hit), 0u);
        }
        // From inside: distance 0, the normal against the ray, the position its origin.
        ASSERT_EQ(PxGeometryQuery::raycast({0.1f, -0.1f, 0.1f}, {0, -1, 0}, *c.geometry, c.pose, 100, flags, 1, hit),
                  1u);
        // The origin at y = -0.1 is inside the four solids and also below the plane's surface, so
        // one ray serves for the whole table. The expected values are the inputs themselves, hence
        // the exact compares.
        EXPECT_EQ(hit[0].distance, 0.0f);
        EXPECT_EQ(hit[0].normal.y, 1.0f);
        EXPECT_EQ(hit[0].position.x, 0.1f);
    }
    // Only the fields asked for are written.
    PxRaycastHit hit = clearedHit<PxRaycastHit>();
    // The distance is filled in and flagged even with no flag asked for. The record was cleared
    // beforehand, so a stray write to the normal or position would show as a non-zero value.
    ASSERT_EQ(PxGeometryQuery::raycast({0, 10, 0}, {0, -1, 0}, box, at(0, 0, 0), 100, PxHitFlags(PxU16(0)), 1, &hit), 1u);
    EXPECT_EQ(hit.flags.raw(), PxU16(PxHitFlag::eDISTANCE));
    EXPECT_EQ(hit.normal.y, 0.0f);
    EXPECT_EQ(hit.position.y, 0.0f);
    // A miss is an answer and not an error, so none of the queries above may leave a report.
    EXPECT_EQ(reports.codes.size(), 0u);
}

TEST_F(GeometryQuery, BadInputIsReportedAndRefused) {
    PxBoxGeometry box(1, 1, 1);
    PxSphereGeometry ball(0.5f);
    PxRaycastHit hit;
    PxSweepHit sweepHit;
    const PxHitFlags flags(PxU16(PxHitFlag::eDEFAULT));
    // No direction at all, twice unit length, 0.002 too long (just past the tolerance of 1e-3),
    // and not a number.
    const PxVec3 bad[] = {{0, 0, 0}, {0, -2, 0}, {0, -1.002f, 0}, {NAN, -1, 0}};
    for (const PxVec3& d : bad) {
        size_t before = reports.codes.size();
        EXPECT_EQ(PxGeometryQuery::raycast({0, 10, 0}, d, box, at(0, 0, 0), 100, flags, 1, &hit), 0u);
        EXPECT_FALSE(PxGeometryQuery::sweep(d, 100, ball, at(0, 5, 0), box, at(0, 0, 0), sweepHit));
        // One report from the raycast and one from the sweep; a refusal must not report twice.
        EXPECT_EQ(reports.codes.size(), before + 2);
    }
    // Within 1e-3 of unit length is a direction.
    EXPECT_EQ(PxGeometryQuery::raycast({0, 10, 0}, {0, -1.0005f, 0}, box, at(0, 0, 0), 100, flags, 1, &hit), 1u);
    EXPECT_EQ(PxGeometryQuery::raycast({0, 10, 0}, {0, -1, 0}, box, at(0, 0, 0), -1, flags, 1, &hit), 0u);
    PxBoxGeometry flat(1, 0, 1);
    EXPECT_EQ(PxGeometryQuery::raycast({0, 10, 0}, {0, -1, 0}, flat, at(0, 0, 0), 100, flags, 1, &hit), 0u);
    // Four bad directions at two reports each, one for the negative length and one for the box
    // with a zero half extent: 8 + 1 + 1. The ray of length 1.0005 adds none.
    EXPECT_EQ(reports.codes.size(), 10u);
}

TEST_F(GeometryQuery, SweepsStopAtContact) {
    test::CubeHull cube;
    PxSphereGeometry ball(0.5f);
    PxBoxGeometry box(1, 1, 1);
    PxCapsuleGeometry capsule(0.25f, 0.5f);
    PxPlaneGeometry plane;
    PxConvexMeshGeometry hull(&cube, PxMeshScale{{1, 1, 1}, {0, 0, 0, 1}}, PxConvexMeshGeometryFlags());
    // The distance is the free travel until the surfaces touch. For the ball on the box that is 5
    // - 1 - 0.5 = 3.5; the capsule lies on its side, so its radius counts: 5 - 1 - 0.25 = 3.75.
    struct Case {
        const char* name;
        const PxGeometry* swept;
        PxTransform from;
        const PxGeometry* target;
        PxTransform targetPose;
        float distance;
        PxVec3 normal;
    } cases[] = {
        {"sphere onto box", &ball, at(0.2f, 5, 0), &box, at(0, 0, 0), 3.5f, {0, 1, 0}},
        {"sphere onto sphere", &ball, at(0, 5, 0), &ball, at(0, 0, 0), 4.0f, {0, 1, 0}},
        {"box onto plane", &box, at(0, 5, 0), &plane, at(0, 0, 0, kXToY), 4.0f, {0, 1, 0}},
        {"capsule onto hull", &capsule, at(0, 5, 0), &hull, at(0, 0, 0), 3.75f, {0, 1, 0}},
        {"hull onto box", &hull, at(0.5f, 5, 0), &box, at(0, 0, 0), 3.0f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PxSweepHit hit;
        ASSERT_TRUE(PxGeometryQuery::sweep({0, -1, 0}, 10, *c.swept, c.from, *c.target, c.targetPose, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
        // Stopping 0.01 early must miss. That margin is a hundred times the tolerance on the
        // distance, so rounding cannot turn it into a hit.
        EXPECT_FALSE(PxGeometryQuery::sweep({0, -1, 0}, c.distance - 0.01f, *c.swept, c.from, *c.target, c.targetPose,
                                            hit));
        // The same start moving away from the target finds nothing.
        EXPECT_FALSE(PxGeometryQuery::sweep({0, 1, 0}, 10, *c.swept, c.from, *c.target, c.targetPose, hit));
    }
    PxSweepHit hit;
    ASSERT_TRUE(PxGeometryQuery::sweep({0, -1, 0}, 10, ball, at(0, 5, 0), box, at(0, 0, 0), hit,
                                       PxHitFlags(PxU16(PxHitFlag::eDEFAULT)), 0.25f));
    EXPECT_NEAR(hit.distance, 3.25f, 1e-4f);  // inflation widens the swept shape
    // A sweep that starts 0.3 deep hits at once, the normal against the sweep.
    ASSERT_TRUE(PxGeometryQuery::sweep({0, -1, 0}, 10, ball, at(0, 1.2f, 0), box, at(0, 0, 0), hit));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.normal.y, 1.0f);
    EXPECT_EQ(reports.codes.size(), 0u);
}

TEST_F(GeometryQuery, DistancePenetrationAndOverlap) {
    test::CubeHull cube;
    PxConvexMeshGeometry hull(&cube, PxMeshScale{{2, 2, 2}, {0, 0, 0, 1}}, PxConvexMeshGeometryFlags());
    PxBoxGeometry box(1, 1, 1);
    PxSphereGeometry unit(1);
    PxPlaneGeometry plane;
    PxVec3 closest;
    EXPECT_FLOAT_EQ(PxGeometryQuery::pointDistance({3, 0.5f, 0}, box, at(0, 0, 0), &closest), 2.0f);
    EXPECT_FLOAT_EQ(closest.x, 1.0f);
    // The doubled cube ends at 2, so the nearest point is on its edge at (2, 2, 0), 3 away along
    // both x and y: √(9 + 9).
    EXPECT_NEAR(PxGeometryQuery::pointDistance({5, 5, 0}, hull, at(0, 0, 0), &closest), std::sqrt(18.0f), 1e-5f);
    EXPECT_NEAR(closest.x, 2.0f, 1e-5f);
    EXPECT_NEAR(closest.y, 2.0f, 1e-5f);
    // A point inside gives 0 and not a negative depth. The closest point is optional and left out
    // here.
    EXPECT_EQ(PxGeometryQuery::pointDistance({0.5f, 0, 0}, unit, at(0, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(PxGeometryQuery::pointDistance({0, 3, 0}, unit, at(0, 0, 0), &closest), 2.0f);
    EXPECT_FLOAT_EQ(closest.y, 1.0f);

    // The direction is the way to move a so that it leaves b, and the depth is how far. Unit
    // spheres 1.5 apart overlap by 2 - 1.5 = 0.5, and a, on the left, leaves towards -x.
    struct Case {
        const char* name;
        const PxGeometry* a;
        PxTransform pa;
        const PxGeometry* b;
        PxTransform pb;
        PxVec3 direction;
        // The pairs solved in closed form are held to 1e-6, the iterative EPA pairs to 1e-3.
        float depth, tolerance;
    } cases[] = {
        {"spheres", &unit, at(0, 0, 0), &unit, at(1.5f, 0, 0), {-1, 0, 0}, 0.5f, 1e-6f},
        {"sphere in plane", &unit, at(0, 0.75f, 0), &plane, at(0, 0, 0, kXToY), {0, 1, 0}, 0.25f, 1e-6f},
        {"plane under box", &plane, at(0, 0, 0, kXToY), &box, at(0, 0.9f, 0), {0, -1, 0}, 0.1f, 1e-6f},
        {"boxes (EPA)", &box, at(0.1f, 1.8f, 0), &box, at(0, 0, 0), {0, 1, 0}, 0.2f, 1e-3f},
        {"hull and box (EPA)", &hull, at(0, 2.5f, 0), &box, at(0, 0, 0), {0, 1, 0}, 0.5f, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PxVec3 direction;
        float depth;
        ASSERT_TRUE(PxGeometryQuery::computePenetration(direction, depth, *c.a, c.pa, *c.b, c.pb));
        EXPECT_NEAR(depth, c.depth, c.tolerance);
        EXPECT_NEAR(direction.x, c.direction.x, 0.05f);
        EXPECT_NEAR(direction.y, c.direction.y, 0.05f);
        // Both queries must agree: a pair with a penetration depth also overlaps.
        EXPECT_TRUE(PxGeometryQuery::overlap(*c.a, c.pa, *c.b, c.pb));
    }
    PxVec3 direction;
    float depth;
    EXPECT_FALSE(PxGeometryQuery::computePenetration(direction, depth, unit, at(0, 0, 0), unit, at(2.5f, 0, 0)));
    // A sphere beside a box's corner: apart at 0.8, touching at 0.9 (the corner is 0.866 away).
    PxSphereGeometry near8(0.8f), near9(0.9f);
    EXPECT_FALSE(PxGeometryQuery::overlap(near8, at(1.5f, 1.5f, 1.5f), box, at(0, 0, 0)));
    EXPECT_TRUE(PxGeometryQuery::overlap(near9, at(1.5f, 1.5f, 1.5f), box, at(0, 0, 0)));
    // The box's underside is 0.01 above the floor here and 0.01 below it in the next check, which
    // also swaps the arguments so that both orders are covered.
    EXPECT_FALSE(PxGeometryQuery::overlap(box, at(0, 1.01f, 0), plane, at(0, 0, 0, kXToY)));
    EXPECT_TRUE(PxGeometryQuery::overlap(plane, at(0, 0, 0, kXToY), box, at(0, 0.99f, 0)));
    EXPECT_EQ(reports.codes.size(), 0u);
}

}  // namespace
