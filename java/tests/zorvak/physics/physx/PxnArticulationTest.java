package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class PxnArticulationTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    static long root(long art) { return PxnArticulation.createLink1(art, 0, 0, 0, 0, 0, 0, 0, 1); }

    @Test
    void limitsPackTheFirstFloatHigh() {
        try (TestWorld w = new TestWorld()) {
            long art = PxnPhysics.createArticulation(w.physics);
            long child = PxnArticulation.createLink1(art, root(art), 0, -1, 0, 0, 0, 0, 1);
            long joint = PxnArticulationLink.getInboundJoint(child);
            PxnArticulationJoint.setSwingLimit(joint, 0.5f, 0.25f);
            assertEquals(0x3F0000003E800000L, PxnArticulationJoint.getSwingLimit(joint));
            PxnArticulationJoint.setTwistLimit(joint, -0.5f, 0.75f);
            long twist = PxnArticulationJoint.getTwistLimit(joint);
            assertEquals(0xBF0000003F400000L, twist);
            assertTrue(twist < 0);
            // Bad input: one report each, nothing changes.
            int before = w.reports();
            PxnArticulationJoint.setSwingLimit(joint, 0f, 0.25f);
            PxnArticulationJoint.setSwingLimit(joint, 0.5f, 3.2f);
            PxnArticulationJoint.setTwistLimit(joint, 0.6f, 0.5f);
            PxnArticulationJoint.setStiffness(joint, -1f);
            PxnArticulationJoint.setDamping(joint, Float.NaN);
            assertEquals(before + 5, w.reports());
            assertEquals(0x3F0000003E800000L, PxnArticulationJoint.getSwingLimit(joint));
            assertEquals(twist, PxnArticulationJoint.getTwistLimit(joint));
            assertEquals(0f, PxnArticulationJoint.getStiffness(joint));
            PxnArticulation.release(art);
        }
    }

    @Test
    void conversionTables() {
        try (TestWorld w = new TestWorld(); NativeMemory m = NativeMemory.allocate(16)) {
            long art = PxnPhysics.createArticulation(w.physics);
            long r = root(art);
            long c = PxnArticulation.createLink1(art, r, 0, -1, 0, 0, 0, 0, 1);
            long joint = PxnArticulationLink.getInboundJoint(c);
            float[] nonNegative = {0.0f, 1.0f, 3.4e38f, Float.MIN_VALUE};
            RoundTrip.run(art,
                RoundTrip.floats("separationTolerance", PxnArticulation::setSeparationTolerance,
                                 PxnArticulation::getSeparationTolerance, nonNegative),
                RoundTrip.floats("sleepThreshold", PxnArticulation::setSleepThreshold, PxnArticulation::getSleepThreshold,
                                 nonNegative),
                RoundTrip.floats("stabilizationThreshold", PxnArticulation::setStabilizationThreshold,
                                 PxnArticulation::getStabilizationThreshold, nonNegative),
                RoundTrip.floats("wakeCounter", PxnArticulation::setWakeCounter, PxnArticulation::getWakeCounter,
                                 nonNegative),
                RoundTrip.ints("maxProjectionIterations", PxnArticulation::setMaxProjectionIterations,
                               PxnArticulation::getMaxProjectionIterations, 0, 1, 255, -1),
                RoundTrip.ints("internalDriveIterations", PxnArticulation::setInternalDriveIterations,
                               PxnArticulation::getInternalDriveIterations, 0, 7, -1),
                RoundTrip.ints("externalDriveIterations", PxnArticulation::setExternalDriveIterations,
                               PxnArticulation::getExternalDriveIterations, 0, 9, -1));
            RoundTrip.run(joint,
                RoundTrip.floats("stiffness", PxnArticulationJoint::setStiffness, PxnArticulationJoint::getStiffness, nonNegative),
                RoundTrip.floats("damping", PxnArticulationJoint::setDamping, PxnArticulationJoint::getDamping, nonNegative),
                RoundTrip.floats("internalCompliance", PxnArticulationJoint::setInternalCompliance,
                                 PxnArticulationJoint::getInternalCompliance, nonNegative),
                RoundTrip.floats("externalCompliance", PxnArticulationJoint::setExternalCompliance,
                                 PxnArticulationJoint::getExternalCompliance, nonNegative),
                RoundTrip.floats("tangentialStiffness", PxnArticulationJoint::setTangentialStiffness,
                                 PxnArticulationJoint::getTangentialStiffness, nonNegative),
                RoundTrip.floats("tangentialDamping", PxnArticulationJoint::setTangentialDamping,
                                 PxnArticulationJoint::getTangentialDamping, nonNegative),
                RoundTrip.floats("swingLimitContactDistance", PxnArticulationJoint::setSwingLimitContactDistance,
                                 PxnArticulationJoint::getSwingLimitContactDistance, nonNegative),
                RoundTrip.floats("twistLimitContactDistance", PxnArticulationJoint::setTwistLimitContactDistance,
                                 PxnArticulationJoint::getTwistLimitContactDistance, nonNegative),
                RoundTrip.ints("driveType", PxnArticulationJoint::setDriveType, PxnArticulationJoint::getDriveType, 0, 1));
            // Booleans: any non-zero is true; solver counts cross as two 32-bit words.
            PxnArticulationJoint.setTwistLimitEnabled(joint, true);
            assertTrue(PxnArticulationJoint.getTwistLimitEnabled(joint));
            PxnArticulationJoint.setTwistLimitEnabled(joint, false);
            assertFalse(PxnArticulationJoint.getTwistLimitEnabled(joint));
            PxnArticulation.setSolverIterationCounts(art, 12, 3);
            m.fill((byte) 0x55);
            PxnArticulation.getSolverIterationCounts(art, m.at(0), m.at(8));
            assertEquals(12, m.getInt(0));
            assertEquals(3, m.getInt(8));
            assertEquals(0x55555555, m.getInt(4));  // 32 bits at each address, no more
            // Names stay the caller's; type names are the SDK's constants.
            try (NativeMemory name = NativeMemory.allocate(8)) {
                name.putByte(0, 'a').putByte(1, 0);
                PxnArticulation.setName(art, name.address());
                assertEquals(name.address(), PxnArticulation.getName(art));
            }
            assertEquals("PxArticulation", SdkProbe.cStringAt(PxnArticulation.getConcreteTypeName(art)));
            assertEquals("PxArticulationLink", SdkProbe.cStringAt(PxnArticulationLink.getConcreteTypeName(c)));
            int before = w.reports();
            PxnArticulation.setSolverIterationCounts(art, 0, 3);
            PxnArticulation.setWakeCounter(art, -1f);
            PxnArticulationJoint.setDriveType(joint, 7);
            assertEquals(before + 3, w.reports());
            PxnArticulation.release(art);
        }
    }

    @Test
    void jointSettingsRoundTrip() {
        try (TestWorld w = new TestWorld(); NativeMemory m = NativeMemory.allocate(64)) {
            long art = PxnPhysics.createArticulation(w.physics);
            long joint = PxnArticulationLink.getInboundJoint(PxnArticulation.createLink1(art, root(art), 0, -1, 0, 0, 0, 0, 1));
            PxnArticulationJoint.setTargetOrientation1(joint, 0, 0, 2, 2);  // kept unnormalised
            PxnArticulationJoint.getTargetOrientation(joint, m.address());
            assertArrayEquals(new float[] {0, 0, 2, 2}, m.getFloats(0, 4));
            PxnArticulationJoint.setParentPose1(joint, 1, 2, 3, 0, 0, 0, 1);
            PxnArticulationJoint.getParentPose(joint, m.address());
            assertArrayEquals(new float[] {0, 0, 0, 1, 1, 2, 3}, m.getFloats(0, 7));
            PxnArticulationJoint.setTargetVelocity1(joint, 4, 5, 6);
            PxnArticulationJoint.getTargetVelocity(joint, m.address());
            assertArrayEquals(new float[] {4, 5, 6}, m.getFloats(0, 3));
            PxnArticulationJoint.setDriveType(joint, 1);
            assertEquals(1, PxnArticulationJoint.getDriveType(joint));
            PxnArticulationJoint.setTangentialDamping(joint, 0.25f);
            assertEquals(0.25f, PxnArticulationJoint.getTangentialDamping(joint));
            PxnArticulationJoint.setSwingLimitEnabled(joint, true);
            assertTrue(PxnArticulationJoint.getSwingLimitEnabled(joint));
            assertEquals("PxArticulationJoint", SdkProbe.cStringAt(PxnArticulationJoint.getConcreteTypeName(joint)));
            PxnArticulation.release(art);
        }
    }

    @Test
    void linksFormATree() {
        try (TestWorld w = new TestWorld(); NativeMemory pose = NativeMemory.allocate(28);
             NativeMemory buf = NativeMemory.allocate(8 * 8)) {
            assertEquals(16, PxnArticulation.offsetof_userData());
            long art = PxnPhysics.createArticulation(w.physics);
            long r = root(art);
            assertNotEquals(0L, r);
            PxnRigidActor.getGlobalPose(r, pose.address());
            assertArrayEquals(new float[] {0, 0, 0, 1, 0, 0, 0}, pose.getFloats(0, 7));
            pose.putFloat(0, 0).putFloat(4, 0).putFloat(8, 0).putFloat(12, 1);
            pose.putFloat(16, 0).putFloat(20, -1).putFloat(24, 0);
            long a = PxnArticulation.createLink0(art, r, pose.address());
            long b = PxnArticulation.createLink1(art, r, 1, -1, 0, 0, 0, 0, 1);
            assertEquals(0L, PxnArticulationLink.getInboundJoint(r));
            assertNotEquals(0L, PxnArticulationLink.getInboundJoint(a));
            assertEquals(art, PxnArticulationLink.getArticulation(b));
            assertEquals(2, PxnArticulationLink.getNbChildren(r));
            assertEquals(3, PxnArticulation.getNbLinks(art));
            // Buffers smaller and larger than needed, and a start past the end.
            assertEquals(2, PxnArticulation.getLinks(art, buf.address(), 2, 0));
            assertEquals(r, buf.getLong(0));
            assertEquals(a, buf.getLong(8));
            assertEquals(2, PxnArticulation.getLinks(art, buf.address(), 8, 1));
            assertEquals(b, buf.getLong(8));
            assertEquals(0, PxnArticulation.getLinks(art, buf.address(), 8, 3));
            assertEquals(0, PxnArticulation.getLinks(art, buf.address(), -1, 0));
            assertEquals(1, PxnArticulationLink.getChildren(r, buf.address(), 8, 1));
            assertEquals(b, buf.getLong(0));
            // Casts: a link is a rigid body, not a rigid dynamic.
            assertEquals(0L, KinebridgeNative.downcastActorToRigidDynamic(a));
            assertEquals(a, KinebridgeNative.downcastActorToRigidBody(a));
            for (long up : new long[] {PxnArticulationLink.upcastToBase(a), PxnArticulationLink.upcastToActor(a),
                                       PxnArticulationLink.upcastToRigidActor(a), PxnArticulationLink.upcastToRigidBody(a)})
                assertEquals(a, up);
            assertEquals(4, PxnActor.getType(a));
            // Refusals: one report each and no link.
            long other = PxnPhysics.createArticulation(w.physics);
            int before = w.reports();
            assertEquals(0L, PxnArticulation.createLink1(other, a, 0, 0, 0, 0, 0, 0, 1));
            assertEquals(0L, PxnArticulation.createLink1(art, 0, 0, 0, 0, 0, 0, 0, 1));
            PxnArticulationLink.release(r);  // has children
            assertEquals(before + 3, w.reports());
            assertEquals(3, PxnArticulation.getNbLinks(art));
            PxnArticulationLink.release(b);
            assertEquals(2, PxnArticulation.getNbLinks(art));
            // Past the maximum.
            long last = a;
            while (last != 0) last = PxnArticulation.createLink1(art, a, 0, -1, 0, 0, 0, 0, 1);
            assertEquals(64, PxnArticulation.getNbLinks(art));
            // A link takes an exclusive shape and its mass from it.
            long material = PxnPhysics.createMaterial(w.physics, 0.5f, 0.5f, 0f);
            long box = KinebridgeNative.createGeometryBox(0.5f, 0.5f, 0.5f);
            assertNotEquals(0L, PxnRigidActor.createExclusiveShape0(a, box, material, (byte) 0x0B));
            KinebridgeNative.deleteGeometry(box);
            assertTrue(PxnRigidBody.updateMassAndInertia1(a, 2f, 0, 0, 0, false));
            assertEquals(2f, PxnRigidBody.getMass(a), 1e-6f);
            // The articulation's bounds are its links' (a at (0, -1, 0) with a unit box), inflated.
            try (NativeMemory bounds = NativeMemory.allocate(24)) {
                PxnArticulation.getWorldBounds(art, 1f, bounds.address());
                assertArrayEquals(new float[] {-0.5f, -1.5f, -0.5f, 0.5f, -0.5f, 0.5f}, bounds.getFloats(0, 6), 1e-6f);
                PxnArticulation.getWorldBounds(art, 2f, bounds.address());
                assertArrayEquals(new float[] {-1f, -2f, -1f, 1f, 0f, 1f}, bounds.getFloats(0, 6), 1e-6f);
            }
            PxnArticulation.release(other);
            PxnArticulation.release(art);
            PxnMaterial.release(material);
        }
    }

    @Test
    void impulseResponseOfOneLinkIsJOverMAndIInverseL() {
        try (TestWorld w = new TestWorld(); NativeMemory m = NativeMemory.allocate(64)) {
            long art = PxnPhysics.createArticulation(w.physics);
            long r = root(art);
            PxnRigidBody.setMass(r, 2f);
            PxnRigidBody.setMassSpaceInertiaTensor1(r, 1, 2, 4);
            long cache = PxnArticulation.createDriveCache(art, 0.5f, 4);
            PxnArticulation.computeImpulseResponse1(art, r, m.at(0), m.at(16), cache, 2, 0, 0, 0, 0, 4);
            assertArrayEquals(new float[] {1, 0, 0}, m.getFloats(0, 3), 1e-6f);
            assertArrayEquals(new float[] {0, 0, 1}, m.getFloats(16, 3), 1e-6f);
            PxnArticulation.applyImpulse1(art, r, cache, 2, 0, 0, 0, 0, 4);
            PxnRigidBody.getLinearVelocity(r, m.address());
            assertArrayEquals(new float[] {1, 0, 0}, m.getFloats(0, 3), 1e-6f);
            PxnRigidBody.getAngularVelocity(r, m.address());
            assertArrayEquals(new float[] {0, 0, 1}, m.getFloats(0, 3), 1e-6f);
            // A cache of another articulation, or a non-finite impulse: one report, nothing written.
            long other = PxnPhysics.createArticulation(w.physics);
            long foreign = PxnArticulation.createDriveCache(other, 0f, 1);
            int before = w.reports();
            m.fill((byte) 0x33);
            PxnArticulation.computeImpulseResponse1(art, r, m.at(0), m.at(16), foreign, 2, 0, 0, 0, 0, 4);
            PxnArticulation.computeImpulseResponse1(art, r, m.at(0), m.at(16), cache, Float.NaN, 0, 0, 0, 0, 4);
            assertEquals(before + 2, w.reports());
            assertEquals(0x33333333, m.getInt(0));
            PxnArticulation.releaseDriveCache(other, foreign);
            PxnArticulation.release(other);
            PxnArticulation.updateDriveCache(art, cache, 0.25f, 2);
            PxnArticulation.releaseDriveCache(art, cache);
            PxnArticulation.release(art);
        }
    }

    @Test
    void anImpulseOnTwoLinksChangesMomentumByTheImpulse() {
        try (TestWorld w = new TestWorld(); NativeMemory m = NativeMemory.allocate(64)) {
            long art = PxnPhysics.createArticulation(w.physics);
            long r = root(art);
            long c = PxnArticulation.createLink1(art, r, 0, -1, 0, 0, 0, 0, 1);
            PxnArticulationJoint.setParentPose1(PxnArticulationLink.getInboundJoint(c), 0, -0.5f, 0, 0, 0, 0, 1);
            PxnArticulationJoint.setChildPose1(PxnArticulationLink.getInboundJoint(c), 0, 0.5f, 0, 0, 0, 0, 1);
            PxnRigidBody.setMass(c, 3f);
            long cache = PxnArticulation.createDriveCache(art, 1f, 1);
            m.putFloat(32, 1).putFloat(36, 0).putFloat(40, 2);
            m.putFloat(48, 0).putFloat(52, 0).putFloat(56, 0);
            PxnArticulation.applyImpulse0(art, c, cache, m.at(32), m.at(48));
            float[] p = new float[3];
            for (long link : new long[] {r, c}) {
                PxnRigidBody.getLinearVelocity(link, m.address());
                float mass = PxnRigidBody.getMass(link);
                for (int k = 0; k < 3; k++) p[k] += mass * m.getFloat(4 * k);
            }
            assertArrayEquals(new float[] {1, 0, 2}, p, 1e-5f);
            PxnArticulation.releaseDriveCache(art, cache);
            PxnArticulation.release(art);
        }
    }

    @Test
    void responsesFollowTheTreeWhenItMoves() {
        try (TestWorld w = new TestWorld(); NativeMemory m = NativeMemory.allocate(64)) {
            float sin = (float) Math.sin(0.3), cos = (float) Math.cos(0.3);
            long[] arts = new long[2], children = new long[2];
            for (int k = 0; k < 2; k++) {
                arts[k] = PxnPhysics.createArticulation(w.physics);
                long r = root(arts[k]);
                // The first is made turned; the second turned after a first response.
                children[k] = PxnArticulation.createLink1(arts[k], r, 0, -1, 0, 0, 0, k == 0 ? sin : 0, k == 0 ? cos : 1);
                long j = PxnArticulationLink.getInboundJoint(children[k]);
                PxnArticulationJoint.setParentPose1(j, 0, -0.5f, 0, 0, 0, 0, 1);
                PxnArticulationJoint.setChildPose1(j, 0, 0.5f, 0, 0, 0, 0, 1);
            }
            long[] caches = {PxnArticulation.createDriveCache(arts[0], 0, 1), PxnArticulation.createDriveCache(arts[1], 0, 1)};
            PxnArticulation.computeImpulseResponse1(arts[1], children[1], m.at(32), m.at(48), caches[1], 1, 2, 0, 0, 0, 1);
            PxnRigidActor.setGlobalPose1(children[1], 0, -1, 0, 0, 0, sin, cos, false);
            for (int k = 0; k < 2; k++)
                PxnArticulation.computeImpulseResponse1(arts[k], children[k], m.at(32 * k), m.at(32 * k + 16), caches[k],
                                                        1, 2, 0, 0, 0, 1);
            assertArrayEquals(m.getFloats(0, 3), m.getFloats(32, 3), 1e-6f);
            assertArrayEquals(m.getFloats(16, 3), m.getFloats(48, 3), 1e-6f);
            for (int k = 0; k < 2; k++) {
                PxnArticulation.releaseDriveCache(arts[k], caches[k]);
                PxnArticulation.release(arts[k]);
            }
        }
    }

    /** A root fixed in place (mass 0) and one child hanging at a pivot 0.5 below it. */
    static long[] pendulum(PhysicsScenes s) {
        long art = PxnPhysics.createArticulation(s.w.physics);
        long r = root(art);
        PxnRigidBody.setMass(r, 0f);
        long c = PxnArticulation.createLink1(art, r, 0, -1, 0, 0, 0, 0, 1);
        long j = PxnArticulationLink.getInboundJoint(c);
        PxnArticulationJoint.setParentPose1(j, 0, -0.5f, 0, 0, 0, 0, 1);
        PxnArticulationJoint.setChildPose1(j, 0, 0.5f, 0, 0, 0, 0, 1);
        return new long[] {art, r, c, j};
    }

    /** The child's rotation angle about the axis (0 x, 1 y, 2 z) from its pose. */
    static float angle(PhysicsScenes s, long link, int axis) {
        float[] q = s.pose(link);
        return 2f * (float) Math.atan2(q[axis], q[3]);
    }

    @Test
    void aDriveReachesItsTarget() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0f)) {
            long[] p = pendulum(s);
            PxnArticulationJoint.setTargetOrientation1(p[3], 0, 0, (float) Math.sin(0.25), (float) Math.cos(0.25));
            PxnArticulationJoint.setStiffness(p[3], 100f);
            PxnArticulationJoint.setDamping(p[3], 20f);
            PxnScene.addArticulation(s.scene, p[0]);
            s.steps(120);
            assertEquals(0.5f, angle(s, p[2], 2), 0.01f);
            PxnScene.removeArticulation(s.scene, p[0], true);
            PxnArticulation.release(p[0]);
        }
    }

    @Test
    void aVelocityDriveTurnsTheJointAndPosesBecomeCoordinates() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0f)) {
            long[] p = pendulum(s);
            // Turned 0.3 about z before the scene: the joint starts there.
            PxnRigidActor.setGlobalPose1(p[2], 0, -1, 0, 0, 0, (float) Math.sin(0.15), (float) Math.cos(0.15), true);
            PxnScene.addArticulation(s.scene, p[0]);
            assertEquals(0.3f, angle(s, p[2], 2), 1e-5f);
            float[] q = s.pose(p[2]);
            // The child hangs from the pivot at (0, -0.5, 0), 0.5 from its centre.
            assertEquals(-0.5f + -0.5f * (float) Math.cos(0.3), q[5], 1e-5f);
            PxnArticulationJoint.setTargetVelocity1(p[3], 0, 0, 1);
            PxnArticulationJoint.setDamping(p[3], 1000f);
            s.steps(60);
            assertEquals(1.3f, angle(s, p[2], 2), 0.05f);
            PxnArticulation.release(p[0]);
        }
    }

    @Test
    void inASceneRootWritesMoveTheBaseAndOtherWritesAreProjected() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0f)) {
            long art = PxnPhysics.createArticulation(s.w.physics);
            long r = root(art);
            long c = PxnArticulation.createLink1(art, r, 0, -1, 0, 0, 0, 0, 1);
            long j = PxnArticulationLink.getInboundJoint(c);
            PxnArticulationJoint.setParentPose1(j, 0, -0.5f, 0, 0, 0, 0, 1);
            PxnArticulationJoint.setChildPose1(j, 0, 0.5f, 0, 0, 0, 0, 1);
            PxnScene.addArticulation(s.scene, art);
            // The root carries the tree with it.
            PxnRigidActor.setGlobalPose1(r, 3, 0, 0, 0, 0, 0, 1, true);
            assertArrayEquals(new float[] {0, 0, 0, 1, 3, -1, 0}, s.pose(c), 1e-6f);
            // A child's position cannot move off its pivot: only its rotation is kept.
            PxnRigidActor.setGlobalPose1(c, 9, 9, 9, 0, 0, (float) Math.sin(0.1), (float) Math.cos(0.1), true);
            float[] q = s.pose(c);
            assertEquals(0.2f, angle(s, c, 2), 1e-5f);
            assertEquals(3 + 0.5f * (float) Math.sin(0.2), q[4], 1e-5f);
            // Velocities: the angular one is the joint's rate, the linear one
            // keeps only what the swing about the pivot can give.
            PxnRigidActor.setGlobalPose1(c, 0, 0, 0, 0, 0, 0, 1, true);
            PxnRigidBody.setAngularVelocity(c, 0, 0, 2, true);
            PxnRigidBody.getAngularVelocity(c, s.out.address());
            assertArrayEquals(new float[] {0, 0, 2}, s.out.getFloats(0, 3), 1e-5f);
            PxnRigidBody.setLinearVelocity(c, 1, 1, 0, true);
            assertArrayEquals(new float[] {1, 0, 0}, s.linearVelocity(c), 1e-5f);
            PxnRigidBody.setLinearVelocity(r, 0, 0, 4, true);
            assertArrayEquals(new float[] {0, 0, 4}, s.linearVelocity(r), 1e-6f);
            PxnArticulation.release(art);
            assertEquals(0, PxnScene.getNbArticulations(s.scene));
        }
    }

    @Test
    void writesDuringAStepWaitForItsTask() {
        try (PhysicsScenes s = new PhysicsScenes(2, -9.81f)) {
            long[] p = pendulum(s);
            PxnScene.addArticulation(s.scene, p[0]);
            for (int i = 0; i < 50; i++) {
                PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
                PxnRigidBody.setAngularVelocity(p[2], 0, 0, 1, true);
                s.pose(p[2]);
                PxnArticulation.wakeUp(p[0]);
                PxnScene.fetchResults(s.scene, true);
            }
            PxnRigidBody.getAngularVelocity(p[2], s.out.address());
            assertEquals(1f, s.out.getFloat(8), 0.05f);  // each write came after its step
            PxnArticulation.release(p[0]);
        }
    }

    @Test
    void limitsHoldAKick() {
        // axis of the kick (0 the twist of a [-0.2, 0.6] limit, 1 and 2 the swings of a z 0.3, y 0.6
        // limit), its speed, the limit, the bound
        float[][] cases = {{2, 5, 0.3f, 0.35f}, {1, 5, 0.6f, 0.66f}, {0, 5, 0.6f, 0.66f}, {0, -5, 0.2f, 0.26f}};
        for (float[] c : cases) {
            try (PhysicsScenes s = new PhysicsScenes(0, 0f)) {
                long[] p = pendulum(s);
                if (c[0] == 0) {
                    PxnArticulationJoint.setTwistLimit(p[3], -0.2f, 0.6f);
                    PxnArticulationJoint.setTwistLimitEnabled(p[3], true);
                } else {
                    PxnArticulationJoint.setSwingLimit(p[3], 0.3f, 0.6f);
                    PxnArticulationJoint.setSwingLimitEnabled(p[3], true);
                }
                PxnScene.addArticulation(s.scene, p[0]);
                float[] w = new float[3];
                w[(int) c[0]] = c[1];
                PxnRigidBody.setAngularVelocity(p[2], w[0], w[1], w[2], true);
                float peak = 0;
                for (int i = 0; i < 120; i++) {
                    s.steps(1);
                    peak = Math.max(peak, Math.abs(angle(s, p[2], (int) c[0])));
                }
                assertTrue(peak <= c[3], "peak " + peak + " about axis " + c[0]);
                assertTrue(peak > c[2] * 0.8f, "reached " + peak);
                PxnArticulation.release(p[0]);
            }
        }
    }

    @Test
    void aHangingChainKeepsItsJointsAndSceneListsIt() {
        try (PhysicsScenes s = new PhysicsScenes(0, -9.81f); NativeMemory buf = NativeMemory.allocate(8 * 4)) {
            long art = PxnPhysics.createArticulation(s.w.physics);
            long[] links = new long[32];
            links[0] = root(art);
            PxnRigidBody.setMass(links[0], 0f);
            for (int i = 1; i < 32; i++) {
                links[i] = PxnArticulation.createLink1(art, links[i - 1], 0, -i, 0, 0, 0, 0, 1);
                long j = PxnArticulationLink.getInboundJoint(links[i]);
                PxnArticulationJoint.setParentPose1(j, 0, -0.5f, 0, 0, 0, 0, 1);
                PxnArticulationJoint.setChildPose1(j, 0, 0.5f, 0, 0, 0, 0, 1);
            }
            long agg = PxnPhysics.createAggregate(s.w.physics, 40, false);
            assertTrue(PxnAggregate.addArticulation(agg, art));
            assertEquals(agg, PxnArticulation.getAggregate(art));
            PxnScene.addArticulation(s.scene, art);
            assertEquals(s.scene, PxnArticulation.getScene(art));
            assertEquals(s.scene, PxnActor.getScene(links[5]));
            assertEquals(agg, PxnActor.getAggregate(links[5]));
            int refused = s.w.reports();
            PxnScene.removeActor(s.scene, links[5], false);
            PxnScene.addActor(s.scene, links[5]);
            assertEquals(refused + 2, s.w.reports());
            assertEquals(1, PxnScene.getNbArticulations(s.scene));
            assertEquals(1, PxnScene.getArticulations(s.scene, buf.address(), 4, 0));
            assertEquals(art, buf.getLong(0));
            // In a scene the tree is fixed: no new link, no release of a leaf.
            int before = s.w.reports();
            assertEquals(0L, PxnArticulation.createLink1(art, links[31], 0, -40, 0, 0, 0, 0, 1));
            PxnArticulationLink.release(links[31]);
            assertEquals(before + 2, s.w.reports());
            assertEquals(32, PxnArticulation.getNbLinks(art));
            PxnRigidBody.setLinearVelocity(links[31], 2, 0, 0, true);  // swing it
            s.steps(600);
            double worst = 0;
            for (int i = 1; i < 32; i++) {
                float[] a = s.pose(links[i - 1]), b = s.pose(links[i]);
                // The pivot 0.5 below the parent along its y and 0.5 above the child.
                double[] pa = pivot(a, -0.5f), pb = pivot(b, 0.5f);
                double gap = Math.sqrt(Math.pow(pa[0] - pb[0], 2) + Math.pow(pa[1] - pb[1], 2) + Math.pow(pa[2] - pb[2], 2));
                worst = Math.max(worst, gap);
            }
            assertTrue(worst < 1e-5, "gap " + worst);
            PxnScene.removeArticulation(s.scene, art, true);
            assertEquals(0, PxnScene.getNbArticulations(s.scene));
            assertEquals(0L, PxnArticulation.getScene(art));
            assertEquals(0L, PxnActor.getScene(links[5]));
            PxnAggregate.release(agg);
            PxnArticulation.release(art);
        }
    }

    @Test
    void aCollectionBringsItsArticulations() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0f)) {
            long lone = PxnPhysics.createArticulation(s.w.physics);
            root(lone);
            long member = PxnPhysics.createArticulation(s.w.physics);
            root(member);
            long pack = PxnPhysics.createAggregate(s.w.physics, 4, false);
            assertTrue(PxnAggregate.addArticulation(pack, member));
            long c = SdkProbe.createCollection(new long[] {lone, member, pack});
            try {
                PxnScene.addCollection(s.scene, c);
            } finally {
                SdkProbe.releaseCollection(c);
            }
            assertEquals(2, PxnScene.getNbArticulations(s.scene));
            assertEquals(s.scene, PxnArticulation.getScene(lone));
            assertEquals(s.scene, PxnArticulation.getScene(member));
            PxnScene.removeAggregate(s.scene, pack, true);
            assertEquals(0L, PxnArticulation.getScene(member));
            assertEquals(1, PxnScene.getNbArticulations(s.scene));
            PxnAggregate.release(pack);
            assertEquals(0L, PxnArticulation.getAggregate(member));
            PxnArticulation.release(member);
            PxnArticulation.release(lone);
            assertEquals(0, PxnScene.getNbArticulations(s.scene));
        }
    }

    static double[] pivot(float[] pose, float dy) {
        float x = pose[0], y = pose[1], z = pose[2], w = pose[3];
        // The rotated (0, dy, 0).
        double rx = 2 * (x * y - w * z) * dy, ry = (1 - 2 * (x * x + z * z)) * dy, rz = 2 * (y * z + w * x) * dy;
        return new double[] {pose[4] + rx, pose[5] + ry, pose[6] + rz};
    }

    @Test
    void atRestOnAPlaneItSleepsAndWakes() {
        try (PhysicsScenes s = new PhysicsScenes(0, -9.81f)) {
            long material = s.material(0.8f, 0.8f, 0f);
            s.ground(material);
            long art = PxnPhysics.createArticulation(s.w.physics);
            long r = PxnArticulation.createLink1(art, 0, 0, 0.5f, 0, 0, 0, 0, 1);
            long c = PxnArticulation.createLink1(art, r, 1, 0.5f, 0, 0, 0, 0, 1);
            long j = PxnArticulationLink.getInboundJoint(c);
            PxnArticulationJoint.setParentPose1(j, 0.5f, 0, 0, 0, 0, 0, 1);
            PxnArticulationJoint.setChildPose1(j, -0.5f, 0, 0, 0, 0, 0, 1);
            for (long l : new long[] {r, c}) {
                long box = KinebridgeNative.createGeometryBox(0.5f, 0.5f, 0.5f);
                long shape = PxnRigidActor.createExclusiveShape0(l, box, material, (byte) 0x0B);
                KinebridgeNative.deleteGeometry(box);
                PxnShape.setSimulationFilterData1(shape, 1, -1, PhysicsScenes.WORD2, 0);
            }
            PxnScene.addArticulation(s.scene, art);
            assertFalse(PxnArticulation.isSleeping(art));
            s.steps(300);
            assertTrue(PxnArticulation.isSleeping(art));
            assertEquals(0.5f, s.y(r), 0.05f);
            PxnArticulation.wakeUp(art);
            assertFalse(PxnArticulation.isSleeping(art));
            assertEquals(PxnScene.getWakeCounterResetValue(s.scene), PxnArticulation.getWakeCounter(art));
            s.steps(1);
            assertFalse(PxnArticulation.isSleeping(art));
            PxnArticulation.putToSleep(art);
            assertTrue(PxnArticulation.isSleeping(art));
            assertEquals(0f, PxnArticulation.getWakeCounter(art));
            s.steps(5);
            assertTrue(PxnArticulation.isSleeping(art));
            // A force wakes it.
            PxnRigidBody.addForce(c, 0, 100, 0, 0, true);
            assertFalse(PxnArticulation.isSleeping(art));
            PxnScene.removeArticulation(s.scene, art, true);
            PxnArticulation.release(art);
        }
    }
}
