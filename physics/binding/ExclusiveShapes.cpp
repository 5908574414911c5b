/*
 * Builds a shape for a single actor, optionally from a scaled copy of the geometry, and leaves the
 * actor as its only owner. The call with settings picks the original or the scaled geometry,
 * passes it to the plain creation call, and sets offsets and user data only once the shape is
 * attached. A null from creation or attachment ends the path early, before any setting is applied.
 */
#include "ExclusiveShapes.h"

#include <cmath>
#include <cstring>

namespace kinebridge {
using namespace physx;

PxGeometryHolder scaledGeometry(const PxGeometry& geometry, float scale) {
    PxGeometryHolder h;
    if (!h.storeAny(geometry)) {
        // Not a geometry type: only its type code is carried, so that shape
        // creation refuses it.
        std::memcpy(static_cast<void*>(&h), &geometry, sizeof(PxGeometryType::Enum));
        return h;
    }
    auto scaleVec = [scale](PxVec3& v) { v = {v.x * scale, v.y * scale, v.z * scale}; };
    // Works on the copy in h. With a scale of 2, a capsule of radius 0.5 and half height 1 becomes
    // radius 1 and half height 2.
    switch (h.getType()) {
    case PxGeometryType::eSPHERE: h.as<PxSphereGeometry>().radius *= scale; break;
    case PxGeometryType::eCAPSULE: {
        auto& c = h.as<PxCapsuleGeometry>();
        c.radius *= scale;
        c.halfHeight *= scale;
        break;
    }
    case PxGeometryType::eBOX: scaleVec(h.as<PxBoxGeometry>().halfExtents); break;
    case PxGeometryType::eCONVEXMESH: scaleVec(h.as<PxConvexMeshGeometry>().scale.scale); break;
    case PxGeometryType::eTRIANGLEMESH: scaleVec(h.as<PxTriangleMeshGeometry>().scale.scale); break;
    case PxGeometryType::eHEIGHTFIELD: {
        auto& f = h.as<PxHeightFieldGeometry>();
        f.heightScale *= scale;
        f.rowScale *= scale;
        f.columnScale *= scale;
        break;
    }
    // A plane has no size to scale, so it leaves as it came.
    default: break;
    }
    return h;
}

PxShape* createExclusiveShape(PxRigidActor& actor, const PxGeometry& geometry, PxMaterial* const* materials,
                              PxU16 materialCount, PxShapeFlags flags) {
    PxPhysics* physics = PxGetPhysics();
    if (physics == nullptr) return nullptr;
    // The true asks for an exclusive shape, which PhysX lets only one actor hold.
    PxShape* shape = physics->createShape(geometry, materials, materialCount, true, flags);
    if (shape == nullptr) return nullptr;
    if (!actor.attachShape(*shape)) {
        // The actor refused it (and said why): nothing may be left behind.
        shape->release();
        return nullptr;
    }
    // Creation gave one reference and attachShape added a second. Dropping the first leaves the
    // actor's, so the returned pointer is valid only while the actor keeps the shape.
    shape->release();
    return shape;
}

PxShape* createExclusiveShapeWithSettings(PxRigidActor& actor, const PxGeometry& geometry, float scale,
                                          PxMaterial* const* materials, PxU16 materialCount, PxShapeFlags flags,
                                          float contactOffset, float restOffset, void* userData) {
    PxShape* shape;
    // NaN is not greater: it counts as no scaling.
    if (std::fabs(scale - 1.0f) > 1e-6f) {
        // The copy can be a local, because a PhysX shape stores its own geometry and does not
        // refer back to this one.
        PxGeometryHolder scaled = scaledGeometry(geometry, scale);
        shape = createExclusiveShape(actor, scaled.any(), materials, materialCount, flags);
    } else {
        shape = createExclusiveShape(actor, geometry, materials, materialCount, flags);
    }
    if (shape == nullptr) return nullptr;
    // A negative value keeps the contact offset the shape was created with. The contact offset
    // goes first because PhysX requires the rest offset to be below it.
    if (contactOffset >= 0.0f) shape->setContactOffset(contactOffset);
    shape->setRestOffset(restOffset);
    shape->userData = userData;
    return shape;
}

}  // namespace kinebridge
