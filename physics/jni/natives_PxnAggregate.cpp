// zorvak.physics.physx.PxnAggregate.
#include "zorvak_physics_physx_PxnAggregate.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnAggregate

PXN_RELEASE(PxAggregate)
PXN_RETURN(addActor, jboolean, PxAggregate, addActor(kb::ref<PxActor>(actor)), jlong actor)
PXN_RETURN(removeActor, jboolean, PxAggregate, removeActor(kb::ref<PxActor>(actor)), jlong actor)
PXN_RETURN(addArticulation, jboolean, PxAggregate, addArticulation(kb::ref<PxArticulation>(articulation)),
           jlong articulation)
PXN_RETURN(removeArticulation, jboolean, PxAggregate,
           removeArticulation(kb::ref<PxArticulation>(articulation)), jlong articulation)
PXN_RETURN(getNbActors, jint, PxAggregate, getNbActors())
PXN_RETURN(getMaxNbActors, jint, PxAggregate, getMaxNbActors())
PXN_RETURN(getActors, jint, PxAggregate, getActors(PXN_LIST(PxActor)), PXN_LIST_ARGS)
PXN_RETURN(getScene, jlong, PxAggregate, getScene())
PXN_RETURN(getSelfCollision, jboolean, PxAggregate, getSelfCollision())
PXN_RETURN(getConcreteTypeName, jlong, PxAggregate, getConcreteTypeName())
