/*
 * Computes mass, centre of mass and inertia in double precision for collision shapes at unit
 * density, so mass starts out equal to volume. The inertia tensor is held about the body's own
 * centre of mass throughout, and density scaling, rigid motion and merging all rely on that.
 * Spheres, boxes and capsules use closed forms, while convex hulls take the mesh's own figures and
 * push them through the mesh scale. Merging finds the joint centre first, then shifts both tensors
 * to it before adding. The last step turns a full tensor into three float moments and the rotation
 * of their axes.
 */
#include "MassProperties.h"

#include "../PxMaterial.h"
#include "CollisionCore.h"
#include "../internal/Bullet.h"

#include <cmath>
#include <numbers>

namespace physx::core {
namespace {

using M3 = double[3][3];

// Expects a unit quaternion, which is why callers normalise first. The result acts on column
// vectors: a quarter turn about z, with z = w = 0.7071, gives r[1][0] = 1 and r[0][1] = -1, taking
// x to y.
void rotationMatrix(const PxQuat& q, M3 r) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    r[0][0] = 1 - 2 * (y * y + z * z);
    r[0][1] = 2 * (x * y - z * w);
    r[0][2] = 2 * (x * z + y * w);
    r[1][0] = 2 * (x * y + z * w);
    r[1][1] = 1 - 2 * (x * x + z * z);
    r[1][2] = 2 * (y * z - x * w);
    r[2][0] = 2 * (x * z - y * w);
    r[2][1] = 2 * (y * z + x * w);
    r[2][2] = 1 - 2 * (x * x + y * y);
}

// out = a · b · cᵀ
void sandwich(const M3 a, const M3 b, const M3 c, M3 out) {
    // The first product is finished in t before out is written, so out may share storage with a or
    // b, but not with c, which is still read while out fills.
    double t[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) t[i][j] += a[i][k] * b[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            out[i][j] = 0;
            for (int k = 0; k < 3; ++k) out[i][j] += t[i][k] * c[j][k];
        }
}

// Sets the mass and the three diagonal entries only; the off-diagonal entries and the centre keep
// MassProperties' defaults, so the shape must be symmetric about its own origin.
MassProperties diagonal(double mass, double ixx, double iyy, double izz) {
    MassProperties m;
    m.mass = mass;
    m.inertia[0][0] = ixx;
    m.inertia[1][1] = iyy;
    m.inertia[2][2] = izz;
    return m;
}

// A convex hull under a mesh scale: the second moments C = tr(I)/2·E − I go
// through the linear map M = Rᵀ·S·R as det(M)·M·C·Mᵀ, and back.
MassProperties scaledHull(const PxConvexMeshGeometry& g) {
    float mass;
    PxMat33 inertia;
    PxVec3 centre;
    g.convexMesh->getMassInformation(mass, inertia, centre);
    // PxMat33 stores columns, so each one is spread down the rows of in.
    const PxVec3* cols[3] = {&inertia.column0, &inertia.column1, &inertia.column2};
    double in[3][3];
    for (int j = 0; j < 3; ++j) {
        in[0][j] = cols[j]->x;
        in[1][j] = cols[j]->y;
        in[2][j] = cols[j]->z;
    }
    // Inertia does not map simply under a stretch, but second moments do. A cube of half extent 1
    // has mass 8 and moments 5.333, so the trace is 16 and each c[i][i] is 8 - 5.333 = 2.667.
    double trace = in[0][0] + in[1][1] + in[2][2];
    double c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = (i == j ? trace / 2 : 0) - in[i][j];

    double r[3][3], s[3][3] = {{g.scale.scale.x, 0, 0}, {0, g.scale.scale.y, 0}, {0, 0, g.scale.scale.z}};
    rotationMatrix(normalized(g.scale.rotation), r);
    // M = R · S · Rᵀ with R the scale rotation (the scaling axes in the mesh frame).
    double m[3][3];
    sandwich(r, s, r, m);
    // The rotations leave volume unchanged, so the product of the scale factors is the determinant
    // of m. A mirroring scale makes it negative, and the mass with it.
    double det = double(g.scale.scale.x) * g.scale.scale.y * g.scale.scale.z;

    MassProperties out;
    out.mass = mass * det;
    double ctr[3] = {centre.x, centre.y, centre.z};
    // Scaling is about the mesh origin, so an off-centre hull has its centre moved by m as well.
    for (int i = 0; i < 3; ++i) out.centre[i] = m[i][0] * ctr[0] + m[i][1] * ctr[1] + m[i][2] * ctr[2];
    double c2[3][3];
    sandwich(m, c, m, c2);
    // Going back uses the full trace, not half. The cube above scaled by (2, 1, 1) has det 2 and
    // second moments 21.33, 5.333 and 5.333; their trace 32 gives moments 10.67, 26.67 and 26.67,
    // as for a box of mass 16.
    double trace2 = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) c2[i][j] *= det;
        trace2 += c2[i][i];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.inertia[i][j] = (i == j ? trace2 : 0) - c2[i][j];
    return out;
}

}  // namespace

// Returns false for an unsupported type or a null mesh, leaving out untouched. A hull whose scaled
// mass is not positive also returns false, but out has been overwritten by then.
bool unitMass(const PxGeometry& geometry, MassProperties& out) {
    constexpr double pi = std::numbers::pi;
    switch (geometry.getType()) {
    case PxGeometryType::eSPHERE: {
        double r = static_cast<const PxSphereGeometry&>(geometry).radius;
        double m = 4.0 / 3.0 * pi * r * r * r;
        double i = 0.4 * m * r * r;
        out = diagonal(m, i, i, i);
        return true;
    }
    // With half extents (1, 2, 3) the mass is 48 and the moments are 16·13 = 208, 16·10 = 160 and
    // 16·5 = 80.
    case PxGeometryType::eBOX: {
        const PxVec3& h = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
        double x = h.x, y = h.y, z = h.z;
        double m = 8.0 * x * y * z;
        out = diagonal(m, m / 3 * (y * y + z * z), m / 3 * (x * x + z * z), m / 3 * (x * x + y * y));
        return true;
    }
    case PxGeometryType::eCAPSULE: {
        // Along x: a cylinder of length 2h and two hemispheres of radius r.
        const auto& c = static_cast<const PxCapsuleGeometry&>(geometry);
        double r = c.radius, h = c.halfHeight;
        double cylinder = pi * r * r * 2 * h;
        double spheres = 4.0 / 3.0 * pi * r * r * r;
        double axial = cylinder * r * r / 2 + spheres * 0.4 * r * r;
        // A hemisphere's centre lies 3r/8 beyond the cylinder's end, so shifting both to the
        // middle adds h² + 2·h·3r/8 per unit mass, hence the 0.75·h·r term.
        double across = cylinder * (h * h / 3 + r * r / 4) + spheres * (0.4 * r * r + h * h + 0.75 * h * r);
        out = diagonal(cylinder + spheres, axial, across, across);
        return true;
    }
    case PxGeometryType::eCONVEXMESH: {
        const auto& g = static_cast<const PxConvexMeshGeometry&>(geometry);
        if (g.convexMesh == nullptr) return false;
        out = scaledHull(g);
        return out.mass > 0;
    }
    default:
        return false;
    }
}

// Mass and inertia are both linear in density, so one factor serves both; the centre does not
// move.
MassProperties scaled(const MassProperties& m, double factor) {
    MassProperties out = m;
    out.mass *= factor;
    for (auto& row : out.inertia)
        for (double& v : row) v *= factor;
    return out;
}

MassProperties transformed(const MassProperties& m, const PxTransform& pose) {
    double r[3][3];
    rotationMatrix(normalized(pose.q), r);
    MassProperties out;
    out.mass = m.mass;
    // The centre is rotated and then translated. The tensor below is only rotated, because it is
    // taken about the centre and so does not depend on position.
    for (int i = 0; i < 3; ++i)
        out.centre[i] = r[i][0] * m.centre[0] + r[i][1] * m.centre[1] + r[i][2] * m.centre[2] + (&pose.p.x)[i];
    sandwich(r, m.inertia, r, out.inertia);
    return out;
}

// Parallel axis theorem, valid only from the centre of mass outwards. For mass 2 and an offset of
// (3, 0, 0), it adds nothing to the x moment and 18 to those about y and z.
void inertiaAbout(const MassProperties& m, const double point[3], double out[3][3]) {
    double d[3] = {point[0] - m.centre[0], point[1] - m.centre[1], point[2] - m.centre[2]};
    double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = m.inertia[i][j] + m.mass * ((i == j ? dd : 0) - d[i] * d[j]);
}

MassProperties combined(const MassProperties& a, const MassProperties& b) {
    MassProperties out;
    out.mass = a.mass + b.mass;
    // Guards the division below; the centre and inertia then stay at their defaults.
    if (out.mass <= 0) return out;
    for (int i = 0; i < 3; ++i) out.centre[i] = (a.mass * a.centre[i] + b.mass * b.centre[i]) / out.mass;
    double ia[3][3], ib[3][3];
    // Tensors can be added only about a common point, so out.centre must be final before these
    // calls.
    inertiaAbout(a, out.centre, ia);
    inertiaAbout(b, out.centre, ib);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.inertia[i][j] = ia[i][j] + ib[i][j];
    return out;
}

// Moment k belongs to the k-th column of the rotation; the moments are not sorted by size.
void principalAxes(const double inertia[3][3], PxVec3& moments, PxQuat& rotation) {
    bool diagonalAlready = inertia[0][1] == 0 && inertia[0][2] == 0 && inertia[1][2] == 0 && inertia[1][0] == 0 &&
                           inertia[2][0] == 0 && inertia[2][1] == 0;
    if (diagonalAlready) {
        // Rounded once from double; Jacobi would only add float error.
        moments = {float(inertia[0][0]), float(inertia[1][1]), float(inertia[2][2])};
        rotation = {0, 0, 0, 1};
        return;
    }
    auto f = [&](int r, int c) { return static_cast<btScalar>(inertia[r][c]); };
    btMatrix3x3 m(f(0, 0), f(0, 1), f(0, 2), f(1, 0), f(1, 1), f(1, 2), f(2, 0), f(2, 1), f(2, 2));
    btMatrix3x3 rot;
    // Leaves m diagonal and the axes in the columns of rot, stopping at the tolerance or after 32
    // steps.
    m.diagonalize(rot, btScalar(1e-9), 32);
    moments = {m[0][0], m[1][1], m[2][2]};
    // A proper rotation: a reflection would flip one axis.
    if (rot.determinant() < 0) rot.setValue(-rot[0][0], rot[0][1], rot[0][2], -rot[1][0], rot[1][1], rot[1][2],
                                            -rot[2][0], rot[2][1], rot[2][2]);
    // A quaternion can represent only a proper rotation, so the sign correction has to come before
    // this conversion. Negating an axis does not alter its moment.
    btQuaternion q;
    rot.getRotation(q);
    rotation = {q.x(), q.y(), q.z(), q.w()};
    // Jacobi on the float tensor loses a small moment below float's resolution
    // of the largest (a thin rod); the moment along each stored axis, formed
    // from the double tensor, is exact to the axes' rounding and stays
    // positive for a tensor of a body with volume.
    double r[3][3];
    // Built from the stored quaternion rather than from rot, so the moments match the axes the
    // caller receives.
    rotationMatrix(normalized(rotation), r);
    double along[3] = {};
    // Evaluates aᵀ·I·a for each column a of r. Near 1000 adjacent floats are about 0.00006 apart,
    // so a moment of 0.00001 could vanish in the float tensor but survives in this double sum.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) along[k] += r[i][k] * inertia[i][j] * r[j][k];
    moments = {float(along[0]), float(along[1]), float(along[2])};
}

}  // namespace physx::core
