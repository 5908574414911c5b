// Hulls and triangle meshes: building their cooked data from descriptions,
// the hull's exact mass properties, and the mesh objects with their Bullet
// shapes.
#include "internal/Meshes.h"

#include "internal/Physics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace physx::sdk {

// Gives up one reference, and the last one ends the mesh. Listeners hear both events while the
// object is still whole, then the physics object drops it from its lists, and only then is it
// destroyed. In another order a listener or a list getter could be handed a dead pointer.
template <class Base>
void CountedMesh<Base>::release() {
    // fetch_sub returns the count before the subtraction, so 1 means this call took the last
    // reference; at 3 the count becomes 2 and nothing else happens. Acquire-release order lets the
    // destroying thread see what other threads did to the mesh before their own releases.
    if (mReferences.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Null when no physics object is live; the mesh is then destroyed with no listener told and no
    // list to leave.
    if (Physics* p = physics()) {
        p->notifyDeletion(*this, nullptr, PxDeletionEventFlag::eUSER_RELEASE);
        p->notifyDeletion(*this, nullptr, PxDeletionEventFlag::eMEMORY_RELEASE);
        p->forgetMesh(*this);
    }
    destroySelf();
}

// release() is defined in this source file, so the bases are instantiated here for other files to
// link against. A further counted mesh type needs its own line.
template class CountedMesh<PxConvexMesh>;
template class CountedMesh<PxTriangleMesh>;
template class CountedMesh<PxHeightField>;

namespace {

// Starts from an inverted box so that the first point sets both corners. An empty list would
// return the inverted box; the callers here pass at least one point.
PxBounds3 boundsOf(const std::vector<PxVec3>& points) {
    PxBounds3 b{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    for (const PxVec3& p : points) {
        b.minimum = {std::min(b.minimum.x, p.x), std::min(b.minimum.y, p.y), std::min(b.minimum.z, p.z)};
        b.maximum = {std::max(b.maximum.x, p.x), std::max(b.maximum.y, p.y), std::max(b.maximum.z, p.z)};
    }
    return b;
}

const unsigned char* at(const PxStridedData& d, PxU32 i) {
    // Widened before multiplying: on a 64-bit platform, row 300,000,000 at stride 16 starts at
    // byte 4,800,000,000, which a 32-bit product could not hold.
    return static_cast<const unsigned char*>(d.data) + std::size_t(d.stride) * i;
}

// The points of a description: at least one, a stride of at least 12, finite.
bool readPoints(const PxBoundedData& points, std::vector<PxVec3>& out, const char* caller) {
    if (points.count == 0 || points.data == nullptr || points.stride < sizeof(PxVec3)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: %u points at stride %u: needs at least one point at a stride of 12 or more",
                  caller, points.count, points.stride);
        return false;
    }
    out.resize(points.count);
    for (PxU32 i = 0; i < points.count; ++i) {
        // Copied as bytes because a free stride need not keep the floats aligned. At stride 20,
        // point 3 is read from byte 60 and the 8 bytes after each point are skipped.
        std::memcpy(&out[i], at(points, i), sizeof(PxVec3));
        // One NaN or infinity would spread through the bounds, the hull and the mass sums, so it
        // refuses the whole description. The output may then be partly filled and must not be
        // used.
        if (!finite(out[i])) {
            PX_REPORT(eINVALID_PARAMETER, "%s: point %u is not finite", caller, i);
            return false;
        }
    }
    return true;
}

// Reads entry i of indices packed back to back from the start of the data; the stride plays no
// part. That lets buildTriangles pass a single triangle as the data and ask for its entries 0 to
// 2.
PxU32 indexAt(const PxStridedData& d, PxU32 i, bool sixteenBit) {
    if (sixteenBit) {
        PxU16 v;
        std::memcpy(&v, at(d, 0) + std::size_t(i) * 2, 2);
        return v;
    }
    PxU32 v;
    std::memcpy(&v, at(d, 0) + std::size_t(i) * 4, 4);
    return v;
}

btVector3 bt(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }

// Orders a face's vertices counter-clockwise seen from outside and sets its
// plane from Newell's normal.
PxHullPolygon facePlane(std::vector<PxU8>& loop, const std::vector<PxVec3>& v, const btVector3& inside) {
    btVector3 n(0, 0, 0), c(0, 0, 0);
    // Summing over the edges gives a normal of twice the face's area, and needs no choice of three
    // vertices that might lie in line. The unit square (0,0), (1,0), (1,1), (0,1) at z = 0 adds
    // only (1 - 0) * (1 + 1) = 2 to z, so it points to +z, the side from which the loop runs
    // counter-clockwise.
    for (std::size_t i = 0; i < loop.size(); ++i) {
        btVector3 a = bt(v[loop[i]]), b = bt(v[loop[(i + 1) % loop.size()]]);
        n += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()), (a.x() - b.x()) * (a.y() + b.y()));
        c += a;
    }
    c /= btScalar(loop.size());
    // A normal pointing towards the inside point means the loop runs clockwise from outside. Loop
    // and normal are turned together, since hullMassProperties takes its sign from the vertex
    // order.
    if (n.dot(c - inside) < 0) {
        std::reverse(loop.begin(), loop.end());
        n = -n;
    }
    n.normalize();
    // The offset makes the plane pass through the vertex average, with points inside the hull
    // giving negative values. The index base stays 0 here; computeHull fills it in.
    return PxHullPolygon{{n.x(), n.y(), n.z(), -n.dot(c)}, PxU16(loop.size()), 0};
}

// At most limit of the points, chosen far apart: the first the farthest from
// the centre, each next the farthest from those chosen.
std::vector<PxVec3> spreadPoints(const std::vector<PxVec3>& points, std::size_t limit) {
    btVector3 centre(0, 0, 0);
    for (const PxVec3& p : points) centre += bt(p);
    centre /= btScalar(points.size());
    // Squared distance from each point to the closest chosen one. Keeping it up to date means each
    // round compares only with the latest choice, not with all of them.
    std::vector<float> nearest(points.size(), FLT_MAX);
    std::vector<PxVec3> chosen;
    std::size_t next = 0;
    float far = -1;
    for (std::size_t i = 0; i < points.size(); ++i)
        if ((bt(points[i]) - centre).length2() > far) far = (bt(points[i]) - centre).length2(), next = i;
    while (chosen.size() < limit) {
        chosen.push_back(points[next]);
        const btVector3 last = bt(points[next]);
        far = -1;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // For 0, 1 and 10 on a line the centre is 3.67, so 10 is chosen first, then 0 at
            // squared distance 100, then 1, whose value has dropped from 81 to 1. Chosen points
            // fall to 0 and do not win again.
            nearest[i] = std::min(nearest[i], (bt(points[i]) - last).length2());
            if (nearest[i] > far) far = nearest[i], next = i;
        }
        // Zero means every remaining point coincides with a chosen one, so the result can be
        // shorter than the limit.
        if (far <= 0) break;
    }
    return chosen;
}

// Appends indices and polygons without clearing them, so the output must arrive empty, as
// buildConvex makes it. The limit must not exceed 255, because face loops store vertex numbers in
// bytes.
bool computeHull(const std::vector<PxVec3>& points, std::size_t limit, ConvexData& out, const char* caller) {
    btConvexHullComputer hull;
    hull.compute(&points[0].x, sizeof(PxVec3), int(points.size()), 0, 0);
    // Reduction starts from the hull's own vertices, as inner points would waste places under the
    // limit. The second hull lies within the first, since it is built from a subset of its
    // corners.
    if (std::size_t(hull.vertices.size()) > limit) {
        std::vector<PxVec3> hullPoints;
        for (int i = 0; i < hull.vertices.size(); ++i) hullPoints.push_back(fromBt(hull.vertices[i]));
        std::vector<PxVec3> fewer = spreadPoints(hullPoints, limit);
        hull.compute(&fewer[0].x, sizeof(PxVec3), int(fewer.size()), 0, 0);
    }
    // A tetrahedron, the smallest solid, has four vertices and four faces; points on one spot,
    // line or plane cannot reach both.
    if (hull.vertices.size() < 4 || hull.faces.size() < 4) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the points span no volume", caller);
        return false;
    }
    out.vertices.clear();
    for (int i = 0; i < hull.vertices.size(); ++i) out.vertices.push_back(fromBt(hull.vertices[i]));
    // The average of a solid convex hull's vertices lies strictly inside it, which is what
    // facePlane needs to tell outward from inward.
    btVector3 inside(0, 0, 0);
    for (const PxVec3& p : out.vertices) inside += bt(p);
    inside /= btScalar(out.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        std::vector<PxU8> loop;
        // A face is stored as the number of one of its edges. Following the next edge of the face
        // comes back to the start, and each edge gives one corner, its source vertex.
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        do {
            loop.push_back(PxU8(e->getSourceVertex()));
            e = e->getNextEdgeOfFace();
        } while (e != start);
        PxHullPolygon polygon = facePlane(loop, out.vertices, inside);
        // Taken before the loop is appended, so it is where this face begins: the four triangles
        // of a tetrahedron get 0, 3, 6 and 9.
        polygon.mIndexBase = PxU16(out.indices.size());
        out.indices.insert(out.indices.end(), loop.begin(), loop.end());
        out.polygons.push_back(polygon);
    }
    return true;
}

// Given polygons: every index in range, every face vertex on its plane, every
// vertex inside every plane, a unit normal per face.
bool givenHull(const PxConvexMeshDesc& desc, std::vector<PxVec3> points, ConvexData& out, const char* caller) {
    bool sixteen = (desc.flags & PxConvexFlag::e16_BIT_INDICES) != 0;
    const PxBoundedData& polys = desc.polygons;
    const PxBoundedData& idx = desc.indices;
    if (polys.count < 4 || polys.data == nullptr || polys.stride < sizeof(PxHullPolygon) || idx.data == nullptr ||
        idx.stride < (sixteen ? 2u : 4u) || points.size() > 255) {
        PX_REPORT(eINVALID_PARAMETER, "%s: a hull needs eCOMPUTE_CONVEX or at least 4 polygons, their indices and at most 255 points",
                  caller);
        return false;
    }
    PxBounds3 b = boundsOf(points);
    float size = std::max({b.maximum.x - b.minimum.x, b.maximum.y - b.minimum.y, b.maximum.z - b.minimum.z});
    // The tolerance follows the largest extent: a hull 2 units across allows 0.002. The floor
    // keeps it at 1e-6 or more for tiny hulls, where rounding would otherwise fail good planes.
    float tolerance = 1e-3f * std::max(size, 1e-3f);
    for (PxU32 i = 0; i < polys.count; ++i) {
        PxHullPolygon p;
        std::memcpy(&p, at(polys, i), sizeof p);
        btVector3 n(p.mPlane[0], p.mPlane[1], p.mPlane[2]);
        // Written as a negated comparison so that a NaN normal is refused too.
        if (!(std::fabs(n.length() - 1.0f) < 1e-3f) || p.mNbVerts < 3 || std::size_t(p.mIndexBase) + p.mNbVerts > idx.count) {
            PX_REPORT(eINVALID_PARAMETER, "%s: polygon %u has no unit normal or its indices lie outside the index data", caller, i);
            return false;
        }
        for (PxU32 k = 0; k < p.mNbVerts; ++k) {
            PxU32 v = indexAt(idx, PxU32(p.mIndexBase) + k, sixteen);
            if (v >= points.size() || std::fabs(n.dot(bt(points[v])) + p.mPlane[3]) > tolerance) {
                PX_REPORT(eINVALID_PARAMETER, "%s: vertex %u of polygon %u is out of range or off its plane", caller, k, i);
                return false;
            }
            out.indices.push_back(PxU8(v));
        }
        for (const PxVec3& v : points)
            if (n.dot(bt(v)) + p.mPlane[3] > tolerance) {
                PX_REPORT(eINVALID_PARAMETER, "%s: a point lies outside polygon %u: the polygons are not convex", caller, i);
                return false;
            }
        // The caller's index data may have gaps or shared runs, but the copy is packed, so the
        // base is rewritten: two quads stored at 10 and 20 get 0 and 4.
        p.mIndexBase = PxU16(out.indices.size() - p.mNbVerts);
        out.polygons.push_back(p);
    }
    out.vertices = std::move(points);
    return true;
}

}  // namespace

// Works at density 1, so the mass equals the volume. Faces must wind counter-clockwise seen from
// outside, or the sums come out negative. The origin may lie outside the hull, as the signed
// tetrahedra then cancel beyond its surface.
void hullMassProperties(ConvexData& d) {
    // Each face as a fan of triangles, each triangle with the origin a signed
    // tetrahedron: volume, first and second moments summed exactly.
    double volume = 0, c[3] = {0, 0, 0}, cov[3][3] = {};
    for (const PxHullPolygon& p : d.polygons) {
        const PxVec3& a = d.vertices[d.indices[p.mIndexBase]];
        for (PxU32 k = 1; k + 1 < p.mNbVerts; ++k) {
            const PxVec3& b = d.vertices[d.indices[p.mIndexBase + k]];
            const PxVec3& e = d.vertices[d.indices[p.mIndexBase + k + 1]];
            double v[3][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {e.x, e.y, e.z}};
            // Six times the signed volume. For (1,0,0), (0,1,0), (0,0,1) it is 1: volume 1/6,
            // first moment 1/24 per axis, hence a centre at 1/4, and an xx second moment of 2/120.
            double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                         v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                         v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
            volume += det / 6;
            double s[3];
            for (int i = 0; i < 3; ++i) {
                s[i] = v[0][i] + v[1][i] + v[2][i];
                c[i] += det / 24 * s[i];
            }
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    cov[i][j] += det / 120 * (v[0][i] * v[0][j] + v[1][i] * v[1][j] + v[2][i] * v[2][j] + s[i] * s[j]);
        }
    }
    // A zero volume gives non-finite values here; buildConvex refuses such a hull afterwards by
    // its mass.
    double centre[3] = {c[0] / volume, c[1] / volume, c[2] / volume};
    // Moves the second moments from the origin to the centre of mass.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cov[i][j] -= volume * centre[i] * centre[j];
    // Inertia is the trace on the diagonal less the second moments. A cube of side 2 has 8/3 per
    // axis and a trace of 8, so each diagonal entry is 16/3.
    double trace = cov[0][0] + cov[1][1] + cov[2][2];
    float in[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) in[i][j] = float((i == j ? trace : 0.0) - cov[i][j]);
    d.mass = float(volume);
    d.centre = {float(centre[0]), float(centre[1]), float(centre[2])};
    d.inertia = {{in[0][0], in[1][0], in[2][0]}, {in[0][1], in[1][1], in[2][1]}, {in[0][2], in[1][2], in[2][2]}};
}

// Both ways of getting a hull end in the same bounds and mass steps, so later code need not know
// which was used. The output counts only when this returns true.
bool buildConvex(const PxConvexMeshDesc& desc, const PxCookingParams&, ConvexData& out, const char* caller) {
    std::vector<PxVec3> points;
    if (!readPoints(desc.points, points, caller)) return false;
    out = ConvexData{};
    if (desc.flags & PxConvexFlag::eCOMPUTE_CONVEX) {
        // Our own limit: Bullet builds the full hull and does not reduce it.
        std::size_t limit = desc.vertexLimit == 0 ? 255 : std::clamp<std::size_t>(desc.vertexLimit, 4, 255);
        if (points.size() < 4 || !computeHull(points, limit, out, caller)) {
            if (points.size() < 4) PX_REPORT(eINVALID_PARAMETER, "%s: a hull needs at least 4 points", caller);
            return false;
        }
    } else if (!givenHull(desc, std::move(points), out, caller)) {
        return false;
    }
    out.bounds = boundsOf(out.vertices);
    hullMassProperties(out);
    // Also refuses a NaN volume and a negative one, which comes from given polygons wound
    // clockwise seen from outside; givenHull does not check the winding itself.
    if (!(out.mass > 0)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the hull encloses no volume", caller);
        return false;
    }
    return true;
}

bool buildTriangles(const PxTriangleMeshDesc& desc, TriangleData& out, const char* caller) {
    out = TriangleData{};
    if (!readPoints(desc.points, out.vertices, caller)) return false;
    bool sixteen = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    const PxBoundedData& t = desc.triangles;
    if (t.count == 0 || t.data == nullptr || t.stride < (sixteen ? 6u : 12u)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: %u triangles at stride %u: needs at least one at a stride of %u or more", caller,
                  t.count, t.stride, sixteen ? 6u : 12u);
        return false;
    }
    bool flip = (desc.flags & PxMeshFlag::eFLIPNORMALS) != 0;
    out.indices.resize(std::size_t(t.count) * 3);
    for (PxU32 i = 0; i < t.count; ++i) {
        // A view that starts at triangle i, so that indexAt counts from this triangle's first
        // index whatever the stride between triangles.
        PxStridedData row{t.stride, 0, at(t, i)};
        for (PxU32 k = 0; k < 3; ++k) {
            PxU32 v = indexAt(row, k, sixteen);
            if (v >= out.vertices.size()) {
                PX_REPORT(eINVALID_PARAMETER, "%s: triangle %u uses vertex %u of %zu", caller, i, v, out.vertices.size());
                return false;
            }
            // Flipping keeps the first corner and swaps the other two, as k = 1 goes to place 2
            // and k = 2 to place 1. Triangle (5, 6, 7) becomes (5, 7, 6), which turns its normal
            // round.
            out.indices[std::size_t(i) * 3 + (flip && k > 0 ? 3 - k : k)] = v;
        }
    }
    // Optional: without them the list stays empty. When present there must be one entry per
    // triangle, as the count is taken from the triangles.
    if (desc.materialIndices.data != nullptr) {
        if (desc.materialIndices.stride < 2) {
            PX_REPORT(eINVALID_PARAMETER, "%s: the material indices need a stride of 2 or more", caller);
            return false;
        }
        out.materials.resize(t.count);
        for (PxU32 i = 0; i < t.count; ++i) std::memcpy(&out.materials[i], at(desc.materialIndices, i), 2);
    }
    out.bounds = boundsOf(out.vertices);
    return true;
}

ConvexMesh::ConvexMesh(ConvexData data) : CountedMesh(PxConcreteType::eCONVEX_MESH), mData(std::move(data)) {}

void ConvexMesh::getMassInformation(float& mass, PxMat33& inertia, PxVec3& centre) const {
    mass = mData.mass;
    inertia = mData.inertia;
    centre = mData.centre;
}

bool ConvexMesh::getPolygonData(PxU32 index, PxHullPolygon& data) const {
    if (index >= mData.polygons.size()) return false;
    data = mData.polygons[index];
    return true;
}

// Called by CountedMesh::release once the last reference is gone; here the concrete type is known,
// so destroy ends the whole object.
void ConvexMesh::destroySelf() { destroy(this); }

TriangleMesh::TriangleMesh(TriangleData data) : CountedMesh(PxConcreteType::eTRIANGLE_MESH), mData(std::move(data)) {
    // Bullet keeps these pointers and copies neither indices nor vertices. The vectors in mData
    // must therefore stay unchanged in size and place while the shape lives, and the vertex list
    // must not be empty.
    mArray = std::make_unique<btTriangleIndexVertexArray>(
        int(mData.indices.size() / 3), reinterpret_cast<int*>(mData.indices.data()), int(3 * sizeof(PxU32)),
        int(mData.vertices.size()), &mData.vertices[0].x, int(sizeof(PxVec3)));
    mShape = std::make_unique<btBvhTriangleMeshShape>(mArray.get(), true, true);
    // Built for edge smoothing, but no contact callback applies it: applied, it
    // made bodies settle worse on uneven meshes.
    btGenerateInternalEdgeInfo(mShape.get(), &mEdges);
}

TriangleMesh::~TriangleMesh() = default;

void TriangleMesh::destroySelf() { destroy(this); }

}  // namespace physx::sdk
