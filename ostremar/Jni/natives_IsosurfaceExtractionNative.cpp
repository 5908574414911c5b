// natives.IsosurfaceExtractionNative: each native unpacks its arguments and
// runs one extraction.
#include "natives_IsosurfaceExtractionNative.h"

#include "Contracts.h"
#include "Meshing/MarchingCubes.h"
#include "Meshing/SurfaceNets.h"

using namespace Ostrem;

namespace {
constexpr const char* kFile = "Jni/natives_IsosurfaceExtractionNative";
template <class T> T* address(jlong a) { return reinterpret_cast<T*>(a); }
const DensityGrid& gridAt(jlong a) { return *reinterpret_cast<const DensityGrid*>(a); }
} // namespace

JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createMarchingCubesMesh(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jlong pVertices, jlong, jlong pResult) {
    return createMarchingCubesMesh(gridAt(grid), std::uint32_t(densityScale), tagA, tagB, offsetX, offsetY,
                                   offsetZ, address<MeshVertex>(pVertices), address<void>(pResult));
}

// The buffer combination picks the mode and must be consistent, before
// anything is written.
JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createMarchingCubesMeshSeparate(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jlong pVerticesOut0, jlong pVerticesOut1, jlong pVerticesOut2, jlong pResult) {
    MeshVertex* out0 = address<MeshVertex>(pVerticesOut0);
    MeshVertex* out1 = address<MeshVertex>(pVerticesOut1);
    MeshVertex* out2 = address<MeshVertex>(pVerticesOut2);
    OSTREM_ASSERT_AT(out0 != nullptr, "pVerticesOut0 != nullptr", kFile, 80);
    if (out1 == nullptr)
        OSTREM_ASSERT_AT(out2 == nullptr, "pVerticesOut2 == nullptr", kFile, 87);
    else
        OSTREM_ASSERT_AT(out2 != nullptr, "pVerticesOut2 != nullptr", kFile, 95);
    return createMarchingCubesMeshSeparate(gridAt(grid), std::uint32_t(densityScale), tagA, tagB, offsetX, offsetY,
                                           offsetZ, out0, out1, out2, address<void>(pResult));
}

JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createSurfaceNetsMesh(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jlong pSliceBufferA, jlong pSliceBufferB, jlong pVertices, jlong pIndices, jlong pResult) {
    return createSurfaceNetsMesh(gridAt(grid), std::uint32_t(densityScale), tagA, tagB, offsetX, offsetY, offsetZ,
                                 address<CellEdgeVertices>(pSliceBufferA), address<CellEdgeVertices>(pSliceBufferB),
                                 address<MeshVertex>(pVertices), address<std::int16_t>(pIndices),
                                 address<void>(pResult));
}

JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createDualContouringMesh(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jint maxIterations, jfloat stepSize, jfloat errorThreshold, jfloat normalGroupCosine,
    jlong pSliceBufferA, jlong pSliceBufferB, jlong pVertices, jlong pIndices, jlong pResult) {
    return createDualContouringMesh(gridAt(grid), std::uint32_t(densityScale), tagA, tagB, offsetX, offsetY,
                                    offsetZ, maxIterations, stepSize, errorThreshold, normalGroupCosine,
                                    address<CellEdgeVertices>(pSliceBufferA),
                                    address<CellEdgeVertices>(pSliceBufferB), address<MeshVertex>(pVertices),
                                    address<std::int16_t>(pIndices), address<void>(pResult));
}
