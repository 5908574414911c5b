// Continuous collision detection: our own swept-sphere cast, one pass. Bullet
// clamps a body by its swept sphere only when its collision shape is convex,
// and our actors are often compounds; so after integration each body with CCD
// on (scene and body flags) that moved further than its smallest inner radius
// casts a sphere of that radius from where it was to where it went, and stops
// at the first solid it meets. The contact there is solved by the next step.
#include "internal/Physics.h"
#include "internal/Scenes.h"

#include <algorithm>

namespace physx::sdk {
namespace {

// The largest sphere inside every simulation shape of the body; 0 when a
// shape has none we know.
float innerRadius(PxRigidActor& actor) {
    std::vector<PxShape*> shapes(actor.getNbShapes());
    shapes.resize(actor.getShapes(shapes.data(), PxU32(shapes.size()), 0));
    float r = 0.0f;
    bool any = false;
    for (PxShape* s : shapes) {
        if (!s->getFlags().isSet(PxShapeFlag::eSIMULATION_SHAPE)) continue;
        const PxGeometryHolder g = s->getGeometry();
        float inner = 0.0f;
        switch (g.getType()) {
        case PxGeometryType::eSPHERE: inner = static_cast<const PxSphereGeometry&>(g.any()).radius; break;
        case PxGeometryType::eCAPSULE: inner = static_cast<const PxCapsuleGeometry&>(g.any()).radius; break;
        case PxGeometryType::eBOX: {
            const PxVec3& h = static_cast<const PxBoxGeometry&>(g.any()).halfExtents;
            inner = std::min(h.x, std::min(h.y, h.z));
            break;
        }
        default: return 0.0f;
        }
        r = any ? std::min(r, inner) : inner;
        any = true;
    }
    return r;
}

const Shape* shapeOf(const btCollisionObject* object, int child) {
    if (child < 0 || child >= bulletChildCount(*object)) child = 0;
    return static_cast<const Shape*>(bulletChild(*object, child)->getUserPointer());
}

// The nearest hit of a solid shape of another body.
class FirstSolid final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    const Shape* hitShape = nullptr;
    FirstSolid(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), mSelf(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != mSelf && ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        const Shape* s = shapeOf(result.m_hitCollisionObject, child);
        if (s == nullptr || !s->getFlags().isSet(PxShapeFlag::eSIMULATION_SHAPE)) return 1.0f;
        if (result.m_hitFraction < m_closestHitFraction) hitShape = s;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btCollisionObject* mSelf;
};

bool wantsCcd(const RigidDynamic& d) {
    const PxRigidBodyFlags f = d.getRigidBodyFlags();
    return !f.isSet(PxRigidBodyFlag::eKINEMATIC) && f.isSet(PxRigidBodyFlag::eENABLE_CCD);
}

}  // namespace

// The CCD contact-modify callback sees the one pair at the time of impact;
// ignoring its point, or a max impulse of 0, lets the body pass.
template <class Hit>
bool Scene::ccdModifyKeeps(const btRigidBody& body, const Hit& hit) {
    PxCCDContactModifyCallback* callback = mDesc.ccdContactModifyCallback;
    if (callback == nullptr) return true;
    PxContactModifyPair pair{};
    pair.actor[0] = static_cast<PxRigidActor*>(static_cast<PxActor*>(body.getUserPointer()));
    pair.actor[1] = static_cast<PxRigidActor*>(static_cast<PxActor*>(hit.m_hitCollisionObject->getUserPointer()));
    std::vector<PxShape*> own(pair.actor[0]->getNbShapes());
    pair.actor[0]->getShapes(own.data(), PxU32(own.size()), 0);
    pair.shape[0] = own.empty() ? nullptr : own.front();
    pair.shape[1] = hit.hitShape;
    pair.transform[0] = pair.actor[0]->getGlobalPose();
    pair.transform[1] = pair.actor[1]->getGlobalPose();
    // The normal points from the other shape towards the moving body.
    PxModifiableContact contact{fromBt(hit.m_hitPointWorld), 0.0f, PxVec3{0, 0, 0}, 3.4028235e38f,
                                fromBt(hit.m_hitNormalWorld), 0.0f};
    PxU8 ignored = 0;
    pair.contacts.mCount = 1;
    pair.contacts.mContacts = &contact;
    pair.contacts.mIgnored = &ignored;
    pair.contacts.invMassScale0 = pair.contacts.invInertiaScale0 = 1.0f;
    pair.contacts.invMassScale1 = pair.contacts.invInertiaScale1 = 1.0f;
    callback->onCCDContactModify(&pair, 1);
    return ignored == 0 && contact.maxImpulse > 0.0f;
}

void Scene::sweepStart() {
    mSweepStarts.clear();
    if (!mDesc.flags.isSet(PxSceneFlag::eENABLE_CCD)) return;
    for (Entry& e : mEntries)
        if (e.dynamic && !e.frozen && wantsCcd(*e.dynamic) && e.object->getActivationState() != ISLAND_SLEEPING)
            mSweepStarts.emplace_back(&e.dynamic->mBody, e.object->getWorldTransform().getOrigin());
}

void Scene::sweepPass() {
    // One pass, whatever the pass count.
    for (auto& [body, start] : mSweepStarts) {
        const float r = innerRadius(*static_cast<PxRigidActor*>(static_cast<PxActor*>(body->getUserPointer())));
        btTransform end = body->getWorldTransform();
        const btVector3 motion = end.getOrigin() - start;
        if (!(r > 0.0f) || motion.length() <= r) continue;
        btSphereShape sphere(r);
        btTransform from(btQuaternion::getIdentity(), start), to(btQuaternion::getIdentity(), end.getOrigin());
        FirstSolid hit(body, start, end.getOrigin());
        mWorld->convexSweepTest(&sphere, from, to, hit, 0.0f);
        if (!hit.hasHit()) continue;
        if (!ccdModifyKeeps(*body, hit)) continue;
        // Just short of the time of impact.
        const btScalar back = std::min(btScalar(0.01f) * r / motion.length(), hit.m_closestHitFraction);
        end.setOrigin(start + motion * (hit.m_closestHitFraction - back));
        body->setWorldTransform(end);
        body->setInterpolationWorldTransform(end);
    }
}

}  // namespace physx::sdk
