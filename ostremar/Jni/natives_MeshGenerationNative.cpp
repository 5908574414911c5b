// natives.MeshGenerationNative: capsule meshes in the library's static
// buffers. Both natives return the address of the CapsuleMesh record, or 0.
#include "natives_MeshGenerationNative.h"

#include "JniArgs.h"

#include "Meshing/CapsuleMesh.h"

using namespace Ostrem;

namespace {
jlong generate(ImplicitFunction field, jfloat cubeSize, jint bounds, jlong transform) {
    return jni::addressOf(generateCapsuleMesh(field, cubeSize, bounds, jni::ptr<const float>(transform)));
}
} // namespace

JNIEXPORT jlong JNICALL Java_natives_MeshGenerationNative_generateCapsule(JNIEnv*, jclass, jfloat cubeSize, jint bounds,
                                                                          jlong transform) {
    return generate(capsuleField, cubeSize, bounds, transform);
}

JNIEXPORT jlong JNICALL Java_natives_MeshGenerationNative_generateCapsuleHalf(JNIEnv*, jclass, jfloat cubeSize,
                                                                              jint bounds, jlong transform) {
    return generate(halfCapsuleField, cubeSize, bounds, transform);
}
