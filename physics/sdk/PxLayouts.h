// The object layouts that the Java side relies on for the SDK classes whose
// operations later parts of the stand-in add: the user-data word that Java
// reads and writes in place, and the object sizes it allocates by.
#pragma once

#include "PxCore.h"

namespace physx {

// A scene: user data at 8, right after the virtual table.
class PxScene {
public:
    virtual void release() = 0;
    void* userData;

protected:
    PxScene() : userData(nullptr) {}
    virtual ~PxScene() {}
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PxScene, userData) == 8);
#pragma GCC diagnostic pop

}  // namespace physx
