// zorvak.physics.physx.PxnAggregate.
#include "zorvak_physics_physx_PxnAggregate.h"

#include "Forward.h"

using namespace physx;

PXN_RELEASE(PxnAggregate, PxAggregate)
PXN_RETURN(PxnAggregate, addActor, jboolean, PxAggregate, addActor(kb::ref<PxActor>(actor)), jlong actor)
PXN_RETURN(PxnAggregate, removeActor, jboolean, PxAggregate, removeActor(kb::ref<PxActor>(actor)), jlong actor)
PXN_RETURN(PxnAggregate, addArticulation, jboolean, PxAggregate, addArticulation(kb::ref<PxArticulation>(articulation)),
           jlong articulation)
PXN_RETURN(PxnAggregate, removeArticulation, jboolean, PxAggregate,
           removeArticulation(kb::ref<PxArticulation>(articulation)), jlong articulation)
PXN_RETURN(PxnAggregate, getNbActors, jint, PxAggregate, getNbActors())
PXN_RETURN(PxnAggregate, getMaxNbActors, jint, PxAggregate, getMaxNbActors())
PXN_RETURN(PxnAggregate, getActors, jint, PxAggregate,
           getActors(kb::ptr<PxActor*>(buffer), kb::countOf(bufferSize), kb::countOf(startIndex)), jlong buffer,
           jint bufferSize, jint startIndex)
PXN_RETURN(PxnAggregate, getScene, jlong, PxAggregate, getScene())
PXN_RETURN(PxnAggregate, getSelfCollision, jboolean, PxAggregate, getSelfCollision())
PXN_RETURN(PxnAggregate, getConcreteTypeName, jlong, PxAggregate, getConcreteTypeName())
