// Everything the binding calls of the stand-in physics SDK.
#pragma once

#include "PxActor.h"
#include "PxArticulation.h"
#include "PxCollection.h"
#include "PxCore.h"
#include "PxExtensions.h"
#include "PxFoundation.h"
#include "PxGeometry.h"
#include "PxLayouts.h"
#include "PxMaterial.h"
#include "PxPhysics.h"
#include "PxPvd.h"
#include "PxRigidBodyExt.h"
#include "PxScene.h"
#include "PxSceneDesc.h"
#include "PxShape.h"
#include "PxSimulation.h"
