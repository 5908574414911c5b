// The one header of the stand-in that includes Bullet, the rigid-body engine
// the stand-in simulates on: conversions between our records and Bullet's,
// and the hookup of Bullet's allocator. Our objects own Bullet objects as
// members and never derive from them; Bullet's user pointers lead back to ours.
#pragma once

#include "../PxCore.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

namespace physx::sdk {

// Records cross by value, float for float: the stand-in's poses and Bullet's
// must be the same single-precision numbers.
static_assert(sizeof(btScalar) == 4, "the stand-in needs Bullet in single precision");

inline btVector3 toBt(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const PxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline PxVec3 fromBt(const btVector3& v) { return PxVec3{v.x(), v.y(), v.z()}; }

// Bullet keeps unit quaternions: its copy of a pose is normalised, ours is
// kept as given.
inline btTransform toBt(const PxTransform& t) {
    btQuaternion q = toBt(t.q);
    btScalar length = q.length();
    if (length > 0) q /= length;
    return btTransform(q, toBt(t.p));
}

// Routes Bullet's allocations through the live foundation's allocator (the
// C heap when there is none). Each block remembers the allocator it came
// from, so a block outliving its foundation is still freed where it was got.
// Installed once, before the first Bullet object is made.
void installBulletAllocator();

}  // namespace physx::sdk
