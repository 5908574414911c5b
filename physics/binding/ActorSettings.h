// Rigid actors created with their settings in one native call.
#pragma once

#include "../sdk/PxPhysicsAPI.h"

namespace kinebridge {

struct DynamicSettings {
    physx::PxU8 actorFlags;
    physx::PxU8 rigidBodyFlags;
    float mass, linearDamping, angularDamping, maxAngularVelocity, sleepThreshold, wakeCounter;
    void* userData;
};

// createRigidStatic, then (when created) the user data and the actor flags.
physx::PxRigidStatic* createRigidStaticWithSettings(physx::PxPhysics& physics, const physx::PxTransform& pose,
                                                    physx::PxU8 actorFlags, void* userData);

// createRigidDynamic, then the user data, actor flags, body flags, mass,
// dampings, maximum angular velocity and sleep threshold in that order; the
// wake counter last, and only for a body that is neither kinematic nor
// excluded from simulation (as read back after the flags are set).
physx::PxRigidDynamic* createRigidDynamicWithSettings(physx::PxPhysics& physics, const physx::PxTransform& pose,
                                                      const DynamicSettings& settings);

}  // namespace kinebridge
