// natives.DensityGrid: the Java side's handle on a DensityGrid record.
#include "natives_DensityGrid.h"

#include "JniArgs.h"

#include "Contracts.h"
#include "DensityGrid.h"

#include <new>

using Ostrem::DensityGrid;

// Keeps a DensityGrid on the native heap for Java, which holds only its address: mallocGrid
// creates it, setGrid fills it, and freeGrid ends it. The new record is value-initialised, so its
// pointers are null and its extents and strides 0 until setGrid runs.
JNIEXPORT jlong JNICALL Java_natives_DensityGrid_mallocGrid(JNIEnv*, jclass) {
    // Never returns 0 and never lets an exception unwind into the VM: on
    // exhausted memory the process ends with a report.
    DensityGrid* grid = new (std::nothrow) DensityGrid();
    if (!grid) Ostrem::endOutOfMemory("natives.DensityGrid.mallocGrid");
    return jni::addressOf(grid);
}

// Frees the record alone; the arrays it points to belong to the Java side. An address of 0 is a
// no-op, but a given record may be freed only once.
JNIEXPORT void JNICALL Java_natives_DensityGrid_freeGrid(JNIEnv*, jclass, jlong grid) {
    delete jni::ptr<DensityGrid>(grid);
}

// Overwrites all thirteen fields, so a record can be reused for another block. Only addresses are
// stored, so the arrays must stay allocated while the grid is in use.
JNIEXPORT void JNICALL Java_natives_DensityGrid_setGrid(JNIEnv*, jclass, jlong grid, jlong pDensities, jlong pNormalsX,
                                                        jlong pNormalsY, jlong pNormalsZ, jlong pBlockIds,
                                                        jlong pColors, jint width, jint height, jint depth,
                                                        jint densitiesStride, jint normalsStride, jint blockIdsStride,
                                                        jint colorsStride) {
    auto* g = jni::ptr<DensityGrid>(grid);
    g->pDensities = jni::ptr<std::int16_t>(pDensities);
    g->pNormalsX = jni::ptr<std::int16_t>(pNormalsX);
    g->pNormalsY = jni::ptr<std::int16_t>(pNormalsY);
    g->pNormalsZ = jni::ptr<std::int16_t>(pNormalsZ);
    g->pBlockIds = jni::ptr<std::uint8_t>(pBlockIds);
    // Passing 0 here stores null, which marks a grid without colours.
    g->pColors = jni::ptr<std::uint32_t>(pColors);
    g->width = width;
    g->height = height;
    g->depth = depth;
    // Strides count elements, not bytes. With depth 18 and stride 20, cell (1, 2, 3) is element (1
    // * 18 + 3) * 20 + 2 = 422.
    g->densitiesStride = densitiesStride;
    g->normalsStride = normalsStride;
    g->blockIdsStride = blockIdsStride;
    g->colorsStride = colorsStride;
}
