// Articulations inside the stand-in: the Bullet multibody they become, which
// Java cannot see.
#include "SdkWorld.h"

#include "sdk/internal/Articulations.h"
#include "sdk/internal/Scenes.h"

using namespace physx;
using sdktest::at;

namespace {

// Filter shader of this fixture's scene. It ignores attributes and filter data and asks for
// solved, discretely detected contacts, with no notifications.
PxFilterFlags solveAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                       PxPairFlags& pairFlags, const void*, PxU32) {
    pairFlags = PxPairFlags(PxU16(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT));
    return PxFilterFlags();
}

struct Articulations : sdktest::World {
    // The base class goes first because the tolerances and the scene both come from its physics
    // object.
    void SetUp() override {
        World::SetUp();
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
        PxSceneDesc d;
        d.setToDefault(physics->getTolerancesScale());
        d.cpuDispatcher = dispatcher;
        d.filterShader = &solveAll;
        scene = physics->createScene(d);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        // The scene was given the dispatcher and was made by the base class's physics object, so
        // it goes before both.
        scene->release();
        dispatcher->release();
        World::TearDown();
    }
    // A root and n links, each hanging 1 below the one before.
    PxArticulation* chain(int n) {
        // The two joint frames of a link meet halfway. For i = 1 the parent at y 0 puts its anchor
        // at -0.5, and the child at y -1 adds 0.5 and lands on the same point. The result has n +
        // 1 links and is not yet in a scene.
        PxArticulation* a = physics->createArticulation();
        PxArticulationLink* parent = a->createLink(nullptr, at(0, 0, 0));
        for (int i = 1; i <= n; ++i) {
            PxArticulationLink* l = a->createLink(parent, at(0, -float(i), 0));
            l->getInboundJoint()->setParentPose(at(0, -0.5f, 0));
            l->getInboundJoint()->setChildPose(at(0, 0.5f, 0));
            parent = l;
        }
        return a;
    }
    PxDefaultCpuDispatcher* dispatcher = nullptr;
    PxScene* scene = nullptr;
};

TEST_F(Articulations, RefusedUntilRegistered) {
    // Without registration the call yields null and exactly one report, and it does not stop a
    // later call from succeeding.
    EXPECT_EQ(physics->createArticulation(), nullptr);
    EXPECT_EQ(reports.codes.size(), 1u);
    PxRegisterArticulations(*physics);
    PxArticulation* a = physics->createArticulation();
    ASSERT_NE(a, nullptr);
    a->release();
}

TEST_F(Articulations, EveryLinkHasAColliderAndJointsTheirConstraints) {
    PxRegisterArticulations(*physics);
    PxArticulation* a = chain(3);
    auto& impl = static_cast<sdk::Articulation&>(*a);
    EXPECT_FALSE(impl.live());
    std::vector<PxArticulationLink*> links(4);
    a->getLinks(links.data(), 4, 0);
    // These two settings account for the constraint counts below: the swing limit gives one
    // constraint and the stiffness gives the motor's.
    links[2]->getInboundJoint()->setSwingLimitEnabled(true);
    links[3]->getInboundJoint()->setStiffness(10.0f);
    scene->addArticulation(*a);
    ASSERT_TRUE(impl.live());
    btMultiBody* body = impl.multiBody();
    // Bullet counts the base apart from the links, so four PhysX links are a base plus three.
    // Collider i therefore belongs to links[i + 1].
    ASSERT_EQ(body->getNumLinks(), 3);
    btMultiBodyDynamicsWorld& world = static_cast<sdk::Scene*>(scene)->world();
    // Colliders without shapes, because Bullet solves multibody constraints
    // only for links that have one.
    ASSERT_NE(body->getBaseCollider(), nullptr);
    EXPECT_NE(body->getBaseCollider()->getBroadphaseHandle(), nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(body->getLinkCollider(i), nullptr);
        EXPECT_NE(body->getLinkCollider(i)->getBroadphaseHandle(), nullptr) << i;
        // The user pointer is untyped, so the comparison needs the address of the PxActor base,
        // which the cast gives.
        EXPECT_EQ(body->getLinkCollider(i)->getUserPointer(), static_cast<PxActor*>(links[i + 1]));
    }
    EXPECT_EQ(world.getNumMultiBodyConstraints(), 1);  // the limit; the motor joins with the first step
    scene->simulate(1.0f / 60.0f, nullptr, nullptr, 0, true);
    scene->fetchResults(true, nullptr);
    EXPECT_EQ(world.getNumMultiBodyConstraints(), 2);
    // New joint frames or limits in a scene make the multibody again, once.
    links[2]->getInboundJoint()->setSwingLimit(0.4f, 0.3f);
    links[1]->setCMassLocalPose(at(0, 0.1f, 0));
    // One again, as after the first insertion: the limit is present at once and the motor returns
    // with the next step. One multibody and four colliders show that the earlier ones were taken
    // out.
    EXPECT_EQ(world.getNumMultiBodyConstraints(), 1);
    EXPECT_EQ(world.getNumMultibodies(), 1);
    EXPECT_EQ(world.getNumCollisionObjects(), 4);
    scene->simulate(1.0f / 60.0f, nullptr, nullptr, 0, true);
    scene->fetchResults(true, nullptr);
    EXPECT_EQ(world.getNumMultiBodyConstraints(), 2);
    // A link cannot enter a scene or an aggregate on its own.
    scene->addActor(*links[1]);
    PxAggregate* aggregate = physics->createAggregate(8, false);
    EXPECT_FALSE(aggregate->addActor(*links[1]));
    // The mask sets all sixteen type bits, so a link accepted by addActor would be counted here.
    EXPECT_EQ(scene->getNbActors(PxActorTypeFlags(PxU16(0xFFFF))), 0u);
    // Released while still in the scene, the articulation must take its constraints, multibody and
    // colliders with it. The world reference stays valid because the scene lives until TearDown.
    a->release();
    EXPECT_EQ(world.getNumMultiBodyConstraints(), 0);
    EXPECT_EQ(world.getNumMultibodies(), 0);
    EXPECT_EQ(world.getNumCollisionObjects(), 0);
    aggregate->release();
}

}  // namespace
