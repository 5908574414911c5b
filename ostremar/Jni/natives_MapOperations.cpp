// natives.MapOperations: unpacks the arguments and calls the float-map kernels.
#include "natives_MapOperations.h"

#include "maps/MapOperations.h"

using namespace Ostrem;

namespace {

MapShape shapeOf(jint rows, jint width) { return {rows, width}; }
FloatMap2d mapAt(jlong address, jint stride) { return {reinterpret_cast<float*>(address), stride}; }
StridedFloatMap2d mapAt(jlong address, jint rowStride, jint elemStride) {
    return {reinterpret_cast<float*>(address), rowStride, elemStride};
}

AffineParams affineOf(jfloat inScale, jfloat inOffset, jfloat outScale, jfloat outOffset) {
    return {inScale, inOffset, outScale, outOffset};
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsAdd(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                               jint mapStride, jfloat c) {
    mapFloatsAdd(shapeOf(rows, width), mapAt(map, mapStride), c);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMul(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                               jint mapStride, jfloat c) {
    mapFloatsMul(shapeOf(rows, width), mapAt(map, mapStride), c);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMadd(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                jint mapStride, jfloat scale, jfloat offset) {
    mapFloatsMadd(shapeOf(rows, width), mapAt(map, mapStride), scale, offset);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsNegate(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                  jint mapStride) {
    mapFloatsNegate(shapeOf(rows, width), mapAt(map, mapStride));
}

JNIEXPORT void JNICALL Java_natives_MapOperations_fillFloats(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                             jint rowStride, jint elemStride, jfloat value) {
    fillFloats(shapeOf(rows, width), mapAt(map, rowStride, elemStride), value);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_addFloats(JNIEnv*, jclass, jint rows, jint width, jlong dst,
                                                            jint dstRowStride, jint dstElemStride, jlong src,
                                                            jint srcRowStride, jint srcElemStride) {
    addFloats(shapeOf(rows, width), mapAt(dst, dstRowStride, dstElemStride), mapAt(src, srcRowStride, srcElemStride));
}

JNIEXPORT void JNICALL Java_natives_MapOperations_subFloats(JNIEnv*, jclass, jint rows, jint width, jlong dst,
                                                            jint dstRowStride, jint dstElemStride, jlong src,
                                                            jint srcRowStride, jint srcElemStride) {
    subFloats(shapeOf(rows, width), mapAt(dst, dstRowStride, dstElemStride), mapAt(src, srcRowStride, srcElemStride));
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mulFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                            jint aStride, jlong b, jint bStride, jlong out,
                                                            jint outStride, jboolean accumulate) {
    mulFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(out, outStride), accumulate != 0);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_divFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                            jint aStride, jlong b, jint bStride, jlong out,
                                                            jint outStride, jboolean accumulate) {
    divFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(out, outStride), accumulate != 0);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_lerpFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                             jint aStride, jlong b, jint bStride, jlong t,
                                                             jint tStride, jlong out, jint outStride,
                                                             jboolean accumulate) {
    lerpFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(t, tStride), mapAt(out, outStride),
               accumulate != 0);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_lerpFloatsConstWeight(JNIEnv*, jclass, jint rows, jint width,
                                                                        jlong a, jint aStride, jlong b, jint bStride,
                                                                        jfloat t, jlong out, jint outStride,
                                                                        jboolean accumulate) {
    lerpFloatsConstWeight(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), t, mapAt(out, outStride),
                          accumulate != 0);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_minFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                            jint aStride, jlong b, jint bStride, jlong out,
                                                            jint outStride, jboolean accumulate) {
    minFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(out, outStride), accumulate != 0);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_maxFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                            jint aStride, jlong b, jint bStride, jlong out,
                                                            jint outStride, jboolean accumulate) {
    maxFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(out, outStride), accumulate != 0);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMinConst(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                    jint mapStride, jfloat c) {
    mapFloatsMinConst(shapeOf(rows, width), mapAt(map, mapStride), c);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMaxConst(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                    jint mapStride, jfloat c) {
    mapFloatsMaxConst(shapeOf(rows, width), mapAt(map, mapStride), c);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsClampConst(JNIEnv*, jclass, jint rows, jint width,
                                                                      jlong map, jint mapStride, jfloat lo, jfloat hi) {
    mapFloatsClampConst(shapeOf(rows, width), mapAt(map, mapStride), lo, hi);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_sminFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                             jint aStride, jlong b, jint bStride, jfloat k, jlong out,
                                                             jint outStride, jboolean accumulate) {
    sminFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), k, mapAt(out, outStride), accumulate != 0);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_smaxFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                             jint aStride, jlong b, jint bStride, jfloat k, jlong out,
                                                             jint outStride, jboolean accumulate) {
    smaxFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), k, mapAt(out, outStride), accumulate != 0);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsCosine(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                  jint mapStride, jfloat rowSlope, jfloat colSlope,
                                                                  jfloat inScale, jfloat inOffset, jfloat outScale,
                                                                  jfloat outOffset) {
    mapFloatsCosine(shapeOf(rows, width), mapAt(map, mapStride), rowSlope, colSlope,
                    affineOf(inScale, inOffset, outScale, outOffset));
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsSine(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                jint mapStride, jfloat rowSlope, jfloat colSlope,
                                                                jfloat inScale, jfloat inOffset, jfloat outScale,
                                                                jfloat outOffset) {
    mapFloatsSine(shapeOf(rows, width), mapAt(map, mapStride), rowSlope, colSlope,
                  affineOf(inScale, inOffset, outScale, outOffset));
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsExp(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                               jint mapStride, jfloat inScale, jfloat inOffset,
                                                               jfloat outScale, jfloat outOffset) {
    mapFloatsExp(shapeOf(rows, width), mapAt(map, mapStride), affineOf(inScale, inOffset, outScale, outOffset));
}

JNIEXPORT void JNICALL Java_natives_MapOperations_powFloats(JNIEnv*, jclass, jint rows, jint width, jlong in,
                                                            jint inStride, jlong out, jint outStride, jbyte assignType,
                                                            jfloat power, jfloat inScale, jfloat inOffset,
                                                            jfloat outScale, jfloat outOffset) {
    powFloats(shapeOf(rows, width), mapAt(in, inStride), mapAt(out, outStride), assignType, power,
              affineOf(inScale, inOffset, outScale, outOffset));
}

} // extern "C"
