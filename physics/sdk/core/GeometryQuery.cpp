// Stand-alone geometry queries. Rays against primitives and hulls are closed
// forms (RayKernels); distances and overlaps of convex pairs run Bullet's GJK,
// penetration depths its EPA except for the pairs with a closed form; sweeps
// advance the swept shape by the GJK distance until it touches.
#include "../PxGeometryQuery.h"

#include "../internal/Bullet.h"
#include "../internal/Sdk.h"
#include "../internal/Shapes.h"
#include "CollisionCore.h"
#include "RayKernels.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

namespace physx {
namespace {

using sdk::fromBt;
using sdk::toBt;

bool unitDirection(const PxVec3& d, const char* caller) {
    float l2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (!sdk::finite(d) || !(std::fabs(std::sqrt(l2) - 1.0f) <= 1e-3f)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the direction (%g, %g, %g) is not a finite unit vector", caller,
                  double(d.x), double(d.y), double(d.z));
        return false;
    }
    return true;
}

bool validDistance(float distance, const char* caller) {
    if (!(distance >= 0.0f)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the distance %g is negative or not a number", caller, double(distance));
        return false;
    }
    return true;
}

bool validPose(const PxTransform& pose, const char* caller) {
    if (!sdk::validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the pose is not finite or its quaternion is zero", caller);
        return false;
    }
    return true;
}

bool validInput(const PxGeometry& geometry, const PxTransform& pose, const char* caller) {
    return sdk::Shape::validGeometry(geometry, caller) && validPose(pose, caller);
}

// The mesh scale as a map: scaling along the rotated axes, v → R S R⁻¹ v. It
// is symmetric, so its inverse also carries normals from mesh to shape frame.
struct MeshScaleMap {
    btQuaternion q;
    btVector3 s;
    explicit MeshScaleMap(const PxMeshScale& m) : q(sdk::unitBt(m.rotation)), s(toBt(m.scale)) {}
    btVector3 apply(const btVector3& v) const { return quatRotate(q, quatRotate(q.inverse(), v) * s); }
    btVector3 unapply(const btVector3& v) const { return quatRotate(q, quatRotate(q.inverse(), v) / s); }
};

// A convex geometry as a Bullet shape with its margin counted in its size:
// boxes and hulls without margin, spheres and capsules whose margin is their
// radius.
struct ConvexShape {
    std::optional<btSphereShape> sphere;
    std::optional<btBoxShape> box;
    std::optional<btCapsuleShapeX> capsule;
    std::optional<btConvexHullShape> hull;
    const btConvexShape* shape = nullptr;

    explicit ConvexShape(const PxGeometry& g) {
        switch (g.getType()) {
        case PxGeometryType::eSPHERE: shape = &sphere.emplace(static_cast<const PxSphereGeometry&>(g).radius); break;
        case PxGeometryType::eBOX:
            box.emplace(toBt(static_cast<const PxBoxGeometry&>(g).halfExtents));
            box->setMargin(0.0f);
            shape = &*box;
            break;
        case PxGeometryType::eCAPSULE: {
            const auto& c = static_cast<const PxCapsuleGeometry&>(g);
            shape = &capsule.emplace(c.radius, 2.0f * c.halfHeight);
            break;
        }
        case PxGeometryType::eCONVEXMESH: {
            const auto& c = static_cast<const PxConvexMeshGeometry&>(g);
            MeshScaleMap map(c.scale);
            hull.emplace();
            const PxVec3* v = c.convexMesh->getVertices();
            for (PxU32 i = 0, n = c.convexMesh->getNbVertices(); i < n; ++i)
                hull->addPoint(map.apply(toBt(v[i])), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.0f);
            shape = &*hull;
            break;
        }
        default: break;
        }
    }
    float margin() const { return shape->getMargin(); }
};

bool convex(PxGeometryType::Enum t) {
    return t == PxGeometryType::eSPHERE || t == PxGeometryType::eBOX || t == PxGeometryType::eCAPSULE ||
           t == PxGeometryType::eCONVEXMESH;
}

// Separation of two convex shapes, margins included; the witness points lie on
// the surfaces and normal points from b to a. False when they overlap.
struct Separation {
    float distance;
    btVector3 onA, onB, normal;
};

bool separation(const ConvexShape& a, const btTransform& ta, const ConvexShape& b, const btTransform& tb,
                Separation& out) {
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(a.shape, ta, b.shape, tb, tb.getOrigin() - ta.getOrigin(), r)) return false;
    btVector3 ab = r.witnesses[1] - r.witnesses[0];
    float core = ab.length();
    btVector3 n = core > 0.0f ? -ab / core : btVector3(r.normal.x(), r.normal.y(), r.normal.z()) * -1.0f;
    out.distance = core - a.margin() - b.margin();
    out.onA = r.witnesses[0] - n * a.margin();
    out.onB = r.witnesses[1] + n * b.margin();
    out.normal = n;
    return out.distance > 0.0f;
}

// The world plane of a plane geometry: its normal (local +x) and offset.
void worldPlane(const PxTransform& pose, btVector3& normal, float& offset) {
    btTransform t = toBt(pose);
    normal = quatRotate(t.getRotation(), btVector3(1, 0, 0));
    offset = normal.dot(t.getOrigin());
}

// The point of a convex shape deepest along -normal, and its height above the plane.
btVector3 deepestPoint(const ConvexShape& c, const btTransform& t, const btVector3& normal) {
    btVector3 local = quatRotate(t.getRotation().inverse(), -normal);
    return t(c.shape->localGetSupportingVertex(local));
}

void writeLocationHit(PxLocationHit& hit, float t, const btVector3& position, const btVector3& normal, PxU32 face,
                      PxHitFlags asked, bool initialOverlap) {
    hit.distance = t;
    PxU16 written = PxHitFlag::eDISTANCE;
    if (asked.isSet(PxHitFlag::eNORMAL)) {
        hit.normal = fromBt(normal);
        written |= PxHitFlag::eNORMAL;
    }
    if (asked.isSet(PxHitFlag::ePOSITION) && !initialOverlap) {
        hit.position = fromBt(position);
        written |= PxHitFlag::ePOSITION;
    }
    if (asked.isSet(PxHitFlag::eFACE_INDEX)) {
        hit.faceIndex = face;
        written |= PxHitFlag::eFACE_INDEX;
    }
    hit.flags = PxHitFlags(written);
}

// Capsule segment ends in the world.
void segmentOf(const PxCapsuleGeometry& c, const PxTransform& pose, btVector3& p0, btVector3& p1) {
    btTransform t = toBt(pose);
    btVector3 axis = quatRotate(t.getRotation(), btVector3(c.halfHeight, 0, 0));
    p0 = t.getOrigin() - axis;
    p1 = t.getOrigin() + axis;
}

// Closest points of two segments.
void closestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& c1, btVector3& c2) {
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    if (a <= FLT_EPSILON && e <= FLT_EPSILON) {
    } else if (a <= FLT_EPSILON) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = d1.dot(r);
        if (e <= FLT_EPSILON) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = d1.dot(d2), denom = a * e - b * b;
            s = denom != 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// A sphere or capsule as a segment with a radius (a sphere's segment is a point).
bool roundCore(const PxGeometry& g, const PxTransform& pose, btVector3& p0, btVector3& p1, float& radius) {
    if (g.getType() == PxGeometryType::eSPHERE) {
        p0 = p1 = toBt(pose.p);
        radius = static_cast<const PxSphereGeometry&>(g).radius;
        return true;
    }
    if (g.getType() == PxGeometryType::eCAPSULE) {
        segmentOf(static_cast<const PxCapsuleGeometry&>(g), pose, p0, p1);
        radius = static_cast<const PxCapsuleGeometry&>(g).radius;
        return true;
    }
    return false;
}

const char* unsupported(const PxGeometry& a, const PxGeometry& b, const char* caller) {
    PX_REPORT(eINVALID_OPERATION, "%s: geometry types %d and %d are not supported together", caller, int(a.getType()),
              int(b.getType()));
    return nullptr;
}

}  // namespace

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                               const PxTransform& pose, float maxDist, PxHitFlags hitFlags, PxU32 maxHits,
                               PxRaycastHit* rayHits) {
    const char* caller = "PxGeometryQuery::raycast";
    if (!unitDirection(unitDir, caller) || !validDistance(maxDist, caller) || !validInput(geometry, pose, caller) ||
        !sdk::finite(origin))
        return 0;
    if (maxHits == 0 || rayHits == nullptr) return 0;
    btTransform t = toBt(pose);
    btTransform inv = t.inverse();
    btVector3 o = inv(toBt(origin));
    btVector3 d = quatRotate(t.getRotation().inverse(), toBt(unitDir));
    core::LocalRayHit local{};
    bool hit = false;
    switch (geometry.getType()) {
    case PxGeometryType::eSPHERE:
        hit = core::raySphere(o, d, static_cast<const PxSphereGeometry&>(geometry).radius, maxDist, local);
        break;
    case PxGeometryType::eBOX:
        hit = core::rayBox(o, d, toBt(static_cast<const PxBoxGeometry&>(geometry).halfExtents), maxDist, local);
        break;
    case PxGeometryType::eCAPSULE: {
        const auto& c = static_cast<const PxCapsuleGeometry&>(geometry);
        hit = core::rayCapsule(o, d, c.radius, c.halfHeight, maxDist, local);
        break;
    }
    case PxGeometryType::ePLANE: hit = core::rayPlane(o, d, maxDist, local); break;
    case PxGeometryType::eCONVEXMESH: {
        const auto& c = static_cast<const PxConvexMeshGeometry&>(geometry);
        MeshScaleMap map(c.scale);
        hit = core::rayHull(map.unapply(o), map.unapply(d), *c.convexMesh, maxDist, local);
        if (hit && !local.inside) local.normal = map.unapply(local.normal).normalized();
        break;
    }
    default:
        PX_REPORT(eINVALID_OPERATION, "%s: rays against geometry type %d are not supported", caller,
                  int(geometry.getType()));
        return 0;
    }
    if (!hit) return 0;
    PxRaycastHit& out = rayHits[0];
    out = clearedHit<PxRaycastHit>();
    btVector3 normal = local.inside ? -toBt(unitDir) : quatRotate(t.getRotation(), local.normal);
    writeLocationHit(out, local.t, toBt(origin) + toBt(unitDir) * local.t, normal, local.face, hitFlags, false);
    if (local.inside && hitFlags.isSet(PxHitFlag::ePOSITION)) {
        out.position = origin;
        out.flags = out.flags | PxHitFlags(PxU16(PxHitFlag::ePOSITION));
    }
    return 1;
}

bool PxGeometryQuery::overlap(const PxGeometry& g0, const PxTransform& p0, const PxGeometry& g1,
                              const PxTransform& p1) {
    const char* caller = "PxGeometryQuery::overlap";
    if (!validInput(g0, p0, caller) || !validInput(g1, p1, caller)) return false;
    PxGeometryType::Enum t0 = g0.getType(), t1 = g1.getType();
    if (t0 == PxGeometryType::ePLANE && convex(t1)) return overlap(g1, p1, g0, p0);
    if (convex(t0) && t1 == PxGeometryType::ePLANE) {
        ConvexShape c(g0);
        btVector3 n;
        float offset;
        worldPlane(p1, n, offset);
        return n.dot(deepestPoint(c, toBt(p0), n)) - offset <= 0.0f;
    }
    if (!convex(t0) || !convex(t1)) return unsupported(g0, g1, caller);
    ConvexShape a(g0), b(g1);
    Separation s;
    return !separation(a, toBt(p0), b, toBt(p1), s);
}

bool PxGeometryQuery::sweep(const PxVec3& unitDir, float maxDist, const PxGeometry& g0, const PxTransform& p0,
                            const PxGeometry& g1, const PxTransform& p1, PxSweepHit& hit, PxHitFlags hitFlags,
                            float inflation) {
    const char* caller = "PxGeometryQuery::sweep";
    if (!unitDirection(unitDir, caller) || !validDistance(maxDist, caller) || !validInput(g0, p0, caller) ||
        !validInput(g1, p1, caller) || !validDistance(inflation, caller))
        return false;
    if (!convex(g0.getType()) || !(convex(g1.getType()) || g1.getType() == PxGeometryType::ePLANE))
        return unsupported(g0, g1, caller);
    const btVector3 dir = toBt(unitDir);
    ConvexShape a(g0);
    btTransform ta = toBt(p0);
    hit = clearedHit<PxSweepHit>();
    if (g1.getType() == PxGeometryType::ePLANE) {
        btVector3 n;
        float offset;
        worldPlane(p1, n, offset);
        btVector3 deepest = deepestPoint(a, ta, n);
        float height = n.dot(deepest) - offset - inflation;
        if (height <= 0.0f) {
            writeLocationHit(hit, 0.0f, deepest, -dir, 0xFFFFFFFFu, hitFlags, true);
            return true;
        }
        float speed = -dir.dot(n);
        if (speed <= 0.0f || height / speed > maxDist) return false;
        float t = height / speed;
        writeLocationHit(hit, t, deepest + dir * t - n * inflation, n, 0xFFFFFFFFu, hitFlags, false);
        return true;
    }
    // Conservative advancement: moving by the separation over the approach
    // speed can never pass through a convex target.
    ConvexShape b(g1);
    btTransform tb = toBt(p1);
    float t = 0.0f;
    Separation s{};
    for (int iteration = 0; iteration < 64; ++iteration) {
        btTransform moved(ta.getRotation(), ta.getOrigin() + dir * t);
        if (!separation(a, moved, b, tb, s) || s.distance <= inflation + 1e-6f) {
            if (iteration == 0) {
                writeLocationHit(hit, 0.0f, btVector3(0, 0, 0), -dir, 0xFFFFFFFFu, hitFlags, true);
                return true;
            }
            break;
        }
        float speed = -dir.dot(s.normal);
        if (speed <= 1e-7f) return false;
        t += (s.distance - inflation) / speed;
        if (t > maxDist) return false;
    }
    writeLocationHit(hit, t, s.onB, s.normal, 0xFFFFFFFFu, hitFlags, false);
    return true;
}

float PxGeometryQuery::pointDistance(const PxVec3& point, const PxGeometry& geometry, const PxTransform& pose,
                                     PxVec3* closestPoint) {
    const char* caller = "PxGeometryQuery::pointDistance";
    if (!validInput(geometry, pose, caller) || !sdk::finite(point)) return -1.0f;
    btVector3 p = toBt(point);
    btVector3 closest = p;
    float distance = 0.0f;
    switch (geometry.getType()) {
    case PxGeometryType::eSPHERE:
    case PxGeometryType::eCAPSULE: {
        btVector3 a, b, c, unused;
        float r;
        roundCore(geometry, pose, a, b, r);
        closestOnSegments(p, p, a, b, unused, c);
        btVector3 out = p - c;
        float l = out.length();
        if (l > r) {
            distance = l - r;
            closest = c + out * (r / l);
        }
        break;
    }
    case PxGeometryType::eBOX: {
        btTransform t = toBt(pose);
        btVector3 local = t.inverse()(p);
        btVector3 h = toBt(static_cast<const PxBoxGeometry&>(geometry).halfExtents);
        btVector3 clamped(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                          std::clamp(local.z(), -h.z(), h.z()));
        distance = (local - clamped).length();
        if (distance > 0.0f) closest = t(clamped);
        break;
    }
    case PxGeometryType::eCONVEXMESH: {
        ConvexShape c(geometry);
        btGjkEpaSolver2::sResults r;
        float signedDistance = btGjkEpaSolver2::SignedDistance(p, 0.0f, c.shape, toBt(pose), r);
        if (signedDistance > 0.0f) {
            distance = signedDistance;
            closest = r.witnesses[0];
        }
        break;
    }
    default:
        PX_REPORT(eINVALID_OPERATION, "%s: point distance to geometry type %d is not supported", caller,
                  int(geometry.getType()));
        return -1.0f;
    }
    if (closestPoint) *closestPoint = fromBt(closest);
    return distance;
}

bool PxGeometryQuery::computePenetration(PxVec3& direction, float& depth, const PxGeometry& g0,
                                         const PxTransform& p0, const PxGeometry& g1, const PxTransform& p1) {
    const char* caller = "PxGeometryQuery::computePenetration";
    if (!validInput(g0, p0, caller) || !validInput(g1, p1, caller)) return false;
    PxGeometryType::Enum t0 = g0.getType(), t1 = g1.getType();
    if (t0 == PxGeometryType::ePLANE && convex(t1)) {
        if (!computePenetration(direction, depth, g1, p1, g0, p0)) return false;
        direction = {-direction.x, -direction.y, -direction.z};
        return true;
    }
    if (convex(t0) && t1 == PxGeometryType::ePLANE) {
        ConvexShape c(g0);
        btVector3 n;
        float offset;
        worldPlane(p1, n, offset);
        float height = n.dot(deepestPoint(c, toBt(p0), n)) - offset;
        if (height > 0.0f) return false;
        direction = fromBt(n);
        depth = -height;
        return true;
    }
    if (!convex(t0) || !convex(t1)) return unsupported(g0, g1, caller);
    // Spheres and capsules: the distance of their cores against the radii.
    btVector3 a0, a1, b0, b1;
    float ra, rb;
    if (roundCore(g0, p0, a0, a1, ra) && roundCore(g1, p1, b0, b1, rb)) {
        btVector3 ca, cb;
        closestOnSegments(a0, a1, b0, b1, ca, cb);
        btVector3 ba = ca - cb;
        float l = ba.length();
        if (l >= ra + rb) return false;
        // Coincident cores: any direction separates; take the first's up axis.
        btVector3 n = l > 1e-9f ? ba / l : btVector3(0, 1, 0);
        direction = fromBt(n);
        depth = ra + rb - l;
        return true;
    }
    ConvexShape a(g0), b(g1);
    btTransform ta = toBt(p0), tb = toBt(p1);
    Separation s;
    if (separation(a, ta, b, tb, s)) return false;
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Penetration(a.shape, ta, b.shape, tb, tb.getOrigin() - ta.getOrigin(), r, true)) {
        // Touching within GJK's tolerance: no depth to report.
        return false;
    }
    // Bullet's normal points out of the second shape towards the first.
    btVector3 n = r.normal;
    direction = fromBt(n.normalized());
    depth = std::fabs(r.distance);
    return true;
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation) {
    return core::geometryBounds(geometry, pose, inflation);
}

}  // namespace physx
