// JNI entry points of natives.CellsplitNative: unpack, forward, return.
#include "natives_CellsplitNative.h"

#include "../../ostremar/Jni/JniArgs.h"

#include "../CellSites.h"

using namespace Cellsplit;

// Java holds the result as a bare address and owns the container until it passes that address to
// destroyContainer.
JNIEXPORT jlong JNICALL Java_natives_CellsplitNative_createContainer(JNIEnv*, jclass, jdouble ax, jdouble bx,
                                                                      jdouble ay, jdouble by, jdouble az,
                                                                      jdouble bz, jint nx, jint ny, jint nz,
                                                                      jint initMem) {
    return jni::addressOf(createContainer(ax, bx, ay, by, az, bz, nx, ny, nz, initMem));
}

JNIEXPORT void JNICALL Java_natives_CellsplitNative_destroyContainer(JNIEnv*, jclass, jlong container) {
    // No zero check as in the two calls below: destroyContainer only casts and deletes, and
    // deleting a null pointer does nothing.
    destroyContainer(jni::ptr<voro::container>(container));
}

JNIEXPORT void JNICALL Java_natives_CellsplitNative_addParticlesToContainer(JNIEnv*, jclass, jlong container,
                                                                             jlong particles, jint firstId,
                                                                             jint count) {
    // Must come before the address is turned into a reference, which cannot stand for null.
    if (container == 0) return;
    // Reads 3 * count doubles from particles; a count of zero or less reads none.
    addParticles(jni::ref<voro::container>(container), jni::ptr<const double>(particles), firstId, count);
}

JNIEXPORT jlong JNICALL Java_natives_CellsplitNative_getSitesFromContainer(JNIEnv*, jclass, jlong container,
                                                                            jlong sites, jint maxSites,
                                                                            jlong verts, jint maxVerts,
                                                                            jlong planes, jint maxPlanes) {
    // Zero also unpacks as no sites, no vertices and no planes, so Java needs no separate error
    // case.
    if (container == 0) return 0;
    // Plane counts reach bit 63, so the jlong can be negative and needs an unsigned shift (>>>
    // 43). Two sites, 16 vertices and 12 planes give 2 | 16 << 22 | 12 << 43.
    return extractSites(jni::ref<voro::container>(container), jni::ptr<SiteRecord>(sites), maxSites,
                        jni::ptr<double>(verts), maxVerts, jni::ptr<double>(planes), maxPlanes);
}

