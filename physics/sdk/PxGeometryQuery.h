// Stand-alone geometry queries of the stand-in SDK: rays, sweeps, overlaps,
// point distance, penetration depth and world bounds of geometries at poses.
//
// Directions must be finite unit vectors (within 1e-3) and distances
// non-negative; other input is reported and refused. A ray or sweep that
// starts inside its target hits at distance 0 with the normal against the
// direction.
#pragma once

#include "PxGeometry.h"
#include "PxQueryReport.h"

namespace physx {

class PxGeometryQuery {
public:
    // At most one hit per geometry; returns the number of hits written.
    static PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                         const PxTransform& pose, float maxDist, PxHitFlags hitFlags, PxU32 maxHits,
                         PxRaycastHit* rayHits);
    // Sweeps geometry0 (a sphere, capsule, box or convex mesh) along unitDir
    // against geometry1; the normal points out of geometry1.
    static bool sweep(const PxVec3& unitDir, float maxDist, const PxGeometry& geometry0, const PxTransform& pose0,
                      const PxGeometry& geometry1, const PxTransform& pose1, PxSweepHit& sweepHit,
                      PxHitFlags hitFlags = PxHitFlags(PxU16(PxHitFlag::eDEFAULT)), float inflation = 0.0f);
    static bool overlap(const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1,
                        const PxTransform& pose1);
    // 0 inside a convex geometry; -1 (reported) for a mesh or height field.
    static float pointDistance(const PxVec3& point, const PxGeometry& geometry, const PxTransform& pose,
                               PxVec3* closestPoint = nullptr);
    // Direction and depth that move geometry0 out of geometry1; false when
    // they do not overlap.
    static bool computePenetration(PxVec3& direction, float& depth, const PxGeometry& geometry0,
                                   const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1);
    static PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation = 1.01f);
};

}  // namespace physx
