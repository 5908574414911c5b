// The block-view factory tables (see ViewFactories.h).
#include "Population/ViewFactories.h"

#include "Population/BlockViews.h"
#include "Population/MeshingContexts.h"
#include "Population/VoxelCondensing.h"

namespace Ostrem {
namespace {

// Kind 0 of every table: nothing but air.
template <class Record> PBlockView* createAir(ChunkMeshGenerationContext& context, const Record*) {
    // The record parameter has no name because nothing is read from it; it is there so that the
    // slot 0 functions share the signature of the other slots in their tables.
    return placeView<BlockViewAir>(context);
}

template <class View, class Record> PBlockView* createLod0(ChunkMeshGenerationContext& context, const Record* record) {
    return placeView<View>(context, *record);
}

template <class View, class Record>
PBlockView* createCoarse(ChunkMeshGenerationContext& context, const Record* record) {
    // Passes the address of the first element of blockProviderBlockArray ahead of the record, the
    // one difference from createLod0, so a view type used here must accept that extra argument.
    return placeView<View>(context, &blockProviderBlockArray[0], *record);
}

void installFactories() noexcept {
    coreViewFactories[0] = createAir<PMegaChunk>;
    coreViewFactories[1] = createLod0<BlockViewCoreLod0, PMegaChunk>;
    // The core breaks the pattern of faces, edges and corners: createCondensingCore computes its
    // whole grid of ids and densities during this call. The lambda only turns the record pointer
    // into a reference, so the pointer must not be null.
    coreViewFactories[2] = [](ChunkMeshGenerationContext& context, const PMegaChunk* record) {
        return createCondensingCore(context, *record);
    };
    faceViewFactories[0] = createAir<PMegaChunkFace>;
    faceViewFactories[1] = createLod0<BlockViewFaceLod0, PMegaChunkFace>;
    faceViewFactories[2] = createCoarse<BlockViewFace, PMegaChunkFace>;
    edgeViewFactories[0] = createAir<PMegaChunkEdge>;
    edgeViewFactories[1] = createLod0<BlockViewEdgeLod0, PMegaChunkEdge>;
    edgeViewFactories[2] = createCoarse<BlockViewEdge, PMegaChunkEdge>;
    cornerViewFactories[0] = createAir<PMegaChunkCorner>;
    cornerViewFactories[1] = createLod0<BlockViewCornerLod0, PMegaChunkCorner>;
    cornerViewFactories[2] = createCoarse<BlockViewCorner, PMegaChunkCorner>;
}

} // namespace

void installViewFactories() noexcept { installFactories(); }

bool initMeshing() noexcept {
    if (!initMeshingContexts()) return false;
    installViewFactories();
    return true;
}

} // namespace Ostrem
