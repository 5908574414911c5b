// natives.PerlinNoiseNative: unpack the arguments, call the noise kernel.
#include "natives_PerlinNoiseNative.h"

#include "noise/PerlinFill2d.h"
#include "noise/PerlinNoise.h"

#include <cstdint>

namespace {
inline const std::uint8_t* table(jlong perm) { return reinterpret_cast<const std::uint8_t*>(perm); }
inline float* floats(jlong address) { return reinterpret_cast<float*>(address); }
} // namespace

JNIEXPORT jfloat JNICALL Java_natives_PerlinNoiseNative_noise1d(JNIEnv*, jclass, jlong perm, jfloat x) {
    return Ostrem::perlinNoise1d(table(perm), x);
}

JNIEXPORT jfloat JNICALL Java_natives_PerlinNoiseNative_noise2d(JNIEnv*, jclass, jlong perm, jfloat x, jfloat y) {
    return Ostrem::perlinNoise2d(table(perm), x, y);
}

JNIEXPORT jfloat JNICALL Java_natives_PerlinNoiseNative_noise3d(JNIEnv*, jclass, jlong perm, jfloat x, jfloat y,
                                                                jfloat z) {
    return Ostrem::perlinNoise3d(table(perm), x, y, z);
}

JNIEXPORT void JNICALL Java_natives_PerlinNoiseNative_noise2dFill(JNIEnv*, jclass, jlong out, jint countX, jint countY,
                                                                  jint strideX, jboolean accumulate,
                                                                  jboolean doublePrecision, jint mode, jdouble modeA,
                                                                  jdouble modeB, jlong perm, jdouble x0, jdouble y0,
                                                                  jdouble stepX, jdouble stepY, jdouble offset,
                                                                  jdouble amplitude) {
    Ostrem::perlinNoise2dFill(floats(out), countX, countY, strideX, accumulate != 0, doublePrecision != 0, mode, modeA,
                              modeB, table(perm), x0, y0, stepX, stepY, offset, amplitude);
}

JNIEXPORT void JNICALL Java_natives_PerlinNoiseNative_noise2dGradFill(
    JNIEnv*, jclass, jlong pValues, jlong pValsDx, jlong pValsDy, jint countX, jint countY, jint strideX,
    jboolean accumulate, jboolean doublePrecision, jint mode, jdouble modeA, jdouble modeB, jlong perm, jdouble x0,
    jdouble y0, jdouble stepX, jdouble stepY, jdouble offset, jdouble amplitude) {
    Ostrem::perlinNoise2dGradFill(floats(pValues), floats(pValsDx), floats(pValsDy), countX, countY, strideX,
                                  accumulate != 0, doublePrecision != 0, mode, modeA, modeB, table(perm), x0, y0,
                                  stepX, stepY, offset, amplitude);
}
