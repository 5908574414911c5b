// Cooking and the cooked format: hulls with exact mass properties, triangle
// meshes with 16- and 32-bit indices and materials, height fields, and
// streams that are short or corrupt.
#include "SdkWorld.h"
#include "sdk/internal/Meshes.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace physx;
using sdktest::at;

namespace {

struct Cooked : sdktest::World {
    void SetUp() override {
        World::SetUp();
        PxCookingParams params{};
        // Cooking is built on the foundation and not on the physics object, so it is released
        // before the base class tears the foundation down.
        cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, params);
        ASSERT_NE(cooking, nullptr);
    }
    void TearDown() override {
        cooking->release();
        World::TearDown();
    }
    // The bytes a cooking call wrote.
    template <class Cook>
    std::vector<PxU8> cooked(Cook&& cook) {
        PxDefaultMemoryOutputStream out(allocator);
        EXPECT_TRUE(cook(out));
        return std::vector<PxU8>(out.getData(), out.getData() + out.getSize());
    }
    PxCooking* cooking = nullptr;
};

// A cube of half size 1 with points inside it and on its faces.
std::vector<PxVec3> cubeCloud() {
    // Bits 0, 1 and 2 of i choose the sign of x, y and z, so point 5 (binary 101) is (1, -1, 1).
    // The corners must stay the first eight points, in this order, because the polygon test takes
    // them from the front and indexes them. The next 40 points lie strictly inside and the last
    // two on the +x and +y faces, so none of them may become a hull vertex.
    std::vector<PxVec3> p;
    for (int i = 0; i < 8; ++i) p.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
    for (int i = 0; i < 40; ++i) p.push_back({0.04f * i - 0.8f, 0.5f * std::sin(float(i)), 0.3f});
    p.push_back({1, 0, 0});
    p.push_back({0, 1, 0.5f});
    return p;
}

// The descriptor keeps a pointer into the vector, so the vector must outlive it and must not grow
// meanwhile. The stride of 12 is three packed floats.
PxConvexMeshDesc hullDesc(const std::vector<PxVec3>& points) {
    PxConvexMeshDesc d{};
    d.points = {{12, 0, points.data()}, PxU32(points.size()), 0};
    d.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    return d;
}

TEST_F(Cooked, CubeHullHasEightVerticesSixFacesAndExactMass) {
    std::vector<PxVec3> points = cubeCloud();
    PxConvexMeshDesc desc = hullDesc(points);
    ASSERT_TRUE(cooking->validateConvexMesh(desc));
    std::vector<PxU8> bytes = cooked([&](PxOutputStream& s) { return cooking->cookConvexMesh(desc, s); });
    PxDefaultMemoryInputData in(bytes.data(), PxU32(bytes.size()));
    // The same cloud takes both routes, through cooked bytes and by direct insertion, and both
    // meshes must pass the same checks.
    PxConvexMesh* byStream = physics->createConvexMesh(in);
    PxConvexMesh* direct = cooking->createConvexMesh(desc, physics->getPhysicsInsertionCallback());
    for (PxConvexMesh* mesh : {byStream, direct}) {
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getNbVertices(), 8u);
        EXPECT_EQ(mesh->getNbPolygons(), 6u);
        float mass;
        PxMat33 inertia;
        PxVec3 centre;
        mesh->getMassInformation(mass, inertia, centre);
        // At density 1 the mass is the volume, 2 × 2 × 2 = 8. The moment about an axis through the
        // centre is m (a² + b²) / 12 = 8 × (4 + 4) / 12 = 16/3.
        EXPECT_NEAR(mass, 8.0f, 1e-5f);
        EXPECT_NEAR(inertia.column0.x, 16.0f / 3, 1e-5f);
        EXPECT_NEAR(inertia.column1.y, 16.0f / 3, 1e-5f);
        EXPECT_NEAR(inertia.column0.y, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
        PxHullPolygon p;
        for (PxU32 i = 0; i < 6; ++i) {
            ASSERT_TRUE(mesh->getPolygonData(i, p));
            // Four vertices per polygon mean that coplanar triangles were merged. A hull left in
            // triangles would have twelve faces.
            EXPECT_EQ(p.mNbVerts, 4);
            EXPECT_FLOAT_EQ(p.mPlane[3], -1.0f);  // every face one unit out
        }
        // An index one past the end is answered with false and without a report, which the empty
        // report list at the end of the test confirms.
        EXPECT_FALSE(mesh->getPolygonData(6, p));
    }
    EXPECT_EQ(physics->getNbConvexMeshes(), 2u);
    // A shape holds its own reference; the mesh leaves the registry at 0.
    PxShape* s = shape(PxConvexMeshGeometry(direct, PxMeshScale{{1, 1, 1}, {0, 0, 0, 1}}, PxConvexMeshGeometryFlags()));
    // The count of this mesh runs 2, 1, 0 while the registry shows 2, 2, 1: the user's release
    // alone does not remove the mesh, the shape's release does.
    EXPECT_EQ(direct->getReferenceCount(), 2u);
    direct->release();
    EXPECT_EQ(physics->getNbConvexMeshes(), 2u);
    s->release();
    EXPECT_EQ(physics->getNbConvexMeshes(), 1u);
    byStream->release();
    EXPECT_EQ(physics->getNbConvexMeshes(), 0u);
    EXPECT_TRUE(reports.codes.empty());
}

TEST_F(Cooked, VertexLimitAndGivenPolygons) {
    std::vector<PxVec3> sphere;
    for (int i = 0; i < 400; ++i) {
        // A spiral over the unit sphere: z falls evenly from 0.9975 to -0.9975 and each point is
        // turned 2.39996 radians from the last. Since the points all lie on the sphere, none is
        // inside the hull of the others, and the vertex limit has real work to do.
        float z = 1 - 2 * (i + 0.5f) / 400, r = std::sqrt(1 - z * z), a = 2.39996f * i;
        sphere.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    PxConvexMeshDesc desc = hullDesc(sphere);
    desc.vertexLimit = 32;
    PxConvexMesh* mesh = cooking->createConvexMesh(desc, physics->getPhysicsInsertionCallback());
    ASSERT_NE(mesh, nullptr) << (reports.messages.empty() ? "" : reports.messages[0]);
    EXPECT_LE(mesh->getNbVertices(), 32u);
    // The lower bound catches a hull that keeps the limit by throwing away far more of the sphere
    // than it has to.
    EXPECT_GE(mesh->getNbVertices(), 20u);
    mesh->release();

    // The cube given by its polygons, then with one polygon wrong.
    std::vector<PxVec3> cloud = cubeCloud();
    std::vector<PxVec3> corners(cloud.begin(), cloud.begin() + 8);
    // Four corner indices per face, in the order -x, +x, -y, +y, -z, +z. Face 0 is 0, 4, 6, 2, the
    // corners whose bit 0 is clear and whose x is therefore -1.
    const PxU32 faces[24] = {0, 4, 6, 2, 1, 3, 7, 5, 0, 1, 5, 4, 2, 6, 7, 3, 0, 2, 3, 1, 4, 5, 7, 6};
    PxHullPolygon polygons[6];
    for (int i = 0; i < 6; ++i) {
        float n[3] = {0, 0, 0};
        // i / 2 picks the axis and i % 2 the sign. Polygon 3 gets the plane (0, 1, 0, -1), which
        // is y - 1 = 0, and its indices start at 4 × 3 = 12.
        n[i / 2] = i % 2 ? 1.f : -1.f;
        polygons[i] = {{n[0], n[1], n[2], -1}, 4, PxU16(4 * i)};
    }
    // No eCOMPUTE_CONVEX flag here: the polygons are supplied, so they are what gets validated.
    PxConvexMeshDesc given{};
    given.points = {{12, 0, corners.data()}, 8, 0};
    given.polygons = {{sizeof(PxHullPolygon), 0, polygons}, 6, 0};
    given.indices = {{4, 0, faces}, 24, 0};
    EXPECT_TRUE(cooking->validateConvexMesh(given));
    polygons[3].mPlane[3] = -0.5f;  // the +y face moved inside: corners stick out
    // The descriptor points at the polygon array, so the edit above reaches it without refilling.
    // A corner at y 1 now gives 1 - 0.5 = 0.5, in front of the plane, and the one report below
    // belongs to this call.
    EXPECT_FALSE(cooking->validateConvexMesh(given));
    EXPECT_EQ(reports.codes.size(), 1u);
}

TEST_F(Cooked, TriangleMeshesWithBothIndexWidthsAndMaterials) {
    const PxVec3 quad[4] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The winding 0, 2, 1 makes both normals point to +y, which the rays from above and below rely
    // on.
    const PxU16 small[6] = {0, 2, 1, 0, 3, 2};
    const PxU32 wide[6] = {0, 2, 1, 0, 3, 2};
    const PxU16 materials[2] = {3, 9};
    for (bool sixteen : {true, false}) {
        SCOPED_TRACE(sixteen ? "16-bit" : "32-bit");
        PxTriangleMeshDesc d{};
        d.points = {{12, 0, quad}, 4, 0};
        // The stride covers a whole triangle, three indices of 2 or 4 bytes, and the count is in
        // triangles. The flag on the next line has to agree with the width chosen here.
        d.triangles = sixteen ? PxBoundedData{{6, 0, small}, 2, 0} : PxBoundedData{{12, 0, wide}, 2, 0};
        d.flags = sixteen ? PxU16(PxMeshFlag::e16_BIT_INDICES) : PxU16(0);
        d.materialIndices = {2, 0, materials};
        std::vector<PxU8> bytes = cooked([&](PxOutputStream& s) { return cooking->cookTriangleMesh(d, s); });
        PxDefaultMemoryInputData in(bytes.data(), PxU32(bytes.size()));
        auto* mesh = static_cast<sdk::TriangleMesh*>(physics->createTriangleMesh(in));
        ASSERT_NE(mesh, nullptr);
        // Whatever the input width, the loaded mesh holds 32-bit indices, with the triangles and
        // their materials in the order given.
        EXPECT_EQ(mesh->data().indices, (std::vector<PxU32>{0, 2, 1, 0, 3, 2}));
        EXPECT_EQ(mesh->data().materials, (std::vector<PxU16>{3, 9}));
        // A ray down onto the quad's top side, not from below (back faces are culled).
        PxTriangleMeshGeometry g(mesh, PxMeshScale{{1, 1, 1}, {0, 0, 0, 1}}, PxMeshGeometryFlags());
        PxRaycastHit hit;
        PxHitFlags flags(PxU16(PxHitFlag::eDEFAULT));
        ASSERT_EQ(PxGeometryQuery::raycast({1, 3, 2}, {0, -1, 0}, g, at(0, 1, 0), 10, flags, 1, &hit), 1u);
        EXPECT_FLOAT_EQ(hit.distance, 2.0f);
        EXPECT_FLOAT_EQ(hit.normal.y, 1.0f);
        EXPECT_EQ(PxGeometryQuery::raycast({1, -3, 2}, {0, 1, 0}, g, at(0, 1, 0), 10, flags, 1, &hit), 0u);
        // Scaled 2 along x, the quad reaches x = 10.
        PxTriangleMeshGeometry wide(mesh, PxMeshScale{{2, 1, 1}, {0, 0, 0, 1}}, PxMeshGeometryFlags());
        // The same ray at x 8 tells the two geometries apart: the scaled quad ends at 5 × 2 = 10,
        // the unscaled one at 5.
        EXPECT_EQ(PxGeometryQuery::raycast({8, 3, 2}, {0, -1, 0}, wide, at(0, 1, 0), 10, flags, 1, &hit), 1u);
        EXPECT_EQ(PxGeometryQuery::raycast({8, 3, 2}, {0, -1, 0}, g, at(0, 1, 0), 10, flags, 1, &hit), 0u);
        PxSweepHit sweep;
        ASSERT_TRUE(PxGeometryQuery::sweep({0, -1, 0}, 10, PxSphereGeometry(0.5f), at(0, 3, 0), g, at(0, 1, 0), sweep));
        // The sphere starts with its centre at y 3 and the quad lies at y 1, so it travels 3 - 0.5
        // - 1 = 1.5 before it touches.
        EXPECT_NEAR(sweep.distance, 1.5f, 1e-4f);
        // The box reaches one unit each way. Centred at 1.5 it spans 0.5 to 2.5 and contains the
        // quad's height 1; centred at 2.5 it starts at 1.5 and misses.
        EXPECT_TRUE(PxGeometryQuery::overlap(PxBoxGeometry(1, 1, 1), at(0, 1.5f, 0), g, at(0, 1, 0)));
        EXPECT_FALSE(PxGeometryQuery::overlap(PxBoxGeometry(1, 1, 1), at(0, 2.5f, 0), g, at(0, 1, 0)));
        mesh->release();
    }
    // An index past the points, a short stride, no points.
    PxTriangleMeshDesc bad{};
    // With four points the valid indices are 0 to 3, so 4 is the first one out of range.
    const PxU32 outOfRange[3] = {0, 1, 4};
    bad.points = {{12, 0, quad}, 4, 0};
    bad.triangles = {{12, 0, outOfRange}, 1, 0};
    EXPECT_FALSE(cooking->validateTriangleMesh(bad));
    // The indices are made valid again before the stride is spoiled, so that each refusal has a
    // single cause. A stride of 8 is less than the 12 bytes of one point.
    bad.triangles = {{12, 0, wide}, 1, 0};
    bad.points.stride = 8;
    EXPECT_FALSE(cooking->validateTriangleMesh(bad));
    bad.points = {{12, 0, quad}, 0, 0};
    EXPECT_FALSE(cooking->validateTriangleMesh(bad));
    // One report for each refusal, and none from the two rounds of the loop above.
    EXPECT_EQ(reports.codes.size(), 3u);
}

TEST_F(Cooked, HeightFieldSamplesTessellationAndHoles) {
    // 5 rows by 7 columns, flat at height 2 but for one raised sample.
    std::vector<PxHeightFieldSample> samples(35, PxHeightFieldSample{2, 0, 0});
    // Samples are stored row by row, so row 2, column 3 of seven columns is element 17.
    samples[2 * 7 + 3].height = 6;
    samples[0].materialIndex0 = kHeightFieldHole;  // cell (0, 0) loses its first triangle
    PxHeightFieldDesc d{};
    d.nbRows = 5;
    d.nbColumns = 7;
    d.format = PxHeightFieldFormat::eS16_TM;
    d.samples = {4, 0, samples.data()};
    std::vector<PxU8> bytes = cooked([&](PxOutputStream& s) { return cooking->cookHeightField(d, s); });
    // Cooking a height field needs no registration, only creating one does. The second attempt
    // below reads the same bytes through a new reader, which starts at the beginning.
    PxDefaultMemoryInputData refused(bytes.data(), PxU32(bytes.size()));
    EXPECT_EQ(physics->createHeightField(refused), nullptr);  // until height fields are registered
    ASSERT_EQ(reports.codes.size(), 1u);
    // Forgets the expected refusal, so that the empty list checked at the end speaks for the rest
    // of the test.
    reports.codes.clear();
    PxRegisterHeightFields(*physics);
    PxDefaultMemoryInputData in(bytes.data(), PxU32(bytes.size()));
    PxHeightField* field = physics->createHeightField(in);
    ASSERT_NE(field, nullptr);
    PxBounds3 b = field->getLocalBounds();
    // Local bounds are in sample units, before any scale: 5 rows span 4 along x, 7 columns span 6
    // along z, and the top is the raw height 6.
    EXPECT_EQ(b.maximum.x, 4.0f);
    EXPECT_EQ(b.maximum.z, 6.0f);
    EXPECT_EQ(b.maximum.y, 6.0f);
    // The scales are height 0.5, row 2 and column 1, so a sample lies at x = 2 × row, y = height /
    // 2, z = column.
    PxHeightFieldGeometry g(field, PxMeshGeometryFlags(), 0.5f, 2.0f, 1.0f);
    PxRaycastHit hit;
    PxHitFlags flags(PxU16(PxHitFlag::eDEFAULT));
    // The origin at the corner: sample (row 4, column 6) lies at x 8, z 6; height 2 × 0.5.
    ASSERT_EQ(PxGeometryQuery::raycast({7.5f, 5, 5.5f}, {0, -1, 0}, g, at(0, 0, 0), 10, flags, 1, &hit), 1u);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    // On the peak (row 2, column 3: x 4, z 3) at height 3.
    ASSERT_EQ(PxGeometryQuery::raycast({4, 5, 3}, {0, -1, 0}, g, at(0, 0, 0), 10, flags, 1, &hit), 1u);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
    // The hole: the first triangle of cell (0, 0) is gone, the second stays.
    EXPECT_EQ(PxGeometryQuery::raycast({0.2f, 5, 0.5f}, {0, -1, 0}, g, at(0, 0, 0), 10, flags, 1, &hit), 0u);
    // The cell covers x 0 to 2 and z 0 to 1. At z 0.5, the points x 0.2 and x 1.8 fall on opposite
    // sides of either diagonal, so the two rays test different triangles.
    EXPECT_EQ(PxGeometryQuery::raycast({1.8f, 5, 0.5f}, {0, -1, 0}, g, at(0, 0, 0), 10, flags, 1, &hit), 1u);
    field->release();
    EXPECT_EQ(physics->getNbHeightFields(), 0u);
    EXPECT_TRUE(reports.codes.empty());
}

TEST_F(Cooked, ShortAndCorruptStreamsAreRefusedWithOneReport) {
    std::vector<PxVec3> points = cubeCloud();
    PxConvexMeshDesc desc = hullDesc(points);
    std::vector<PxU8> good = cooked([&](PxOutputStream& s) { return cooking->cookConvexMesh(desc, s); });
    // Offers one damaged copy to the reader and checks that it adds exactly one report, neither
    // silence nor a cascade. The bytes are taken by value, so they stay alive while the reader
    // uses them.
    auto attempt = [&](std::vector<PxU8> bytes) {
        size_t before = reports.codes.size();
        PxDefaultMemoryInputData in(bytes.data(), PxU32(bytes.size()));
        PxConvexMesh* mesh = physics->createConvexMesh(in);
        EXPECT_EQ(reports.codes.size(), before + 1);
        return mesh;
    };
    // Every truncation.
    for (size_t n = 0; n < good.size(); n += 7)
        EXPECT_EQ(attempt(std::vector<PxU8>(good.begin(), good.begin() + n)), nullptr) << n;
    // Wrong magic, version, size; a vertex count larger than the data; an index past the vertices.
    struct Patch {
        // Byte offset of the 32-bit field to overwrite. Offsets 0, 4, 8 and 12 hold the magic, the
        // version, the size and the vertex count.
        size_t at;
        PxU32 value;
    } patches[] = {{0, 0x12345678}, {4, 2}, {8, 0xFFFFFFF0u}, {12, 200}, {12, 3}};
    for (const Patch& p : patches) {
        // Each patch starts from the good stream, so the faults do not add up.
        std::vector<PxU8> bytes = good;
        std::memcpy(&bytes[p.at], &p.value, 4);
        EXPECT_EQ(attempt(bytes), nullptr) << p.at;
    }
    std::vector<PxU8> bytes = good;
    PxU32 nv;
    std::memcpy(&nv, &bytes[12], 4);
    // The vertices follow 16 header bytes at 12 bytes each. With 8 vertices the polygon count is
    // at 16 + 96 = 112.
    size_t polygonCount = 16 + 12 * nv;
    PxU32 np;
    std::memcpy(&np, &bytes[polygonCount], 4);
    // Past the polygon count come 20 bytes per polygon and a 4-byte field, then one byte per
    // index. With 6 polygons that is 112 + 4 + 120 + 4 = 240, and 200 is far beyond the 8
    // vertices.
    bytes[polygonCount + 4 + 20 * np + 4] = 200;  // the first index
    EXPECT_EQ(attempt(bytes), nullptr);
    // A triangle-mesh reader refuses a hull stream; a height field needs its module.
    size_t before = reports.codes.size();
    PxDefaultMemoryInputData in(good.data(), PxU32(good.size()));
    EXPECT_EQ(physics->createTriangleMesh(in), nullptr);
    EXPECT_EQ(reports.codes.size(), before + 1);
    // None of the refused streams may leave a half-built mesh in the registry.
    EXPECT_EQ(physics->getNbConvexMeshes(), 0u);
    // A wrong cooking version.
    EXPECT_EQ(PxCreateCooking(PX_PHYSICS_VERSION + 1, *foundation, cooking->getParams()), nullptr);
    EXPECT_EQ(reports.codes.size(), before + 2);
}

}  // namespace

namespace {

// The physics object ends what the user left: a material released by the user
// while a shape still holds it, and a mesh held only by a shape.
TEST(PhysicsRelease, EndsMaterialsAndMeshesThatShapesStillHold) {
    // This test builds its own foundation and physics instead of using the fixture, because
    // releasing them is what it measures. The allocator and the reports come first, so they
    // outlive both.
    sdktest::CountingAllocator allocator;
    sdktest::Reports reports;
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, reports);
    PxPhysics* physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {1, 1000, 10}, false, nullptr);
    PxMaterial* material = physics->createMaterial(0.5f, 0.5f, 0);
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams{});
    std::vector<PxVec3> points = cubeCloud();
    PxConvexMeshDesc desc = hullDesc(points);
    PxConvexMesh* mesh = cooking->createConvexMesh(desc, physics->getPhysicsInsertionCallback());
    // The mesh was inserted into the physics object, so cooking can end before the mesh is used.
    cooking->release();
    PxShape* shape = physics->createShape(PxConvexMeshGeometry(mesh, PxMeshScale{{1, 1, 1}, {0, 0, 0, 1}},
                                                               PxConvexMeshGeometryFlags()),
                                          &material, 1, false);
    PxRigidStatic* actor = physics->createRigidStatic(at(0, 0, 0));
    actor->attachShape(*shape);
    // After these three releases the user holds only the actor, which holds the shape, which holds
    // the material and the mesh. The actor is left for physics->release() to end.
    shape->release();
    material->release();
    mesh->release();
    physics->release();
    foundation->release();
    // Read after the foundation is gone, so an allocation kept by the actor, shape, material or
    // mesh would show up as a count above zero.
    EXPECT_EQ(allocator.live.load(), 0);
    EXPECT_TRUE(reports.codes.empty());
}

}  // namespace
