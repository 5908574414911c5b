// zorvak.physics.physx.PxnActor.
#include "zorvak_physics_physx_PxnActor.h"

#include "Forward.h"

using namespace physx;

PXN_STATIC(PxnActor, offsetof_1userData, jint, 16)
PXN_RELEASE(PxnActor, PxActor)
PXN_RETURN(PxnActor, getType, jint, PxActor, getType())
PXN_RETURN(PxnActor, getScene, jlong, PxActor, getScene())
PXN_RETURN(PxnActor, getName, jlong, PxActor, getName())
PXN_FORWARD(PxnActor, setName, PxActor, setName(kb::ptr<const char>(name)), jlong name)
PXN_OUT(PxnActor, getWorldBounds, PxBounds3, PxActor, getWorldBounds(inflation), jfloat inflation)
PXN_RETURN(PxnActor, getActorFlags, jint, PxActor, getActorFlags())
PXN_FORWARD(PxnActor, setActorFlags, PxActor, setActorFlags(kb::flagsOf<PxActorFlags>(flags)), jbyte flags)
PXN_FORWARD(PxnActor, setActorFlag, PxActor, setActorFlag(kb::enumOf<PxActorFlag::Enum>(flag), kb::isTrue(value)),
            jbyte flag, jboolean value)
PXN_RETURN(PxnActor, getDominanceGroup, jbyte, PxActor, getDominanceGroup())
PXN_FORWARD(PxnActor, setDominanceGroup, PxActor, setDominanceGroup(PxDominanceGroup(group)), jbyte group)
PXN_RETURN(PxnActor, getOwnerClient, jbyte, PxActor, getOwnerClient())
PXN_FORWARD(PxnActor, setOwnerClient, PxActor, setOwnerClient(PxClientID(client)), jbyte client)
PXN_RETURN(PxnActor, getAggregate, jlong, PxActor, getAggregate())
