// zorvak.physics.physx.PxnRigidBody: mass, inertia, centre of mass,
// velocities, forces, body flags, and the extension library's mass and
// force-at-a-point helpers.
#include "zorvak_physics_physx_PxnRigidBody.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnRigidBody

// A centre of mass given as components is always given; as an address, 0 is none.
#define PXN_CENTRE_ARGS jfloat cx, jfloat cy, jfloat cz
#define PXN_CENTRE kb::vec3(cx, cy, cz)
#define PXN_MODE kb::enumOf<PxForceMode::Enum>(mode)

PXN_RETURN(getMass, jfloat, PxRigidBody, getMass())
PXN_RETURN(getInvMass, jfloat, PxRigidBody, getInvMass())
PXN_RETURN(getMinCCDAdvanceCoefficient, jfloat, PxRigidBody, getMinCCDAdvanceCoefficient())
PXN_RETURN(getMaxDepenetrationVelocity, jfloat, PxRigidBody, getMaxDepenetrationVelocity())
PXN_RETURN(getMaxContactImpulse, jfloat, PxRigidBody, getMaxContactImpulse())
PXN_FORWARD(setMass, PxRigidBody, setMass(value), jfloat value)
PXN_FORWARD(setMinCCDAdvanceCoefficient, PxRigidBody, setMinCCDAdvanceCoefficient(value), jfloat value)
PXN_FORWARD(setMaxDepenetrationVelocity, PxRigidBody, setMaxDepenetrationVelocity(value), jfloat value)
PXN_FORWARD(setMaxContactImpulse, PxRigidBody, setMaxContactImpulse(value), jfloat value)

PXN_OUT(getCMassLocalPose, PxTransform, PxRigidBody, getCMassLocalPose())
PXN_FORWARD(setCMassLocalPose0, PxRigidBody, setCMassLocalPose(kb::ref<PxTransform>(pose)), jlong pose)
PXN_FORWARD(setCMassLocalPose1, PxRigidBody, setCMassLocalPose(PXN_POSE), PXN_POSE_ARGS)
PXN_OUT(getMassSpaceInertiaTensor, PxVec3, PxRigidBody, getMassSpaceInertiaTensor())
PXN_OUT(getMassSpaceInvInertiaTensor, PxVec3, PxRigidBody, getMassSpaceInvInertiaTensor())
PXN_FORWARD(setMassSpaceInertiaTensor0, PxRigidBody, setMassSpaceInertiaTensor(kb::ref<PxVec3>(inertia)), jlong inertia)
PXN_FORWARD(setMassSpaceInertiaTensor1, PxRigidBody, setMassSpaceInertiaTensor(kb::vec3(x, y, z)), jfloat x, jfloat y,
            jfloat z)

PXN_OUT(getLinearVelocity, PxVec3, PxRigidBody, getLinearVelocity())
PXN_OUT(getAngularVelocity, PxVec3, PxRigidBody, getAngularVelocity())
PXN_FORWARD(setLinearVelocity, PxRigidBody, setLinearVelocity(kb::vec3(x, y, z), kb::isTrue(autowake)), jfloat x,
            jfloat y, jfloat z, jboolean autowake)
PXN_FORWARD(setAngularVelocity, PxRigidBody, setAngularVelocity(kb::vec3(x, y, z), kb::isTrue(autowake)), jfloat x,
            jfloat y, jfloat z, jboolean autowake)
PXN_FORWARD(addForce, PxRigidBody, addForce(kb::vec3(x, y, z), PXN_MODE, kb::isTrue(autowake)), jfloat x, jfloat y,
            jfloat z, jint mode, jboolean autowake)
PXN_FORWARD(addTorque, PxRigidBody, addTorque(kb::vec3(x, y, z), PXN_MODE, kb::isTrue(autowake)), jfloat x, jfloat y,
            jfloat z, jint mode, jboolean autowake)
PXN_FORWARD(clearForce, PxRigidBody, clearForce(PXN_MODE), jint mode)
PXN_FORWARD(clearTorque, PxRigidBody, clearTorque(PXN_MODE), jint mode)

PXN_RETURN(getRigidBodyFlags, jint, PxRigidBody, getRigidBodyFlags())
PXN_FORWARD(setRigidBodyFlags, PxRigidBody, setRigidBodyFlags(kb::flagsOf<PxRigidBodyFlags>(flags)), jbyte flags)
PXN_FORWARD(setRigidBodyFlag, PxRigidBody, setRigidBodyFlag(kb::enumOf<PxRigidBodyFlag::Enum>(flag), kb::isTrue(value)),
            jbyte flag, jboolean value)

PXN_STATIC(updateMassAndInertia0, jboolean,
           PxRigidBodyExt::updateMassAndInertia(kb::ref<PxRigidBody>(body), density, kb::ptr<const PxVec3>(centre),
                                                kb::isTrue(includeNonSimShapes)),
           jlong body, jfloat density, jlong centre, jboolean includeNonSimShapes)
PXN_STATIC(updateMassAndInertia1, jboolean,
           PxRigidBodyExt::updateMassAndInertia(kb::ref<PxRigidBody>(body), density, kb::pointerTo(PXN_CENTRE),
                                                kb::isTrue(includeNonSimShapes)),
           jlong body, jfloat density, PXN_CENTRE_ARGS, jboolean includeNonSimShapes)
PXN_STATIC(updateMassAndInertia2, jboolean,
           PxRigidBodyExt::updateMassAndInertia(kb::ref<PxRigidBody>(body), kb::ptr<const float>(densities),
                                                kb::countOf(count), kb::ptr<const PxVec3>(centre),
                                                kb::isTrue(includeNonSimShapes)),
           jlong body, jlong densities, jint count, jlong centre, jboolean includeNonSimShapes)
PXN_STATIC(updateMassAndInertia3, jboolean,
           PxRigidBodyExt::updateMassAndInertia(kb::ref<PxRigidBody>(body), kb::ptr<const float>(densities),
                                                kb::countOf(count), kb::pointerTo(PXN_CENTRE), kb::isTrue(includeNonSimShapes)),
           jlong body, jlong densities, jint count, PXN_CENTRE_ARGS, jboolean includeNonSimShapes)
PXN_STATIC(setMassAndUpdateInertia0, jboolean,
           PxRigidBodyExt::setMassAndUpdateInertia(kb::ref<PxRigidBody>(body), mass, kb::ptr<const PxVec3>(centre),
                                                   kb::isTrue(includeNonSimShapes)),
           jlong body, jfloat mass, jlong centre, jboolean includeNonSimShapes)
PXN_STATIC(setMassAndUpdateInertia1, jboolean,
           PxRigidBodyExt::setMassAndUpdateInertia(kb::ref<PxRigidBody>(body), mass, kb::pointerTo(PXN_CENTRE),
                                                   kb::isTrue(includeNonSimShapes)),
           jlong body, jfloat mass, PXN_CENTRE_ARGS, jboolean includeNonSimShapes)
PXN_STATIC(setMassAndUpdateInertia2, jboolean,
           PxRigidBodyExt::setMassAndUpdateInertia(kb::ref<PxRigidBody>(body), kb::ptr<const float>(masses),
                                                   kb::countOf(count), kb::ptr<const PxVec3>(centre),
                                                   kb::isTrue(includeNonSimShapes)),
           jlong body, jlong masses, jint count, jlong centre, jboolean includeNonSimShapes)
PXN_STATIC(setMassAndUpdateInertia3, jboolean,
           PxRigidBodyExt::setMassAndUpdateInertia(kb::ref<PxRigidBody>(body), kb::ptr<const float>(masses),
                                                   kb::countOf(count), kb::pointerTo(PXN_CENTRE), kb::isTrue(includeNonSimShapes)),
           jlong body, jlong masses, jint count, PXN_CENTRE_ARGS, jboolean includeNonSimShapes)

#define PXN_FORCE_AT(method)                                                                                    \
    PXN_STATIC_VOID(method,                                                                                     \
                    PxRigidBodyExt::method(kb::ref<PxRigidBody>(body), kb::vec3(fx, fy, fz), kb::vec3(px, py, pz), \
                                           PXN_MODE, kb::isTrue(wakeup)),                                       \
                    jlong body, jfloat fx, jfloat fy, jfloat fz, jfloat px, jfloat py, jfloat pz, jint mode,    \
                    jboolean wakeup)
PXN_FORCE_AT(addForceAtPos)
PXN_FORCE_AT(addForceAtLocalPos)
PXN_FORCE_AT(addLocalForceAtPos)
PXN_FORCE_AT(addLocalForceAtLocalPos)
