// Selection writes: a material (and colour) where a sample passes a range,
// threshold or slope test, one kernel per test and flag pair.
//
// Rows go in blocks of 16 samples while a whole block fits: the tests run four
// lanes at a time, the lane masks are narrowed to one selection byte per
// sample, and one 16-byte merge writes the materials and four 4-word merges
// the colours. The rest of the row goes sample by sample with the same result.
// The inverted selection is the complement of the plain mask, never a
// reversed comparison, so that NaN samples are selected under invert.
#include "Contracts.h"
#include "maps/MaterialMaps.h"

#include <cstdint>

namespace Ostrem {
namespace {

// The lines of the entry file's checks that the reports carry.
constexpr unsigned kValuesCheckLine = 120;
constexpr unsigned kDxCheckLine = 124;
constexpr unsigned kDyCheckLine = 125;

constexpr bool usesValues(SelectionTest t) { return t != SelectionTest::AboveSlope; }
constexpr bool usesSlope(SelectionTest t) {
    return t == SelectionTest::AboveSlope || t == SelectionTest::AboveSlopeInRange;
}
constexpr bool usesRange(SelectionTest t) {
    return t == SelectionTest::InRange || t == SelectionTest::AboveSlopeInRange;
}

// The plain test of one sample, or of four lanes: (value, dx, dy) at the
// sample; unused inputs are not read by the callers.
template <SelectionTest T> struct PlainTest {
    float rangeMin, rangeMax, threshold;

    explicit PlainTest(const float (&tests)[3]) {
        rangeMin = usesRange(T) ? tests[0] : 0.0f;
        rangeMax = usesRange(T) ? tests[1] : 0.0f;
        threshold = usesRange(T) ? tests[2] : tests[0];
    }

    bool operator()(float v, float dx, float dy) const {
        bool pass = true;
        if constexpr (usesRange(T))
            pass = rangeMin <= v && v <= rangeMax;
        else if constexpr (T == SelectionTest::AboveThreshold)
            pass = v >= threshold;
        if constexpr (usesSlope(T)) pass = pass && dx * dx + dy * dy >= threshold;
        return pass;
    }

    Mask4 operator()(Float4 v, Float4 dx, Float4 dy) const {
        Mask4 pass;
        if constexpr (usesRange(T))
            pass = (Float4::splat(rangeMin) <= v) & (v <= Float4::splat(rangeMax));
        else if constexpr (T == SelectionTest::AboveThreshold)
            pass = v >= Float4::splat(threshold);
        if constexpr (usesSlope(T)) {
            const Mask4 steep = dx * dx + dy * dy >= Float4::splat(threshold);
            if constexpr (usesRange(T))
                pass = pass & steep;
            else
                pass = steep;
        }
        return pass;
    }
};

template <SelectionTest T, bool Invert, bool WriteAll> void writeSelection(const SelectionCall& call) {
    if (!OSTREM_CHECK_AT(call.pValues != nullptr, "pValues != nullptr", kMaterialOperationsFile, kValuesCheckLine))
        return;
    if constexpr (usesSlope(T)) {
        if (!OSTREM_CHECK_AT(call.pValsDx != nullptr, "pValsDx != nullptr", kMaterialOperationsFile, kDxCheckLine))
            return;
        if (!OSTREM_CHECK_AT(call.pValsDy != nullptr, "pValsDy != nullptr", kMaterialOperationsFile, kDyCheckLine))
            return;
    }
    const MapShape shape = call.shape;
    if (shape.empty()) return;
    const PlainTest<T> plain(call.tests);
    const bool withColors = call.colors.given();
    const __m128i materialBytes = _mm_set1_epi8(char(call.material));
    const __m128i elseMaterialBytes = _mm_set1_epi8(char(call.elseMaterial));
    const Float4 colorWords = floatFromBits(Int4::splat(std::int32_t(call.color)));
    const Float4 elseColorWords = floatFromBits(Int4::splat(std::int32_t(call.elseColor)));
    const Float4 zero = Float4::zero();

    for (std::int64_t i = 0; i < shape.rows; ++i) {
        const std::int64_t offset = i * call.valsStride;
        const float* v = usesValues(T) ? call.pValues + offset : nullptr;
        const float* dx = usesSlope(T) ? call.pValsDx + offset : nullptr;
        const float* dy = usesSlope(T) ? call.pValsDy + offset : nullptr;
        std::uint8_t* materials = call.materials.row(i);
        ColorWord* colors = withColors ? call.colors.row(i) : nullptr;

        std::int32_t j = 0;
        for (; j + 16 <= shape.width; j += 16) {
            auto lane = [&](std::int32_t k) {
                const Mask4 pass =
                    plain(usesValues(T) ? Float4::loadu(v + k) : zero, usesSlope(T) ? Float4::loadu(dx + k) : zero,
                          usesSlope(T) ? Float4::loadu(dy + k) : zero);
                // Invert: the complement of the plain mask.
                return Invert ? pass ^ Mask4Lanes[15] : pass;
            };
            // One call per mask, not a loop, so that the masks stay in registers.
            const Mask4 selected[4] = {lane(j), lane(j + 4), lane(j + 8), lane(j + 12)};
            const __m128i pick = narrowMasks(selected[0], selected[1], selected[2], selected[3]);
            auto* materialBlock = reinterpret_cast<__m128i*>(materials + j);
            const __m128i others = WriteAll ? elseMaterialBytes : _mm_loadu_si128(materialBlock);
            _mm_storeu_si128(materialBlock, _mm_blendv_epi8(others, materialBytes, pick));
            if (withColors) {
                auto merge = [&](int q) {
                    auto* colorBlock = reinterpret_cast<float*>(colors + j + 4 * q);
                    const Float4 otherWords = WriteAll ? elseColorWords : Float4::loadu(colorBlock);
                    select(selected[q], colorWords, otherWords).storeu(colorBlock);
                };
                merge(0);
                merge(1);
                merge(2);
                merge(3);
            }
        }
        for (; j < shape.width; ++j) {
            const bool pass =
                plain(usesValues(T) ? v[j] : 0.0f, usesSlope(T) ? dx[j] : 0.0f, usesSlope(T) ? dy[j] : 0.0f);
            if (pass != Invert) {
                materials[j] = call.material;
                if (withColors) colors[j] = call.color;
            } else if constexpr (WriteAll) {
                materials[j] = call.elseMaterial;
                if (withColors) colors[j] = call.elseColor;
            }
        }
    }
}

template <SelectionTest T>
constexpr SelectionKernel kFlagKernels[2][2] = {
    {writeSelection<T, false, false>, writeSelection<T, false, true>},
    {writeSelection<T, true, false>, writeSelection<T, true, true>},
};

} // namespace

SelectionKernel selectionKernel(SelectionTest test, bool invert, bool writeAll) {
    switch (test) {
    case SelectionTest::InRange:
        return kFlagKernels<SelectionTest::InRange>[invert][writeAll];
    case SelectionTest::AboveThreshold:
        return kFlagKernels<SelectionTest::AboveThreshold>[invert][writeAll];
    case SelectionTest::AboveSlope:
        return kFlagKernels<SelectionTest::AboveSlope>[invert][writeAll];
    case SelectionTest::AboveSlopeInRange:
        break;
    }
    return kFlagKernels<SelectionTest::AboveSlopeInRange>[invert][writeAll];
}

} // namespace Ostrem
