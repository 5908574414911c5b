// natives.SimpleNoiseNative: unpack the arguments, call the value-noise kernel.
#include "natives_SimpleNoiseNative.h"

#include "JniArgs.h"

#include "noise/ValueNoise.h"

#include <cstdint>

// Lets Java sample value noise at one point or fill native float arrays in one, two or three
// dimensions. It works like the Perlin entries: addresses become typed pointers, loose numbers
// become braced records, and one kernel does the work. The fills here have no mode arguments, so
// the three mode places in the options are set to 0, 0.0, 0.0. The permutation table comes from
// the caller on every call and is only read, and nothing is remembered in between.
JNIEXPORT jfloat JNICALL Java_natives_SimpleNoiseNative_noise1d(JNIEnv*, jclass, jlong perm, jfloat x) {
    return Ostrem::valueNoise1d(jni::ptr<const std::uint8_t>(perm), x);
}

JNIEXPORT jfloat JNICALL Java_natives_SimpleNoiseNative_noise2d(JNIEnv*, jclass, jlong perm, jfloat x, jfloat y) {
    return Ostrem::valueNoise2d(jni::ptr<const std::uint8_t>(perm), x, y);
}

// Coordinates are floats, so far from the origin neighbouring samples can round to the same point:
// at 16777216 a float can no longer represent a step of 1. The fills take their origins as
// doubles.
JNIEXPORT jfloat JNICALL Java_natives_SimpleNoiseNative_noise3d(JNIEnv*, jclass, jlong perm, jfloat x, jfloat y,
                                                                jfloat z) {
    return Ostrem::valueNoise3d(jni::ptr<const std::uint8_t>(perm), x, y, z);
}

// The unnamed int after count is accepted but not read, so the value sent there has no effect on
// the fill.
JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise1dFill(JNIEnv*, jclass, jlong out, jint count, jint,
                                                                  jboolean accumulate, jboolean doublePrecision,
                                                                  jlong perm, jdouble x0, jdouble step, jdouble offset,
                                                                  jdouble amplitude) {
    // A single axis needs only one {start, step} pair, and count is passed directly instead of in
    // a size record. Offset and amplitude close the options, after the zeros for the mode.
    Ostrem::valueNoise1dFill(jni::ptr<float>(out), count, {x0, step},
                             {jni::isTrue(accumulate), jni::isTrue(doublePrecision), 0, 0.0, 0.0, offset, amplitude},
                             jni::ptr<const std::uint8_t>(perm));
}

JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise1dGradFill(JNIEnv*, jclass, jlong outValues,
                                                                      jlong outDerivatives, jint count, jint,
                                                                      jboolean accumulate, jboolean doublePrecision,
                                                                      jlong perm, jdouble x0, jdouble step,
                                                                      jdouble offset, jdouble amplitude) {
    // Values and derivatives go to two separate arrays that share one count, so both must have
    // room for count floats. The unnamed int is skipped here as well.
    Ostrem::valueNoise1dGradFill(
        jni::ptr<float>(outValues), jni::ptr<float>(outDerivatives), count, {x0, step},
        {jni::isTrue(accumulate), jni::isTrue(doublePrecision), 0, 0.0, 0.0, offset, amplitude},
        jni::ptr<const std::uint8_t>(perm));
}

JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise2dFill(JNIEnv*, jclass, jlong out, jint countX, jint countY,
                                                                  jint strideX, jboolean accumulate,
                                                                  jboolean doublePrecision, jlong perm, jdouble x0,
                                                                  jdouble y0, jdouble stepX, jdouble stepY,
                                                                  jdouble offset, jdouble amplitude) {
    // Size, target, axes and options are separate records, and the two axis pairs must stay in x,
    // y order since swapping them would still compile.
    Ostrem::valueNoise2dFill({countX, countY}, {jni::ptr<float>(out), strideX}, {{x0, stepX}, {y0, stepY}},
                             {jni::isTrue(accumulate), jni::isTrue(doublePrecision), 0, 0.0, 0.0, offset, amplitude},
                             jni::ptr<const std::uint8_t>(perm));
}

JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise2dGradFill(JNIEnv*, jclass, jlong pValues, jlong pValsDx,
                                                                      jlong pValsDy, jint countX, jint countY,
                                                                      jint strideX, jboolean accumulate,
                                                                      jboolean doublePrecision, jlong perm, jdouble x0,
                                                                      jdouble y0, jdouble stepX, jdouble stepY,
                                                                      jdouble offset, jdouble amplitude) {
    // The three outputs are one record with a single strideX, so a caller cannot pad the
    // derivative rows differently from the value rows.
    Ostrem::valueNoise2dGradFill(
        {countX, countY}, {jni::ptr<float>(pValues), jni::ptr<float>(pValsDx), jni::ptr<float>(pValsDy), strideX},
        {{x0, stepX}, {y0, stepY}},
        {jni::isTrue(accumulate), jni::isTrue(doublePrecision), 0, 0.0, 0.0, offset, amplitude},
        jni::ptr<const std::uint8_t>(perm));
}

// Writes values only; no derivative addresses are taken.
JNIEXPORT void JNICALL Java_natives_SimpleNoiseNative_noise3dFill(JNIEnv*, jclass, jlong out, jint countX, jint countY,
                                                                  jint countZ, jint strideY, jboolean accumulate,
                                                                  jboolean doublePrecision, jlong perm, jdouble x0,
                                                                  jdouble y0, jdouble z0, jdouble stepX, jdouble stepY,
                                                                  jdouble stepZ, jdouble offset, jdouble amplitude) {
    // Sizes and strideY sit in the target record here, not in a size record of their own as in 2d.
    // The four ints are positional and of one type, so their order has to match the record.
    Ostrem::valueNoise3dFill({jni::ptr<float>(out), countX, countY, countZ, strideY},
                             {{x0, stepX}, {y0, stepY}, {z0, stepZ}},
                             {jni::isTrue(accumulate), jni::isTrue(doublePrecision), 0, 0.0, 0.0, offset, amplitude},
                             jni::ptr<const std::uint8_t>(perm));
}
