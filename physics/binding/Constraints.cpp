// Constraint calls with a connector and shader table from Java.
#include "Constraints.h"

namespace kinebridge {
namespace {

// Tests the connector first: with both addresses 0, the single report names only the connector.
// __LINE__ is the same for both callers, so the caller text is what tells them apart.
bool missing(const void* connector, const void* shaders, const char* caller) {
    if (connector != nullptr && shaders != nullptr) return false;
    // Without a foundation there is nowhere to report, but the result is still true and the call
    // is still refused.
    if (physx::PxFoundation* f = physx::PxGetFoundation())
        f->getErrorCallback().reportError(physx::PxErrorCode::eINVALID_PARAMETER,
                                          connector ? "the shader table address is 0" : "the connector address is 0",
                                          caller, __LINE__);
    return true;
}

}  // namespace

physx::PxConstraint* createConstraint(physx::PxPhysics& physics, physx::PxRigidActor* actor0,
                                      physx::PxRigidActor* actor1, physx::PxConstraintConnector* connector,
                                      const physx::PxConstraintShaderTable* shaders, physx::PxU32 dataSize) {
    // Has to come before the dereferences below, since binding a reference through a null pointer
    // is undefined behaviour.
    if (missing(connector, shaders, "binding/Constraints.cpp: PxnPhysics.createConstraint")) return nullptr;
    return physics.createConstraint(actor0, actor1, *connector, *shaders, dataSize);
}

void setConstraintFunctions(physx::PxConstraint& constraint, physx::PxConstraintConnector* connector,
                            const physx::PxConstraintShaderTable* shaders) {
    // Nothing is returned, so the report is the caller's only sign that the functions were not
    // replaced.
    if (missing(connector, shaders, "binding/Constraints.cpp: PxnConstraint.setConstraintFunctions")) return;
    constraint.setConstraintFunctions(*connector, *shaders);
}

}  // namespace kinebridge
