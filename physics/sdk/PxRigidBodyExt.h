// The rigid-body helpers of the extension library: mass properties from the
// shapes' geometry, and forces applied at a point.
#pragma once

#include "PxActor.h"

namespace physx {

class PxRigidBodyExt {
public:
    // Mass, centre of mass, principal axes and inertia from the body's shapes
    // (simulation shapes, plus query and trigger shapes when
    // includeNonSimShapes) at one density, or one density per counted shape.
    // massLocalPose, when given, is the centre of mass to use. False, with a
    // report and the body unchanged, for a density that is not positive and
    // finite, a count that differs from the counted shapes, or shapes of no
    // volume.
    static bool updateMassAndInertia(PxRigidBody& body, const float* densities, PxU32 densityCount,
                                     const PxVec3* massLocalPose = nullptr, bool includeNonSimShapes = false);
    static bool updateMassAndInertia(PxRigidBody& body, float density, const PxVec3* massLocalPose = nullptr,
                                     bool includeNonSimShapes = false);
    // The same with a total mass, or one mass per counted shape.
    static bool setMassAndUpdateInertia(PxRigidBody& body, const float* masses, PxU32 massCount,
                                        const PxVec3* massLocalPose = nullptr, bool includeNonSimShapes = false);
    static bool setMassAndUpdateInertia(PxRigidBody& body, float mass, const PxVec3* massLocalPose = nullptr,
                                        bool includeNonSimShapes = false);

    // A force at a point: the force at the centre of mass and the torque of
    // its arm. "Local" vectors are in the actor frame.
    static void addForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                              PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    static void addForceAtLocalPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                   PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    static void addLocalForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                   PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    static void addLocalForceAtLocalPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                        PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
};

}  // namespace physx
