// zorvak.physics.physx.PxnArticulationJoint: the joint by which a link hangs
// from its parent. The two limit getters pack their pair into one jlong,
// the first float's bits high and the second's low, zero-extended.
#include "zorvak_physics_physx_PxnArticulationJoint.h"

#include "Shapes.h"

#include <bit>
#include <cstdint>

using namespace physx;

#define PXN_CLASS PxnArticulationJoint

namespace {
jlong packPair(float first, float second) {
    return static_cast<jlong>((std::uint64_t(std::bit_cast<std::uint32_t>(first)) << 32) |
                              std::uint64_t(std::bit_cast<std::uint32_t>(second)));
}
jlong swingLimit(const PxArticulationJoint& joint) {
    float z = 0.0f, y = 0.0f;
    joint.getSwingLimit(z, y);
    return packPair(z, y);
}
jlong twistLimit(const PxArticulationJoint& joint) {
    float lower = 0.0f, upper = 0.0f;
    joint.getTwistLimit(lower, upper);
    return packPair(lower, upper);
}
}  // namespace

PXN_RETURN(getConcreteTypeName, jlong, PxArticulationJoint, getConcreteTypeName())
PXN_OUT(getParentPose, PxTransform, PxArticulationJoint, getParentPose())
PXN_OUT(getChildPose, PxTransform, PxArticulationJoint, getChildPose())
PXN_FORWARD(setParentPose0, PxArticulationJoint, setParentPose(kb::ref<PxTransform>(pose)), jlong pose)
PXN_FORWARD(setChildPose0, PxArticulationJoint, setChildPose(kb::ref<PxTransform>(pose)), jlong pose)
PXN_FORWARD(setParentPose1, PxArticulationJoint, setParentPose(PXN_POSE), PXN_POSE_ARGS)
PXN_FORWARD(setChildPose1, PxArticulationJoint, setChildPose(PXN_POSE), PXN_POSE_ARGS)
PXN_OUT(getTargetOrientation, PxQuat, PxArticulationJoint, getTargetOrientation())
PXN_FORWARD(setTargetOrientation0, PxArticulationJoint, setTargetOrientation(kb::ref<PxQuat>(orientation)),
            jlong orientation)
PXN_FORWARD(setTargetOrientation1, PxArticulationJoint, setTargetOrientation(kb::quat(qx, qy, qz, qw)), jfloat qx,
            jfloat qy, jfloat qz, jfloat qw)
PXN_OUT(getTargetVelocity, PxVec3, PxArticulationJoint, getTargetVelocity())
PXN_FORWARD(setTargetVelocity0, PxArticulationJoint, setTargetVelocity(kb::ref<PxVec3>(velocity)), jlong velocity)
PXN_FORWARD(setTargetVelocity1, PxArticulationJoint, setTargetVelocity(kb::vec3(x, y, z)), jfloat x, jfloat y,
            jfloat z)
PXN_RETURN(getDriveType, jint, PxArticulationJoint, getDriveType())
PXN_FORWARD(setDriveType, PxArticulationJoint, setDriveType(kb::enumOf<PxArticulationJointDriveType::Enum>(type)),
            jint type)
PXN_RETURN(getStiffness, jfloat, PxArticulationJoint, getStiffness())
PXN_RETURN(getDamping, jfloat, PxArticulationJoint, getDamping())
PXN_RETURN(getInternalCompliance, jfloat, PxArticulationJoint, getInternalCompliance())
PXN_RETURN(getExternalCompliance, jfloat, PxArticulationJoint, getExternalCompliance())
PXN_RETURN(getTangentialStiffness, jfloat, PxArticulationJoint, getTangentialStiffness())
PXN_RETURN(getTangentialDamping, jfloat, PxArticulationJoint, getTangentialDamping())
PXN_RETURN(getSwingLimitContactDistance, jfloat, PxArticulationJoint, getSwingLimitContactDistance())
PXN_RETURN(getTwistLimitContactDistance, jfloat, PxArticulationJoint, getTwistLimitContactDistance())
PXN_FORWARD(setStiffness, PxArticulationJoint, setStiffness(value), jfloat value)
PXN_FORWARD(setDamping, PxArticulationJoint, setDamping(value), jfloat value)
PXN_FORWARD(setInternalCompliance, PxArticulationJoint, setInternalCompliance(value), jfloat value)
PXN_FORWARD(setExternalCompliance, PxArticulationJoint, setExternalCompliance(value), jfloat value)
PXN_FORWARD(setTangentialStiffness, PxArticulationJoint, setTangentialStiffness(value), jfloat value)
PXN_FORWARD(setTangentialDamping, PxArticulationJoint, setTangentialDamping(value), jfloat value)
PXN_FORWARD(setSwingLimitContactDistance, PxArticulationJoint, setSwingLimitContactDistance(value), jfloat value)
PXN_FORWARD(setTwistLimitContactDistance, PxArticulationJoint, setTwistLimitContactDistance(value), jfloat value)
PXN_STATIC(getSwingLimit, jlong, swingLimit(kb::ref<PxArticulationJoint>(joint)), jlong joint)
PXN_FORWARD(setSwingLimit, PxArticulationJoint, setSwingLimit(zLimit, yLimit), jfloat zLimit, jfloat yLimit)
PXN_STATIC(getTwistLimit, jlong, twistLimit(kb::ref<PxArticulationJoint>(joint)), jlong joint)
PXN_FORWARD(setTwistLimit, PxArticulationJoint, setTwistLimit(lower, upper), jfloat lower, jfloat upper)
PXN_RETURN(getSwingLimitEnabled, jboolean, PxArticulationJoint, getSwingLimitEnabled())
PXN_RETURN(getTwistLimitEnabled, jboolean, PxArticulationJoint, getTwistLimitEnabled())
PXN_FORWARD(setSwingLimitEnabled, PxArticulationJoint, setSwingLimitEnabled(kb::isTrue(enabled)), jboolean enabled)
PXN_FORWARD(setTwistLimitEnabled, PxArticulationJoint, setTwistLimitEnabled(kb::isTrue(enabled)), jboolean enabled)
