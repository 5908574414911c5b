// natives.VoxelOperations: unpacks the arguments and calls the volume-editing kernels.
#include "natives_VoxelOperations.h"

#include "JniArgs.h"

#include "DensityGrid.h"
#include "Population/GridFills.h"
#include "Population/VoxelShapeOperations.h"

#include <cstdint>

using namespace Ostrem;

namespace {

// Entry points through which Java edits voxel density grids: filling them from height maps or
// noise, writing shapes into them, and working on lists of surface voxels. Each turns addresses
// into typed pointers, takes the grid by reference, restores unsigned ids and colours, and calls
// one kernel. For surface work the order matters: gatherSurfaceIndices fills the index buffer, the
// noise and distance entries compute a field for those indices, and the writeSurfaceIndices
// entries put per-index results back. Grids, maps and buffers belong to the caller. This helper
// casts explicitly because braces refuse signed to unsigned conversions: id -1 becomes 255, colour
// -1 becomes 0xFFFFFFFF.
LayeredMaterials materials(jbyte deep, jbyte surface, jbyte air, jint colorDeep, jint colorSurface, jint colorAir) {
    return {std::uint8_t(deep),       std::uint8_t(surface),       std::uint8_t(air),
            std::uint32_t(colorDeep), std::uint32_t(colorSurface), std::uint32_t(colorAir)};
}

} // namespace

// The grid is used as a reference, which cannot stand for null, so a real grid address is a
// precondition here and in the other entries that take one.
JNIEXPORT void JNICALL Java_natives_VoxelOperations_fillAll(JNIEnv*, jclass, jlong grid, jint density, jfloat normalX,
                                                            jfloat normalY, jfloat normalZ, jbyte blockId, jint color) {
    // Density arrives as a 32 bit int but only its low 16 bits are kept: 32767 passes unchanged,
    // while 40000 would turn into -25536. Callers have to stay within -32768 to 32767.
    fillAll(jni::ref<const DensityGrid>(grid), std::int16_t(density), normalX, normalY, normalZ, std::uint8_t(blockId),
            std::uint32_t(color));
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_fillFromHeightMapAos(
    JNIEnv*, jclass, jlong grid, jlong heightMap, jlong blockIdMap, jlong colorMap, jfloat heightOffset,
    jfloat heightScale, jfloat layerDepth, jbyte blockIdDeep, jbyte blockIdSurface, jbyte blockIdAir, jint colorDeep,
    jint colorSurface, jint colorAir) {
    // The height data comes through one float pointer, so its element layout is a matter between
    // the caller and the kernel. The kernel's int result goes back to Java unchanged.
    return fillFromHeightMapAos(jni::ref<const DensityGrid>(grid), jni::ptr<const float>(heightMap),
                                jni::ptr<const std::uint8_t>(blockIdMap), jni::ptr<const std::uint32_t>(colorMap),
                                heightOffset, heightScale, layerDepth,
                                materials(blockIdDeep, blockIdSurface, blockIdAir, colorDeep, colorSurface, colorAir));
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_fillFromHeightMapSoa(
    JNIEnv*, jclass, jlong grid, jlong heights, jlong slopesX, jlong slopesZ, jlong blockIdMap, jlong colorMap,
    jfloat heightOffset, jfloat heightScale, jfloat layerDepth, jbyte blockIdDeep, jbyte blockIdSurface,
    jbyte blockIdAir, jint colorDeep, jint colorSurface, jint colorAir) {
    // Same fill settings as the Aos entry, but heights and the two slopes are three separate
    // arrays. They share a pointer type, so the order heights, slopesX, slopesZ has to be kept by
    // hand.
    return fillFromHeightMapSoa(jni::ref<const DensityGrid>(grid), jni::ptr<const float>(heights),
                                jni::ptr<const float>(slopesX), jni::ptr<const float>(slopesZ),
                                jni::ptr<const std::uint8_t>(blockIdMap), jni::ptr<const std::uint32_t>(colorMap),
                                heightOffset, heightScale, layerDepth,
                                materials(blockIdDeep, blockIdSurface, blockIdAir, colorDeep, colorSurface, colorAir));
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_fillTriMapDistortedPlane(
    JNIEnv*, jclass, jlong grid, jlong mapA, jlong mapADz, jlong mapADy, jlong mapB, jlong mapBDx, jlong mapBDz,
    jlong mapC, jlong mapCDx, jlong mapCDy, jfloat planeY, jfloat band, jbyte blockIdDeep, jbyte blockIdSurface,
    jbyte blockIdAir, jint colorDeep, jint colorSurface, jint colorAir) {
    // Each map brings derivatives along two axes, and the order is not uniform: A lists Dz before
    // Dy, B has Dx then Dz, C has Dx then Dy. All nine pointers have the same type, so sorting
    // them alphabetically would compile and bend the surface normals the wrong way.
    const TriMap maps{jni::ptr<const float>(mapA), jni::ptr<const float>(mapADz), jni::ptr<const float>(mapADy),
                      jni::ptr<const float>(mapB), jni::ptr<const float>(mapBDx), jni::ptr<const float>(mapBDz),
                      jni::ptr<const float>(mapC), jni::ptr<const float>(mapCDx), jni::ptr<const float>(mapCDy)};
    // planeY and band are neighbouring floats and keep the order in which Java sends them.
    return fillTriMapDistortedPlane(
        jni::ref<const DensityGrid>(grid), maps, planeY, band,
        materials(blockIdDeep, blockIdSurface, blockIdAir, colorDeep, colorSurface, colorAir));
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_fillSurface3d(
    JNIEnv*, jclass, jlong volume, jint octaves, jfloat lacunarity, jfloat gain, jfloat shiftStep, jlong perm,
    jdouble originX, jdouble originY, jdouble originZ, jfloat scaleX, jfloat scaleY, jfloat scaleZ, jfloat offset,
    jfloat amplitude, jlong grid, jfloat band, jbyte blockIdDeep, jbyte blockIdSurface, jbyte blockIdAir,
    jint colorDeep, jint colorSurface, jint colorAir) {
    // Origins are doubles while scales, offset and amplitude are floats. The braces reject
    // narrowing, so an origin cannot slip into a float member, but the floats among themselves can
    // be swapped unnoticed.
    const SurfaceNoise noise{octaves, lacunarity, gain,     shiftStep, jni::ptr<const std::uint8_t>(perm),
                             originX, originY,    originZ,  scaleX,    scaleY,
                             scaleZ,  offset,     amplitude};
    // volume is handed over as writable floats, apart from the grid, so the caller must supply a
    // separate buffer for it. The grid follows the noise settings here, although it is the first
    // argument of the other fills.
    return fillSurface3d(jni::ptr<float>(volume), noise, jni::ref<const DensityGrid>(grid), band,
                         materials(blockIdDeep, blockIdSurface, blockIdAir, colorDeep, colorSurface, colorAir));
}

// ---- Shape writers ----

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeBox(JNIEnv*, jclass, jlong grid, jfloat minX, jfloat maxX,
                                                             jfloat minY, jfloat maxY, jfloat minZ, jfloat maxZ,
                                                             jbyte blockId, jint colour) {
    // The bounds run in pairs per axis, minX, maxX, then Y, then Z. writeConvexPoly takes all
    // minima first and then all maxima, so argument lists cannot be copied between the two.
    writeBox(jni::ref<const DensityGrid>(grid), minX, maxX, minY, maxY, minZ, maxZ, std::uint8_t(blockId),
             std::uint32_t(colour));
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeCylinder(JNIEnv*, jclass, jlong grid, jfloat centreX,
                                                                  jfloat centreY, jfloat centreZ, jfloat radius,
                                                                  jfloat halfHeight, jfloat smoothK, jbyte blockId,
                                                                  jint colour) {
    // The height is given as half its length: a cylinder 10 high needs halfHeight 5. smoothK
    // follows it and is also a plain float.
    writeCylinder(jni::ref<const DensityGrid>(grid), centreX, centreY, centreZ, radius, halfHeight, smoothK,
                  std::uint8_t(blockId), std::uint32_t(colour));
}

// ---------------------------------------------------------------------------
// Surface indices, surface fields and centre of mass

#include "Population/SurfaceFields.h"
#include "Population/SurfaceIndices.h"

namespace {

// Bundles the four output addresses of a surface field, values first and then the derivatives
// along x, y and z. The three surface entries below all build their output through it, so the
// order is fixed in one place.
SurfaceFieldOutput fieldOutput(jlong outValues, jlong outDx, jlong outDy, jlong outDz) {
    return {jni::ptr<float>(outValues), jni::ptr<float>(outDx), jni::ptr<float>(outDy), jni::ptr<float>(outDz)};
}
} // namespace

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_gatherSurfaceIndices(JNIEnv*, jclass, jlong grid, jlong values,
                                                                         jint valuesStride, jfloat valueScale,
                                                                         jlong surfaceIndices, jint capacity) {
    // The only entry that gets the index buffer as writable; the later ones read it as const, so
    // this call has to come first. The int result is returned as it is, and capacity tells the
    // kernel how large the caller's buffer is.
    return gatherSurfaceIndices(jni::ref<const DensityGrid>(grid), jni::ptr<const float>(values), valuesStride,
                                valueScale, jni::ptr<SurfaceIndex>(surfaceIndices), capacity);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSurfaceIndicesGradients(JNIEnv*, jclass, jlong grid,
                                                                                 jlong surfaceIndices, jlong gradientsX,
                                                                                 jlong gradientsY, jlong gradientsZ,
                                                                                 jint count) {
    // Three parallel gradient arrays match the index list entry by entry, so each must hold count
    // floats. The count must not exceed the number of indices that were really gathered, as the
    // rest of the buffer holds no valid entries.
    writeSurfaceIndicesGradients(jni::ref<const DensityGrid>(grid), jni::ptr<const SurfaceIndex>(surfaceIndices),
                                 jni::ptr<const float>(gradientsX), jni::ptr<const float>(gradientsY),
                                 jni::ptr<const float>(gradientsZ), count);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSurfaceIndicesBlockIds(JNIEnv*, jclass, jlong grid,
                                                                                jlong surfaceIndices, jlong blockIds,
                                                                                jint count) {
    // One unsigned byte per index, read as bytes directly from memory, so no sign conversion is
    // needed as it is for a single jbyte id.
    writeSurfaceIndicesBlockIds(jni::ref<const DensityGrid>(grid), jni::ptr<const SurfaceIndex>(surfaceIndices),
                                jni::ptr<const std::uint8_t>(blockIds), count);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSurfaceIndicesColors(JNIEnv*, jclass, jlong grid,
                                                                              jlong surfaceIndices, jlong pColors,
                                                                              jint count) {
    // Colours are one 32 bit word per index, so the buffer takes four bytes for each entry against
    // one for block ids.
    writeSurfaceIndicesColors(jni::ref<const DensityGrid>(grid), jni::ptr<const SurfaceIndex>(surfaceIndices),
                              jni::ptr<const std::uint32_t>(pColors), count);
}

JNIEXPORT jint JNICALL Java_natives_VoxelOperations_computeCenterOfMass(JNIEnv*, jclass, jlong grid, jlong out) {
    // The result goes into out as floats and the int return is separate from it. No length is
    // passed, so the caller must provide room for everything the kernel writes.
    return computeCenterOfMass(jni::ref<const DensityGrid>(grid), jni::ptr<float>(out));
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_surfaceSimpleNoise(JNIEnv*, jclass, jlong surfaceIndices,
                                                                       jlong outValues, jlong outDx, jlong outDy,
                                                                       jlong outDz, jint count, jboolean accumulate,
                                                                       jlong perm, jdouble x0, jdouble y0, jdouble z0,
                                                                       jdouble stepX, jdouble stepY, jdouble stepZ,
                                                                       jdouble offset, jdouble amplitude) {
    // No grid is taken: sample positions come from the index list together with origin and step.
    // All eight numbers in the braces are doubles, origins first, then steps, then offset and
    // amplitude, so a wrong order would not be caught by the compiler.
    surfaceSimpleNoise(jni::ptr<const SurfaceIndex>(surfaceIndices), fieldOutput(outValues, outDx, outDy, outDz), count,
                       jni::isTrue(accumulate), jni::ptr<const std::uint8_t>(perm),
                       {x0, y0, z0, stepX, stepY, stepZ, offset, amplitude});
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_surfacePerlinNoise(JNIEnv*, jclass, jlong surfaceIndices,
                                                                       jlong outValues, jlong outDx, jlong outDy,
                                                                       jlong outDz, jint count, jboolean accumulate,
                                                                       jlong perm, jdouble x0, jdouble y0, jdouble z0,
                                                                       jdouble stepX, jdouble stepY, jdouble stepZ,
                                                                       jdouble offset, jdouble amplitude) {
    // Mirrors surfaceSimpleNoise argument for argument, so a caller can exchange one noise for the
    // other. With accumulate set, both can be layered into the same four arrays, provided the
    // first call starts them off.
    surfacePerlinNoise(jni::ptr<const SurfaceIndex>(surfaceIndices), fieldOutput(outValues, outDx, outDy, outDz), count,
                       jni::isTrue(accumulate), jni::ptr<const std::uint8_t>(perm),
                       {x0, y0, z0, stepX, stepY, stepZ, offset, amplitude});
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_surfacePlaneDistance(JNIEnv*, jclass, jlong surfaceIndices,
                                                                         jlong outValues, jlong outDx, jlong outDy,
                                                                         jlong outDz, jint count, jboolean accumulate,
                                                                         jdouble planeA, jdouble planeB, jdouble planeC,
                                                                         jdouble planeD) {
    // The plane is given by four double coefficients and needs no permutation table. It shares the
    // output record and the accumulate flag with the noise entries, so the fields can be combined.
    surfacePlaneDistance(jni::ptr<const SurfaceIndex>(surfaceIndices), fieldOutput(outValues, outDx, outDy, outDz),
                         count, jni::isTrue(accumulate), planeA, planeB, planeC, planeD);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_fillPlaneDistance(JNIEnv*, jclass, jlong out, jint sizeX,
                                                                      jint sizeY, jint sizeZ, jint columnStride,
                                                                      jboolean accumulate, jdouble planeA,
                                                                      jdouble planeB, jdouble planeC, jdouble planeD) {
    // The dense counterpart of surfacePlaneDistance: it covers a whole sizeX by sizeY by sizeZ
    // block instead of an index list, and writes values without derivatives. columnStride is
    // separate from the sizes, which lets columns be padded.
    fillPlaneDistance(jni::ptr<float>(out), sizeX, sizeY, sizeZ, columnStride, jni::isTrue(accumulate), planeA, planeB,
                      planeC, planeD);
}

// ---- Oriented box and convex prism ----

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeOrientedBox(JNIEnv*, jclass, jlong grid, jfloat h0, jfloat h1,
                                                                     jfloat h2, jfloat u0x, jfloat u0y, jfloat u0z,
                                                                     jfloat u1x, jfloat u1y, jfloat u1z, jfloat u2x,
                                                                     jfloat u2y, jfloat u2z, jfloat centreX,
                                                                     jfloat centreY, jfloat centreZ, jfloat radius,
                                                                     jbyte blockId, jint colour, jboolean inverted) {
    // Three-part vectors are widened to Float4 with a last lane of 0, so that lane adds nothing
    // when two of them are multiplied and summed. The order is half sizes or extents h first, then
    // the axes u0, u1, u2, then the centre. Comparing with JNI_FALSE makes any non-zero byte count
    // as inverted.
    writeOrientedBox(jni::ref<const DensityGrid>(grid), Float4(h0, h1, h2, 0.0f), Float4(u0x, u0y, u0z, 0.0f),
                     Float4(u1x, u1y, u1z, 0.0f), Float4(u2x, u2y, u2z, 0.0f), Float4(centreX, centreY, centreZ, 0.0f),
                     radius, std::uint8_t(blockId), std::uint32_t(colour), inverted != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeConvexPoly(JNIEnv*, jclass, jlong grid, jfloat minX,
                                                                    jfloat minY, jfloat minZ, jfloat maxX, jfloat maxY,
                                                                    jfloat maxZ, jlong planes, jint planeCount,
                                                                    jbyte blockId, jint colour, jboolean inverted,
                                                                    jlong heights, jlong slopesX, jlong slopesZ) {
    // planes is a bare float pointer, so planeCount must agree with the data behind it. The height
    // and slope pointers come last, after the inverted flag, and again keep the order heights,
    // slopesX, slopesZ.
    writeConvexPoly(jni::ref<const DensityGrid>(grid), minX, minY, minZ, maxX, maxY, maxZ,
                    jni::ptr<const float>(planes), planeCount, std::uint8_t(blockId), std::uint32_t(colour),
                    inverted != JNI_FALSE, jni::ptr<const float>(heights), jni::ptr<const float>(slopesX),
                    jni::ptr<const float>(slopesZ));
}

// ---- Spheres ----

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSphere(JNIEnv*, jclass, jlong grid, jfloat centreX,
                                                                jfloat centreY, jfloat centreZ, jfloat radius,
                                                                jbyte blockId, jint colour, jboolean inverted) {
    // A plain sphere goes through the same kernel as the distorted one, with nine null map
    // pointers and four zero bounds standing for no displacement.
    const SphereDisplacement none{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, 0.0f,    0.0f,    0.0f,    0.0f};
    // The flag is a template argument and has to be known at compile time, so the runtime value is
    // turned into a choice between two instantiations. Both branches must pass the same arguments.
    if (inverted)
        writeSphereShape<true>(jni::ref<const DensityGrid>(grid), std::uint8_t(blockId), std::uint32_t(colour), centreX,
                               centreY, centreZ, radius, none);
    else
        writeSphereShape<false>(jni::ref<const DensityGrid>(grid), std::uint8_t(blockId), std::uint32_t(colour),
                                centreX, centreY, centreZ, radius, none);
}

JNIEXPORT void JNICALL Java_natives_VoxelOperations_writeSphereDistorted(
    JNIEnv*, jclass, jlong grid, jlong pDistortX, jlong pDistortXDz, jlong pDistortXDy, jlong pDistortY,
    jlong pDistortYDx, jlong pDistortYDz, jlong pDistortZ, jlong pDistortZDx, jlong pDistortZDy, jfloat centreX,
    jfloat centreY, jfloat centreZ, jfloat radius, jbyte blockId, jint colour, jboolean inverted, jfloat distortXMin,
    jfloat distortXMax, jfloat distortZMin, jfloat distortZMax) {
    // The maps use the same uneven derivative order as TriMap: X with Dz, Dy, then Y with Dx, Dz,
    // then Z with Dx, Dy. The four bounds follow as min and max for X and then for Z; Y has none.
    const SphereDisplacement maps{jni::ptr<const float>(pDistortX),
                                  jni::ptr<const float>(pDistortXDz),
                                  jni::ptr<const float>(pDistortXDy),
                                  jni::ptr<const float>(pDistortY),
                                  jni::ptr<const float>(pDistortYDx),
                                  jni::ptr<const float>(pDistortYDz),
                                  jni::ptr<const float>(pDistortZ),
                                  jni::ptr<const float>(pDistortZDx),
                                  jni::ptr<const float>(pDistortZDy),
                                  distortXMin,
                                  distortXMax,
                                  distortZMin,
                                  distortZMax};
    // Same two-way choice as in writeSphere, only with real maps. A change to the kernel's
    // parameters has to be made in all four calls.
    if (inverted)
        writeSphereShape<true>(jni::ref<const DensityGrid>(grid), std::uint8_t(blockId), std::uint32_t(colour), centreX,
                               centreY, centreZ, radius, maps);
    else
        writeSphereShape<false>(jni::ref<const DensityGrid>(grid), std::uint8_t(blockId), std::uint32_t(colour),
                                centreX, centreY, centreZ, radius, maps);
}
