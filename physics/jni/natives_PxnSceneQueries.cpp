// zorvak.physics.physx.PxnScene: the scene queries, built from scalars onto
// the hit buffers of PhysXUtil, the query structures and pruning structures.
#include "zorvak_physics_physx_PxnScene.h"

#include "Shapes.h"

using namespace physx;

// Runs raycasts, sweeps and overlaps on a PxScene from plain numbers and addresses, and passes on
// the settings of its query trees. The boolean a query returns says only whether something was
// hit; the hits themselves land in the callback object behind the hits address.
#define PXN_CLASS PxnScene

namespace {
// One place packs the four filter words and the flags, so that the three queries treat their
// filter alike.
PxQueryFilterData queryFilter(jint w0, jint w1, jint w2, jint w3, jshort flags) {
    return PxQueryFilterData{kb::filterData(w0, w1, w2, w3), kb::flagsOf<PxQueryFlags>(flags)};
}
}  // namespace

// Belongs with PXN_QUERY_FILTER, which uses these parameter names; a binding that takes one needs
// the other.
#define PXN_QUERY_FILTER_ARGS jint w0, jint w1, jint w2, jint w3, jshort queryFlags
#define PXN_QUERY_FILTER queryFilter(w0, w1, w2, w3, queryFlags)

// The hits address becomes a reference, so it must be that of a live callback object of the right
// kind. The filter callback and the cache are optional in PhysX and travel as pointers. Sweep and
// overlap take a geometry and a pose instead of an origin.
PXN_RETURN(raycast, jboolean, PxScene,
           raycast(kb::vec3(ox, oy, oz), kb::vec3(dx, dy, dz), distance, kb::ref<PxRaycastCallback>(hits),
                   kb::flagsOf<PxHitFlags>(hitFlags), PXN_QUERY_FILTER, kb::ptr<PxQueryFilterCallback>(filterCall),
                   kb::ptr<const PxQueryCache>(cache)),
           jfloat ox, jfloat oy, jfloat oz, jfloat dx, jfloat dy, jfloat dz, jfloat distance, jlong hits,
           jshort hitFlags, PXN_QUERY_FILTER_ARGS, jlong filterCall, jlong cache)
PXN_RETURN(sweep, jboolean, PxScene,
           sweep(kb::ref<PxGeometry>(geometry), PXN_POSE, kb::vec3(dx, dy, dz), distance, kb::ref<PxSweepCallback>(hits),
                 kb::flagsOf<PxHitFlags>(hitFlags), PXN_QUERY_FILTER, kb::ptr<PxQueryFilterCallback>(filterCall),
                 kb::ptr<const PxQueryCache>(cache), inflation),
           jlong geometry, PXN_POSE_ARGS, jfloat dx, jfloat dy, jfloat dz, jfloat distance, jlong hits,
           jshort hitFlags, PXN_QUERY_FILTER_ARGS, jlong filterCall, jlong cache, jfloat inflation)
PXN_RETURN(overlap, jboolean, PxScene,
           overlap(kb::ref<PxGeometry>(geometry), PXN_POSE, kb::ref<PxOverlapCallback>(hits), PXN_QUERY_FILTER,
                   kb::ptr<PxQueryFilterCallback>(filterCall)),
           jlong geometry, PXN_POSE_ARGS, jlong hits, PXN_QUERY_FILTER_ARGS, jlong filterCall)

PXN_FORWARD(addActors1, PxScene, addActors(kb::ref<PxPruningStructure>(structure)), jlong structure)
PXN_RETURN(getStaticStructure, jint, PxScene, getStaticStructure())
PXN_RETURN(getDynamicStructure, jint, PxScene, getDynamicStructure())
PXN_RETURN(getDynamicTreeRebuildRateHint, jint, PxScene, getDynamicTreeRebuildRateHint())
PXN_FORWARD(setDynamicTreeRebuildRateHint, PxScene, setDynamicTreeRebuildRateHint(PxU32(hint)), jint hint)
PXN_RETURN(getSceneQueryStaticTimestamp, jint, PxScene, getSceneQueryStaticTimestamp())
PXN_FORWARD(flushQueryUpdates, PxScene, flushQueryUpdates())
PXN_FORWARD(forceDynamicTreeRebuild, PxScene,
            forceDynamicTreeRebuild(kb::isTrue(rebuildStatic), kb::isTrue(rebuildDynamic)), jboolean rebuildStatic,
            jboolean rebuildDynamic)
