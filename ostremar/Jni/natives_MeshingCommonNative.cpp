// natives.MeshingCommonNative: block priorities and context invalidation.
#include "natives_MeshingCommonNative.h"

#include "Population/MeshingContexts.h"

using namespace Ostrem;

extern "C" {

JNIEXPORT jlong JNICALL Java_natives_MeshingCommonNative_getNativeBlockProviderBlockArrayLoc(JNIEnv*, jclass) {
    return reinterpret_cast<jlong>(&blockProviderBlockArray[0]);
}

JNIEXPORT jboolean JNICALL Java_natives_MeshingCommonNative_invalidateContext(JNIEnv*, jclass, jint contextIndex) {
    return contextAt(contextIndex).invalidated.exchange(1) != 0;
}

JNIEXPORT jboolean JNICALL Java_natives_MeshingCommonNative_consumeContextInvalidation(JNIEnv*, jclass,
                                                                                      jint contextIndex) {
    return contextAt(contextIndex).invalidated.exchange(0) != 0;
}

} // extern "C"
