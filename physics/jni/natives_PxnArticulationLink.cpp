// zorvak.physics.physx.PxnArticulationLink: a link's place in the tree. A
// link is a rigid body: the natives of PxnActor, PxnRigidActor and
// PxnRigidBody take its handle too.
#include "zorvak_physics_physx_PxnArticulationLink.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnArticulationLink

PXN_RELEASE(PxArticulationLink)
PXN_RETURN(getConcreteTypeName, jlong, PxArticulationLink, getConcreteTypeName())
PXN_STATIC(upcastToBase, jlong, link, jlong link)
PXN_STATIC(upcastToActor, jlong, link, jlong link)
PXN_STATIC(upcastToRigidActor, jlong, link, jlong link)
PXN_STATIC(upcastToRigidBody, jlong, link, jlong link)
PXN_RETURN(getArticulation, jlong, PxArticulationLink, getArticulation())
PXN_RETURN(getInboundJoint, jlong, PxArticulationLink, getInboundJoint())
PXN_RETURN(getNbChildren, jint, PxArticulationLink, getNbChildren())
PXN_RETURN(getChildren, jint, PxArticulationLink, getChildren(PXN_LIST(PxArticulationLink)), PXN_LIST_ARGS)
