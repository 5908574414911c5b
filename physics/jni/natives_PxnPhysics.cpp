// zorvak.physics.physx.PxnPhysics.
#include "zorvak_physics_physx_PxnPhysics.h"

#include "../binding/ActorSettings.h"
#include "../binding/Constraints.h"
#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnPhysics

PXN_RELEASE(PxPhysics)
PXN_RETURN(getFoundation, jlong, PxPhysics, getFoundation())
PXN_RETURN(getPhysicsInsertionCallback, jlong, PxPhysics, getPhysicsInsertionCallback())
PXN_RETURN(createScene, jlong, PxPhysics, createScene(kb::ref<PxSceneDesc>(desc)), jlong desc)

PXN_RETURN(getNbScenes, jint, PxPhysics, getNbScenes())
PXN_RETURN(getNbShapes, jint, PxPhysics, getNbShapes())
PXN_RETURN(getNbMaterials, jint, PxPhysics, getNbMaterials())
PXN_RETURN(getNbTriangleMeshes, jint, PxPhysics, getNbTriangleMeshes())
PXN_RETURN(getNbConvexMeshes, jint, PxPhysics, getNbConvexMeshes())
PXN_RETURN(getNbHeightFields, jint, PxPhysics, getNbHeightFields())
PXN_RETURN(getScenes, jint, PxPhysics, getScenes(PXN_LIST(PxScene)),
           PXN_LIST_ARGS)
PXN_RETURN(getShapes, jint, PxPhysics, getShapes(PXN_LIST(PxShape)),
           PXN_LIST_ARGS)
PXN_RETURN(getMaterials, jint, PxPhysics, getMaterials(PXN_LIST(PxMaterial)),
           PXN_LIST_ARGS)
PXN_RETURN(getTriangleMeshes, jint, PxPhysics,
           getTriangleMeshes(PXN_LIST(PxTriangleMesh)), PXN_LIST_ARGS)
PXN_RETURN(getConvexMeshes, jint, PxPhysics,
           getConvexMeshes(PXN_LIST(PxConvexMesh)), PXN_LIST_ARGS)
PXN_RETURN(getHeightFields, jint, PxPhysics,
           getHeightFields(PXN_LIST(PxHeightField)), PXN_LIST_ARGS)

PXN_RETURN(createRigidStatic0, jlong, PxPhysics, createRigidStatic(kb::ref<PxTransform>(pose)), jlong pose)
PXN_RETURN(createRigidDynamic0, jlong, PxPhysics, createRigidDynamic(kb::ref<PxTransform>(pose)), jlong pose)
PXN_RETURN(createRigidStatic1, jlong, PxPhysics, createRigidStatic(PXN_POSE), PXN_POSE_ARGS)
PXN_RETURN(createRigidDynamic1, jlong, PxPhysics, createRigidDynamic(PXN_POSE), PXN_POSE_ARGS)
PXN_STATIC(createRigidStaticWithSettings, jlong,
           kb::createRigidStaticWithSettings(kb::ref<PxPhysics>(physics), PXN_POSE, actorFlags, kb::ptr<void>(userData)),
           jlong physics, PXN_POSE_ARGS, jbyte actorFlags, jlong userData)
PXN_STATIC(createRigidDynamicWithSettings, jlong,
           kb::createRigidDynamicWithSettings(
               kb::ref<PxPhysics>(physics), PXN_POSE,
               kb::DynamicSettings{PxU8(actorFlags), PxU8(rigidBodyFlags), mass, linearDamping, angularDamping,
                                   maxAngularVelocity, sleepThreshold, wakeCounter, kb::ptr<void>(userData)}),
           jlong physics, PXN_POSE_ARGS, jbyte actorFlags, jbyte rigidBodyFlags, jfloat mass, jfloat linearDamping,
           jfloat angularDamping, jfloat maxAngularVelocity, jfloat sleepThreshold, jfloat wakeCounter, jlong userData)

PXN_RETURN(createAggregate, jlong, PxPhysics, createAggregate(kb::countOf(maxSize), kb::isTrue(selfCollision)),
           jint maxSize, jboolean selfCollision)
PXN_RETURN(createArticulation, jlong, PxPhysics, createArticulation())
PXN_RETURN(createMaterial, jlong, PxPhysics, createMaterial(staticFriction, dynamicFriction, restitution),
           jfloat staticFriction, jfloat dynamicFriction, jfloat restitution)
PXN_RETURN(createPruningStructure, jlong, PxPhysics,
           createPruningStructure(kb::ptr<PxRigidActor* const>(actors), kb::countOf(count)), jlong actors, jint count)
PXN_STATIC(createConstraint, jlong,
           kb::createConstraint(kb::ref<PxPhysics>(physics), kb::ptr<PxRigidActor>(actor0),
                                kb::ptr<PxRigidActor>(actor1), kb::ptr<PxConstraintConnector>(connector),
                                kb::ptr<const PxConstraintShaderTable>(shaders), kb::countOf(dataSize)),
           jlong physics, jlong actor0, jlong actor1, jlong connector, jlong shaders, jint dataSize)
PXN_RETURN(createTriangleMesh, jlong, PxPhysics, createTriangleMesh(kb::ref<PxInputStream>(stream)), jlong stream)
PXN_RETURN(createConvexMesh, jlong, PxPhysics, createConvexMesh(kb::ref<PxInputStream>(stream)), jlong stream)
PXN_RETURN(createHeightField, jlong, PxPhysics, createHeightField(kb::ref<PxInputStream>(stream)), jlong stream)

PXN_FORWARD(registerDeletionListener, PxPhysics,
            registerDeletionListener(kb::ref<PxDeletionListener>(listener), kb::flagsOf<PxDeletionEventFlags>(events),
                                     kb::isTrue(restrictedObjectSet)),
            jlong listener, jbyte events, jboolean restrictedObjectSet)
PXN_FORWARD(unregisterDeletionListener, PxPhysics,
            unregisterDeletionListener(kb::ref<PxDeletionListener>(listener)), jlong listener)
PXN_FORWARD(registerDeletionListenerObjects, PxPhysics,
            registerDeletionListenerObjects(kb::ref<PxDeletionListener>(listener), kb::ptr<const PxBase* const>(objects),
                                            kb::countOf(count)),
            jlong listener, jlong objects, jint count)
PXN_FORWARD(unregisterDeletionListenerObjects, PxPhysics,
            unregisterDeletionListenerObjects(kb::ref<PxDeletionListener>(listener),
                                              kb::ptr<const PxBase* const>(objects), kb::countOf(count)),
            jlong listener, jlong objects, jint count)
PXN_FORWARD(registerDeletionListenerObject, PxPhysics,
            registerDeletionListenerObjects(kb::ref<PxDeletionListener>(listener), kb::single<const PxBase>(object).data, 1),
            jlong listener, jlong object)
PXN_FORWARD(unregisterDeletionListenerObject, PxPhysics,
            unregisterDeletionListenerObjects(kb::ref<PxDeletionListener>(listener), kb::single<const PxBase>(object).data,
                                              1),
            jlong listener, jlong object)
