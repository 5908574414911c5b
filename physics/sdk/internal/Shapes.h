// The stand-in's shape: the geometry, local pose, filter data, materials,
// offsets and flags, plus the Bullet collision shape that stands for the
// geometry in its actor's compound.
#pragma once

#include "../PxShape.h"
#include "Bullet.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace physx::sdk {

class Shape;

// The actor side of an attachment: told when a shape's geometry or local pose
// changes, so that its compound child follows.
class ShapeHost {
public:
    virtual void shapeChanged(Shape& shape) = 0;

protected:
    ~ShapeHost() = default;
};

class Shape final : public PxShape {
public:
    Shape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 count, bool exclusive, PxShapeFlags flags,
          float contactOffset);
    ~Shape() override;

    // The user's release: heard once by the deletion listeners, then one
    // reference dropped.
    void release() override;
    // A reference that the SDK itself held (an actor's) is dropped.
    void dropReference();
    const char* getConcreteTypeName() const override { return "PxShape"; }
    PxU32 getReferenceCount() const override { return mReferences.load(std::memory_order_relaxed); }
    void acquireReference() override { mReferences.fetch_add(1, std::memory_order_relaxed); }

    PxGeometryType::Enum getGeometryType() const override { return mGeometry.getType(); }
    void setGeometry(const PxGeometry& geometry) override;
    PxGeometryHolder getGeometry() const override { return mGeometry; }
    bool getBoxGeometry(PxBoxGeometry& g) const override { return typed(PxGeometryType::eBOX, g); }
    bool getSphereGeometry(PxSphereGeometry& g) const override { return typed(PxGeometryType::eSPHERE, g); }
    bool getCapsuleGeometry(PxCapsuleGeometry& g) const override { return typed(PxGeometryType::eCAPSULE, g); }
    bool getPlaneGeometry(PxPlaneGeometry& g) const override { return typed(PxGeometryType::ePLANE, g); }
    bool getConvexMeshGeometry(PxConvexMeshGeometry& g) const override { return typed(PxGeometryType::eCONVEXMESH, g); }
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& g) const override { return typed(PxGeometryType::eTRIANGLEMESH, g); }
    bool getHeightFieldGeometry(PxHeightFieldGeometry& g) const override { return typed(PxGeometryType::eHEIGHTFIELD, g); }

    PxRigidActor* getActor() const override { return mActor; }
    void setLocalPose(const PxTransform& pose) override;
    PxTransform getLocalPose() const override { return mLocalPose; }

    void setSimulationFilterData(const PxFilterData& data) override { mSimulationFilter = data; }
    PxFilterData getSimulationFilterData() const override { return mSimulationFilter; }
    void setQueryFilterData(const PxFilterData& data) override { mQueryFilter = data; }
    PxFilterData getQueryFilterData() const override { return mQueryFilter; }

    void setMaterials(PxMaterial* const* materials, PxU16 count) override;
    PxU16 getNbMaterials() const override { return static_cast<PxU16>(mMaterials.size()); }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex) const override;

    void setContactOffset(float offset) override;
    float getContactOffset() const override { return mContactOffset; }
    void setRestOffset(float offset) override;
    float getRestOffset() const override { return mRestOffset; }

    void setFlag(PxShapeFlag::Enum flag, bool value) override;
    void setFlags(PxShapeFlags flags) override;
    PxShapeFlags getFlags() const override { return mFlags; }

    bool isExclusive() const override { return mExclusive; }
    void setName(const char* name) override { mName = name; }
    const char* getName() const override { return mName; }

    // The geometry's own check: a valid type, finite positive sizes, a mesh
    // for a mesh geometry. Reports what is wrong under the caller's name.
    static bool validGeometry(const PxGeometry& geometry, const char* caller);
    // Simulation and trigger together is no valid set.
    static bool validFlags(PxShapeFlags flags, const char* caller);

    // For the actor: attachment, and the Bullet shape it puts in its compound.
    // A shared shape counts its actors but names none, and cannot change
    // while attached.
    void attached(PxRigidActor* actor, ShapeHost* host) {
        ++mAttachments;
        if (mExclusive) {
            mActor = actor;
            mHost = host;
        }
    }
    void detached() {
        --mAttachments;
        mActor = nullptr;
        mHost = nullptr;
    }
    PxU32 attachments() const { return mAttachments; }
    btCollisionShape* bulletShape() const { return mBullet.get(); }
    // A plane, triangle mesh or height field cannot move with a simulated body.
    bool staticOnly() const;

private:
    template <class T>
    bool typed(PxGeometryType::Enum type, T& out) const {
        if (getGeometryType() != type) return false;
        // The whole record, padding included, and nothing past it.
        std::memcpy(static_cast<void*>(&out), &mGeometry.as<T>(), sizeof(T));
        return true;
    }
    void rebuildBullet();
    bool writable(const char* caller) const;
    void retainMaterials(PxMaterial* const* materials, PxU16 count);
    // The mesh of a mesh geometry, if any, for its references.
    static PxRefCountedMesh* meshOf(const PxGeometryHolder& geometry);
    void dropMaterials();

    std::atomic<PxU32> mReferences{1};
    bool mUserReleased = false;
    bool mExclusive;
    PxShapeFlags mFlags;
    PxGeometryHolder mGeometry;
    PxTransform mLocalPose{{0, 0, 0, 1}, {0, 0, 0}};
    PxFilterData mSimulationFilter{};
    PxFilterData mQueryFilter{};
    float mContactOffset;
    float mRestOffset = 0.0f;
    const char* mName = nullptr;
    PxRigidActor* mActor = nullptr;
    ShapeHost* mHost = nullptr;
    PxU32 mAttachments = 0;
    std::vector<PxMaterial*> mMaterials;
    std::unique_ptr<btCollisionShape> mBullet;
};

}  // namespace physx::sdk
