// Filtering over Bullet's broad and narrow phase, and the contact materials.
// The rules that need no shader (disabled simulation, aggregate
// self-collision, static and kinematic pairs) run in the overlap filter each
// time Bullet asks; the shader runs once per shape pair when Bullet finds a
// new actor pair, and its decisions last until Bullet loses the pair or the
// filtering is reset. Bullet's compound child callbacks are process-wide:
// they find the decisions through the pair the calling thread is processing.
#include "internal/Aggregates.h"
#include "internal/Materials.h"
#include "internal/Scenes.h"

#include <algorithm>
#include <mutex>

namespace physx::sdk {
namespace {

// Carries an actor pair from broad phase to finished contact points. OverlapFilter applies
// shaderRules to a candidate pair; once Bullet adds the pair, PairEvents has Scene::decide run the
// shader and store a PairDecision in mPairs, which forgetPair later removes. In the narrow phase,
// Dispatcher::needsCollision puts the pair's decision in tCurrentPair, and childPair reads it
// there to accept or refuse single shape pairs. The pointer is per thread and borrowed from the
// scene, so it must not outlast the dispatch. Scene::contactPass then works on the resulting
// manifolds, setting friction, restitution and distance.
thread_local const PairDecision* tCurrentPair = nullptr;

PxRigidActor* actorOf(const btCollisionObject* object) {
    return static_cast<PxRigidActor*>(static_cast<PxActor*>(object->getUserPointer()));
}

bool isKinematic(const PxRigidActor* actor) {
    return actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC &&
           static_cast<const PxRigidDynamic*>(actor)->getRigidBodyFlags().isSet(PxRigidBodyFlag::eKINEMATIC);
}

bool isStatic(const PxRigidActor* actor) { return actor->getConcreteType() == PxConcreteType::eRIGID_STATIC; }

// Whether a static–kinematic or kinematic–kinematic pair goes on to the shader.
bool keeps(PxPairFilteringMode::Enum mode, bool enabledByFlag) {
    // The default mode defers to the scene flag, while an explicit keep ignores it; any other mode
    // drops the pair.
    switch (mode) {
    case PxPairFilteringMode::eKEEP: return true;
    case PxPairFilteringMode::eDEFAULT: return enabledByFlag;
    default: return false;
    }
}

// Decides from the actors' current state alone and stores nothing, so it can be asked again at any
// time. The pair rules are symmetric: swapping a and b gives the same answer.
bool shaderRules(const Scene& scene, const btCollisionObject* a, const btCollisionObject* b) {
    PxRigidActor* x = actorOf(a);
    PxRigidActor* y = actorOf(b);
    // Two collision objects can lead to the same actor, which never collides with itself.
    if (x == y) return false;
    if (scene.outOfBounds(x) || scene.outOfBounds(y)) return false;
    if (x->getActorFlags().isSet(PxActorFlag::eDISABLE_SIMULATION) ||
        y->getActorFlags().isSet(PxActorFlag::eDISABLE_SIMULATION))
        return false;
    // Two actors without an aggregate both return null here, so the null test keeps them from
    // counting as members of one.
    if (x->getAggregate() != nullptr && x->getAggregate() == y->getAggregate() &&
        !x->getAggregate()->getSelfCollision())
        return false;
    bool sx = isStatic(x), sy = isStatic(y), kx = isKinematic(x), ky = isKinematic(y);
    if (sx && sy) return false;
    const PxSceneDesc& d = scene.desc();
    // Static pairs have already left, so a kinematic actor facing a static one is settled by its
    // own mode and flag; a kinematic facing a plain dynamic actor falls through to true.
    if ((sx && ky) || (sy && kx))
        return keeps(d.staticKineFilteringMode, d.flags.isSet(PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS));
    if (kx && ky) return keeps(d.kineKineFilteringMode, d.flags.isSet(PxSceneFlag::eENABLE_KINEMATIC_PAIRS));
    return true;
}

// Holds only a reference, so the scene must outlive the filter; the same goes for PairEvents and
// Dispatcher.
class OverlapFilter final : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(Scene& scene) : mScene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return shaderRules(mScene, static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    Scene& mScene;
};

class PairEvents final : public btOverlappingPairCallback {
public:
    explicit PairEvents(Scene& scene) : mScene(scene) {}
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
        mScene.decide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                      static_cast<const btCollisionObject*>(p1->m_clientObject));
        // The decision lives in the scene and this object keeps no pairs of its own, so there is
        // no pair to hand back.
        return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override {
        mScene.forgetPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                          static_cast<const btCollisionObject*>(p1->m_clientObject));
        return nullptr;
    }
    // The pair cache removes such pairs one by one through the call above.
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}

private:
    Scene& mScene;
};

class Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(Scene& scene, btCollisionConfiguration& configuration)
        : btCollisionDispatcher(&configuration), mScene(scene) {}
    // Called on the step's thread just before the pair's narrow phase, so the
    // decision it finds is the one the compound callbacks read.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Cleared first so that neither early return leaves the previous pair's decision for
        // childPair to read.
        tCurrentPair = nullptr;
        if (!btCollisionDispatcher::needsCollision(a, b)) return false;
        const PairDecision* d = mScene.contactPair(a, b);
        // A pair with no contact decision skips the narrow phase altogether.
        if (d == nullptr) return false;
        tCurrentPair = d;
        return true;
    }
    // The decision belongs to this scene: leave none behind for a later
    // narrow phase on this thread (another world, or after the scene's release).
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
        tCurrentPair = nullptr;
    }

private:
    Scene& mScene;
};

// Bullet calls this for two children of compounds, or a compound child and a plain shape, before
// colliding them. The shape user pointers must hold the sdk Shape, since they are compared with
// those decide recorded.
bool childPair(const btCollisionShape* s0, const btCollisionShape* s1) {
    const PairDecision* d = tCurrentPair;
    // With no decision set on this thread the children are left unfiltered.
    if (d == nullptr) return true;
    const auto* a = static_cast<const Shape*>(s0->getUserPointer());
    const auto* b = static_cast<const Shape*>(s1->getUserPointer());
    for (const ShapePairDecision& s : d->shapes)
        if ((s.a == a && s.b == b) || (s.a == b && s.b == a)) return s.contacts;
    // Shape pairs that decide skipped, such as two triggers or a shape with neither simulation nor
    // trigger flag, are not in the list and make no contact.
    return false;
}

PxFilterObjectAttributes attributesOf(const PxRigidActor* actor, const Shape* shape) {
    // Static actors start from 0 and all others from 1; the kinematic and trigger bits are added
    // on top.
    PxFilterObjectAttributes a = isStatic(actor) ? 0u : 1u;
    if (isKinematic(actor)) a |= PxFilterObjectFlag::eKINEMATIC;
    if (shape->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE)) a |= PxFilterObjectFlag::eTRIGGER;
    return a;
}

// A shape with neither flag is never shown to the filter shader.
bool takesPart(const Shape* s) {
    return s->getFlags().isSet(PxShapeFlag::eSIMULATION_SHAPE) || s->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE);
}

std::vector<Shape*> shapesOf(PxRigidActor* actor) {
    std::vector<PxShape*> shapes(actor->getNbShapes());
    // The second resize trims the list to the number of shapes actually written.
    shapes.resize(actor->getShapes(shapes.data(), static_cast<PxU32>(shapes.size()), 0));
    std::vector<Shape*> out;
    for (PxShape* s : shapes) out.push_back(static_cast<Shape*>(s));
    return out;
}

// Combines two coefficients by the higher of the two materials' modes.
float combine(PxCombineMode::Enum mode, float a, float b) {
    // For 0.4 and 0.8, minimum gives 0.4, multiply 0.32, maximum 0.8, and the default average 0.6.
    switch (mode) {
    case PxCombineMode::eMIN: return std::min(a, b);
    case PxCombineMode::eMULTIPLY: return a * b;
    case PxCombineMode::eMAX: return std::max(a, b);
    default: return 0.5f * (a + b);
    }
}

// Maps a contact point's child index to the sdk shape behind it. A plain shape ignores the index,
// and a compound without children yields null, which contactPass skips.
const Shape* childShape(const btCollisionObject* object, int index) {
    if (!object->getCollisionShape()->isCompound())
        return static_cast<const Shape*>(object->getCollisionShape()->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    if (compound->getNumChildShapes() == 0) return nullptr;
    // An index that names no child falls back to the first one, so the contact still gets
    // materials.
    if (index < 0 || index >= compound->getNumChildShapes()) index = 0;
    return static_cast<const Shape*>(compound->getChildShape(index)->getUserPointer());
}

// Gives the world velocity of the body's material at a world point, including the part due to
// spin. Objects that are not rigid bodies count as standing still.
btVector3 velocityAt(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (body == nullptr) return btVector3(0, 0, 0);
    // Bullet wants the point as an offset from the centre of mass, in world axes.
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

}  // namespace

std::unique_ptr<btCollisionDispatcher> makeDispatcher(Scene& scene, btCollisionConfiguration& configuration) {
    return std::make_unique<Dispatcher>(scene, configuration);
}
std::unique_ptr<btOverlapFilterCallback> makeOverlapFilter(Scene& scene) {
    return std::make_unique<OverlapFilter>(scene);
}
std::unique_ptr<btOverlappingPairCallback> makePairEvents(Scene& scene) { return std::make_unique<PairEvents>(scene); }

void installFilteringHooks() {
    static std::once_flag once;
    // The hooks are globals shared by all scenes; call_once lets several threads create scenes
    // while the assignment happens a single time.
    std::call_once(once, [] {
        gCompoundChildShapePairCallback = &childPair;
        gCompoundCompoundChildShapePairCallback = &childPair;
    });
}

// Runs the shader over every eligible shape pair of two actors and replaces whatever decision the
// pair had. The scene's pair counts and index are brought up to date in the same call.
PairDecision* Scene::decide(const btCollisionObject* a, const btCollisionObject* b) {
    PairKey key = keyOf(a, b);
    PairDecision& d = mPairs[key];
    // The old decision leaves the counts before it is overwritten. Deciding a trigger pair again
    // thus goes -1 then +1 and the count stays right; a new entry has no flags set and changes
    // nothing.
    countPair(d, -1);
    d = PairDecision{};
    ++mNewPairs;
    // Actors come from the key, not from a and b, so the shader's first and second object follow
    // the key's order.
    PxRigidActor* x = actorOf(key.first);
    PxRigidActor* y = actorOf(key.second);
    const void* data = getFilterShaderData();
    const PxU32 size = getFilterShaderDataSize();
    for (Shape* s : shapesOf(x)) {
        if (!takesPart(s)) continue;
        for (Shape* t : shapesOf(y)) {
            if (!takesPart(t)) continue;
            bool triggers = s->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE) ||
                            t->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE);
            // Two triggers never report each other, so the pair is left out before the shader is
            // asked.
            if (s->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE) && t->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE))
                continue;
            PxPairFlags pairFlags;
            PxFilterFlags flags = mDesc.filterShader(attributesOf(x, s), s->getSimulationFilterData(),
                                                     attributesOf(y, t), t->getSimulationFilterData(), pairFlags,
                                                     data, size);
            // Kill and suppress have the same effect here: the shape pair is still recorded, but
            // with contacts and trigger both off.
            bool dropped = flags.isSet(PxFilterFlag::eKILL) || flags.isSet(PxFilterFlag::eSUPPRESS);
            // Triggers never touch; a pair without solve-contact skips the solver.
            bool contacts = !dropped && !triggers && pairFlags.isSet(PxPairFlag::eSOLVE_CONTACT);
            // A trigger against a solid shape that the shader lets through is stored with contacts
            // false and trigger true, so it sets anyTrigger but not any.
            d.shapes.push_back(ShapePairDecision{s, t, contacts, !dropped && triggers, pairFlags});
            d.any |= contacts;
            d.anyTrigger |= !dropped && triggers;
            d.anyReport |= contacts && (pairFlags.raw() & kContactReportFlags) != 0;
        }
    }
    countPair(d, +1);
    // Indexed last, when d.any is final. The index keeps the address of the entry in mPairs, so
    // the entry must not move while it is indexed.
    mPairIndex.insert(key, &d, d.any);
    return &d;
}

void Scene::forgetPair(const btCollisionObject* a, const btCollisionObject* b) {
    const PairKey key = keyOf(a, b);
    // The index points into mPairs, so its entry goes before the decision itself is erased.
    mPairIndex.erase(key);
    auto it = mPairs.find(key);
    if (it == mPairs.end()) return;
    // Must use the same flags that were counted in, hence before the erase.
    countPair(it->second, -1);
    mPairs.erase(it);
    ++mLostPairs;
}

void Scene::countPair(const PairDecision& d, int sign) {
    // A sign of -1 becomes the largest size_t, and adding that wraps round to a subtraction of
    // one.
    if (d.anyTrigger) mTriggerPairs += std::size_t(std::ptrdiff_t(sign));
    if (d.anyReport) mReportPairs += std::size_t(std::ptrdiff_t(sign));
}

const PairDecision* Scene::findPair(const btCollisionObject* a, const btCollisionObject* b) const {
    return mPairIndex.find(keyOf(a, b)).decision;
}

// Goes over every contact point of the finished narrow phase and writes the values the solver will
// use, so it has to run between the two.
void Scene::contactPass() {
    // Bullet has one friction coefficient: the static one holds below this
    // tangential speed, the dynamic one above it.
    const float staticSpeed = 0.01f * mDesc.tolerancesScale.speed;
    btDispatcher* dispatcher = mWorld->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            btManifoldPoint& p = manifold->getContactPoint(i);
            const Shape* sa = childShape(a, p.m_index0);
            const Shape* sb = childShape(b, p.m_index1);
            if (sa == nullptr || sb == nullptr) continue;
            PxMaterial* ma = nullptr;
            PxMaterial* mb = nullptr;
            // Only the first material of each shape is consulted; a shape without one leaves
            // Bullet's own values on the point.
            sa->getMaterials(&ma, 1, 0);
            sb->getMaterials(&mb, 1, 0);
            if (ma == nullptr || mb == nullptr) continue;
            // The mode with the larger enum value wins when the materials disagree.
            auto frictionMode = std::max(ma->getFrictionCombineMode(), mb->getFrictionCombineMode());
            auto restitutionMode = std::max(ma->getRestitutionCombineMode(), mb->getRestitutionCombineMode());
            bool noFriction = ma->getFlags().isSet(PxMaterialFlag::eDISABLE_FRICTION) ||
                              mb->getFlags().isSet(PxMaterialFlag::eDISABLE_FRICTION);
            const float staticFriction = combine(frictionMode, ma->getStaticFriction(), mb->getStaticFriction());
            const float dynamicFriction = combine(frictionMode, ma->getDynamicFriction(), mb->getDynamicFriction());
            float friction = staticFriction;
            // The sliding speed only matters when the two coefficients differ.
            if (!noFriction && !(staticFriction == dynamicFriction)) {
                btVector3 relative = velocityAt(a, p.getPositionWorldOnA()) - velocityAt(b, p.getPositionWorldOnB());
                // Removes the part along the normal: a relative velocity of (3, -2, 0) on a normal
                // of (0, 1, 0) leaves (3, 0, 0), a sliding speed of 3.
                btVector3 tangential = relative - p.m_normalWorldOnB * relative.dot(p.m_normalWorldOnB);
                // Written as a negated less-than, so a speed exactly at the threshold, or one that
                // is not a number, takes the dynamic coefficient.
                if (!(tangential.length() < staticSpeed)) friction = dynamicFriction;
            }
            p.m_combinedFriction = noFriction ? 0.0f : friction;
            p.m_combinedRestitution = combine(restitutionMode, ma->getRestitution(), mb->getRestitution());
            // Bodies rest at the sum of their rest offsets.
            p.m_distance1 -= sa->getRestOffset() + sb->getRestOffset();
            // Tested after the shift, so the mark on both objects reflects the adjusted distance.
            // The manifold hands out const objects, hence the casts.
            if (p.m_distance1 < manifold->getContactProcessingThreshold()) {
                const_cast<btCollisionObject*>(a)->setUserIndex2(1);
                const_cast<btCollisionObject*>(b)->setUserIndex2(1);
            }
        }
    }
}

}  // namespace physx::sdk
