// Scene queries: rays, sweeps and overlaps against every query shape of the
// scene at its current pose, with the filtering, blocking and touch rules of
// the query; pruning structures; the static timestamp.
#include "core/CollisionCore.h"
#include "internal/Actors.h"
#include "internal/PruningStructure.h"
#include "internal/Scenes.h"

#include "PxGeometryQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace physx::sdk {
namespace {

// Checks the ray and sweep direction and distance before any work is done. The comparisons are
// written as a negated "in range", so a NaN length or distance fails too. The length may differ
// from 1 by 0.001, so 0.9995 passes and 0.99 is refused. An infinite distance passes, which the
// callers have to cope with.
bool unitDirection(const PxVec3& d, float distance, const char* caller) {
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!finite(d) || !(std::fabs(length - 1.0f) <= 1e-3f) || !(distance >= 0.0f)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the direction (%g, %g, %g) is not a finite unit vector or the distance %g is negative",
                  caller, double(d.x), double(d.y), double(d.z), double(distance));
        return false;
    }
    return true;
}

// Rescales the quaternion to length 1 and leaves the position as it is, so that a slightly drifted
// rotation does not scale the shapes placed by it.
PxTransform unitPose(const PxTransform& t) { return {core::normalized(t.q), t.p}; }

// Boxes that merely touch count as meeting: [0, 1] and [1, 2] on an axis overlap at 1. The exact
// test that follows then decides such borderline cases.
bool boxesMeet(const PxBounds3& a, const PxBounds3& b) {
    return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y &&
           b.minimum.y <= a.maximum.y && a.minimum.z <= b.maximum.z && b.minimum.z <= a.maximum.z;
}

// Whether the ray's segment crosses a box.
bool rayMeetsBox(const PxVec3& o, const PxVec3& d, float distance, const PxBounds3& b) {
    // The stretch of the ray still inside every slab seen so far. It starts as the whole segment,
    // so a box behind the origin or beyond the distance ends with t0 > t1, and an origin inside
    // the box keeps t0 at 0.
    float t0 = 0.0f, t1 = distance;
    // The loop indexes x, y and z through a pointer to x, so it relies on the three being
    // consecutive floats.
    const float* oo = &o.x;
    const float* dd = &d.x;
    const float* lo = &b.minimum.x;
    const float* hi = &b.maximum.x;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab would divide by zero below. It either lies between the two
        // planes for its whole length or misses the box.
        if (dd[i] == 0.0f) {
            if (oo[i] < lo[i] || oo[i] > hi[i]) return false;
            continue;
        }
        // Distances to the two planes; min and max put them in order when the direction is
        // negative. With origin 0, direction 1 and a slab from 2 to 4 they are 2 and 4, so a
        // segment of length 1 leaves t0 = 2 and t1 = 1, a miss.
        float a = (lo[i] - oo[i]) / dd[i], c = (hi[i] - oo[i]) / dd[i];
        t0 = std::max(t0, std::min(a, c));
        t1 = std::min(t1, std::max(a, c));
        if (t0 > t1) return false;
    }
    return true;
}

template <class Hit>
float distanceOf(const Hit& hit) {
    if constexpr (sizeof(Hit) == 64)
        return hit.distance;
    else
        return 0.0f;
}

// Gathers one query's hits: the nearest block, and touches nearer than it,
// the nearest that fit the buffer. The scratch is kept per thread, so that a
// query allocates only when it finds more touches than any before it.
template <class Hit>
class Collector {
public:
    // Resets both the scratch and the caller's callback, so results of an earlier query in the
    // same buffer cannot leak into this one. Since the scratch belongs to the thread and the hit
    // type, only one collector of a type may be in use on a thread at a time.
    Collector(PxHitCallback<Hit>& out, const PxQueryFilterData& filter, PxQueryFilterCallback* callback)
        : mOut(out), mFilter(filter), mCallback(callback), mTouches(scratch()) {
        mTouches.clear();
        mOut.hasBlock = false;
        mOut.nbTouches = 0;
        mOut.block = clearedHit<Hit>();
    }

    // The pre-filter's answer for a candidate shape (eNONE skips it).
    PxQueryHitType::Enum typeOf(const PxShape& shape, const PxRigidActor& actor, PxHitFlags& flags) const {
        PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
        if (mCallback && mFilter.flags.isSet(PxQueryFlag::ePREFILTER))
            type = mCallback->preFilter(mFilter.data, &shape, &actor, flags);
        return type;
    }

    // Takes a hit of the given type; true when the query can stop.
    bool add(Hit hit, PxQueryHitType::Enum type) {
        // The post-filter's answer replaces the type that the pre-filter or the default gave; it
        // does not combine with it.
        if (mCallback && mFilter.flags.isSet(PxQueryFlag::ePOSTFILTER)) type = mCallback->postFilter(mFilter.data, hit);
        if (type == PxQueryHitType::eNONE) return false;
        // This comes before the eNO_BLOCK rule on purpose: overlap raises eNO_BLOCK on every
        // query, and an any-hit overlap must still report its hit as the block.
        if (mFilter.flags.isSet(PxQueryFlag::eANY_HIT)) {
            mOut.block = hit;
            mOut.hasBlock = true;
            return true;
        }
        if (mFilter.flags.isSet(PxQueryFlag::eNO_BLOCK)) type = PxQueryHitType::eTOUCH;
        if (type == PxQueryHitType::eBLOCK) {
            // The strict comparison keeps the first block found when two are equally near.
            if (!mOut.hasBlock || distanceOf(hit) < distanceOf(mOut.block)) {
                mOut.block = hit;
                mOut.hasBlock = true;
            }
        } else {
            mTouches.push_back(hit);
        }
        return false;
    }

    // The block nearer than any limit a later shape could beat.
    float reach(float distance) const { return mOut.hasBlock ? std::min(distance, distanceOf(mOut.block)) : distance; }

    bool finish() {
        // Touches were gathered while the block was still unknown or farther away, so those behind
        // the final block are dropped only now. With a block at 3, a touch at 5 goes and one at
        // exactly 3 stays.
        if (mOut.hasBlock) {
            float limit = distanceOf(mOut.block);
            mTouches.erase(std::remove_if(mTouches.begin(), mTouches.end(),
                                          [limit](const Hit& h) { return distanceOf(h) > limit; }),
                           mTouches.end());
        }
        // Without a touch buffer nothing is kept, whatever maxNbTouches says; this also keeps the
        // copy below from running with a null target.
        std::size_t keep = std::min<std::size_t>(mTouches.size(), mOut.touches ? mOut.maxNbTouches : 0);
        // Only the part that is kept needs sorting. With room for two and touches at 7, 1 and 4,
        // the buffer gets 1 and 4 in that order.
        std::partial_sort(mTouches.begin(), mTouches.begin() + keep, mTouches.end(),
                          [](const Hit& a, const Hit& b) { return distanceOf(a) < distanceOf(b); });
        if (keep > 0) std::memcpy(static_cast<void*>(mOut.touches), mTouches.data(), keep * sizeof(Hit));
        mOut.nbTouches = static_cast<PxU32>(keep);
        // Called at most once per query, when some touches did not fit, and after the nearest ones
        // are in the buffer.
        if (mTouches.size() > keep) mOut.processTouches(mOut.touches, mOut.nbTouches);
        mOut.finalizeQuery();
        return mOut.hasAnyHits();
    }

private:
    static std::vector<Hit>& scratch() {
        thread_local std::vector<Hit> touches;
        return touches;
    }
    PxHitCallback<Hit>& mOut;
    // Held by reference, so the filter data must outlive the collector. overlap therefore declares
    // its changed copy before the collector.
    const PxQueryFilterData& mFilter;
    PxQueryFilterCallback* mCallback;
    std::vector<Hit>& mTouches;
};

}  // namespace

// Walks the entries in order and calls visit with the actor, the shape and the shape's world pose.
// A true from visit ends the whole walk, not just the current actor, which is how an any-hit query
// stops early.
template <class Visit>
void Scene::forQueryShapes(const PxQueryFilterData& filter, Visit&& visit) {
    const bool statics = filter.flags.isSet(PxQueryFlag::eSTATIC);
    const bool dynamics = filter.flags.isSet(PxQueryFlag::eDYNAMIC);
    const PxFilterData& q = filter.data;
    // Four zero words mean that no word filtering is wanted, so every query shape passes.
    const bool words = (q.word0 | q.word1 | q.word2 | q.word3) != 0;
    PxShape* shapes[16];
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        const Entry& e = mEntries[i];
        if (e.dynamic ? !dynamics : !statics) continue;
        const PxTransform actorPose = unitPose(e.actor->getGlobalPose());
        const PxU32 n = e.actor->getNbShapes();
        // Shapes are fetched in batches of 16 to avoid an allocation: an actor with 20 shapes
        // gives batches from 0 and 16, of 16 and 4.
        for (PxU32 start = 0; start < n; start += 16) {
            PxU32 got = e.actor->getShapes(shapes, 16, start);
            for (PxU32 k = 0; k < got; ++k) {
                PxShape& s = *shapes[k];
                if (!s.getFlags().isSet(PxShapeFlag::eSCENE_QUERY_SHAPE)) continue;
                if (words) {
                    PxFilterData f = s.getQueryFilterData();
                    // One shared bit in one pair of equal-numbered words is enough. A query word0
                    // of 6 accepts a shape word0 of 4 (6 & 4 = 4) and skips one of 1 if the other
                    // words share nothing.
                    if (((q.word0 & f.word0) | (q.word1 & f.word1) | (q.word2 & f.word2) | (q.word3 & f.word3)) == 0)
                        continue;
                }
                if (visit(*e.actor, s, core::compose(actorPose, unitPose(s.getLocalPose())))) return;
            }
        }
    }
}

bool Scene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits,
                    PxHitFlags hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall,
                    const PxQueryCache*) {
    if (!unitDirection(unitDir, distance, "PxScene::raycast") || !finite(origin)) return false;
    // Actor poses and shapes are read below, so a step task that is still running has to end
    // first.
    waitIdleStep();
    Collector<PxRaycastHit> collector(hits, filterData, filterCall);
    forQueryShapes(filterData, [&](PxRigidActor& actor, PxShape& shape, const PxTransform& pose) {
        // A fresh copy for each shape, because the pre-filter may change the flags and that must
        // not carry over to the next shape.
        PxHitFlags flags = hitFlags;
        PxQueryHitType::Enum type = collector.typeOf(shape, actor, flags);
        if (type == PxQueryHitType::eNONE) return false;
        PxGeometryHolder g = shape.getGeometry();
        // Once a block is known, the search is shortened to it, so later shapes are tested only up
        // to that distance.
        float reach = collector.reach(distance);
        if (!rayMeetsBox(origin, unitDir, reach, core::geometryBounds(g.any(), pose, 1.0f))) return false;
        PxRaycastHit hit;
        if (PxGeometryQuery::raycast(origin, unitDir, g.any(), pose, reach, flags, 1, &hit) == 0) return false;
        hit.actor = &actor;
        hit.shape = &shape;
        return collector.add(hit, type);
    });
    return collector.finish();
}

// Each shape goes through the pre-filter, then a test of its bounds against the box of the whole
// path, then the exact sweep, so that the costly test runs last and least often.
bool Scene::sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, float distance,
                  PxSweepCallback& hits, PxHitFlags hitFlags, const PxQueryFilterData& filterData,
                  PxQueryFilterCallback* filterCall, const PxQueryCache*, float inflation) {
    const char* caller = "PxScene::sweep";
    if (!unitDirection(unitDir, distance, caller) || !Shape::validGeometry(geometry, caller)) return false;
    if (!validPose(pose) || !(inflation >= 0.0f)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the pose is not finite or the inflation is negative", caller);
        return false;
    }
    waitIdleStep();
    Collector<PxSweepHit> collector(hits, filterData, filterCall);
    const PxTransform start = unitPose(pose);
    const PxBounds3 from = core::geometryBounds(geometry, start, 1.0f);
    forQueryShapes(filterData, [&](PxRigidActor& actor, PxShape& shape, const PxTransform& shapePose) {
        PxHitFlags flags = hitFlags;
        PxQueryHitType::Enum type = collector.typeOf(shape, actor, flags);
        if (type == PxQueryHitType::eNONE) return false;
        PxGeometryHolder g = shape.getGeometry();
        float reach = collector.reach(distance);
        // The swept box: the shape's bounds at the start and at the end, grown by the inflation.
        PxBounds3 path = from;
        // An infinite reach times a zero direction component would be NaN and spoil the box. The
        // cap shapes only this culling box; the exact sweep still gets the full reach.
        float travel = std::min(reach, 1e7f);
        // The motion is straight, so the box around start and end covers everything between. A box
        // from 0 to 1 moving 5 along x gives 0 to 6, and an inflation of 0.5 widens that to -0.5
        // to 6.5.
        core::include(path, {{from.minimum.x + unitDir.x * travel, from.minimum.y + unitDir.y * travel,
                              from.minimum.z + unitDir.z * travel},
                             {from.maximum.x + unitDir.x * travel, from.maximum.y + unitDir.y * travel,
                              from.maximum.z + unitDir.z * travel}});
        path.minimum = {path.minimum.x - inflation, path.minimum.y - inflation, path.minimum.z - inflation};
        path.maximum = {path.maximum.x + inflation, path.maximum.y + inflation, path.maximum.z + inflation};
        if (!boxesMeet(path, core::geometryBounds(g.any(), shapePose, 1.0f))) return false;
        PxSweepHit hit;
        if (!PxGeometryQuery::sweep(unitDir, reach, geometry, start, g.any(), shapePose, hit, flags, inflation))
            return false;
        hit.actor = &actor;
        hit.shape = &shape;
        return collector.add(hit, type);
    });
    return collector.finish();
}

bool Scene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                    const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) {
    const char* caller = "PxScene::overlap";
    if (!Shape::validGeometry(geometry, caller)) return false;
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the pose is not finite or its quaternion is zero", caller);
        return false;
    }
    waitIdleStep();
    // Overlaps have no order along a path: each one touches, unless any-hit
    // takes the first as the block.
    PxQueryFilterData touching = filterData;
    touching.flags.raise(PxQueryFlag::eNO_BLOCK);
    Collector<PxOverlapHit> collector(hits, touching, filterCall);
    const PxTransform at = unitPose(pose);
    const PxBounds3 box = core::geometryBounds(geometry, at, 1.0f);
    forQueryShapes(filterData, [&](PxRigidActor& actor, PxShape& shape, const PxTransform& shapePose) {
        // A local set of flags that exists for the pre-filter's signature; the overlap test itself
        // takes none.
        PxHitFlags flags(PxU16(PxHitFlag::eDEFAULT));
        PxQueryHitType::Enum type = collector.typeOf(shape, actor, flags);
        if (type == PxQueryHitType::eNONE) return false;
        PxGeometryHolder g = shape.getGeometry();
        if (!boxesMeet(box, core::geometryBounds(g.any(), shapePose, 1.0f))) return false;
        if (!PxGeometryQuery::overlap(geometry, at, g.any(), shapePose)) return false;
        // An overlap has no position, normal or distance to fill in, so the hit starts cleared and
        // gets just its actor and shape.
        PxOverlapHit hit = clearedHit<PxOverlapHit>();
        hit.actor = &actor;
        hit.shape = &shape;
        return collector.add(hit, type);
    });
    return collector.finish();
}

void Scene::addActors(const PxPruningStructure& structure) {
    auto& s = const_cast<PruningStructure&>(static_cast<const PruningStructure&>(structure));
    // The mark is set before the actors go in, so a structure can be handed to a scene only once.
    if (!s.markAdded()) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::addActors: the pruning structure was added already");
        return;
    }
    const std::vector<PxRigidActor*>& actors = s.actors();
    std::vector<PxActor*> list(actors.begin(), actors.end());
    addActors(list.data(), static_cast<PxU32>(list.size()));
}

// A hint below 4 is reported and the old value stays.
void Scene::setDynamicTreeRebuildRateHint(PxU32 hint) {
    if (hint < 4) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setDynamicTreeRebuildRateHint: %u is below the least hint, 4", hint);
        return;
    }
    mDesc.dynamicTreeRebuildRateHint = hint;
}

PxU32 Scene::getSceneQueryStaticTimestamp() const {
    // A fingerprint of every static actor, its pose and its shapes' poses and
    // geometry: the timestamp rises when it changes.
    std::uint64_t print = 1469598103934665603ull;
    // Folds bytes one at a time with xor and then multiply, so the result depends on their order
    // as well as their values.
    auto mix = [&print](const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) print = (print ^ b[i]) * 1099511628211ull;
    };
    PxShape* shapes[16];
    for (const Entry& e : mEntries) {
        if (e.dynamic) continue;
        // The actor's address goes in as well, so replacing a static by an identical one changes
        // the fingerprint.
        mix(&e.actor, sizeof e.actor);
        PxTransform pose = e.actor->getGlobalPose();
        mix(&pose, sizeof pose);
        PxU32 n = e.actor->getNbShapes();
        // Mixing the count marks where one actor's shapes end, and makes an added or removed shape
        // show.
        mix(&n, sizeof n);
        for (PxU32 start = 0; start < n; start += 16) {
            PxU32 got = e.actor->getShapes(shapes, 16, start);
            for (PxU32 k = 0; k < got; ++k) {
                PxTransform local = shapes[k]->getLocalPose();
                PxGeometryHolder g = shapes[k]->getGeometry();
                PxU8 flags = shapes[k]->getFlags().raw();
                mix(&local, sizeof local);
                mix(&g, sizeof g);
                mix(&flags, sizeof flags);
            }
        }
    }
    std::lock_guard<std::mutex> lock(mQueryMutex);
    // The comparison happens only when someone asks, so the stamp rises by at most 1 per call,
    // however many statics changed since the last one.
    if (print != mStaticPrint) {
        mStaticPrint = print;
        ++mStaticStamp;
    }
    return mStaticStamp;
}

}  // namespace physx::sdk
