// Stand-alone geometry queries. Rays against primitives and hulls are closed
// forms (RayKernels); distances and overlaps of convex pairs run Bullet's GJK,
// penetration depths its EPA except for the pairs with a closed form; sweeps
// advance the swept shape by the GJK distance until it touches.
#include "../PxGeometryQuery.h"

#include "../internal/Bullet.h"
#include "../internal/Meshes.h"
#include "../internal/Sdk.h"
#include "../internal/Shapes.h"
#include "CollisionCore.h"
#include "RayKernels.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

namespace physx {
namespace {

using sdk::fromBt;
using sdk::toBt;

// The length may differ from 1 by up to 0.001, which allows for rounding by the caller. (0.6, 0.8,
// 0) passes and (1, 1, 0), of length 1.414, does not. Distances along the ray or sweep are true
// lengths only because of this check.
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
    // Written as a negated comparison so that NaN is caught too. Infinity passes, so the code
    // behind this check must cope with an endless ray or sweep.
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
    // The geometry is checked first and a failure stops there, so a bad input yields one report
    // rather than two.
    return sdk::Shape::validGeometry(geometry, caller) && validPose(pose, caller);
}

// The mesh scale as a map: scaling along the rotated axes, v → R S R⁻¹ v. It
// is symmetric, so its inverse also carries normals from mesh to shape frame.
struct MeshScaleMap {
    // q is a unit rotation, and the factors in s are positive once validGeometry has passed, so
    // the division in unapply cannot meet a zero.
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
    // One of the four is filled, by type, and the shape pointer refers into it. No heap allocation
    // is needed for the Bullet shape, but a copied ConvexShape would point into the original, so
    // it is handed on by reference.
    std::optional<btSphereShape> sphere;
    std::optional<btBoxShape> box;
    std::optional<btCapsuleShapeX> capsule;
    std::optional<btConvexHullShape> hull;
    // Stays null for planes, triangle meshes and height fields. Callers test the type with
    // convex() before they construct one.
    const btConvexShape* shape = nullptr;

    explicit ConvexShape(const PxGeometry& g) {
        switch (g.getType()) {
        case PxGeometryType::eSPHERE: shape = &sphere.emplace(static_cast<const PxSphereGeometry&>(g).radius); break;
        case PxGeometryType::eBOX:
            box.emplace(toBt(static_cast<const PxBoxGeometry&>(g).halfExtents));
            // A Bullet box starts with a margin taken out of its extents. Setting it to zero gives
            // the core its full size, which is what the GJK distance sees.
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
            // The points were added without updating the bounds, so they are computed once here.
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

// Planes are left out because they are unbounded; the queries treat them in branches of their own.
bool convex(PxGeometryType::Enum t) {
    return t == PxGeometryType::eSPHERE || t == PxGeometryType::eBOX || t == PxGeometryType::eCAPSULE ||
           t == PxGeometryType::eCONVEXMESH;
}

// Separation of two convex shapes, margins included; the witness points lie on
// the surfaces and normal points from b to a. False when they overlap.
struct Separation {
    // If separation returns false because the margins overlap, these fields are filled and the
    // distance is zero or negative. If the cores themselves overlap, they are not written.
    float distance;
    btVector3 onA, onB, normal;
};

bool separation(const btConvexShape* a, float ma, const btTransform& ta, const btConvexShape* b, float mb,
                const btTransform& tb, Separation& out) {
    btGjkEpaSolver2::sResults r;
    // GJK works on the cores without margins, with the offset between the origins as its starting
    // guess, and returns false when the cores intersect.
    if (!btGjkEpaSolver2::Distance(a, ta, b, tb, tb.getOrigin() - ta.getOrigin(), r)) return false;
    btVector3 ab = r.witnesses[1] - r.witnesses[0];
    float core = ab.length();
    // The division is guarded because a zero core distance has no direction.
    btVector3 n = core > 0.0f ? -ab / core : -r.normal;
    // Two spheres of radius 1 at x = 0 and x = 3 have cores 3 apart, so the distance is 1. The
    // normal is (-1, 0, 0) and the witness points move from the centres to x = 1 and x = 2.
    out.distance = core - ma - mb;
    out.onA = r.witnesses[0] - n * ma;
    out.onB = r.witnesses[1] + n * mb;
    out.normal = n;
    // Exact contact, a distance of 0, counts as overlapping.
    return out.distance > 0.0f;
}

bool separation(const ConvexShape& a, const btTransform& ta, const ConvexShape& b, const btTransform& tb,
                Separation& out) {
    return separation(a.shape, a.margin(), ta, b.shape, b.margin(), tb, out);
}

// Conservative advancement of a along dir towards b: moving by the separation
// over the approach speed can never pass through a convex target. Returns
// false for a miss within maxDist; t 0 means the shapes overlap at the start.
bool advance(const ConvexShape& a, const btTransform& ta, const btVector3& dir, const btConvexShape* b, float mb,
             const btTransform& tb, float maxDist, float inflation, float& t, Separation& s) {
    t = 0.0f;
    // The bound on the steps ends searches that converge slowly, as in grazing contacts. Running
    // out of steps is treated as a hit at the distance reached.
    for (int iteration = 0; iteration < 64; ++iteration) {
        // The shape is only translated; its rotation is that of the start throughout the sweep.
        btTransform moved(ta.getRotation(), ta.getOrigin() + dir * t);
        // Contact is declared once the gap has shrunk to the inflation, with a small tolerance
        // because the steps approach that value without having to reach it exactly.
        if (!separation(a.shape, a.margin(), moved, b, mb, tb, s) || s.distance <= inflation + 1e-6f) {
            if (iteration == 0) t = 0.0f;
            return true;
        }
        // The normal points from b to a, so the negated product is the rate at which the gap
        // closes. At zero or below, a moves along or away from the plane that separates the two,
        // which a convex b cannot cross, so the sweep misses.
        float speed = -dir.dot(s.normal);
        if (speed <= 1e-7f) return false;
        // The gap left after the inflation is divided by the closing speed. Unit spheres 5 apart,
        // moving head on, have a gap of 3 and touch after one step of 3; at a closing speed of 0.5
        // the step would be 6.
        t += (s.distance - inflation) / speed;
        if (t > maxDist) return false;
    }
    return true;
}

// The world plane of a plane geometry: its normal (local +x) and offset.
void worldPlane(const PxTransform& pose, btVector3& normal, float& offset) {
    btTransform t = toBt(pose);
    // A point x lies on the plane when normal · x equals the offset. A plane facing up through y =
    // 2 has normal (0, 1, 0) and offset 2; larger products are in front of it.
    normal = quatRotate(t.getRotation(), btVector3(1, 0, 0));
    offset = normal.dot(t.getOrigin());
}

// The point of a convex shape deepest along -normal, and its height above the plane.
btVector3 deepestPoint(const ConvexShape& c, const btTransform& t, const btVector3& normal) {
    // The support function expects a direction in the shape's frame. It includes the margin, so
    // for spheres and capsules the result is on the surface and not on the core.
    btVector3 local = quatRotate(t.getRotation().inverse(), -normal);
    return t(c.shape->localGetSupportingVertex(local));
}

void writeLocationHit(PxLocationHit& hit, float t, const btVector3& position, const btVector3& normal, PxU32 face,
                      PxHitFlags asked, bool initialOverlap) {
    hit.distance = t;
    // The distance is valid in any hit, so its flag is set whether or not it was asked for. The
    // other fields are written only on request, and the flags tell the caller which ones to read.
    PxU16 written = PxHitFlag::eDISTANCE;
    if (asked.isSet(PxHitFlag::eNORMAL)) {
        hit.normal = fromBt(normal);
        written |= PxHitFlag::eNORMAL;
    }
    // Shapes that overlap at the start have no single contact point, so the position is left out
    // even if it was asked for. Callers may then pass a placeholder.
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
    // The capsule lies along its local x axis, so p0 is the end on the negative side and p1 the
    // one on the positive side.
    btVector3 axis = quatRotate(t.getRotation(), btVector3(c.halfHeight, 0, 0));
    p0 = t.getOrigin() - axis;
    p1 = t.getOrigin() + axis;
}

// Closest points of two segments.
void closestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& c1, btVector3& c2) {
    // s and t are the positions along the two segments, from 0 at the start to 1 at the end. A
    // squared length near zero marks a segment that is really a point; its parameter stays 0,
    // which avoids dividing by that length.
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    if (a <= FLT_EPSILON && e <= FLT_EPSILON) {
    } else if (a <= FLT_EPSILON) {
        // The first segment is a point, so it is projected on the second and clamped to its ends.
        // pointDistance relies on this case by passing the same point twice.
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = d1.dot(r);
        if (e <= FLT_EPSILON) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = d1.dot(d2), denom = a * e - b * b;
            // A zero denominator means parallel segments, where many pairs are equally close;
            // starting from s = 0 picks one of them.
            s = denom != 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // t follows from s. If it falls outside the second segment it is clamped, and s has to
            // be worked out again for that end. With (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), s is 0.5
            // and t is -0.5; t becomes 0, s stays 0.5, and the points are (1,0,0) and (1,1,0).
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
    // For types other than sphere and capsule the function returns false and leaves the outputs
    // unset, so they may be read only after a true result.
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

// The null pointer converts to false, which lets the bool queries report and leave in one return
// statement.
const char* unsupported(const PxGeometry& a, const PxGeometry& b, const char* caller) {
    PX_REPORT(eINVALID_OPERATION, "%s: geometry types %d and %d are not supported together", caller, int(a.getType()),
              int(b.getType()));
    return nullptr;
}


bool meshType(PxGeometryType::Enum t) { return t == PxGeometryType::eTRIANGLEMESH || t == PxGeometryType::eHEIGHTFIELD; }

// Hands each triangle of a mesh or height field that may meet a box (in the
// shape's frame) to f, its corners in the shape's frame.
class TriangleVisitor : public btTriangleCallback {
public:
    // The callable's type is erased into a function pointer and a void pointer, since a virtual
    // method cannot be a template. Both the callable and the map are kept by address and must
    // outlive the visitor. A null map means that the triangles arrive already scaled.
    template <class F>
    TriangleVisitor(F& f, const MeshScaleMap* map, const btVector3& shift) : mCall(&call<F>), mF(&f), mMap(map), mShift(shift) {}
    void processTriangle(btVector3* t, int, int index) override {
        // The corners are transformed in a local copy, which leaves Bullet's triangle buffer
        // untouched.
        btVector3 v[3];
        for (int i = 0; i < 3; ++i) v[i] = mMap ? mMap->apply(t[i]) : t[i] + mShift;
        mCall(mF, v, index);
    }

private:
    // Restores the type erased in the constructor. The cast is valid because mCall and mF are set
    // there from the same F.
    template <class F>
    static void call(void* f, const btVector3* v, int index) { (*static_cast<F*>(f))(v, index); }
    void (*mCall)(void*, const btVector3*, int);
    void* mF;
    const MeshScaleMap* mMap;
    btVector3 mShift;
};

// False (reported) for a mesh the stand-in did not cook.
template <class F>
bool forTriangles(const PxGeometry& g, btVector3 lo, btVector3 hi, F&& f) {
    if (g.getType() == PxGeometryType::eTRIANGLEMESH) {
        const auto& m = static_cast<const PxTriangleMeshGeometry&>(g);
        auto* mesh = dynamic_cast<sdk::TriangleMesh*>(m.triangleMesh);
        // The mesh interface may be implemented by another class that has no Bullet shape; callers
        // turn the false result into a report.
        if (mesh == nullptr) return false;
        MeshScaleMap map(m.scale);
        btVector3 a(FLT_MAX, FLT_MAX, FLT_MAX), b(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (int corner = 0; corner < 8; ++corner) {
            // The BVH is in unscaled mesh coordinates, so the box has to be mapped back. Under a
            // rotated scale it becomes a slanted block, hence the bounds of all eight corners.
            // With a uniform scale of 2, a box of ±1 turns into ±0.5.
            btVector3 c = map.unapply(btVector3(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(), corner & 4 ? hi.z() : lo.z()));
            a.setMin(c);
            b.setMax(c);
        }
        TriangleVisitor visitor(f, &map, btVector3(0, 0, 0));
        mesh->bulletShape().processAllTriangles(&visitor, a, b);
        return true;
    }
    // Whatever is not a triangle mesh is taken for a height field, so callers must have tested the
    // type with meshType.
    const auto& h = static_cast<const PxHeightFieldGeometry&>(g);
    auto* field = dynamic_cast<sdk::HeightField*>(h.heightField);
    if (field == nullptr) return false;
    // This temporary shape carries the scale itself. The box can be used as it is, and the visitor
    // gets no map.
    sdk::HeightFieldShape shape(*field, btVector3(h.rowScale, h.heightScale, h.columnScale));
    TriangleVisitor visitor(f, nullptr, btVector3(0, 0, 0));
    shape.processAllTriangles(&visitor, lo, hi);
    return true;
}

// Returns false so that callers can report and leave in one step; in raycast it converts to zero
// hits.
bool notCooked(const char* caller) {
    PX_REPORT(eINVALID_OPERATION, "%s: the mesh has no cooked data of this SDK", caller);
    return false;
}

// A ray against one triangle; only its front face (counter-clockwise seen
// from outside) unless both sides count.
bool rayTriangle(const btVector3& o, const btVector3& d, const btVector3* v, bool bothSides, float& t, btVector3& n) {
    btVector3 e1 = v[1] - v[0], e2 = v[2] - v[0];
    // With counter-clockwise corners the cross product points outwards, so a ray that meets the
    // front has a negative facing. Zero means a ray parallel to the triangle or a triangle without
    // area, and must be refused before the division below.
    n = e1.cross(e2);
    float facing = n.dot(d);
    if (facing == 0.0f || (!bothSides && facing > 0.0f)) return false;
    btVector3 p = d.cross(e2);
    float det = e1.dot(p);
    float inv = 1.0f / det;
    btVector3 s = o - v[0];
    // u and w are the weights of the second and third corner. The hit lies in the triangle when
    // neither is negative and their sum is at most 1. For corners (0,0,0), (1,0,0), (0,1,0) and a
    // ray from (0.25, 0.25, 1) straight down, u = w = 0.25 and t = 1.
    float u = s.dot(p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    btVector3 q = s.cross(e1);
    float w = d.dot(q) * inv;
    if (w < 0.0f || u + w > 1.0f) return false;
    t = e2.dot(q) * inv;
    n.normalize();
    // When the back is hit, the normal is turned so that it still points against the ray.
    if (facing > 0.0f) n = -n;
    // A triangle behind the origin gives a negative t and is no hit.
    return t >= 0.0f;
}

// The local box of a geometry at a pose, seen from a mesh at its pose.
void boxInMeshFrame(const PxGeometry& g, const PxTransform& pose, const PxTransform& meshPose, float grow,
                    btVector3& lo, btVector3& hi) {
    // Both rotations are normalised first, because inverse and compose use quaternions as given.
    // The mesh scale is not involved: the result is in the shape's frame, as forTriangles expects
    // it.
    PxTransform relative = core::compose(core::inverse({core::normalized(meshPose.q), meshPose.p}),
                                         {core::normalized(pose.q), pose.p});
    // An inflation factor of 1 keeps the box at its true size; the padding is the absolute
    // distance added below.
    PxBounds3 b = core::geometryBounds(g, relative, 1.0f);
    lo = toBt(b.minimum) - btVector3(grow, grow, grow);
    hi = toBt(b.maximum) + btVector3(grow, grow, grow);
}

}  // namespace

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                               const PxTransform& pose, float maxDist, PxHitFlags hitFlags, PxU32 maxHits,
                               PxRaycastHit* rayHits) {
    const char* caller = "PxGeometryQuery::raycast";
    if (!unitDirection(unitDir, caller) || !validDistance(maxDist, caller) || !validInput(geometry, pose, caller) ||
        !sdk::finite(origin))
        return 0;
    // Without room for a result the answer is 0, even if the ray would hit.
    if (maxHits == 0 || rayHits == nullptr) return 0;
    btTransform t = toBt(pose);
    btTransform inv = t.inverse();
    btVector3 o = inv(toBt(origin));
    // The ray is moved into the frame of the geometry. The direction is rotated but not translated
    // and keeps its length, so a distance found there is also the world distance.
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
        // Instead of scaling the hull, the ray is mapped into the unscaled frame. The direction
        // must not be normalised again, as its changed length keeps t in world units. With a scale
        // of 2 and a face at x = 1, a ray from x = 5 towards it starts at 2.5 with speed 0.5 and
        // gives t = 3, the distance to the scaled face at 2.
        hit = core::rayHull(map.unapply(o), map.unapply(d), *c.convexMesh, maxDist, local);
        if (hit && !local.inside) local.normal = map.unapply(local.normal).normalized();
        break;
    }
    case PxGeometryType::eTRIANGLEMESH:
    case PxGeometryType::eHEIGHTFIELD: {
        PxMeshGeometryFlags meshFlags = geometry.getType() == PxGeometryType::eTRIANGLEMESH
                                            ? static_cast<const PxTriangleMeshGeometry&>(geometry).meshFlags
                                            : static_cast<const PxHeightFieldGeometry&>(geometry).heightFieldFlags;
        // Back faces count if either the geometry or the query asks for them.
        bool bothSides = meshFlags.isSet(PxMeshGeometryFlag::eDOUBLE_SIDED) || hitFlags.isSet(PxHitFlag::eMESH_BOTH_SIDES);
        // The ray clipped to the mesh's bounds, so that an endless ray visits finitely many cells.
        PxBounds3 b = core::geometryBounds(geometry, PxTransform{{0, 0, 0, 1}, {0, 0, 0}}, 1.0f);
        // The padding gives a flat mesh, whose bounds have no thickness, a box that the ray can
        // pass through.
        btVector3 lo = toBt(b.minimum) - btVector3(1e-3f, 1e-3f, 1e-3f), hi = toBt(b.maximum) + btVector3(1e-3f, 1e-3f, 1e-3f);
        float t0 = 0.0f, t1 = maxDist;
        // For each axis the ray is cut to the stretch between the two faces of the box, and t0 to
        // t1 is what remains. From x = -3 along +x with bounds -1 to 1, that is 2 to 4. An
        // infinite maxDist becomes finite here, as a unit direction has at least one non-zero
        // component.
        for (int i = 0; i < 3 && t0 <= t1; ++i) {
            // A ray parallel to the faces cannot be divided by its direction. It is either between
            // them, which changes nothing, or outside, where t1 = -1 forces a miss.
            if (d[i] == 0.0f) {
                if (o[i] < lo[i] || o[i] > hi[i]) t1 = -1.0f;
                continue;
            }
            float a = (lo[i] - o[i]) / d[i], c = (hi[i] - o[i]) / d[i];
            t0 = std::max(t0, std::min(a, c));
            t1 = std::min(t1, std::max(a, c));
        }
        if (t0 > t1) return 0;
        btVector3 from = o + d * t0, to = o + d * t1;
        btVector3 segLo = from, segHi = from;
        segLo.setMin(to);
        segHi.setMax(to);
        float best = FLT_MAX;
        // The test uses the original origin rather than the clipped start, so t is measured from
        // where the caller's ray begins. Triangles arrive in no useful order, so the nearest one
        // so far is kept; of two at the same distance, the first visited stays.
        auto visit = [&](const btVector3* v, int index) {
            float t;
            btVector3 n;
            if (rayTriangle(o, d, v, bothSides, t, n) && t <= maxDist && t < best) {
                best = t;
                local = {t, n, PxU32(index), false};
                hit = true;
            }
        };
        if (geometry.getType() == PxGeometryType::eTRIANGLEMESH) {
            // Along the ray through the mesh's BVH, in its unscaled frame.
            const auto& m = static_cast<const PxTriangleMeshGeometry&>(geometry);
            auto* mesh = dynamic_cast<sdk::TriangleMesh*>(m.triangleMesh);
            if (mesh == nullptr) return notCooked(caller);
            MeshScaleMap map(m.scale);
            TriangleVisitor visitor(visit, &map, btVector3(0, 0, 0));
            // The BVH is walked with the unscaled segment to find candidates, while the visitor
            // scales their corners for the exact test.
            mesh->bulletShape().performRaycast(&visitor, map.unapply(from), map.unapply(to));
        } else if (!forTriangles(geometry, segLo, segHi, visit)) {
            return notCooked(caller);
        }
        break;
    }
    default:
        PX_REPORT(eINVALID_OPERATION, "%s: rays against geometry type %d are not supported", caller,
                  int(geometry.getType()));
        return 0;
    }
    if (!hit) return 0;
    // At most one hit, the nearest, is written, however large the buffer. On a miss the buffer is
    // not touched.
    PxRaycastHit& out = rayHits[0];
    out = clearedHit<PxRaycastHit>();
    // An origin inside a solid has no surface normal to report, so the reversed ray direction is
    // used.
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
    // Invalid input also returns false; only the report distinguishes it from shapes that are
    // apart.
    if (!validInput(g0, p0, caller) || !validInput(g1, p1, caller)) return false;
    PxGeometryType::Enum t0 = g0.getType(), t1 = g1.getType();
    // Overlap is symmetric, so the arguments can be swapped to need only one branch with the plane
    // second. The mesh case further down does the same.
    if (t0 == PxGeometryType::ePLANE && convex(t1)) return overlap(g1, p1, g0, p0);
    if (convex(t0) && t1 == PxGeometryType::ePLANE) {
        ConvexShape c(g0);
        btVector3 n;
        float offset;
        worldPlane(p1, n, offset);
        // The plane is solid behind its surface, so testing the deepest point is enough. A unit
        // sphere at height 1 over the plane y = 0 just touches it, and that counts as overlap.
        return n.dot(deepestPoint(c, toBt(p0), n)) - offset <= 0.0f;
    }
    if (meshType(t0) && convex(t1)) return overlap(g1, p1, g0, p0);
    if (convex(t0) && meshType(t1)) {
        // Each triangle near the convex, in the mesh's frame.
        ConvexShape a(g0);
        PxTransform meshPose{core::normalized(p1.q), p1.p};
        // The pose of the convex relative to the mesh. The triangles are delivered in the mesh's
        // frame, so they need no transform of their own.
        btTransform ta = toBt(core::compose(core::inverse(meshPose), {core::normalized(p0.q), p0.p}));
        btVector3 lo, hi;
        boxInMeshFrame(g0, p0, p1, 1e-4f, lo, hi);
        bool touching = false;
        auto visit = [&](const btVector3* v, int) {
            // The traversal has no way to stop early, so the remaining triangles are passed over
            // cheaply once one touches.
            if (touching) return;
            btTriangleShape triangle(v[0], v[1], v[2]);
            triangle.setMargin(0.0f);
            btGjkEpaSolver2::sResults r;
            // A false result means that the cores intersect. Otherwise the margin of the convex is
            // subtracted, since GJK measures from the core and the triangle has no margin.
            touching = !btGjkEpaSolver2::Distance(a.shape, ta, &triangle, btTransform::getIdentity(), btVector3(0, 1, 0), r) ||
                       r.distance - a.margin() <= 0.0f;
        };
        if (!forTriangles(g1, lo, hi, visit)) return notCooked(caller);
        return touching;
    }
    // What remains are pairs without a convex, such as plane with mesh or mesh with mesh.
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
    // The swept geometry must be convex, but the target may be of any valid type. Unlike in
    // overlap the two cannot be swapped, because only the first one moves.
    if (!convex(g0.getType()) ||
        !(convex(g1.getType()) || meshType(g1.getType()) || g1.getType() == PxGeometryType::ePLANE))
        return unsupported(g0, g1, caller);
    const btVector3 dir = toBt(unitDir);
    ConvexShape a(g0);
    btTransform ta = toBt(p0);
    // The hit is reset only after the input has passed: a refused call leaves it as it was, while
    // a miss leaves it cleared.
    hit = clearedHit<PxSweepHit>();
    if (g1.getType() == PxGeometryType::ePLANE) {
        btVector3 n;
        float offset;
        worldPlane(p1, n, offset);
        btVector3 deepest = deepestPoint(a, ta, n);
        // The inflation is a distance here, and reduces the gap to the plane. A unit sphere at
        // height 5 with inflation 0.5 has its lowest point at 4 and a height of 3.5.
        float height = n.dot(deepest) - offset - inflation;
        if (height <= 0.0f) {
            writeLocationHit(hit, 0.0f, deepest, -dir, 0xFFFFFFFFu, hitFlags, true);
            return true;
        }
        float speed = -dir.dot(n);
        // The speed is tested before it is used as a divisor. Moving parallel to the plane or away
        // from it is a miss.
        if (speed <= 0.0f || height / speed > maxDist) return false;
        float t = height / speed;
        // At contact the deepest point is still the inflation away from the plane, so that is
        // subtracted to put the position on the surface. In the example above, 4 - 3.5 - 0.5 gives
        // height 0.
        writeLocationHit(hit, t, deepest + dir * t - n * inflation, n, 0xFFFFFFFFu, hitFlags, false);
        return true;
    }
    if (meshType(g1.getType())) {
        // In the mesh's frame, against each triangle along the path.
        PxTransform meshPose{core::normalized(p1.q), p1.p};
        PxTransform start = core::compose(core::inverse(meshPose), {core::normalized(p0.q), p0.p});
        btTransform ts = toBt(start);
        // The change of frame is rigid, without the mesh scale, so distances along this direction
        // equal those in the world.
        btVector3 localDir = quatRotate(toBt(meshPose.q).inverse(), dir);
        PxBounds3 b0 = core::geometryBounds(g0, start, 1.0f);
        btVector3 lo = toBt(b0.minimum), hi = toBt(b0.maximum);
        // The cap keeps the search box finite when maxDist is infinite.
        btVector3 end = localDir * std::min(maxDist, 1e6f);
        // The box at the end of the path is computed before lo and hi are extended, and the union
        // of both encloses the whole straight path.
        btVector3 lo1 = lo + end, hi1 = hi + end;
        lo.setMin(lo1);
        hi.setMax(hi1);
        // The box must also reach triangles that are touched only through the inflation.
        btVector3 grow(inflation + 1e-4f, inflation + 1e-4f, inflation + 1e-4f);
        float best = FLT_MAX;
        Separation bestS{};
        int bestFace = -1;
        auto visit = [&](const btVector3* v, int index) {
            btTriangleShape triangle(v[0], v[1], v[2]);
            triangle.setMargin(0.0f);
            float t;
            Separation sep;
            // Passing the best distance so far as the limit lets advance give up early on
            // triangles that cannot be closer.
            if (advance(a, ts, localDir, &triangle, 0.0f, btTransform::getIdentity(), std::min(maxDist, best), inflation,
                        t, sep) && t < best) {
                best = t;
                bestS = sep;
                bestFace = index;
            }
        };
        if (!forTriangles(g1, lo - grow, hi + grow, visit)) return notCooked(caller);
        // The face index stays at -1 until a triangle is touched, so it also serves as the record
        // of a hit.
        if (bestFace < 0) return false;
        btTransform tm = toBt(meshPose);
        // Zero marks an overlap at the start. The position handed over is a placeholder that
        // writeLocationHit does not store in that case.
        if (best == 0.0f) {
            writeLocationHit(hit, 0.0f, btVector3(0, 0, 0), -dir, PxU32(bestFace), hitFlags, true);
            return true;
        }
        // The contact was found in the mesh's frame: the point needs the full transform back to
        // the world, the normal only the rotation.
        writeLocationHit(hit, best, tm(bestS.onB), quatRotate(tm.getRotation(), bestS.normal), PxU32(bestFace), hitFlags,
                         false);
        return true;
    }
    ConvexShape b(g1);
    float t;
    Separation s{};
    if (!advance(a, ta, dir, b.shape, b.margin(), toBt(p1), maxDist, inflation, t, s)) return false;
    if (t == 0.0f) {
        writeLocationHit(hit, 0.0f, btVector3(0, 0, 0), -dir, 0xFFFFFFFFu, hitFlags, true);
        return true;
    }
    // The reported position is the witness point on the target, not the one on the moving shape.
    writeLocationHit(hit, t, s.onB, s.normal, 0xFFFFFFFFu, hitFlags, false);
    return true;
}

float PxGeometryQuery::pointDistance(const PxVec3& point, const PxGeometry& geometry, const PxTransform& pose,
                                     PxVec3* closestPoint) {
    const char* caller = "PxGeometryQuery::pointDistance";
    // -1 signals refused input or an unsupported type, whereas 0 means on or inside the shape. On
    // an error closestPoint is not written.
    if (!validInput(geometry, pose, caller) || !sdk::finite(point)) return -1.0f;
    btVector3 p = toBt(point);
    // The default holds for a point inside the shape: distance 0, and the point is its own closest
    // point.
    btVector3 closest = p;
    float distance = 0.0f;
    switch (geometry.getType()) {
    case PxGeometryType::eSPHERE:
    case PxGeometryType::eCAPSULE: {
        btVector3 a, b, c, unused;
        float r;
        // The result can be ignored because this case admits only the two types that roundCore
        // handles.
        roundCore(geometry, pose, a, b, r);
        closestOnSegments(p, p, a, b, unused, c);
        btVector3 out = p - c;
        float l = out.length();
        // Outside, l exceeds the positive radius and can be divided by. For a sphere of radius 2
        // at the origin and a point at x = 5, the distance is 3 and the closest point is 5 · 2/5 =
        // 2.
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
        // In the box's frame, clamping each coordinate gives the closest point. For a box of half
        // extents 1 and the point (3, 0.5, 0) this is (1, 0.5, 0), at distance 2. An inside point
        // is not changed by it, so the distance is 0.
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
        // Zero or less means that the point touches the hull or lies within, which keeps the
        // default result.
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
        // With the arguments swapped, the direction found would push the other shape out, so it is
        // negated to apply to g0 again. The depth is the same either way.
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
        // A shape that exactly touches the plane is reported with depth 0, whereas the sphere and
        // capsule case below returns false on exact contact.
        if (height > 0.0f) return false;
        // The plane's normal is the way out for g0: moving it by the depth along this direction
        // puts its deepest point on the plane.
        direction = fromBt(n);
        depth = -height;
        return true;
    }
    if (!convex(t0) || !convex(t1)) return unsupported(g0, g1, caller);
    // Spheres and capsules: the distance of their cores against the radii.
    btVector3 a0, a1, b0, b1;
    float ra, rb;
    // If only one of the two is round, its values are dropped and the general path below is used.
    if (roundCore(g0, p0, a0, a1, ra) && roundCore(g1, p1, b0, b1, rb)) {
        btVector3 ca, cb;
        closestOnSegments(a0, a1, b0, b1, ca, cb);
        btVector3 ba = ca - cb;
        float l = ba.length();
        if (l >= ra + rb) return false;
        // Coincident cores: any direction separates; take the first's up axis.
        btVector3 n = l > 1e-9f ? ba / l : btVector3(0, 1, 0);
        direction = fromBt(n);
        // Radii 1 and 0.5 with cores 1.2 apart overlap by 0.3. The direction points from the
        // second core to the first, so it moves g0 away.
        depth = ra + rb - l;
        return true;
    }
    ConvexShape a(g0), b(g1);
    btTransform ta = toBt(p0), tb = toBt(p1);
    Separation s;
    // EPA is costlier than GJK and is only needed for shapes that are not apart, so separated
    // pairs leave here.
    if (separation(a, ta, b, tb, s)) return false;
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Penetration(a.shape, ta, b.shape, tb, tb.getOrigin() - ta.getOrigin(), r, true)) {
        // Touching within GJK's tolerance: no depth to report.
        return false;
    }
    // Bullet's normal points out of the second shape towards the first.
    btVector3 n = r.normal;
    direction = fromBt(n.normalized());
    // Bullet gives the distance of penetrating shapes as a negative number; the caller gets the
    // depth as a positive one.
    depth = std::fabs(r.distance);
    return true;
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation) {
    // The inflation is a factor about the centre, so 1 gives the plain bounds; in sweep the
    // parameter of the same name is a distance. A geometry with a null mesh yields empty bounds.
    return core::geometryBounds(geometry, pose, inflation);
}

}  // namespace physx
