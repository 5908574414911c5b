// What the scene gathers at each fetch for its callbacks, and its render
// buffer.
#pragma once

#include "../PxSimulationEvent.h"
#include "Bullet.h"

#include <cstring>
#include <vector>

namespace physx::sdk {

// An actor's Bullet shapes: the children of its compound, or its one shape
// when it collides as that shape alone.
inline int bulletChildCount(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes() : 1;
}
inline const btCollisionShape* bulletChild(const btCollisionObject& object, int i) {
    const btCollisionShape* shape = object.getCollisionShape();
    return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getChildShape(i) : shape;
}
inline btTransform bulletChildTransform(const btCollisionObject& object, int i) {
    const btCollisionShape* shape = object.getCollisionShape();
    return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getChildTransform(i)
                               : btTransform::getIdentity();
}

class RenderBuffer final : public PxRenderBuffer {
public:
    PxU32 getNbPoints() const override { return PxU32(points.size()); }
    const PxDebugPoint* getPoints() const override { return points.empty() ? nullptr : points.data(); }
    PxU32 getNbLines() const override { return PxU32(lines.size()); }
    const PxDebugLine* getLines() const override { return lines.empty() ? nullptr : lines.data(); }
    PxU32 getNbTriangles() const override { return PxU32(triangles.size()); }
    const PxDebugTriangle* getTriangles() const override { return triangles.empty() ? nullptr : triangles.data(); }
    // The stand-in draws no texts.
    PxU32 getNbTexts() const override { return 0; }
    const PxDebugText* getTexts() const override { return nullptr; }
    void append(const PxRenderBuffer& other) override {
        // Copied first: the other buffer may be this one.
        std::vector<PxDebugPoint> p(other.getPoints(), other.getPoints() + other.getNbPoints());
        std::vector<PxDebugLine> l(other.getLines(), other.getLines() + other.getNbLines());
        std::vector<PxDebugTriangle> t(other.getTriangles(), other.getTriangles() + other.getNbTriangles());
        points.insert(points.end(), p.begin(), p.end());
        lines.insert(lines.end(), l.begin(), l.end());
        triangles.insert(triangles.end(), t.begin(), t.end());
    }
    void clear() override {
        points.clear();
        lines.clear();
        triangles.clear();
    }

    void line(const PxVec3& a, const PxVec3& b, PxU32 color) { lines.push_back(PxDebugLine{a, color, b, color}); }
    // The 12 edges of a box.
    void box(const PxBounds3& b, PxU32 color) {
        const PxVec3& n = b.minimum;
        const PxVec3& x = b.maximum;
        PxVec3 c[8] = {{n.x, n.y, n.z}, {x.x, n.y, n.z}, {x.x, x.y, n.z}, {n.x, x.y, n.z},
                       {n.x, n.y, x.z}, {x.x, n.y, x.z}, {x.x, x.y, x.z}, {n.x, x.y, x.z}};
        static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : kEdges) line(c[e[0]], c[e[1]], color);
    }

    std::vector<PxDebugPoint> points;
    std::vector<PxDebugLine> lines;
    std::vector<PxDebugTriangle> triangles;
};

// The reports of one step, kept until the next step's fetch so that the
// headers of a split fetch stay valid until then.
struct StepEvents {
    std::vector<PxContactPairHeader> headers;
    std::vector<PxContactPair> pairs;
    std::vector<unsigned char> stream;  // contact streams and impulses, 16-byte aligned per pair
    std::vector<unsigned char> extra;
    std::vector<PxTriggerPair> triggers;
    std::vector<PxActor*> woken, sleeping;
    std::vector<PxConstraintInfo> constraintBreaks;
    bool othersDelivered = false;

    void clear() {
        headers.clear();
        pairs.clear();
        stream.clear();
        extra.clear();
        triggers.clear();
        woken.clear();
        sleeping.clear();
        constraintBreaks.clear();
        othersDelivered = false;
    }
};

// What a shape pair reported last step.
struct ReportedTouch {
    PxRigidActor* actors[2];
    PxShape* shapes[2];
    PxU16 pairFlags;
    bool touching;
    bool forceOver;
    bool seen;  // found again this step
};

struct Region {
    PxBroadPhaseRegion region;
    PxU32 handle;
};

}  // namespace physx::sdk
