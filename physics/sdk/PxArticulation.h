// Articulations of the stand-in SDK: a tree of links, each a rigid body that
// hangs from its parent by an articulation joint, simulated as one
// reduced-coordinate multibody once the articulation is in a scene.
#pragma once

#include "PxActor.h"

namespace physx {

class PxArticulation;
class PxArticulationJoint;

// A link is a rigid body; its pose and velocities inside a scene are those
// of the articulation's tree.
class PxArticulationLink : public PxRigidBody {
public:
    virtual PxArticulation& getArticulation() const = 0;
    // Null for the root link.
    virtual PxArticulationJoint* getInboundJoint() const = 0;
    virtual PxU32 getNbChildren() const = 0;
    virtual PxU32 getChildren(PxArticulationLink** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;

protected:
    using PxRigidBody::PxRigidBody;
};

struct PxArticulationJointDriveType {
    // eTARGET: the target orientation is where the joint goes; eERROR: it is
    // the error itself, the rotation still to be made from the current one.
    enum Enum : PxI32 { eTARGET = 0, eERROR = 1 };
};

// The joint by which a link hangs from its parent: the joint frame is the
// parent pose in the parent link and the child pose in the child link; the
// twist is about the frame's x axis, the swings about y and z. Every setter
// refuses (one report, no change) a non-finite value, and a negative one
// where the quantity cannot be negative.
class PxArticulationJoint : public PxBase {
public:
    virtual void setParentPose(const PxTransform& pose) = 0;
    virtual PxTransform getParentPose() const = 0;
    virtual void setChildPose(const PxTransform& pose) = 0;
    virtual PxTransform getChildPose() const = 0;

    // Kept as given, unnormalised.
    virtual void setTargetOrientation(const PxQuat& orientation) = 0;
    virtual PxQuat getTargetOrientation() const = 0;
    virtual void setTargetVelocity(const PxVec3& velocity) = 0;
    virtual PxVec3 getTargetVelocity() const = 0;
    virtual void setDriveType(PxArticulationJointDriveType::Enum type) = 0;
    virtual PxArticulationJointDriveType::Enum getDriveType() const = 0;
    virtual void setStiffness(float stiffness) = 0;
    virtual float getStiffness() const = 0;
    virtual void setDamping(float damping) = 0;
    virtual float getDamping() const = 0;
    virtual void setInternalCompliance(float compliance) = 0;
    virtual float getInternalCompliance() const = 0;
    virtual void setExternalCompliance(float compliance) = 0;
    virtual float getExternalCompliance() const = 0;
    virtual void setTangentialStiffness(float stiffness) = 0;
    virtual float getTangentialStiffness() const = 0;
    virtual void setTangentialDamping(float damping) = 0;
    virtual float getTangentialDamping() const = 0;

    // Each swing limit in (0, π).
    virtual void setSwingLimit(float zLimit, float yLimit) = 0;
    virtual void getSwingLimit(float& zLimit, float& yLimit) const = 0;
    virtual void setSwingLimitContactDistance(float distance) = 0;
    virtual float getSwingLimitContactDistance() const = 0;
    virtual void setSwingLimitEnabled(bool enabled) = 0;
    virtual bool getSwingLimitEnabled() const = 0;
    // lower ≤ upper, each in (−π, π).
    virtual void setTwistLimit(float lower, float upper) = 0;
    virtual void getTwistLimit(float& lower, float& upper) const = 0;
    virtual void setTwistLimitContactDistance(float distance) = 0;
    virtual float getTwistLimitContactDistance() const = 0;
    virtual void setTwistLimitEnabled(bool enabled) = 0;
    virtual bool getTwistLimitEnabled() const = 0;

protected:
    explicit PxArticulationJoint(PxType type) : PxBase(type) {}
};

// The state an impulse is applied through; owned by the caller from
// createDriveCache to releaseDriveCache.
class PxArticulationDriveCache;

class PxArticulation : public PxBase {
public:
    virtual PxScene* getScene() const = 0;
    virtual PxAggregate* getAggregate() const = 0;
    virtual void setName(const char* name) = 0;
    virtual const char* getName() const = 0;

    virtual void setMaxProjectionIterations(PxU32 iterations) = 0;
    virtual PxU32 getMaxProjectionIterations() const = 0;
    virtual void setSeparationTolerance(float tolerance) = 0;
    virtual float getSeparationTolerance() const = 0;
    virtual void setInternalDriveIterations(PxU32 iterations) = 0;
    virtual PxU32 getInternalDriveIterations() const = 0;
    virtual void setExternalDriveIterations(PxU32 iterations) = 0;
    virtual PxU32 getExternalDriveIterations() const = 0;
    // Minimum position and velocity iterations, each 1 to 255.
    virtual void setSolverIterationCounts(PxU32 minPositionIterations, PxU32 minVelocityIterations) = 0;
    virtual void getSolverIterationCounts(PxU32& minPositionIterations, PxU32& minVelocityIterations) const = 0;

    // The whole tree sleeps and wakes as one.
    virtual bool isSleeping() const = 0;
    virtual void setSleepThreshold(float threshold) = 0;
    virtual float getSleepThreshold() const = 0;
    virtual void setStabilizationThreshold(float threshold) = 0;
    virtual float getStabilizationThreshold() const = 0;
    virtual void setWakeCounter(float counter) = 0;
    virtual float getWakeCounter() const = 0;
    virtual void wakeUp() = 0;
    virtual void putToSleep() = 0;

    // Null, with a report, once the articulation is in a scene, for a parent
    // of another articulation, a second root, or past the maximum number of links.
    virtual PxArticulationLink* createLink(PxArticulationLink* parent, const PxTransform& pose) = 0;
    virtual PxU32 getNbLinks() const = 0;
    virtual PxU32 getLinks(PxArticulationLink** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    virtual PxBounds3 getWorldBounds(float inflation) const = 0;

    virtual PxArticulationDriveCache* createDriveCache(float compliance, PxU32 driveIterations) const = 0;
    virtual void updateDriveCache(PxArticulationDriveCache& cache, float compliance, PxU32 driveIterations) const = 0;
    virtual void releaseDriveCache(PxArticulationDriveCache& cache) const = 0;
    // Changes the velocities of the whole tree by the response to the
    // impulse at the link's centre of mass.
    virtual void applyImpulse(PxArticulationLink* link, const PxArticulationDriveCache& cache,
                              const PxVec3& linearImpulse, const PxVec3& angularImpulse) = 0;
    // The change of the link's velocities that applyImpulse would make.
    virtual void computeImpulseResponse(PxArticulationLink* link, PxVec3& linearResponse, PxVec3& angularResponse,
                                        const PxArticulationDriveCache& cache, const PxVec3& linearImpulse,
                                        const PxVec3& angularImpulse) const = 0;

    void* userData;

protected:
    explicit PxArticulation(PxType type) : PxBase(type), userData(nullptr) {}
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PxArticulation, userData) == 16);
#pragma GCC diagnostic pop

}  // namespace physx
