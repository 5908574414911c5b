// A hanging chain of 100 boxes joined by 100 spherical joints (the first to
// the world), 300 steps of 1/60 s from rest at a slant, in one of our scenes;
// against the same chain of btPoint2PointConstraint in a Bullet world driven
// directly. Items are steps; "ms_per_step" is the figure to compare (Google
// Benchmark prints it as seconds per 1,000 steps, which is milliseconds per step).
#include "sdk/PxPhysicsAPI.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

using namespace physx;

namespace {

// Also the number of bodies in the D6 benchmarks, which share kSteps and kDt as well, so a change
// here moves all four benchmarks.
constexpr int kLinks = 100;
constexpr int kSteps = 300;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpacing = 0.3f;

// Links do not touch: the solver's cost is the joints'.
PxFilterFlags suppressAll(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData, PxPairFlags&,
                          const void*, PxU32) {
    return PxFilterFlags(PxFilterFlag::eSUPPRESS);
}

// The direction (0.8, -0.6) has length 1, so neighbouring centres lie kSpacing apart: link 0 at
// (0.24, 39.82), link 99 at (24, 22). Both chains start from these points.
btVector3 linkAt(int i) { return btVector3(kSpacing * (i + 1) * 0.8f, 40.0f - kSpacing * (i + 1) * 0.6f, 0); }

struct Chain {
    PxDefaultAllocator allocator;
    PxDefaultErrorCallback errors;
    PxFoundation* foundation;
    PxPhysics* physics;
    PxMaterial* material;
    PxDefaultCpuDispatcher* dispatcher;
    PxScene* scene;
    std::vector<PxRigidDynamic*> links;
    std::vector<PxJoint*> joints;

    Chain() {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {1, 1000, 10}, false, nullptr);
        material = physics->createMaterial(0.5f, 0.5f, 0.0f);
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
        PxSceneDesc desc;
        desc.setToDefault(physics->getTolerancesScale());
        desc.gravity = {0, -9.81f, 0};
        desc.cpuDispatcher = dispatcher;
        desc.filterShader = &suppressAll;
        scene = physics->createScene(desc);
        PxShape* box = physics->createShape(PxBoxGeometry(0.1f, 0.1f, 0.1f), &material, 1, false);
        // Each link hangs from the point half a spacing before its centre.
        const PxTransform half{{0, 0, 0, 1}, {-0.5f * kSpacing * 0.8f, 0.5f * kSpacing * 0.6f, 0}};
        // half is (-0.12, 0.09, 0). Link 1 at (0.48, 39.64) thus has its pivot at (0.36, 39.73),
        // and link 0 at (0.24, 39.82) reaches the same point with the negated offset, so the two
        // sides of their joint begin together.
        for (int i = 0; i < kLinks; ++i) {
            btVector3 p = linkAt(i);
            PxRigidDynamic* link = physics->createRigidDynamic({{0, 0, 0, 1}, {p.x(), p.y(), p.z()}});
            link->attachShape(*box);
            scene->addActor(*link);
            // Read before this link is appended, so back() is the link above. The test on i keeps
            // back() from being called on an empty vector.
            PxRigidDynamic* previous = i == 0 ? nullptr : links.back();
            // With a parent the frame is in the parent's space; with a null actor PhysX takes it
            // as a world pose.
            PxTransform parentFrame = previous ? PxTransform{{0, 0, 0, 1}, {-half.p.x, -half.p.y, 0}}
                                               : PxTransform{{0, 0, 0, 1}, {0, 40, 0}};
            joints.push_back(PxSphericalJointCreate(*physics, previous, parentFrame, link, half));
            links.push_back(link);
        }
        box->release();
    }
    ~Chain() {
        // Joints go before the bodies they connect. Releasing a PhysX scene only takes its actors
        // out, so the links are released one by one afterwards, and the physics, dispatcher and
        // foundation follow once nothing uses them.
        for (PxJoint* j : joints) j->release();
        scene->release();
        for (PxRigidDynamic* l : links) l->release();
        material->release();
        physics->release();
        dispatcher->release();
        foundation->release();
    }
};

void BM_SceneChain100SphericalJoints(benchmark::State& state) {
    for (auto _ : state) {
        // The chain would swing on from wherever it is, so each iteration needs a new one to time
        // the same 300 steps. Building it and tearing it down with reset() both fall while the
        // timer is paused.
        state.PauseTiming();
        auto chain = std::make_unique<Chain>();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            chain->scene->simulate(kDt, nullptr, nullptr, 0, true);
            chain->scene->fetchResults(true, nullptr);
        }
        state.PauseTiming();
        chain.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    // kIsRate divides by the measured seconds and kInvert flips the result. Three iterations make
    // 900 steps, so the value is 0.9; if they took 0.45 s, the rate is 2 and the figure printed is
    // 0.5.
    state.counters["ms_per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps) / 1000.0, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneChain100SphericalJoints)->Unit(benchmark::kMillisecond)->Iterations(3);

// Bullet alone: the same bodies and pivots, btPoint2PointConstraint, 10 iterations.
void BM_BulletChain100Point2Point(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The declaration order matters, as destruction runs backwards: joints, bodies, box,
        // world, then the solver, broadphase, dispatcher and configuration that the world uses.
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
        btBoxShape box(btVector3(0.1f, 0.1f, 0.1f));
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        std::vector<std::unique_ptr<btPoint2PointConstraint>> joints;
        const btVector3 half(-0.5f * kSpacing * 0.8f, 0.5f * kSpacing * 0.6f, 0);
        for (int i = 0; i < kLinks; ++i) {
            bodies.push_back(std::make_unique<btRigidBody>(1.0f, nullptr, &box, inertia));
            // Must precede the joint: the one-body constructor used for link 0 works out its world
            // pivot from the pose the body has at that moment.
            bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), linkAt(i)));
            // Group 1 with mask 0: Bullet pairs two objects only when each one's group is in the
            // other's mask, so 1 & 0 rules every pair out.
            world.addRigidBody(bodies.back().get(), 1, 0);  // no contacts, as above
            if (i == 0)
                joints.push_back(std::make_unique<btPoint2PointConstraint>(*bodies.back(), half));
            else
                joints.push_back(std::make_unique<btPoint2PointConstraint>(*bodies[i - 1], *bodies.back(), -half, half));
            world.addConstraint(joints.back().get(), true);
        }
        state.ResumeTiming();
        // With a substep limit of 0 Bullet makes one step of the first argument, so each call
        // counts the same as one simulate and fetchResults pair.
        for (int s = 0; s < kSteps; ++s) world.stepSimulation(kDt, 0, kDt);
        state.PauseTiming();
        // Constraints first, as they refer to the bodies; both leave the world before the vectors
        // that own them are destroyed.
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["ms_per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps) / 1000.0, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletChain100Point2Point)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 boxes, each on a D6 joint to the world: x limited to 0.2 m, the twist
// to +-0.5 rad, the swing to a 0.4 rad cone, with an x drive and a twist
// drive; 300 steps from a kick. Against 100 btGeneric6DofSpring2Constraint set
// up alike (x limit, twist limit, swing limits as two ranges, a spring on x
// and on the twist), in a Bullet world driven directly.
btVector3 d6At(int i) { return btVector3(float(i % 10), 10.0f + float(i / 10), 0); }

// Ten rows of ten bodies 1 m apart, body 37 at (7, 13, 0). Each hangs on its own joint to the
// world, so no joint affects another.
struct D6Field {
    PxDefaultAllocator allocator;
    PxDefaultErrorCallback errors;
    PxFoundation* foundation;
    PxPhysics* physics;
    PxMaterial* material;
    PxDefaultCpuDispatcher* dispatcher;
    PxScene* scene;
    std::vector<PxRigidDynamic*> bodies;
    std::vector<PxJoint*> joints;

    D6Field() {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, {1, 1000, 10}, false, nullptr);
        material = physics->createMaterial(0.5f, 0.5f, 0.0f);
        dispatcher = PxDefaultCpuDispatcherCreate(0, nullptr);
        PxSceneDesc desc;
        desc.setToDefault(physics->getTolerancesScale());
        desc.gravity = {0, -9.81f, 0};
        desc.cpuDispatcher = dispatcher;
        desc.filterShader = &suppressAll;
        scene = physics->createScene(desc);
        PxShape* box = physics->createShape(PxBoxGeometry(0.1f, 0.1f, 0.1f), &material, 1, false);
        for (int i = 0; i < kLinks; ++i) {
            btVector3 p = d6At(i);
            // Used twice, as the body's start and as the joint's world frame. With an identity
            // frame on the body's side the joint starts at zero offset and zero angle, inside all
            // its limits.
            const PxTransform pose{{0, 0, 0, 1}, {p.x(), p.y(), p.z()}};
            PxRigidDynamic* body = physics->createRigidDynamic(pose);
            body->attachShape(*box);
            scene->addActor(*body);
            body->setAngularVelocity({3, 2, 1}, true);
            body->setLinearVelocity({1, 0, 0}, true);
            PxD6Joint* j = PxD6JointCreate(*physics, nullptr, pose, body, {{0, 0, 0, 1}, {0, 0, 0}});
            // A D6 joint starts with all axes locked. x, twist and both swings are opened to
            // limited motion here; y and z are not mentioned and stay locked.
            j->setMotion(PxD6Axis::eX, PxD6Motion::eLIMITED);
            for (auto axis : {PxD6Axis::eTWIST, PxD6Axis::eSWING1, PxD6Axis::eSWING2})
                j->setMotion(axis, PxD6Motion::eLIMITED);
            PxJointLinearLimit linear;
            linear.value = 0.2f;
            j->setLinearLimit(linear);
            PxJointLimitPair twist;
            twist.lower = -0.5f;
            twist.upper = 0.5f;
            j->setTwistLimit(twist);
            PxJointLimitCone cone;
            // Equal angles make the cone round. It bounds both swings together: 0.4 on one and 0.4
            // on the other lies outside it, though two separate ranges would allow that.
            cone.yAngle = cone.zAngle = 0.4f;
            j->setSwingLimit(cone);
            // Stiffness 50, damping 5, force limit 100; flags of 0 leave it a force drive, not an
            // acceleration drive. No target is set, so it pulls towards the joint's origin.
            j->setDrive(PxD6Drive::eX, PxD6JointDrive{50, 5, 100, 0});
            j->setDrive(PxD6Drive::eTWIST, PxD6JointDrive{50, 5, 100, 0});
            joints.push_back(j);
            bodies.push_back(body);
        }
        box->release();
    }
    ~D6Field() {
        for (PxJoint* j : joints) j->release();
        scene->release();
        for (PxRigidDynamic* b : bodies) b->release();
        material->release();
        physics->release();
        dispatcher->release();
        foundation->release();
    }
};

void BM_Scene100D6Joints(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<D6Field>();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            field->scene->simulate(kDt, nullptr, nullptr, 0, true);
            field->scene->fetchResults(true, nullptr);
        }
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["ms_per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps) / 1000.0, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_Scene100D6Joints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Bullet100Generic6DofSpring2(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
        btBoxShape box(btVector3(0.1f, 0.1f, 0.1f));
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
        for (int i = 0; i < kLinks; ++i) {
            bodies.push_back(std::make_unique<btRigidBody>(1.0f, nullptr, &box, inertia));
            // Set before the constraint is made, because its one-body constructor derives the
            // world frame from the body's current pose.
            bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), d6At(i)));
            bodies.back()->setAngularVelocity(btVector3(3, 2, 1));
            bodies.back()->setLinearVelocity(btVector3(1, 0, 0));
            world.addRigidBody(bodies.back().get(), 1, 0);
            auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*bodies.back(), btTransform::getIdentity());
            // In Bullet an axis with equal limits is locked, which is how y and z are held at 0
            // here; a lower limit above the upper one would free it.
            j->setLinearLowerLimit(btVector3(-0.2f, 0, 0));
            j->setLinearUpperLimit(btVector3(0.2f, 0, 0));
            j->setAngularLowerLimit(btVector3(-0.5f, -0.4f, -0.4f));
            j->setAngularUpperLimit(btVector3(0.5f, 0.4f, 0.4f));
            // Indices 0 to 2 are the linear axes and 3 to 5 the angular ones, so this puts springs
            // on x and on the rotation about x, the twist.
            for (int axis : {0, 3}) {
                j->enableSpring(axis, true);
                j->setStiffness(axis, 50);
                j->setDamping(axis, 5);
            }
            world.addConstraint(j.get(), true);
            // The world keeps the raw pointer, which the move does not change; after it j is
            // empty, so addConstraint has to come first.
            joints.push_back(std::move(j));
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) world.stepSimulation(kDt, 0, kDt);
        state.PauseTiming();
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["ms_per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps) / 1000.0, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_Bullet100Generic6DofSpring2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
