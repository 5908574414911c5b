// The block-view factories: which view each kind of each table creates.
// Installed here, above every view kind (the condensing core included), so
// that the contexts' registry names none of them.
#pragma once

namespace Ostrem {

// Fills the 12 factory tables; idempotent.
void installViewFactories() noexcept;

// What library load does: initMeshingContexts, then installViewFactories.
// False (nothing installed) when the contexts could not be created.
bool initMeshing() noexcept;

} // namespace Ostrem
