// The scene descriptor of the stand-in SDK: a 304-byte record that Java
// fills in place at fixed offsets, its defaults and its validity rules.
#pragma once

#include "PxCore.h"
#include "PxSimulation.h"

namespace physx {

class PxSimulationEventCallback;
class PxSimulationFilterCallback;
class PxBroadPhaseCallback;
class PxCpuDispatcher;
class PxGpuDispatcher;

struct PxSceneFlag {
    enum Enum : PxU32 {
        eENABLE_ACTIVE_ACTORS = 1 << 0,
        eENABLE_ACTIVETRANSFORMS = 1 << 1,
        eENABLE_CCD = 1 << 2,
        eDISABLE_CCD_RESWEEP = 1 << 3,
        eADAPTIVE_FORCE = 1 << 4,
        eENABLE_KINEMATIC_STATIC_PAIRS = 1 << 5,
        eENABLE_KINEMATIC_PAIRS = 1 << 6,
        eENABLE_AVERAGE_POINT = 1 << 7,
        eDISABLE_CONTACT_REPORT_BUFFER_RESIZE = 1 << 8,
        // Contacts persist from step to step; Bullet's manifolds always do.
        eENABLE_PCM = 1 << 9,
        eDISABLE_CONTACT_CACHE = 1 << 10,
        eREQUIRE_RW_LOCK = 1 << 11,
        eENABLE_STABILIZATION = 1 << 12,
        eENABLE_ENHANCED_DETERMINISM = 1 << 13,
        eENABLE_GPU_DYNAMICS = 1 << 14,
        eMUTABLE_FLAGS = eENABLE_ACTIVE_ACTORS | eENABLE_ACTIVETRANSFORMS
    };
};
using PxSceneFlags = PxFlags<PxSceneFlag::Enum, PxU32>;

struct PxFrictionType {
    enum Enum : PxI32 { ePATCH, eONE_DIRECTIONAL, eTWO_DIRECTIONAL, eFRICTION_COUNT };
};

struct PxBroadPhaseType {
    enum Enum : PxI32 { eSAP, eMBP, eGPU, eLAST };
};

struct PxPruningStructureType {
    enum Enum : PxI32 { eNONE, eDYNAMIC_AABB_TREE, eSTATIC_AABB_TREE, eLAST };
};

struct PxSceneQueryUpdateMode {
    enum Enum : PxI32 { eBUILD_ENABLED_COMMIT_ENABLED, eBUILD_ENABLED_COMMIT_DISABLED, eBUILD_DISABLED_COMMIT_DISABLED };
};

// How pairs of a kinematic with a static or with another kinematic are
// treated before the filter shader sees them: kept (the shader decides),
// suppressed, killed, or the default, which suppresses them unless the scene
// flags enable such pairs.
struct PxPairFilteringMode {
    enum Enum : PxU32 { eKEEP, eSUPPRESS, eKILL, eDEFAULT };
};

// Capacities; 0 is "no limit".
struct PxSceneLimits {
    PxU32 maxNbActors, maxNbBodies, maxNbStaticShapes, maxNbDynamicShapes, maxNbAggregates, maxNbConstraints,
        maxNbRegions, maxNbBroadPhaseOverlaps, maxNbObjectsPerRegion;
};
static_assert(sizeof(PxSceneLimits) == 36);

// Kept for the layout: the stand-in has no GPU.
struct PxgDynamicsMemoryConfig {
    PxU32 constraintBufferCapacity, contactBufferCapacity, tempBufferCapacity, contactStreamSize, patchStreamSize,
        forceStreamCapacity, heapCapacity, foundLostPairsCapacity;
};
static_assert(sizeof(PxgDynamicsMemoryConfig) == 32);

class PxSceneDesc {
public:
    // Writes every field named below and no padding byte: Java's record keeps
    // whatever lies between the fields.
    void setToDefault(const PxTolerancesScale& scale);

    // The rules, each a reason for false:
    // - gravity not finite;
    // - no CPU dispatcher, or no filter shader;
    // - filter shader data and its size not both given or both absent;
    // - a bounce threshold that is not finite and positive; a friction
    //   offset threshold, CCD separation or solver offset slop that is
    //   negative or not finite; a maximum bias coefficient that is negative;
    // - a friction, broad-phase, pruning or query update type out of range;
    //   the GPU broad phase or GPU dynamics without a GPU dispatcher; static
    //   and dynamic structures that are both eNONE, or a dynamic structure of
    //   eSTATIC_AABB_TREE;
    // - a pair filtering mode above eDEFAULT;
    // - a solver batch size or CCD pass count of 0; more contact data blocks
    //   than the maximum;
    // - a wake counter reset value that is not finite and positive;
    // - sanity bounds that are not finite or whose minimum exceeds the maximum;
    // - a tolerances scale that is not finite and positive.
    bool isValid() const;

    PxVec3 gravity;                                        // 0
    PxSimulationEventCallback* simulationEventCallback;   // 16
    PxContactModifyCallback* contactModifyCallback;        // 24
    PxCCDContactModifyCallback* ccdContactModifyCallback;  // 32
    const void* filterShaderData;                          // 40
    PxU32 filterShaderDataSize;                            // 48
    PxSimulationFilterShader filterShader;                 // 56
    PxSimulationFilterCallback* filterCallback;            // 64
    PxPairFilteringMode::Enum kineKineFilteringMode;       // 72
    PxPairFilteringMode::Enum staticKineFilteringMode;     // 76
    PxBroadPhaseType::Enum broadPhaseType;                 // 80
    PxBroadPhaseCallback* broadPhaseCallback;              // 88
    PxSceneLimits limits;                                  // 96
    PxFrictionType::Enum frictionType;                     // 132
    float bounceThresholdVelocity;                         // 136
    float frictionOffsetThreshold;                         // 140
    float ccdMaxSeparation;                                // 144
    float solverOffsetSlop;                                // 148
    PxSceneFlags flags;                                    // 152
    PxCpuDispatcher* cpuDispatcher;                        // 160
    PxGpuDispatcher* gpuDispatcher;                        // 168
    PxPruningStructureType::Enum staticStructure;          // 176
    PxPruningStructureType::Enum dynamicStructure;         // 180
    PxU32 dynamicTreeRebuildRateHint;                      // 184
    PxSceneQueryUpdateMode::Enum sceneQueryUpdateMode;     // 188
    void* userData;                                        // 192
    PxU32 solverBatchSize;                                 // 200
    PxU32 nbContactDataBlocks;                             // 204
    PxU32 maxNbContactDataBlocks;                          // 208
    float maxBiasCoefficient;                              // 212
    PxU32 contactReportStreamBufferSize;                   // 216
    PxU32 ccdMaxPasses;                                    // 220
    float wakeCounterResetValue;                           // 224
    PxBounds3 sanityBounds;                                // 228
    PxgDynamicsMemoryConfig gpuDynamicsConfig;             // 252
    PxU32 gpuMaxNumPartitions;                             // 284
    PxU32 gpuComputeVersion;                               // 288
    PxTolerancesScale tolerancesScale;                     // 292
};

// The offsets Java writes at, in the order of its offset table.
static_assert(sizeof(PxSceneDesc) == 304);
static_assert(offsetof(PxSceneDesc, gravity) == 0);
static_assert(offsetof(PxSceneDesc, simulationEventCallback) == 16);
static_assert(offsetof(PxSceneDesc, contactModifyCallback) == 24);
static_assert(offsetof(PxSceneDesc, ccdContactModifyCallback) == 32);
static_assert(offsetof(PxSceneDesc, filterShaderData) == 40);
static_assert(offsetof(PxSceneDesc, filterShaderDataSize) == 48);
static_assert(offsetof(PxSceneDesc, filterShader) == 56);
static_assert(offsetof(PxSceneDesc, filterCallback) == 64);
static_assert(offsetof(PxSceneDesc, broadPhaseType) == 80);
static_assert(offsetof(PxSceneDesc, broadPhaseCallback) == 88);
static_assert(offsetof(PxSceneDesc, limits) == 96);
static_assert(offsetof(PxSceneDesc, frictionType) == 132);
static_assert(offsetof(PxSceneDesc, bounceThresholdVelocity) == 136);
static_assert(offsetof(PxSceneDesc, frictionOffsetThreshold) == 140);
static_assert(offsetof(PxSceneDesc, ccdMaxSeparation) == 144);
static_assert(offsetof(PxSceneDesc, flags) == 152);
static_assert(offsetof(PxSceneDesc, cpuDispatcher) == 160);
static_assert(offsetof(PxSceneDesc, gpuDispatcher) == 168);
static_assert(offsetof(PxSceneDesc, staticStructure) == 176);
static_assert(offsetof(PxSceneDesc, dynamicStructure) == 180);
static_assert(offsetof(PxSceneDesc, dynamicTreeRebuildRateHint) == 184);
static_assert(offsetof(PxSceneDesc, userData) == 192);
static_assert(offsetof(PxSceneDesc, solverBatchSize) == 200);
static_assert(offsetof(PxSceneDesc, nbContactDataBlocks) == 204);
static_assert(offsetof(PxSceneDesc, maxNbContactDataBlocks) == 208);
static_assert(offsetof(PxSceneDesc, contactReportStreamBufferSize) == 216);
static_assert(offsetof(PxSceneDesc, ccdMaxPasses) == 220);
static_assert(offsetof(PxSceneDesc, wakeCounterResetValue) == 224);
static_assert(offsetof(PxSceneDesc, sanityBounds) == 228);
static_assert(offsetof(PxSceneDesc, gpuDynamicsConfig) == 252);
static_assert(offsetof(PxSceneDesc, gpuMaxNumPartitions) == 284);
static_assert(offsetof(PxSceneDesc, gpuComputeVersion) == 288);
// Written by setToDefault only.
static_assert(offsetof(PxSceneDesc, kineKineFilteringMode) == 72 && offsetof(PxSceneDesc, staticKineFilteringMode) == 76);
static_assert(offsetof(PxSceneDesc, solverOffsetSlop) == 148 && offsetof(PxSceneDesc, sceneQueryUpdateMode) == 188);
static_assert(offsetof(PxSceneDesc, maxBiasCoefficient) == 212 && offsetof(PxSceneDesc, tolerancesScale) == 292);

// The byte offsets of the fields that Java writes, in table order.
inline constexpr PxU32 kSceneDescOffsets[32] = {
    offsetof(PxSceneDesc, gravity), offsetof(PxSceneDesc, simulationEventCallback),
    offsetof(PxSceneDesc, contactModifyCallback), offsetof(PxSceneDesc, ccdContactModifyCallback),
    offsetof(PxSceneDesc, filterShaderData), offsetof(PxSceneDesc, filterShaderDataSize),
    offsetof(PxSceneDesc, filterShader), offsetof(PxSceneDesc, filterCallback),
    offsetof(PxSceneDesc, broadPhaseType), offsetof(PxSceneDesc, broadPhaseCallback),
    offsetof(PxSceneDesc, limits), offsetof(PxSceneDesc, frictionType),
    offsetof(PxSceneDesc, bounceThresholdVelocity), offsetof(PxSceneDesc, frictionOffsetThreshold),
    offsetof(PxSceneDesc, ccdMaxSeparation), offsetof(PxSceneDesc, flags),
    offsetof(PxSceneDesc, cpuDispatcher), offsetof(PxSceneDesc, gpuDispatcher),
    offsetof(PxSceneDesc, staticStructure), offsetof(PxSceneDesc, dynamicStructure),
    offsetof(PxSceneDesc, dynamicTreeRebuildRateHint), offsetof(PxSceneDesc, userData),
    offsetof(PxSceneDesc, solverBatchSize), offsetof(PxSceneDesc, nbContactDataBlocks),
    offsetof(PxSceneDesc, maxNbContactDataBlocks), offsetof(PxSceneDesc, contactReportStreamBufferSize),
    offsetof(PxSceneDesc, ccdMaxPasses), offsetof(PxSceneDesc, wakeCounterResetValue),
    offsetof(PxSceneDesc, sanityBounds), offsetof(PxSceneDesc, gpuDynamicsConfig),
    offsetof(PxSceneDesc, gpuMaxNumPartitions), offsetof(PxSceneDesc, gpuComputeVersion)};

}  // namespace physx
