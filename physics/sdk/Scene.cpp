// The scene object: the descriptor's defaults and rules, creation, contents,
// settings and locks. The step lives in SceneStep.cpp, filtering and contact
// materials in Filtering.cpp.
#include "PxCollection.h"
#include "internal/Aggregates.h"
#include "internal/Physics.h"
#include "internal/Articulations.h"
#include "internal/Scenes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace physx {

// The defaults alone do not pass isValid: cpuDispatcher and filterShader stay null until the
// caller sets them. Gravity is zero, so a scene that should have some must be given it.
void PxSceneDesc::setToDefault(const PxTolerancesScale& scale) {
    gravity = PxVec3{0, 0, 0};
    simulationEventCallback = nullptr;
    contactModifyCallback = nullptr;
    ccdContactModifyCallback = nullptr;
    filterShaderData = nullptr;
    filterShaderDataSize = 0;
    filterShader = nullptr;
    filterCallback = nullptr;
    kineKineFilteringMode = PxPairFilteringMode::eDEFAULT;
    staticKineFilteringMode = PxPairFilteringMode::eDEFAULT;
    broadPhaseType = PxBroadPhaseType::eSAP;
    broadPhaseCallback = nullptr;
    limits = PxSceneLimits{};
    frictionType = PxFrictionType::ePATCH;
    // The thresholds follow the caller's units: a speed scale of 10 gives a bounce threshold of 2,
    // and a length scale of 1 gives offsets of 0.04.
    bounceThresholdVelocity = 0.2f * scale.speed;
    frictionOffsetThreshold = 0.04f * scale.length;
    ccdMaxSeparation = 0.04f * scale.length;
    solverOffsetSlop = 0.0f;
    flags = PxSceneFlags(PxU32(PxSceneFlag::eENABLE_PCM));
    cpuDispatcher = nullptr;
    gpuDispatcher = nullptr;
    staticStructure = PxPruningStructureType::eDYNAMIC_AABB_TREE;
    dynamicStructure = PxPruningStructureType::eDYNAMIC_AABB_TREE;
    dynamicTreeRebuildRateHint = 100;
    sceneQueryUpdateMode = PxSceneQueryUpdateMode::eBUILD_ENABLED_COMMIT_ENABLED;
    userData = nullptr;
    solverBatchSize = 128;
    nbContactDataBlocks = 0;
    maxNbContactDataBlocks = 1 << 16;
    maxBiasCoefficient = std::bit_cast<float>(0x7F7FFFFFu);
    contactReportStreamBufferSize = 8192;
    ccdMaxPasses = 1;
    // Twenty steps of 0.02 s, formed in float: one unit below 0.4f.
    wakeCounterResetValue = std::bit_cast<float>(0x3ECCCCCCu);
    // One unit below 2^126, so that a bound squared stays finite.
    const float bound = std::bit_cast<float>(0x7E7FFFFFu);
    sanityBounds = PxBounds3{{-bound, -bound, -bound}, {bound, bound, bound}};
    gpuDynamicsConfig = PxgDynamicsMemoryConfig{32u << 20, 24u << 20, 16u << 20, 512u << 10,
                                                80u << 10, 1u << 20,  64u << 20, 256u << 10};
    gpuMaxNumPartitions = 8;
    gpuComputeVersion = 0;
    tolerancesScale = PxTolerancesScale{scale.length, 1000.0f, scale.speed};
}

namespace {

// A NaN or an infinity fails sdk::finite, so these helpers refuse both along with values of the
// wrong sign.
bool finitePositive(float v) { return sdk::finite(v) && v > 0.0f; }
bool finiteNonNegative(float v) { return sdk::finite(v) && v >= 0.0f; }
bool finiteVec(const PxVec3& v) { return sdk::finite(v.x) && sdk::finite(v.y) && sdk::finite(v.z); }

}  // namespace

bool PxSceneDesc::isValid() const {
    if (!finiteVec(gravity)) return false;
    if (cpuDispatcher == nullptr || filterShader == nullptr) return false;
    // The shader data and its size are both given or both absent; setFilterShaderData keeps the
    // same rule later.
    if ((filterShaderData == nullptr) != (filterShaderDataSize == 0)) return false;
    if (!finitePositive(bounceThresholdVelocity)) return false;
    // maxBiasCoefficient is compared without a finite test, so infinity is accepted here as no
    // limit, while a NaN fails the comparison.
    if (!finiteNonNegative(frictionOffsetThreshold) || !finiteNonNegative(ccdMaxSeparation) ||
        !finiteNonNegative(solverOffsetSlop) || !(maxBiasCoefficient >= 0.0f))
        return false;
    // The cast to unsigned lets one comparison cover both ends: a negative value becomes a very
    // large one and is refused.
    if (PxU32(frictionType) >= PxU32(PxFrictionType::eFRICTION_COUNT)) return false;
    if (PxU32(broadPhaseType) >= PxU32(PxBroadPhaseType::eLAST)) return false;
    // Either GPU setting is enough to require a GPU dispatcher.
    bool gpu = broadPhaseType == PxBroadPhaseType::eGPU || flags.isSet(PxSceneFlag::eENABLE_GPU_DYNAMICS);
    if (gpu && gpuDispatcher == nullptr) return false;
    if (PxU32(staticStructure) >= PxU32(PxPruningStructureType::eLAST) ||
        PxU32(dynamicStructure) >= PxU32(PxPruningStructureType::eLAST))
        return false;
    // The static tree is accepted for static actors but not for dynamic ones. The next test
    // refuses eNONE when both structures have it; one of the two may be eNONE.
    if (dynamicStructure == PxPruningStructureType::eSTATIC_AABB_TREE) return false;
    if (staticStructure == PxPruningStructureType::eNONE && dynamicStructure == PxPruningStructureType::eNONE)
        return false;
    // The upper bound is itself a valid mode here, hence greater-than, whereas the tests above use
    // greater-or-equal against an end marker.
    if (PxU32(sceneQueryUpdateMode) > PxU32(PxSceneQueryUpdateMode::eBUILD_DISABLED_COMMIT_DISABLED)) return false;
    if (PxU32(kineKineFilteringMode) > PxU32(PxPairFilteringMode::eDEFAULT) ||
        PxU32(staticKineFilteringMode) > PxU32(PxPairFilteringMode::eDEFAULT))
        return false;
    if (solverBatchSize == 0 || ccdMaxPasses == 0 || nbContactDataBlocks > maxNbContactDataBlocks) return false;
    if (!finitePositive(wakeCounterResetValue)) return false;
    // The finite tests come first because a NaN would slip through the ordering tests, whose
    // comparisons would all be false. A box of zero extent is accepted.
    if (!finiteVec(sanityBounds.minimum) || !finiteVec(sanityBounds.maximum) ||
        sanityBounds.minimum.x > sanityBounds.maximum.x || sanityBounds.minimum.y > sanityBounds.maximum.y ||
        sanityBounds.minimum.z > sanityBounds.maximum.z)
        return false;
    return finitePositive(tolerancesScale.length) && finitePositive(tolerancesScale.mass) &&
           finitePositive(tolerancesScale.speed);
}

namespace sdk {

// Returns null both for a refused descriptor and for a failed creation; only the first is reported
// here. The lock covers the list of scenes and not the construction.
PxScene* Physics::createScene(const PxSceneDesc& desc) {
    if (!desc.isValid()) {
        PX_REPORT(eINVALID_PARAMETER, "PxPhysics::createScene: the scene descriptor is not valid");
        return nullptr;
    }
    installBulletAllocator();
    Scene* scene = create<Scene>("PxScene", desc);
    if (scene) {
        std::lock_guard<std::mutex> lock(mMutex);
        mScenes.push_back(scene);
    }
    return scene;
}

// Harmless for a scene that is not listed: remove then finds nothing and the erased range is
// empty.
void Physics::forgetScene(PxScene& scene) {
    std::lock_guard<std::mutex> lock(mMutex);
    mScenes.erase(std::remove(mScenes.begin(), mScenes.end(), &scene), mScenes.end());
}

PxPhysics& Scene::getPhysics() { return *physics(); }

// The order matters. The step must be over, constraints are detached while their bodies are still
// in the world, and the members are told they have no scene before the lists go. Actors,
// articulations, aggregates and constraints are released from the scene, not destroyed. The scene
// leaves the physics object's list before destroy, after which no member may be touched.
void Scene::release() {
    waitIdleStep();
    for (Constraint* c : mConstraints) {
        c->detach();
        c->setListedScene(nullptr);
    }
    mConstraints.clear();
    for (Entry& e : mEntries) {
        takeFromWorld(e);
        if (ActorState* s = actorState(*e.actor)) s->scene = nullptr;
    }
    mEntries.clear();
    for (Articulation* a : mArticulations) a->leaveScene();
    mArticulations.clear();
    for (PxAggregate* a : mAggregates) static_cast<Aggregate*>(a)->setScene(nullptr);
    mAggregates.clear();
    if (Physics* p = physics()) p->forgetScene(*this);
    destroy(this);
}

void Scene::setFlag(PxSceneFlag::Enum flag, bool value) {
    // The first test asks that all bits of flag be mutable ones. Zero would pass it trivially, so
    // it is refused separately.
    if ((PxU32(flag) & PxU32(PxSceneFlag::eMUTABLE_FLAGS)) != PxU32(flag) || PxU32(flag) == 0) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setFlag: flag 0x%x cannot change after creation", unsigned(flag));
        return;
    }
    mDesc.flags.set(flag, value);
}

// The setters below keep the rules isValid checked at creation, so that mDesc stays valid for the
// life of the scene. A refused value is reported and the old one stays.
void Scene::setGravity(const PxVec3& gravity) {
    if (!finite(gravity)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setGravity: the gravity is not finite");
        return;
    }
    mDesc.gravity = gravity;
}

void Scene::setBounceThresholdVelocity(float velocity) {
    if (!(finite(velocity) && velocity > 0.0f)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setBounceThresholdVelocity: %g is not a finite positive speed",
                  double(velocity));
        return;
    }
    mDesc.bounceThresholdVelocity = velocity;
}

void Scene::setFrictionType(PxFrictionType::Enum type) {
    if (PxU32(type) >= PxU32(PxFrictionType::eFRICTION_COUNT)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setFrictionType: %d is not a friction type", int(type));
        return;
    }
    mDesc.frictionType = type;
}

void Scene::setSolverBatchSize(PxU32 size) {
    if (size == 0) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setSolverBatchSize: the batch size must be at least 1");
        return;
    }
    mDesc.solverBatchSize = size;
}

void Scene::setFilterShaderData(const void* data, PxU32 size) {
    if ((data == nullptr) != (size == 0)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::setFilterShaderData: the data and its size must be given together");
        return;
    }
    // A running step's shader reads the copy: the new one waits for it.
    waitIdleStep();
    // The bytes are copied, so the caller may free its buffer after the call. Null with size 0 is
    // an empty range and clears the copy.
    const auto* bytes = static_cast<const unsigned char*>(data);
    mShaderData.assign(bytes, bytes + size);
}

PxClientID Scene::createClient() {
    // With mNextClient at 127 the call returns 127 and moves the counter to 128; the next call is
    // refused, returns 0 and leaves the counter alone.
    if (mNextClient > 127) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::createClient: the scene has 128 clients already");
        return 0;
    }
    return mNextClient++;
}

// A linear search. The pointer leads into mEntries, so an insert or erase can make it dangle or
// name another actor; use it before either happens.
Scene::Entry* Scene::find(const PxActor& actor) {
    for (Entry& e : mEntries)
        if (e.actor == &actor) return &e;
    return nullptr;
}

// Reports the first rule the actor breaks, under the caller's name, and changes nothing.
// Membership of an aggregate is left to addActor.
bool Scene::canAdd(PxActor& actor, const char* caller) {
    ActorState* s = actorState(actor);
    if (s == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "%s: not an actor of this SDK", caller);
        return false;
    }
    if (actor.getConcreteType() == PxConcreteType::eARTICULATION_LINK) {
        PX_REPORT(eINVALID_OPERATION, "%s: a link enters a scene with its articulation", caller);
        return false;
    }
    // An actor waiting for removal keeps its scene until applyPending runs, so adding it again
    // during the same step is refused here.
    if (s->scene != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "%s: the actor is in a scene already", caller);
        return false;
    }
    for (const auto& p : mPending)
        if (p.first == &actor && p.second) {
            PX_REPORT(eINVALID_OPERATION, "%s: the actor is being added already", caller);
            return false;
        }
    return true;
}

void Scene::addActor(PxActor& actor) {
    if (!canAdd(actor, "PxScene::addActor")) return;
    ActorState* s = actorState(actor);
    if (s->aggregate != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::addActor: the actor belongs to an aggregate; add the aggregate");
        return;
    }
    // The phase test and the queueing share one lock, so that the phase cannot change between
    // them. The lock is released before insert, which applyPending likewise calls without it.
    std::unique_lock<std::mutex> lock(mStepMutex);
    if (mPhase != Phase::kIdle) {
        // The scene pointer of the actor stays null while it waits; applyPending sets it through
        // insert.
        mPending.emplace_back(&actor, true);
        return;
    }
    lock.unlock();
    insert(actor);
}

void Scene::addActors(PxActor* const* actors, PxU32 count) {
    // A null or refused actor is reported and the rest are still added; the call is not all or
    // nothing.
    for (PxU32 i = 0; i < count; ++i) {
        if (actors[i] == nullptr) {
            PX_REPORT(eINVALID_PARAMETER, "PxScene::addActors: actor %u is null", i);
            continue;
        }
        addActor(*actors[i]);
    }
}

void Scene::removeActor(PxActor& actor, bool wakeOnLostTouch) {
    ActorState* s = actorState(actor);
    // During a step the actor's last waiting add or remove says whether it
    // will be here at the fetch.
    bool member = s != nullptr && s->scene == this;
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        // The loop runs to the end so that the newest record wins. An actor outside the scene with
        // a waiting add counts as a member and may be removed; one with a waiting remove does not,
        // so a second remove is reported.
        for (const auto& p : mPending)
            if (p.first == &actor) member = p.second;
    }
    if (s == nullptr || !member) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::removeActor: the actor is not in this scene");
        return;
    }
    if (actor.getConcreteType() == PxConcreteType::eARTICULATION_LINK) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::removeActor: a link leaves a scene with its articulation");
        return;
    }
    if (s->aggregate != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::removeActor: the actor belongs to an aggregate; remove it from there");
        return;
    }
    std::unique_lock<std::mutex> lock(mStepMutex);
    // The wake request is kept in a list of its own, because a pending record holds just the actor
    // and whether it is added.
    if (mPhase != Phase::kIdle) {
        mPending.emplace_back(&actor, false);
        if (wakeOnLostTouch) mWakeOnRemove.push_back(&actor);
        return;
    }
    lock.unlock();
    erase(actor, wakeOnLostTouch);
}

void Scene::removeActors(PxActor* const* actors, PxU32 count, bool wakeOnLostTouch) {
    for (PxU32 i = 0; i < count; ++i) {
        if (actors[i] == nullptr) {
            PX_REPORT(eINVALID_PARAMETER, "PxScene::removeActors: actor %u is null", i);
            continue;
        }
        removeActor(*actors[i], wakeOnLostTouch);
    }
}

// Unlike addActor, this does not queue during a step: it waits for the step to end and then joins
// at once.
void Scene::addArticulation(PxArticulation& articulation) {
    auto& a = static_cast<Articulation&>(articulation);
    if (a.getScene() != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::addArticulation: the articulation is in a scene already");
        return;
    }
    if (a.getNbLinks() == 0) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::addArticulation: the articulation has no links");
        return;
    }
    waitIdleStep();
    mArticulations.push_back(&a);
    a.joinScene(*this, *mWorld);
    // The list handed out by getActiveActors is emptied whenever the contents change; that method
    // builds it again on request.
    mActive.clear();
}

void Scene::removeArticulation(PxArticulation& articulation, bool) {
    auto it = std::find(mArticulations.begin(), mArticulations.end(), &articulation);
    if (it == mArticulations.end()) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::removeArticulation: the articulation is not in this scene");
        return;
    }
    waitIdleStep();
    // The list entry goes first, then the articulation leaves Bullet's world and forgets the scene
    // through leaveScene.
    mArticulations.erase(it);
    static_cast<Articulation&>(articulation).leaveScene();
    mActive.clear();
}

PxU32 Scene::getArticulations(PxArticulation** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(mArticulations, buffer, bufferSize, startIndex);
}

void Scene::addAggregate(PxAggregate& aggregate) {
    auto& a = static_cast<Aggregate&>(aggregate);
    if (a.getScene() != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::addAggregate: the aggregate is in a scene already");
        return;
    }
    waitIdleStep();
    // All members are checked before anything is changed, so a refused aggregate leaves the scene
    // as it was. The copy of the list keeps the loops independent of changes to the aggregate's
    // own.
    const std::vector<PxActor*> actors = a.actors();
    for (PxActor* actor : actors)
        if (ActorState* s = actorState(*actor); s == nullptr || s->scene != nullptr) {
            PX_REPORT(eINVALID_OPERATION, "PxScene::addAggregate: a member of the aggregate is in a scene already");
            return;
        }
    for (PxArticulation* articulation : a.articulations())
        if (articulation->getScene() != nullptr || articulation->getNbLinks() == 0) {
            PX_REPORT(eINVALID_OPERATION,
                      "PxScene::addAggregate: an articulation of the aggregate is in a scene already or has no links");
            return;
        }
    // The aggregate is given its scene before its members enter, so that it is already known to be
    // here while they are inserted.
    a.setScene(this);
    mAggregates.push_back(&aggregate);
    // Members go straight to insert, since addActor refuses an actor that belongs to an aggregate.
    for (PxActor* actor : actors) insert(*actor);
    for (PxArticulation* articulation : a.articulations()) {
        mArticulations.push_back(static_cast<Articulation*>(articulation));
        static_cast<Articulation*>(articulation)->joinScene(*this, *mWorld);
    }
}

void Scene::removeAggregate(PxAggregate& aggregate, bool wakeOnLostTouch) {
    // The search tells an aggregate of this scene from one that is in another or in none; both of
    // those are reported.
    auto it = std::find(mAggregates.begin(), mAggregates.end(), &aggregate);
    if (it == mAggregates.end()) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::removeAggregate: the aggregate is not in this scene");
        return;
    }
    waitIdleStep();
    mAggregates.erase(it);
    auto& a = static_cast<Aggregate&>(aggregate);
    const std::vector<PxActor*> actors = a.actors();
    // A member that is not listed in this scene is passed over, so a partly filled aggregate can
    // still be removed. Its articulations get the same treatment below.
    for (PxActor* actor : actors)
        if (find(*actor)) erase(*actor, wakeOnLostTouch);
    for (PxArticulation* articulation : a.articulations()) {
        auto at = std::find(mArticulations.begin(), mArticulations.end(), articulation);
        if (at == mArticulations.end()) continue;
        mArticulations.erase(at);
        static_cast<Articulation*>(articulation)->leaveScene();
    }
    // The aggregate loses its scene last, after all its members have left.
    a.setScene(nullptr);
}

// Adds what can stand in a scene and passes over other objects, such as shapes and materials. Each
// add reports its own failure and the loop goes on.
void Scene::addCollection(const PxCollection& collection) {
    const PxU32 count = collection.getNbObjects();
    for (PxU32 i = 0; i < count; ++i) {
        PxBase& object = collection.getObject(i);
        switch (object.getConcreteType()) {
            case PxConcreteType::eRIGID_DYNAMIC:
            case PxConcreteType::eRIGID_STATIC: {
                auto& actor = static_cast<PxActor&>(object);
                ActorState* s = actorState(actor);
                // With a body and its aggregate both in the collection, the body is skipped here
                // and enters with the aggregate, in whichever order they come. If the collection
                // lacks the aggregate, addActor gets the body and refuses it with a report.
                if (s != nullptr && s->aggregate != nullptr && collection.contains(*s->aggregate)) break;
                addActor(actor);
                break;
            }
            case PxConcreteType::eAGGREGATE:
                addAggregate(static_cast<PxAggregate&>(object));
                break;
            case PxConcreteType::eARTICULATION: {
                auto& articulation = static_cast<PxArticulation&>(object);
                // One in an aggregate of the collection joins with its aggregate.
                if (articulation.getAggregate() != nullptr && collection.contains(*articulation.getAggregate())) break;
                addArticulation(articulation);
                break;
            }
            default:
                break;
        }
    }
}

constexpr PxU32 kAllPvdSceneFlags = PxPvdSceneFlag::eTRANSMIT_CONTACTS | PxPvdSceneFlag::eTRANSMIT_SCENEQUERIES |
                                    PxPvdSceneFlag::eTRANSMIT_CONSTRAINTS;

void ScenePvdClient::setScenePvdFlag(PxPvdSceneFlag::Enum flag, bool value) {
    // Exactly one bit must be set, so zero and combinations are refused; the second test rejects a
    // single bit outside the known flags.
    if (std::popcount(PxU32(flag)) != 1 || (PxU32(flag) & ~kAllPvdSceneFlags) != 0) {
        PX_REPORT(eINVALID_PARAMETER, "PxPvdSceneClient::setScenePvdFlag: 0x%x is not a flag", unsigned(flag));
        return;
    }
    mFlags.set(flag, value);
}

void ScenePvdClient::setScenePvdFlags(PxPvdSceneFlags flags) {
    // Zero is accepted here, unlike in setScenePvdFlag, and clears all the flags.
    if ((PxU32(flags.raw()) & ~kAllPvdSceneFlags) != 0) {
        PX_REPORT(eINVALID_PARAMETER, "PxPvdSceneClient::setScenePvdFlags: 0x%x holds bits that are not flags",
                  unsigned(flags.raw()));
        return;
    }
    mFlags = flags;
}

// Goes past the checks of addActor and straight to insert, which tests nothing itself: the caller
// must pass an actor of this SDK that is in no scene.
void Scene::memberAdded(PxActor& actor) {
    waitIdleStep();
    insert(actor);
}

void Scene::memberRemoved(PxActor& actor) {
    waitIdleStep();
    // The search makes the call harmless for an actor that is not in the scene.
    if (find(actor)) erase(actor);
}

// Takes the actor out of Bullet's world and puts it back, so that the world is built up from its
// present shapes. The entry itself stays, and with it the actor's place in getActors.
void Scene::shapesChanged(PxActor& actor) {
    Entry* e = find(actor);
    if (e == nullptr) return;
    waitIdleStep();
    takeFromWorld(*e);
    putInWorld(*e);
}

// Drops just the aggregate's listing; its members keep their entries.
void Scene::aggregateReleased(PxAggregate& aggregate) {
    waitIdleStep();
    mAggregates.erase(std::remove(mAggregates.begin(), mAggregates.end(), &aggregate), mAggregates.end());
}

void Scene::actorReleased(PxActor& actor) {
    waitIdleStep();
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        // Waiting records must go as well: applyPending would otherwise follow a pointer to a
        // freed actor at the next fetch.
        mPending.erase(std::remove_if(mPending.begin(), mPending.end(), [&](auto& p) { return p.first == &actor; }),
                       mPending.end());
        mWakeOnRemove.erase(std::remove(mWakeOnRemove.begin(), mWakeOnRemove.end(), &actor), mWakeOnRemove.end());
    }
    if (find(actor)) erase(actor);
}

// Puts an actor in the scene at once. It must be a dynamic or static rigid body with an actor
// state, in no scene yet, and no step may be running.
void Scene::insert(PxActor& actor) {
    ActorState* s = actorState(actor);
    // Set before the constraints are looked at below, since whether a constraint can join depends
    // on where its actors are.
    s->scene = this;
    Entry e{};
    e.actor = static_cast<PxRigidActor*>(&actor);
    if (actor.getConcreteType() == PxConcreteType::eRIGID_DYNAMIC) {
        auto* d = static_cast<RigidDynamic*>(&actor);
        e.dynamic = d;
        e.object = &d->mBody;
        // The counter of a body that is put in a scene asleep stays 0.
        e.asleep = d->mWakeCounter <= 0.0f;
        // Starts equal to asleep, so that entering the scene does not itself look like a change of
        // sleep state.
        e.reportedAsleep = e.asleep;
    } else {
        e.object = static_cast<RigidStatic*>(&actor)->mObject;
    }
    mEntries.push_back(e);
    // The stored entry is passed, not the local e, so that whatever is recorded in it is kept.
    putInWorld(mEntries.back());
    mActive.clear();
    // Constraints whose actors are now all here join the scene.
    std::vector<PxConstraint*> constraints = s->constraints;
    // Works on a copy of the list, so that the loop stays valid even if the actor's own list
    // changes under it.
    for (PxConstraint* c : constraints) updateConstraintScene(*static_cast<Constraint*>(c));
}

// Takes an actor out at once, in a fixed order: constraints, then waking, then the body, then the
// entry. An actor that is not here is ignored.
void Scene::erase(PxActor& actor, bool wakeTouching) {
    Entry* e = find(actor);
    if (e == nullptr) return;
    // Its constraints leave first: Bullet's constraints must not outlive the
    // body in the world.
    ActorState* s = actorState(actor);
    if (s) {
        // Cleared first, so that updateConstraintScene sees the actor as gone and takes its
        // constraints out.
        s->scene = nullptr;
        std::vector<PxConstraint*> constraints = s->constraints;
        for (PxConstraint* c : constraints) updateConstraintScene(*static_cast<Constraint*>(c));
    }
    // This must come before takeFromWorld: Bullet drops a body's contact manifolds when the body
    // leaves the world, and they are what names its neighbours.
    if (wakeTouching) {
        // Bodies resting on the actor lose their support: they wake.
        btDispatcher* dispatcher = mWorld->getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
            btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            // A manifold can exist for a pair whose boxes overlap without touching; with no
            // contact points there is no support to lose.
            if (manifold->getNumContacts() == 0) continue;
            const btCollisionObject* other = manifold->getBody0() == e->object ? manifold->getBody1()
                                             : manifold->getBody1() == e->object ? manifold->getBody0()
                                                                                  : nullptr;
            // Static and kinematic neighbours are left alone. The state is forced because Bullet's
            // plain setter leaves a body alone if its deactivation is disabled.
            if (other && !other->isStaticOrKinematicObject())
                const_cast<btCollisionObject*>(other)->forceActivationState(ACTIVE_TAG);
        }
    }
    takeFromWorld(*e);
    *e = mEntries.back();
    // The last entry has filled the gap, so removal costs the same wherever the actor stood, but
    // order is not kept: erasing a from a, b, c leaves c, b. Do not rely on the order of getActors
    // across removals.
    mEntries.pop_back();
    mActive.clear();
}

// Carries out the adds and removes that arrived during a step, in the order they were made: an
// actor added and then removed is inserted and then erased.
void Scene::applyPending() {
    std::vector<std::pair<PxActor*, bool>> pending;
    std::vector<PxActor*> waking;
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        // The queues are emptied by swapping under the lock, and the work is done without it.
        pending.swap(mPending);
        waking.swap(mWakeOnRemove);
    }
    for (auto& [actor, add] : pending) {
        if (add) {
            ActorState* s = actorState(*actor);
            // Membership is tested again because it may have changed while the record waited; a
            // record that no longer applies is dropped without a report.
            if (s && s->scene == nullptr) insert(*actor);
        } else if (find(*actor)) {
            erase(*actor, std::find(waking.begin(), waking.end(), actor) != waking.end());
        }
    }
}

// Each entry adds 1 or 0, as isSet is a bool. Articulations are kept in a list of their own and
// are not counted.
PxU32 Scene::getNbActors(PxActorTypeFlags types) const {
    PxU32 n = 0;
    for (const Entry& e : mEntries)
        n += types.isSet(e.dynamic ? PxActorTypeFlag::eRIGID_DYNAMIC : PxActorTypeFlag::eRIGID_STATIC);
    return n;
}

PxU32 Scene::getActors(PxActorTypeFlags types, PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    PxU32 index = 0, written = 0;
    for (const Entry& e : mEntries) {
        if (!types.isSet(e.dynamic ? PxActorTypeFlag::eRIGID_DYNAMIC : PxActorTypeFlag::eRIGID_STATIC)) continue;
        // startIndex counts actors of the wanted types, not entries. With a static and then two
        // dynamic actors, asking for dynamic ones from index 1 returns the second dynamic actor.
        if (index++ < startIndex) continue;
        if (written == bufferSize) break;
        buffer[written++] = e.actor;
    }
    return written;
}

PxU32 Scene::getAggregates(PxAggregate** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(mAggregates, buffer, bufferSize, startIndex);
}

PxU32 Scene::getConstraints(PxConstraint** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(mConstraints, buffer, bufferSize, startIndex);
}

// The constraint is listed before it is attached to Bullet's world; dropConstraint undoes both.
// Nothing here guards against listing it twice.
void Scene::takeConstraint(Constraint& c) {
    waitIdleStep();
    mConstraints.push_back(&c);
    c.setListedScene(this);
    c.attach(*mWorld);
}

void Scene::dropConstraint(Constraint& c) {
    waitIdleStep();
    mConstraints.erase(std::remove(mConstraints.begin(), mConstraints.end(), &c), mConstraints.end());
    c.detach();
    c.setListedScene(nullptr);
    // A break record of a constraint that is gone would name freed memory.
    mBreaks.erase(std::remove_if(mBreaks.begin(), mBreaks.end(), [&](const PxConstraintInfo& b) { return b.constraint == &c; }),
                  mBreaks.end());
}

// The constraint rows that Constraint solves itself use the error reduction and iteration count of
// Bullet's own solver, so a change to those settings reaches both.
void Scene::solveOwnRows(float dt) {
    const btContactSolverInfo& info = mWorld->getSolverInfo();
    Constraint::solveOwnRows(mConstraints.data(), static_cast<PxU32>(mConstraints.size()), dt, info.m_erp,
                             info.m_numIterations);
}

// The array belongs to the scene: it holds until the next call for any client, or until an actor
// or articulation enters or leaves. The result is null when nothing is active.
PxActor** Scene::getActiveActors(PxU32& count, PxClientID client) {
    mActive.clear();
    // Static actors and frozen bodies are left out. A body that Bullet merely wants to deactivate
    // still counts, since the test is for ISLAND_SLEEPING alone.
    for (const Entry& e : mEntries)
        if (e.dynamic && !e.frozen && e.dynamic->mActor.ownerClient == client &&
            e.object->getActivationState() != ISLAND_SLEEPING)
            mActive.push_back(e.actor);
    count = static_cast<PxU32>(mActive.size());
    return mActive.empty() ? nullptr : mActive.data();
}

// The shift is the new origin in old coordinates, so it is subtracted: with a shift of 100 along
// x, a body at x = 130 ends at 30. Rotations do not change.
void Scene::shiftOrigin(const PxVec3& shift) {
    if (!finite(shift)) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::shiftOrigin: the shift is not finite");
        return;
    }
    waitIdleStep();
    for (Constraint* c : mConstraints) c->originShifted(shift);
    for (Entry& e : mEntries) {
        PxTransform pose = e.actor->getGlobalPose();
        pose.p = {pose.p.x - shift.x, pose.p.y - shift.y, pose.p.z - shift.z};
        if (e.dynamic) {
            e.dynamic->mPose = pose;
            // Only the stored pose moves here; the flag marks Bullet's copy as out of date.
            e.dynamic->mBulletPoseStale = true;
            // A kinematic target is a world position as well. Left where it was, it would drag the
            // body by the whole shift at the next step.
            if (e.dynamic->mHasTarget)
                e.dynamic->mTarget.p = {e.dynamic->mTarget.p.x - shift.x, e.dynamic->mTarget.p.y - shift.y,
                                        e.dynamic->mTarget.p.z - shift.z};
        } else {
            auto* s = static_cast<RigidStatic*>(e.actor);
            s->mPose = pose;
            s->mBulletPoseStale = true;
        }
    }
}

void Scene::resetFiltering(PxActor& actor) {
    Entry* e = find(actor);
    if (e == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "PxScene::resetFiltering: the actor is not in this scene");
        return;
    }
    waitIdleStep();
    // A new broad-phase proxy makes every pair of the actor new again.
    takeFromWorld(*e);
    putInWorld(*e);
}

void Scene::resetFiltering(PxRigidActor& actor, PxShape* const* shapes, PxU32 count) {
    // All shapes are checked before anything is reset, so one wrong shape leaves the actor as it
    // was. A null is not in the actor's list either and gets the same report.
    for (PxU32 i = 0; i < count; ++i)
        if (shapes[i] == nullptr || static_cast<Shape*>(shapes[i])->getActor() != &actor) {
            // Shared shapes name no actor; look them up in the actor's own list.
            std::vector<PxShape*> own(actor.getNbShapes());
            actor.getShapes(own.data(), static_cast<PxU32>(own.size()), 0);
            if (std::find(own.begin(), own.end(), shapes[i]) == own.end()) {
                PX_REPORT(eINVALID_PARAMETER, "PxScene::resetFiltering: shape %u is not a shape of the actor", i);
                return;
            }
        }
    // Pairs are kept per actor pair: resetting some shapes re-decides them all.
    resetFiltering(static_cast<PxActor&>(actor));
}

}  // namespace sdk
}  // namespace physx
