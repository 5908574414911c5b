// Analytic gradient of the 3D improved Perlin noise (K. Perlin, "Improving
// Noise", SIGGRAPH 2002): the exact derivative of the noise's trilinear blend
// of corner dot products, with the noise's own cells, hashes and gradients.
#include "Population/GridFills.h"

#include "noise/PerlinNoise.h"

#include <cstdint>

namespace Ostrem {

Float3 perlinNoise3dGradient(const std::uint8_t* perm, float x, float y, float z) {
    const std::int32_t X = latticeFloor(x), Y = latticeFloor(y), Z = latticeFloor(z);
    const float fx = x - float(X), fy = y - float(Y), fz = z - float(Z);
    // 8-bit hash sums, as the noise forms them.
    auto P = [perm](std::uint32_t i) -> std::uint32_t { return perm[i & 255u]; };
    const std::uint32_t A = P(std::uint32_t(X)) + std::uint32_t(Y);
    const std::uint32_t B = P(std::uint32_t(X) + 1u) + std::uint32_t(Y);
    const std::uint32_t hash[2][2] = {{P(A) + std::uint32_t(Z), P(A + 1u) + std::uint32_t(Z)},   // x = 0: y = 0, 1
                                      {P(B) + std::uint32_t(Z), P(B + 1u) + std::uint32_t(Z)}};  // x = 1
    // Corner gradients g[i][j][k] and dot products d[i][j][k] with the offset
    // from corner (i, j, k).
    float gx[2][2][2], gy[2][2][2], gz[2][2][2], d[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                const Float4& g = perlinGradient3d(perm, hash[i][j] + unsigned(k));
                gx[i][j][k] = g.x();
                gy[i][j][k] = g.y();
                gz[i][j][k] = g.z();
                d[i][j][k] = gx[i][j][k] * (fx - float(i)) + gy[i][j][k] * (fy - float(j)) +
                             gz[i][j][k] * (fz - float(k));
            }
    const float u = fade(fx), v = fade(fy), w = fade(fz);
    const float du = fadeDerivative(fx), dv = fadeDerivative(fy), dw = fadeDerivative(fz);
    auto lerp = [](float t, float a, float b) { return a + t * (b - a); };

    // Along x, for each (j, k): the blend of the dot products, its x
    // derivative, and the blends of the y and z gradient components (the
    // derivatives of the blend along y and z).
    float value[2][2], ddx[2][2], ddy[2][2], ddz[2][2];
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
            value[j][k] = lerp(u, d[0][j][k], d[1][j][k]);
            ddx[j][k] = gx[0][j][k] + u * (gx[1][j][k] - gx[0][j][k]) + du * (d[1][j][k] - d[0][j][k]);
            ddy[j][k] = lerp(u, gy[0][j][k], gy[1][j][k]);
            ddz[j][k] = lerp(u, gz[0][j][k], gz[1][j][k]);
        }
    // Along y, for each k.
    float valueY[2], ddxY[2], ddyY[2], ddzY[2];
    for (int k = 0; k < 2; ++k) {
        valueY[k] = lerp(v, value[0][k], value[1][k]);
        ddxY[k] = lerp(v, ddx[0][k], ddx[1][k]);
        ddyY[k] = ddy[0][k] + v * (ddy[1][k] - ddy[0][k]) + dv * (value[1][k] - value[0][k]);
        ddzY[k] = lerp(v, ddz[0][k], ddz[1][k]);
    }
    // Along z.
    const float dnx = lerp(w, ddxY[0], ddxY[1]);
    const float dny = lerp(w, ddyY[0], ddyY[1]);
    const float dnz = ddzY[0] + w * (ddzY[1] - ddzY[0]) + dw * (valueY[1] - valueY[0]);
    return Float3(dnx, dny, dnz);
}

} // namespace Ostrem
