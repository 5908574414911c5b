// zorvak.physics.physx.PxnGeometryQuery: stand-alone geometry queries on
// geometry objects and transform records given by address.
#include "zorvak_physics_physx_PxnGeometryQuery.h"

#include "Shapes.h"

using namespace physx;

// Runs PxGeometryQuery on shapes that need no scene or actor, each given as the address of a
// PxGeometry and of a PxTransform. Nothing is kept between calls: inputs are read through those
// addresses, and results larger than a number go to memory the caller provides. pointDistance
// returns the squared distance, 0 for a point inside the shape, and passes closest as a pointer
// because PhysX accepts null there.
#define PXN_CLASS PxnGeometryQuery

// The return value is the number of hits written, so only that many records at hits are
// meaningful, and 0 means a miss. With maxHits 4 the buffer needs room for four PxRaycastHit
// records, even if fewer come back. The direction must have unit length, as must that of sweep,
// because maxDist is measured along it. In sweep, geometry0 moves and geometry1 stands still.
PXN_STATIC(raycast, jint,
           PxGeometryQuery::raycast(kb::vec3(ox, oy, oz), kb::vec3(dx, dy, dz), kb::ref<PxGeometry>(geometry),
                                    kb::ref<PxTransform>(pose), maxDist, kb::flagsOf<PxHitFlags>(hitFlags),
                                    kb::countOf(maxHits), kb::ptr<PxRaycastHit>(hits)),
           jfloat ox, jfloat oy, jfloat oz, jfloat dx, jfloat dy, jfloat dz, jlong geometry, jlong pose, jfloat maxDist,
           jshort hitFlags, jint maxHits, jlong hits)
PXN_STATIC(sweep, jboolean,
           PxGeometryQuery::sweep(kb::vec3(dx, dy, dz), maxDist, kb::ref<PxGeometry>(geometry0), kb::ref<PxTransform>(pose0),
                                  kb::ref<PxGeometry>(geometry1), kb::ref<PxTransform>(pose1), kb::ref<PxSweepHit>(hit),
                                  kb::flagsOf<PxHitFlags>(hitFlags), inflation),
           jfloat dx, jfloat dy, jfloat dz, jfloat maxDist, jlong geometry0, jlong pose0, jlong geometry1, jlong pose1,
           jlong hit, jshort hitFlags, jfloat inflation)
PXN_STATIC(overlap, jboolean,
           PxGeometryQuery::overlap(kb::ref<PxGeometry>(geometry0), kb::ref<PxTransform>(pose0),
                                    kb::ref<PxGeometry>(geometry1), kb::ref<PxTransform>(pose1)),
           jlong geometry0, jlong pose0, jlong geometry1, jlong pose1)
PXN_STATIC(pointDistance, jfloat,
           PxGeometryQuery::pointDistance(kb::vec3(x, y, z), kb::ref<PxGeometry>(geometry), kb::ref<PxTransform>(pose),
                                          kb::ptr<PxVec3>(closest)),
           jfloat x, jfloat y, jfloat z, jlong geometry, jlong pose, jlong closest)
PXN_STATIC(computePenetration, jboolean,
           PxGeometryQuery::computePenetration(kb::ref<PxVec3>(direction), kb::ref<float>(depth),
                                               kb::ref<PxGeometry>(geometry0), kb::ref<PxTransform>(pose0),
                                               kb::ref<PxGeometry>(geometry1), kb::ref<PxTransform>(pose1)),
           jlong direction, jlong depth, jlong geometry0, jlong pose0, jlong geometry1, jlong pose1)
// Exactly the 24 bytes of the bounds reach the out address.
PXN_STATIC_VOID(getWorldBounds,
                ::new (kb::ptr<void>(out)) PxBounds3(PxGeometryQuery::getWorldBounds(kb::ref<PxGeometry>(geometry),
                                                                                      kb::ref<PxTransform>(pose), inflation)),
                jlong geometry, jlong pose, jfloat inflation, jlong out)
