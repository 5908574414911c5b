// The records of the noise fills, beside the output records of
// FieldRecords.h: where the samples lie and what is written per sample.
#pragma once

#include "FieldRecords.h"

#include <cstdint>

namespace Ostrem {

// One sample axis: sample k at origin + k * step. The origin stays double;
// the step is rounded to float by the float variants. The axis's sample
// count is the output record's.
struct SampleAxis {
    double origin;
    double step;
};
struct SampleAxes2d {
    SampleAxis x, y;
};
struct SampleAxes3d {
    SampleAxis x, y, z;
};

// Per sample v = amplitude * n + offset, shaped by mode (Perlin fills: 1
// billow, 2 ridged, 3 terrace with modeA and modeB, any other plain; value
// noise and the gradient fills read no mode), then stored or added
// (accumulate). With doublePrecision false, modeA, modeB, the steps, offset
// and amplitude are rounded to float.
struct NoiseFillForm {
    bool accumulate;
    bool doublePrecision;
    std::int32_t mode;
    double modeA;
    double modeB;
    double offset;
    double amplitude;
};

} // namespace Ostrem
