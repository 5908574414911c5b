// natives.IsosurfaceExtractionNative: each native unpacks its arguments and
// runs one extraction.
#include "natives_IsosurfaceExtractionNative.h"

#include "Meshing/MarchingCubes.h"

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
