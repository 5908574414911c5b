// Closed-form rays against the convex primitives and hulls, in the shape's own
// frame. Bullet's convex cast is a few millimetres off on a sphere and hits a
// plane twice, so rays against these shapes are computed exactly here.
#pragma once

#include "../PxGeometry.h"
#include "../PxMaterial.h"

#include <LinearMath/btVector3.h>

namespace physx::core {

struct LocalRayHit {
    float t;
    btVector3 normal;  // unit, in the shape's frame; against the ray when inside
    PxU32 face;        // 0xFFFFFFFF for a primitive
    bool inside;       // the ray starts in the shape: t is 0
};

// Each returns true for a hit at t in [0, maxDist]; d need not be unit for
// the hull (its frame may be scaled), t is measured in units of d.
bool raySphere(const btVector3& o, const btVector3& d, float radius, float maxDist, LocalRayHit& hit);
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& halfExtents, float maxDist, LocalRayHit& hit);
// The capsule's axis is x.
bool rayCapsule(const btVector3& o, const btVector3& d, float radius, float halfHeight, float maxDist,
                LocalRayHit& hit);
// The plane x = 0, solid on the negative side.
bool rayPlane(const btVector3& o, const btVector3& d, float maxDist, LocalRayHit& hit);
// The hull in its unscaled mesh frame; the normal is the face plane's.
bool rayHull(const btVector3& o, const btVector3& d, const PxConvexMesh& mesh, float maxDist, LocalRayHit& hit);

}  // namespace physx::core
