// The stand-in's material: reference counted, friction, restitution, flags
// and combine modes.
#pragma once

#include "../PxMaterial.h"
#include "Sdk.h"

#include <atomic>

namespace physx::sdk {

// Stores surface coefficients and combine modes, and counts who still uses them. The count starts
// at one, the user's own reference; acquireReference adds holders, while release and dropReference
// each give one back. Two ways out are needed because only the user's release is announced as
// such.
class Material final : public PxMaterial {
public:
    Material(float staticFriction, float dynamicFriction, float restitution);
    // The user's release: heard once by the deletion listeners, then one
    // reference dropped.
    void release() override;
    // A reference that the SDK itself held (a shape's) is dropped.
    void dropReference();
    const char* getConcreteTypeName() const override { return "PxMaterial"; }
    // A relaxed read is a snapshot that another thread may outdate at once, so it must not decide
    // lifetime.
    PxU32 getReferenceCount() const override { return mReferences.load(std::memory_order_relaxed); }
    // Relaxed order is enough here: the caller must already hold a reference, so the object cannot
    // end during the addition.
    void acquireReference() override { mReferences.fetch_add(1, std::memory_order_relaxed); }
    void setDynamicFriction(float coefficient) override { mDynamicFriction = coefficient; }
    float getDynamicFriction() const override { return mDynamicFriction; }
    void setStaticFriction(float coefficient) override { mStaticFriction = coefficient; }
    float getStaticFriction() const override { return mStaticFriction; }
    void setRestitution(float coefficient) override { mRestitution = coefficient; }
    float getRestitution() const override { return mRestitution; }
    void setFlag(PxMaterialFlag::Enum flag, bool value) override { mFlags.set(flag, value); }
    void setFlags(PxMaterialFlags flags) override { mFlags = flags; }
    PxMaterialFlags getFlags() const override { return mFlags; }
    void setFrictionCombineMode(PxCombineMode::Enum mode) override;
    PxCombineMode::Enum getFrictionCombineMode() const override { return mFrictionCombine; }
    void setRestitutionCombineMode(PxCombineMode::Enum mode) override;
    PxCombineMode::Enum getRestitutionCombineMode() const override { return mRestitutionCombine; }

private:
    std::atomic<PxU32> mReferences{1};
    // The count alone cannot tell whether a remaining reference is the user's or a shape's, hence
    // a separate mark.
    bool mUserReleased = false;
    float mStaticFriction;
    float mDynamicFriction;
    float mRestitution;
    PxMaterialFlags mFlags;
    PxCombineMode::Enum mFrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum mRestitutionCombine = PxCombineMode::eAVERAGE;
};

}  // namespace physx::sdk
