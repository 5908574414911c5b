// The scene-query hit buffers that Java creates, passes to queries and reads by
// address: one blocking hit inline, a touch array of the capacity asked for.
#pragma once

#include "../sdk/PxQueryReport.h"

namespace kinebridge {

// A buffer whose touch array holds maxTouches cleared hits; a negative
// maxTouches gives no array and a capacity of 0. Null when memory runs out.
template <class Hit>
physx::PxHitBuffer<Hit>* createHitBuffer(int maxTouches);
// Frees the touch array, sets the capacity to 0, then frees the buffer.
template <class Hit>
void deleteHitBuffer(physx::PxHitBuffer<Hit>* buffer);

// The inline blocking hit when the last query found one, else null.
template <class Hit>
inline const Hit* blockHandle(const physx::PxHitBuffer<Hit>& buffer) {
    return buffer.hasBlock ? &buffer.block : nullptr;
}

// A raycast or sweep buffer, whichever it is: the two share one layout, so
// their delete and handle natives are one operation, run on the real type.
template <class F>
inline auto withLocationBuffer(physx::PxHitCallbackBase* buffer, F&& f) {
    if (auto* ray = dynamic_cast<physx::PxHitBuffer<physx::PxRaycastHit>*>(buffer)) return f(*ray);
    return f(*static_cast<physx::PxHitBuffer<physx::PxSweepHit>*>(buffer));
}

}  // namespace kinebridge
