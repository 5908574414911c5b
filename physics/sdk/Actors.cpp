// Rigid statics and dynamics, aggregates and materials.
#include "core/CollisionCore.h"
#include "internal/Objects.h"

#include <algorithm>

namespace physx::sdk {
namespace {

// Tells the listeners and the registries that an actor ends; actors are not
// reference counted, so the user's release frees the memory at once.
void endActor(PxActor& actor, ActorState& state) {
    if (state.aggregate) static_cast<Aggregate*>(state.aggregate)->forgetActor(actor);
    if (Physics* p = physics()) {
        p->notifyDeletion(actor, actor.userData, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(actor, actor.userData, PxDeletionEventFlag::eMEMORY_RELEASE);
        p->forgetObject(actor);
    }
}

}  // namespace

ActorState* actorState(PxActor& actor) {
    switch (actor.getConcreteType()) {
    case PxConcreteType::eRIGID_STATIC: return &static_cast<RigidStatic&>(actor).mActor;
    case PxConcreteType::eRIGID_DYNAMIC: return &static_cast<RigidDynamic&>(actor).mActor;
    default: return nullptr;
    }
}

template <class Interface>
PxBounds3 ActorImpl<Interface>::getWorldBounds(float) const {
    // Shapes carry the geometry; an actor without shapes has the empty bounds.
    return core::emptyBounds();
}

template <class Interface>
void ActorImpl<Interface>::setDominanceGroup(PxDominanceGroup group) {
    mActor.dominanceGroup = group;
}

template <class Interface>
void RigidActorImpl<Interface>::setGlobalPose(const PxTransform& pose, bool) {
    // Outside a scene there is nothing to wake.
    mPose = pose;
}

template class ActorImpl<PxRigidStatic>;
template class ActorImpl<PxRigidDynamic>;
template class RigidActorImpl<PxRigidStatic>;
template class RigidActorImpl<PxRigidDynamic>;

void RigidStatic::release() {
    endActor(*this, mActor);
    destroy(this);
}

RigidDynamic::RigidDynamic(const PxTransform& pose, const PxTolerancesScale& scale)
    : RigidActorImpl(PxConcreteType::eRIGID_DYNAMIC, pose),
      mSleepThreshold(5e-5f * scale.speed * scale.speed),
      mWakeCounter(0.4f) {}

void RigidDynamic::release() {
    endActor(*this, mActor);
    destroy(this);
}

void RigidDynamic::setMass(float mass) { mMass = mass; }
void RigidDynamic::setLinearDamping(float damping) { mLinearDamping = damping; }
void RigidDynamic::setAngularDamping(float damping) { mAngularDamping = damping; }
void RigidDynamic::setMaxAngularVelocity(float velocity) { mMaxAngularVelocity = velocity; }
void RigidDynamic::setSleepThreshold(float threshold) { mSleepThreshold = threshold; }
void RigidDynamic::setWakeCounter(float counter) { mWakeCounter = counter; }

Material::Material(float staticFriction, float dynamicFriction, float restitution)
    : PxMaterial(PxConcreteType::eMATERIAL),
      mStaticFriction(staticFriction),
      mDynamicFriction(dynamicFriction),
      mRestitution(restitution) {}

void Material::release() {
    Physics* p = physics();
    if (!mUserReleased) {
        mUserReleased = true;
        if (p) p->notifyDeletion(*this, userData, PxDeletionEventFlag::eUSER_RELEASE);
    }
    if (mReferences.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (p) {
        p->notifyDeletion(*this, userData, PxDeletionEventFlag::eMEMORY_RELEASE);
        p->forgetMaterial(*this);
    }
    destroy(this);
}

void Material::setFrictionCombineMode(PxCombineMode::Enum mode) { mFrictionCombine = mode; }
void Material::setRestitutionCombineMode(PxCombineMode::Enum mode) { mRestitutionCombine = mode; }

void Aggregate::release() {
    for (PxActor* actor : mActors)
        if (ActorState* s = actorState(*actor)) s->aggregate = nullptr;
    mActors.clear();
    if (Physics* p = physics()) {
        p->notifyDeletion(*this, nullptr, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(*this, nullptr, PxDeletionEventFlag::eMEMORY_RELEASE);
        p->forgetObject(*this);
    }
    destroy(this);
}

bool Aggregate::addActor(PxActor& actor) {
    ActorState* s = actorState(actor);
    if (s == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "PxAggregate::addActor: not an actor of this SDK");
        return false;
    }
    if (s->aggregate != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addActor: the actor belongs to an aggregate already");
        return false;
    }
    if (getNbActors() >= mMaxSize) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addActor: the aggregate is full (%u actors)", mMaxSize);
        return false;
    }
    mActors.push_back(&actor);
    s->aggregate = this;
    return true;
}

bool Aggregate::removeActor(PxActor& actor) {
    auto it = std::find(mActors.begin(), mActors.end(), &actor);
    if (it == mActors.end()) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::removeActor: the actor is not in this aggregate");
        return false;
    }
    mActors.erase(it);
    if (ActorState* s = actorState(actor)) s->aggregate = nullptr;
    return true;
}

void Aggregate::forgetActor(PxActor& actor) {
    mActors.erase(std::remove(mActors.begin(), mActors.end(), &actor), mActors.end());
}

bool Aggregate::addArticulation(PxArticulation& articulation) {
    if (std::find(mArticulations.begin(), mArticulations.end(), &articulation) != mArticulations.end() ||
        articulation.getAggregate() != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addArticulation: the articulation belongs to an aggregate already");
        return false;
    }
    if (std::uint64_t(getNbActors()) + articulation.getNbLinks() > mMaxSize) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::addArticulation: the aggregate has no room for %u links",
                  articulation.getNbLinks());
        return false;
    }
    mArticulations.push_back(&articulation);
    return true;
}

bool Aggregate::removeArticulation(PxArticulation& articulation) {
    auto it = std::find(mArticulations.begin(), mArticulations.end(), &articulation);
    if (it == mArticulations.end()) {
        PX_REPORT(eINVALID_OPERATION, "PxAggregate::removeArticulation: the articulation is not in this aggregate");
        return false;
    }
    mArticulations.erase(it);
    return true;
}

PxU32 Aggregate::getNbActors() const {
    PxU32 n = static_cast<PxU32>(mActors.size());
    for (PxArticulation* a : mArticulations) n += a->getNbLinks();
    return n;
}

PxU32 Aggregate::getActors(PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    // The actors added one by one, then the links of each articulation.
    std::vector<PxActor*> all(mActors);
    for (PxArticulation* a : mArticulations) {
        std::vector<PxArticulationLink*> links(a->getNbLinks());
        links.resize(a->getLinks(links.data(), static_cast<PxU32>(links.size()), 0));
        all.insert(all.end(), links.begin(), links.end());
    }
    return copyEntries(all, buffer, bufferSize, startIndex);
}

}  // namespace physx::sdk
