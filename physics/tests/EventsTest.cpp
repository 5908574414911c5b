// Contact reports seen by a plain C++ callback: pairs are told apart by their
// actors, so bodies that share one shape each report their own pair.
#include "SdkWorld.h"

#include <set>

using namespace physx;

namespace {

PxFilterFlags reportAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                        PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT |
                                  PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                                  PxPairFlag::eNOTIFY_CONTACT_POINTS));
    return PxFilterFlags();
}

struct Recorder final : PxSimulationEventCallback {
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxActor**, PxU32) override {}
    void onSleep(PxActor**, PxU32) override {}
    void onTrigger(PxTriggerPair*, PxU32) override {}
    void onAdvance(const PxRigidActor* const*, const PxTransform*, PxU32) override {}
    void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) override {
        for (PxU32 i = 0; i < count; ++i) {
            actors.insert(header.actors[0]);
            actors.insert(header.actors[1]);
            points += pairs[i].contactCount;
            ++nbPairs;
        }
    }
    std::set<const PxRigidActor*> actors;
    int nbPairs = 0, points = 0;
};

struct Events : sdktest::World {};

TEST_F(Events, BodiesSharingAShapeReportTheirOwnPairs) {
    PxDefaultCpuDispatcher* dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
    Recorder recorder;
    PxSceneDesc desc;
    desc.setToDefault(physics->getTolerancesScale());
    desc.gravity = {0, -9.81f, 0};
    desc.cpuDispatcher = dispatcher;
    desc.filterShader = &reportAll;
    desc.simulationEventCallback = &recorder;
    PxScene* scene = physics->createScene(desc);
    PxShape* slab = shape(PxBoxGeometry(5, 1, 5));
    PxRigidStatic* ground = physics->createRigidStatic({{0, 0, 0, 1}, {0, -1, 0}});
    ground->attachShape(*slab);
    scene->addActor(*ground);
    // Shared: one shape on every body.
    PxShape* box = physics->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1, false);
    PxRigidDynamic* bodies[3];
    for (int i = 0; i < 3; ++i) {
        bodies[i] = physics->createRigidDynamic({{0, 0, 0, 1}, {2.0f * i - 2, 0.5f, 0}});
        bodies[i]->attachShape(*box);
        scene->addActor(*bodies[i]);
    }
    for (int i = 0; i < 30; ++i) {
        recorder = Recorder{};
        scene->simulate(1.0f / 60, nullptr, nullptr, 0, true);
        scene->fetchResults(true, nullptr);
    }
    EXPECT_EQ(recorder.nbPairs, 3);
    EXPECT_EQ(recorder.actors.size(), 4u);
    EXPECT_EQ(recorder.points, 12);
    box->release();
    slab->release();
    for (PxRigidDynamic* b : bodies) b->release();
    ground->release();
    scene->release();
    dispatcher->release();
}

}  // namespace
