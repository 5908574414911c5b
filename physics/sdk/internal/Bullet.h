// The one header of the stand-in that includes Bullet, the rigid-body engine
// the stand-in simulates on: conversions between our records and Bullet's,
// and the hookup of Bullet's allocator. Our objects own Bullet objects as
// members and never derive from them; Bullet's user pointers lead back to ours.
#pragma once

#include "../PxCore.h"

#include <cmath>

// Bullet's headers come in as system headers (see physics/CMakeLists.txt).
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btIDebugDraw.h>

namespace physx::sdk {

// Records cross by value, float for float: the stand-in's poses and Bullet's
// must be the same single-precision numbers.
static_assert(sizeof(btScalar) == 4, "the stand-in needs Bullet in single precision");

inline btVector3 toBt(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const PxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline PxVec3 fromBt(const btVector3& v) { return PxVec3{v.x(), v.y(), v.z()}; }

// Bullet keeps unit quaternions: its copy of a pose is normalised, ours is
// kept as given. The length is formed in double so that a tiny or huge finite
// quaternion neither underflows nor overflows; a zero one (refused before it
// gets here) would give the identity.
inline btQuaternion unitBt(const PxQuat& q) {
    double length = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (!(length > 0.0) || !std::isfinite(length)) return btQuaternion(0, 0, 0, 1);
    const double inverse = 1.0 / length;
    auto unit = [inverse](float c) { return static_cast<btScalar>(c * inverse); };
    return btQuaternion(unit(q.x), unit(q.y), unit(q.z), unit(q.w));
}

inline btTransform toBt(const PxTransform& t) { return btTransform(unitBt(t.q), toBt(t.p)); }
inline PxQuat fromBt(const btQuaternion& q) { return PxQuat{q.x(), q.y(), q.z(), q.w()}; }
inline PxTransform fromBt(const btTransform& t) { return PxTransform{fromBt(t.getRotation()), fromBt(t.getOrigin())}; }

// Routes Bullet's allocations through the live foundation's allocator (the
// C heap when there is none). Each block remembers the allocator it came
// from, so a block outliving its foundation is still freed where it was got.
// Installed once, before the first Bullet object is made.
void installBulletAllocator();

}  // namespace physx::sdk
