// zorvak.physics.physx.PxnMaterial.
#include "zorvak_physics_physx_PxnMaterial.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnMaterial

PXN_OFFSETOF(offsetof_1userData, PxMaterial, userData)
PXN_RELEASE(PxMaterial)
PXN_FORWARD(acquireReference, PxMaterial, acquireReference())
PXN_RETURN(getReferenceCount, jint, PxMaterial, getReferenceCount())
PXN_RETURN(getConcreteTypeName, jlong, PxMaterial, getConcreteTypeName())
PXN_RETURN(getStaticFriction, jfloat, PxMaterial, getStaticFriction())
PXN_RETURN(getDynamicFriction, jfloat, PxMaterial, getDynamicFriction())
PXN_RETURN(getRestitution, jfloat, PxMaterial, getRestitution())
PXN_FORWARD(setStaticFriction, PxMaterial, setStaticFriction(value), jfloat value)
PXN_FORWARD(setDynamicFriction, PxMaterial, setDynamicFriction(value), jfloat value)
PXN_FORWARD(setRestitution, PxMaterial, setRestitution(value), jfloat value)
PXN_RETURN(getFlags, jint, PxMaterial, getFlags())
PXN_FORWARD(setFlags, PxMaterial, setFlags(kb::flagsOf<PxMaterialFlags>(flags)), jshort flags)
PXN_FORWARD(setFlag, PxMaterial, setFlag(kb::enumOf<PxMaterialFlag::Enum>(flag), kb::isTrue(value)),
            jshort flag, jboolean value)
PXN_RETURN(getFrictionCombineMode, jint, PxMaterial, getFrictionCombineMode())
PXN_RETURN(getRestitutionCombineMode, jint, PxMaterial, getRestitutionCombineMode())
PXN_FORWARD(setFrictionCombineMode, PxMaterial,
            setFrictionCombineMode(kb::enumOf<PxCombineMode::Enum>(mode)), jbyte mode)
PXN_FORWARD(setRestitutionCombineMode, PxMaterial,
            setRestitutionCombineMode(kb::enumOf<PxCombineMode::Enum>(mode)), jbyte mode)
