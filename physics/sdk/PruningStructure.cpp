#include "internal/PruningStructure.h"

#include "internal/Physics.h"

namespace physx::sdk {

PruningStructure::PruningStructure(PxRigidActor* const* actors, PxU32 count)
    : PxPruningStructure(PxConcreteType::ePRUNING_STRUCTURE), mActors(actors, actors + count) {}

void PruningStructure::release() {
    if (Physics* p = physics()) p->forgetObject(*this);
    destroy(this);
}

PxU32 PruningStructure::getRigidActors(PxRigidActor** buffer, PxU32 bufferSize, PxU32 startIndex) const {
    return copyEntries(mActors, buffer, bufferSize, startIndex);
}

}  // namespace physx::sdk
