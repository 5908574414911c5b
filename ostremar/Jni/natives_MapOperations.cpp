// natives.MapOperations: unpacks the arguments and calls the float-map kernels.
#include "natives_MapOperations.h"

#include "JniArgs.h"

#include "maps/DerivativeMaps.h"
#include "maps/MapOperations.h"

using namespace Ostrem;

namespace {

// Packs the loose numbers and addresses of each native into the small records the float-map
// kernels take. Every native here makes one kernel call: the shape comes first, then the maps,
// then any constants or flags. The records are temporary views, so the float memory stays the
// caller's. Sizes, strides and addresses are not checked here; zero or negative rows or width give
// a shape whose empty() is true.
MapShape shapeOf(jint rows, jint width) { return {rows, width}; }
// Two arguments give the row-strided form, three the element-strided one below. The stride counts
// floats, not bytes: with stride 6, row 2 starts at element 12, which is byte 48.
FloatMap2d mapAt(jlong address, jint stride) { return {jni::ptr<float>(address), stride}; }
// Used where a map's elements need not be adjacent. With rowStride 8 and elemStride 2, element (1,
// 3) is at 1 * 8 + 3 * 2 = 14.
StridedFloatMap2d mapAt(jlong address, jint rowStride, jint elemStride) {
    return {jni::ptr<float>(address), rowStride, elemStride};
}

// The three addresses are independent, so the channels may lie anywhere in memory, but they must
// share one stride. All are plain jlong values, so a mix-up of values, dx and dy would compile
// unnoticed.
ValsGrads2d tripleAt(jlong values, jlong dx, jlong dy, jint stride) {
    return {jni::ptr<float>(values), jni::ptr<float>(dx), jni::ptr<float>(dy), stride};
}

// The braces fill AffineParams by position, so this order must match the order of its fields.
// Input scale and offset come before output scale and offset.
AffineParams affineOf(jfloat inScale, jfloat inOffset, jfloat outScale, jfloat outOffset) {
    return {inScale, inOffset, outScale, outOffset};
}

} // namespace

// Only one map is passed and nothing is returned, so the map is both the input and the place of
// the result. The other kernels that take a single map work the same way.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsAdd(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                               jint mapStride, jfloat c) {
    mapFloatsAdd(shapeOf(rows, width), mapAt(map, mapStride), c);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMul(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                               jint mapStride, jfloat c) {
    mapFloatsMul(shapeOf(rows, width), mapAt(map, mapStride), c);
}

// Scale goes before offset. Both are jfloat, so exchanging them would compile.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMadd(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                jint mapStride, jfloat scale, jfloat offset) {
    mapFloatsMadd(shapeOf(rows, width), mapAt(map, mapStride), scale, offset);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsNegate(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                  jint mapStride) {
    mapFloatsNegate(shapeOf(rows, width), mapAt(map, mapStride));
}

// The three-argument mapAt is chosen here, so a fill can address one channel of interleaved data:
// with elemStride 3, a row's elements lie at offsets 0, 3, 6 and so on from its start.
JNIEXPORT void JNICALL Java_natives_MapOperations_fillFloats(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                             jint rowStride, jint elemStride, jfloat value) {
    fillFloats(shapeOf(rows, width), mapAt(map, rowStride, elemStride), value);
}

// The destination comes first here, whereas the kernels with a separate output take it last. Each
// side has its own row and element stride, so a dense map can be combined with an interleaved one.
JNIEXPORT void JNICALL Java_natives_MapOperations_addFloats(JNIEnv*, jclass, jint rows, jint width, jlong dst,
                                                            jint dstRowStride, jint dstElemStride, jlong src,
                                                            jint srcRowStride, jint srcElemStride) {
    addFloats(shapeOf(rows, width), mapAt(dst, dstRowStride, dstElemStride), mapAt(src, srcRowStride, srcElemStride));
}

// Has the same argument order as addFloats, but here the order of the operands affects the result,
// so dst and src must not be exchanged.
JNIEXPORT void JNICALL Java_natives_MapOperations_subFloats(JNIEnv*, jclass, jint rows, jint width, jlong dst,
                                                            jint dstRowStride, jint dstElemStride, jlong src,
                                                            jint srcRowStride, jint srcElemStride) {
    subFloats(shapeOf(rows, width), mapAt(dst, dstRowStride, dstElemStride), mapAt(src, srcRowStride, srcElemStride));
}

// Inputs and output each have their own stride, so padded and dense maps can be mixed in one call,
// but the single shape applies to all three.
JNIEXPORT void JNICALL Java_natives_MapOperations_mulFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                            jint aStride, jlong b, jint bStride, jlong out,
                                                            jint outStride, jboolean accumulate) {
    // The jboolean becomes a C++ bool by comparison with JNI_FALSE, so any non-zero byte counts as
    // true.
    mulFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(out, outStride),
              jni::isTrue(accumulate));
}

// The operands are not interchangeable as they are in mulFloats: a has to stay ahead of b.
// Divisors are not examined here, so a zero in b reaches the kernel as it is.
JNIEXPORT void JNICALL Java_natives_MapOperations_divFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                            jint aStride, jlong b, jint bStride, jlong out,
                                                            jint outStride, jboolean accumulate) {
    divFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(out, outStride),
              jni::isTrue(accumulate));
}

// The weight is a whole map with its own stride, placed after both inputs and before the output.
// It must cover the same rows and width as the others.
JNIEXPORT void JNICALL Java_natives_MapOperations_lerpFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                             jint aStride, jlong b, jint bStride, jlong t, jint tStride,
                                                             jlong out, jint outStride, jboolean accumulate) {
    lerpFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(t, tStride), mapAt(out, outStride),
               jni::isTrue(accumulate));
}

// Here t is one number for the whole map, so it has no address or stride, yet it keeps the
// weight's place between b and out.
JNIEXPORT void JNICALL Java_natives_MapOperations_lerpFloatsConstWeight(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                                        jint aStride, jlong b, jint bStride, jfloat t,
                                                                        jlong out, jint outStride,
                                                                        jboolean accumulate) {
    lerpFloatsConstWeight(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), t, mapAt(out, outStride),
                          jni::isTrue(accumulate));
}

// Compares two maps; mapFloatsMinConst takes a constant instead and works within a single map.
JNIEXPORT void JNICALL Java_natives_MapOperations_minFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                            jint aStride, jlong b, jint bStride, jlong out,
                                                            jint outStride, jboolean accumulate) {
    minFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(out, outStride),
              jni::isTrue(accumulate));
}

// Its parameter list is identical to that of minFloats, so calling the wrong one of the two would
// compile without complaint.
JNIEXPORT void JNICALL Java_natives_MapOperations_maxFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                            jint aStride, jlong b, jint bStride, jlong out,
                                                            jint outStride, jboolean accumulate) {
    maxFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), mapAt(out, outStride),
              jni::isTrue(accumulate));
}

// The bound is passed on as it comes, including a NaN or an infinity.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMinConst(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                    jint mapStride, jfloat c) {
    mapFloatsMinConst(shapeOf(rows, width), mapAt(map, mapStride), c);
}

JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMaxConst(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                    jint mapStride, jfloat c) {
    mapFloatsMaxConst(shapeOf(rows, width), mapAt(map, mapStride), c);
}

// The lower bound goes first. The two are not compared here, so lo greater than hi is handed on
// unchanged.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsClampConst(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                      jint mapStride, jfloat lo, jfloat hi) {
    mapFloatsClampConst(shapeOf(rows, width), mapAt(map, mapStride), lo, hi);
}

// The extra float k sits between the inputs and the output, both in the Java signature and in the
// kernel call. Its value is not checked, so zero and negative numbers are passed on.
JNIEXPORT void JNICALL Java_natives_MapOperations_sminFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                             jint aStride, jlong b, jint bStride, jfloat k, jlong out,
                                                             jint outStride, jboolean accumulate) {
    sminFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), k, mapAt(out, outStride),
               jni::isTrue(accumulate));
}

// Mirrors sminFloats argument for argument, with k in the same place.
JNIEXPORT void JNICALL Java_natives_MapOperations_smaxFloats(JNIEnv*, jclass, jint rows, jint width, jlong a,
                                                             jint aStride, jlong b, jint bStride, jfloat k, jlong out,
                                                             jint outStride, jboolean accumulate) {
    smaxFloats(shapeOf(rows, width), mapAt(a, aStride), mapAt(b, bStride), k, mapAt(out, outStride),
               jni::isTrue(accumulate));
}

// The two slopes stay separate arguments, and only the last four floats are packed into
// AffineParams. Six floats in a row arrive from Java, so their order is the only thing that tells
// them apart.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsCosine(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                  jint mapStride, jfloat rowSlope, jfloat colSlope,
                                                                  jfloat inScale, jfloat inOffset, jfloat outScale,
                                                                  jfloat outOffset) {
    mapFloatsCosine(shapeOf(rows, width), mapAt(map, mapStride), rowSlope, colSlope,
                    affineOf(inScale, inOffset, outScale, outOffset));
}

// Takes its arguments exactly as mapFloatsCosine does, so a change to one signature usually needs
// the same change in the other, and in the Java declaration.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsSine(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                                jint mapStride, jfloat rowSlope, jfloat colSlope,
                                                                jfloat inScale, jfloat inOffset, jfloat outScale,
                                                                jfloat outOffset) {
    mapFloatsSine(shapeOf(rows, width), mapAt(map, mapStride), rowSlope, colSlope,
                  affineOf(inScale, inOffset, outScale, outOffset));
}

// There are no slopes here: the affine values alone accompany the map.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsExp(JNIEnv*, jclass, jint rows, jint width, jlong map,
                                                               jint mapStride, jfloat inScale, jfloat inOffset,
                                                               jfloat outScale, jfloat outOffset) {
    mapFloatsExp(shapeOf(rows, width), mapAt(map, mapStride), affineOf(inScale, inOffset, outScale, outOffset));
}

// Reads from one map and writes to another, each with its own stride. In place of the accumulate
// flag it takes assignType, a byte that is forwarded as a number.
JNIEXPORT void JNICALL Java_natives_MapOperations_powFloats(JNIEnv*, jclass, jint rows, jint width, jlong in,
                                                            jint inStride, jlong out, jint outStride, jbyte assignType,
                                                            jfloat power, jfloat inScale, jfloat inOffset,
                                                            jfloat outScale, jfloat outOffset) {
    // Because assignType is not a boolean, it must not go through jni::isTrue, which would reduce
    // every non-zero value to true.
    powFloats(shapeOf(rows, width), mapAt(in, inStride), mapAt(out, outStride), assignType, power,
              affineOf(inScale, inOffset, outScale, outOffset));
}

// The natives ending in D work on value maps with derivatives, so each operand grows from one
// address to three: values, derivative along rows, derivative along columns. One stride still
// serves all three channels of an operand. The derivatives must accompany the values because the
// derivative of a product depends on the values of both factors as well as on their slopes.
JNIEXPORT void JNICALL Java_natives_MapOperations_mulFloatsD(JNIEnv*, jclass, jint rows, jint width, jlong aV,
                                                             jlong aDx, jlong aDy, jint aStride, jlong bV, jlong bDx,
                                                             jlong bDy, jint bStride, jlong outV, jlong outDx,
                                                             jlong outDy, jint outStride, jboolean accumulate) {
    mulFloatsD(shapeOf(rows, width), tripleAt(aV, aDx, aDy, aStride), tripleAt(bV, bDx, bDy, bStride),
               tripleAt(outV, outDx, outDy, outStride), jni::isTrue(accumulate));
}

// The quotient's derivative needs the values and derivatives of both operands, so all six input
// channels are passed. As in divFloats, a and b are not interchangeable.
JNIEXPORT void JNICALL Java_natives_MapOperations_divFloatsD(JNIEnv*, jclass, jint rows, jint width, jlong aV,
                                                             jlong aDx, jlong aDy, jint aStride, jlong bV, jlong bDx,
                                                             jlong bDy, jint bStride, jlong outV, jlong outDx,
                                                             jlong outDy, jint outStride, jboolean accumulate) {
    divFloatsD(shapeOf(rows, width), tripleAt(aV, aDx, aDy, aStride), tripleAt(bV, bDx, bDy, bStride),
               tripleAt(outV, outDx, outDy, outStride), jni::isTrue(accumulate));
}

// The weight is a full triple too: where it varies across the map, its own slope contributes to
// the slope of the blend.
JNIEXPORT void JNICALL Java_natives_MapOperations_lerpFloatsD(JNIEnv*, jclass, jint rows, jint width, jlong aV,
                                                              jlong aDx, jlong aDy, jint aStride, jlong bV, jlong bDx,
                                                              jlong bDy, jint bStride, jlong tV, jlong tDx, jlong tDy,
                                                              jint tStride, jlong outV, jlong outDx, jlong outDy,
                                                              jint outStride, jboolean accumulate) {
    lerpFloatsD(shapeOf(rows, width), tripleAt(aV, aDx, aDy, aStride), tripleAt(bV, bDx, bDy, bStride),
                tripleAt(tV, tDx, tDy, tStride), tripleAt(outV, outDx, outDy, outStride), jni::isTrue(accumulate));
}

// A constant weight has zero slope, so a single float replaces the weight's triple, and no
// derivative channels are needed for it.
JNIEXPORT void JNICALL Java_natives_MapOperations_lerpFloatsConstWeightD(JNIEnv*, jclass, jint rows, jint width,
                                                                         jlong aV, jlong aDx, jlong aDy, jint aStride,
                                                                         jlong bV, jlong bDx, jlong bDy, jint bStride,
                                                                         jfloat t, jlong outV, jlong outDx, jlong outDy,
                                                                         jint outStride, jboolean accumulate) {
    lerpFloatsConstWeightD(shapeOf(rows, width), tripleAt(aV, aDx, aDy, aStride), tripleAt(bV, bDx, bDy, bStride), t,
                           tripleAt(outV, outDx, outDy, outStride), jni::isTrue(accumulate));
}

// Each operand's derivatives travel with its values, since the slope of a minimum is that of
// whichever operand is smaller at that element.
JNIEXPORT void JNICALL Java_natives_MapOperations_minFloatsD(JNIEnv*, jclass, jint rows, jint width, jlong aV,
                                                             jlong aDx, jlong aDy, jint aStride, jlong bV, jlong bDx,
                                                             jlong bDy, jint bStride, jlong outV, jlong outDx,
                                                             jlong outDy, jint outStride, jboolean accumulate) {
    minFloatsD(shapeOf(rows, width), tripleAt(aV, aDx, aDy, aStride), tripleAt(bV, bDx, bDy, bStride),
               tripleAt(outV, outDx, outDy, outStride), jni::isTrue(accumulate));
}

// The mirror of minFloatsD, with the same twelve map arguments in the same order.
JNIEXPORT void JNICALL Java_natives_MapOperations_maxFloatsD(JNIEnv*, jclass, jint rows, jint width, jlong aV,
                                                             jlong aDx, jlong aDy, jint aStride, jlong bV, jlong bDx,
                                                             jlong bDy, jint bStride, jlong outV, jlong outDx,
                                                             jlong outDy, jint outStride, jboolean accumulate) {
    maxFloatsD(shapeOf(rows, width), tripleAt(aV, aDx, aDy, aStride), tripleAt(bV, bDx, bDy, bStride),
               tripleAt(outV, outDx, outDy, outStride), jni::isTrue(accumulate));
}

// The one triple holds both input and result, so the original values and derivatives are gone
// afterwards unless the caller has kept a copy.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMinConstD(JNIEnv*, jclass, jint rows, jint width, jlong mapV,
                                                                     jlong mapDx, jlong mapDy, jint mapStride,
                                                                     jfloat c) {
    mapFloatsMinConstD(shapeOf(rows, width), tripleAt(mapV, mapDx, mapDy, mapStride), c);
}

// The bound is a constant, so it has no derivative channels of its own.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsMaxConstD(JNIEnv*, jclass, jint rows, jint width, jlong mapV,
                                                                     jlong mapDx, jlong mapDy, jint mapStride,
                                                                     jfloat c) {
    mapFloatsMaxConstD(shapeOf(rows, width), tripleAt(mapV, mapDx, mapDy, mapStride), c);
}

// As in mapFloatsClampConst, lo precedes hi and their order is not verified.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsClampConstD(JNIEnv*, jclass, jint rows, jint width,
                                                                       jlong mapV, jlong mapDx, jlong mapDy,
                                                                       jint mapStride, jfloat lo, jfloat hi) {
    mapFloatsClampConstD(shapeOf(rows, width), tripleAt(mapV, mapDx, mapDy, mapStride), lo, hi);
}

// The float k stands between the b triple and the output triple, matching its place in sminFloats.
JNIEXPORT void JNICALL Java_natives_MapOperations_sminFloatsD(JNIEnv*, jclass, jint rows, jint width, jlong aV,
                                                              jlong aDx, jlong aDy, jint aStride, jlong bV, jlong bDx,
                                                              jlong bDy, jint bStride, jfloat k, jlong outV,
                                                              jlong outDx, jlong outDy, jint outStride,
                                                              jboolean accumulate) {
    sminFloatsD(shapeOf(rows, width), tripleAt(aV, aDx, aDy, aStride), tripleAt(bV, bDx, bDy, bStride), k,
                tripleAt(outV, outDx, outDy, outStride), jni::isTrue(accumulate));
}

// Only the kernel differs from sminFloatsD; the argument layout is the same.
JNIEXPORT void JNICALL Java_natives_MapOperations_smaxFloatsD(JNIEnv*, jclass, jint rows, jint width, jlong aV,
                                                              jlong aDx, jlong aDy, jint aStride, jlong bV, jlong bDx,
                                                              jlong bDy, jint bStride, jfloat k, jlong outV,
                                                              jlong outDx, jlong outDy, jint outStride,
                                                              jboolean accumulate) {
    smaxFloatsD(shapeOf(rows, width), tripleAt(aV, aDx, aDy, aStride), tripleAt(bV, bDx, bDy, bStride), k,
                tripleAt(outV, outDx, outDy, outStride), jni::isTrue(accumulate));
}

// The slopes are given along rows and columns, the same two directions in which the dx and dy
// channels hold derivatives. Swapping rowSlope and colSlope would therefore disturb the
// derivatives as well as the values.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsCosineD(JNIEnv*, jclass, jint rows, jint width, jlong mapV,
                                                                   jlong mapDx, jlong mapDy, jint mapStride,
                                                                   jfloat rowSlope, jfloat colSlope, jfloat inScale,
                                                                   jfloat inOffset, jfloat outScale, jfloat outOffset) {
    mapFloatsCosineD(shapeOf(rows, width), tripleAt(mapV, mapDx, mapDy, mapStride), rowSlope, colSlope,
                     affineOf(inScale, inOffset, outScale, outOffset));
}

// Slopes and affine values are passed just as for mapFloatsCosineD.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapFloatsSineD(JNIEnv*, jclass, jint rows, jint width, jlong mapV,
                                                                 jlong mapDx, jlong mapDy, jint mapStride,
                                                                 jfloat rowSlope, jfloat colSlope, jfloat inScale,
                                                                 jfloat inOffset, jfloat outScale, jfloat outOffset) {
    mapFloatsSineD(shapeOf(rows, width), tripleAt(mapV, mapDx, mapDy, mapStride), rowSlope, colSlope,
                   affineOf(inScale, inOffset, outScale, outOffset));
}

// This kernel and the next carry ValsGrads2d in their names instead of the D suffix, but they take
// the same triple of channels with one shared stride.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapValsGrads2dExp(JNIEnv*, jclass, jint rows, jint width, jlong mapV,
                                                                    jlong mapDx, jlong mapDy, jint mapStride,
                                                                    jfloat inScale, jfloat inOffset, jfloat outScale,
                                                                    jfloat outOffset) {
    mapValsGrads2dExp(shapeOf(rows, width), tripleAt(mapV, mapDx, mapDy, mapStride),
                      affineOf(inScale, inOffset, outScale, outOffset));
}

// Has the same argument list as mapValsGrads2dExp. No counterpart for plain maps exists among
// these natives.
JNIEXPORT void JNICALL Java_natives_MapOperations_mapValsGrads2dAbs(JNIEnv*, jclass, jint rows, jint width, jlong mapV,
                                                                    jlong mapDx, jlong mapDy, jint mapStride,
                                                                    jfloat inScale, jfloat inOffset, jfloat outScale,
                                                                    jfloat outOffset) {
    mapValsGrads2dAbs(shapeOf(rows, width), tripleAt(mapV, mapDx, mapDy, mapStride),
                      affineOf(inScale, inOffset, outScale, outOffset));
}

// Input and output are separate triples, each with its own stride. As in powFloats, assignType
// takes the place of an accumulate flag.
JNIEXPORT void JNICALL Java_natives_MapOperations_powFloatsD(JNIEnv*, jclass, jint rows, jint width, jlong inV,
                                                             jlong inDx, jlong inDy, jint inStride, jlong outV,
                                                             jlong outDx, jlong outDy, jint outStride, jbyte assignType,
                                                             jfloat power, jfloat inScale, jfloat inOffset,
                                                             jfloat outScale, jfloat outOffset) {
    // The byte is passed on unconverted, and the power stays outside AffineParams, ahead of the
    // four packed floats.
    powFloatsD(shapeOf(rows, width), tripleAt(inV, inDx, inDy, inStride), tripleAt(outV, outDx, outDy, outStride),
               assignType, power, affineOf(inScale, inOffset, outScale, outOffset));
}
