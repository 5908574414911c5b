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
#include <cmath>
#include <cstring>

namespace physx::sdk {
namespace {

PxRigidActor* actorOf(const btCollisionObject* object) {
    return static_cast<PxRigidActor*>(static_cast<PxActor*>(object->getUserPointer()));
}

const Shape* childShape(const btCollisionObject* object, int index) {
    if (!object->getCollisionShape()->isCompound()) return static_cast<const Shape*>(object->getCollisionShape()->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    if (compound->getNumChildShapes() == 0) return nullptr;
    if (index < 0 || index >= compound->getNumChildShapes()) index = 0;
    return static_cast<const Shape*>(compound->getChildShape(index)->getUserPointer());
}

int childIndex(const btCollisionObject* object, const Shape* shape) {
    for (int i = 0; i < bulletChildCount(*object); ++i)
        if (bulletChild(*object, i)->getUserPointer() == shape) return i;
    return -1;
}

constexpr PxU16 kReportFlags = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                               PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eNOTIFY_THRESHOLD_FORCE_FOUND |
                               PxPairFlag::eNOTIFY_THRESHOLD_FORCE_PERSISTS |
                               PxPairFlag::eNOTIFY_THRESHOLD_FORCE_LOST;

struct Point {
    PxVec3 position;
    float separation;
    PxVec3 normal;  // from shape 1 towards shape 0
    float impulse;
};

// A manifold holds at most 4 points, and a shape pair has one manifold.
constexpr int kMaxPoints = 8;

// The points of one shape pair this step, shape 0 on the key's first actor.
struct Current {
    const ShapePairDecision* decision;
    const btCollisionObject* objects[2];
    Point points[kMaxPoints];
    int count;
};

// The deepest separation of two child shapes, from Bullet's closest-point
// algorithms; the compounds' child filters are not involved.
class DeepestResult final : public btManifoldResult {
public:
    DeepestResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {
        m_closestPointDistanceThreshold = 0;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        deepest = std::min(deepest, float(depth));
    }
    float deepest = 3.4e38f;
};

float separation(btCollisionDispatcher& dispatcher, const btCollisionObject* oa, int ia, const btCollisionObject* ob,
                 int ib) {
    btTransform ta = oa->getWorldTransform() * bulletChildTransform(*oa, ia);
    btTransform tb = ob->getWorldTransform() * bulletChildTransform(*ob, ib);
    btCollisionObjectWrapper wa(nullptr, bulletChild(*oa, ia), oa, ta, -1, ia);
    btCollisionObjectWrapper wb(nullptr, bulletChild(*ob, ib), ob, tb, -1, ib);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr) return 3.4e38f;
    DeepestResult result(&wa, &wb);
    btDispatcherInfo info;
    algorithm->processCollision(&wa, &wb, info, &result);
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result.deepest;
}

float reportThreshold(const PxRigidActor* actor) {
    if (actor->getConcreteType() != PxConcreteType::eRIGID_DYNAMIC) return 3.4028235e38f;
    return static_cast<const PxRigidDynamic*>(actor)->getContactReportThreshold();
}

template <class T>
void put(std::vector<unsigned char>& bytes, const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

}  // namespace

void Scene::snapshotVelocities() {
    for (Entry& e : mEntries)
        if (e.dynamic) {
            e.preLinear = e.dynamic->mBody.getLinearVelocity();
            e.preAngular = e.dynamic->mBody.getAngularVelocity();
        }
}

void Scene::gatherEvents() {
    mEvents.clear();
    gatherContacts();
    gatherTriggers();
    gatherActivity();
    gatherOutOfBounds();
    mEvents.constraintBreaks = mBreaks;  // one record per constraint the step broke
    drawDebug();
}

void Scene::gatherContacts() {
    // The points of every pair whose flags ask for reports, by shape pair.
    std::vector<std::pair<TouchKey, Current>> current;
    current.reserve(std::size_t(mWorld->getDispatcher()->getNumManifolds()));
    btDispatcher* dispatcher = mWorld->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const PairDecision* pair = findPair(a, b);
        if (pair == nullptr) continue;
        PairKey key = keyOf(a, b);
        const bool swapped = key.first != a;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            const Shape* s0 = childShape(key.first, swapped ? p.m_index1 : p.m_index0);
            const Shape* s1 = childShape(key.second, swapped ? p.m_index0 : p.m_index1);
            const ShapePairDecision* d = nullptr;
            for (const ShapePairDecision& s : pair->shapes)
                if (s.a == s0 && s.b == s1) d = &s;
            if (d == nullptr || !d->contacts || (d->flags.raw() & kReportFlags) == 0) continue;
            const TouchKey touchKey{key.first, s0, key.second, s1};
            if (current.empty() || current.back().first != touchKey) {
                current.emplace_back(touchKey, Current{});
                current.back().second.decision = d;
                current.back().second.objects[0] = key.first;
                current.back().second.objects[1] = key.second;
            }
            Current& c = current.back().second;
            if (c.count == kMaxPoints) continue;
            // Bullet's normal points from B to A.
            btVector3 n = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            btVector3 at = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            c.points[c.count++] = Point{fromBt(at), p.getDistance(), fromBt(n), p.getAppliedImpulse()};
        }
    }
    // Manifolds of one shape pair (a compound's child pairs) come together.
    std::sort(current.begin(), current.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (std::size_t i = 1; i < current.size();) {
        if (current[i].first != current[i - 1].first) {
            ++i;
            continue;
        }
        Current& into = current[i - 1].second;
        const Current& from = current[i].second;
        for (int k = 0; k < from.count && into.count < kMaxPoints; ++k) into.points[into.count++] = from.points[k];
        current.erase(current.begin() + std::ptrdiff_t(i));
    }

    for (auto& [key, touch] : mTouches) touch.seen = false;
    struct Reported {
        std::pair<PxRigidActor*, PxRigidActor*> actors;
        PxU16 extraFlags;  // the pair flags that ask for extra data; 0 for a lost pair
        PxContactPair pair;
        PxContactPatch patches[kMaxPoints];
        Point points[kMaxPoints];
        int nbPatches, nbPoints;
        bool hasPoints;
    };
    std::vector<Reported> reported;
    reported.reserve(current.size() + mTouches.size());
    const float dt = mDt > 0.0f ? mDt : 1.0f;
    for (auto& [touchKey, c] : current) {
        const std::pair<const Shape*, const Shape*> shapes{std::get<1>(touchKey), std::get<3>(touchKey)};
        PxRigidActor* x = actorOf(c.objects[0]);
        PxRigidActor* y = actorOf(c.objects[1]);
        float force = 0.0f;
        for (int k = 0; k < c.count; ++k) force += c.points[k].impulse;
        force /= dt;
        const bool over = force >= std::min(reportThreshold(x), reportThreshold(y));
        auto it = mTouches.find(touchKey);
        const bool was = it != mTouches.end();
        const bool wasOver = was && it->second.forceOver;
        const PxU16 f = c.decision->flags.raw();
        PxU16 events = 0;
        if (!was) events |= f & PxPairFlag::eNOTIFY_TOUCH_FOUND;
        if (was) events |= f & PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
        if (over && !wasOver) events |= f & PxPairFlag::eNOTIFY_THRESHOLD_FORCE_FOUND;
        if (over && wasOver) events |= f & PxPairFlag::eNOTIFY_THRESHOLD_FORCE_PERSISTS;
        if (!over && wasOver) events |= f & PxPairFlag::eNOTIFY_THRESHOLD_FORCE_LOST;
        ReportedTouch& t = was ? it->second : mTouches[touchKey];
        t = ReportedTouch{{x, y},
                          {const_cast<Shape*>(shapes.first), const_cast<Shape*>(shapes.second)},
                          f,
                          true,
                          over,
                          true};
        if (events == 0) continue;
        Reported r{};
        r.actors = {x, y};
        r.extraFlags = f;
        r.pair.shapes[0] = t.shapes[0];
        r.pair.shapes[1] = t.shapes[1];
        r.pair.events = events;
        r.hasPoints = (f & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0;
        if (r.hasPoints) {
            // Patches: points that share a normal (one material pair per shape pair).
            bool taken[kMaxPoints] = {};
            for (int i = 0; i < c.count; ++i) {
                if (taken[i]) continue;
                PxContactPatch patch{};
                patch.normal = c.points[i].normal;
                patch.startContactIndex = PxU8(r.nbPoints);
                for (int j = i; j < c.count; ++j) {
                    const PxVec3& n = c.points[j].normal;
                    if (taken[j] || n.x * patch.normal.x + n.y * patch.normal.y + n.z * patch.normal.z < 0.999f) continue;
                    taken[j] = true;
                    r.points[r.nbPoints++] = c.points[j];
                    ++patch.nbContacts;
                }
                PxMaterial* m[2] = {nullptr, nullptr};
                shapes.first->getMaterials(&m[0], 1, 0);
                shapes.second->getMaterials(&m[1], 1, 0);
                patch.restitution = m[0] && m[1] ? 0.5f * (m[0]->getRestitution() + m[1]->getRestitution()) : 0.0f;
                patch.dynamicFriction = m[0] && m[1] ? 0.5f * (m[0]->getDynamicFriction() + m[1]->getDynamicFriction()) : 0.0f;
                patch.staticFriction = m[0] && m[1] ? 0.5f * (m[0]->getStaticFriction() + m[1]->getStaticFriction()) : 0.0f;
                patch.invMassScale0 = patch.invInertiaScale0 = patch.invMassScale1 = patch.invInertiaScale1 = 1.0f;
                r.patches[r.nbPatches++] = patch;
            }
        }
        if (!was && x != y) {
            bool actorTouched = false;
            for (const auto& [k, other] : mTouches)
                if (&other != &t && other.touching && other.actors[0] == x && other.actors[1] == y) actorTouched = true;
            if (!actorTouched) r.pair.flags |= PxContactPairFlag::eACTOR_PAIR_HAS_FIRST_TOUCH;
        }
        reported.push_back(r);
    }
    // Pairs touching last step and not now: lost.
    for (auto it = mTouches.begin(); it != mTouches.end();) {
        ReportedTouch& t = it->second;
        if (t.seen) {
            ++it;
            continue;
        }
        PxU16 events = t.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST;
        if (t.forceOver) events |= t.pairFlags & PxPairFlag::eNOTIFY_THRESHOLD_FORCE_LOST;
        if (events != 0) {
            Reported r{};
            // The actors are compared, never called: they may have left the scene.
            const bool in0 = std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.actor == t.actors[0]; });
            const bool in1 = std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.actor == t.actors[1]; });
            r.actors = {t.actors[0], t.actors[1]};
            r.pair.shapes[0] = t.shapes[0];
            r.pair.shapes[1] = t.shapes[1];
            r.pair.events = events;
            if (!in0) r.pair.flags |= PxContactPairFlag::eREMOVED_SHAPE_0;
            if (!in1) r.pair.flags |= PxContactPairFlag::eREMOVED_SHAPE_1;
            bool stillTouching = false;
            for (const auto& [k, other] : mTouches)
                if (other.seen && other.actors[0] == t.actors[0] && other.actors[1] == t.actors[1]) stillTouching = true;
            if (!stillTouching) r.pair.flags |= PxContactPairFlag::eACTOR_PAIR_LOST_TOUCH;
            reported.push_back(r);
        }
        it = mTouches.erase(it);
    }

    // One header per actor pair, its pairs together, then the streams.
    // Sorted by index: the records are large.
    std::vector<std::uint32_t> order(reported.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = std::uint32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t l, std::uint32_t r) { return reported[l].actors < reported[r].actors; });
    std::vector<std::size_t> streamAt(reported.size());
    for (std::size_t i = 0; i < reported.size(); ++i) {
        Reported& r = reported[order[i]];
        if (i == 0 || reported[order[i - 1]].actors != r.actors) {
            PxContactPairHeader h{};
            h.actors[0] = r.actors.first;
            h.actors[1] = r.actors.second;
            h.pairs = reinterpret_cast<const PxContactPair*>(mEvents.pairs.size());
            // Extra data, as the flags of the actor pair's first reported pair ask.
            const PxU16 f = r.extraFlags & (PxPairFlag::ePRE_SOLVER_VELOCITY | PxPairFlag::ePOST_SOLVER_VELOCITY |
                                             PxPairFlag::eCONTACT_EVENT_POSE);
            const std::size_t extraStart = mEvents.extra.size();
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
        // Stream: patches, points, then impulses at the rounded size.
        PxContactPair& p = r.pair;
        const std::size_t at = mEvents.stream.size();
        streamAt[i] = at;
        if (r.hasPoints && r.nbPoints > 0) {
            p.patchCount = PxU8(r.nbPatches);
            p.contactCount = PxU8(r.nbPoints);
            p.contactStreamSize = PxU16(p.patchCount * sizeof(PxContactPatch) + p.contactCount * sizeof(PxContactPoint));
            for (int k = 0; k < r.nbPatches; ++k) put(mEvents.stream, r.patches[k]);
            for (PxU32 k = 0; k < p.contactCount; ++k) put(mEvents.stream, PxContactPoint{r.points[k].position, r.points[k].separation});
            mEvents.stream.resize(at + streamRoundUp(p.contactStreamSize), 0);
            for (PxU32 k = 0; k < p.contactCount; ++k) put(mEvents.stream, r.points[k].impulse);
            p.flags |= PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
            p.requiredBufferSize = streamRoundUp(p.contactStreamSize) + p.contactCount * 4u;
        }
        mEvents.stream.resize(at + streamRoundUp(PxU32(mEvents.stream.size() - at)), 0);
        mEvents.pairs.push_back(p);
    }
    // The blocks the reports take; past the maximum they are dropped.
    const std::size_t bytes = mEvents.headers.size() * sizeof(PxContactPairHeader) +
                              mEvents.pairs.size() * sizeof(PxContactPair) + mEvents.stream.size() + mEvents.extra.size();
    const PxU32 blocks = PxU32((bytes + kContactDataBlockSize - 1) / kContactDataBlockSize);
    if (blocks > mDesc.maxNbContactDataBlocks) {
        PX_REPORT(eDEBUG_WARNING,
                  "PxScene: the step's contact reports need %u blocks of 16 KiB, more than the maximum %u; they are "
                  "dropped",
                  blocks, mDesc.maxNbContactDataBlocks);
        mErrorState |= PxSimulationError::eCONTACT_REPORT_OVERFLOW;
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
    for (auto& [key, touch] : mTriggerTouches) touch.seen = false;
    auto& dispatcher = static_cast<btCollisionDispatcher&>(*mWorld->getDispatcher());
    constexpr PxU16 kTriggerFlags = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    for (const auto& [key, pair] : mPairs) {
        for (const ShapePairDecision& d : pair.shapes) {
            if (!d.trigger || (d.flags.raw() & kTriggerFlags) == 0) continue;
            int ia = childIndex(key.first, d.a), ib = childIndex(key.second, d.b);
            if (ia < 0 || ib < 0) continue;
            if (separation(dispatcher, key.first, ia, key.second, ib) > 0.0f) continue;
            const bool aTrigger = d.a->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE);
            PxRigidActor* x = actorOf(key.first);
            PxRigidActor* y = actorOf(key.second);
            auto& t = mTriggerTouches[TouchKey{key.first, d.a, key.second, d.b}];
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
        it = mTriggerTouches.erase(it);
    }
}

void Scene::gatherActivity() {
    for (Entry& e : mEntries) {
        if (e.dynamic == nullptr || e.frozen) continue;
        const bool asleep = e.object->getActivationState() == ISLAND_SLEEPING;
        if (asleep == e.reportedAsleep) continue;
        e.reportedAsleep = asleep;
        if (!e.dynamic->mActor.flags.isSet(PxActorFlag::eSEND_SLEEP_NOTIFIES)) continue;
        (asleep ? mEvents.sleeping : mEvents.woken).push_back(e.actor);
    }
}

void Scene::deliverContacts() {
    PxSimulationEventCallback* callback = mDesc.simulationEventCallback;
    if (callback == nullptr) return;
    for (const PxContactPairHeader& h : mEvents.headers) callback->onContact(h, h.pairs, h.nbPairs);
}

void Scene::deliverOthers() {
    if (mEvents.othersDelivered) return;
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
        return PxDominanceGroupPair{1, 1};
    }
    return mDominance[group1][group2];
}

void Scene::setDominanceGroupPair(PxDominanceGroup group1, PxDominanceGroup group2, const PxDominanceGroupPair& d) {
    if (group1 >= 32 || group2 >= 32 || d.dominance0 > 1 || d.dominance1 > 1 || (d.dominance0 == 0 && d.dominance1 == 0) ||
        (group1 == group2 && d.dominance0 != d.dominance1)) {
        PX_REPORT(eINVALID_PARAMETER,
                  "PxScene::setDominanceGroupPair: groups 0 to 31 and dominances 0 or 1, not both 0 (%u, %u: %u, %u)",
                  unsigned(group1), unsigned(group2), unsigned(d.dominance0), unsigned(d.dominance1));
        return;
    }
    waitIdleStep();
    mDominance[group1][group2] = d;
    mDominance[group2][group1] = PxDominanceGroupPair{d.dominance1, d.dominance0};
    mDominanceActive = false;
    for (const auto& row : mDominance)
        for (const PxDominanceGroupPair& pair : row) mDominanceActive |= pair.dominance0 != 1 || pair.dominance1 != 1;
}

bool Scene::setVisualizationParameter(PxVisualizationParameter::Enum parameter, float value) {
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
    if (!finite(box.minimum) || !finite(box.maximum)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setVisualizationCullingBox: the box is not finite");
        return;
    }
    mCullingBox = box;
}

}  // namespace physx::sdk
