// natives.PerlinNoiseNative: unpack the arguments, call the noise kernel.
#include "natives_PerlinNoiseNative.h"

#include "JniArgs.h"

#include "noise/PerlinFill2d.h"
#include "noise/PerlinNoise.h"
#include "noise/PerlinNoise3dFill.h"

#include <cstdint>

// Lets Java sample Perlin noise at a single point or fill whole native float arrays with it. The
// point entries return the kernel's result directly, while the fill entries regroup their long
// argument lists into small braced records for size, target, axes and options. The permutation
// table is passed in on every call as read-only bytes, so no noise state lives here and the caller
// must keep the table alive during the call.
JNIEXPORT jfloat JNICALL Java_natives_PerlinNoiseNative_noise1d(JNIEnv*, jclass, jlong perm, jfloat x) {
    return Ostrem::perlinNoise1d(jni::ptr<const std::uint8_t>(perm), x);
}

// Point samples take float coordinates, whereas the fills below take double origins and steps.
JNIEXPORT jfloat JNICALL Java_natives_PerlinNoiseNative_noise2d(JNIEnv*, jclass, jlong perm, jfloat x, jfloat y) {
    return Ostrem::perlinNoise2d(jni::ptr<const std::uint8_t>(perm), x, y);
}

JNIEXPORT jfloat JNICALL Java_natives_PerlinNoiseNative_noise3d(JNIEnv*, jclass, jlong perm, jfloat x, jfloat y,
                                                                jfloat z) {
    return Ostrem::perlinNoise3d(jni::ptr<const std::uint8_t>(perm), x, y, z);
}

JNIEXPORT void JNICALL Java_natives_PerlinNoiseNative_noise2dFill(JNIEnv*, jclass, jlong out, jint countX, jint countY,
                                                                  jint strideX, jboolean accumulate,
                                                                  jboolean doublePrecision, jint mode, jdouble modeA,
                                                                  jdouble modeB, jlong perm, jdouble x0, jdouble y0,
                                                                  jdouble stepX, jdouble stepY, jdouble offset,
                                                                  jdouble amplitude) {
    // The axes are {start, step} pairs, x before y. The options are positional: accumulate,
    // doublePrecision, mode, its two values, offset, amplitude. Output is float even when
    // doublePrecision is set.
    Ostrem::perlinNoise2dFill(
        {countX, countY}, {jni::ptr<float>(out), strideX}, {{x0, stepX}, {y0, stepY}},
        {jni::isTrue(accumulate), jni::isTrue(doublePrecision), mode, modeA, modeB, offset, amplitude},
        jni::ptr<const std::uint8_t>(perm));
}

JNIEXPORT void JNICALL Java_natives_PerlinNoiseNative_noise2dGradFill(
    JNIEnv*, jclass, jlong pValues, jlong pValsDx, jlong pValsDy, jint countX, jint countY, jint strideX,
    jboolean accumulate, jboolean doublePrecision, jint mode, jdouble modeA, jdouble modeB, jlong perm, jdouble x0,
    jdouble y0, jdouble stepX, jdouble stepY, jdouble offset, jdouble amplitude) {
    // Values and both derivatives share strideX, so the three arrays need the same row layout.
    Ostrem::perlinNoise2dGradFill(
        {countX, countY}, {jni::ptr<float>(pValues), jni::ptr<float>(pValsDx), jni::ptr<float>(pValsDy), strideX},
        {{x0, stepX}, {y0, stepY}},
        {jni::isTrue(accumulate), jni::isTrue(doublePrecision), mode, modeA, modeB, offset, amplitude},
        jni::ptr<const std::uint8_t>(perm));
}

JNIEXPORT void JNICALL Java_natives_PerlinNoiseNative_noise3dFill(JNIEnv*, jclass, jlong out, jint countX, jint countY,
                                                                  jint countZ, jint strideY, jboolean accumulate,
                                                                  jboolean doublePrecision, jint mode, jdouble modeA,
                                                                  jdouble modeB, jlong perm, jdouble x0, jdouble y0,
                                                                  jdouble z0, jdouble stepX, jdouble stepY,
                                                                  jdouble stepZ, jdouble offset, jdouble amplitude) {
    // In 3d the target record carries its own sizes, and the stride passed is strideY rather than
    // the strideX of the 2d fills.
    Ostrem::perlinNoise3dFill(
        {jni::ptr<float>(out), countX, countY, countZ, strideY}, {{x0, stepX}, {y0, stepY}, {z0, stepZ}},
        {jni::isTrue(accumulate), jni::isTrue(doublePrecision), mode, modeA, modeB, offset, amplitude},
        jni::ptr<const std::uint8_t>(perm));
}

// The mode and its two values have no parameter names because they are not read; whatever the
// caller sends, the options get 0, 0.0, 0.0 in those places.
JNIEXPORT void JNICALL Java_natives_PerlinNoiseNative_noise3dGradFill(
    JNIEnv*, jclass, jlong outValues, jlong outDx, jlong outDy, jlong outDz, jint countX, jint countY, jint countZ,
    jint strideY, jboolean accumulate, jboolean doublePrecision, jint, jdouble, jdouble, jlong perm, jdouble x0,
    jdouble y0, jdouble z0, jdouble stepX, jdouble stepY, jdouble stepZ, jdouble offset, jdouble amplitude) {
    // The value array forms an inner record with sizes and stride, and the derivative pointers
    // follow it without any of their own, so all four arrays must be laid out alike.
    Ostrem::perlinNoise3dGradFill(
        {{jni::ptr<float>(outValues), countX, countY, countZ, strideY},
         jni::ptr<float>(outDx),
         jni::ptr<float>(outDy),
         jni::ptr<float>(outDz)},
        {{x0, stepX}, {y0, stepY}, {z0, stepZ}},
        {jni::isTrue(accumulate), jni::isTrue(doublePrecision), 0, 0.0, 0.0, offset, amplitude},
        jni::ptr<const std::uint8_t>(perm));
}
