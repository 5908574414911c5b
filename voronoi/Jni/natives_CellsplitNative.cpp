// JNI entry points of natives.CellsplitNative: unpack, forward, return.
#include "natives_CellsplitNative.h"

#include "../CellSites.h"

using namespace Cellsplit;

namespace {
inline voro::container* containerAt(jlong address) { return reinterpret_cast<voro::container*>(address); }
} // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_natives_CellsplitNative_createContainer(JNIEnv*, jclass, jdouble ax, jdouble bx,
                                                                      jdouble ay, jdouble by, jdouble az,
                                                                      jdouble bz, jint nx, jint ny, jint nz,
                                                                      jint initMem) {
    return reinterpret_cast<jlong>(createContainer(ax, bx, ay, by, az, bz, nx, ny, nz, initMem));
}

JNIEXPORT void JNICALL Java_natives_CellsplitNative_destroyContainer(JNIEnv*, jclass, jlong container) {
    destroyContainer(containerAt(container));
}

JNIEXPORT void JNICALL Java_natives_CellsplitNative_addParticlesToContainer(JNIEnv*, jclass, jlong container,
                                                                             jlong particles, jint firstId,
                                                                             jint count) {
    if (container == 0) return;
    addParticles(*containerAt(container), reinterpret_cast<const double*>(particles), firstId, count);
}

JNIEXPORT jlong JNICALL Java_natives_CellsplitNative_getSitesFromContainer(JNIEnv*, jclass, jlong container,
                                                                            jlong sites, jint maxSites,
                                                                            jlong verts, jint maxVerts,
                                                                            jlong planes, jint maxPlanes) {
    if (container == 0) return 0;
    return extractSites(*containerAt(container), reinterpret_cast<SiteRecord*>(sites), maxSites,
                        reinterpret_cast<double*>(verts), maxVerts, reinterpret_cast<double*>(planes), maxPlanes);
}

} // extern "C"
