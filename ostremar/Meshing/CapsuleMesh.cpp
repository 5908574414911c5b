// Capsule meshes from the implicit-surface polygonizer.
#include "Meshing/CapsuleMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Ostrem {

namespace {
// Static storage, zero at load and never released: no allocation per call.
CapsuleVertex capsuleVertices[kCapsuleVertexCapacity];
std::int32_t capsuleIndices[kCapsuleIndexCapacity];

// Three units in the last place above 0.09765625, so that the ends have a
// half-height of 1.6 (1.6^2 * k = 0.25).
constexpr float kEndScale = std::bit_cast<float>(0x3DC80003u);

Float4x4 transpose(const Float4x4& m) {
    __m128 r0 = m.row[0].v, r1 = m.row[1].v, r2 = m.row[2].v, r3 = m.row[3].v;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return {{r0, r1, r2, r3}};
}
} // namespace

constinit CapsuleMesh capsuleMesh = {
    0, kCapsuleIndexCapacity, 0, kCapsuleVertexCapacity, capsuleIndices, capsuleVertices};
constinit Float4x4 capsuleTransform = {};
constinit Float4x4 capsuleNormalMatrix = {};

float capsuleField(float x, float y, float z) {
    const float dx = x + -0.5f, dz = z + -0.5f;
    const float d = std::fabs(y + -4.0f);
    float cap = 0.0f;
    // The caps start 2.4 from the middle, at y = 1.6 and y = 6.4. On the axis at y = 8, t is 1.6,
    // so cap cancels the 0.25 and the field reaches zero. Values are squared quantities, not
    // distances.
    if (d > 2.4f) {
        const float t = d - 2.4f;
        cap = t * t * kEndScale;
    }
    return dx * dx + cap + dz * dz - 0.25f;
}

float halfCapsuleField(float x, float y, float z) {
    const float dx = x + -0.5f, dz = z + -0.5f;
    // The maximum intersects the cylinder with the half-space y >= 0. On the axis, y = 1 gives
    // max(-0.5, -1) = -0.5, inside; y = -0.25 gives 0.25, outside.
    if (y < 4.0f) return std::max(std::sqrt(dx * dx + dz * dz) - 0.5f, -y);
    float top = 0.0f;
    if (y > 6.4f) {
        const float t = y - 6.4f;
        top = t * t * kEndScale;
    }
    return std::sqrt(dx * dx + top + dz * dz) - 0.5f;
}

namespace {
void writeCapsuleVertex(std::int32_t id, const SurfaceVertex& v) {
    const Float4x4& m = capsuleTransform;
    const Float4 p = v.x * m.row[0] + v.y * m.row[1] + v.z * m.row[2] + m.row[3];
    // Points are row vectors with the translation in row 3; dividing by w also covers projective
    // matrices.
    const Float4 position = p * (1.0f / p.w());

    const Float4x4& n = capsuleNormalMatrix;
    // Lane 3 of these rows carries translation terms of the inverse. It is cleared because
    // lengthSquared sums all four lanes and would shorten the normal.
    const Float4 q = (v.nx * n.row[0] + v.ny * n.row[1] + v.nz * n.row[2]) & Mask4Lanes[7];
    const Float4 normal = q * rsqrtEstimate(lengthSquared(q));

    CapsuleVertex& out = capsuleMesh.pVertices[id];
    out = {position.x(), position.y(), position.z(), normal.x(), normal.y(), normal.z()};
}
} // namespace

std::int32_t writeCapsuleTriangle(std::int32_t a, std::int32_t b, std::int32_t c, SurfaceVertexList list) {
    CapsuleMesh& mesh = capsuleMesh;
    // Both limits are tested before anything is written, so a refused triangle leaves the mesh as
    // it was.
    if (mesh.indexCount + 3 > mesh.indexCapacity) return 0;
    const std::int32_t largest = std::max({a, b, c});
    if (largest >= mesh.vertexCapacity) return 0;

    // Reversed: the polygonizer winds its triangles toward the inside.
    std::int32_t* indices = mesh.pIndices + mesh.indexCount;
    indices[0] = a;
    indices[1] = c;
    indices[2] = b;
    mesh.indexCount += 3;

    // An id at or above vertexCount counts as new, so ids must first arrive without gaps. With a
    // count of 5, triangle (3, 5, 6) writes 5 and 6, and the count becomes 7.
    for (std::int32_t id : {a, b, c})
        if (id >= mesh.vertexCount) writeCapsuleVertex(id, list.pVertices[id]);
    mesh.vertexCount = std::max(mesh.vertexCount, largest + 1);
    return 1;
}

CapsuleMesh* generateCapsuleMesh(ImplicitFunction field, float cubeSize, std::int32_t bounds, const float* transform) {
    for (int r = 0; r < 4; ++r) capsuleTransform.row[r] = Float4::loadu(transform + 4 * r);
    capsuleNormalMatrix = transpose(inverseTranspose(transpose(capsuleTransform)));
    // Emptied before the size check, so a rejected call leaves no old mesh in the record.
    capsuleMesh.indexCount = 0;
    capsuleMesh.vertexCount = 0;
    if (cubeSize < 0.0f) return nullptr;
    return polygonizeSurface(field, cubeSize, bounds, writeCapsuleTriangle) ? nullptr : &capsuleMesh;
}

} // namespace Ostrem
