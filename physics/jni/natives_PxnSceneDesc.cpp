// zorvak.physics.physx.PxnSceneDesc: the descriptor's size, offsets, defaults and validity.
#include "zorvak_physics_physx_PxnSceneDesc.h"

#include "Shapes.h"

using namespace physx;

// Offers the size, field offsets, default values and validity check of PxSceneDesc, so that code
// outside C++ can lay out and fill a descriptor in raw memory.
#define PXN_CLASS PxnSceneDesc

namespace {

// Built by the compiler, entries in the order of kSceneDescOffsets; a reader of the array relies
// on that order.
constexpr auto kOffsets = [] {
    struct Table {
        jint values[32];
    } t{};
    for (int i = 0; i < 32; ++i) t.values[i] = static_cast<jint>(kSceneDescOffsets[i]);
    return t;
}();

}  // namespace

PXN_SIZEOF(sizeof, PxSceneDesc)
extern "C" JNIEXPORT jintArray JNICALL PXN_NAME(getOffsets)(JNIEnv* env, jclass) {
    return kb::intArray(env, kOffsets.values);
}
// Only length and speed come from the caller; the middle value is fixed.
PXN_STATIC_VOID(setToDefault, kb::ref<PxSceneDesc>(desc).setToDefault(PxTolerancesScale{length, 1000.0f, speed}),
                jlong desc, jfloat length, jfloat speed)
PXN_STATIC(isValid, jboolean, kb::ref<const PxSceneDesc>(desc).isValid(), jlong desc)
