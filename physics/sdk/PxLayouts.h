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

// A constraint: 16 bytes.
class PxConstraint : public PxBase {
protected:
    using PxBase::PxBase;
};

// A joint of the extension library: user data at 16.
class PxJoint : public PxBase {
public:
    void* userData;

protected:
    explicit PxJoint(PxType type) : PxBase(type), userData(nullptr) {}
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PxScene, userData) == 8);
static_assert(sizeof(PxConstraint) == 16);
static_assert(offsetof(PxJoint, userData) == 16);
#pragma GCC diagnostic pop

}  // namespace physx
