// Analytic gradient of the 3D improved Perlin noise (K. Perlin, "Improving
// Noise", SIGGRAPH 2002): the exact derivative of the noise's trilinear blend
// of corner dot products, with the noise's own cells, hashes and gradients.
#include "Population/GridFills.h"

#include "noise/PerlinNoise.h"

#include <cstdint>

namespace Ostrem {

// Four corners per vector: lane l holds corner (i, j, k) with j = l & 1 and
// k = l >> 1, one vector for i = 0 and one for i = 1. Each partial derivative
// replaces the blend along its own axis by that blend's derivative,
// a' + t (b' - a') + t' (b - a), and keeps the other two blends.
Float3 perlinNoise3dGradient(const std::uint8_t* perm, float x, float y, float z) {
    const std::int32_t X = latticeFloor(x), Y = latticeFloor(y), Z = latticeFloor(z);
    const float fx = x - float(X), fy = y - float(Y), fz = z - float(Z);
    // 8-bit hash sums, as the noise forms them.
    auto P = [perm](std::uint32_t i) -> std::uint32_t { return perm[i & 255u]; };
    const std::uint32_t A = P(std::uint32_t(X)) + std::uint32_t(Y);
    const std::uint32_t B = P(std::uint32_t(X) + 1u) + std::uint32_t(Y);
    const std::uint32_t zz = std::uint32_t(Z);
    const std::uint32_t a0 = P(A) + zz, a1 = P(A + 1u) + zz; // x = 0: y = 0, 1
    const std::uint32_t b0 = P(B) + zz, b1 = P(B + 1u) + zz; // x = 1
    __m128 x0 = perlinGradient3d(perm, a0).v, y0 = perlinGradient3d(perm, a1).v;
    __m128 z0 = perlinGradient3d(perm, a0 + 1u).v, w0 = perlinGradient3d(perm, a1 + 1u).v;
    __m128 x1 = perlinGradient3d(perm, b0).v, y1 = perlinGradient3d(perm, b1).v;
    __m128 z1 = perlinGradient3d(perm, b0 + 1u).v, w1 = perlinGradient3d(perm, b1 + 1u).v;
    _MM_TRANSPOSE4_PS(x0, y0, z0, w0); // gradient x, y, z components of the four i = 0 corners
    _MM_TRANSPOSE4_PS(x1, y1, z1, w1);
    const Float4 gx0 = x0, gy0 = y0, gz0 = z0, gx1 = x1, gy1 = y1, gz1 = z1;

    const Float4 offsetY(fy, fy - 1.0f, fy, fy - 1.0f), offsetZ(fz, fz, fz - 1.0f, fz - 1.0f);
    const Float4 d0 = gx0 * Float4::splat(fx) + gy0 * offsetY + gz0 * offsetZ;
    const Float4 d1 = gx1 * Float4::splat(fx - 1.0f) + gy1 * offsetY + gz1 * offsetZ;
    const Float4 u = Float4::splat(fade(fx)), du = Float4::splat(fadeDerivative(fx));
    const float v = fade(fy), dv = fadeDerivative(fy), w = fade(fz), dw = fadeDerivative(fz);

    // Along x, per (j, k): the blended dot products, their x derivative, and
    // the blended y and z gradient components (their y and z derivatives).
    const Float4 dd = d1 - d0;
    const Float4 value = d0 + u * dd;
    const Float4 ddx = gx0 + u * (gx1 - gx0) + du * dd;
    const Float4 ddy = gy0 + u * (gy1 - gy0);
    const Float4 ddz = gz0 + u * (gz1 - gz0);

    // Along y: j = 0 in the even lanes, j = 1 in the odd ones.
    // first = (value, value, ddx, ddx) and second = (ddy, ddy, ddz, ddz), for k = 0, 1.
    const Float4 firstLow = shuffle<0, 2, 0, 2>(value, ddx);
    const Float4 firstHigh = shuffle<1, 3, 1, 3>(value, ddx);
    const Float4 secondLow = shuffle<0, 2, 0, 2>(ddy, ddz);
    const Float4 secondHigh = shuffle<1, 3, 1, 3>(ddy, ddz);
    const Float4 firstStep = firstHigh - firstLow;
    const Float4 first = firstLow + Float4::splat(v) * firstStep;
    // The y derivative adds dv times the step of the blended values (lanes 0 and 1 of firstStep).
    const Float4 second =
        secondLow + Float4::splat(v) * (secondHigh - secondLow) + (Float4::splat(dv) * firstStep & Mask4Lanes[3]);

    // Along z: (ddx, value, ddy, ddz) for k = 0 and for k = 1.
    const Float4 low = shuffle<2, 0, 0, 2>(first, second);
    const Float4 high = shuffle<3, 1, 1, 3>(first, second);
    const Float4 step = high - low;
    const Float4 blended = low + Float4::splat(w) * step;
    return Float3(blended.x(), blended.z(), blended.w() + dw * step.y());
}

} // namespace Ostrem
