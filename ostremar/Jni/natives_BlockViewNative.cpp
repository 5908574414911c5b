// natives.BlockViewNative: block views in the meshing contexts.
#include "natives_BlockViewNative.h"

#include "Population/MeshingContexts.h"
#include "Population/VoxelSynthesisCache.h"

using namespace Ostrem;

namespace {
template <class T> const T* record(jlong address) { return reinterpret_cast<const T*>(address); }
PBlockView* viewAt(jlong address) { return reinterpret_cast<PBlockView*>(address); }
jlong addressOf(const PBlockView* view) { return reinterpret_cast<jlong>(view); }
} // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_natives_BlockViewNative_createCore(JNIEnv*, jclass, jint contextIndex, jlong megaChunk,
                                                                jint kind) {
    return addressOf(createView(coreViewFactories, contextIndex, record<PMegaChunk>(megaChunk), kind));
}

JNIEXPORT jlong JNICALL Java_natives_BlockViewNative_createFace(JNIEnv*, jclass, jint contextIndex,
                                                                jlong megaChunkFace, jint kind) {
    return addressOf(createView(faceViewFactories, contextIndex, record<PMegaChunkFace>(megaChunkFace), kind));
}

JNIEXPORT jlong JNICALL Java_natives_BlockViewNative_createEdge(JNIEnv*, jclass, jint contextIndex,
                                                                jlong megaChunkEdge, jint kind) {
    return addressOf(createView(edgeViewFactories, contextIndex, record<PMegaChunkEdge>(megaChunkEdge), kind));
}

JNIEXPORT jlong JNICALL Java_natives_BlockViewNative_createCorner(JNIEnv*, jclass, jint contextIndex,
                                                                  jlong megaChunkCorner, jint kind) {
    return addressOf(
        createView(cornerViewFactories, contextIndex, record<PMegaChunkCorner>(megaChunkCorner), kind));
}

JNIEXPORT void JNICALL Java_natives_BlockViewNative_destroy(JNIEnv*, jclass, jint contextIndex, jlong view) {
    destroyView(contextAt(contextIndex), viewAt(view));
}

JNIEXPORT void JNICALL Java_natives_BlockViewNative_writeToGrid(JNIEnv*, jclass, jlong view, jlong grid) {
    writeToGrid(*viewAt(view), *reinterpret_cast<const DensityGrid*>(grid));
}

JNIEXPORT jint JNICALL Java_natives_BlockViewNative_getDensityScale(JNIEnv*, jclass, jlong view) {
    return viewAt(view)->getDensityScale();
}

JNIEXPORT void JNICALL Java_natives_BlockViewNative_computeBlockIdsAndDensitiesFromPadded(
    JNIEnv*, jclass, jint width, jint height, jint depth, jshort solidDensity, jlong blocksPadded,
    jlong densitiesPadded, jlong blocks, jlong densities) {
    computeBlockIdsAndDensitiesFromPadded(width, height, depth, static_cast<std::uint16_t>(solidDensity),
                                          reinterpret_cast<const std::uint8_t*>(blocksPadded),
                                          reinterpret_cast<std::uint16_t*>(densitiesPadded),
                                          reinterpret_cast<std::uint8_t*>(blocks),
                                          reinterpret_cast<std::int16_t*>(densities));
}

} // extern "C"
