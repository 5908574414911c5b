/*
 * Allocates and frees query hit buffers together with their touch arrays. PxHitBuffer only borrows
 * its array, so the two functions here must be used as a pair.
 */
#include "HitBuffers.h"

#include <new>

namespace kinebridge {
using namespace physx;

template <class Hit>
PxHitBuffer<Hit>* createHitBuffer(int maxTouches) {
    Hit* touches = nullptr;
    PxU32 capacity = 0;
    if (maxTouches >= 0) {
        // Capacity 0 still gets its (empty) allocation, as Java expects a handle.
        touches = new (std::nothrow) Hit[static_cast<std::size_t>(maxTouches)];
        if (touches == nullptr) return nullptr;
        // Clears the slots up front, so a reader never meets indeterminate values in a slot no
        // query has filled.
        for (int i = 0; i < maxTouches; ++i) touches[i] = clearedHit<Hit>();
        capacity = static_cast<PxU32>(maxTouches);
    }
    auto* buffer = new (std::nothrow) PxHitBuffer<Hit>(touches, capacity);
    // Without a buffer nobody else holds the array, so it is freed here; for a null array this
    // does nothing.
    if (buffer == nullptr) delete[] touches;
    return buffer;
}

template <class Hit>
void deleteHitBuffer(PxHitBuffer<Hit>* buffer) {
    // Has to precede the delete of the buffer, which holds the only pointer to the array.
    delete[] buffer->touches;
    buffer->touches = nullptr;
    buffer->maxNbTouches = 0;
    delete buffer;
}

// The template bodies are visible only in this source, so a further hit type needs its own pair of
// instantiations here to link.
template PxHitBuffer<PxRaycastHit>* createHitBuffer<PxRaycastHit>(int);
template PxHitBuffer<PxSweepHit>* createHitBuffer<PxSweepHit>(int);
template PxHitBuffer<PxOverlapHit>* createHitBuffer<PxOverlapHit>(int);
template void deleteHitBuffer<PxRaycastHit>(PxHitBuffer<PxRaycastHit>*);
template void deleteHitBuffer<PxSweepHit>(PxHitBuffer<PxSweepHit>*);
template void deleteHitBuffer<PxOverlapHit>(PxHitBuffer<PxOverlapHit>*);

}  // namespace kinebridge
