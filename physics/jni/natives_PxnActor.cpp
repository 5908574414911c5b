// zorvak.physics.physx.PxnActor.
#include "zorvak_physics_physx_PxnActor.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnActor

PXN_OFFSETOF(offsetof_1userData, PxActor, userData)
PXN_RELEASE(PxActor)
PXN_RETURN(getType, jint, PxActor, getType())
PXN_RETURN(getScene, jlong, PxActor, getScene())
PXN_RETURN(getName, jlong, PxActor, getName())
PXN_FORWARD(setName, PxActor, setName(kb::ptr<const char>(name)), jlong name)
PXN_OUT(getWorldBounds, PxBounds3, PxActor, getWorldBounds(inflation), jfloat inflation)
PXN_RETURN(getActorFlags, jint, PxActor, getActorFlags())
PXN_FORWARD(setActorFlags, PxActor, setActorFlags(kb::flagsOf<PxActorFlags>(flags)), jbyte flags)
PXN_FORWARD(setActorFlag, PxActor, setActorFlag(kb::enumOf<PxActorFlag::Enum>(flag), kb::isTrue(value)),
            jbyte flag, jboolean value)
PXN_RETURN(getDominanceGroup, jbyte, PxActor, getDominanceGroup())
PXN_FORWARD(setDominanceGroup, PxActor, setDominanceGroup(PxDominanceGroup(group)), jbyte group)
PXN_RETURN(getOwnerClient, jbyte, PxActor, getOwnerClient())
PXN_FORWARD(setOwnerClient, PxActor, setOwnerClient(PxClientID(client)), jbyte client)
PXN_RETURN(getAggregate, jlong, PxActor, getAggregate())
