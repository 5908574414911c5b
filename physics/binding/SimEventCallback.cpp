// The buffered simulation-event callback.
#include "SimEventCallback.h"

namespace kinebridge {

using namespace physx;

void ZorvakSimEventCallbackBase::onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) {
    constraintBreaks.append(constraints, static_cast<std::int32_t>(count));
}
void ZorvakSimEventCallbackBase::onWake(PxActor** actors, PxU32 count) {
    woken.append(actors, static_cast<std::int32_t>(count));
}
void ZorvakSimEventCallbackBase::onSleep(PxActor** actors, PxU32 count) {
    sleeping.append(actors, static_cast<std::int32_t>(count));
}
void ZorvakSimEventCallbackBase::onTrigger(PxTriggerPair* pairs, PxU32 count) {
    triggers.append(pairs, static_cast<std::int32_t>(count));
}

namespace {
// The copy's pointer fields hold byte offsets.
template <class T>
T offsetPointer(std::size_t offset) {
    return reinterpret_cast<T>(static_cast<std::uintptr_t>(offset));
}
}  // namespace

void ZorvakSimEventCallbackRawContacts::onContact(const PxContactPairHeader& header, const PxContactPair* source,
                                                 PxU32 nbPairs) {
    PxContactPairHeader copy = header;
    copy.extraDataStream = nullptr;
    if (header.extraDataStream != nullptr && header.extraDataStreamSize != 0) {
        std::int32_t at = extraData.count;
        extraData.append(header.extraDataStream, header.extraDataStreamSize);
        copy.extraDataStream = offsetPointer<const PxU8*>(std::size_t(at));
    }
    const std::int32_t p0 = pairs.count;
    PxContactPair* slots = pairs.grow(static_cast<std::int32_t>(nbPairs));
    for (PxU32 i = 0; i < nbPairs; ++i) {
        const PxContactPair& pair = source[i];
        const std::size_t d = std::size_t(contactData.count);
        unsigned char* out = contactData.grow(static_cast<std::int32_t>(pair.requiredBufferSize));
        const std::size_t patchBytes = std::size_t(pair.patchCount) * sizeof(PxContactPatch);
        const std::size_t pointBytes = pair.contactStreamSize > patchBytes ? pair.contactStreamSize - patchBytes : 0;
        if (patchBytes) std::memcpy(out, pair.contactPatches, patchBytes);
        if (pointBytes) std::memcpy(out + patchBytes, pair.contactPoints, pointBytes);
        std::size_t impulses = 0;
        if (pair.contactImpulses != nullptr && (pair.flags & PxContactPairFlag::eINTERNAL_HAS_IMPULSES) != 0) {
            const std::size_t rounded = streamRoundUp(pair.contactStreamSize);
            std::memcpy(out + rounded, pair.contactImpulses, std::size_t(pair.contactCount) * sizeof(float));
            impulses = d + rounded;
        }
        PxContactPair copied = pair;
        copied.contactPatches = offsetPointer<const PxU8*>(d);
        copied.contactPoints = offsetPointer<const PxU8*>(d + patchBytes);
        copied.contactImpulses = offsetPointer<const float*>(impulses);
        std::memcpy(static_cast<void*>(&slots[i]), &copied, offsetof(PxContactPair, padding));
    }
    copy.pairs = offsetPointer<const PxContactPair*>(std::size_t(p0) * sizeof(PxContactPair));
    headers.append(&copy, 1);
}

void ZorvakSimEventCallbackRawContacts::clear() {
    headers.clear();
    pairs.clear();
    contactData.clear();
    extraData.clear();
}

ZorvakSimEventCallbackRawContacts* createBufferedSimEventCallback() { return new ZorvakSimEventCallbackRawContacts(); }

void deleteBufferedSimEventCallback(ZorvakSimEventCallbackRawContacts* callback) { delete callback; }

void clearBufferedSimEventCallback(ZorvakSimEventCallbackRawContacts* callback) {
    callback->triggers.clear();
    callback->constraintBreaks.clear();
    callback->woken.clear();
    callback->sleeping.clear();
    callback->clear();
}

void getBufferedSimEventCallbackBuffers(const ZorvakSimEventCallbackRawContacts* c, SimEventBuffers* out) {
    *out = SimEventBuffers{c->headers.data,   c->pairs.data,    c->contactData.data, c->extraData.data,
                           c->triggers.data,  c->constraintBreaks.data, c->woken.data, c->sleeping.data,
                           c->headers.count,  c->pairs.count,   c->contactData.count, c->extraData.count,
                           c->triggers.count, c->constraintBreaks.count, c->woken.count, c->sleeping.count};
}

void ZorvakBroadPhaseCallback::onObjectOutOfBounds(PxAggregate& aggregate) {
    PxAggregate* a = &aggregate;
    aggregates.append(&a, 1);
}
void ZorvakBroadPhaseCallback::onObjectOutOfBounds(PxShape& shape, PxActor& actor) {
    OutOfBoundsShape entry{&shape, &actor};
    shapes.append(&entry, 1);
}

void getBufferedBroadPhaseCallbackBuffers(const ZorvakBroadPhaseCallback* c, BroadPhaseBuffers* out) {
    *out = BroadPhaseBuffers{c->shapes.data, c->aggregates.data, c->shapes.count, c->aggregates.count};
}

}  // namespace kinebridge
