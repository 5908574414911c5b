// zorvak.physics.physx.PxnPhysics.
#include "zorvak_physics_physx_PxnPhysics.h"

#include "../binding/ActorSettings.h"
#include "Forward.h"

using namespace physx;

#define PX_LIST(Element, buffer, size, start) kb::ptr<Element*>(buffer), kb::countOf(size), kb::countOf(start)
#define PX_LIST_ARGS jlong buffer, jint bufferSize, jint startIndex

PXN_RELEASE(PxnPhysics, PxPhysics)
PXN_RETURN(PxnPhysics, getFoundation, jlong, PxPhysics, getFoundation())
PXN_RETURN(PxnPhysics, getPhysicsInsertionCallback, jlong, PxPhysics, getPhysicsInsertionCallback())
PXN_RETURN(PxnPhysics, createScene, jlong, PxPhysics, createScene(kb::ref<PxSceneDesc>(desc)), jlong desc)

PXN_RETURN(PxnPhysics, getNbScenes, jint, PxPhysics, getNbScenes())
PXN_RETURN(PxnPhysics, getNbShapes, jint, PxPhysics, getNbShapes())
PXN_RETURN(PxnPhysics, getNbMaterials, jint, PxPhysics, getNbMaterials())
PXN_RETURN(PxnPhysics, getNbTriangleMeshes, jint, PxPhysics, getNbTriangleMeshes())
PXN_RETURN(PxnPhysics, getNbConvexMeshes, jint, PxPhysics, getNbConvexMeshes())
PXN_RETURN(PxnPhysics, getNbHeightFields, jint, PxPhysics, getNbHeightFields())
PXN_RETURN(PxnPhysics, getScenes, jint, PxPhysics, getScenes(PX_LIST(PxScene, buffer, bufferSize, startIndex)),
           PX_LIST_ARGS)
PXN_RETURN(PxnPhysics, getShapes, jint, PxPhysics, getShapes(PX_LIST(PxShape, buffer, bufferSize, startIndex)),
           PX_LIST_ARGS)
PXN_RETURN(PxnPhysics, getMaterials, jint, PxPhysics, getMaterials(PX_LIST(PxMaterial, buffer, bufferSize, startIndex)),
           PX_LIST_ARGS)
PXN_RETURN(PxnPhysics, getTriangleMeshes, jint, PxPhysics,
           getTriangleMeshes(PX_LIST(PxTriangleMesh, buffer, bufferSize, startIndex)), PX_LIST_ARGS)
PXN_RETURN(PxnPhysics, getConvexMeshes, jint, PxPhysics,
           getConvexMeshes(PX_LIST(PxConvexMesh, buffer, bufferSize, startIndex)), PX_LIST_ARGS)
PXN_RETURN(PxnPhysics, getHeightFields, jint, PxPhysics,
           getHeightFields(PX_LIST(PxHeightField, buffer, bufferSize, startIndex)), PX_LIST_ARGS)

PXN_RETURN(PxnPhysics, createRigidStatic0, jlong, PxPhysics, createRigidStatic(kb::ref<PxTransform>(pose)), jlong pose)
PXN_RETURN(PxnPhysics, createRigidDynamic0, jlong, PxPhysics, createRigidDynamic(kb::ref<PxTransform>(pose)), jlong pose)
PXN_RETURN(PxnPhysics, createRigidStatic1, jlong, PxPhysics, createRigidStatic(PXN_POSE), PXN_POSE_ARGS)
PXN_RETURN(PxnPhysics, createRigidDynamic1, jlong, PxPhysics, createRigidDynamic(PXN_POSE), PXN_POSE_ARGS)
PXN_STATIC(PxnPhysics, createRigidStaticWithSettings, jlong,
           kb::createRigidStaticWithSettings(kb::ref<PxPhysics>(physics), PXN_POSE, actorFlags, kb::ptr<void>(userData)),
           jlong physics, PXN_POSE_ARGS, jbyte actorFlags, jlong userData)
PXN_STATIC(PxnPhysics, createRigidDynamicWithSettings, jlong,
           kb::createRigidDynamicWithSettings(
               kb::ref<PxPhysics>(physics), PXN_POSE,
               kb::DynamicSettings{PxU8(actorFlags), PxU8(rigidBodyFlags), mass, linearDamping, angularDamping,
                                   maxAngularVelocity, sleepThreshold, wakeCounter, kb::ptr<void>(userData)}),
           jlong physics, PXN_POSE_ARGS, jbyte actorFlags, jbyte rigidBodyFlags, jfloat mass, jfloat linearDamping,
           jfloat angularDamping, jfloat maxAngularVelocity, jfloat sleepThreshold, jfloat wakeCounter, jlong userData)

PXN_RETURN(PxnPhysics, createAggregate, jlong, PxPhysics, createAggregate(kb::countOf(maxSize), kb::isTrue(selfCollision)),
           jint maxSize, jboolean selfCollision)
PXN_RETURN(PxnPhysics, createArticulation, jlong, PxPhysics, createArticulation())
PXN_RETURN(PxnPhysics, createMaterial, jlong, PxPhysics, createMaterial(staticFriction, dynamicFriction, restitution),
           jfloat staticFriction, jfloat dynamicFriction, jfloat restitution)
PXN_RETURN(PxnPhysics, createPruningStructure, jlong, PxPhysics,
           createPruningStructure(kb::ptr<PxRigidActor* const>(actors), kb::countOf(count)), jlong actors, jint count)
PXN_RETURN(PxnPhysics, createConstraint, jlong, PxPhysics,
           createConstraint(kb::ptr<PxRigidActor>(actor0), kb::ptr<PxRigidActor>(actor1),
                            kb::ref<PxConstraintConnector>(connector), kb::ref<const PxConstraintShaderTable>(shaders),
                            kb::countOf(dataSize)),
           jlong actor0, jlong actor1, jlong connector, jlong shaders, jint dataSize)
PXN_RETURN(PxnPhysics, createTriangleMesh, jlong, PxPhysics, createTriangleMesh(kb::ref<PxInputStream>(stream)), jlong stream)
PXN_RETURN(PxnPhysics, createConvexMesh, jlong, PxPhysics, createConvexMesh(kb::ref<PxInputStream>(stream)), jlong stream)
PXN_RETURN(PxnPhysics, createHeightField, jlong, PxPhysics, createHeightField(kb::ref<PxInputStream>(stream)), jlong stream)

PXN_FORWARD(PxnPhysics, registerDeletionListener, PxPhysics,
            registerDeletionListener(kb::ref<PxDeletionListener>(listener), kb::flagsOf<PxDeletionEventFlags>(events),
                                     kb::isTrue(restrictedObjectSet)),
            jlong listener, jbyte events, jboolean restrictedObjectSet)
PXN_FORWARD(PxnPhysics, unregisterDeletionListener, PxPhysics,
            unregisterDeletionListener(kb::ref<PxDeletionListener>(listener)), jlong listener)
PXN_FORWARD(PxnPhysics, registerDeletionListenerObjects, PxPhysics,
            registerDeletionListenerObjects(kb::ref<PxDeletionListener>(listener), kb::ptr<const PxBase* const>(objects),
                                            kb::countOf(count)),
            jlong listener, jlong objects, jint count)
PXN_FORWARD(PxnPhysics, unregisterDeletionListenerObjects, PxPhysics,
            unregisterDeletionListenerObjects(kb::ref<PxDeletionListener>(listener),
                                              kb::ptr<const PxBase* const>(objects), kb::countOf(count)),
            jlong listener, jlong objects, jint count)
PXN_FORWARD(PxnPhysics, registerDeletionListenerObject, PxPhysics,
            registerDeletionListenerObjects(kb::ref<PxDeletionListener>(listener), kb::single<const PxBase>(object).data, 1),
            jlong listener, jlong object)
PXN_FORWARD(PxnPhysics, unregisterDeletionListenerObject, PxPhysics,
            unregisterDeletionListenerObjects(kb::ref<PxDeletionListener>(listener), kb::single<const PxBase>(object).data,
                                              1),
            jlong listener, jlong object)
