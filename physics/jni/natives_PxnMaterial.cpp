// zorvak.physics.physx.PxnMaterial.
#include "zorvak_physics_physx_PxnMaterial.h"

#include "Forward.h"

using namespace physx;

PXN_STATIC(PxnMaterial, offsetof_1userData, jint, 16)
PXN_RELEASE(PxnMaterial, PxMaterial)
PXN_FORWARD(PxnMaterial, acquireReference, PxMaterial, acquireReference())
PXN_RETURN(PxnMaterial, getReferenceCount, jint, PxMaterial, getReferenceCount())
PXN_RETURN(PxnMaterial, getConcreteTypeName, jlong, PxMaterial, getConcreteTypeName())
PXN_RETURN(PxnMaterial, getStaticFriction, jfloat, PxMaterial, getStaticFriction())
PXN_RETURN(PxnMaterial, getDynamicFriction, jfloat, PxMaterial, getDynamicFriction())
PXN_RETURN(PxnMaterial, getRestitution, jfloat, PxMaterial, getRestitution())
PXN_FORWARD(PxnMaterial, setStaticFriction, PxMaterial, setStaticFriction(value), jfloat value)
PXN_FORWARD(PxnMaterial, setDynamicFriction, PxMaterial, setDynamicFriction(value), jfloat value)
PXN_FORWARD(PxnMaterial, setRestitution, PxMaterial, setRestitution(value), jfloat value)
PXN_RETURN(PxnMaterial, getFlags, jint, PxMaterial, getFlags())
PXN_FORWARD(PxnMaterial, setFlags, PxMaterial, setFlags(kb::flagsOf<PxMaterialFlags>(flags)), jshort flags)
PXN_FORWARD(PxnMaterial, setFlag, PxMaterial, setFlag(kb::enumOf<PxMaterialFlag::Enum>(flag), kb::isTrue(value)),
            jshort flag, jboolean value)
PXN_RETURN(PxnMaterial, getFrictionCombineMode, jint, PxMaterial, getFrictionCombineMode())
PXN_RETURN(PxnMaterial, getRestitutionCombineMode, jint, PxMaterial, getRestitutionCombineMode())
PXN_FORWARD(PxnMaterial, setFrictionCombineMode, PxMaterial,
            setFrictionCombineMode(kb::enumOf<PxCombineMode::Enum>(mode)), jbyte mode)
PXN_FORWARD(PxnMaterial, setRestitutionCombineMode, PxMaterial,
            setRestitutionCombineMode(kb::enumOf<PxCombineMode::Enum>(mode)), jbyte mode)
