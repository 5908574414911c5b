/*
 * Creates a PhysX rigid actor and applies its settings before handing it back, so the caller needs
 * one call instead of a series. Both functions create the actor at the given pose first and return
 * null if that fails, with no setting touched. The flags go in before the wake counter because
 * they decide whether the body may have one.
 */
#include "ActorSettings.h"

namespace kinebridge {
using namespace physx;

PxRigidStatic* createRigidStaticWithSettings(PxPhysics& physics, const PxTransform& pose, PxU8 actorFlags,
                                             void* userData) {
    PxRigidStatic* actor = physics.createRigidStatic(pose);
    if (actor == nullptr) return nullptr;
    actor->userData = userData;
    actor->setActorFlags(PxActorFlags(actorFlags));
    return actor;
}

PxRigidDynamic* createRigidDynamicWithSettings(PxPhysics& physics, const PxTransform& pose,
                                               const DynamicSettings& s) {
    PxRigidDynamic* body = physics.createRigidDynamic(pose);
    if (body == nullptr) return nullptr;
    body->userData = s.userData;
    body->setActorFlags(PxActorFlags(s.actorFlags));
    body->setRigidBodyFlags(PxRigidBodyFlags(s.rigidBodyFlags));
    body->setMass(s.mass);
    body->setLinearDamping(s.linearDamping);
    body->setAngularDamping(s.angularDamping);
    body->setMaxAngularVelocity(s.maxAngularVelocity);
    body->setSleepThreshold(s.sleepThreshold);
    // PhysX accepts a wake counter only on a simulated, non-kinematic body; for others the value
    // in s is ignored.
    if (!body->getActorFlags().isSet(PxActorFlag::eDISABLE_SIMULATION) &&
        !body->getRigidBodyFlags().isSet(PxRigidBodyFlag::eKINEMATIC))
        body->setWakeCounter(s.wakeCounter);
    return body;
}

}  // namespace kinebridge
