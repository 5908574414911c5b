// zorvak.physics.physx.PxnRenderBuffer: the scene's debug geometry.
#include "zorvak_physics_physx_PxnRenderBuffer.h"

#include "Shapes.h"

using namespace physx;

#define PXN_CLASS PxnRenderBuffer

PXN_RETURN(getNbPoints, jint, PxRenderBuffer, getNbPoints())
PXN_RETURN(getPoints, jlong, PxRenderBuffer, getPoints())
PXN_RETURN(getNbLines, jint, PxRenderBuffer, getNbLines())
PXN_RETURN(getLines, jlong, PxRenderBuffer, getLines())
PXN_RETURN(getNbTriangles, jint, PxRenderBuffer, getNbTriangles())
PXN_RETURN(getTriangles, jlong, PxRenderBuffer, getTriangles())
PXN_RETURN(getNbTexts, jint, PxRenderBuffer, getNbTexts())
PXN_RETURN(getTexts, jlong, PxRenderBuffer, getTexts())
PXN_FORWARD(append, PxRenderBuffer, append(kb::ref<const PxRenderBuffer>(other)), jlong other)
PXN_FORWARD(clear, PxRenderBuffer, clear())
