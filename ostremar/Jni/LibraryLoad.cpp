// The library's load and unload: the 16 meshing contexts with their
// block-view factories exist from JNI_OnLoad to JNI_OnUnload. Everything else
// is static state that is in place before the VM calls JNI_OnLoad.
#include <jni.h>

#include "JniArgs.h"

#include "Population/MeshingContexts.h"
#include "Population/ViewFactories.h"

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    // Exhausted memory must not unwind into the VM: everything built so far is
    // freed, contextCount stays 0 and the load is refused.
    if (!Ostrem::initMeshing()) return JNI_ERR;
    return JNI_VERSION_1_2;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) { Ostrem::releaseMeshingContexts(); }
