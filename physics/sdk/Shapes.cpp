// Shapes: geometry, pose, filter data, materials, offsets and flags, and the
// Bullet collision shape of the geometry.
#include "core/CollisionCore.h"
#include "internal/Materials.h"
#include "internal/Meshes.h"
#include "internal/Physics.h"
#include "internal/Shapes.h"

#include <algorithm>

namespace physx::sdk {
namespace {

// Infinity and NaN fail along with zero and negative values, so a size that passes can be divided
// by or multiplied without turning into NaN.
bool positive(float v) { return finite(v) && v > 0.0f; }
bool positive(const PxVec3& v) { return positive(v.x) && positive(v.y) && positive(v.z); }
// A mesh scale needs positive factors and a rotation that can be normalised.
bool validScale(const PxMeshScale& s) {
    // The length of the quaternion does not matter here, because scaled() passes the rotation
    // through unitBt. Only the zero quaternion, which has no direction, and non-finite components
    // are refused.
    const PxQuat& q = s.rotation;
    return positive(s.scale) && finite(q) && (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 0);
}

// Bullet keeps a box's margin inside its extents; a margin above a quarter of
// the smallest half extent would round the box away.
float boxMargin(const PxVec3& h) {
    // With half extents (1, 0.1, 1) the margin is 0.025. For a cube of half extent 0.5 the quarter
    // would be 0.125, so Bullet's default of 0.04 wins.
    float smallest = std::min({h.x, h.y, h.z});
    return std::min(float(CONVEX_DISTANCE_MARGIN), 0.25f * smallest);
}

// The mesh scale as a map: scaling along the rotated axes.
btVector3 scaled(const PxMeshScale& m, const btVector3& v) {
    // The inverse rotation takes v into the scale's own axes, the factors apply there per
    // component, and q brings the result back. With a quarter turn about z and factors (2, 1, 1),
    // the vector (0, 1, 0) becomes (1, 0, 0), then (2, 0, 0), then (0, 2, 0).
    btQuaternion q = unitBt(m.rotation);
    return quatRotate(q, quatRotate(q.inverse(), v) * toBt(m.scale));
}

// w needs no test: validScale refuses the zero quaternion, so x = y = z = 0 leaves a non-zero w,
// and either sign of it is the identity. The comparison is exact, so a tiny rotation takes the
// path with a copied mesh.
bool identityRotation(const PxQuat& q) { return q.x == 0 && q.y == 0 && q.z == 0; }

// A triangle mesh under a rotated scale: Bullet scales along the mesh axes
// only, so the instance gets its own copy of the scaled vertices and BVH.
struct MeshCopyStorage {
    // The index-vertex array points into these two vectors and does not own their data. They must
    // not grow, shrink or be replaced once the array exists.
    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    MeshCopyStorage(const TriangleData& d, const PxMeshScale& scale) : vertices(d.vertices), indices(d.indices) {
        // The vertices must be scaled before the Bullet mesh shape is constructed, since its BVH
        // is built from the positions found at that time.
        for (PxVec3& v : vertices) v = fromBt(scaled(scale, toBt(v)));
        // The strides are in bytes: three indices per triangle and one PxVec3 per vertex. Taking
        // the address of the first vertex requires a mesh with at least one.
        array = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), reinterpret_cast<int*>(indices.data()),
                                                             int(3 * sizeof(PxU32)), int(vertices.size()), &vertices[0].x,
                                                             int(sizeof(PxVec3)));
    }
};

// The order of the bases matters. MeshCopyStorage is constructed first and destroyed last, so the
// array is there when the Bullet base builds its BVH and outlives that base, which only keeps a
// pointer to it.
class ScaledMeshCopy final : private MeshCopyStorage, public btBvhTriangleMeshShape {
public:
    // The two flags ask Bullet for quantised BVH bounds and for the BVH to be built at once.
    ScaledMeshCopy(const TriangleData& d, const PxMeshScale& scale)
        : MeshCopyStorage(d, scale), btBvhTriangleMeshShape(array.get(), true, true) {}
};

// The result is never null, which rebuildBullet relies on when it sets the user pointer. The shape
// is in the geometry's own frame; the local pose is not part of it.
std::unique_ptr<btCollisionShape> bulletShapeOf(const PxGeometryHolder& g) {
    switch (g.getType()) {
    case PxGeometryType::eSPHERE:
        return std::make_unique<btSphereShape>(g.as<PxSphereGeometry>().radius);
    case PxGeometryType::eCAPSULE: {
        const auto& c = g.as<PxCapsuleGeometry>();
        // Bullet's capsule height is the distance between the centres of the end spheres. Radius
        // 0.5 and half height 1 give a height of 2 and an overall length of 3.
        return std::make_unique<btCapsuleShapeX>(c.radius, 2.0f * c.halfHeight);
    }
    case PxGeometryType::eBOX: {
        const PxVec3& h = g.as<PxBoxGeometry>().halfExtents;
        auto box = std::make_unique<btBoxShape>(toBt(h));
        // Setting the margin on a Bullet box shrinks its core by the same amount, so the outer
        // extents remain h.
        box->setMargin(boxMargin(h));
        return box;
    }
    case PxGeometryType::ePLANE:
        // The plane x = 0, solid on the negative side.
        return std::make_unique<btStaticPlaneShape>(btVector3(1, 0, 0), 0);
    case PxGeometryType::eCONVEXMESH: {
        const auto& c = g.as<PxConvexMeshGeometry>();
        auto hull = std::make_unique<btConvexHullShape>();
        const PxVec3* v = c.convexMesh->getVertices();
        // Passing false postpones the bounds update, which would otherwise run over the points
        // again for every vertex added. The single recalculation after the loop is therefore
        // required.
        for (PxU32 i = 0, n = c.convexMesh->getNbVertices(); i < n; ++i) hull->addPoint(scaled(c.scale, toBt(v[i])), false);
        hull->recalcLocalAabb();
        return hull;
    }
    case PxGeometryType::eTRIANGLEMESH: {
        const auto& m = g.as<PxTriangleMeshGeometry>();
        auto* mesh = dynamic_cast<TriangleMesh*>(m.triangleMesh);
        if (mesh == nullptr) break;
        // This variant refers to the mesh's own Bullet shape and BVH instead of copying them, so
        // the mesh has to stay alive while the shape is in use. The reference a Shape holds on its
        // mesh provides for that.
        if (identityRotation(m.scale.rotation))
            return std::make_unique<btScaledBvhTriangleMeshShape>(&mesh->bulletShape(), toBt(m.scale.scale));
        return std::make_unique<ScaledMeshCopy>(mesh->data(), m.scale);
    }
    case PxGeometryType::eHEIGHTFIELD: {
        const auto& h = g.as<PxHeightFieldGeometry>();
        auto* field = dynamic_cast<HeightField*>(h.heightField);
        if (field == nullptr) break;
        // Rows run along x, heights along y and columns along z, hence the order of the factors.
        return std::make_unique<HeightFieldShape>(*field, btVector3(h.rowScale, h.heightScale, h.columnScale));
    }
    default:
        break;
    }
    // A mesh the stand-in did not make has no data for Bullet: the compound
    // holds an empty child so that child indices stay aligned.
    return std::make_unique<btEmptyShape>();
}

}  // namespace

// This is the common gate for geometry: setGeometry and the stand-alone queries call it before
// they read sizes or mesh pointers. A failure is reported once, under the caller's name.
bool Shape::validGeometry(const PxGeometry& geometry, const char* caller) {
    // Left unset on purpose: each listed type assigns it, and the default case returns before it
    // is read.
    bool ok;
    switch (geometry.getType()) {
    case PxGeometryType::eSPHERE: ok = positive(static_cast<const PxSphereGeometry&>(geometry).radius); break;
    case PxGeometryType::ePLANE: ok = true; break;
    case PxGeometryType::eCAPSULE: {
        const auto& c = static_cast<const PxCapsuleGeometry&>(geometry);
        // A half height of 0 is refused, so a capsule cannot stand in for a sphere.
        ok = positive(c.radius) && positive(c.halfHeight);
        break;
    }
    case PxGeometryType::eBOX: ok = positive(static_cast<const PxBoxGeometry&>(geometry).halfExtents); break;
    case PxGeometryType::eCONVEXMESH: {
        const auto& m = static_cast<const PxConvexMeshGeometry&>(geometry);
        // Only the pointer and the scale are checked here. Whether a mesh has data usable by
        // Bullet is found out later, by a dynamic_cast at the place of use.
        ok = m.convexMesh != nullptr && validScale(m.scale);
        break;
    }
    case PxGeometryType::eTRIANGLEMESH: {
        const auto& m = static_cast<const PxTriangleMeshGeometry&>(geometry);
        ok = m.triangleMesh != nullptr && validScale(m.scale);
        break;
    }
    case PxGeometryType::eHEIGHTFIELD: {
        const auto& h = static_cast<const PxHeightFieldGeometry&>(geometry);
        ok = h.heightField != nullptr && positive(h.heightScale) && positive(h.rowScale) && positive(h.columnScale);
        break;
    }
    default:
        PX_REPORT(eINVALID_PARAMETER, "%s: geometry type %d is not a geometry", caller, int(geometry.getType()));
        return false;
    }
    if (!ok) PX_REPORT(eINVALID_PARAMETER, "%s: the geometry has a zero, negative or non-finite size or no mesh", caller);
    return ok;
}

// Only the combination of both flags is refused; a shape with neither of them passes.
bool Shape::validFlags(PxShapeFlags flags, const char* caller) {
    if (flags.isSet(PxShapeFlag::eSIMULATION_SHAPE) && flags.isSet(PxShapeFlag::eTRIGGER_SHAPE)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: a shape cannot be a simulation shape and a trigger at once", caller);
        return false;
    }
    return true;
}

// Nothing is validated here, so geometry, materials, flags and offset must have been checked by
// the caller. The body takes a reference on each material and on the mesh, which the destructor
// gives back.
Shape::Shape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 count, bool exclusive,
             PxShapeFlags flags, float contactOffset)
    : PxShape(PxConcreteType::eSHAPE),
      mExclusive(exclusive),
      mFlags(flags),
      mGeometry(geometry),
      mContactOffset(contactOffset) {
    retainMaterials(materials, count);
    if (PxRefCountedMesh* mesh = meshOf(mGeometry)) mesh->acquireReference();
    rebuildBullet();
}

Shape::~Shape() {
    dropMaterials();
    if (PxRefCountedMesh* mesh = meshOf(mGeometry)) mesh->release();
}

// Returns a borrowed pointer without touching the reference count. Spheres, capsules, boxes and
// planes have no mesh, so callers must expect null.
PxRefCountedMesh* Shape::meshOf(const PxGeometryHolder& g) {
    switch (g.getType()) {
    case PxGeometryType::eCONVEXMESH: return g.as<PxConvexMeshGeometry>().convexMesh;
    case PxGeometryType::eTRIANGLEMESH: return g.as<PxTriangleMeshGeometry>().triangleMesh;
    case PxGeometryType::eHEIGHTFIELD: return g.as<PxHeightFieldGeometry>().heightField;
    default: return nullptr;
    }
}

// The user-release event goes out on the first call only, while each call gives up one reference.
// The event comes first because dropping the reference may destroy the shape.
void Shape::release() {
    if (!mUserReleased) {
        mUserReleased = true;
        if (Physics* p = physics()) p->notifyDeletion(*this, userData, PxDeletionEventFlag::eUSER_RELEASE);
    }
    dropReference();
}

void Shape::dropReference() {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes writes by threads that dropped theirs earlier visible before
    // destruction.
    if (mReferences.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (Physics* p = physics()) {
        // Listeners are told while the object and its userData are still intact; then the shape is
        // taken off the books, and only after that destroyed.
        p->notifyDeletion(*this, userData, PxDeletionEventFlag::eMEMORY_RELEASE);
        p->forgetShape(*this);
    }
    destroy(this);
}

// A convex mesh is not in this group although it refers to a mesh, so this test cannot be replaced
// by meshOf.
bool Shape::staticOnly() const {
    PxGeometryType::Enum t = getGeometryType();
    return t == PxGeometryType::ePLANE || t == PxGeometryType::eTRIANGLEMESH || t == PxGeometryType::eHEIGHTFIELD;
}

// Assigning mBullet destroys the shape it held. A caller whose old shape is still in use by a host
// must move it out first, as setGeometry does. The user pointer belongs to the Bullet object and
// so has to be set on each new one.
void Shape::rebuildBullet() {
    mBullet = bulletShapeOf(mGeometry);
    mBullet->setUserPointer(this);
}

bool Shape::writable(const char* caller) const {
    // An exclusive shape may change at any time. A shared one may change only while its attachment
    // count is 0, since a change would reach every actor that uses it.
    if (!mExclusive && mAttachments > 0) {
        PX_REPORT(eINVALID_OPERATION, "%s: a shared shape cannot change while attached", caller);
        return false;
    }
    return true;
}

// All checks come before the first change, so a refused call leaves geometry, references and
// Bullet shape as they were.
void Shape::setGeometry(const PxGeometry& geometry) {
    if (!writable("PxShape::setGeometry")) return;
    if (geometry.getType() != getGeometryType()) {
        PX_REPORT(eINVALID_PARAMETER, "PxShape::setGeometry: a shape keeps its geometry type (%d, given %d)",
                  int(getGeometryType()), int(geometry.getType()));
        return;
    }
    if (!validGeometry(geometry, "PxShape::setGeometry")) return;
    // The pointer is saved before storeAny overwrites it. The new mesh is acquired before the old
    // one is released, so setting the same mesh again with another scale cannot drop its count to
    // zero in between.
    PxRefCountedMesh* oldMesh = meshOf(mGeometry);
    mGeometry.storeAny(geometry);
    if (PxRefCountedMesh* mesh = meshOf(mGeometry)) mesh->acquireReference();
    if (oldMesh) oldMesh->release();
    // Without this move, rebuildBullet would destroy the shape on assignment. As a local it lives
    // until the function returns, after the host has been told.
    std::unique_ptr<btCollisionShape> old = std::move(mBullet);
    rebuildBullet();
    // The compound lets go of the old Bullet shape before it is freed.
    if (mHost) mHost->shapeChanged(*this);
}

void Shape::setLocalPose(const PxTransform& pose) {
    if (!writable("PxShape::setLocalPose")) return;
    if (!validPose(pose)) {
        PX_REPORT(eINVALID_PARAMETER, "PxShape::setLocalPose: the pose is not finite or its quaternion is zero");
        return;
    }
    // The quaternion is stored as given, not normalised. The Bullet shape does not contain the
    // pose, so informing the host is enough and no rebuild is needed.
    mLocalPose = pose;
    if (mHost) mHost->shapeChanged(*this);
}

// The list is overwritten without releasing what it held, so it must be empty or already swapped
// out. A material listed twice gets two references, matched by two drops later.
void Shape::retainMaterials(PxMaterial* const* materials, PxU16 count) {
    mMaterials.assign(materials, materials + count);
    for (PxMaterial* m : mMaterials) m->acquireReference();
}

void Shape::dropMaterials() {
    for (PxMaterial* m : mMaterials) static_cast<Material*>(m)->dropReference();
    mMaterials.clear();
}

void Shape::setMaterials(PxMaterial* const* materials, PxU16 count) {
    if (count == 0 || materials == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "PxShape::setMaterials: a shape needs at least one material");
        return;
    }
    // Every entry is checked before any reference moves, so a null in the middle of the list
    // leaves the current materials in place.
    for (PxU16 i = 0; i < count; ++i)
        if (materials[i] == nullptr) {
            PX_REPORT(eINVALID_PARAMETER, "PxShape::setMaterials: material %u is null", unsigned(i));
            return;
        }
    // The new references first, so that a material given again survives.
    std::vector<PxMaterial*> old;
    // A material kept alive by this shape alone goes from 1 to 2 references and back to 1 when it
    // is given again; releasing first would have taken it to 0.
    old.swap(mMaterials);
    retainMaterials(materials, count);
    for (PxMaterial* m : old) static_cast<Material*>(m)->dropReference();
}

PxU32 Shape::getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(mMaterials, buffer, bufferSize, startIndex);
}

// Each offset is checked against the current value of the other, so the order of calls counts. To
// go from rest 0 and contact 0.02 to rest 0.05 and contact 0.1, set the contact offset first; to
// go back down, set the rest offset first.
void Shape::setContactOffset(float offset) {
    // Contacts begin at a distance of 0 or more, and above the rest offset.
    if (!finite(offset) || offset < 0.0f || offset <= mRestOffset) {
        PX_REPORT(eINVALID_PARAMETER,
                  "PxShape::setContactOffset: %g must be finite, not negative and above the rest offset %g",
                  double(offset), double(mRestOffset));
        return;
    }
    mContactOffset = offset;
}

// Unlike the contact offset, the rest offset may be negative.
void Shape::setRestOffset(float offset) {
    if (!finite(offset) || offset >= mContactOffset) {
        PX_REPORT(eINVALID_PARAMETER, "PxShape::setRestOffset: %g must be finite and below the contact offset %g",
                  double(offset), double(mContactOffset));
        return;
    }
    mRestOffset = offset;
}

// The change is made on a copy and checked as a whole. Turning a simulation shape into a trigger
// therefore means clearing the simulation flag before setting the trigger flag, or passing both
// changes to setFlags at once.
void Shape::setFlag(PxShapeFlag::Enum flag, bool value) {
    PxShapeFlags flags = mFlags;
    flags.set(flag, value);
    setFlags(flags);
}

void Shape::setFlags(PxShapeFlags flags) {
    if (!validFlags(flags, "PxShape::setFlags")) return;
    mFlags = flags;
}

}  // namespace physx::sdk
