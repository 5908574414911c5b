// Voxel synthesis from padded data. The 27-cell box sums are separable: the
// nine padded columns around an output column are added once per padded y
// (exact 32-bit sums), then three neighbouring y of that column sum are added.
#include "Population/VoxelSynthesisCache.h"

#include "Contracts.h"

#include <algorithm>
#include <cstddef>
#include <smmintrin.h>

namespace Ostrem {

namespace {

constexpr const char* kFile = "Population/VoxelSynthesisCache";
constexpr std::int32_t kChunk = 256; // output cells per column piece

// padded density[i] = solidDensity where padded id[i] is not air, else 0
void paddedDensities(const std::uint8_t* ids, std::uint16_t* out, std::int64_t count, std::uint16_t solid) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i value = _mm_set1_epi16(std::int16_t(solid));
    std::int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i air = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + i)), zero);
        // widen the byte masks to 16-bit masks
        const __m128i airLow = _mm_unpacklo_epi8(air, air), airHigh = _mm_unpackhi_epi8(air, air);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_andnot_si128(airLow, value));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_andnot_si128(airHigh, value));
    }
    for (; i < count; ++i) out[i] = ids[i] ? solid : 0;
}

} // namespace

void computeBlockIdsAndDensitiesFromPadded(std::int32_t width, std::int32_t height, std::int32_t depth,
                                           std::uint16_t solidDensity, const std::uint8_t* blocksPadded,
                                           std::uint16_t* densitiesPadded, std::uint8_t* blocks,
                                           std::int16_t* densities) noexcept {
    OSTREM_ASSERT_AT(blocksPadded != nullptr, "blocks_padded_must_be_provided", kFile, 180);
    OSTREM_ASSERT_AT(densitiesPadded != nullptr, "densities_padded_must_be_provided", kFile, 181);
    OSTREM_ASSERT_AT(blocks != nullptr, "blocks_must_be_provided", kFile, 182);
    OSTREM_ASSERT_AT(densities != nullptr, "densities_must_be_provided", kFile, 183);

    // In 64 bits: (W + 2)(H + 2)(D + 2) passes 2^32 long before the arrays stop fitting in memory.
    const std::int64_t paddedHeight = std::int64_t(height) + 2, paddedDepth = std::int64_t(depth) + 2;
    const std::int64_t paddedCount = (std::int64_t(width) + 2) * paddedHeight * paddedDepth;
    if (paddedCount > 0) paddedDensities(blocksPadded, densitiesPadded, paddedCount, solidDensity);
    if (width <= 0 || height <= 0 || depth <= 0) return;

    const std::ptrdiff_t column = paddedHeight;             // next padded z
    const std::ptrdiff_t slab = paddedHeight * paddedDepth; // next padded x
    std::ptrdiff_t boxColumns[9];
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) boxColumns[a * 3 + c] = a * slab + c * column;

    std::int32_t columnSum[kChunk + 2];
    for (std::int32_t x = 0; x < width; ++x)
        for (std::int32_t z = 0; z < depth; ++z) {
            // padded cell (x, 0, z): the low corner of every box of this output column
            const std::ptrdiff_t corner = x * slab + z * column;
            const std::ptrdiff_t out = (std::ptrdiff_t(x) * depth + z) * height;
            for (std::int32_t y0 = 0; y0 < height; y0 += kChunk) {
                const std::int32_t count = std::min(kChunk, height - y0);
                // columnSum[k] = sum of the nine columns at padded y = y0 + k, k = 0 .. count + 1
                std::int32_t k = 0;
                for (; k + 4 <= count + 2; k += 4) {
                    __m128i s = _mm_setzero_si128();
                    for (std::ptrdiff_t b : boxColumns) {
                        const std::uint16_t* p = densitiesPadded + corner + b + y0 + k;
                        s = _mm_add_epi32(s, _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
                    }
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(columnSum + k), s);
                }
                for (; k < count + 2; ++k) {
                    std::int32_t s = 0;
                    for (std::ptrdiff_t b : boxColumns) s += densitiesPadded[corner + b + y0 + k];
                    columnSum[k] = s;
                }
                for (k = 0; k < count; ++k) {
                    const std::int32_t y = y0 + k;
                    const std::int32_t sum = columnSum[k] + columnSum[k + 1] + columnSum[k + 2];
                    const std::int32_t density = sum / 27;
                    densities[out + y] = static_cast<std::int16_t>(density);
                    std::uint8_t id = blocksPadded[corner + slab + column + y + 1];
                    if (density != 0 && id == 0) {
                        // the centre is air, so the largest of all 27 is the largest of the other 26
                        for (std::ptrdiff_t b : boxColumns) {
                            const std::uint8_t* p = blocksPadded + corner + b + y;
                            id = std::max({id, p[0], p[1], p[2]});
                        }
                    }
                    blocks[out + y] = id;
                }
            }
        }
}

} // namespace Ostrem
