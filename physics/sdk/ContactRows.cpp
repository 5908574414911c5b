// Contact modification on the step's thread, and the solver's contact rows
// with an upper clamp. The pairs whose flags ask are offered to the scene's
// contact-modify callback after the narrow phase; its edits are written back
// onto Bullet's manifold points: separation, normal and restitution as given,
// ignored points (and points with a max impulse of 0) removed, a finite max
// impulse, the target velocity and the pair's inverse scales kept for the
// solver. Bullet clamps contact rows from below only, so after each of its
// iterations our solver takes back what a row gave above its bound (the
// point's, or either body's own max contact impulse). A body's max
// depenetration velocity bounds its rows' separation correction.
//
// Bullet applies a row's impulse through the same normal it measures the
// velocity with, so it cannot scale one side's inverse mass on its own. The
// rows of a pair with inverse scales other than 1, and of a dominance pair
// other than (1, 1) (its dominant side's scales are 0), are solved here:
// Bullet keeps them (its finish writes their impulses back onto the points)
// but with nothing to apply, and each of its iterations is followed by ours.
#include "internal/Physics.h"
#include "internal/Scenes.h"

#include <algorithm>
#include <numeric>

namespace physx::sdk {
namespace {

PxRigidActor* actorOf(const btCollisionObject* object) {
    return static_cast<PxRigidActor*>(static_cast<PxActor*>(object->getUserPointer()));
}

const Shape* shapeAt(const btCollisionObject* object, int index) {
    if (index < 0 || index >= bulletChildCount(*object)) index = 0;
    if (bulletChildCount(*object) == 0) return nullptr;
    return static_cast<const Shape*>(bulletChild(*object, index)->getUserPointer());
}

constexpr float kNoLimit = 3.4028235e38f;

// A body's own bounds on its contacts: max contact impulse and max
// depenetration velocity (no bound for static and kinematic sides).
struct BodyBounds {
    float impulse = kNoLimit;
    float depenetration = kNoLimit;
};
BodyBounds boundsOf(const btCollisionObject* object) {
    BodyBounds b;
    if (object == nullptr || object->getUserPointer() == nullptr) return b;
    // Called for every solver body: the concrete type, not a dynamic_cast.
    const auto* actor = static_cast<const PxActor*>(object->getUserPointer());
    const PxType type = actor->getConcreteType();
    if (type != PxConcreteType::eRIGID_DYNAMIC && type != PxConcreteType::eARTICULATION_LINK) return b;
    const auto* body = static_cast<const PxRigidBody*>(actor);
    b.impulse = body->getMaxContactImpulse();
    b.depenetration = body->getMaxDepenetrationVelocity();
    return b;
}

// Inverse mass and inertia scales of a row's two sides.
struct Scale {
    btScalar massA = 1, inertiaA = 1, massB = 1, inertiaB = 1;
    bool unit() const { return massA == 1 && inertiaA == 1 && massB == 1 && inertiaB == 1; }
};

// A row solved by us rather than by Bullet: the measuring directions as
// Bullet set them up, the application scaled per side, and our own
// accumulated impulses.
struct OwnRow {
    int index;   // in Bullet's normal or friction pool
    int normal;  // a friction row's own normal row, -1 for a normal row
    int bodyA, bodyB;
    Scale scale;
    btVector3 normal1, relpos1CrossNormal, normal2, relpos2CrossNormal;
    btVector3 linearA, angularA, linearB, angularB;
    btScalar jacDiagABInv, rhs, rhsPenetration, cfm, friction, limit;
    btScalar applied, appliedPush;

    // The relative velocity along the row, from both bodies' velocities.
    btScalar along(const btVector3& linearA, const btVector3& angularA, const btVector3& linearB,
                   const btVector3& angularB) const {
        return normal1.dot(linearA) + relpos1CrossNormal.dot(angularA) + normal2.dot(linearB) +
               relpos2CrossNormal.dot(angularB);
    }
};

class ClampingSolver final : public btMultiBodyConstraintSolver {
public:
    explicit ClampingSolver(Scene& scene) : mScene(scene), mEdits(scene.contactEdits()) {}

    // After Bullet's setup each contact row gets what Bullet's own setup
    // cannot give it: the bodies' depenetration bound on its right-hand
    // side, the modified point's target velocity (normal and friction rows),
    // and its upper impulse bound. Rows of pairs with inverse scales, from
    // the pair's edit or from dominance, become our own.
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* draw) override {
        btScalar r = btMultiBodyConstraintSolver::solveGroupCacheFriendlySetup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, draw);
        mBounds.clear();
        mOwn.clear();
        mOwnNormals = 0;
        mOwnOf.assign(std::size_t(m_tmpSolverContactConstraintPool.size()), -1);
        // Each body's bounds once, not once a row.
        mBodyBounds.resize(std::size_t(m_tmpSolverBodyPool.size()));
        for (int i = 0; i < m_tmpSolverBodyPool.size(); ++i)
            mBodyBounds[std::size_t(i)] = boundsOf(m_tmpSolverBodyPool[i].m_originalBody);
        const bool twoFrictions = (info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS) != 0;
        for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
            btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
            btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
            btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
            const BodyBounds ba = mBodyBounds[std::size_t(row.m_solverBodyIdA)];
            const BodyBounds bb = mBodyBounds[std::size_t(row.m_solverBodyIdB)];
            float limit = std::min(ba.impulse, bb.impulse);
            const auto* point = static_cast<const btManifoldPoint*>(row.m_originalContactPoint);
            limitDepenetration(row, point, std::min(ba.depenetration, bb.depenetration), info);
            const Scene::ContactEdit* edit = nullptr;
            auto it = mEdits.empty() ? mEdits.end() : mEdits.find(row.m_originalContactPoint);
            if (it != mEdits.end()) {
                edit = &it->second;
                limit = std::min(limit, edit->maxImpulse);
                drive(row, edit->target);
                if (row.m_frictionIndex >= 0 && row.m_frictionIndex < m_tmpSolverContactFrictionConstraintPool.size()) {
                    drive(m_tmpSolverContactFrictionConstraintPool[row.m_frictionIndex], edit->target);
                    if (twoFrictions && row.m_frictionIndex + 1 < m_tmpSolverContactFrictionConstraintPool.size())
                        drive(m_tmpSolverContactFrictionConstraintPool[row.m_frictionIndex + 1], edit->target);
                }
            }
            const Scale sides = scalesOf(edit, a, b);
            if (limit <= 0.0f) {
                silence(row, a, b);
            } else if (!sides.unit()) {
                mOwnOf[std::size_t(i)] = int(mOwn.size());
                mOwn.push_back(adopt(row, i, -1, sides, limit, info));
            } else if (limit < kNoLimit) {
                mBounds.emplace_back(i, limit);
            }
        }
        mOwnNormals = mOwn.size();
        if (mOwnNormals > 0) {
            // Friction rows follow their normal row and take its scales.
            for (int i = 0; i < m_tmpSolverContactFrictionConstraintPool.size(); ++i) {
                btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[i];
                const int n = row.m_frictionIndex;
                if (n < 0 || n >= int(mOwnOf.size()) || mOwnOf[std::size_t(n)] < 0) continue;
                const int own = mOwnOf[std::size_t(n)];
                const Scale sides = mOwn[std::size_t(own)].scale;
                mOwn.push_back(adopt(row, i, own, sides, kNoLimit, info));
            }
        }
        return r;
    }

    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                  int numConstraints, const btContactSolverInfo& info, btIDebugDraw* draw) override {
        btScalar residual = btMultiBodyConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, draw);
        for (const auto& [index, limit] : mBounds) {
            btSolverConstraint& row = m_tmpSolverContactConstraintPool[index];
            if (row.m_appliedImpulse <= limit) continue;
            const btScalar delta = limit - row.m_appliedImpulse;
            row.m_appliedImpulse = limit;
            applyThrough(row, m_tmpSolverBodyPool[row.m_solverBodyIdA], m_tmpSolverBodyPool[row.m_solverBodyIdB], delta);
        }
        if (!mOwn.empty()) residual = std::max(residual, solveOwnRows());
        return residual;
    }

    // Bullet's split-impulse pass over its rows, then the same pass over ours.
    void solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                       btPersistentManifold** manifolds, int numManifolds,
                                                       btTypedConstraint** constraints, int numConstraints,
                                                       const btContactSolverInfo& info, btIDebugDraw* draw) override {
        btMultiBodyConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, draw);
        if (!info.m_splitImpulse || mOwnNormals == 0) return;
        for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
            btScalar residual = 0;
            for (std::size_t k = 0; k < mOwnNormals; ++k) {
                OwnRow& o = mOwn[k];
                if (o.rhsPenetration == btScalar(0)) continue;
                btSolverBody& a = m_tmpSolverBodyPool[o.bodyA];
                btSolverBody& b = m_tmpSolverBodyPool[o.bodyB];
                const btScalar seen = o.along(a.internalGetPushVelocity(), a.internalGetTurnVelocity(),
                                              b.internalGetPushVelocity(), b.internalGetTurnVelocity());
                btScalar delta = o.rhsPenetration - o.appliedPush * o.cfm - seen * o.jacDiagABInv;
                const btScalar sum = o.appliedPush + delta;
                if (sum < 0) delta = -o.appliedPush;
                o.appliedPush += delta;
                a.internalApplyPushImpulse(o.linearA, o.angularA, delta);
                b.internalApplyPushImpulse(o.linearB, o.angularB, delta);
                residual = std::max(residual, delta * delta);
            }
            if (residual <= info.m_leastSquaresResidualThreshold) break;
        }
    }

private:
    // The pair's scales on the row's sides (1 without an edit), with
    // dominance on top: a dominant side's scales become 0.
    Scale scalesOf(const Scene::ContactEdit* e, const btSolverBody& a, const btSolverBody& b) const {
        Scale s;
        if (e != nullptr) s = Scale{e->massA, e->inertiaA, e->massB, e->inertiaB};
        if (mScene.dominanceActive() && a.m_originalBody != nullptr && b.m_originalBody != nullptr) {
            const PxDominanceGroupPair d = mScene.dominanceOf(*a.m_originalBody, *b.m_originalBody);
            if (d.dominance0 == 0) s.massA = s.inertiaA = 0;
            if (d.dominance1 == 0) s.massB = s.inertiaB = 0;
        }
        return s;
    }
    static btScalar invMassOf(const btSolverBody& body) {
        return body.m_originalBody != nullptr ? body.m_originalBody->getInvMass() : btScalar(0);
    }

    // Takes a row away from Bullet: its warm start is taken back, its
    // effective mass reckoned again with the scaled sides (and its
    // right-hand side with it), the warm start given again through the
    // scaled sides, and Bullet's copy left with nothing to apply.
    OwnRow adopt(btSolverConstraint& row, int index, int normal, const Scale& s, btScalar limit,
                 const btContactSolverInfo& info) {
        btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        if (row.m_appliedImpulse != btScalar(0)) applyThrough(row, a, b, -row.m_appliedImpulse);
        OwnRow o{};
        o.index = index;
        o.normal = normal;
        o.bodyA = row.m_solverBodyIdA;
        o.bodyB = row.m_solverBodyIdB;
        o.scale = s;
        o.normal1 = row.m_contactNormal1;
        o.relpos1CrossNormal = row.m_relpos1CrossNormal;
        o.normal2 = row.m_contactNormal2;
        o.relpos2CrossNormal = row.m_relpos2CrossNormal;
        o.linearA = row.m_contactNormal1 * a.internalGetInvMass() * s.massA;
        o.angularA = row.m_angularComponentA * s.inertiaA;
        o.linearB = row.m_contactNormal2 * b.internalGetInvMass() * s.massB;
        o.angularB = row.m_angularComponentB * s.inertiaB;
        o.friction = row.m_friction;
        o.limit = limit;
        // Bullet's effective mass is relaxation / (denominator of A + of B);
        // each side's part is its inverse mass plus its angular term.
        const btScalar oldDiag = row.m_jacDiagABInv;
        btScalar newDiag = 0;
        if (oldDiag > 0) {
            const btScalar angularA = row.m_relpos1CrossNormal.dot(row.m_angularComponentA);
            const btScalar angularB = row.m_relpos2CrossNormal.dot(row.m_angularComponentB);
            const btScalar removed = (1 - s.massA) * invMassOf(a) + (1 - s.inertiaA) * angularA +
                                     (1 - s.massB) * invMassOf(b) + (1 - s.inertiaB) * angularB;
            const btScalar relaxation = info.m_sor;
            const btScalar denominator = relaxation / oldDiag - removed;
            if (denominator > SIMD_EPSILON) newDiag = relaxation / denominator;
        }
        const btScalar ratio = oldDiag > 0 ? newDiag / oldDiag : btScalar(0);
        o.jacDiagABInv = newDiag;
        o.rhs = row.m_rhs * ratio;
        o.rhsPenetration = row.m_rhsPenetration * ratio;
        o.cfm = row.m_cfm * ratio;
        o.applied = normal < 0 ? std::clamp(btScalar(row.m_appliedImpulse), btScalar(0), limit)
                               : btScalar(row.m_appliedImpulse);
        if (newDiag == btScalar(0)) o.applied = 0;
        if (o.applied != btScalar(0)) {
            a.internalApplyImpulse(o.linearA, o.angularA, o.applied);
            b.internalApplyImpulse(o.linearB, o.angularB, o.applied);
        }
        o.appliedPush = 0;
        row.m_appliedImpulse = o.applied;
        row.m_appliedPushImpulse = 0;
        row.m_contactNormal1.setZero();
        row.m_contactNormal2.setZero();
        row.m_relpos1CrossNormal.setZero();
        row.m_relpos2CrossNormal.setZero();
        row.m_angularComponentA.setZero();
        row.m_angularComponentB.setZero();
        row.m_jacDiagABInv = row.m_rhs = row.m_rhsPenetration = row.m_cfm = 0;
        return o;
    }

    // One Gauss-Seidel pass over our rows: normal rows clamped to
    // [0, limit], then friction rows within friction times their normal
    // row's impulse. The impulses go back into Bullet's rows for its finish.
    btScalar solveOwnRows() {
        btScalar residual = 0;
        for (std::size_t k = 0; k < mOwn.size(); ++k) {
            OwnRow& o = mOwn[k];
            btScalar low = 0, high = o.limit;
            if (o.normal >= 0) {
                const btScalar total = mOwn[std::size_t(o.normal)].applied;
                if (!(total > 0)) continue;
                high = o.friction * total;
                low = -high;
            }
            btSolverBody& a = m_tmpSolverBodyPool[o.bodyA];
            btSolverBody& b = m_tmpSolverBodyPool[o.bodyB];
            const btScalar seen = o.along(a.internalGetDeltaLinearVelocity(), a.internalGetDeltaAngularVelocity(),
                                          b.internalGetDeltaLinearVelocity(), b.internalGetDeltaAngularVelocity());
            btScalar delta = o.rhs - o.applied * o.cfm - seen * o.jacDiagABInv;
            const btScalar sum = std::clamp(o.applied + delta, low, high);
            delta = sum - o.applied;
            o.applied = sum;
            a.internalApplyImpulse(o.linearA, o.angularA, delta);
            b.internalApplyImpulse(o.linearB, o.angularB, delta);
            residual = std::max(residual, delta * delta);
            (o.normal < 0 ? m_tmpSolverContactConstraintPool : m_tmpSolverContactFrictionConstraintPool)[o.index]
                .m_appliedImpulse = o.applied;
        }
        return residual;
    }

    // Bullet's positional error is -penetration * erp / dt, in the combined
    // right-hand side or, under split impulse past the threshold, in the
    // push; the part above the bound leaves whichever holds it.
    static void limitDepenetration(btSolverConstraint& row, const btManifoldPoint* point, float bound,
                                   const btContactSolverInfo& info) {
        if (point == nullptr || !(bound < kNoLimit)) return;
        const btScalar penetration = point->getDistance() + info.m_linearSlop;
        if (penetration >= 0 || info.m_timeStep <= 0) return;
        const bool split = info.m_splitImpulse && penetration <= info.m_splitImpulsePenetrationThreshold;
        btScalar erp = split ? info.m_erp2 : info.m_erp;
        if ((point->m_contactPointFlags & BT_CONTACT_FLAG_HAS_CONTACT_ERP) != 0) erp = point->m_contactERP;
        const btScalar error = -penetration * erp / info.m_timeStep;
        if (error <= bound) return;
        const btScalar excess = (error - bound) * row.m_jacDiagABInv;
        (split ? row.m_rhsPenetration : row.m_rhs) -= excess;
    }
    // Bullet's rows drive (vA - vB) along the row's direction to zero; the
    // target moves that goal. A static side's direction is left zero.
    static void drive(btSolverConstraint& row, const btVector3& target) {
        const btVector3 direction =
            row.m_contactNormal1.isZero() ? -row.m_contactNormal2 : row.m_contactNormal1;
        row.m_rhs += target.dot(direction) * row.m_jacDiagABInv;
    }
    // An impulse through Bullet's own row, as its solver applies one.
    static void applyThrough(const btSolverConstraint& row, btSolverBody& a, btSolverBody& b, btScalar impulse) {
        a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, impulse);
        b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, impulse);
    }
    // A row bounded at 0 gives nothing: its warm start is taken back.
    static void silence(btSolverConstraint& row, btSolverBody& a, btSolverBody& b) {
        if (row.m_appliedImpulse != btScalar(0)) {
            applyThrough(row, a, b, -row.m_appliedImpulse);
            row.m_appliedImpulse = 0;
        }
        row.m_rhs = row.m_rhsPenetration = 0;
        row.m_jacDiagABInv = 0;
    }
    Scene& mScene;
    const std::unordered_map<const void*, Scene::ContactEdit>& mEdits;
    std::vector<std::pair<int, float>> mBounds;
    std::vector<BodyBounds> mBodyBounds;  // by solver body
    std::vector<OwnRow> mOwn;  // normal rows first, then their friction rows
    std::size_t mOwnNormals = 0;
    std::vector<int> mOwnOf;  // normal pool index to its own row, or -1
};

}  // namespace

std::unique_ptr<btMultiBodyConstraintSolver> makeSolver(Scene& scene) {
    return std::make_unique<ClampingSolver>(scene);
}

PxDominanceGroupPair Scene::dominanceOf(const btCollisionObject& a, const btCollisionObject& b) const {
    const auto* x = static_cast<const PxActor*>(a.getUserPointer());
    const auto* y = static_cast<const PxActor*>(b.getUserPointer());
    if (x == nullptr || y == nullptr) return PxDominanceGroupPair{1, 1};
    const PxDominanceGroup gx = x->getDominanceGroup(), gy = y->getDominanceGroup();
    if (gx >= 32 || gy >= 32) return PxDominanceGroupPair{1, 1};
    return mDominance[gx][gy];
}

void Scene::modifyContacts() {
    mContactEdits.clear();
    PxContactModifyCallback* callback = mDesc.contactModifyCallback;
    if (callback == nullptr) return;
    struct Source {
        btPersistentManifold* manifold;
        bool swapped;
        std::size_t first;
    };
    std::vector<Source> sources;
    std::vector<PxContactModifyPair> pairs;
    std::vector<PxModifiableContact> contacts;
    btDispatcher* dispatcher = mWorld->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const int n = manifold->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const PairDecision* decision = findPair(a, b);
        if (decision == nullptr) continue;
        PairKey key = keyOf(a, b);
        const bool swapped = key.first != a;
        const btManifoldPoint& p0 = manifold->getContactPoint(0);
        const Shape* s0 = shapeAt(key.first, swapped ? p0.m_index1 : p0.m_index0);
        const Shape* s1 = shapeAt(key.second, swapped ? p0.m_index0 : p0.m_index1);
        bool modify = false;
        for (const ShapePairDecision& d : decision->shapes)
            if (d.a == s0 && d.b == s1) modify = d.contacts && d.flags.isSet(PxPairFlag::eMODIFY_CONTACTS);
        if (!modify) continue;
        PxContactModifyPair pair{};
        pair.actor[0] = actorOf(key.first);
        pair.actor[1] = actorOf(key.second);
        pair.shape[0] = s0;
        pair.shape[1] = s1;
        pair.transform[0] = pair.actor[0]->getGlobalPose();
        pair.transform[1] = pair.actor[1]->getGlobalPose();
        pair.contacts.mCount = PxU32(n);
        pair.contacts.invMassScale0 = pair.contacts.invInertiaScale0 = 1.0f;
        pair.contacts.invMassScale1 = pair.contacts.invInertiaScale1 = 1.0f;
        sources.push_back(Source{manifold, swapped, contacts.size()});
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            // The normal points from shape 1 towards shape 0; Bullet's from B to A.
            const btVector3 normal = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            contacts.push_back(PxModifiableContact{fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                                   p.getDistance(), PxVec3{0, 0, 0}, kNoLimit, fromBt(normal),
                                                   p.m_combinedRestitution});
        }
        pairs.push_back(pair);
    }
    if (pairs.empty()) return;
    std::vector<PxU8> ignored(contacts.size(), 0);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].contacts.mContacts = contacts.data() + sources[i].first;
        pairs[i].contacts.mIgnored = ignored.data() + sources[i].first;
    }
    callback->onContactModify(pairs.data(), PxU32(pairs.size()));

    for (std::size_t k = 0; k < pairs.size(); ++k) {
        btPersistentManifold* manifold = sources[k].manifold;
        const int n = manifold->getNumContacts();
        const PxModifiableContact* edited = contacts.data() + sources[k].first;
        const PxU8* gone = ignored.data() + sources[k].first;
        for (int i = 0; i < n; ++i) {
            btManifoldPoint& p = manifold->getContactPoint(i);
            const PxModifiableContact& c = edited[i];
            p.m_distance1 = c.separation;
            const btVector3 normal(c.normal.x, c.normal.y, c.normal.z);
            if (normal.length2() > 0.0f) p.m_normalWorldOnB = (sources[k].swapped ? -normal : normal).normalized();
            p.m_combinedRestitution = c.restitution;
        }
        // Removal moves the last point into the freed slot: the original
        // index of each surviving point follows the same moves.
        std::vector<int> original(static_cast<std::size_t>(n));
        std::iota(original.begin(), original.end(), 0);
        for (int i = n - 1; i >= 0; --i)
            if (gone[i] != 0 || !(edited[i].maxImpulse > 0.0f)) {
                manifold->removeContactPoint(i);
                original[std::size_t(i)] = original.back();
                original.pop_back();
            }
        // Actor 0 is Bullet's body B when swapped: the target is actor 0's
        // velocity against actor 1's, and the scales follow the sides.
        const bool swapped = sources[k].swapped;
        const PxContactSet& set = pairs[k].contacts;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const PxModifiableContact& c = edited[original[std::size_t(j)]];
            const btVector3 target(c.targetVelocity.x, c.targetVelocity.y, c.targetVelocity.z);
            const bool scaled = set.invMassScale0 != 1.0f || set.invInertiaScale0 != 1.0f ||
                                set.invMassScale1 != 1.0f || set.invInertiaScale1 != 1.0f;
            if (!(c.maxImpulse < kNoLimit) && target.isZero() && !scaled) continue;
            Scene::ContactEdit e{c.maxImpulse, swapped ? -target : target,
                                 swapped ? set.invMassScale1 : set.invMassScale0,
                                 swapped ? set.invInertiaScale1 : set.invInertiaScale0,
                                 swapped ? set.invMassScale0 : set.invMassScale1,
                                 swapped ? set.invInertiaScale0 : set.invInertiaScale1};
            mContactEdits[&manifold->getContactPoint(j)] = e;
        }
    }
}

}  // namespace physx::sdk
