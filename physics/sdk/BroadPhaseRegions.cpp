// Broad-phase regions. The sweep-and-prune broad phase has none; the region
// broad phase keeps up to kMaxBroadPhaseRegions. Bullet's broad phase covers
// all space, so regions are our own: after each step a shape outside every
// region is reported once (an aggregate as a whole) and its actor pairs with
// nothing until it is back inside one.
#include "core/CollisionCore.h"
#include "internal/Aggregates.h"
#include "internal/Physics.h"
#include "internal/Scenes.h"

#include <algorithm>

namespace physx::sdk {
namespace {

// Keeps the list of broad-phase regions and works out which shapes and actors lie outside all of
// them. The add and remove calls only edit mRegions; gatherOutOfBounds later tests each shape's
// world box against that list. It carries two sets from one run to the next, mOutside for actors
// and mReportedOutside for subjects already told to the callback, so that it acts on changes and
// not on standing state. With another broad-phase type, or with no regions, nothing counts as
// outside.
bool overlaps(const PxBounds3& a, const PxBounds3& b) {
    // Touching counts as overlap: a box ending at x = 1 overlaps one starting at x = 1.
    return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y &&
           b.minimum.y <= a.maximum.y && a.minimum.z <= b.maximum.z && b.minimum.z <= a.maximum.z;
}

PxBounds3 shapeBounds(const PxRigidActor& actor, const PxShape& shape) {
    PxTransform pose = actor.getGlobalPose();
    PxTransform local = shape.getLocalPose();
    // Both rotations are brought to unit length before composing, so that a drifted quaternion
    // cannot distort the box.
    pose.q = core::normalized(pose.q);
    local.q = core::normalized(local.q);
    return core::geometryBounds(static_cast<const Shape&>(shape).getGeometry().any(), core::compose(pose, local), 1.0f);
}

}  // namespace

bool Scene::getBroadPhaseCaps(PxBroadPhaseCaps& caps) const {
    caps = PxBroadPhaseCaps{};
    if (mDesc.broadPhaseType == PxBroadPhaseType::eMBP) {
        caps.maxNbRegions = kMaxBroadPhaseRegions;
        caps.maxNbObjects = kMaxBroadPhaseObjects;
        caps.needsPredefinedBounds = true;
    } else {
        caps.maxNbRegions = 0;
        caps.maxNbObjects = 0;
        caps.needsPredefinedBounds = false;
    }
    return true;
}

PxU32 Scene::getBroadPhaseRegions(PxBroadPhaseRegionInfo* buffer, PxU32 bufferSize, PxU32 startIndex) const {
    PxU32 written = 0;
    // A startIndex at or past the end writes nothing; with 5 regions, startIndex 3 and room for
    // 10, two are written.
    for (PxU32 i = startIndex; i < mRegions.size() && written < bufferSize; ++i) {
        PxBroadPhaseRegionInfo info{};
        info.region = mRegions[i].region;
        for (const Entry& e : mEntries) {
            // Counts whole actors by their world bounds, not shapes, so an actor spanning two
            // regions is counted in both.
            if (overlaps(e.actor->getWorldBounds(1.0f), info.region.bounds)) ++(e.dynamic ? info.nbDynamicObjects : info.nbStaticObjects);
        }
        info.active = true;
        for (PxU32 j = 0; j < mRegions.size(); ++j)
            if (j != i && overlaps(mRegions[j].region.bounds, info.region.bounds)) info.overlap = true;
        buffer[written++] = info;
    }
    return written;
}

PxU32 Scene::addBroadPhaseRegion(const PxBroadPhaseRegion& region, bool) {
    const PxBounds3& b = region.bounds;
    if (mDesc.broadPhaseType != PxBroadPhaseType::eMBP) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::addBroadPhaseRegion: this broad phase has no regions");
        return 0xFFFFFFFFu;
    }
    // Equal minimum and maximum pass, so a flat region is accepted. NaN has to be caught by
    // finite(), since comparisons with it are false.
    if (!finite(b.minimum) || !finite(b.maximum) || b.minimum.x > b.maximum.x || b.minimum.y > b.maximum.y ||
        b.minimum.z > b.maximum.z) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::addBroadPhaseRegion: the bounds are not finite or min exceeds max");
        return 0xFFFFFFFFu;
    }
    if (mRegions.size() >= kMaxBroadPhaseRegions) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::addBroadPhaseRegion: the scene has %u regions already",
                  kMaxBroadPhaseRegions);
        return 0xFFFFFFFFu;
    }
    // Objects are placed in regions at every step, so populating needs no work here.
    waitIdleStep();
    mRegions.push_back(Region{region, mNextRegion});
    // The handle comes from a running counter and is not an index, so it stays valid when erasing
    // another region shifts the vector.
    return mNextRegion++;
}

bool Scene::removeBroadPhaseRegion(PxU32 handle) {
    waitIdleStep();
    auto it = std::find_if(mRegions.begin(), mRegions.end(), [&](const Region& r) { return r.handle == handle; });
    if (it == mRegions.end()) return false;
    mRegions.erase(it);
    return true;
}

void Scene::gatherOutOfBounds() {
    // Clearing both sets means that regions added later start afresh, with every outside subject
    // reported again.
    if (mDesc.broadPhaseType != PxBroadPhaseType::eMBP || mRegions.empty()) {
        mOutside.clear();
        mReportedOutside.clear();
        return;
    }
    PxBroadPhaseCallback* callback = mDesc.broadPhaseCallback;
    std::set<const void*> outside, told;
    std::vector<PxShape*> shapes;
    for (Entry& e : mEntries) {
        shapes.resize(e.actor->getNbShapes());
        // The second resize trims the list to the number of pointers really written.
        shapes.resize(e.actor->getShapes(shapes.data(), PxU32(shapes.size()), 0));
        bool allOut = !shapes.empty();
        for (PxShape* s : shapes) {
            PxBounds3 b = shapeBounds(*e.actor, *s);
            bool in = std::any_of(mRegions.begin(), mRegions.end(), [&](const Region& r) { return overlaps(b, r.region.bounds); });
            if (in) {
                allOut = false;
                continue;
            }
            PxAggregate* aggregate = e.actor->getAggregate();
            // Shapes of an aggregate share one subject, so its first outside shape reports it and
            // told silences the others in this run.
            const void* subject = aggregate ? static_cast<const void*>(aggregate) : static_cast<const void*>(s);
            if (told.count(subject)) continue;
            // Recorded even without a callback. A subject with no outside shape in this run is
            // missing from told, so leaving again later reports it again.
            told.insert(subject);
            if (mReportedOutside.count(subject) || callback == nullptr) continue;
            if (aggregate)
                callback->onObjectOutOfBounds(*aggregate);
            else
                callback->onObjectOutOfBounds(*s, *e.actor);
        }
        // One shape inside any region keeps the whole actor in, and an actor without shapes is
        // never put outside.
        if (allOut) outside.insert(e.actor);
    }
    // Actors that just left drop their pairs; those back pair again as Bullet finds them.
    for (Entry& e : mEntries)
        if (outside.count(e.actor) && !mOutside.count(e.actor) && e.object->getBroadphaseHandle() != nullptr)
            mBroadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(e.object->getBroadphaseHandle(),
                                                                                         mDispatcher.get());
    // Swapped only after the loop above, which needs the previous mOutside to pick out actors that
    // have just left.
    mOutside.swap(outside);
    mReportedOutside.swap(told);
}

}  // namespace physx::sdk
