// The step: phases and their checks, the step task on the scene's
// dispatcher, our velocity pass before Bullet's collision detection, the
// sleep and stabilisation rule after its integration, the write-back at
// fetch and the sanity bounds.
#include "core/CollisionCore.h"
#include "internal/Articulations.h"
#include "internal/Physics.h"
#include "internal/Scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace physx::sdk {
namespace {

btVector3 scaled(const PxVec3& v, float s) { return btVector3(v.x * s, v.y * s, v.z * s); }

// The faces of the box count as inside. A NaN coordinate fails its comparisons and so counts as
// outside.
bool insideBounds(const PxVec3& p, const PxBounds3& b) {
    return p.x >= b.minimum.x && p.y >= b.minimum.y && p.z >= b.minimum.z && p.x <= b.maximum.x &&
           p.y <= b.maximum.y && p.z <= b.maximum.z;
}

bool finiteBt(const btVector3& v) { return finite(v.x()) && finite(v.y()) && finite(v.z()); }

// Energy per unit mass that the sleep and stabilisation rules compare.
float energyPerMass(const RigidDynamic& body, const btRigidBody& bt) {
    // For example, a speed of 2 without spin gives 0.5 * 4 = 2. A spin of 1 about x with inertia 4
    // and inverse mass 0.5 gives 0.5 * 4 * 0.5 = 1.
    const btVector3& v = bt.getLinearVelocity();
    const btVector3& w = bt.getAngularVelocity();
    float linear = 0.5f * v.length2();
    // With an inverse mass of 0 the last line would drop the rotation altogether, so the spin is
    // counted as if the inertia per unit mass were 1.
    if (body.getInvMass() == 0.0f) return linear + 0.5f * w.length2();
    // ω·Iω in the principal frame of the centre of mass.
    btVector3 local = w * bt.getWorldTransform().getBasis();
    // A vector times the basis matrix multiplies by its transpose, which turns the world-space
    // spin into the body's frame, where the inertia is a plain diagonal.
    PxVec3 inertia = body.getMassSpaceInertiaTensor();
    float rotational = local.x() * local.x() * inertia.x + local.y() * local.y() * inertia.y +
                       local.z() * local.z() * inertia.z;
    return linear + 0.5f * rotational * body.getInvMass();
}

// Stabilisation halves the velocities of a touching body whose energy per
// unit mass is below this many times its stabilisation threshold.
constexpr float kStabilizationScale = 50.0f;

}  // namespace

Scene::Scene(const PxSceneDesc& desc) : mDesc(desc) {
    const auto* bytes = static_cast<const unsigned char*>(desc.filterShaderData);
    // The scene keeps its own copy, so the caller's block need not outlive this constructor.
    mShaderData.assign(bytes, bytes + desc.filterShaderDataSize);
    installFilteringHooks();
    mConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    mDispatcher = makeDispatcher(*this, *mConfiguration);
    mBroadphase = std::make_unique<btDbvtBroadphase>();
    // New pairs are found by the step, on its thread, not by addActor.
    mBroadphase->m_deferedcollide = true;
    mOverlapFilter = makeOverlapFilter(*this);
    mPairEvents = makePairEvents(*this);
    // The pair cache stores plain pointers to these two hooks, so they have to live as long as the
    // cache uses them.
    mBroadphase->getOverlappingPairCache()->setOverlapFilterCallback(mOverlapFilter.get());
    mBroadphase->getOverlappingPairCache()->setInternalGhostPairCallback(mPairEvents.get());
    mSolver = makeSolver(*this);
    mWorld = std::make_unique<World>(*this, mDispatcher.get(), mBroadphase.get(), mSolver.get(), mConfiguration.get());
    // preStep applies gravity itself, together with the per-actor gravity flag and the damping.
    // Any gravity left in the Bullet world would be added a second time.
    mWorld->setGravity(btVector3(0, 0, 0));
    mTask.scene = this;
    // Equal weights for every pair of dominance groups: neither side gives way until a pair is
    // changed.
    for (auto& row : mDominance)
        for (auto& pair : row) pair = PxDominanceGroupPair{1, 1};
    mVisualization[PxVisualizationParameter::eSCALE] = 0.0f;
}

Scene::~Scene() {
    // The world lets go of its pairs while the pieces it calls still live.
    mWorld.reset();
    mSolver.reset();
    mBroadphase.reset();
    mDispatcher.reset();
    mConfiguration.reset();
}

void Scene::putInWorld(Entry& e) {
    // The broadphase handle doubles as the "is in the world" mark, so a second call does nothing.
    // A frozen body stays out.
    if (e.frozen || e.object->getBroadphaseHandle() != nullptr) return;
    if (e.dynamic) {
        // The pose is copied first because adding the body computes its broadphase box from
        // Bullet's transform.
        e.dynamic->syncBulletPose();
        mWorld->addRigidBody(&e.dynamic->mBody, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        // addRigidBody may give the body the world's gravity; it is kept at zero here since
        // preStep handles gravity.
        e.dynamic->mBody.setGravity(btVector3(0, 0, 0));
        // Restores the state the entry remembers, so a body that was asleep does not wake merely
        // by being put in.
        e.object->forceActivationState(e.asleep ? ISLAND_SLEEPING : ACTIVE_TAG);
    } else {
        static_cast<RigidStatic*>(e.actor)->syncBulletPose();
        mWorld->addCollisionObject(e.object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        // A static never moves on its own: pairs of it with sleeping bodies
        // need no narrow phase.
        e.object->forceActivationState(ISLAND_SLEEPING);
    }
}

void Scene::takeFromWorld(Entry& e) {
    // Nothing to do for an object that is not in the world, so callers need not check first.
    if (e.object->getBroadphaseHandle() == nullptr) return;
    if (e.dynamic)
        mWorld->removeRigidBody(&e.dynamic->mBody);
    else
        mWorld->removeCollisionObject(e.object);
}

// Only checks; it changes no scene state. simulate and collide set the phase themselves once it
// has returned true.
bool Scene::startStep(const char* caller, float dt, void* scratch, PxU32 scratchSize, PxBaseTask*) {
    // Written so that NaN is refused along with zero and negative times; finite then refuses
    // infinity. preStep divides by this value.
    if (!(dt > 0.0f) || !finite(dt)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the elapsed time %g must be finite and positive", caller, double(dt));
        return false;
    }
    // No block at all (null and size 0) is fine; anything else must meet every condition. A size
    // of 32768 passes, 40000 does not, and a null block with a size or a block of size 0 is
    // refused too.
    if (scratch != nullptr || scratchSize != 0) {
        auto address = reinterpret_cast<std::uintptr_t>(scratch);
        if (scratch == nullptr || (address & 15u) != 0 || scratchSize == 0 || scratchSize % (16u * 1024u) != 0) {
            PX_REPORT(eINVALID_PARAMETER,
                      "%s: the scratch block must be 16-byte aligned and a multiple of 16 KiB (%u bytes given)", caller,
                      scratchSize);
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(mStepMutex);
    if (mPhase != Phase::kIdle) {
        PX_REPORT(eINVALID_OPERATION, "%s: the scene is in a step; fetch its results first", caller);
        return false;
    }
    return true;
}

// Runs both halves of the step in one task. The time step, the completion task and the phase must
// all be in place before launch, since the dispatcher may run the task to its end inside that
// call.
void Scene::simulate(float dt, PxBaseTask* completion, void* scratch, PxU32 scratchSize, bool) {
    if (!startStep("PxScene::simulate", dt, scratch, scratchSize, completion)) return;
    mDt = dt;
    preStep(dt);
    mCompletion = completion;
    mPhase = Phase::kAdvancing;
    mInStep.store(true, std::memory_order_release);
    launch(true);
}

// Launches the first half only: in phase kColliding, launch leaves the task's advance mark false.
// The caller goes on with fetchCollision and then advance.
void Scene::collide(float dt, PxBaseTask* completion, void* scratch, PxU32 scratchSize, bool) {
    if (!startStep("PxScene::collide", dt, scratch, scratchSize, completion)) return;
    mDt = dt;
    preStep(dt);
    mCompletion = completion;
    mPhase = Phase::kColliding;
    mInStep.store(true, std::memory_order_release);
    launch(false);
}

bool Scene::fetchCollision(bool block) {
    std::unique_lock<std::mutex> lock(mStepMutex);
    if (mPhase != Phase::kColliding) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::fetchCollision: no collide is waiting to be fetched");
        return false;
    }
    // Without blocking, a half that is still running is no error; the phase stays as it is and the
    // caller can ask again.
    if (mRunning && !block) return false;
    mStepDone.wait(lock, [this] { return !mRunning; });
    mPhase = Phase::kCollided;
    return true;
}

void Scene::advance(PxBaseTask* completion) {
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        if (mPhase != Phase::kCollided) {
            PX_REPORT(eINVALID_OPERATION, "PxScene::advance: call collide and fetchCollision first");
            return;
        }
        mPhase = Phase::kAdvancing;
        mCompletion = completion;
    }
    // Outside the block above, because launch takes the same mutex, which a thread cannot lock
    // twice.
    launch(false);
}

void Scene::launch(bool fullStep) {
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        // Must be set before the task is submitted; otherwise a fetch could find the scene not
        // running and go on before the work has begun.
        mRunning = true;
        mTask.advance = fullStep || mPhase == Phase::kAdvancing;
    }
    mTask.fullStep = fullStep;
    // With no workers the dispatcher runs the task here, inside the call.
    mDesc.cpuDispatcher->submitTask(mTask);
}

void Scene::StepTask::run() {
    // A full step does both halves in order. In a split step the phase at launch decides which
    // half runs.
    if (fullStep) {
        scene->world().collidePhase(scene->mDt);
        scene->world().advancePhase(scene->mDt);
    } else if (advance) {
        scene->world().advancePhase(scene->mDt);
    } else {
        scene->world().collidePhase(scene->mDt);
    }
}

void Scene::StepTask::release() {
    // The task is the scene's own; ending it only tells the waiting fetch.
    PxBaseTask* completion;
    // Read before the lock is given up: from then on a waiting fetch can go ahead on another
    // thread.
    PxCpuDispatcher* dispatcher = scene->mDesc.cpuDispatcher;
    {
        std::lock_guard<std::mutex> lock(scene->mStepMutex);
        scene->mRunning = false;
        // Each half of a split step hands back its own completion task.
        completion = scene->mCompletion;
        // Cleared so that the completion of collide is not submitted again when the second half
        // ends.
        scene->mCompletion = nullptr;
        scene->mStepDone.notify_all();
    }
    // Submitted outside the lock, because a dispatcher without workers runs it right here, and it
    // may call a fetch that takes the same mutex.
    if (completion) dispatcher->submitTask(*completion);
}

bool Scene::checkResults(bool block) {
    std::unique_lock<std::mutex> lock(mStepMutex);
    if (mPhase != Phase::kAdvancing) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::checkResults: the scene is not simulating");
        return false;
    }
    // Waiting does not move the phase on; the results still have to be fetched.
    if (block) mStepDone.wait(lock, [this] { return !mRunning; });
    return !mRunning;
}

// The first part of a split fetch: writes the results back and hands the contact headers to the
// caller instead of delivering the contacts itself. The phase becomes kAdvanced, which
// processCallbacks and fetchResultsFinish require.
bool Scene::fetchResultsStart(const PxContactPairHeader*& headers, PxU32& count, bool block) {
    std::unique_lock<std::mutex> lock(mStepMutex);
    if (mPhase != Phase::kAdvancing) {
        PX_REPORT(eINVALID_OPERATION, "PxScene::fetchResultsStart: the scene is not simulating");
        return false;
    }
    if (mRunning && !block) return false;
    mStepDone.wait(lock, [this] { return !mRunning; });
    mPhase = Phase::kAdvanced;
    // The lock guards just the running mark and the phase. The write-back below is long and needs
    // no hold on it, since the task has ended.
    lock.unlock();
    postStep();
    gatherEvents();
    // Points into the scene's own event storage rather than to a copy; with no events the caller
    // gets null and a count of 0.
    headers = mEvents.headers.empty() ? nullptr : mEvents.headers.data();
    count = static_cast<PxU32>(mEvents.headers.size());
    return true;
}

void Scene::processCallbacks(PxBaseTask* continuation) {
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        if (mPhase != Phase::kAdvanced) {
            PX_REPORT(eINVALID_OPERATION, "PxScene::processCallbacks: call fetchResultsStart first");
            return;
        }
    }
    deliverOthers();
    if (continuation) mDesc.cpuDispatcher->submitTask(*continuation);
}

void Scene::fetchResultsFinish(PxU32* errorState) {
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        if (mPhase != Phase::kAdvanced) {
            PX_REPORT(eINVALID_OPERATION, "PxScene::fetchResultsFinish: call fetchResultsStart first");
            return;
        }
    }
    deliverOthers();
    finishFetch(errorState);
}

// The whole fetch in one call. The phase stays kAdvanced while the callbacks run, so a simulate
// called from one of them is refused.
bool Scene::fetchResults(bool block, PxU32* errorState) {
    {
        std::unique_lock<std::mutex> lock(mStepMutex);
        if (mPhase != Phase::kAdvancing) {
            PX_REPORT(eINVALID_OPERATION, "PxScene::fetchResults: the scene is not simulating");
            return false;
        }
        if (mRunning && !block) return false;
        mStepDone.wait(lock, [this] { return !mRunning; });
        mPhase = Phase::kAdvanced;
    }
    postStep();
    gatherEvents();
    deliverContacts();
    deliverOthers();
    return finishFetch(errorState);
}

// The order matters: the scene leaves its step and becomes idle first, and only then are the
// changes held back during the step applied.
bool Scene::finishFetch(PxU32* errorState) {
    ++mTimestamp;
    mInStep.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        mPhase = Phase::kIdle;
    }
    // Errors gather from preStep through the write-back, are reported once and then start again
    // from 0, also when the caller passed no pointer.
    if (errorState) *errorState = mErrorState;
    mErrorState = 0;
    applyPending();
    return true;
}

void Scene::flushSimulation(bool) {
    {
        std::lock_guard<std::mutex> lock(mStepMutex);
        if (mPhase != Phase::kIdle) {
            PX_REPORT(eINVALID_OPERATION, "PxScene::flushSimulation: the scene is in a step");
            return;
        }
    }
    mActive.clear();
    // clear alone keeps the vector's capacity; this asks for the memory to be given back.
    mActive.shrink_to_fit();
}

// Waits for the task to end, not for the fetch, so it returns in phases kCollided or kAdvancing as
// soon as nothing runs. It must not be called from inside the step task, whose end it would be
// waiting for.
void Scene::waitIdleStep() {
    std::unique_lock<std::mutex> lock(mStepMutex);
    mStepDone.wait(lock, [this] { return !mRunning; });
}

void Scene::freeze(Entry& e, const char* why) {
    // The entry stays in the scene's list but leaves the Bullet world, and the frozen mark makes
    // putInWorld refuse it and the step passes skip it.
    takeFromWorld(e);
    e.frozen = true;
    if (e.dynamic) {
        e.dynamic->mBody.setLinearVelocity(btVector3(0, 0, 0));
        e.dynamic->mBody.setAngularVelocity(btVector3(0, 0, 0));
    }
    mErrorState |= PxSimulationError::eOUT_OF_SANITY_BOUNDS;
    PX_REPORT(eDEBUG_WARNING, "PxScene: a body %s and is frozen (actor %p)", why, static_cast<void*>(e.actor));
}

bool Scene::sane(Entry& e, const PxTransform& pose) {
    const btRigidBody& b = e.dynamic->mBody;
    // Finiteness is tested first, so that a broken pose is reported as such and not as having left
    // the bounds.
    if (!validPose(pose) || !finiteBt(b.getLinearVelocity()) || !finiteBt(b.getAngularVelocity())) {
        freeze(e, "is not finite");
        return false;
    }
    if (!insideBounds(pose.p, mDesc.sanityBounds)) {
        freeze(e, "left the sanity bounds");
        return false;
    }
    return true;
}

void Scene::preStep(float dt) {
    const PxVec3 g = mDesc.gravity;
    // The starting value is the minimum. Bullet solves with one count for the whole world, so the
    // largest request among the awake bodies and the articulations wins.
    int iterations = 10;
    for (Entry& e : mEntries) {
        // Cleared for each step; sleepPass stabilises only bodies whose mark is nonzero again by
        // then.
        e.object->setUserIndex2(0);
        RigidDynamic* d = e.dynamic;
        if (d == nullptr) {
            // A static moved by its pose since the last step.
            static_cast<RigidStatic*>(e.actor)->syncBulletPose();
            continue;
        }
        if (e.frozen) continue;
        btRigidBody& b = d->mBody;
        // Checked before the pose reaches Bullet, so a bad one never enters its broadphase.
        if (!sane(e, d->mPose)) continue;
        // A body given a new pose wakes.
        const bool moved = d->mBulletPoseStale;
        d->syncBulletPose();
        Accumulators& f = d->mForces;
        // Any exactly nonzero component counts as a push, however small; sums that cancel to zero
        // do not wake the body.
        bool pushed = f.linearAcceleration.x != 0 || f.linearAcceleration.y != 0 || f.linearAcceleration.z != 0 ||
                      f.linearVelocityChange.x != 0 || f.linearVelocityChange.y != 0 ||
                      f.linearVelocityChange.z != 0 || f.angularAcceleration.x != 0 || f.angularAcceleration.y != 0 ||
                      f.angularAcceleration.z != 0 || f.angularVelocityChange.x != 0 ||
                      f.angularVelocityChange.y != 0 || f.angularVelocityChange.z != 0;
        // A wake counter set above 0, a force or a target wakes the body.
        if (b.getActivationState() == ISLAND_SLEEPING && (d->mWakeCounter > 0.0f || pushed || d->mHasTarget || moved)) {
            // Without a positive counter, sleepPass could send the body back towards sleep at the
            // end of this same step. A counter the user has set is kept.
            if (d->mWakeCounter <= 0.0f) d->mWakeCounter = mDesc.wakeCounterResetValue;
            b.forceActivationState(ACTIVE_TAG);
            // Clearing this here tells sleepPass that the wake is already dealt with; left true,
            // it would overwrite the wake counter with the reset value.
            e.asleep = false;
        }
        e.hasStepTarget = d->kinematic() && d->mHasTarget;
        // A copy, so that a target set while the step runs does not change the one this step is
        // heading for.
        if (e.hasStepTarget) e.stepTarget = d->mTarget;
        if (d->kinematic()) {
            if (d->mHasTarget) {
                // The velocities that carry the body to its target in one step,
                // so that the solver pushes what it meets; the pose itself is
                // set exactly at fetch.
                const PxTransform& t = d->mTarget;
                const PxTransform& p = d->mPose;
                // For example, a target 0.5 ahead with a step of 0.02 needs a speed of 25.
                b.setLinearVelocity(btVector3((t.p.x - p.p.x) / dt, (t.p.y - p.p.y) / dt, (t.p.z - p.p.z) / dt));
                btQuaternion dq = unitBt(t.q) * unitBt(p.q).inverse();
                // q and -q are the same rotation; taking the one with w >= 0 gives the shorter way
                // round, so a turn of 350 degrees becomes 10 degrees the other way.
                if (dq.w() < 0) dq = -dq;
                btScalar angle = dq.getAngle();
                // A vanishing rotation has no usable axis, so a zero vector stands in and the spin
                // comes out as zero.
                btVector3 axis = angle > 1e-7f ? dq.getAxis() : btVector3(0, 0, 0);
                b.setAngularVelocity(axis * (angle / dt));
                b.forceActivationState(ACTIVE_TAG);
                d->mWakeCounter = mDesc.wakeCounterResetValue;
            } else {
                // A kinematic body without a target stands still, so no speed may be left for the
                // solver to pass on to what touches it.
                b.setLinearVelocity(btVector3(0, 0, 0));
                b.setAngularVelocity(btVector3(0, 0, 0));
            }
            continue;
        }
        // Nothing woke the body above, so it gets neither gravity nor damping, and its iteration
        // count does not raise the world's.
        if (b.getActivationState() == ISLAND_SLEEPING) continue;
        // Semi-implicit Euler: the velocity first, from gravity and the
        // accumulated force modes, then Bullet moves the body by it.
        const btVector3 linearFactor = b.getLinearFactor();
        const btVector3 angularFactor = b.getAngularFactor();
        // Accelerations act over the step and are scaled by dt; velocity changes are taken whole.
        // With dt 0.02, an acceleration of 10 adds 0.2 and a velocity change of 10 adds 10.
        btVector3 dv = scaled(f.linearAcceleration, dt) + scaled(f.linearVelocityChange, 1.0f);
        if (!d->mActor.flags.isSet(PxActorFlag::eDISABLE_GRAVITY) && d->mInvMass > 0.0f) dv += scaled(g, dt);
        // The factors scale only what is added now, so a factor of 0 blocks new motion on that
        // axis.
        btVector3 v = b.getLinearVelocity() + dv * linearFactor;
        btVector3 w = b.getAngularVelocity() +
                      (scaled(f.angularAcceleration, dt) + scaled(f.angularVelocityChange, 1.0f)) * angularFactor;
        // Used up by this step; left in place, the same push would be applied again in the next
        // one.
        f = Accumulators{};
        // Dividing rather than subtracting means that strong damping slows the body towards zero
        // without reversing it. With damping 0.5 and dt 0.02 the factor is 1 / 1.01, about 0.99.
        v *= 1.0f / (1.0f + dt * d->mLinearDamping);
        w *= 1.0f / (1.0f + dt * d->mAngularDamping);
        float wl = w.length();
        // Shortens the spin to the limit and keeps its axis: a length of 250 with a limit of 100
        // is scaled by 0.4.
        if (wl > d->mMaxAngularVelocity) w *= d->mMaxAngularVelocity / wl;
        b.setLinearVelocity(v);
        b.setAngularVelocity(w);
        iterations = std::max(iterations, int(d->mPositionIterations));
    }
    for (Articulation* a : mArticulations) {
        a->preStep(dt, g, mDesc.wakeCounterResetValue);
        PxU32 position, velocity;
        a->getSolverIterationCounts(position, velocity);
        iterations = std::max(iterations, int(position));
    }
    btContactSolverInfo& info = mWorld->getSolverInfo();
    info.m_numIterations = iterations;
    info.m_restitutionVelocityThreshold = mDesc.bounceThresholdVelocity;
    info.m_timeStep = dt;
}

void Scene::postStep() {
    PxU32 activeDynamic = 0, activeKinematic = 0, statics = 0, dynamics = 0, kinematics = 0, sleeping = 0;
    for (Entry& e : mEntries) {
        RigidDynamic* d = e.dynamic;
        if (d == nullptr) {
            ++statics;
            continue;
        }
        bool kin = d->kinematic();
        ++(kin ? kinematics : dynamics);
        btRigidBody& b = d->mBody;
        // Velocities written during the step win over the step's.
        if (d->mPendingLinear) b.setLinearVelocity(toBt(d->mPendingLinearVelocity));
        if (d->mPendingAngular) b.setAngularVelocity(toBt(d->mPendingAngularVelocity));
        d->mPendingLinear = d->mPendingAngular = false;
        // A frozen body is counted in its kind above but as neither active nor sleeping, and its
        // pose is left alone.
        if (e.frozen) continue;
        if (kin) {
            if (e.hasStepTarget) {
                // Targets are reached exactly, then consumed; one set during
                // the step is kept for the next.
                d->mPose = e.stepTarget;
                e.hasStepTarget = false;
                // stepTarget was copied from mTarget, so equal bytes mean that the target is still
                // the one just reached; a different one belongs to the next step.
                if (std::memcmp(&d->mTarget, &d->mPose, sizeof(PxTransform)) == 0) d->mHasTarget = false;
                // Marks Bullet's transform as out of date, so that the sync replaces the
                // integrated pose by the exact target.
                d->mBulletPoseStale = true;
                d->syncBulletPose();
                ++activeKinematic;
            }
            // The speed served only to carry the body to its target and to push what it met on the
            // way; it must not last beyond the step.
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        if (b.getActivationState() == ISLAND_SLEEPING) {
            ++sleeping;
            continue;
        }
        ++activeDynamic;
        // A pose written during the step wins over the step's.
        if (d->mBulletPoseStale) continue;
        // Bullet's transform sits at the centre of mass, so the next line undoes that offset to
        // get the actor's pose. With the centre at local (0, 1, 0), no rotation and Bullet at (0,
        // 3, 0), the actor is at (0, 2, 0).
        btTransform t = b.getWorldTransform();
        if (!d->mCMassIsIdentity) t = t * d->mCMassBullet.inverse();
        const btQuaternion q = t.getRotation();
        PxTransform pose{{q.x(), q.y(), q.z(), q.w()}, fromBt(t.getOrigin())};
        // On failure the body is frozen and mPose keeps the last good pose, because the assignment
        // below is skipped.
        if (!sane(e, pose)) continue;
        d->mPose = pose;
    }
    // Constraint forces, breaks and projection, after the poses are ours.
    mBreaks.clear();
    for (std::size_t i = 0; i < mConstraints.size(); ++i) {
        PxConstraintInfo broken{};
        if (mConstraints[i]->afterStep(mDt, broken)) mBreaks.push_back(broken);
    }
    // Rebuilt from zero at each fetch, so that nothing adds up over the steps.
    mStatistics = PxSimulationStatistics{};
    mStatistics.nbActiveDynamicBodies = activeDynamic;
    mStatistics.nbActiveKinematicBodies = activeKinematic;
    mStatistics.nbStaticBodies = statics;
    mStatistics.nbDynamicBodies = dynamics;
    mStatistics.nbKinematicBodies = kinematics;
    mStatistics.nbAggregates = static_cast<PxU32>(mAggregates.size());
    mStatistics.nbSleepingIslandBodies = sleeping;
    for (const Entry& e : mEntries) {
        const std::vector<Shape*>& shapes =
            e.dynamic ? e.dynamic->mShapes : static_cast<const RigidStatic*>(e.actor)->mShapes;
        for (const Shape* s : shapes) ++mStatistics.nbShapes[s->getGeometryType()];
    }
    mStatistics.nbDiscreteContactPairsTotal = static_cast<PxU32>(mDispatcher->getNumManifolds());
    mStatistics.nbNewPairs = mNewPairs;
    mStatistics.nbLostPairs = mLostPairs;
    // The pair counts cover one step each and start over once they have been copied.
    mNewPairs = mLostPairs = 0;
    mActive.clear();
}

void Scene::sleepPass(float dt) {
    const float reset = mDesc.wakeCounterResetValue;
    for (Articulation* a : mArticulations) a->sleepPass(dt, reset);
    for (Entry& e : mEntries) {
        RigidDynamic* d = e.dynamic;
        if (d == nullptr || e.frozen) continue;
        btRigidBody& b = d->mBody;
        int state = b.getActivationState();
        if (state == ISLAND_SLEEPING) {
            // Remembered so that the first step in which Bullet has the body awake again can be
            // told from one in which it was awake all along.
            e.asleep = true;
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        if (e.asleep) {
            // Woken by its island: something touched it.
            e.asleep = false;
            d->mWakeCounter = reset;
        }
        if (d->kinematic()) {
            // A kinematic body counts down whatever its speed; preStep refills the counter in each
            // step that has a target.
            if (d->mWakeCounter > 0.0f) d->mWakeCounter = std::max(0.0f, d->mWakeCounter - dt);
        } else {
            float energy = energyPerMass(*d, b);
            // Stabilisation halves the velocities of a touching body that is
            // settling below its stabilisation threshold; one that gains
            // energy (a slow start down a slope) is left alone.
            bool settling = energy <= e.lastEnergy;
            // Stored before any halving below, so the next step compares against the energy the
            // body really came out of the solver with.
            e.lastEnergy = energy;
            if (d->mStabilizationThreshold > 0.0f && b.getUserIndex2() != 0 && settling &&
                energy < d->mStabilizationThreshold) {
                b.setLinearVelocity(b.getLinearVelocity() * 0.5f);
                b.setAngularVelocity(b.getAngularVelocity() * 0.5f);
                // Half the speed is a quarter of the energy, and the sleep test below has to see
                // the reduced value: 0.04 becomes 0.01.
                energy *= 0.25f;
            }
            // Only an unbroken run of quiet steps brings sleep, since one step at or above the
            // threshold refills the counter. With a reset value of 0.4 and dt 0.02 that takes
            // about 20 steps.
            if (energy < d->mSleepThreshold)
                d->mWakeCounter = std::max(0.0f, d->mWakeCounter - dt);
            else
                d->mWakeCounter = reset;
        }
        // The body is only marked as willing to sleep. Bullet puts an island to sleep when none of
        // its bodies is still active, so one moving body keeps its whole pile awake.
        if (d->mWakeCounter > 0.0f)
            b.setActivationState(ACTIVE_TAG);
        else if (state == ACTIVE_TAG)
            b.setActivationState(WANTS_DEACTIVATION);
    }
}

// Detection has to come first: the two scene passes after it work on the contacts it has just
// found.
void World::collidePhase(float dt) {
    btDispatcherInfo& info = getDispatchInfo();
    info.m_timeStep = dt;
    info.m_stepCount = 0;
    performDiscreteCollisionDetection();
    mScene.contactPass();
    mScene.modifyContacts();
}

// The order is fixed: the velocities are recorded before the solver changes them, and the sweep
// passes stand on either side of the integration. The sleep rule comes last, so it judges the
// solved velocities, and the states it sets take effect in the next step's islands.
void World::advancePhase(float dt) {
    mScene.snapshotVelocities();
    calculateSimulationIslands();
    getSolverInfo().m_timeStep = dt;
    solveConstraints(getSolverInfo());
    mScene.solveOwnRows(dt);
    mScene.sweepStart();
    integrateTransforms(dt);
    mScene.sweepPass();
    updateActivationState(dt);
}

// Replaces Bullet's own deactivation timers, so that the scene's wake counters alone decide when a
// body may sleep.
void World::updateActivationState(btScalar dt) { mScene.sleepPass(dt); }

}  // namespace physx::sdk
