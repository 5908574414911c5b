// Drive caches and impulses: the response of the tree to an impulse at a
// link's centre of mass, through the multibody's Jacobians and its
// articulated inertias.
#include "internal/Articulations.h"
#include "internal/Scenes.h"

namespace physx {
// Opaque to callers: the settings it was made with.
class PxArticulationDriveCache {
public:
    float compliance;
    PxU32 driveIterations;
    // Set once, when the cache is made. computeImpulseResponse and applyImpulse compare it with
    // this, so a cache works only with the articulation that made it.
    const sdk::Articulation* owner;
};
}  // namespace physx

namespace physx::sdk {

PxArticulationDriveCache* Articulation::createDriveCache(float compliance, PxU32 driveIterations) const {
    // The allocation can fail; the null then goes back to the caller as the result.
    auto* cache = create<PxArticulationDriveCache>("PxArticulationDriveCache");
    if (cache) *cache = PxArticulationDriveCache{compliance, driveIterations, this};
    return cache;
}

// The owner stays as it was, so a cache cannot be moved to another articulation this way.
void Articulation::updateDriveCache(PxArticulationDriveCache& cache, float compliance, PxU32 driveIterations) const {
    cache.compliance = compliance;
    cache.driveIterations = driveIterations;
}

void Articulation::releaseDriveCache(PxArticulationDriveCache& cache) const { destroy(&cache); }

// --- Impulses: the response of the tree to an impulse at a link's centre
// of mass, through the multibody's Jacobians and its articulated inertia.

void Articulation::impulseDeltas(const ArticulationLink& link, const PxVec3& linear, const PxVec3& angular) const {
    // The step moves the tree, so a running one must end before its pose is read.
    waitForStep();
    // Outside a scene there may be no multibody yet. build returns at once if there is one, and
    // the link given by the caller means the tree is not empty.
    build();
    // A floating-base vector: six entries for the base, then three for each spherical joint. A
    // root with two children gives 6 + 6 = 12.
    const int size = 6 + mBody->getNumDofs();
    if (!mInertiaFresh) {
        // The Jacobians belong to the old pose too, so the remembered link is dropped along with
        // the inertias.
        mJacobianLink = nullptr;
        // The articulated inertias for the current pose; a zero step changes no velocity.
        mBody->computeAccelerationsArticulatedBodyAlgorithmMultiDof(0.0f, mScratchR, mScratchV, mScratchM, true, false,
                                                                    false);
        mInertiaFresh = true;
    }
    // The six rows are kept for the last link asked for, so repeated impulses on one link in an
    // unchanged pose skip this work.
    if (mJacobianLink != &link) {
        const btVector3 centre = link.mCollider.getWorldTransform().getOrigin();
        const btVector3 none(0, 0, 0);
        for (int k = 0; k < 6; ++k) {
            mJacobians[k].resize(size);
            // Rows 0 to 2 are the linear world axes, rows 3 to 5 the angular ones. For k = 4 the
            // axis is (0, 1, 0) and goes in as the angular normal.
            btVector3 axis(k % 3 == 0, k % 3 == 1, k % 3 == 2);
            mBody->fillConstraintJacobianMultiDof(link.mIndex, centre, k < 3 ? none : axis, k < 3 ? axis : none,
                                                  &mJacobians[k][0], mScratchR, mScratchV, mScratchM);
        }
        mJacobianLink = &link;
    }
    const float impulse[6] = {linear.x, linear.y, linear.z, angular.x, angular.y, angular.z};
    // The transposed Jacobian times the impulse: the impulse spread over the base and joint
    // coordinates.
    mForce.resize(size);
    for (int d = 0; d < size; ++d) mForce[d] = 0.0f;
    for (int k = 0; k < 6; ++k)
        for (int d = 0; d < size; ++d) mForce[d] += mJacobians[k][d] * impulse[k];
    // The velocity change of each coordinate. It stays in mDeltas for the caller, and the tree's
    // own velocities are not touched here.
    mDeltas.resize(size);
    mBody->calcAccelerationDeltasMultiDof(&mForce[0], &mDeltas[0], mScratchR, mScratchV);
}

void Articulation::computeImpulseResponse(PxArticulationLink* link, PxVec3& linearResponse, PxVec3& angularResponse,
                                          const PxArticulationDriveCache& cache, const PxVec3& linearImpulse,
                                          const PxVec3& angularImpulse) const {
    auto* l = static_cast<ArticulationLink*>(link);
    if (l == nullptr || &l->mArticulation != this || cache.owner != this || !finite(linearImpulse) ||
        !finite(angularImpulse)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::computeImpulseResponse: the link or the drive cache is not of this "
                                      "articulation, or an impulse is not finite");
        return;
    }
    impulseDeltas(*l, linearImpulse, angularImpulse);
    float response[6];
    // The Jacobian times the coordinate deltas gives the velocity change at the link's centre, in
    // the same axis order as the impulse: linear first, then angular.
    for (int k = 0; k < 6; ++k) {
        float sum = 0.0f;
        for (int d = 0; d < mDeltas.size(); ++d) sum += mJacobians[k][d] * mDeltas[d];
        response[k] = sum;
    }
    linearResponse = PxVec3{response[0], response[1], response[2]};
    angularResponse = PxVec3{response[3], response[4], response[5]};
}

void Articulation::applyImpulse(PxArticulationLink* link, const PxArticulationDriveCache& cache, const PxVec3& linearImpulse,
                                const PxVec3& angularImpulse) {
    auto* l = static_cast<ArticulationLink*>(link);
    if (l == nullptr || &l->mArticulation != this || cache.owner != this || !finite(linearImpulse) ||
        !finite(angularImpulse)) {
        PX_REPORT(eINVALID_PARAMETER, "PxArticulation::applyImpulse: the link or the drive cache is not of this "
                                      "articulation, or an impulse is not finite");
        return;
    }
    impulseDeltas(*l, linearImpulse, angularImpulse);
    // The deltas enter the velocities at once, unlike addForce, whose sums wait for preStep.
    mBody->applyDeltaVeeMultiDof(&mDeltas[0], 1.0f);
    // preStep and sleepPass would go on treating the tree as asleep despite its new velocity. An
    // awake tree keeps its wake counter.
    if (mScene && mAsleep) wakeUp();
}

}  // namespace physx::sdk
