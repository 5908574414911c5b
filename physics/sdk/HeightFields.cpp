// Height fields: our samples, each cell split along the diagonal its
// tessellation bit chooses, hole cells dropped, the origin at the corner of
// row 0 and column 0. Thickness and the convex edge threshold are kept but do
// not change collisions.
#include "internal/Meshes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace physx::sdk {
namespace {

// Turns a caller's sample grid into a collision shape for Bullet. buildHeightField checks and
// copies the samples, HeightField owns them together with a reordered height array, and
// HeightFieldShape gives Bullet its bounds and triangles. The shape overrides both queries to keep
// rows on x, heights on y and columns on z from a corner origin, where Bullet would centre the
// terrain. It only refers to the field, which must outlive it. The hole test ignores the top bit,
// since in materialIndex0 that bit picks the diagonal.
bool hole(PxU8 material) { return (material & 0x7F) == kHeightFieldHole; }

}  // namespace

bool buildHeightField(const PxHeightFieldDesc& desc, HeightFieldData& out, const char* caller) {
    // The product is taken in size_t and capped at 2^28 samples, so 16384 by 16384 is just
    // accepted. On refusal the output is left untouched.
    if (desc.nbRows < 2 || desc.nbColumns < 2 || desc.samples.data == nullptr ||
        desc.samples.stride < sizeof(PxHeightFieldSample) || desc.format != PxHeightFieldFormat::eS16_TM ||
        std::size_t(desc.nbRows) * desc.nbColumns > (std::size_t(1) << 28)) {
        PX_REPORT(eINVALID_PARAMETER,
                  "%s: %u rows, %u columns, format %d, sample stride %u: needs 2 or more of each, 16-bit samples "
                  "at a stride of 4 or more",
                  caller, desc.nbRows, desc.nbColumns, int(desc.format), desc.samples.stride);
        return false;
    }
    out = HeightFieldData{};
    out.rows = desc.nbRows;
    out.columns = desc.nbColumns;
    out.format = desc.format;
    out.thickness = desc.thickness;
    out.convexEdgeThreshold = desc.convexEdgeThreshold;
    out.flags = desc.flags;
    out.samples.resize(std::size_t(out.rows) * out.columns);
    const auto* base = static_cast<const unsigned char*>(desc.samples.data);
    // Starting from swapped extremes lets the first sample set both.
    PxI16 low = 32767, high = -32768;
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        // Copied bytewise because the caller's stride may exceed the sample size and leave samples
        // unaligned.
        std::memcpy(&out.samples[i], base + i * desc.samples.stride, sizeof(PxHeightFieldSample));
        low = std::min(low, out.samples[i].height);
        high = std::max(high, out.samples[i].height);
    }
    // In unscaled sample units: 3 rows and 5 columns span 0 to 2 in x and 0 to 4 in z, as n
    // samples enclose n - 1 cells.
    out.bounds = {{0, float(low), 0}, {float(out.rows - 1), float(high), float(out.columns - 1)}};
    return true;
}

HeightField::HeightField(HeightFieldData data) : CountedMesh(PxConcreteType::eHEIGHTFIELD), mData(std::move(data)) {
    // Bullet reads x (our rows) fastest.
    mHeights.resize(mData.samples.size());
    // With 3 rows and 5 columns, the sample at row 2, column 1 moves from index 11 to index 5.
    for (PxU32 r = 0; r < mData.rows; ++r)
        for (PxU32 c = 0; c < mData.columns; ++c)
            mHeights[std::size_t(c) * mData.rows + r] = mData.samples[std::size_t(r) * mData.columns + c].height;
}

void HeightField::destroySelf() { destroy(this); }

HeightFieldShape::HeightFieldShape(const HeightField& field, const btVector3& scale)
    : btHeightfieldTerrainShape(int(field.data().rows), int(field.data().columns), field.heights(),
                                field.data().bounds.minimum.y, field.data().bounds.maximum.y, 1, false),
      mField(field),
      mScale(scale) {
    setLocalScaling(scale);
}

void HeightFieldShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    const PxBounds3& b = mField.data().bounds;
    btVector3 lo = btVector3(b.minimum.x, b.minimum.y, b.minimum.z) * mScale;
    btVector3 hi = btVector3(b.maximum.x, b.maximum.y, b.maximum.z) * mScale;
    // A negative scale flips an axis, so its ends are put back in order.
    for (int i = 0; i < 3; ++i)
        if (lo[i] > hi[i]) std::swap(lo[i], hi[i]);
    btVector3 centre = 0.5f * (lo + hi), half = 0.5f * (hi - lo) + btVector3(getMargin(), getMargin(), getMargin());
    const btMatrix3x3 abs = t.getBasis().absolute();
    // Absolute basis entries give the axis-aligned box around the rotated one: half extents (2, 1,
    // 4) turned 90 degrees about y become (4, 1, 2).
    btVector3 c = t(centre), e(abs[0].dot(half), abs[1].dot(half), abs[2].dot(half));
    aabbMin = c - e;
    aabbMax = c + e;
}

// Selects cells by x and z only, so the callback may receive triangles far above or below the box.
void HeightFieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                           const btVector3& aabbMax) const {
    const HeightFieldData& d = mField.data();
    // The box in sample units.
    btVector3 lo = aabbMin / mScale, hi = aabbMax / mScale;
    for (int i = 0; i < 3; ++i)
        if (lo[i] > hi[i]) std::swap(lo[i], hi[i]);
    // Cells whose closed extent meets the box: a box on a grid line touches both neighbours.
    auto first = [](float v, int cells) { return std::clamp(int(std::floor(v)) - 1, 0, cells); };
    auto last = [](float v, int cells) { return std::clamp(int(std::floor(v)) + 1, 0, cells); };
    // With 5 rows, a box at x = 2 gives r0 = 1 and r1 = 3, so cells 1 and 2 are visited. A box
    // beyond the last row clamps both to 4 and the loop is empty.
    int r0 = first(lo.x(), int(d.rows) - 1), r1 = last(hi.x(), int(d.rows) - 1);
    int c0 = first(lo.z(), int(d.columns) - 1), c1 = last(hi.z(), int(d.columns) - 1);
    auto vertex = [&](int r, int c) {
        float h = d.samples[std::size_t(r) * d.columns + c].height;
        return btVector3(float(r), h, float(c)) * mScale;
    };
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const PxHeightFieldSample& s = d.samples[std::size_t(r) * d.columns + c];
            btVector3 v00 = vertex(r, c), v10 = vertex(r + 1, c), v01 = vertex(r, c + 1), v11 = vertex(r + 1, c + 1);
            btVector3 t0[3], t1[3];
            // Set, the cell is cut from v00 to v11; clear, from v01 to v10. All four triangles are
            // wound to face +y under a positive scale, which any change to the vertex order must
            // preserve.
            if (s.materialIndex0 & 0x80) {
                t0[0] = v00, t0[1] = v01, t0[2] = v11;
                t1[0] = v00, t1[1] = v11, t1[2] = v10;
            } else {
                t0[0] = v00, t0[1] = v01, t0[2] = v10;
                t1[0] = v10, t1[1] = v01, t1[2] = v11;
            }
            // Cells are numbered row by row: with 5 columns, row 2 and column 3 give cell 11 and
            // triangles 22 and 23. Holes leave their numbers unused, so the other indices do not
            // shift.
            int cell = r * int(d.columns - 1) + c;
            if (!hole(s.materialIndex0)) callback->processTriangle(t0, 0, 2 * cell);
            if (!hole(s.materialIndex1)) callback->processTriangle(t1, 0, 2 * cell + 1);
        }
}

}  // namespace physx::sdk
