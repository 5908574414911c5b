// natives.IsosurfaceExtractionNative: each native unpacks its arguments and
// runs one extraction.
#include "natives_IsosurfaceExtractionNative.h"

#include "JniArgs.h"

#include "Contracts.h"
#include "Meshing/MarchingCubes.h"
#include "Meshing/SurfaceNets.h"

using namespace Ostrem;

namespace {
// The checks below pass this name with a fixed number each, so moving the code does not change
// what they hand to OSTREM_ASSERT_AT.
constexpr const char* kFile = "Jni/natives_IsosurfaceExtractionNative";
} // namespace

// The unnamed jlong between pVertices and pResult is ignored, but it has to stay: the parameter
// list must match the Java declaration, and dropping it would shift pResult.
JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createMarchingCubesMesh(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jlong pVertices, jlong, jlong pResult) {
    return createMarchingCubesMesh(jni::ref<const DensityGrid>(grid), std::uint32_t(densityScale), tagA, tagB, offsetX,
                                   offsetY, offsetZ, jni::ptr<MeshVertex>(pVertices), jni::ptr<void>(pResult));
}

// The buffer combination picks the mode and must be consistent, before
// anything is written.
JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createMarchingCubesMeshSeparate(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jlong pVerticesOut0, jlong pVerticesOut1, jlong pVerticesOut2, jlong pResult) {
    // The addresses are converted first so that the checks and the call below work on the same
    // three pointers.
    MeshVertex* out0 = jni::ptr<MeshVertex>(pVerticesOut0);
    MeshVertex* out1 = jni::ptr<MeshVertex>(pVerticesOut1);
    MeshVertex* out2 = jni::ptr<MeshVertex>(pVerticesOut2);
    // The first buffer is required in both modes.
    OSTREM_ASSERT_AT(out0 != nullptr, "pVerticesOut0 != nullptr", kFile, 80);
    // The second buffer decides the mode, and the third must agree with it. Either out0 stands
    // alone or all three are set; out0 with out1 but no out2 fails the last check, and out0 with
    // out2 but no out1 fails the middle one. The branches have no braces, so OSTREM_ASSERT_AT must
    // expand to a single statement.
    if (out1 == nullptr)
        OSTREM_ASSERT_AT(out2 == nullptr, "pVerticesOut2 == nullptr", kFile, 87);
    else
        OSTREM_ASSERT_AT(out2 != nullptr, "pVerticesOut2 != nullptr", kFile, 95);
    // All three pointers go on even when two are null.
    return createMarchingCubesMeshSeparate(jni::ref<const DensityGrid>(grid), std::uint32_t(densityScale), tagA, tagB,
                                           offsetX, offsetY, offsetZ, out0, out1, out2, jni::ptr<void>(pResult));
}

// Unlike the marching cubes natives, this one also takes an index buffer, of signed 16-bit
// elements, and two slice buffers of CellEdgeVertices. The caller supplies all of them; nothing is
// allocated here.
JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createSurfaceNetsMesh(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jlong pSliceBufferA, jlong pSliceBufferB, jlong pVertices, jlong pIndices, jlong pResult) {
    return createSurfaceNetsMesh(jni::ref<const DensityGrid>(grid), std::uint32_t(densityScale), tagA, tagB, offsetX,
                                 offsetY, offsetZ, jni::ptr<CellEdgeVertices>(pSliceBufferA),
                                 jni::ptr<CellEdgeVertices>(pSliceBufferB), jni::ptr<MeshVertex>(pVertices),
                                 jni::ptr<std::int16_t>(pIndices), jni::ptr<void>(pResult));
}

// Takes the same buffers as the surface nets native, with four tuning values between the offsets
// and the buffers. They are forwarded unchecked, and the three neighbouring floats must keep their
// order, since a swap would still compile.
JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createDualContouringMesh(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jint maxIterations, jfloat stepSize, jfloat errorThreshold, jfloat normalGroupCosine,
    jlong pSliceBufferA, jlong pSliceBufferB, jlong pVertices, jlong pIndices, jlong pResult) {
    return createDualContouringMesh(jni::ref<const DensityGrid>(grid), std::uint32_t(densityScale), tagA, tagB, offsetX,
                                    offsetY, offsetZ, maxIterations, stepSize, errorThreshold, normalGroupCosine,
                                    jni::ptr<CellEdgeVertices>(pSliceBufferA),
                                    jni::ptr<CellEdgeVertices>(pSliceBufferB), jni::ptr<MeshVertex>(pVertices),
                                    jni::ptr<std::int16_t>(pIndices), jni::ptr<void>(pResult));
}
