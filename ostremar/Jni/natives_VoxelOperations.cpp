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
