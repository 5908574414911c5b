// A shape placed in the world by an actor that the caller names: the actor's
// global pose composed with the shape's local pose, then one geometry query.
#pragma once

#include "../sdk/PxPhysicsAPI.h"

namespace kinebridge {

// rotation = actor rotation × local rotation; position = actor position +
// actor rotation applied to the local position. The quaternions are used as
// given; the actor is not compared with the shape's own.
physx::PxTransform shapeGlobalPose(const physx::PxShape& shape, const physx::PxRigidActor& actor);

physx::PxU32 shapeRaycast(const physx::PxShape& shape, const physx::PxRigidActor& actor, const physx::PxVec3& origin,
                          const physx::PxVec3& unitDir, float maxDist, physx::PxHitFlags flags, physx::PxU32 maxHits,
                          physx::PxRaycastHit* hits);
bool shapeOverlap(const physx::PxShape& shape, const physx::PxRigidActor& actor, const physx::PxGeometry& other,
                  const physx::PxTransform& otherPose);
// The caller's geometry is swept against the shape, never the other way round.
bool shapeSweep(const physx::PxShape& shape, const physx::PxRigidActor& actor, const physx::PxVec3& unitDir,
                float maxDist, const physx::PxGeometry& swept, const physx::PxTransform& sweptPose,
                physx::PxSweepHit& hit, physx::PxHitFlags flags);
physx::PxBounds3 shapeWorldBounds(const physx::PxShape& shape, const physx::PxRigidActor& actor, float inflation);

}  // namespace kinebridge
