// The articulation's Bullet multibody: built from the links and their joint
// frames, poses and velocities read from it and written to it, and its
// place in a scene's world.
#include "internal/Articulations.h"
#include "internal/Scenes.h"

#include <algorithm>
#include <cmath>

namespace physx::sdk {
namespace {

btQuaternion rotX(float angle) { return btQuaternion(btVector3(1, 0, 0), angle); }
btQuaternion unit(const PxQuat& q) { return unitBt(q); }

// A joint's frames in the two links' Bullet frames (each link's centre of
// mass and principal axes); the parent frame turned to the middle of the
// twist range.
struct JointFrames {
    btTransform parent, child;
};

JointFrames framesOf(const ArticulationLink& child, const ArticulationJoint& joint) {
    const ArticulationLink& parent = *child.parent();
    btTransform parentMass = toBt(parent.getCMassLocalPose());
    btTransform childMass = toBt(child.getCMassLocalPose());
    btTransform p = parentMass.inverse() * toBt(joint.getParentPose());
    p.setRotation(p.getRotation() * rotX(joint.twistMiddle()));
    return {p, childMass.inverse() * toBt(joint.getChildPose())};
}

// The motor's target for a joint rotation given in the parent frame: the
// rotation seen from the child's frame.
btQuaternion motorTarget(const JointFrames& f, const btQuaternion& rotation) {
    btQuaternion c = f.child.getRotation();
    return c * rotation * c.inverse();
}

float energyPerMass(float mass, const btVector3& inertia, const btVector3& v, const btVector3& localOmega) {
    float linear = 0.5f * v.length2();
    if (!(mass > 0.0f)) return linear + 0.5f * localOmega.length2();
    float rotational = localOmega.x() * localOmega.x() * inertia.x() + localOmega.y() * localOmega.y() * inertia.y() +
                       localOmega.z() * localOmega.z() * inertia.z();
    return linear + 0.5f * rotational / mass;
}

}  // namespace

void Articulation::waitForStep() const {
    if (mScene) static_cast<Scene*>(mScene)->waitForStepTask();
}

void Articulation::refreshColliders() const {
    btAlignedObjectArray<btQuaternion> worldToLocal;
    btAlignedObjectArray<btVector3> localOrigin;
    worldToLocal.resize(mBody->getNumLinks() + 1);
    localOrigin.resize(mBody->getNumLinks() + 1);
    mBody->forwardKinematics(worldToLocal, localOrigin);
    mBody->updateCollisionObjectWorldTransforms(worldToLocal, localOrigin);
}

void Articulation::build() const {
    if (mBody || mLinks.empty()) return;
    mInertiaFresh = false;
    ArticulationLink& root = *mLinks[0];
    const int n = static_cast<int>(mLinks.size()) - 1;
    mBody = std::make_unique<btMultiBody>(n, root.mMass, toBt(root.mInertia), root.mMass == 0.0f, true);
    mBody->setHasSelfCollision(false);
    mBody->setUseGyroTerm(true);
    mBody->setLinearDamping(0.04f);
    mBody->setAngularDamping(0.04f);
    for (int i = 0; i <= n; ++i) mLinks[i]->mIndex = i - 1;
    for (int i = 1; i <= n; ++i) {
        ArticulationLink& l = *mLinks[i];
        JointFrames f = framesOf(l, *l.mJoint);
        btQuaternion zero = f.child.getRotation() * f.parent.getRotation().inverse();
        mBody->setupSpherical(i - 1, l.mMass, toBt(l.mInertia), l.mParent->mIndex, zero, f.parent.getOrigin(),
                              -f.child.getOrigin(), true);
    }
    mBody->finalizeMultiDof();

    // The links' poses become the base pose and the joint coordinates.
    auto bodyFrame = [](const ArticulationLink& l) { return toBt(l.mPose) * toBt(l.mCMass); };
    mBody->setBaseWorldTransform(bodyFrame(root));
    for (int i = 1; i <= n; ++i) {
        ArticulationLink& l = *mLinks[i];
        JointFrames f = framesOf(l, *l.mJoint);
        btQuaternion zero = f.child.getRotation() * f.parent.getRotation().inverse();
        btQuaternion oc = bodyFrame(l).getRotation(), op = bodyFrame(*l.mParent).getRotation();
        btQuaternion q = zero * op.inverse() * oc;
        float coordinates[4] = {q.x(), q.y(), q.z(), q.w()};
        mBody->setJointPosMultiDof(i - 1, coordinates);
    }
    for (int i = 0; i <= n; ++i) {
        ArticulationLink& l = *mLinks[i];
        l.mCollider.m_multiBody = mBody.get();
        l.mCollider.m_link = i - 1;
        if (i == 0)
            mBody->setBaseCollider(&l.mCollider);
        else
            mBody->getLink(i - 1).m_collider = &l.mCollider;
    }
    refreshColliders();
    // Velocities, root first so that each child's projection sees its parent's.
    mBody->setBaseVel(toBt(root.mLinearVelocity));
    mBody->setBaseOmega(toBt(root.mAngularVelocity));
    for (int i = 1; i <= n; ++i) {
        ArticulationLink& l = *mLinks[i];
        PxVec3 v = l.mLinearVelocity, w = l.mAngularVelocity;
        if (v.x != 0 || v.y != 0 || v.z != 0 || w.x != 0 || w.y != 0 || w.z != 0) {
            l.setAngularVelocity(w, false);
            l.setLinearVelocity(v, false);
        }
    }
    mMotors.clear();
    mLimits.clear();
    mMotors.resize(n + 1);
    mDriveRates.assign(n + 1, btVector3(0, 0, 0));
    mLimits.resize(n + 1);
    for (int i = 1; i <= n; ++i) applyJointSettings(*mLinks[i]);
}

void Articulation::unbuild() {
    if (!mBody) return;
    for (ArticulationLink* l : mLinks) {
        l->mPose = l->getGlobalPose();
        linkVelocity(*l, l->mLinearVelocity, l->mAngularVelocity);
    }
    if (mWorld) {
        for (auto& m : mMotors)
            if (m) mWorld->removeMultiBodyConstraint(m.get());
        for (auto& c : mLimits)
            if (c) mWorld->removeMultiBodyConstraint(c.get());
        for (ArticulationLink* l : mLinks) mWorld->removeCollisionObject(&l->mCollider);
        mWorld->removeMultiBody(mBody.get());
    }
    mMotors.clear();
    mLimits.clear();
    for (ArticulationLink* l : mLinks) {
        l->mCollider.m_multiBody = nullptr;
        l->mCollider.m_link = -1;
        l->mIndex = -1;
        l->mBulletPoseStale = true;
    }
    mBody.reset();
}

void Articulation::joinScene(PxScene& scene, btMultiBodyDynamicsWorld& world) {
    mScene = &scene;
    for (ArticulationLink* l : mLinks) l->mActor.scene = &scene;
    // Built without the world, so that the constraints go into it once, below.
    mWorld = nullptr;
    build();
    mWorld = &world;
    if (!mBody) return;
    world.addMultiBody(mBody.get());
    for (ArticulationLink* l : mLinks)
        world.addCollisionObject(&l->mCollider, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    for (auto& c : mLimits)
        if (c) world.addMultiBodyConstraint(c.get());
    mAsleep = mWakeCounter <= 0.0f;
    for (ArticulationLink* l : mLinks) l->mCollider.forceActivationState(mAsleep ? ISLAND_SLEEPING : ACTIVE_TAG);
    if (mAsleep) mBody->goToSleep();
}

void Articulation::leaveScene() {
    unbuild();
    for (ArticulationLink* l : mLinks) l->mActor.scene = nullptr;
    mScene = nullptr;
    mWorld = nullptr;
    mAsleep = false;
}

void Articulation::applyJointSettings(ArticulationLink& link) const {
    const int i = link.mIndex;
    const ArticulationJoint& j = *link.mJoint;
    std::unique_ptr<btMultiBodySphericalJointLimit>& limit = mLimits[i + 1];
    if (limit && mWorld) mWorld->removeMultiBodyConstraint(limit.get());
    limit.reset();
    if (j.mSwingEnabled || j.mTwistEnabled) {
        // Rotation about x is the twist, about y and z the swings; what is
        // not limited gets the widest range Bullet keeps meaningful.
        const float open = 3.14159f;
        float twist = j.mTwistEnabled ? 0.5f * (j.mTwistUpper - j.mTwistLower) : open;
        float swingY = j.mSwingEnabled ? j.mSwingY : open;
        float swingZ = j.mSwingEnabled ? j.mSwingZ : open;
        limit = std::make_unique<btMultiBodySphericalJointLimit>(mBody.get(), i, twist, swingY, swingZ, 1e30f);
        if (mWorld) mWorld->addMultiBodyConstraint(limit.get());
    }
}

void Articulation::jointChanged() const {
    if (!mBody) return;
    waitForStep();
    // Frames enter the tree's constants: the multibody is made again.
    auto* self = const_cast<Articulation*>(this);
    PxScene* scene = mScene;
    btMultiBodyDynamicsWorld* world = mWorld;
    self->unbuild();
    if (scene) self->joinScene(*scene, *world);
}

void Articulation::massChanged(ArticulationLink& link) const {
    if (!mBody) return;
    waitForStep();
    poseChanged();
    if (link.mIndex < 0) {
        if ((link.mMass == 0.0f) != mBody->hasFixedBase()) {
            jointChanged();
            return;
        }
        mBody->setBaseMass(link.mMass);
        mBody->setBaseInertia(toBt(link.mInertia));
    } else {
        mBody->getLink(link.mIndex).m_mass = link.mMass;
        mBody->getLink(link.mIndex).m_inertiaLocal = toBt(link.mInertia);
    }
}

void Articulation::linkVelocity(const ArticulationLink& link, PxVec3& linear, PxVec3& angular) const {
    waitForStep();
    const int n = mBody->getNumLinks();
    btAlignedObjectArray<btVector3> omega, vel;
    omega.resize(n + 1);
    vel.resize(n + 1);
    mBody->compTreeLinkVelocities(&omega[0], &vel[0]);
    const int k = link.mIndex;
    angular = fromBt(mBody->localDirToWorld(k, omega[k + 1]));
    linear = fromBt(mBody->localDirToWorld(k, vel[k + 1]));
}

// --- Link writes over a live multibody: the root moves the base, any other
// link's write is projected onto its inbound joint's coordinates.

void ArticulationLink::setGlobalPose(const PxTransform& pose, bool autowake) {
    mArticulation.waitForStep();
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidActor::setGlobalPose: the pose is not finite or its quaternion is zero");
        return;
    }
    mPose = pose;
    mBulletPoseStale = true;
    btMultiBody* body = mArticulation.mBody.get();
    if (body == nullptr) return;
    btTransform frame = toBt(pose) * mCMassBullet;
    if (mIndex < 0) {
        body->setBaseWorldTransform(frame);
    } else {
        JointFrames f = framesOf(*this, *mJoint);
        btQuaternion zero = f.child.getRotation() * f.parent.getRotation().inverse();
        const btTransform& parentFrame = mParent->mCollider.getWorldTransform();
        btQuaternion q = zero * parentFrame.getRotation().inverse() * frame.getRotation();
        float coordinates[4] = {q.x(), q.y(), q.z(), q.w()};
        body->setJointPosMultiDof(mIndex, coordinates);
    }
    mArticulation.refreshColliders();
    mArticulation.poseChanged();
    if (autowake && mArticulation.mScene) mArticulation.wakeUp();
}

void ArticulationLink::setAngularVelocity(const PxVec3& velocity, bool autowake) {
    mArticulation.waitForStep();
    if (!finite(velocity)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setAngularVelocity: the velocity is not finite");
        return;
    }
    mAngularVelocity = velocity;
    btMultiBody* body = mArticulation.mBody.get();
    if (body == nullptr) return;
    if (mIndex < 0) {
        body->setBaseOmega(toBt(velocity));
    } else {
        PxVec3 v, w;
        mArticulation.linkVelocity(*mParent, v, w);
        // The spherical joint's rates are the angular velocity relative to
        // the parent, in the link's frame.
        btVector3 rates = body->worldDirToLocal(mIndex, toBt(velocity) - toBt(w));
        float q[3] = {rates.x(), rates.y(), rates.z()};
        body->setJointVelMultiDof(mIndex, q);
    }
    if (autowake && mArticulation.mScene) mArticulation.wakeUp();
}

void ArticulationLink::setLinearVelocity(const PxVec3& velocity, bool autowake) {
    mArticulation.waitForStep();
    if (!finite(velocity)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBody::setLinearVelocity: the velocity is not finite");
        return;
    }
    mLinearVelocity = velocity;
    btMultiBody* body = mArticulation.mBody.get();
    if (body == nullptr) return;
    if (mIndex < 0) {
        body->setBaseVel(toBt(velocity));
    } else {
        // The link can only swing about its pivot: the nearest relative
        // angular velocity, keeping the spin about the pivot-to-centre line.
        PxVec3 pv, pw, cv, cw;
        mArticulation.linkVelocity(*mParent, pv, pw);
        mArticulation.linkVelocity(*this, cv, cw);
        btVector3 centre = mCollider.getWorldTransform().getOrigin();
        btVector3 r = body->localDirToWorld(mIndex, -body->getLink(mIndex).m_dVector);
        btVector3 pivot = centre + r;
        btVector3 arm = centre - pivot;
        btVector3 pivotVelocity = toBt(pv) + toBt(pw).cross(pivot - mParent->mCollider.getWorldTransform().getOrigin());
        btVector3 relative = toBt(velocity) - pivotVelocity;
        btVector3 omega = toBt(cw);
        float arm2 = arm.length2();
        if (arm2 > 1e-12f) {
            btVector3 along = arm * (omega.dot(arm) / arm2);
            omega = along + arm.cross(relative) / arm2;
        }
        btVector3 rates = body->worldDirToLocal(mIndex, omega - toBt(pw));
        float q[3] = {rates.x(), rates.y(), rates.z()};
        body->setJointVelMultiDof(mIndex, q);
    }
    if (autowake && mArticulation.mScene) mArticulation.wakeUp();
}

// --- The step.

void Articulation::preStep(float dt, const PxVec3& gravity, float wakeCounterReset) {
    if (!mBody) return;
    // The step moves the tree.
    poseChanged();
    bool pushed = false;
    for (ArticulationLink* l : mLinks)
        for (const PxVec3* v : {&l->mForce, &l->mTorque, &l->mImpulse, &l->mAngularImpulse})
            pushed |= v->x != 0 || v->y != 0 || v->z != 0;
    if (mAsleep && (mWakeCounter > 0.0f || pushed)) {
        if (mWakeCounter <= 0.0f) mWakeCounter = wakeCounterReset;
        mAsleep = false;
        mBody->wakeUp();
        for (ArticulationLink* l : mLinks) l->mCollider.forceActivationState(ACTIVE_TAG);
    }
    mBody->clearForcesAndTorques();
    if (mAsleep) return;
    const float inverseDt = 1.0f / dt;
    for (ArticulationLink* l : mLinks) {
        btVector3 force = toBt(l->mForce) + toBt(l->mImpulse) * inverseDt;
        btVector3 torque = toBt(l->mTorque) + toBt(l->mAngularImpulse) * inverseDt;
        if (!l->mActor.flags.isSet(PxActorFlag::eDISABLE_GRAVITY)) force += toBt(gravity) * l->mMass;
        l->mForce = l->mTorque = l->mImpulse = l->mAngularImpulse = PxVec3{0, 0, 0};
        if (l->mIndex < 0) {
            mBody->addBaseForce(force);
            mBody->addBaseTorque(torque);
        } else {
            mBody->addLinkForce(l->mIndex, force);
            mBody->addLinkTorque(l->mIndex, torque);
        }
    }
    // Drives. Bullet's motor is a velocity constraint with no memory of the
    // joint's velocity, so our layer forms each step's end pose and the
    // motor reaches it. Our rule: the joint turns by k dt / (d + k dt) of
    // its position error (the speed at which a damper d balances a spring k;
    // all of it for a spring without damper), plus its drive rate × dt, where
    // the rate approaches the target velocity by d dt / (1 + d dt) per step
    // (an implicit damper of unit inertia).
    for (std::size_t i = 1; i < mLinks.size(); ++i) {
        ArticulationLink& l = *mLinks[i];
        const ArticulationJoint& j = *l.mJoint;
        std::unique_ptr<btMultiBodySphericalJointMotor>& motor = mMotors[i];
        bool driven = j.mStiffness > 0.0f || j.mDamping > 0.0f;
        if (!driven) {
            if (motor) {
                mWorld->removeMultiBodyConstraint(motor.get());
                motor.reset();
            }
            mDriveRates[i] = btVector3(0, 0, 0);
            continue;
        }
        if (!motor) {
            motor = std::make_unique<btMultiBodySphericalJointMotor>(mBody.get(), l.mIndex, 1e30f);
            mWorld->addMultiBodyConstraint(motor.get());
        }
        const float k = j.mStiffness * dt, d = j.mDamping * dt;
        const float positionGain = k > 0.0f ? k / (j.mDamping + k) : 0.0f;
        const float velocityGain = d / (1.0f + d);
        JointFrames f = framesOf(l, j);
        const btScalar* q = mBody->getJointPosMultiDof(l.mIndex);
        const btQuaternion current(q[0], q[1], q[2], q[3]);
        btQuaternion goal;
        if (j.mDriveType == PxArticulationJointDriveType::eERROR)
            goal = current * motorTarget(f, unit(j.mTargetOrientation));
        else
            goal = motorTarget(f, rotX(-j.twistMiddle()) * unit(j.mTargetOrientation));
        btQuaternion error = current.inverse() * goal;
        if (error.w() < 0) error = -error;
        btQuaternion step = btQuaternion::getIdentity().slerp(error, positionGain);
        btVector3& rates = mDriveRates[i];
        rates += (quatRotate(f.child.getRotation(), toBt(j.mTargetVelocity)) - rates) * velocityGain;
        btVector3 turn = rates * dt;
        btScalar angle = turn.length();
        btQuaternion spin = angle > 0 ? btQuaternion(turn / angle, angle) : btQuaternion::getIdentity();
        // The motor takes the joint to the step's end pose: kp 5 is all of
        // the error in one step (Bullet moves 0.2 × kp of it).
        motor->setPositionTarget(current * step * spin, 5.0f);
        motor->setVelocityTarget(btVector3(0, 0, 0), 0.0f);
    }
}

void Articulation::sleepPass(float dt, float wakeCounterReset) {
    if (!mBody) return;
    int state = mLinks[0]->mCollider.getActivationState();
    if (mAsleep) {
        if (state == ISLAND_SLEEPING) return;
        // Woken by its island: something touched it.
        mAsleep = false;
        mWakeCounter = wakeCounterReset;
        mBody->wakeUp();
    }
    if (state == ISLAND_SLEEPING) {
        mAsleep = true;
        mWakeCounter = 0.0f;
        mBody->clearVelocities();
        mBody->goToSleep();
        return;
    }
    float energy = 0.0f;
    const int n = mBody->getNumLinks();
    btAlignedObjectArray<btVector3> omega, vel;
    omega.resize(n + 1);
    vel.resize(n + 1);
    mBody->compTreeLinkVelocities(&omega[0], &vel[0]);
    for (ArticulationLink* l : mLinks)
        energy = std::max(energy, energyPerMass(l->mMass, toBt(l->mInertia), vel[l->mIndex + 1], omega[l->mIndex + 1]));
    if (energy < mSleepThreshold)
        mWakeCounter = std::max(0.0f, mWakeCounter - dt);
    else
        mWakeCounter = wakeCounterReset;
    for (ArticulationLink* l : mLinks) {
        if (mWakeCounter > 0.0f)
            l->mCollider.setActivationState(ACTIVE_TAG);
        else if (l->mCollider.getActivationState() == ACTIVE_TAG)
            l->mCollider.setActivationState(WANTS_DEACTIVATION);
    }
}

}  // namespace physx::sdk
