// The render buffer, refilled at each fetch while the scale is not 0. Bounds
// are drawn from our own geometry bounds (Bullet's include its margins);
// shapes come from Bullet's debug drawing, contacts from its manifolds.
#include "core/CollisionCore.h"
#include "internal/Physics.h"
#include "internal/Scenes.h"

namespace physx::sdk {
namespace {

// Colours are packed as red, green, blue and alpha from the highest byte to the lowest, the same
// layout that colour() produces.
constexpr PxU32 kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kYellow = 0xFFFF00FFu,
                kWhite = 0xFFFFFFFFu, kMagenta = 0xFF00FFFFu;

// Clamping comes before the conversion, since casting a negative float to unsigned is undefined.
// Adding 0.5 rounds to nearest: (1, 0.5, 0) becomes 255, 128 and 0, packed as 0xFF8000FF.
PxU32 colour(const btVector3& c) {
    auto channel = [](btScalar v) { return PxU32(std::min(1.0f, std::max(0.0f, float(v))) * 255.0f + 0.5f); };
    return channel(c.x()) << 24 | channel(c.y()) << 16 | channel(c.z()) << 8 | 0xFFu;
}

// Adapts Bullet's line callback to the render buffer. It keeps a reference, so the buffer must
// outlive it.
class Drawer final : public btIDebugDraw {
public:
    explicit Drawer(RenderBuffer& out) : mOut(out) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        mOut.line(fromBt(from), fromBt(to), colour(color));
    }
    // Left empty because drawDebug reads the contact manifolds itself, with its own scales and
    // culling.
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mMode = mode; }
    int getDebugMode() const override { return mMode; }

private:
    RenderBuffer& mOut;
    int mMode = DBG_DrawWireframe;
};

bool finiteBounds(const PxBounds3& b) { return finite(b.minimum) && finite(b.maximum); }

// The comparisons are inclusive, so boxes that only touch overlap, and a box whose minimum equals
// its maximum can stand for a point.
bool overlaps(const PxBounds3& a, const PxBounds3& b) {
    return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y &&
           b.minimum.y <= a.maximum.y && a.minimum.z <= b.maximum.z && b.minimum.z <= a.maximum.z;
}

// One inverted axis is enough to make the box empty; a flat box with equal limits is not.
bool emptyBox(const PxBounds3& b) {
    return b.minimum.x > b.maximum.x || b.minimum.y > b.maximum.y || b.minimum.z > b.maximum.z;
}

}  // namespace

void Scene::drawDebug() {
    // Cleared ahead of the scale test, so turning the scale to 0 also removes the previous frame's
    // drawing.
    mRender.clear();
    const float scale = mVisualization[PxVisualizationParameter::eSCALE];
    if (scale == 0.0f) return;
    // The product serves as a length for axes and normals and as an on/off switch for the rest.
    // With scale 2 and a world axes value of 0.5, the axes are 1 unit long.
    auto weight = [&](PxVisualizationParameter::Enum p) { return scale * mVisualization[p]; };
    // A non-empty culling box keeps what meets it.
    const bool cull = !emptyBox(mCullingBox);
    auto kept = [&](const PxBounds3& b) { return !cull || overlaps(b, mCullingBox); };

    if (float s = weight(PxVisualizationParameter::eWORLD_AXES); s > 0.0f) {
        mRender.line({0, 0, 0}, {s, 0, 0}, kRed);
        mRender.line({0, 0, 0}, {0, s, 0}, kGreen);
        mRender.line({0, 0, 0}, {0, 0, s}, kBlue);
    }
    const float axes = weight(PxVisualizationParameter::eBODY_AXES);
    const bool aabbs = weight(PxVisualizationParameter::eCOLLISION_AABBS) > 0.0f;
    const bool shapes = weight(PxVisualizationParameter::eCOLLISION_SHAPES) > 0.0f;
    Drawer drawer(mRender);
    std::vector<PxShape*> list;
    for (Entry& e : mEntries) {
        if (!e.actor->getActorFlags().isSet(PxActorFlag::eVISUALIZATION)) continue;
        const PxBounds3 actorBounds = e.actor->getWorldBounds(1.0f);
        // Unbounded actors, such as those with a plane, skip this test and go on; their shapes are
        // filtered one by one further down.
        if (finiteBounds(actorBounds) && !kept(actorBounds)) continue;
        if (axes > 0.0f && e.dynamic) {
            const btTransform& t = e.object->getWorldTransform();
            const btVector3 o = t.getOrigin();
            const btMatrix3x3& r = t.getBasis();
            // Column i of the basis is the body's local axis i in world space, so scaling it by
            // the weight gives a line of that length.
            mRender.line(fromBt(o), fromBt(o + r.getColumn(0) * axes), kRed);
            mRender.line(fromBt(o), fromBt(o + r.getColumn(1) * axes), kGreen);
            mRender.line(fromBt(o), fromBt(o + r.getColumn(2) * axes), kBlue);
        }
        if (aabbs) {
            // The vector is sized for the request and then cut to the number actually returned. It
            // lives outside the loop so its storage is reused from actor to actor.
            list.resize(e.actor->getNbShapes());
            list.resize(e.actor->getShapes(list.data(), PxU32(list.size()), 0));
            for (PxShape* s : list) {
                if (!s->getFlags().isSet(PxShapeFlag::eVISUALIZATION)) continue;
                // Both rotations are normalised before they are composed, so a quaternion slightly
                // off unit length does not distort the bounds.
                PxTransform pose{core::normalized(e.actor->getGlobalPose().q), e.actor->getGlobalPose().p};
                PxTransform local{core::normalized(s->getLocalPose().q), s->getLocalPose().p};
                PxBounds3 b = core::geometryBounds(static_cast<Shape*>(s)->getGeometry().any(), core::compose(pose, local), 1.0f);
                // A plane's bounds are unbounded: nothing to draw.
                if (finiteBounds(b) && kept(b)) mRender.box(b, kYellow);
            }
        }
        if (shapes) {
            // An entry without a dynamic body is taken to be a RigidStatic. The sync has to come
            // before the object's world transform is read for its children below.
            e.dynamic ? e.dynamic->syncBulletPose() : static_cast<RigidStatic*>(e.actor)->syncBulletPose();
            for (int i = 0; i < bulletChildCount(*e.object); ++i) {
                const btCollisionShape* child = bulletChild(*e.object, i);
                // Bullet draws a plane as a huge square; only closed shapes are drawn.
                if (child->getShapeType() == STATIC_PLANE_PROXYTYPE) continue;
                // The drawer is a local of this function, so it is attached only around the call;
                // left in place, the world would hold a dangling pointer after the return.
                mWorld->setDebugDrawer(&drawer);
                // A child's transform is relative to its object, so the object's world transform
                // goes on the left.
                mWorld->debugDrawObject(e.object->getWorldTransform() * bulletChildTransform(*e.object, i), child,
                                        btVector3(1, 1, 1));
                mWorld->setDebugDrawer(nullptr);
            }
        }
    }
    const float points = weight(PxVisualizationParameter::eCONTACT_POINT);
    const float normals = weight(PxVisualizationParameter::eCONTACT_NORMAL);
    // Walking the manifolds is skipped unless one of the two contact visualizations is on.
    if (points > 0.0f || normals > 0.0f) {
        btDispatcher* dispatcher = mWorld->getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
            btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                const btManifoldPoint& p = manifold->getContactPoint(i);
                PxVec3 at = fromBt(p.getPositionWorldOnB());
                // The contact is tested as a zero-size box, so a point exactly on the culling
                // box's face is kept.
                if (cull && !overlaps(PxBounds3{at, at}, mCullingBox)) continue;
                if (points > 0.0f) mRender.points.push_back(PxDebugPoint{at, kRed});
                // The normal is Bullet's world normal on body B, drawn from the contact point on
                // B's surface with the weight as its length.
                if (normals > 0.0f) mRender.line(at, fromBt(p.getPositionWorldOnB() + p.m_normalWorldOnB * normals), kBlue);
            }
        }
    }
    if (weight(PxVisualizationParameter::eCULL_BOX) > 0.0f && cull) mRender.box(mCullingBox, kWhite);
    // Regions are drawn whole, whatever the culling box holds.
    if (weight(PxVisualizationParameter::eMBP_REGIONS) > 0.0f)
        for (const Region& r : mRegions) mRender.box(r.region.bounds, kMagenta);
}

}  // namespace physx::sdk
