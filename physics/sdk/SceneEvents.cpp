// What a step reports, gathered and delivered at fetch on the caller's
// thread: contact reports from Bullet's manifolds and our pair table, trigger
// pairs from our own overlap test, wake and sleep from activation changes,
// out-of-bounds objects, and the callback settings. Every event reaches the
// simulation-event callback from deliverContacts and deliverOthers only.
#include "core/CollisionCore.h"
#include "internal/Aggregates.h"
#include "internal/Physics.h"
#include "internal/Scenes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace physx::sdk {
namespace {

// The user pointer was stored from a PxActor*, so the void* is first read back as that type and
// only then cast down. Going straight to PxRigidActor* would give a wrong address wherever the two
// types' pointers differ.
PxRigidActor* actorOf(const btCollisionObject* object) {
    return static_cast<PxRigidActor*>(static_cast<PxActor*>(object->getUserPointer()));
}

// Maps a Bullet child index to our shape. An object without a compound has one shape and ignores
// the index. In a compound, an index out of range, such as the -1 Bullet uses for no child, falls
// back to child 0, and an empty compound gives null.
const Shape* childShape(const btCollisionObject* object, int index) {
    if (!object->getCollisionShape()->isCompound()) return static_cast<const Shape*>(object->getCollisionShape()->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    if (compound->getNumChildShapes() == 0) return nullptr;
    if (index < 0 || index >= compound->getNumChildShapes()) index = 0;
    return static_cast<const Shape*>(compound->getChildShape(index)->getUserPointer());
}

// The inverse of childShape, by linear search. It gives -1 when the shape is not among the
// object's children, and gatherTriggers then skips the pair.
int childIndex(const btCollisionObject* object, const Shape* shape) {
    for (int i = 0; i < bulletChildCount(*object); ++i)
        if (bulletChild(*object, i)->getUserPointer() == shape) return i;
    return -1;
}


// A manifold holds at most 4 points, and a shape pair has one manifold.
constexpr PxU32 kMaxPoints = 8;

using Point = ContactGather::Point;
using ActorPair = ContactGather::ActorPair;

// The largest 32-bit value, so that it sorts behind every real report index when g.found is
// sorted.
constexpr std::uint32_t kUnreported = 0xFFFFFFFFu;  // a new touch without a report

// A pair's contact stream, patches then points, and its impulses after it.
PxU32 contactStreamSize(PxU32 patches, PxU32 points) {
    return PxU32(patches * sizeof(PxContactPatch) + points * sizeof(PxContactPoint));
}
// The impulses begin at the rounded end of the patches and points, so the padding between them is
// part of the size. The fill loop in gatherContacts has to place them by the same rule.
PxU32 requiredBufferSize(PxU32 patches, PxU32 points) {
    return streamRoundUp(contactStreamSize(patches, points)) + points * PxU32(sizeof(float));
}

// The deepest separation of two child shapes, from Bullet's closest-point
// algorithms; the compounds' child filters are not involved.
class DeepestResult final : public btManifoldResult {
public:
    DeepestResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {
        m_closestPointDistanceThreshold = 0;
    }
    // Does not call the base class, which would write to a persistent manifold; separation
    // supplies none. Depth is negative when the shapes overlap, so the minimum is the deepest
    // point.
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        deepest = std::min(deepest, float(depth));
    }
    // Stays at this huge value when the algorithm reports no point, which callers read as not
    // touching.
    float deepest = 3.4e38f;
};

// Runs one closest-point query between child ia of oa and child ib of ob. The result is positive
// when they are apart, zero or less when they touch, and 3.4e38 when Bullet has no algorithm for
// the two shape types or reports no point.
float separation(btCollisionDispatcher& dispatcher, const btCollisionObject* oa, int ia, const btCollisionObject* ob,
                 int ib) {
    // A child's world transform is the object's transform times the child's local one, in that
    // order. The wrapper takes it ready-made, so the query never goes through the compound itself.
    btTransform ta = oa->getWorldTransform() * bulletChildTransform(*oa, ia);
    btTransform tb = ob->getWorldTransform() * bulletChildTransform(*ob, ib);
    btCollisionObjectWrapper wa(nullptr, bulletChild(*oa, ia), oa, ta, -1, ia);
    btCollisionObjectWrapper wb(nullptr, bulletChild(*ob, ib), ob, tb, -1, ib);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr) return 3.4e38f;
    DeepestResult result(&wa, &wb);
    btDispatcherInfo info;
    algorithm->processCollision(&wa, &wb, info, &result);
    // The algorithm lives in memory owned by the dispatcher: its destructor is run by hand and the
    // memory handed back, in that order. A plain delete would bypass the dispatcher's allocator.
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result.deepest;
}

// Anything but a rigid dynamic has no threshold of its own and gives the largest float. With the
// minimum taken over both actors, a dynamic on a static is then judged by the dynamic's threshold
// alone.
float reportThreshold(const PxRigidActor* actor) {
    if (actor->getConcreteType() != PxConcreteType::eRIGID_DYNAMIC) return 3.4028235e38f;
    return static_cast<const PxRigidDynamic*>(actor)->getContactReportThreshold();
}

// Appends the raw bytes of a value. The copy goes through memcpy because the end of the byte
// vector need not be aligned for T. Growing may move the storage, so addresses into it must not be
// kept while records are still being added.
template <class T>
void put(std::vector<unsigned char>& bytes, const T& value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

}  // namespace

// Has to run before the solver changes the bodies: gatherContacts later hands these values out as
// the pre-solver velocities, next to the ones it reads from the bodies after the step.
void Scene::snapshotVelocities() {
    for (Entry& e : mEntries)
        if (e.dynamic) {
            e.preLinear = e.dynamic->mBody.getLinearVelocity();
            e.preAngular = e.dynamic->mBody.getAngularVelocity();
        }
}

void Scene::gatherEvents() {
    // The gather functions below only append to mEvents, so the previous step's events must go
    // first. Pointers handed out in those events end here too.
    mEvents.clear();
    gatherContacts();
    gatherTriggers();
    gatherActivity();
    gatherOutOfBounds();
    mEvents.constraintBreaks = mBreaks;  // one record per constraint the step broke
    drawDebug();
}

void Scene::gatherContacts() {
    // No pair reports and none touched last step: nothing to find or lose.
    if (mReportPairs == 0 && mTouches.empty()) {
        // The block count describes the latest step only, so it is reset even when there is
        // nothing to gather.
        mBlocksUsed = 0;
        return;
    }
    ContactGather& g = mGather;
    // The points of every pair whose flags ask for reports, in runs by
    // shape pair.
    g.points.clear();
    g.runs.clear();
    btDispatcher* dispatcher = mWorld->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const PairDecision* pair = findPair(a, b);
        if (pair == nullptr) continue;
        PairKey key = keyOf(a, b);
        // keyOf fixes the order of the two objects independently of the manifold's. When they
        // differ, the child indices and the normal must be exchanged as well, or shapes and
        // normals would be assigned to the wrong side.
        const bool swapped = key.first != a;
        // A manifold's points mostly share their child indices: the shapes
        // and decision of the last point are kept.
        int lastIndex0 = -2, lastIndex1 = -2;
        const Shape* s0 = nullptr;
        const Shape* s1 = nullptr;
        const ShapePairDecision* d = nullptr;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            if (p.m_index0 != lastIndex0 || p.m_index1 != lastIndex1) {
                lastIndex0 = p.m_index0;
                lastIndex1 = p.m_index1;
                s0 = childShape(key.first, swapped ? p.m_index1 : p.m_index0);
                s1 = childShape(key.second, swapped ? p.m_index0 : p.m_index1);
                d = nullptr;
                for (const ShapePairDecision& s : pair->shapes)
                    if (s.a == s0 && s.b == s1) d = &s;
            }
            // Both conditions matter: the shape pair must have contacts at all, and at least one
            // of its flags must ask for a report. Other points are dropped here and never enter
            // the touch list.
            if (d == nullptr || !d->contacts || (d->flags.raw() & kContactReportFlags) == 0) continue;
            const TouchKey touchKey{key.first, s0, key.second, s1};
            // A new run starts only when the key differs from the last run's. A shape pair met
            // again later gets a second run, which the sort below brings next to the first.
            if (g.runs.empty() || g.runs.back().key != touchKey)
                g.runs.push_back(ContactGather::Run{touchKey, d, {key.first, key.second}, PxU32(g.points.size()), 0});
            ContactGather::Run& run = g.runs.back();
            // Limits each run. The merge further down applies the same limit to the pair as a
            // whole.
            if (run.count == kMaxPoints) continue;
            // Bullet's normal points from B to A.
            btVector3 n = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            btVector3 at = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            g.points.push_back(Point{fromBt(at), p.getDistance(), fromBt(n), p.getAppliedImpulse()});
            ++run.count;
        }
    }
    // By key, so that the manifolds of one shape pair (a compound's child
    // pairs) come together in the order they were found, and so that the
    // last step's touches can be walked beside them.
    std::sort(g.runs.begin(), g.runs.end(), [](const ContactGather::Run& l, const ContactGather::Run& r) {
        // std::sort is not stable, so the index of the first point breaks ties and keeps runs of
        // equal key in the order they were found.
        return l.key < r.key || (l.key == r.key && l.first < r.first);
    });

    g.reported.clear();
    g.patches.clear();
    g.reportedPoints.clear();
    g.touches.clear();
    g.found.clear();
    g.lost.clear();
    // A step of zero length would divide by zero below; with 1 the impulse sum itself stands in
    // for the force.
    const float dt = mDt > 0.0f ? mDt : 1.0f;
    // Both lists are sorted by key, so one pass compares them. With A and C touching last step and
    // B and C now, A is passed on the way to B and is lost, B is new, and C matches and persists.
    std::size_t old = 0;  // the walk through last step's touches
    for (std::size_t r0 = 0; r0 < g.runs.size();) {
        const ContactGather::Run& run = g.runs[r0];
        Point points[kMaxPoints];
        PxU32 count = 0;
        std::size_t r1 = r0;
        // Joins the runs of one shape pair, up to kMaxPoints. Runs of 4, 3 and 4 points give 8:
        // all of the first two and one of the third.
        for (; r1 < g.runs.size() && g.runs[r1].key == run.key; ++r1)
            for (PxU32 k = 0; k < g.runs[r1].count && count < kMaxPoints; ++k)
                points[count++] = g.points[g.runs[r1].first + k];
        r0 = r1;
        while (old < mTouches.size() && mTouches[old].first < run.key) g.lost.push_back(std::uint32_t(old++));
        const bool was = old < mTouches.size() && mTouches[old].first == run.key;
        const bool wasOver = was && mTouches[old].second.forceOver;
        if (was) ++old;

        const Shape* shape0 = std::get<1>(run.key);
        const Shape* shape1 = std::get<3>(run.key);
        PxRigidActor* x = actorOf(run.objects[0]);
        PxRigidActor* y = actorOf(run.objects[1]);
        float force = 0.0f;
        for (PxU32 k = 0; k < count; ++k) force += points[k].impulse;
        // The impulses are summed over the step, so the division gives a mean force: two points of
        // 0.5 each in a step of 0.02 make 50.
        force /= dt;
        const bool over = force >= std::min(reportThreshold(x), reportThreshold(y));
        const PxU16 f = run.decision->flags.raw();
        PxU16 events = 0;
        // Each event is masked with the pair's flags, so only what was asked for is set. Touch and
        // threshold are tracked apart: a pair that persists can still cross its threshold upwards
        // or downwards in the same step.
        if (!was) events |= f & PxPairFlag::eNOTIFY_TOUCH_FOUND;
        if (was) events |= f & PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
        if (over && !wasOver) events |= f & PxPairFlag::eNOTIFY_THRESHOLD_FORCE_FOUND;
        if (over && wasOver) events |= f & PxPairFlag::eNOTIFY_THRESHOLD_FORCE_PERSISTS;
        if (!over && wasOver) events |= f & PxPairFlag::eNOTIFY_THRESHOLD_FORCE_LOST;
        const ReportedTouch t{{x, y}, {const_cast<Shape*>(shape0), const_cast<Shape*>(shape1)}, f, true, over, true};
        // Kept even if no event results: the next step needs it to tell found from persisting, and
        // to report the loss. Being appended in run order, g.touches is sorted by key, which the
        // walk through mTouches relies on.
        g.touches.emplace_back(run.key, t);
        // The index is that of the report pushed at the end of this iteration, so nothing may be
        // added to g.reported in between. Pairs of an actor with itself take no part in the
        // first-touch search.
        if (!was && x != y)
            g.found.emplace_back(ActorPair{x, y}, events != 0 ? std::uint32_t(g.reported.size()) : kUnreported);
        if (events == 0) continue;
        ContactGather::Reported r{};
        r.actors = {x, y};
        r.extraFlags = f;
        r.pair.shapes[0] = t.shapes[0];
        r.pair.shapes[1] = t.shapes[1];
        r.pair.events = events;
        r.hasPoints = (f & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0;
        r.firstPatch = PxU32(g.patches.size());
        r.firstPoint = PxU32(g.reportedPoints.size());
        if (r.hasPoints) {
            // Patches: points that share a normal (one material pair per shape pair).
            PxMaterial* m[2] = {nullptr, nullptr};
            if (count > 0) {
                shape0->getMaterials(&m[0], 1, 0);
                shape1->getMaterials(&m[1], 1, 0);
            }
            // Without a material on both sides there is nothing to average, and the three
            // coefficients are reported as 0.
            const bool both = m[0] && m[1];
            bool taken[kMaxPoints] = {};
            // Each point not yet taken opens a patch and collects the later ones whose normal
            // agrees with it, to a cosine of at least 0.999 (about 2.6 degrees). The points are
            // stored patch by patch, not in their old order: with normals up, side, up, the first
            // patch starts at 0 and holds points 0 and 2, the second starts at 2 and holds point
            // 1.
            for (PxU32 i = 0; i < count; ++i) {
                if (taken[i]) continue;
                PxContactPatch patch{};
                patch.normal = points[i].normal;
                patch.startContactIndex = PxU8(r.nbPoints);
                for (PxU32 j = i; j < count; ++j) {
                    const PxVec3& n = points[j].normal;
                    if (taken[j] || n.x * patch.normal.x + n.y * patch.normal.y + n.z * patch.normal.z < 0.999f) continue;
                    taken[j] = true;
                    g.reportedPoints.push_back(points[j]);
                    ++r.nbPoints;
                    ++patch.nbContacts;
                }
                patch.restitution = both ? 0.5f * (m[0]->getRestitution() + m[1]->getRestitution()) : 0.0f;
                patch.dynamicFriction = both ? 0.5f * (m[0]->getDynamicFriction() + m[1]->getDynamicFriction()) : 0.0f;
                patch.staticFriction = both ? 0.5f * (m[0]->getStaticFriction() + m[1]->getStaticFriction()) : 0.0f;
                patch.invMassScale0 = patch.invInertiaScale0 = patch.invMassScale1 = patch.invInertiaScale1 = 1.0f;
                g.patches.push_back(patch);
                ++r.nbPatches;
            }
        }
        g.reported.push_back(r);
    }
    while (old < mTouches.size()) g.lost.push_back(std::uint32_t(old++));

    // The first touch of an actor pair: the first new shape pair (reported
    // or not) of an actor pair none of whose shape pairs touched last step.
    if (!g.found.empty()) {
        g.actorPairs.clear();
        // Still last step's touches: mTouches is swapped only after the lost pairs are handled.
        for (const auto& [key, touch] : mTouches) g.actorPairs.emplace_back(touch.actors[0], touch.actors[1]);
        std::sort(g.actorPairs.begin(), g.actorPairs.end());
        // Sorts by actor pair, then by report index, with kUnreported last. The first entry of
        // each actor pair is therefore its earliest report, or kUnreported when it has none.
        std::sort(g.found.begin(), g.found.end());
        for (std::size_t i = 0; i < g.found.size(); ++i) {
            if (i > 0 && g.found[i - 1].first == g.found[i].first) continue;
            if (g.found[i].second == kUnreported) continue;
            if (std::binary_search(g.actorPairs.begin(), g.actorPairs.end(), g.found[i].first)) continue;
            g.reported[g.found[i].second].pair.flags |= PxContactPairFlag::eACTOR_PAIR_HAS_FIRST_TOUCH;
        }
    }
    // Pairs touching last step and not now: lost.
    if (!g.lost.empty()) {
        // The actors are compared, never called: they may have left the scene.
        g.inScene.clear();
        for (const Entry& e : mEntries) g.inScene.push_back(e.actor);
        std::sort(g.inScene.begin(), g.inScene.end());
        g.actorPairs.clear();
        // The actor pairs that still touch. A lost shape pair whose actors are in this list ended
        // only one of several touches and does not get eACTOR_PAIR_LOST_TOUCH.
        for (const auto& [key, touch] : g.touches) g.actorPairs.emplace_back(touch.actors[0], touch.actors[1]);
        std::sort(g.actorPairs.begin(), g.actorPairs.end());
        for (const std::uint32_t i : g.lost) {
            const ReportedTouch& t = mTouches[i].second;
            PxU16 events = t.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST;
            // Losing the touch also ends a force that was over the threshold, so one report can
            // carry both events.
            if (t.forceOver) events |= t.pairFlags & PxPairFlag::eNOTIFY_THRESHOLD_FORCE_LOST;
            if (events == 0) continue;
            // A lost report has no points and leaves extraFlags at zero, so it takes no room in
            // the stream and asks for no extra data.
            ContactGather::Reported r{};
            r.actors = {t.actors[0], t.actors[1]};
            r.pair.shapes[0] = t.shapes[0];
            r.pair.shapes[1] = t.shapes[1];
            r.pair.events = events;
            if (!std::binary_search(g.inScene.begin(), g.inScene.end(), static_cast<const PxActor*>(t.actors[0])))
                r.pair.flags |= PxContactPairFlag::eREMOVED_SHAPE_0;
            if (!std::binary_search(g.inScene.begin(), g.inScene.end(), static_cast<const PxActor*>(t.actors[1])))
                r.pair.flags |= PxContactPairFlag::eREMOVED_SHAPE_1;
            if (!std::binary_search(g.actorPairs.begin(), g.actorPairs.end(), r.actors))
                r.pair.flags |= PxContactPairFlag::eACTOR_PAIR_LOST_TOUCH;
            g.reported.push_back(r);
        }
    }
    // From here on mTouches holds this step's touches, ready for the next one. The indices in
    // g.lost refer to the old list and must not be used any more.
    mTouches.swap(g.touches);
    std::vector<ContactGather::Reported>& reported = g.reported;

    // One header per actor pair, its pairs together, then the streams.
    // Sorted by index, ties in the order found.
    std::vector<std::uint32_t>& order = g.order;
    order.resize(reported.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = std::uint32_t(i);
    // Found in key order, the reports are mostly in actor order already.
    const auto byActors = [&](std::uint32_t l, std::uint32_t r) {
        return reported[l].actors < reported[r].actors || (reported[l].actors == reported[r].actors && l < r);
    };
    if (!std::is_sorted(order.begin(), order.end(), byActors)) std::sort(order.begin(), order.end(), byActors);
    std::vector<std::size_t>& streamAt = g.streamAt;
    streamAt.resize(reported.size());
    std::size_t streamSize = 0;
    // Sizes the stream in one go, so that it never moves while it is filled. The rounding must
    // match the step of streamEnd below, which the assert checks.
    for (const ContactGather::Reported& r : reported)
        if (r.hasPoints && r.nbPoints > 0) streamSize += streamRoundUp(requiredBufferSize(r.nbPatches, r.nbPoints));
    mEvents.stream.assign(streamSize, 0);
    std::size_t streamEnd = 0;
    for (std::size_t i = 0; i < reported.size(); ++i) {
        ContactGather::Reported& r = reported[order[i]];
        if (i == 0 || reported[order[i - 1]].actors != r.actors) {
            PxContactPairHeader h{};
            h.actors[0] = r.actors.first;
            h.actors[1] = r.actors.second;
            // For now an index, not an address: mEvents.pairs is still growing and may move. The
            // loop at the end turns it into a pointer, as it does with extraDataStream.
            h.pairs = reinterpret_cast<const PxContactPair*>(mEvents.pairs.size());
            // Extra data, as the flags of the actor pair's first reported pair ask.
            const PxU16 f = r.extraFlags & (PxPairFlag::ePRE_SOLVER_VELOCITY | PxPairFlag::ePOST_SOLVER_VELOCITY |
                                             PxPairFlag::eCONTACT_EVENT_POSE);
            const std::size_t extraStart = mEvents.extra.size();
            // The actors are looked up only when extra data is wanted. A header that starts with a
            // lost pair has f at zero, so find is not called with an actor that may have gone.
            Entry* e[2] = {f ? find(*r.actors.first) : nullptr, f ? find(*r.actors.second) : nullptr};
            auto velocities = [&](PxContactPairExtraDataType::Enum type, bool pre) {
                PxContactPairVelocity v{};
                v.type = type;
                for (int k = 0; k < 2; ++k)
                    if (e[k] && e[k]->dynamic) {
                        v.linearVelocity[k] = fromBt(pre ? e[k]->preLinear : e[k]->dynamic->mBody.getLinearVelocity());
                        v.angularVelocity[k] = fromBt(pre ? e[k]->preAngular : e[k]->dynamic->mBody.getAngularVelocity());
                    }
                put(mEvents.extra, v);
            };
            if (f & PxPairFlag::ePRE_SOLVER_VELOCITY) velocities(PxContactPairExtraDataType::ePRE_SOLVER_VELOCITY, true);
            if (f & PxPairFlag::ePOST_SOLVER_VELOCITY) velocities(PxContactPairExtraDataType::ePOST_SOLVER_VELOCITY, false);
            if ((f & PxPairFlag::eCONTACT_EVENT_POSE) && e[0] && e[1]) {
                PxContactPairPose p{};
                p.type = PxContactPairExtraDataType::eCONTACT_EVENT_POSE;
                p.globalPose[0] = h.actors[0]->getGlobalPose();
                p.globalPose[1] = h.actors[1]->getGlobalPose();
                put(mEvents.extra, p);
            }
            h.extraDataStreamSize = PxU16(mEvents.extra.size() - extraStart);
            h.extraDataStream = reinterpret_cast<const PxU8*>(extraStart);
            mEvents.headers.push_back(h);
        }
        ++mEvents.headers.back().nbPairs;
        // Stream: patches, points, then impulses at the rounded size; the
        // padding stays zero.
        PxContactPair& p = r.pair;
        // Indexed by the position in the sorted order, the same as in mEvents.pairs, not by the
        // report's index. Pairs without points get an entry too, so that the two stay in step.
        streamAt[i] = streamEnd;
        if (r.hasPoints && r.nbPoints > 0) {
            p.patchCount = PxU8(r.nbPatches);
            p.contactCount = PxU8(r.nbPoints);
            p.contactStreamSize = PxU16(contactStreamSize(r.nbPatches, r.nbPoints));
            unsigned char* out = mEvents.stream.data() + streamEnd;
            std::memcpy(out, g.patches.data() + r.firstPatch, r.nbPatches * sizeof(PxContactPatch));
            out += r.nbPatches * sizeof(PxContactPatch);
            const Point* points = g.reportedPoints.data() + r.firstPoint;
            for (PxU32 k = 0; k < p.contactCount; ++k, out += sizeof(PxContactPoint)) {
                const PxContactPoint c{points[k].position, points[k].separation};
                std::memcpy(out, &c, sizeof c);
            }
            out = mEvents.stream.data() + streamEnd + streamRoundUp(p.contactStreamSize);
            for (PxU32 k = 0; k < p.contactCount; ++k, out += sizeof(float))
                std::memcpy(out, &points[k].impulse, sizeof(float));
            p.flags |= PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
            p.requiredBufferSize = requiredBufferSize(r.nbPatches, r.nbPoints);
            streamEnd += streamRoundUp(p.requiredBufferSize);
        }
        // Copies the pair, so all its fields other than the three stream pointers must be set by
        // now.
        mEvents.pairs.push_back(p);
    }
    assert(streamEnd == mEvents.stream.size());
    // The blocks the reports take; past the maximum they are dropped.
    const std::size_t bytes = mEvents.headers.size() * sizeof(PxContactPairHeader) +
                              mEvents.pairs.size() * sizeof(PxContactPair) + mEvents.stream.size() + mEvents.extra.size();
    // Rounds up to whole blocks: with blocks of 16384 bytes, 20000 bytes take 2, and no bytes take
    // 0.
    const PxU32 blocks = PxU32((bytes + kContactDataBlockSize - 1) / kContactDataBlockSize);
    if (blocks > mDesc.maxNbContactDataBlocks) {
        PX_REPORT(eDEBUG_WARNING,
                  "PxScene: the step's contact reports need %u blocks of 16 KiB, more than the maximum %u; they are "
                  "dropped",
                  blocks, mDesc.maxNbContactDataBlocks);
        mErrorState |= PxSimulationError::eCONTACT_REPORT_OVERFLOW;
        // All reports of the step go, not just the excess, because headers, pairs and streams
        // refer to each other. mTouches has already been swapped, so the next step still counts
        // these pairs as touching.
        mEvents.headers.clear();
        mEvents.pairs.clear();
        mEvents.stream.clear();
        mEvents.extra.clear();
        mBlocksUsed = 0;
    } else {
        mBlocksUsed = blocks;
    }
    mMaxBlocksUsed = std::max(mMaxBlocksUsed, mBlocksUsed);
    // The storage is complete: offsets become addresses.
    for (std::size_t i = 0; i < mEvents.pairs.size(); ++i) {
        PxContactPair& p = mEvents.pairs[i];
        const unsigned char* base = mEvents.stream.data() + streamAt[i];
        if (p.contactCount != 0) {
            p.contactPatches = base;
            p.contactPoints = base + p.patchCount * sizeof(PxContactPatch);
            p.contactImpulses = reinterpret_cast<const float*>(base + streamRoundUp(p.contactStreamSize));
        }
    }
    for (PxContactPairHeader& h : mEvents.headers) {
        h.pairs = mEvents.pairs.data() + reinterpret_cast<std::uintptr_t>(h.pairs);
        h.extraDataStream =
            h.extraDataStreamSize ? mEvents.extra.data() + reinterpret_cast<std::uintptr_t>(h.extraDataStream) : nullptr;
    }
}

void Scene::gatherTriggers() {
    // Without trigger pairs there is nothing to find, and nothing to lose.
    if (mTriggerPairs == 0 && mTriggerTouches.empty()) return;
    // Mark and sweep: the marks are cleared, each overlap found below sets its own again, and what
    // remains unmarked at the end has been lost, whether the shapes moved apart or the pair is no
    // longer in mPairs.
    for (auto& [key, touch] : mTriggerTouches) touch.seen = false;
    auto& dispatcher = static_cast<btCollisionDispatcher&>(*mWorld->getDispatcher());
    constexpr PxU16 kTriggerFlags = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    for (const auto& [key, pair] : mPairs) {
        for (const ShapePairDecision& d : pair.shapes) {
            if (!d.trigger || (d.flags.raw() & kTriggerFlags) == 0) continue;
            int ia = childIndex(key.first, d.a), ib = childIndex(key.second, d.b);
            if (ia < 0 || ib < 0) continue;
            // A separation of exactly zero counts as touching.
            if (separation(dispatcher, key.first, ia, key.second, ib) > 0.0f) continue;
            // Events name the trigger first and the other shape second, while the key keeps its
            // own order. If both shapes are triggers, a takes the trigger's place.
            const bool aTrigger = d.a->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE);
            PxRigidActor* x = actorOf(key.first);
            PxRigidActor* y = actorOf(key.second);
            auto& t = mTriggerTouches[TouchKey{key.first, d.a, key.second, d.b}];
            // Must be read before t is overwritten on the next line, which sets touching for this
            // step.
            const bool was = t.touching;
            t = ReportedTouch{{aTrigger ? x : y, aTrigger ? y : x},
                              {const_cast<Shape*>(aTrigger ? d.a : d.b), const_cast<Shape*>(aTrigger ? d.b : d.a)},
                              d.flags.raw(),
                              true,
                              false,
                              true};
            if (!was && (d.flags.raw() & PxPairFlag::eNOTIFY_TOUCH_FOUND))
                mEvents.triggers.push_back(PxTriggerPair{t.shapes[0], t.actors[0], t.shapes[1], t.actors[1],
                                                         PxPairFlag::eNOTIFY_TOUCH_FOUND, 0, {}});
        }
    }
    for (auto it = mTriggerTouches.begin(); it != mTriggerTouches.end();) {
        ReportedTouch& t = it->second;
        if (t.seen) {
            ++it;
            continue;
        }
        if (t.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST) {
            PxU8 flags = 0;
            if (find(*t.actors[0]) == nullptr) flags |= PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER;
            if (find(*t.actors[1]) == nullptr) flags |= PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
            mEvents.triggers.push_back(
                PxTriggerPair{t.shapes[0], t.actors[0], t.shapes[1], t.actors[1], PxPairFlag::eNOTIFY_TOUCH_LOST, flags, {}});
        }
        // Erased whether or not the loss was reported, so a later overlap counts as found again.
        // erase gives the next iterator, which is why the loop header does not advance.
        it = mTriggerTouches.erase(it);
    }
}

void Scene::gatherActivity() {
    for (Entry& e : mEntries) {
        if (e.dynamic == nullptr || e.frozen) continue;
        // Only ISLAND_SLEEPING counts as asleep; a body that merely wants to deactivate is still
        // awake.
        const bool asleep = e.object->getActivationState() == ISLAND_SLEEPING;
        if (asleep == e.reportedAsleep) continue;
        // Updated before the notify flag is tested. A change that happens while the flag is off is
        // thus used up, and turning the flag on later does not report it.
        e.reportedAsleep = asleep;
        if (!e.dynamic->mActor.flags.isSet(PxActorFlag::eSEND_SLEEP_NOTIFIES)) continue;
        (asleep ? mEvents.sleeping : mEvents.woken).push_back(e.actor);
    }
}

// Passes each header with its own run of pairs. The pointers lead into mEvents and hold only until
// the next gather clears it.
void Scene::deliverContacts() {
    PxSimulationEventCallback* callback = mDesc.simulationEventCallback;
    if (callback == nullptr) return;
    for (const PxContactPairHeader& h : mEvents.headers) callback->onContact(h, h.pairs, h.nbPairs);
}

void Scene::deliverOthers() {
    if (mEvents.othersDelivered) return;
    // Set before the callbacks run, so a second call, even one from inside a callback, delivers
    // nothing twice. It is also set when there is no callback, and the events are then not
    // delivered to one installed later.
    mEvents.othersDelivered = true;
    if (PxSimulationEventCallback* callback = mDesc.simulationEventCallback) {
        if (!mEvents.constraintBreaks.empty())
            callback->onConstraintBreak(mEvents.constraintBreaks.data(), PxU32(mEvents.constraintBreaks.size()));
        if (!mEvents.triggers.empty()) callback->onTrigger(mEvents.triggers.data(), PxU32(mEvents.triggers.size()));
        if (!mEvents.woken.empty()) callback->onWake(mEvents.woken.data(), PxU32(mEvents.woken.size()));
        if (!mEvents.sleeping.empty()) callback->onSleep(mEvents.sleeping.data(), PxU32(mEvents.sleeping.size()));
    }
}

// Settings.

void Scene::setSimulationEventCallback(PxSimulationEventCallback* callback) {
    // Waits first, so that a running step does not see the callback change under it; the other
    // callback setters do the same.
    waitIdleStep();
    mDesc.simulationEventCallback = callback;
}
void Scene::setContactModifyCallback(PxContactModifyCallback* callback) {
    waitIdleStep();
    mDesc.contactModifyCallback = callback;
}
void Scene::setCCDContactModifyCallback(PxCCDContactModifyCallback* callback) {
    waitIdleStep();
    mDesc.ccdContactModifyCallback = callback;
}
void Scene::setBroadPhaseCallback(PxBroadPhaseCallback* callback) {
    waitIdleStep();
    mDesc.broadPhaseCallback = callback;
}

void Scene::setNbContactDataBlocks(PxU32 count) {
    if (count > mDesc.maxNbContactDataBlocks) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setNbContactDataBlocks: %u blocks exceed the maximum %u; clamped", count,
                  mDesc.maxNbContactDataBlocks);
        // Too large a count is reported but still applied at the maximum, unlike the other
        // settings here, which keep their old value when they refuse one.
        count = mDesc.maxNbContactDataBlocks;
    }
    mDesc.nbContactDataBlocks = count;
}

void Scene::setCCDMaxPasses(PxU32 passes) {
    if (passes == 0) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setCCDMaxPasses: the pass count must be at least 1");
        return;
    }
    mDesc.ccdMaxPasses = passes;
}

PxDominanceGroupPair Scene::getDominanceGroupPair(PxDominanceGroup group1, PxDominanceGroup group2) const {
    if (group1 >= 32 || group2 >= 32) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::getDominanceGroupPair: groups are 0 to 31 (%u, %u given)",
                  unsigned(group1), unsigned(group2));
        // For groups out of range, the pair in which neither side dominates.
        return PxDominanceGroupPair{1, 1};
    }
    return mDominance[group1][group2];
}

void Scene::setDominanceGroupPair(PxDominanceGroup group1, PxDominanceGroup group2, const PxDominanceGroupPair& d) {
    // Both dominances at 0 would leave neither body to give way. Within one group the two values
    // must be equal, because both writes below then go to the same cell and the second would
    // reverse the first.
    if (group1 >= 32 || group2 >= 32 || d.dominance0 > 1 || d.dominance1 > 1 || (d.dominance0 == 0 && d.dominance1 == 0) ||
        (group1 == group2 && d.dominance0 != d.dominance1)) {
        PX_REPORT(eINVALID_PARAMETER,
                  "PxScene::setDominanceGroupPair: groups 0 to 31 and dominances 0 or 1, not both 0 (%u, %u: %u, %u)",
                  unsigned(group1), unsigned(group2), unsigned(d.dominance0), unsigned(d.dominance1));
        return;
    }
    waitIdleStep();
    mDominance[group1][group2] = d;
    // The mirrored cell keeps the table consistent from either side: setting groups 1 and 2 to {1,
    // 0} stores {0, 1} for 2 and 1.
    mDominance[group2][group1] = PxDominanceGroupPair{d.dominance1, d.dominance0};
    // Recomputed from the whole table, because setting a pair back to {1, 1} may have removed the
    // last one that differed.
    mDominanceActive = false;
    for (const auto& row : mDominance)
        for (const PxDominanceGroupPair& pair : row) mDominanceActive |= pair.dominance0 != 1 || pair.dominance1 != 1;
}

bool Scene::setVisualizationParameter(PxVisualizationParameter::Enum parameter, float value) {
    // The cast to unsigned turns a negative parameter into a large number, so one comparison
    // covers both ends. Writing !(value >= 0) instead of value < 0 also refuses NaN.
    if (PxU32(parameter) >= PxU32(PxVisualizationParameter::eNUM_VALUES) || !(value >= 0.0f) || !finite(value)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setVisualizationParameter: parameter %d, value %g refused",
                  int(parameter), double(value));
        return false;
    }
    mVisualization[parameter] = value;
    return true;
}

float Scene::getVisualizationParameter(PxVisualizationParameter::Enum parameter) const {
    if (PxU32(parameter) >= PxU32(PxVisualizationParameter::eNUM_VALUES)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::getVisualizationParameter: %d is not a parameter", int(parameter));
        return 0.0f;
    }
    return mVisualization[parameter];
}

void Scene::setVisualizationCullingBox(const PxBounds3& box) {
    // A refused box leaves the previous one in place.
    if (!finite(box.minimum) || !finite(box.maximum)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setVisualizationCullingBox: the box is not finite");
        return;
    }
    mCullingBox = box;
}

}  // namespace physx::sdk
