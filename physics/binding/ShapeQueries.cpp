#include "ShapeQueries.h"

namespace kinebridge {
using namespace physx;

namespace {

PxVec3 rotate(const PxQuat& q, const PxVec3& v) {
    // v + 2w(u × v) + 2u × (u × v), with u the vector part of q.
    PxVec3 t{2 * (q.y * v.z - q.z * v.y), 2 * (q.z * v.x - q.x * v.z), 2 * (q.x * v.y - q.y * v.x)};
    return {v.x + q.w * t.x + (q.y * t.z - q.z * t.y), v.y + q.w * t.y + (q.z * t.x - q.x * t.z),
            v.z + q.w * t.z + (q.x * t.y - q.y * t.x)};
}

}  // namespace

PxTransform shapeGlobalPose(const PxShape& shape, const PxRigidActor& actor) {
    const PxTransform a = actor.getGlobalPose();
    const PxTransform l = shape.getLocalPose();
    const PxQuat& p = a.q;
    const PxQuat& q = l.q;
    PxQuat r{p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
             p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
    PxVec3 offset = rotate(a.q, l.p);
    return {r, {a.p.x + offset.x, a.p.y + offset.y, a.p.z + offset.z}};
}

PxU32 shapeRaycast(const PxShape& shape, const PxRigidActor& actor, const PxVec3& origin, const PxVec3& unitDir,
                   float maxDist, PxHitFlags flags, PxU32 maxHits, PxRaycastHit* hits) {
    PxTransform pose = shapeGlobalPose(shape, actor);
    PxGeometryHolder geometry = shape.getGeometry();
    return PxGeometryQuery::raycast(origin, unitDir, geometry.any(), pose, maxDist, flags, maxHits, hits);
}

bool shapeOverlap(const PxShape& shape, const PxRigidActor& actor, const PxGeometry& other,
                  const PxTransform& otherPose) {
    PxTransform pose = shapeGlobalPose(shape, actor);
    PxGeometryHolder geometry = shape.getGeometry();
    return PxGeometryQuery::overlap(geometry.any(), pose, other, otherPose);
}

bool shapeSweep(const PxShape& shape, const PxRigidActor& actor, const PxVec3& unitDir, float maxDist,
                const PxGeometry& swept, const PxTransform& sweptPose, PxSweepHit& hit, PxHitFlags flags) {
    PxTransform pose = shapeGlobalPose(shape, actor);
    PxGeometryHolder geometry = shape.getGeometry();
    return PxGeometryQuery::sweep(unitDir, maxDist, swept, sweptPose, geometry.any(), pose, hit, flags, 0.0f);
}

PxBounds3 shapeWorldBounds(const PxShape& shape, const PxRigidActor& actor, float inflation) {
    PxTransform pose = shapeGlobalPose(shape, actor);
    PxGeometryHolder geometry = shape.getGeometry();
    return PxGeometryQuery::getWorldBounds(geometry.any(), pose, inflation);
}

}  // namespace kinebridge
