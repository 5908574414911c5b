// natives.MeshingCommonNative: block priorities and context invalidation.
#include "natives_MeshingCommonNative.h"

#include "JniArgs.h"

#include "Population/MeshingContexts.h"

using namespace Ostrem;

// Gives Java the address of the first block provider entry and lets both sides pass an invalidated
// flag per meshing context.
JNIEXPORT jlong JNICALL Java_natives_MeshingCommonNative_getNativeBlockProviderBlockArrayLoc(JNIEnv*, jclass) {
    return jni::addressOf(&blockProviderBlockArray[0]);
}

// Sets the flag and returns whether it was already set, so repeated calls merge into one pending
// invalidation.
JNIEXPORT jboolean JNICALL Java_natives_MeshingCommonNative_invalidateContext(JNIEnv*, jclass, jint contextIndex) {
    return contextAt(contextIndex).invalidated.exchange(1) != 0;
}

// Reads and clears in a single exchange, so an invalidation arriving in between is not lost.
JNIEXPORT jboolean JNICALL Java_natives_MeshingCommonNative_consumeContextInvalidation(JNIEnv*, jclass,
                                                                                       jint contextIndex) {
    return contextAt(contextIndex).invalidated.exchange(0) != 0;
}
