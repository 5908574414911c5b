// A collection of SDK objects (actors, aggregates, shapes, materials, ...)
// that a scene can take in one call. It refers to the objects and owns none:
// releasing it leaves them alive, and an object must be removed from it
// before the object is released.
#pragma once

#include "PxCore.h"

namespace physx {

class PxCollection {
public:
    // An object already in the collection is reported and not added again.
    virtual void add(PxBase& object) = 0;
    // An object not in the collection is reported.
    virtual void remove(PxBase& object) = 0;
    virtual bool contains(PxBase& object) const = 0;
    virtual PxU32 getNbObjects() const = 0;
    // In the order of adding; index must be below getNbObjects().
    virtual PxBase& getObject(PxU32 index) const = 0;
    virtual PxU32 getObjects(PxBase** buffer, PxU32 bufferSize, PxU32 startIndex) const = 0;
    virtual void release() = 0;

protected:
    virtual ~PxCollection() {}
};

// An empty collection; null without a foundation.
PxCollection* PxCreateCollection();

}  // namespace physx
