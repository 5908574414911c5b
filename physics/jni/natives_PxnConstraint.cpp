// zorvak.physics.physx.PxnConstraint.
#include "zorvak_physics_physx_PxnConstraint.h"

#include "../binding/Constraints.h"
#include "Shapes.h"

using namespace physx;

// Maps the PxConstraint interface to Java, one native per call: most take the constraint's
// address, convert the remaining numbers and addresses with the kb helpers and forward to PhysX.
// Values that PhysX returns through references are written to native memory whose address the
// caller passes in, as in getForce and getBreakForce. setConstraintFunctions differs in being
// static: it gets the constraint as an ordinary argument and goes through a kb function.
#define PXN_CLASS PxnConstraint

// In the natives from here on, the jlong pair of getActors and setActors differs in meaning: the
// first needs the addresses of two pointer slots to write to, the second the actors themselves,
// where a null actor stands for the world.
PXN_SIZEOF(sizeof, PxConstraint)
PXN_RELEASE(PxConstraint)
PXN_FORWARD(markDirty, PxConstraint, markDirty())
PXN_RETURN(getConcreteTypeName, jlong, PxConstraint, getConcreteTypeName())
PXN_RETURN(getScene, jlong, PxConstraint, getScene())
PXN_FORWARD(getActors, PxConstraint, getActors(kb::ref<PxRigidActor*>(actor0), kb::ref<PxRigidActor*>(actor1)),
            jlong actor0, jlong actor1)
PXN_FORWARD(setActors, PxConstraint, setActors(kb::ptr<PxRigidActor>(actor0), kb::ptr<PxRigidActor>(actor1)),
            jlong actor0, jlong actor1)
PXN_RETURN(getFlags, jint, PxConstraint, getFlags())
PXN_FORWARD(setFlags, PxConstraint, setFlags(kb::flagsOf<PxConstraintFlags>(flags)), jint flags)
PXN_FORWARD(setFlag, PxConstraint, setFlag(kb::enumOf<PxConstraintFlag::Enum>(flag), kb::isTrue(value)), jshort flag,
            jboolean value)
PXN_FORWARD(getForce, PxConstraint, getForce(kb::ref<PxVec3>(linear), kb::ref<PxVec3>(angular)), jlong linear,
            jlong angular)
PXN_RETURN(isValid, jboolean, PxConstraint, isValid())
PXN_FORWARD(setBreakForce, PxConstraint, setBreakForce(linear, angular), jfloat linear, jfloat angular)
PXN_FORWARD(getBreakForce, PxConstraint, getBreakForce(kb::ref<float>(linear), kb::ref<float>(angular)), jlong linear,
            jlong angular)
PXN_FORWARD(setMinResponseThreshold, PxConstraint, setMinResponseThreshold(threshold), jfloat threshold)
PXN_RETURN(getMinResponseThreshold, jfloat, PxConstraint, getMinResponseThreshold())
PXN_RETURN(getExternalReference, jlong, PxConstraint, getExternalReference(kb::ref<PxU32>(typeId)), jlong typeId)
PXN_STATIC_VOID(setConstraintFunctions,
                kb::setConstraintFunctions(kb::ref<PxConstraint>(constraint), kb::ptr<PxConstraintConnector>(connector),
                                           kb::ptr<const PxConstraintShaderTable>(shaders)),
                jlong constraint, jlong connector, jlong shaders)
