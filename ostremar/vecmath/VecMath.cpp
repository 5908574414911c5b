/*
 * Holds the out-of-line vector functions and checks the layout of the value types. The inverse
 * transpose is the cofactor matrix divided by the determinant, so no separate transpose step is
 * needed. Cofactors are computed in scalar floats and then scaled as SIMD rows.
 */
#include "vecmath/VecMath.h"

namespace Ostrem {

static_assert(sizeof(Float4) == 16 && alignof(Float4) == 16);
static_assert(sizeof(Float3) == 16 && alignof(Float3) == 16);
static_assert(sizeof(Int4) == 16 && alignof(Int4) == 16);
static_assert(sizeof(Mask4) == 16 && alignof(Mask4) == 16);
static_assert(sizeof(Float4x4) == 64 && alignof(Float4x4) == 16);

Float4 operator*(float s, Float4 v) { return _mm_mul_ps(_mm_set1_ps(s), v.v); }

Float4 lengthSquared(Float4 v) { return horizontalSum(v * v); }

Float4x4 inverseTranspose(const Float4x4& m) {
    // Float4::store needs a 16-byte aligned address, and so does the load from cof.
    alignas(16) float e[4][4];
    for (int r = 0; r < 4; ++r) m.row[r].store(e[r]);

    alignas(16) float cof[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The 3x3 minor left after removing row r and column c.
            int rows[3], cols[3];
            for (int i = 0, k = 0; i < 4; ++i)
                if (i != r) rows[k++] = i;
            for (int j = 0, k = 0; j < 4; ++j)
                if (j != c) cols[k++] = j;
            auto at = [&](int i, int j) { return e[rows[i]][cols[j]]; };
            float positive =
                at(0, 0) * at(1, 1) * at(2, 2) + at(0, 1) * at(1, 2) * at(2, 0) + at(0, 2) * at(1, 0) * at(2, 1);
            float negative =
                at(0, 2) * at(1, 1) * at(2, 0) + at(0, 1) * at(1, 0) * at(2, 2) + at(0, 0) * at(1, 2) * at(2, 1);
            float minor = positive - negative;
            // Signs alternate like a chessboard: r = 0, c = 3 is odd, so that minor is negated.
            cof[r][c] = ((r + c) & 1) ? -minor : minor;
        }
    }

    Float4x4 result;
    for (int r = 0; r < 4; ++r) result.row[r] = Float4::load(cof[r]);

    // The reciprocal estimate (relative error <= 1.5 * 2^-12), deliberately
    // without a Newton step: callers depend on this precision, not exactness.
    Float4 determinant = horizontalSum(result.row[0] * m.row[0]);
    // The determinant, expanded along row 0, sits in all four lanes, so one product scales a whole
    // row. A zero determinant gives an infinite reciprocal and a non-finite result; callers get no
    // other signal.
    Float4 reciprocal = rcpEstimate(determinant);
    for (int r = 0; r < 4; ++r) result.row[r] = result.row[r] * reciprocal;
    return result;
}

} // namespace Ostrem
