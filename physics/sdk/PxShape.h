// Shapes of the stand-in SDK: a geometry with its local pose in the actor,
// filter data, materials, offsets and flags. Shapes are reference counted;
// an exclusive shape belongs to the one actor it is attached to.
#pragma once

#include "PxGeometry.h"
#include "PxMaterial.h"
#include "PxSimulation.h"

namespace physx {

class PxRigidActor;

struct PxShapeFlag {
    enum Enum : PxU8 {
        eSIMULATION_SHAPE = 1 << 0,
        eSCENE_QUERY_SHAPE = 1 << 1,
        eTRIGGER_SHAPE = 1 << 2,
        eVISUALIZATION = 1 << 3,
        ePARTICLE_DRAIN = 1 << 4
    };
};
using PxShapeFlags = PxFlags<PxShapeFlag::Enum, PxU8>;

// 24 bytes, user data at 16.
class PxShape : public PxBase {
public:
    virtual PxU32 getReferenceCount() const = 0;
    virtual void acquireReference() = 0;

    virtual PxGeometryType::Enum getGeometryType() const = 0;
    // Refused (reported, unchanged) for a geometry of another type or an invalid one.
    virtual void setGeometry(const PxGeometry& geometry) = 0;
    virtual PxGeometryHolder getGeometry() const = 0;
    // Each fills the record and returns true when the shape has that type;
    // otherwise writes nothing and returns false.
    virtual bool getBoxGeometry(PxBoxGeometry& geometry) const = 0;
    virtual bool getSphereGeometry(PxSphereGeometry& geometry) const = 0;
    virtual bool getCapsuleGeometry(PxCapsuleGeometry& geometry) const = 0;
    virtual bool getPlaneGeometry(PxPlaneGeometry& geometry) const = 0;
    virtual bool getConvexMeshGeometry(PxConvexMeshGeometry& geometry) const = 0;
    virtual bool getTriangleMeshGeometry(PxTriangleMeshGeometry& geometry) const = 0;
    virtual bool getHeightFieldGeometry(PxHeightFieldGeometry& geometry) const = 0;

    virtual PxRigidActor* getActor() const = 0;

    virtual void setLocalPose(const PxTransform& pose) = 0;
    virtual PxTransform getLocalPose() const = 0;

    virtual void setSimulationFilterData(const PxFilterData& data) = 0;
    virtual PxFilterData getSimulationFilterData() const = 0;
    virtual void setQueryFilterData(const PxFilterData& data) = 0;
    virtual PxFilterData getQueryFilterData() const = 0;

    // The shape takes a reference on each material it holds.
    virtual void setMaterials(PxMaterial* const* materials, PxU16 count) = 0;
    virtual PxU16 getNbMaterials() const = 0;
    virtual PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;

    // The contact offset must be 0 or more and stay above the rest offset.
    virtual void setContactOffset(float offset) = 0;
    virtual float getContactOffset() const = 0;
    virtual void setRestOffset(float offset) = 0;
    virtual float getRestOffset() const = 0;

    virtual void setFlag(PxShapeFlag::Enum flag, bool value) = 0;
    virtual void setFlags(PxShapeFlags flags) = 0;
    virtual PxShapeFlags getFlags() const = 0;

    virtual bool isExclusive() const = 0;

    // The name is not copied; it stays the caller's.
    virtual void setName(const char* name) = 0;
    virtual const char* getName() const = 0;

    void* userData;

protected:
    explicit PxShape(PxType type) : PxBase(type), userData(nullptr) {}
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(PxShape) == 24 && offsetof(PxShape, userData) == 16);
#pragma GCC diagnostic pop

}  // namespace physx
