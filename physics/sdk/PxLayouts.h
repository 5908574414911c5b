// The object layouts that the Java side relies on for the SDK classes whose
// operations later parts of the stand-in add: the user-data word that Java
// reads and writes in place, and the object sizes it allocates by.
#pragma once

#include "PxCore.h"

namespace physx {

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
static_assert(sizeof(PxConstraint) == 16);
static_assert(offsetof(PxJoint, userData) == 16);
#pragma GCC diagnostic pop

}  // namespace physx
