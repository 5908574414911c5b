// natives.SimpleNoiseNative: unpack the arguments, call the value-noise kernel.
#include "natives_SimpleNoiseNative.h"

#include "noise/ValueNoise.h"

#include <cstdint>

namespace {
inline const std::uint8_t* table(jlong perm) { return reinterpret_cast<const std::uint8_t*>(perm); }
inline float* floats(jlong address) { return reinterpret_cast<float*>(address); }
} // namespace

JNIEXPORT jfloat JNICALL Java_natives_SimpleNoiseNative_noise1d(JNIEnv*, jclass, jlong perm, jfloat x) {
    return Ostrem::valueNoise1d(table(perm), x);
}

JNIEXPORT jfloat JNICALL Java_natives_SimpleNoiseNative_noise2d(JNIEnv*, jclass, jlong perm, jfloat x, jfloat y) {
    return Ostrem::valueNoise2d(table(perm), x, y);
}

JNIEXPORT jfloat JNICALL Java_natives_SimpleNoiseNative_noise3d(JNIEnv*, jclass, jlong perm, jfloat x, jfloat y,
                                                                jfloat z) {
    return Ostrem::valueNoise3d(table(perm), x, y, z);
}

JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise1dFill(JNIEnv*, jclass, jlong out, jint count, jint,
                                                                  jboolean accumulate, jboolean doublePrecision,
                                                                  jlong perm, jdouble x0, jdouble step, jdouble offset,
                                                                  jdouble amplitude) {
    Ostrem::valueNoise1dFill(floats(out), count, accumulate != 0, doublePrecision != 0, table(perm), x0, step, offset,
                             amplitude);
}

JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise1dGradFill(JNIEnv*, jclass, jlong outValues,
                                                                      jlong outDerivatives, jint count, jint,
                                                                      jboolean accumulate, jboolean doublePrecision,
                                                                      jlong perm, jdouble x0, jdouble step,
                                                                      jdouble offset, jdouble amplitude) {
    Ostrem::valueNoise1dGradFill(floats(outValues), floats(outDerivatives), count, accumulate != 0,
                                 doublePrecision != 0, table(perm), x0, step, offset, amplitude);
}

JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise2dFill(JNIEnv*, jclass, jlong out, jint countX, jint countY,
                                                                  jint strideX, jboolean accumulate,
                                                                  jboolean doublePrecision, jlong perm, jdouble x0,
                                                                  jdouble y0, jdouble stepX, jdouble stepY,
                                                                  jdouble offset, jdouble amplitude) {
    Ostrem::valueNoise2dFill(floats(out), countX, countY, strideX, accumulate != 0, doublePrecision != 0, table(perm),
                             x0, y0, stepX, stepY, offset, amplitude);
}

JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise2dGradFill(
    JNIEnv*, jclass, jlong pValues, jlong pValsDx, jlong pValsDy, jint countX, jint countY, jint strideX,
    jboolean accumulate, jboolean doublePrecision, jlong perm, jdouble x0, jdouble y0, jdouble stepX, jdouble stepY,
    jdouble offset, jdouble amplitude) {
    Ostrem::valueNoise2dGradFill(floats(pValues), floats(pValsDx), floats(pValsDy), countX, countY, strideX,
                                 accumulate != 0, doublePrecision != 0, table(perm), x0, y0, stepX, stepY, offset,
                                 amplitude);
}

JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise3dFill(
    JNIEnv*, jclass, jlong out, jint countX, jint countY, jint countZ, jint strideY, jboolean accumulate,
    jboolean doublePrecision, jlong perm, jdouble x0, jdouble y0, jdouble z0, jdouble stepX, jdouble stepY,
    jdouble stepZ, jdouble offset, jdouble amplitude) {
    Ostrem::valueNoise3dFill(floats(out), countX, countY, countZ, strideY, accumulate != 0, doublePrecision != 0,
                             table(perm), x0, y0, z0, stepX, stepY, stepZ, offset, amplitude);
}
