// The seam between the object layer of the stand-in SDK and its dynamics and
// collision core. Objects hand their geometry and poses to these functions and
// keep no collision state of their own, so the core can grow (contacts,
// triggers, sleeping, queries, stepping) without touching the object layer.
#pragma once

#include "../PxGeometry.h"

namespace physx::core {

// The bounds that include nothing: minimum +FLT_MAX, maximum -FLT_MAX.
PxBounds3 emptyBounds();

// Grows into to include other; an empty other changes nothing.
void include(PxBounds3& into, const PxBounds3& other);

// World-space bounds of a geometry at a pose, scaled about their centre by
// inflation. A plane covers the whole space; a mesh geometry uses its mesh's
// local bounds under the mesh scale.
PxBounds3 geometryBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation);

// The rotation of v by the unit quaternion q.
PxVec3 rotate(const PxQuat& q, const PxVec3& v);

// q scaled to unit length (the zero quaternion stays zero).
PxQuat normalized(const PxQuat& q);
// The Hamilton product a × b: b's rotation first, then a's.
PxQuat multiply(const PxQuat& a, const PxQuat& b);
// a × b: b's pose expressed in a's frame, placed in the world. The
// quaternions are used as given.
PxTransform compose(const PxTransform& a, const PxTransform& b);
// The inverse of a pose with a unit quaternion.
PxTransform inverse(const PxTransform& t);

}  // namespace physx::core
