// Bounds of the geometry types, the first service of the collision core.
#include "CollisionCore.h"

#include "../PxMaterial.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace physx::core {
namespace {

PxVec3 cross(const PxVec3& a, const PxVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Bounds of a box of the given half extents centred at c, rotated by q.
PxBounds3 orientedBoxBounds(const PxQuat& q, const PxVec3& c, const PxVec3& e) {
    // Each rotated axis contributes the absolute value of its world component times its half
    // extent, and the sum is the half width in that direction. Half extents (2, 1, 1) turned a
    // quarter about z give (1, 2, 1).
    PxVec3 ax = rotate(q, {1, 0, 0}), ay = rotate(q, {0, 1, 0}), az = rotate(q, {0, 0, 1});
    PxVec3 w{std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
             std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
             std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z};
    return {{c.x - w.x, c.y - w.y, c.z - w.z}, {c.x + w.x, c.y + w.y, c.z + w.z}};
}

// Bounds of the corners of local bounds b under the mesh scale, then the pose.
PxBounds3 scaledMeshBounds(const PxBounds3& b, const PxMeshScale& scale, const PxTransform& pose) {
    PxBounds3 out = emptyBounds();
    // Inverted bounds mean a mesh without points. Its corners at ±FLT_MAX would otherwise be
    // transformed into bounds that cover everything.
    if (b.minimum.x > b.maximum.x) return out;
    PxQuat inverse{-scale.rotation.x, -scale.rotation.y, -scale.rotation.z, scale.rotation.w};
    // The three bits of the counter choose minimum or maximum per axis: corner 5, binary 101, is
    // maximum x, minimum y, maximum z. Eight corners are enough because the map is affine, so
    // whatever lies within the local box stays within their hull.
    for (int corner = 0; corner < 8; ++corner) {
        PxVec3 v{corner & 1 ? b.maximum.x : b.minimum.x, corner & 2 ? b.maximum.y : b.minimum.y,
                 corner & 4 ? b.maximum.z : b.minimum.z};
        // Scale along the rotated axes: rotation, scale, inverse rotation.
        v = rotate(inverse, v);
        v = {v.x * scale.scale.x, v.y * scale.scale.y, v.z * scale.scale.z};
        v = rotate(scale.rotation, v);
        v = rotate(pose.q, v);
        v = {v.x + pose.p.x, v.y + pose.p.y, v.z + pose.p.z};
        include(out, {v, v});
    }
    return out;
}

// Unscaled refers to the inflation factor, which geometryBounds applies afterwards; the mesh scale
// is already included here.
PxBounds3 unscaledBounds(const PxGeometry& geometry, const PxTransform& pose) {
    switch (geometry.getType()) {
    case PxGeometryType::eSPHERE: {
        float r = static_cast<const PxSphereGeometry&>(geometry).radius;
        return {{pose.p.x - r, pose.p.y - r, pose.p.z - r}, {pose.p.x + r, pose.p.y + r, pose.p.z + r}};
    }
    case PxGeometryType::ePLANE:
        return {{-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}};
    case PxGeometryType::eCAPSULE: {
        // The capsule's axis is its local x axis.
        const auto& c = static_cast<const PxCapsuleGeometry&>(geometry);
        PxVec3 axis = rotate(pose.q, {1, 0, 0});
        // The segment's half length is projected on each world axis and the radius added. Half
        // height 1 and radius 0.5 standing along y give half widths (0.5, 1.5, 0.5).
        PxVec3 e{std::fabs(axis.x) * c.halfHeight + c.radius, std::fabs(axis.y) * c.halfHeight + c.radius,
                 std::fabs(axis.z) * c.halfHeight + c.radius};
        return {{pose.p.x - e.x, pose.p.y - e.y, pose.p.z - e.z}, {pose.p.x + e.x, pose.p.y + e.y, pose.p.z + e.z}};
    }
    case PxGeometryType::eBOX:
        return orientedBoxBounds(pose.q, pose.p, static_cast<const PxBoxGeometry&>(geometry).halfExtents);
    case PxGeometryType::eCONVEXMESH: {
        const auto& g = static_cast<const PxConvexMeshGeometry&>(geometry);
        return g.convexMesh ? scaledMeshBounds(g.convexMesh->getLocalBounds(), g.scale, pose) : emptyBounds();
    }
    case PxGeometryType::eTRIANGLEMESH: {
        const auto& g = static_cast<const PxTriangleMeshGeometry&>(geometry);
        return g.triangleMesh ? scaledMeshBounds(g.triangleMesh->getLocalBounds(), g.scale, pose) : emptyBounds();
    }
    case PxGeometryType::eHEIGHTFIELD: {
        // Samples: rows along x, heights along y, columns along z.
        const auto& g = static_cast<const PxHeightFieldGeometry&>(geometry);
        if (!g.heightField) return emptyBounds();
        // The height field is treated as a mesh with an unrotated scale, which lets it share the
        // corner computation.
        PxMeshScale scale{{g.rowScale, g.heightScale, g.columnScale}, {0, 0, 0, 1}};
        return scaledMeshBounds(g.heightField->getLocalBounds(), scale, pose);
    }
    default:
        return emptyBounds();
    }
}

}  // namespace

// Any finite point is below this minimum and above this maximum, so the first include replaces
// both. Minimum above maximum is also the test for empty used in this file.
PxBounds3 emptyBounds() { return {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}}; }

void include(PxBounds3& into, const PxBounds3& other) {
    into.minimum = {std::min(into.minimum.x, other.minimum.x), std::min(into.minimum.y, other.minimum.y),
                    std::min(into.minimum.z, other.minimum.z)};
    into.maximum = {std::max(into.maximum.x, other.maximum.x), std::max(into.maximum.y, other.maximum.y),
                    std::max(into.maximum.z, other.maximum.z)};
}

PxBounds3 geometryBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation) {
    PxBounds3 b = unscaledBounds(geometry, pose);
    // Both cases must skip the arithmetic below: the difference of two values at ±FLT_MAX
    // overflows to infinity, which would spoil the empty marker and the plane's bounds alike.
    if (b.minimum.x > b.maximum.x || geometry.getType() == PxGeometryType::ePLANE) return b;
    PxVec3 c{(b.minimum.x + b.maximum.x) * 0.5f, (b.minimum.y + b.maximum.y) * 0.5f, (b.minimum.z + b.maximum.z) * 0.5f};
    // Inflation is a factor, not a distance. An interval from 0 to 2 with 1.1 has centre 1 and
    // half width 1.1, giving -0.1 to 2.1.
    PxVec3 e{(b.maximum.x - b.minimum.x) * 0.5f * inflation, (b.maximum.y - b.minimum.y) * 0.5f * inflation,
             (b.maximum.z - b.minimum.z) * 0.5f * inflation};
    return {{c.x - e.x, c.y - e.y, c.z - e.z}, {c.x + e.x, c.y + e.y, c.z + e.z}};
}

// Evaluates v + 2w(u × v) + 2u × (u × v), with u the vector part, without building a matrix. For a
// quarter turn about z and v = (1, 0, 0), t is (0, 1.414, 0) and ut is (-1, 0, 0), so the result
// is (0, 1, 0). A quaternion that is not of unit length would also distort the vector.
PxVec3 rotate(const PxQuat& q, const PxVec3& v) {
    PxVec3 u{q.x, q.y, q.z};
    PxVec3 t = cross(u, v);
    t = {2 * t.x, 2 * t.y, 2 * t.z};
    PxVec3 ut = cross(u, t);
    return {v.x + q.w * t.x + ut.x, v.y + q.w * t.y + ut.y, v.z + q.w * t.z + ut.z};
}

PxQuat normalized(const PxQuat& q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Dividing by a zero length would fill the result with NaN.
    if (n == 0.0f) return q;
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

PxQuat multiply(const PxQuat& a, const PxQuat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

PxTransform compose(const PxTransform& a, const PxTransform& b) {
    // b's position is first turned into a's orientation and then shifted by a's position, so a
    // point goes through b before a.
    PxVec3 p = rotate(a.q, b.p);
    return {multiply(a.q, b.q), {a.p.x + p.x, a.p.y + p.y, a.p.z + p.z}};
}

PxTransform inverse(const PxTransform& t) {
    // The conjugate undoes the rotation, and the position must be turned by it before being
    // negated. A quarter turn about z at (1, 0, 0) inverts to the position (0, 1, 0).
    PxQuat c{-t.q.x, -t.q.y, -t.q.z, t.q.w};
    PxVec3 p = rotate(c, t.p);
    return {c, {-p.x, -p.y, -p.z}};
}

}  // namespace physx::core
