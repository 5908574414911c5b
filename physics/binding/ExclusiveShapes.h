// Shapes made for one actor: created exclusive through the live physics
// object, attached, and then held by the actor alone.
#pragma once

#include "../sdk/PxPhysicsAPI.h"

namespace kinebridge {

// createShape, attachShape, then the creation reference released. Null when
// the shape is refused, or when the actor refuses it (the shape is then
// released, so nothing is left behind).
physx::PxShape* createExclusiveShape(physx::PxRigidActor& actor, const physx::PxGeometry& geometry,
                                     physx::PxMaterial* const* materials, physx::PxU16 materialCount,
                                     physx::PxShapeFlags flags);

// The same from the geometry scaled by a uniform factor (a copy; the caller's
// geometry is never changed; |scale − 1| ≤ 1e-6 in float32 uses it as is),
// then the contact offset when it is 0 or more, the rest offset, and the user
// data.
physx::PxShape* createExclusiveShapeWithSettings(physx::PxRigidActor& actor, const physx::PxGeometry& geometry,
                                                 float scale, physx::PxMaterial* const* materials,
                                                 physx::PxU16 materialCount, physx::PxShapeFlags flags,
                                                 float contactOffset, float restOffset, void* userData);

// The geometry with its sizes multiplied by scale: radii, half height, half
// extents, mesh scale vectors (not their rotation), height-field scales; a
// plane and an unknown type are copied unchanged.
physx::PxGeometryHolder scaledGeometry(const physx::PxGeometry& geometry, float scale);

}  // namespace kinebridge
