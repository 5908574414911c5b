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

} // extern "C"
