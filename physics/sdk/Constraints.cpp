// Constraints: the object, its listing on actors, its rows in Bullet's solver
// (RowConstraint) or in our own pass, the force read back and breaking.
#include "internal/Actors.h"
#include "internal/Joints.h"
#include "internal/Physics.h"
#include "internal/Scenes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace physx::sdk {
namespace {

// Links two rigid actors, a null one standing for the world, and turns shader-built rows into
// impulses. The constructor lists a constraint on its actors and updateConstraintScene moves it to
// their common scene, where attach gives Bullet a RowConstraint. At each step buildRows refreshes
// the data block and rows, which Bullet reads through getInfo1 and getInfo2, or solveOwnRows
// solves here when ownRows says so. afterStep then turns impulses into forces, projects, and
// breaks the constraint. Changes to actors, flags or bodies must wait for an idle scene and
// rebuild the Bullet object, which holds references fixed at construction.
bool isDynamic(const PxRigidActor* actor) {
    return actor != nullptr && actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC;
}

// A kinematic is moved by its target, not by constraints.
bool isSimulatedDynamic(const PxRigidActor* actor) {
    return isDynamic(actor) &&
           !static_cast<const PxRigidDynamic*>(actor)->getRigidBodyFlags().isSet(PxRigidBodyFlag::eKINEMATIC);
}

float dot(const PxVec3& a, const PxVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const PxVec3& v) { return std::sqrt(dot(v, v)); }

void zero(btJointFeedback& f) {
    f.m_appliedForceBodyA.setZero();
    f.m_appliedTorqueBodyA.setZero();
    f.m_appliedForceBodyB.setZero();
    f.m_appliedTorqueBodyB.setZero();
}

}  // namespace

Constraint::Constraint(PxRigidActor* actor0, PxRigidActor* actor1, PxConstraintConnector& connector,
                       const PxConstraintShaderTable& shaders, PxU32 dataSize)
    : PxConstraint(PxConcreteType::eCONSTRAINT),
      mActors{actor0, actor1},
      mConnector(&connector),
      mShaders(shaders),
      mData(dataSize) {
    zero(mFeedback);
    // A zero mass makes this body immovable to Bullet, so it can stand in for whichever side has
    // no simulated body.
    mFixed.setMassProps(0.0f, btVector3(0, 0, 0));
    std::memset(mRows, 0, sizeof(mRows));
    enlist();
    updateConstraintScene(*this);
}

// After release() this teardown runs a second time, harmlessly: detach finds no world and delist
// skips the actors already set to null. When the object is destroyed without release(), it is the
// only cleanup.
Constraint::~Constraint() {
    if (mScene) mScene->dropConstraint(*this);
    detach();
    delist();
}

// The order matters: the scene and Bullet let go first, then the actors' lists, then listeners
// hear of the deletion while the object still exists. Only after that is the memory given up.
void Constraint::release() {
    if (mScene) mScene->dropConstraint(*this);
    detach();
    delist();
    mActors[0] = mActors[1] = nullptr;
    if (Physics* p = physics()) {
        p->notifyDeletion(*this, nullptr, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(*this, nullptr, PxDeletionEventFlag::eMEMORY_RELEASE);
        p->forgetObject(*this);
    }
    // The owner's last word: a joint ends with its constraint.
    PxConstraintConnector* connector = mConnector;
    // The connector was copied to a local because mConnector is a member and dies here. The
    // callback comes last, so the joint behind it may end without touching this constraint.
    destroy(this);
    connector->onConstraintRelease();
}

void Constraint::enlist() {
    for (PxRigidActor* a : mActors)
        if (a)
            if (ActorState* s = actorState(*a)) s->constraints.push_back(this);
}

// Removes this constraint from the lists of the current actors, so it must run before mActors is
// changed; otherwise the old actor would keep a dangling pointer. Does nothing for an actor that
// does not list it.
void Constraint::delist() {
    for (PxRigidActor* a : mActors)
        if (a)
            if (ActorState* s = actorState(*a))
                s->constraints.erase(std::remove(s->constraints.begin(), s->constraints.end(), this),
                                     s->constraints.end());
}

bool Constraint::refusedPair(PxRigidActor* actor0, PxRigidActor* actor1, const char* caller) {
    if (actor0 == nullptr && actor1 == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "%s: at least one actor must be given (both are the world)", caller);
        return true;
    }
    // Two nulls were turned away above, so equality here means one real actor given twice.
    if (actor0 == actor1) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the two actors must differ", caller);
        return true;
    }
    for (PxRigidActor* a : {actor0, actor1})
        if (a && actorState(*a) == nullptr) {
            PX_REPORT(eINVALID_PARAMETER, "%s: not a rigid actor of this SDK", caller);
            return true;
        }
    return false;
}

// The world belongs to no particular scene, so a one-actor constraint takes that actor's scene.
// With two actors the scenes must agree: one in a scene and the other in none gives null.
PxScene* Constraint::getScene() const {
    PxScene* s0 = mActors[0] ? mActors[0]->getScene() : nullptr;
    PxScene* s1 = mActors[1] ? mActors[1]->getScene() : nullptr;
    if (mActors[0] && mActors[1]) return s0 == s1 ? s0 : nullptr;
    return mActors[0] ? s0 : s1;
}

void Constraint::getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const {
    actor0 = mActors[0];
    actor1 = mActors[1];
}

void Constraint::setActors(PxRigidActor* actor0, PxRigidActor* actor1) {
    if (refusedPair(actor0, actor1, "PxConstraint::setActors")) return;
    if (mScene) mScene->waitIdle();
    // detach and delist still work from the old pair, and enlist from the new one, so the swap of
    // pointers has to sit between them. mDirty then makes the next buildRows fetch the connector's
    // data again.
    detach();
    delist();
    mActors[0] = actor0;
    mActors[1] = actor1;
    enlist();
    mDirty = true;
    updateConstraintScene(*this);
}

// Brings the scene's listing into line with what getScene() now says, leaving the old scene before
// joining the new one. The scene is read once at the start, so the last branch runs only when it
// did not change; there the Bullet object is rebuilt for the possibly different actors.
void updateConstraintScene(Constraint& c) {
    Scene* target = static_cast<Scene*>(c.getScene());
    Scene* now = c.listedScene();
    if (now && now != target) now->dropConstraint(c);
    if (target && target != now) target->takeConstraint(c);
    if (target && target == now) {
        target->waitIdle();
        c.attach(target->world());
    }
}

void Constraint::setFlags(PxConstraintFlags flags) {
    if (mScene) mScene->waitIdle();
    // The exclusive or picks out flags that differ between old and new. Only these two are baked
    // into the Bullet object: collision goes to addConstraint, and broken decides whether the
    // object exists at all. Clearing eBROKEN therefore brings the constraint back to life.
    bool collision = (flags.raw() ^ mFlags.raw()) & PxConstraintFlag::eCOLLISION_ENABLED;
    bool broken = (flags.raw() ^ mFlags.raw()) & PxConstraintFlag::eBROKEN;
    mFlags = flags;
    if ((collision || broken) && mWorld) rebuildBullet();
}

void Constraint::setFlag(PxConstraintFlag::Enum flag, bool value) {
    PxConstraintFlags flags = mFlags;
    flags.set(flag, value);
    setFlags(flags);
}

void Constraint::getForce(PxVec3& linear, PxVec3& angular) const {
    linear = mForce;
    angular = mTorque;
}

// At least one side must be a dynamic actor, and a kinematic one counts. Two actors that are both
// in no scene compare equal and pass, while rebuildBullet additionally demands a world and a
// simulated body.
bool Constraint::isValid() const {
    if (!isDynamic(mActors[0]) && !isDynamic(mActors[1])) return false;
    if (mActors[0] && mActors[1]) return mActors[0]->getScene() == mActors[1]->getScene();
    return true;
}

void Constraint::setBreakForce(float linear, float angular) {
    // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
    // Infinity passes and means that side of the limit never breaks.
    if (!(linear >= 0.0f) || !(angular >= 0.0f)) {
        PX_REPORT(eINVALID_PARAMETER, "PxConstraint::setBreakForce: %g and %g must both be 0 or more", double(linear),
                  double(angular));
        return;
    }
    mBreakLinear = linear;
    mBreakAngular = angular;
}

void Constraint::getBreakForce(float& linear, float& angular) const {
    linear = mBreakLinear;
    angular = mBreakAngular;
}

void Constraint::setMinResponseThreshold(float threshold) {
    if (!finite(threshold) || threshold < 0.0f) {
        PX_REPORT(eINVALID_PARAMETER, "PxConstraint::setMinResponseThreshold: %g is not a finite threshold of 0 or more",
                  double(threshold));
        return;
    }
    mMinResponse = threshold;
}

void Constraint::setConstraintFunctions(PxConstraintConnector& connector, const PxConstraintShaderTable& shaders) {
    if (shaders.solverPrep == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "PxConstraint::setConstraintFunctions: the shader table has no row builder");
        return;
    }
    // The size of mData stays as it was at creation, so the new connector's prepareData must offer
    // at least that many bytes.
    mConnector = &connector;
    mShaders = shaders;
    mDirty = true;
}

void Constraint::setInvMassScale(PxU32 actor, float scale) {
    if (mScene) mScene->waitIdle();
    // A new scale can move the rows from Bullet's solver to our own pass or back. The answer is
    // taken before and after the change, and the Bullet object is rebuilt only if it flipped.
    bool wasOwn = ownRows();
    (actor == 0 ? mScale.linear0 : mScale.linear1) = scale;
    if (wasOwn != ownRows() && mWorld) rebuildBullet();
}

// Cuts the link to an actor that is going away. The constraint leaves both lists, forgets that
// actor, and lists itself again on the survivor, which still needs to reach it. It ends up broken
// rather than tied to the world in the lost actor's place.
void Constraint::actorGone(PxRigidActor& actor) {
    if (mScene) mScene->dropConstraint(*this);
    detach();
    delist();
    for (PxRigidActor*& a : mActors)
        if (a == &actor) a = nullptr;
    enlist();
    mFlags.raise(PxConstraintFlag::eBROKEN);
}

void Constraint::comShifted(PxRigidActor& actor) {
    // The connector is told which side moved before the data is marked stale, so the block copied
    // by the next buildRows can reflect the shift.
    for (PxU32 i = 0; i < 2; ++i)
        if (mActors[i] == &actor) mConnector->onComShift(i);
    mDirty = true;
}

// The RowConstraint keeps the body references chosen when it was built. If a side turns kinematic
// or back, it must be made anew to swap between the real body and mFixed.
void Constraint::bodiesChanged() {
    if (mScene) mScene->waitIdle();
    if (mWorld) rebuildBullet();
}

btRigidBody* Constraint::bulletBody(PxU32 actor) const {
    return isSimulatedDynamic(mActors[actor]) ? &static_cast<RigidDynamic*>(mActors[actor])->rigidBody() : nullptr;
}

// Gives the centre of mass frame for a dynamic actor, the plain actor pose for a static one, and
// identity for the world. The rows are built between such frames.
PxTransform Constraint::bodyPose(const PxRigidActor* actor) {
    if (actor == nullptr) return PxTransform{{0, 0, 0, 1}, {0, 0, 0}};
    btTransform pose = toBt(actor->getGlobalPose());
    if (isDynamic(actor)) pose = pose * toBt(static_cast<const PxRigidBody*>(actor)->getCMassLocalPose());
    return fromBt(pose);
}

PxTransform Constraint::bulletPose(PxU32 actor) const {
    // Bullet's copy is the truth during a step; a static or the world does not move.
    if (isDynamic(mActors[actor])) return fromBt(static_cast<RigidDynamic*>(mActors[actor])->rigidBody().getCenterOfMassTransform());
    return bodyPose(mActors[actor]);
}

void Constraint::attach(btDynamicsWorld& world) {
    mWorld = &world;
    rebuildBullet();
}

void Constraint::detach() {
    // The world holds a raw pointer to the constraint, so it has to be removed there before the
    // object is freed.
    if (mWorld && mBullet) mWorld->removeConstraint(mBullet.get());
    mBullet.reset();
    mWorld = nullptr;
}

void Constraint::rebuildBullet() {
    if (mWorld && mBullet) mWorld->removeConstraint(mBullet.get());
    mBullet.reset();
    // The old object is already gone at this point, so a constraint that is broken, invalid or
    // without a world simply stays out of the solver.
    if (mWorld == nullptr || mFlags.isSet(PxConstraintFlag::eBROKEN) || !isValid()) return;
    btRigidBody* a = bulletBody(0);
    btRigidBody* b = bulletBody(1);
    // Bullet pairs each constraint with two bodies; the world, a static or a
    // kinematic side is its fixed body.
    if (a == nullptr && b == nullptr) return;
    mBullet = std::make_unique<RowConstraint>(*this, a ? *a : mFixed, b ? *b : mFixed);
    mBullet->setJointFeedback(&mFeedback);
    // Bullet's own breaking is switched off; afterStep compares force and torque against the
    // separate limits instead.
    mBullet->setBreakingImpulseThreshold(SIMD_INFINITY);
    // Bullet's second argument asks to disable collision between the linked bodies, hence the
    // negation.
    mWorld->addConstraint(mBullet.get(), !mFlags.isSet(PxConstraintFlag::eCOLLISION_ENABLED));
}

PxU32 Constraint::buildRows(float) {
    mRowCount = 0;
    if (mFlags.isSet(PxConstraintFlag::eBROKEN)) return 0;
    if (mDirty) {
        if (!mData.empty()) {
            // Copies mData.size() bytes, so the connector's block must be at least that long. A
            // null block leaves the previous contents in place.
            const void* block = mConnector->prepareData();
            if (block) std::memcpy(mData.data(), block, mData.size());
        }
        mDirty = false;
    }
    PxConstraintInvMassScale scale = mScale;
    mBody0Offset = PxVec3{0, 0, 0};
    PxU32 n = mShaders.solverPrep(mRows, mBody0Offset, kMaxRows, scale, mData.empty() ? nullptr : mData.data(),
                                  bulletPose(0), bulletPose(1));
    // The shader is told the capacity, and its count is capped as well so that later loops stay
    // inside mRows.
    mRowCount = std::min(n, kMaxRows);
    // A kinematic side stands in the solver as a fixed body: its motion goes
    // into each row's target velocity instead, so that what it carries keeps up.
    for (PxU32 side = 0; side < 2; ++side) {
        if (!isDynamic(mActors[side]) || isSimulatedDynamic(mActors[side])) continue;
        const btRigidBody& k = static_cast<RigidDynamic*>(mActors[side])->rigidBody();
        const btVector3 v = k.getLinearVelocity(), w = k.getAngularVelocity();
        for (PxU32 i = 0; i < mRowCount; ++i) {
            const Px1DConstraint& r = mRows[i];
            float moving = side == 0 ? toBt(r.linear0).dot(v) + toBt(r.angular0).dot(w)
                                     : -(toBt(r.linear1).dot(v) + toBt(r.angular1).dot(w));
            mRows[i].velocityTarget -= moving;
        }
    }
    // Our pass starts every step from zero impulses, with no warm start. Rebuilding in mid-solve
    // would lose what was accumulated.
    std::fill(mOwnImpulse, mOwnImpulse + kMaxRows, 0.0f);
    return mRowCount;
}

RowConstraint::RowConstraint(Constraint& owner, btRigidBody& a, btRigidBody& b)
    : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b), mOwner(owner) {}

void RowConstraint::getInfo1(btConstraintInfo1* info) {
    // Our own pass solves rows with scales; Bullet's feedback then stays 0
    // and afterStep reads our impulses.
    zero(mOwner.mFeedback);
    if (mOwner.ownRows()) {
        info->m_numConstraintRows = 0;
        info->nub = 0;
        return;
    }
    // Building here fills mRows and mRowCount, which getInfo2 then writes out; the count returned
    // must match them.
    info->m_numConstraintRows = static_cast<int>(mOwner.buildRows(0.0f));
    info->nub = 0;
}

namespace {

// What the solver makes of a row: the velocity it aims at, its softness and
// its impulse bounds. jv is the row's velocity now, k its J M^-1 J^T.
struct RowTarget {
    float rhs, cfm, lo, hi;
};

RowTarget rowTarget(const Px1DConstraint& r, float dt, float bias, float jv, float k) {
    RowTarget t{r.velocityTarget - bias * r.geometricError, 0.0f, r.minImpulse, r.maxImpulse};
    // The solver works in impulses, so bounds given as forces are multiplied by the step: 600 over
    // 1/60 becomes 10.
    if (r.flags & Px1DConstraintFlag::eFORCE_BOUNDS) {
        t.lo *= dt;
        t.hi *= dt;
    }
    if (r.flags & Px1DConstraintFlag::eSPRING) {
        // impulse = dt (stiffness (-error - dt v') + damping (target - v')), with
        // v' the row's velocity after the impulse on its own effective mass,
        // capped by the bounds. The row then applies exactly that impulse.
        float stiffness = r.mods.spring.stiffness, damping = r.mods.spring.damping;
        // Dividing by k, the inverse of the effective mass, makes the response independent of
        // mass. At k = 0.5 a stiffness of 100 acts as 200.
        if (r.flags & Px1DConstraintFlag::eACCELERATION_SPRING && k > 1e-12f) {
            stiffness /= k;
            damping /= k;
        }
        const float d = dt * (damping + dt * stiffness);
        const float goal = d > 0.0f ? (damping * r.velocityTarget - stiffness * r.geometricError) * dt / d : 0.0f;
        // Solves the implicit equation with v' = jv + k * impulse. For stiffness 100, damping 10,
        // dt 0.1, error 0.5, target 0, jv 0 and k 1: d = 2, goal = -2.5, and the impulse is -5 /
        // 3, about -1.67. Being implicit, a stiff spring divides by a larger number instead of
        // overshooting.
        const float impulse = std::clamp(d * (goal - jv) / (1.0f + d * k), t.lo, t.hi);
        // Equal bounds force the solver's clamp to this very impulse, whatever the right-hand side
        // says.
        return RowTarget{0.0f, 0.0f, impulse, impulse};
    }
    // With a gap of 0.02 and dt 0.01 the row allows a closing speed of 2, just enough to reach the
    // limit. Once the error is 0 or negative, the ordinary bias term pushes back out.
    if (r.flags & Px1DConstraintFlag::eLIMIT) {
        // An open gap may close within the step, no more; a fast approach bounces.
        if (r.geometricError > 0.0f) t.rhs = r.velocityTarget - r.geometricError / dt;
        // A bounce needs an approach above the threshold that would also reach the limit within
        // this step. At restitution 0.5 an approach of 4 raises the right-hand side to at least 2,
        // away from the limit.
        const float approach = -jv;
        if (r.mods.bounce.restitution > 0.0f && approach > r.mods.bounce.velocityThreshold &&
            approach * dt >= r.geometricError)
            t.rhs = std::max(t.rhs, r.mods.bounce.restitution * approach);
    }
    return t;
}

}  // namespace

void Constraint::rowState(const Px1DConstraint& r, float dt, float& jv, float& k) const {
    jv = 0.0f;
    k = 0.0f;
    const btVector3 j[4] = {toBt(r.linear0), toBt(r.angular0), toBt(r.linear1), toBt(r.angular1)};
    const float sign[2] = {1.0f, -1.0f};
    for (PxU32 s = 0; s < 2; ++s)
        if (const btRigidBody* body = bulletBody(s)) {
            // The velocity the solver starts from: this step's forces (gravity) included.
            const btVector3 v = body->getLinearVelocity() + body->getTotalForce() * (body->getInvMass() * dt);
            const btVector3 w = body->getAngularVelocity() + body->getInvInertiaTensorWorld() * body->getTotalTorque() * dt;
            jv += sign[s] * (j[2 * s].dot(v) + j[2 * s + 1].dot(w));
            // The sign of side 1 would be squared here, so both sides simply add. A side without a
            // simulated body adds nothing to either jv or k.
            k += body->getInvMass() * j[2 * s].length2() + j[2 * s + 1].dot(body->getInvInertiaTensorWorld() * j[2 * s + 1]);
        }
}

void RowConstraint::getInfo2(btConstraintInfo2* info) {
    const int skip = info->rowskip;
    // fps is one over the step, so erp * fps is the share of the error corrected per second: 0.2
    // at 60 gives 12, and an error of 0.1 asks for a velocity of -1.2.
    const float bias = info->erp * info->fps;
    const float dt = 1.0f / info->fps;
    for (PxU32 i = 0; i < mOwner.mRowCount; ++i) {
        const Px1DConstraint& r = mOwner.mRows[i];
        auto put = [&](btScalar* to, const PxVec3& v, float sign) {
            if (to == nullptr) return;
            to[i * skip + 0] = sign * v.x;
            to[i * skip + 1] = sign * v.y;
            to[i * skip + 2] = sign * v.z;
        };
        put(info->m_J1linearAxis, r.linear0, 1.0f);
        put(info->m_J1angularAxis, r.angular0, 1.0f);
        // Rows measure side 0 minus side 1, while Bullet adds both sides up, so side 1's axes are
        // negated on the way in.
        put(info->m_J2linearAxis, r.linear1, -1.0f);
        put(info->m_J2angularAxis, r.angular1, -1.0f);
        float jv = 0.0f, k = 0.0f;
        // Springs and bouncing limits read the bodies' velocities; other rows do not.
        if (r.flags & Px1DConstraintFlag::eSPRING ||
            (r.flags & Px1DConstraintFlag::eLIMIT && r.mods.bounce.restitution > 0.0f))
            mOwner.rowState(r, dt, jv, k);
        const RowTarget t = rowTarget(r, dt, bias, jv, k);
        info->m_constraintError[i * skip] = t.rhs;
        info->cfm[i * skip] = t.cfm;
        info->m_lowerLimit[i * skip] = t.lo;
        info->m_upperLimit[i * skip] = t.hi;
    }
}

namespace {

// One body's side of our own pass: its velocities and the scaled responses.
struct Side {
    btRigidBody* body = nullptr;
    float invMass = 0.0f;
    btMatrix3x3 invInertia;
    btVector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};
};

}  // namespace

void Constraint::solveOwnRows(float dt, float erp) {
    if (mRowCount == 0) return;
    Side side[2];
    const float scaleLinear[2] = {mScale.linear0, mScale.linear1};
    const float scaleAngular[2] = {mScale.angular0, mScale.angular1};
    for (PxU32 s = 0; s < 2; ++s) {
        side[s].body = bulletBody(s);
        if (side[s].body) {
            side[s].invMass = side[s].body->getInvMass() * scaleLinear[s];
            side[s].invInertia = side[s].body->getInvInertiaTensorWorld() * scaleAngular[s];
            side[s].linearFactor = side[s].body->getLinearFactor();
            side[s].angularFactor = side[s].body->getAngularFactor();
        } else {
            // Bullet's default matrix constructor leaves the elements unset, so a side without a
            // body needs its zero response written out.
            side[s].invInertia.setZero();
        }
    }
    const float bias = erp / dt;
    for (PxU32 i = 0; i < mRowCount; ++i) {
        const Px1DConstraint& r = mRows[i];
        const btVector3 j[4] = {toBt(r.linear0), toBt(r.angular0), toBt(r.linear1), toBt(r.angular1)};
        // Velocity change per unit of impulse, with scales and axis locks applied; the row itself
        // still measures unscaled velocity. For two unit masses on a linear row, a scale of 0 on
        // side 0 gives k = 1 instead of 2, and side 1 takes the whole correction.
        btVector3 dv[2] = {j[0] * side[0].linearFactor * side[0].invMass, -j[2] * side[1].linearFactor * side[1].invMass};
        btVector3 dw[2] = {side[0].invInertia * (j[1] * side[0].angularFactor),
                           side[1].invInertia * (-j[3] * side[1].angularFactor)};
        dw[0] *= side[0].angularFactor;
        dw[1] *= side[1].angularFactor;
        float k = j[0].dot(dv[0]) + j[1].dot(dw[0]) - j[2].dot(dv[1]) - j[3].dot(dw[1]);
        // Neither side can respond, for instance when both scales are 0, and dividing by k would
        // blow up. The negated test skips NaN as well.
        if (!(k > 1e-12f)) continue;
        btVector3 v[2], w[2];
        for (PxU32 s = 0; s < 2; ++s) {
            // Velocities are read afresh for each row because earlier rows, and other constraints,
            // have just changed them.
            v[s] = side[s].body ? side[s].body->getLinearVelocity() : btVector3(0, 0, 0);
            w[s] = side[s].body ? side[s].body->getAngularVelocity() : btVector3(0, 0, 0);
        }
        float velocity = j[0].dot(v[0]) + j[1].dot(w[0]) - j[2].dot(v[1]) - j[3].dot(w[1]);
        // A spring's impulse is reckoned from the velocity before its own.
        const RowTarget t = rowTarget(r, dt, bias, velocity - k * mOwnImpulse[i], k);
        // The clamp acts on the running total, not on the single correction, so a later iteration
        // can take back what an earlier one gave. With lo 0, a total of 3 and a correction of -5,
        // the total becomes 0 and delta is -3.
        float total = std::clamp(mOwnImpulse[i] + (t.rhs - velocity - t.cfm * mOwnImpulse[i]) / (k + t.cfm), t.lo, t.hi);
        float delta = total - mOwnImpulse[i];
        mOwnImpulse[i] = total;
        for (PxU32 s = 0; s < 2; ++s)
            if (side[s].body) {
                side[s].body->setLinearVelocity(v[s] + dv[s] * delta);
                side[s].body->setAngularVelocity(w[s] + dw[s] * delta);
            }
    }
}

void Constraint::solveOwnRows(Constraint* const* constraints, PxU32 count, float dt, float erp, int iterations) {
    // Rows are built once for all constraints before any iteration, since building resets the
    // impulses. The iterations then sweep across all constraints in turn, so that linked ones
    // settle together. mBullet being set marks a constraint that is unbroken and has a simulated
    // body.
    for (PxU32 c = 0; c < count; ++c)
        if (constraints[c]->ownRows() && constraints[c]->mBullet) constraints[c]->buildRows(dt);
    for (int it = 0; it < iterations; ++it)
        for (PxU32 c = 0; c < count; ++c)
            if (constraints[c]->ownRows() && constraints[c]->mBullet) constraints[c]->solveOwnRows(dt, erp);
}

bool Constraint::afterStep(float dt, PxConstraintInfo& broken) {
    // A constraint out of the solver reports zero force. This also means a break is announced
    // once: later calls return here.
    if (mFlags.isSet(PxConstraintFlag::eBROKEN) || mBullet == nullptr) {
        mForce = mTorque = PxVec3{0, 0, 0};
        return false;
    }
    if (ownRows()) {
        // The force on actor 0 from our own impulses.
        btVector3 f(0, 0, 0), t(0, 0, 0);
        for (PxU32 i = 0; i < mRowCount; ++i) {
            f += toBt(mRows[i].linear0) * mOwnImpulse[i];
            t += toBt(mRows[i].angular0) * mOwnImpulse[i];
        }
        // Impulse over step gives force: 0.5 over 0.01 is 50. Bullet's feedback in the other
        // branch is already divided by the step.
        mForce = fromBt(f / dt);
        mTorque = fromBt(t / dt);
    } else {
        mForce = fromBt(mFeedback.m_appliedForceBodyA);
        mTorque = fromBt(mFeedback.m_appliedTorqueBodyA);
    }
    // Projection moves the named body onto the constraint.
    if (mFlags.raw() & PxConstraintFlag::ePROJECTION && mShaders.project && !mData.empty()) {
        bool toBody0 = mFlags.isSet(PxConstraintFlag::ePROJECT_TO_ACTOR0);
        PxU32 moved = toBody0 ? 0 : 1;
        // A world, static or kinematic side has no simulated body and is not projected.
        if (btRigidBody* body = bulletBody(moved)) {
            PxTransform p0 = bulletPose(0), p1 = bulletPose(1);
            mShaders.project(mData.data(), p0, p1, toBody0);
            btTransform t = toBt(toBody0 ? p0 : p1);
            body->setCenterOfMassTransform(t);
            // Our pose is the actor frame: the body frame times the inverse centre of mass.
            PxRigidDynamic* actor = static_cast<PxRigidDynamic*>(mActors[moved]);
            // Bullet's pose was set directly, so the actor must be told too or the two would
            // disagree. With the centre of mass at 0.5 along x and an unrotated body at 2, the
            // actor goes to 1.5.
            actor->setGlobalPose(fromBt(t * toBt(actor->getCMassLocalPose()).inverse()), false);
        }
    }
    // Strictly greater: a force of (3, 4, 0) has length 5 and holds at a limit of 5. Either limit
    // alone is enough to break.
    if (length(mForce) > mBreakLinear || length(mTorque) > mBreakAngular) {
        mFlags.raise(PxConstraintFlag::eBROKEN);
        // With eBROKEN raised, the rebuild only removes the Bullet object, so the next step runs
        // without this constraint.
        rebuildBullet();
        broken.constraint = this;
        broken.externalReference = mConnector->getExternalReference(broken.type);
        return true;
    }
    return false;
}

PxConstraint* Physics::createConstraint(PxRigidActor* actor0, PxRigidActor* actor1, PxConstraintConnector& connector,
                                        const PxConstraintShaderTable& shaders, PxU32 dataSize) {
    if (shaders.solverPrep == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "PxPhysics::createConstraint: the shader table has no row builder");
        return nullptr;
    }
    // The constructor performs no checks of its own, so bad actors have to be refused before the
    // object exists and lists itself on them.
    if (Constraint::refusedPair(actor0, actor1, "PxPhysics::createConstraint")) return nullptr;
    Constraint* c = create<Constraint>("PxConstraint", actor0, actor1, connector, shaders, dataSize);
    if (c) addObject(*c);
    return c;
}

}  // namespace physx::sdk
