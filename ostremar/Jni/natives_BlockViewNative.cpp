// natives.BlockViewNative: block views in the meshing contexts.
#include "natives_BlockViewNative.h"

#include "JniArgs.h"

#include "Population/MeshingContexts.h"
#include "Population/VoxelSynthesisCache.h"

using namespace Ostrem;

// Turns the jlong handles Java holds into typed pointers and forwards them to the meshing code,
// adding no checks of its own. Each of the four create natives differs only in its factory table
// and source record type. The address it returns is what writeToGrid, getDensityScale and destroy
// later take back as a PBlockView. The contexts behind contextIndex exist only between JNI_OnLoad
// and JNI_OnUnload, so views have to be created and destroyed within that span.
JNIEXPORT jlong JNICALL Java_natives_BlockViewNative_createCore(JNIEnv*, jclass, jint contextIndex, jlong megaChunk,
                                                                jint kind) {
    // The address passes through const void* and is later read back as PBlockView*, so createView
    // has to yield a pointer that is valid as exactly that type.
    return jni::addressOf(createView(coreViewFactories, contextIndex, jni::ptr<const PMegaChunk>(megaChunk), kind));
}

// The jlong does not carry the source's type: passing a core chunk's address here would compile
// and be read as a PMegaChunkFace.
JNIEXPORT jlong JNICALL Java_natives_BlockViewNative_createFace(JNIEnv*, jclass, jint contextIndex, jlong megaChunkFace,
                                                                jint kind) {
    return jni::addressOf(
        createView(faceViewFactories, contextIndex, jni::ptr<const PMegaChunkFace>(megaChunkFace), kind));
}

JNIEXPORT jlong JNICALL Java_natives_BlockViewNative_createEdge(JNIEnv*, jclass, jint contextIndex, jlong megaChunkEdge,
                                                                jint kind) {
    return jni::addressOf(
        createView(edgeViewFactories, contextIndex, jni::ptr<const PMegaChunkEdge>(megaChunkEdge), kind));
}

JNIEXPORT jlong JNICALL Java_natives_BlockViewNative_createCorner(JNIEnv*, jclass, jint contextIndex,
                                                                  jlong megaChunkCorner, jint kind) {
    return jni::addressOf(
        createView(cornerViewFactories, contextIndex, jni::ptr<const PMegaChunkCorner>(megaChunkCorner), kind));
}

// The view does not travel alone: its context is looked up from the index again, so Java has to
// keep contextIndex beside the view's address.
JNIEXPORT void JNICALL Java_natives_BlockViewNative_destroy(JNIEnv*, jclass, jint contextIndex, jlong view) {
    destroyView(contextAt(contextIndex), jni::ptr<PBlockView>(view));
}

// Both addresses are dereferenced at once, so neither may be 0. The const covers only the grid
// record; the arrays it points to remain writable, and setGrid must have filled in their addresses
// first.
JNIEXPORT void JNICALL Java_natives_BlockViewNative_writeToGrid(JNIEnv*, jclass, jlong view, jlong grid) {
    writeToGrid(jni::ref<PBlockView>(view), jni::ref<const DensityGrid>(grid));
}

// The view must not be 0, as the method is called directly on it. The extraction natives take a
// density scale as a jint too.
JNIEXPORT jint JNICALL Java_natives_BlockViewNative_getDensityScale(JNIEnv*, jclass, jlong view) {
    return jni::ptr<PBlockView>(view)->getDensityScale();
}

JNIEXPORT void JNICALL Java_natives_BlockViewNative_computeBlockIdsAndDensitiesFromPadded(
    JNIEnv*, jclass, jint width, jint height, jint depth, jshort solidDensity, jlong blocksPadded,
    jlong densitiesPadded, jlong blocks, jlong densities) {
    // Java has no unsigned 16-bit integer, so solidDensity arrives signed and is reinterpreted: -1
    // becomes 65535. The padded densities are unsigned as well, while the final densities are
    // signed. Of the four arrays only blocksPadded is const.
    computeBlockIdsAndDensitiesFromPadded(
        width, height, depth, static_cast<std::uint16_t>(solidDensity), jni::ptr<const std::uint8_t>(blocksPadded),
        jni::ptr<std::uint16_t>(densitiesPadded), jni::ptr<std::uint8_t>(blocks), jni::ptr<std::int16_t>(densities));
}
