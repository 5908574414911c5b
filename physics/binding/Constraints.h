// The constraint calls that take a connector and a shader table by address:
// the SDK takes them by reference, so a 0 from Java is refused here, with one
// report through the live foundation, before the SDK is called.
#pragma once

#include "../sdk/PxPhysicsAPI.h"

namespace kinebridge {

// Null (reported) for a connector or shader table of 0; otherwise the
// physics object's createConstraint.
physx::PxConstraint* createConstraint(physx::PxPhysics& physics, physx::PxRigidActor* actor0,
                                      physx::PxRigidActor* actor1, physx::PxConstraintConnector* connector,
                                      const physx::PxConstraintShaderTable* shaders, physx::PxU32 dataSize);

// Reported and unchanged for a connector or shader table of 0.
void setConstraintFunctions(physx::PxConstraint& constraint, physx::PxConstraintConnector* connector,
                            const physx::PxConstraintShaderTable* shaders);

}  // namespace kinebridge
