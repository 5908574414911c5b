// natives.IsosurfaceExtractionNative: each native unpacks its arguments and
// runs one extraction.
#include "natives_IsosurfaceExtractionNative.h"

#include "Meshing/MarchingCubes.h"
#include "Meshing/SurfaceNets.h"

using namespace Ostrem;

namespace {
template <class T> T* address(jlong a) { return reinterpret_cast<T*>(a); }
const DensityGrid& gridAt(jlong a) { return *reinterpret_cast<const DensityGrid*>(a); }
} // namespace

JNIEXPORT jint JNICALL Java_natives_IsosurfaceExtractionNative_createMarchingCubesMesh(
    JNIEnv*, jclass, jlong grid, jint densityScale, jshort tagA, jshort tagB, jfloat offsetX, jfloat offsetY,
    jfloat offsetZ, jlong pVertices, jlong, jlong pResult) {
    return createMarchingCubesMesh(gridAt(grid), std::uint32_t(densityScale), tagA, tagB, offsetX, offsetY,
                                   offsetZ, address<MeshVertex>(pVertices), address<void>(pResult));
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
