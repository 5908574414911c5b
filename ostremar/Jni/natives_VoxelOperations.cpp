// natives.VoxelOperations: unpacks the arguments and calls the volume-editing kernels.
#include "natives_VoxelOperations.h"

#include "DensityGrid.h"
#include "Population/GridFills.h"
#include "Population/VoxelShapeOperations.h"

#include <cstdint>

using namespace Ostrem;

namespace {

const DensityGrid& gridAt(jlong address) { return *reinterpret_cast<const DensityGrid*>(address); }

template <class T> const T* arrayAt(jlong address) { return reinterpret_cast<const T*>(address); }

LayeredMaterials materials(jbyte deep, jbyte surface, jbyte air, jint colorDeep, jint colorSurface, jint colorAir) {
    return {std::uint8_t(deep), std::uint8_t(surface), std::uint8_t(air),
            std::uint32_t(colorDeep), std::uint32_t(colorSurface), std::uint32_t(colorAir)};
}

} // namespace

JNIEXPORT void JNICALL Java_natives_VoxelOperations_fillAll(JNIEnv*, jclass, jlong grid, jint density, jfloat normalX,
                                                            jfloat normalY, jfloat normalZ, jbyte blockId,
                                                            jint color) {
    fillAll(gridAt(grid), std::int16_t(density), normalX, normalY, normalZ, std::uint8_t(blockId),
            std::uint32_t(color));
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_fillFromHeightMapAos(
    JNIEnv*, jclass, jlong grid, jlong heightMap, jlong blockIdMap, jlong colorMap, jfloat heightOffset,
    jfloat heightScale, jfloat layerDepth, jbyte blockIdDeep, jbyte blockIdSurface, jbyte blockIdAir, jint colorDeep,
    jint colorSurface, jint colorAir) {
    return fillFromHeightMapAos(gridAt(grid), arrayAt<float>(heightMap), arrayAt<std::uint8_t>(blockIdMap),
                                arrayAt<std::uint32_t>(colorMap), heightOffset, heightScale, layerDepth,
                                materials(blockIdDeep, blockIdSurface, blockIdAir, colorDeep, colorSurface, colorAir));
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_fillFromHeightMapSoa(
    JNIEnv*, jclass, jlong grid, jlong heights, jlong slopesX, jlong slopesZ, jlong blockIdMap, jlong colorMap,
    jfloat heightOffset, jfloat heightScale, jfloat layerDepth, jbyte blockIdDeep, jbyte blockIdSurface,
    jbyte blockIdAir, jint colorDeep, jint colorSurface, jint colorAir) {
    return fillFromHeightMapSoa(gridAt(grid), arrayAt<float>(heights), arrayAt<float>(slopesX),
                                arrayAt<float>(slopesZ), arrayAt<std::uint8_t>(blockIdMap),
                                arrayAt<std::uint32_t>(colorMap), heightOffset, heightScale, layerDepth,
                                materials(blockIdDeep, blockIdSurface, blockIdAir, colorDeep, colorSurface, colorAir));
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_fillTriMapDistortedPlane(
    JNIEnv*, jclass, jlong grid, jlong mapA, jlong mapADz, jlong mapADy, jlong mapB, jlong mapBDx, jlong mapBDz,
    jlong mapC, jlong mapCDx, jlong mapCDy, jfloat planeY, jfloat band, jbyte blockIdDeep, jbyte blockIdSurface,
    jbyte blockIdAir, jint colorDeep, jint colorSurface, jint colorAir) {
    const TriMap maps{arrayAt<float>(mapA), arrayAt<float>(mapADz), arrayAt<float>(mapADy),
                      arrayAt<float>(mapB), arrayAt<float>(mapBDx), arrayAt<float>(mapBDz),
                      arrayAt<float>(mapC), arrayAt<float>(mapCDx), arrayAt<float>(mapCDy)};
    return fillTriMapDistortedPlane(gridAt(grid), maps, planeY, band,
                                    materials(blockIdDeep, blockIdSurface, blockIdAir, colorDeep, colorSurface,
                                              colorAir));
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_fillSurface3d(
    JNIEnv*, jclass, jlong volume, jint octaves, jfloat lacunarity, jfloat gain, jfloat shiftStep, jlong perm,
    jdouble originX, jdouble originY, jdouble originZ, jfloat scaleX, jfloat scaleY, jfloat scaleZ, jfloat offset,
    jfloat amplitude, jlong grid, jfloat band, jbyte blockIdDeep, jbyte blockIdSurface, jbyte blockIdAir,
    jint colorDeep, jint colorSurface, jint colorAir) {
    const SurfaceNoise noise{octaves, lacunarity, gain, shiftStep, arrayAt<std::uint8_t>(perm), originX, originY,
                             originZ, scaleX, scaleY, scaleZ, offset, amplitude};
    return fillSurface3d(reinterpret_cast<float*>(volume), noise, gridAt(grid), band,
                         materials(blockIdDeep, blockIdSurface, blockIdAir, colorDeep, colorSurface, colorAir));
}

// ---- Shape writers ----

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeBox(JNIEnv*, jclass, jlong grid, jfloat minX, jfloat maxX,
                                                             jfloat minY, jfloat maxY, jfloat minZ, jfloat maxZ,
                                                             jbyte blockId, jint colour) {
    writeBox(gridAt(grid), minX, maxX, minY, maxY, minZ, maxZ, std::uint8_t(blockId), std::uint32_t(colour));
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeCylinder(JNIEnv*, jclass, jlong grid, jfloat centreX,
                                                                  jfloat centreY, jfloat centreZ, jfloat radius,
                                                                  jfloat halfHeight, jfloat smoothK, jbyte blockId,
                                                                  jint colour) {
    writeCylinder(gridAt(grid), centreX, centreY, centreZ, radius, halfHeight, smoothK, std::uint8_t(blockId),
                  std::uint32_t(colour));
}

// ---------------------------------------------------------------------------
// Surface indices, surface fields and centre of mass

#include "Population/SurfaceFields.h"
#include "Population/SurfaceIndices.h"

namespace {
template <class T> T* outputAt(jlong address) { return reinterpret_cast<T*>(address); }

SurfaceFieldOutput fieldOutput(jlong outValues, jlong outDx, jlong outDy, jlong outDz) {
    return {outputAt<float>(outValues), outputAt<float>(outDx), outputAt<float>(outDy), outputAt<float>(outDz)};
}
} // namespace

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_gatherSurfaceIndices(JNIEnv*, jclass, jlong grid, jlong values,
                                                                         jint valuesStride, jfloat valueScale,
                                                                         jlong surfaceIndices, jint capacity) {
    return gatherSurfaceIndices(gridAt(grid), arrayAt<float>(values), valuesStride, valueScale,
                                outputAt<SurfaceIndex>(surfaceIndices), capacity);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSurfaceIndicesGradients(JNIEnv*, jclass, jlong grid,
                                                                                 jlong surfaceIndices,
                                                                                 jlong gradientsX, jlong gradientsY,
                                                                                 jlong gradientsZ, jint count) {
    writeSurfaceIndicesGradients(gridAt(grid), arrayAt<SurfaceIndex>(surfaceIndices), arrayAt<float>(gradientsX),
                                 arrayAt<float>(gradientsY), arrayAt<float>(gradientsZ), count);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSurfaceIndicesBlockIds(JNIEnv*, jclass, jlong grid,
                                                                                jlong surfaceIndices, jlong blockIds,
                                                                                jint count) {
    writeSurfaceIndicesBlockIds(gridAt(grid), arrayAt<SurfaceIndex>(surfaceIndices),
                                arrayAt<std::uint8_t>(blockIds), count);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSurfaceIndicesColors(JNIEnv*, jclass, jlong grid,
                                                                              jlong surfaceIndices, jlong pColors,
                                                                              jint count) {
    writeSurfaceIndicesColors(gridAt(grid), arrayAt<SurfaceIndex>(surfaceIndices), arrayAt<std::uint32_t>(pColors),
                              count);
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_computeCenterOfMass(JNIEnv*, jclass, jlong grid, jlong out) {
    return computeCenterOfMass(gridAt(grid), outputAt<float>(out));
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_surfaceSimpleNoise(
    JNIEnv*, jclass, jlong surfaceIndices, jlong outValues, jlong outDx, jlong outDy, jlong outDz, jint count,
    jboolean accumulate, jlong perm, jdouble x0, jdouble y0, jdouble z0, jdouble stepX, jdouble stepY, jdouble stepZ,
    jdouble offset, jdouble amplitude) {
    surfaceSimpleNoise(arrayAt<SurfaceIndex>(surfaceIndices), fieldOutput(outValues, outDx, outDy, outDz), count,
                       accumulate != 0, arrayAt<std::uint8_t>(perm),
                       {x0, y0, z0, stepX, stepY, stepZ, offset, amplitude});
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_surfacePerlinNoise(
    JNIEnv*, jclass, jlong surfaceIndices, jlong outValues, jlong outDx, jlong outDy, jlong outDz, jint count,
    jboolean accumulate, jlong perm, jdouble x0, jdouble y0, jdouble z0, jdouble stepX, jdouble stepY, jdouble stepZ,
    jdouble offset, jdouble amplitude) {
    surfacePerlinNoise(arrayAt<SurfaceIndex>(surfaceIndices), fieldOutput(outValues, outDx, outDy, outDz), count,
                       accumulate != 0, arrayAt<std::uint8_t>(perm),
                       {x0, y0, z0, stepX, stepY, stepZ, offset, amplitude});
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_surfacePlaneDistance(JNIEnv*, jclass, jlong surfaceIndices,
                                                                         jlong outValues, jlong outDx, jlong outDy,
                                                                         jlong outDz, jint count, jboolean accumulate,
                                                                         jdouble planeA, jdouble planeB,
                                                                         jdouble planeC, jdouble planeD) {
    surfacePlaneDistance(arrayAt<SurfaceIndex>(surfaceIndices), fieldOutput(outValues, outDx, outDy, outDz), count,
                         accumulate != 0, planeA, planeB, planeC, planeD);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_fillPlaneDistance(JNIEnv*, jclass, jlong out, jint sizeX,
                                                                      jint sizeY, jint sizeZ, jint columnStride,
                                                                      jboolean accumulate, jdouble planeA,
                                                                      jdouble planeB, jdouble planeC,
                                                                      jdouble planeD) {
    fillPlaneDistance(outputAt<float>(out), sizeX, sizeY, sizeZ, columnStride, accumulate != 0, planeA, planeB,
                      planeC, planeD);
}

// ---- Oriented box and convex prism ----

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeOrientedBox(
    JNIEnv*, jclass, jlong grid, jfloat h0, jfloat h1, jfloat h2, jfloat u0x, jfloat u0y, jfloat u0z, jfloat u1x,
    jfloat u1y, jfloat u1z, jfloat u2x, jfloat u2y, jfloat u2z, jfloat centreX, jfloat centreY, jfloat centreZ,
    jfloat radius, jbyte blockId, jint colour, jboolean inverted) {
    writeOrientedBox(gridAt(grid), Float4(h0, h1, h2, 0.0f), Float4(u0x, u0y, u0z, 0.0f), Float4(u1x, u1y, u1z, 0.0f),
                     Float4(u2x, u2y, u2z, 0.0f), Float4(centreX, centreY, centreZ, 0.0f), radius,
                     std::uint8_t(blockId), std::uint32_t(colour), inverted != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeConvexPoly(
    JNIEnv*, jclass, jlong grid, jfloat minX, jfloat minY, jfloat minZ, jfloat maxX, jfloat maxY, jfloat maxZ,
    jlong planes, jint planeCount, jbyte blockId, jint colour, jboolean inverted, jlong heights, jlong slopesX,
    jlong slopesZ) {
    writeConvexPoly(gridAt(grid), minX, minY, minZ, maxX, maxY, maxZ, arrayAt<float>(planes), planeCount,
                    std::uint8_t(blockId), std::uint32_t(colour), inverted != JNI_FALSE, arrayAt<float>(heights),
                    arrayAt<float>(slopesX), arrayAt<float>(slopesZ));
}

// ---- Spheres ----

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSphere(JNIEnv*, jclass, jlong grid, jfloat centreX,
                                                                jfloat centreY, jfloat centreZ, jfloat radius,
                                                                jbyte blockId, jint colour, jboolean inverted) {
    const SphereDisplacement none{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  0.0f,    0.0f,    0.0f,    0.0f};
    if (inverted)
        writeSphereShape<true>(gridAt(grid), std::uint8_t(blockId), std::uint32_t(colour), centreX, centreY, centreZ,
                               radius, none);
    else
        writeSphereShape<false>(gridAt(grid), std::uint8_t(blockId), std::uint32_t(colour), centreX, centreY,
                                centreZ, radius, none);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSphereDistorted(
    JNIEnv*, jclass, jlong grid, jlong pDistortX, jlong pDistortXDz, jlong pDistortXDy, jlong pDistortY,
    jlong pDistortYDx, jlong pDistortYDz, jlong pDistortZ, jlong pDistortZDx, jlong pDistortZDy, jfloat centreX,
    jfloat centreY, jfloat centreZ, jfloat radius, jbyte blockId, jint colour, jboolean inverted,
    jfloat distortXMin, jfloat distortXMax, jfloat distortZMin, jfloat distortZMax) {
    const SphereDisplacement maps{arrayAt<float>(pDistortX),   arrayAt<float>(pDistortXDz), arrayAt<float>(pDistortXDy),
                                  arrayAt<float>(pDistortY),   arrayAt<float>(pDistortYDx), arrayAt<float>(pDistortYDz),
                                  arrayAt<float>(pDistortZ),   arrayAt<float>(pDistortZDx), arrayAt<float>(pDistortZDy),
                                  distortXMin,                 distortXMax,                 distortZMin,
                                  distortZMax};
    if (inverted)
        writeSphereShape<true>(gridAt(grid), std::uint8_t(blockId), std::uint32_t(colour), centreX, centreY, centreZ,
                               radius, maps);
    else
        writeSphereShape<false>(gridAt(grid), std::uint8_t(blockId), std::uint32_t(colour), centreX, centreY,
                                centreZ, radius, maps);
}
