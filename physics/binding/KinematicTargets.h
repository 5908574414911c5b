// A kinematic target from one half: the other half comes from the current
// target, or from the identity when the body has none (the global pose is not
// consulted).
#pragma once

#include "../sdk/PxPhysicsAPI.h"

namespace kinebridge {

inline physx::PxTransform currentTarget(const physx::PxRigidDynamic& body) {
    physx::PxTransform target{{0, 0, 0, 1}, {0, 0, 0}};
    if (!body.getKinematicTarget(target)) target = physx::PxTransform{{0, 0, 0, 1}, {0, 0, 0}};
    return target;
}

inline void setKinematicTargetPosition(physx::PxRigidDynamic& body, float x, float y, float z) {
    physx::PxTransform t = currentTarget(body);
    t.p = {x, y, z};
    body.setKinematicTarget(t);
}

inline void setKinematicTargetOrientation(physx::PxRigidDynamic& body, float qx, float qy, float qz, float qw) {
    physx::PxTransform t = currentTarget(body);
    t.q = {qx, qy, qz, qw};
    body.setKinematicTarget(t);
}

}  // namespace kinebridge
