package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Constraints and joints in a stepped scene at 60 Hz, with the tolerances measured on Bullet's solver. */
class JointStepTest {
    static final float G = 9.81f;
    static final float H = (float) Math.sqrt(0.5);
    static final short BROKEN = 0x0001;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    /** A box body with its inertia from its half extents and mass. */
    static long body(PhysicsScenes s, long m, float mass, float hx, float hy, float hz, float x, float y, float z) {
        long b = s.dynamic(KinebridgeNative.createGeometryBox(hx, hy, hz), m, x, y, z);
        PxnRigidBody.setMass(b, mass);
        PxnRigidBody.setMassSpaceInertiaTensor1(b, mass / 3 * (hy * hy + hz * hz), mass / 3 * (hx * hx + hz * hz),
                                               mass / 3 * (hx * hx + hy * hy));
        return b;
    }

    static float distance(float[] p, float x, float y, float z) {
        return (float) Math.sqrt((p[4] - x) * (p[4] - x) + (p[5] - y) * (p[5] - y) + (p[6] - z) * (p[6] - z));
    }

    @Test
    void fixedJointHoldsABoxAndReportsItsWeight() {
        try (PhysicsScenes s = new PhysicsScenes(0, -G); NativeMemory f = NativeMemory.allocate(24)) {
            long b = body(s, s.material(0.5f, 0.5f, 0), 2, 0.1f, 0.1f, 0.1f, 0, 1, 0);
            long j = PxnJoint.createFixedJoint1(s.w.physics, 0, 0, 1, 0, 0, 0, 0, 1, b, 0, 0, 0, 0, 0, 0, 1);
            assertEquals(s.scene, PxnJoint.getScene(j));
            float drift = 0;
            for (int i = 0; i < 120; i++) {
                s.steps(1);
                drift = Math.max(drift, distance(s.pose(b), 0, 1, 0));
            }
            assertTrue(drift < 1e-3f, "drift " + drift);
            PxnConstraint.getForce(PxnJoint.getConstraint(j), f.address(), f.at(12));
            float[] force = f.getFloats(0, 3);
            // Actor 0 is the world: the joint pulls it down by the box's weight.
            assertEquals(-2 * G, force[1], 0.01f * 2 * G);
            assertEquals(0, Math.hypot(force[0], force[2]), 0.01f);
            PxnJoint.release(j);
        }
    }

    @Test
    void aBreakForceBelowTheWeightBreaksInTheFirstStep() {
        try (PhysicsScenes s = new PhysicsScenes(0, -G)) {
            long b = body(s, s.material(0.5f, 0.5f, 0), 2, 0.1f, 0.1f, 0.1f, 0, 1, 0);
            long j = PxnJoint.createFixedJoint1(s.w.physics, 0, 0, 1, 0, 0, 0, 0, 1, b, 0, 0, 0, 0, 0, 0, 1);
            PxnJoint.setBreakForce(j, G, 3.4e38f);
            s.steps(1);
            assertEquals(BROKEN, PxnJoint.getConstraintFlags(j) & BROKEN);
            assertEquals(1, s.y(b), 1e-3f, "held through the step that broke it");
            s.steps(30);
            assertTrue(s.y(b) < 1 - 0.5f * G * 0.45f * 0.45f, "falls freely once broken: " + s.y(b));
            PxnJoint.release(j);
        }
    }

    @Test
    void revolutePendulumKeepsItsAxisAndPivot() {
        try (PhysicsScenes s = new PhysicsScenes(0, -G); NativeMemory r = NativeMemory.allocate(28)) {
            // A 1 m rod hinged at one end about world z (the frames' x turned onto z).
            long rod = body(s, s.material(0.5f, 0.5f, 0), 1, 0.5f, 0.05f, 0.05f, 0.5f, 2, 0);
            long j = PxnJoint.createRevoluteJoint1(s.w.physics, 0, 0, 2, 0, 0, -H, 0, H, rod, -0.5f, 0, 0, 0, -H, 0, H);
            float axisError = 0, pivotDrift = 0, lowest = 2;
            for (int i = 0; i < 300; i++) {
                s.steps(1);
                PxnJoint.getRelativeTransform(j, r.address());
                float[] q = r.getFloats(0, 4);
                // The relative rotation may only turn about the frames' x.
                axisError = Math.max(axisError, (float) (2 * Math.asin(Math.min(1, Math.hypot(q[1], q[2])))));
                pivotDrift = Math.max(pivotDrift, (float) Math.sqrt(r.getFloat(16) * r.getFloat(16)
                                                                    + r.getFloat(20) * r.getFloat(20)
                                                                    + r.getFloat(24) * r.getFloat(24)));
                lowest = Math.min(lowest, s.y(rod));
            }
            assertTrue(axisError < 1e-3f, "axis " + axisError);
            assertTrue(pivotDrift < 0.02f, "pivot " + pivotDrift);
            assertTrue(lowest < 1.6f, "swings down");
            PxnJoint.release(j);
        }
    }

    @Test
    void prismaticJointKeepsItsBodyOnTheLine() {
        try (PhysicsScenes s = new PhysicsScenes(0, -G); NativeMemory r = NativeMemory.allocate(28)) {
            // A line at 45 degrees in the xy plane: gravity drives the body along it.
            float sn = (float) Math.sin(Math.PI / 8), cs = (float) Math.cos(Math.PI / 8);
            long b = body(s, s.material(0.5f, 0.5f, 0), 1, 0.1f, 0.1f, 0.1f, 0, 1, 0);
            long j = PxnJoint.createPrismaticJoint1(s.w.physics, 0, 0, 1, 0, 0, 0, sn, cs, b, 0, 0, 0, 0, 0, sn, cs);
            float off = 0;
            for (int i = 0; i < 120; i++) {
                s.steps(1);
                PxnJoint.getRelativeTransform(j, r.address());
                off = Math.max(off, (float) Math.hypot(r.getFloat(20), r.getFloat(24)));
            }
            assertTrue(off < 1e-3f, "off the line by " + off);
            assertTrue(s.y(b) < 0.5f, "slides down the line");
            PxnJoint.release(j);
        }
    }

    @Test
    void aBodyFixedToAMovingKinematicKeepsUp() {
        try (PhysicsScenes s = new PhysicsScenes(0, -G)) {
            long m = s.material(0.5f, 0.5f, 0);
            long carrier = body(s, m, 1, 0.1f, 0.1f, 0.1f, 0, 1, 0);
            PxnRigidBody.setRigidBodyFlag(carrier, (byte) 0x01, true);
            long b = body(s, m, 1, 0.1f, 0.1f, 0.1f, 0, 0.5f, 0);
            long j = PxnJoint.createFixedJoint1(s.w.physics, carrier, 0, -0.5f, 0, 0, 0, 0, 1, b, 0, 0, 0, 0, 0, 0, 1);
            float lag = 0;
            for (int i = 1; i <= 120; i++) {
                PxnRigidDynamic.setKinematicTarget1(carrier, i / 60f, 1, 0, 0, 0, 0, 1);
                s.steps(1);
                lag = Math.max(lag, distance(s.pose(b), i / 60f, 0.5f, 0));
            }
            assertTrue(lag < 0.01f, "lags by " + lag);
            PxnJoint.release(j);
        }
    }

    @Test
    void zeroInverseMassScaleLeavesThatSideUnmoved() {
        try (PhysicsScenes s = new PhysicsScenes(0, -G)) {
            long m = s.material(0.5f, 0.5f, 0);
            long a = body(s, m, 1, 0.1f, 0.1f, 0.1f, 0, 0, 0);
            PxnActor.setActorFlag(a, (byte) 0x02, true);  // no gravity of its own
            long b = body(s, m, 1, 0.1f, 0.1f, 0.1f, 0, -1, 0);
            long j = PxnJoint.createFixedJoint1(s.w.physics, a, 0, 0, 0, 0, 0, 0, 1, b, 0, 1, 0, 0, 0, 0, 1);
            PxnJoint.setInvMassScale0(j, 0);
            s.steps(60);
            assertTrue(distance(s.pose(a), 0, 0, 0) < 1e-5f, "actor 0 stays put");
            assertTrue(distance(s.pose(b), 0, -1, 0) < 0.01f, "actor 1 hangs from it");
            PxnJoint.setInvMassScale0(j, 1);
            PxnRigidDynamic.wakeUp(a);
            PxnRigidDynamic.wakeUp(b);
            s.steps(60);
            assertTrue(s.y(a) < -0.5f, "unscaled, the hanging body drags it down");
            PxnJoint.release(j);
        }
    }

    @Test
    void aPinFromTheTestLibraryHoldsItsPoint() {
        long pin = SdkProbe.createPinConnector(-0.5f, 0, 0, 0.5f, 1, 0);
        try (PhysicsScenes s = new PhysicsScenes(0, -G)) {
            long b = body(s, s.material(0.5f, 0.5f, 0), 1, 0.5f, 0.05f, 0.05f, 1, 1, 0);
            long c = PxnPhysics.createConstraint(s.w.physics, b, 0, pin, SdkProbe.pinShaders(), SdkProbe.pinDataSize());
            float drift = 0;
            for (int i = 0; i < 300; i++) {
                s.steps(1);
                float[] p = s.pose(b);
                // The rod's end: its centre less half its length along its own x.
                float qx = p[0], qy = p[1], qz = p[2], qw = p[3];
                float ex = -0.5f * (1 - 2 * (qy * qy + qz * qz)), ey = -0.5f * 2 * (qx * qy + qw * qz),
                      ez = -0.5f * 2 * (qx * qz - qw * qy);
                drift = Math.max(drift, (float) Math.sqrt((p[4] + ex - 0.5f) * (p[4] + ex - 0.5f)
                                                          + (p[5] + ey - 1) * (p[5] + ey - 1)
                                                          + (p[6] + ez) * (p[6] + ez)));
            }
            assertTrue(drift < 0.01f, "pin drift " + drift);
            assertTrue(s.y(b) < 0.8f, "the rod swings");
            PxnConstraint.release(c);
        }
        SdkProbe.deletePinConnector(pin);
    }

    @Test
    void constraintsJoinTheSceneWithTheirActors() {
        try (PhysicsScenes s = new PhysicsScenes(0, -G); NativeMemory list = NativeMemory.allocate(32)) {
            long other = PxnPhysics.createScene(s.w.physics, s.desc.address());
            long m = s.material(0.5f, 0.5f, 0);
            long a = body(s, m, 1, 0.1f, 0.1f, 0.1f, 0, 0, 0);
            long b = body(s, m, 1, 0.1f, 0.1f, 0.1f, 1, 0, 0);
            long j1 = PxnJoint.createSphericalJoint1(s.w.physics, a, 0, 0, 0, 0, 0, 0, 1, b, 0, 0, 0, 0, 0, 0, 1);
            long j2 = PxnJoint.createD6Joint1(s.w.physics, 0, 0, 0, 0, 0, 0, 0, 1, b, 0, 0, 0, 0, 0, 0, 1);
            assertEquals(2, PxnScene.getNbConstraints(s.scene));
            assertEquals(2, PxnScene.getConstraints(s.scene, list.address(), 4, 0));
            assertArrayEquals(new long[] {PxnJoint.getConstraint(j1), PxnJoint.getConstraint(j2)},
                              new long[] {list.getLong(0), list.getLong(8)});
            assertEquals(0, PxnScene.getConstraints(s.scene, list.address(), -3, 0), "a negative size reads as 0");
            assertEquals(1, PxnScene.getConstraints(s.scene, list.address(), 4, 1));
            PxnJoint.release(j2);
            assertEquals(1, PxnScene.getNbConstraints(s.scene));
            assertEquals(PxnJoint.getConstraint(j1), PxnScene.getConstraints(s.scene, list.address(), 4, 0) == 1
                                                         ? list.getLong(0) : 0);

            // Across two scenes a joint is invalid, listed in neither and not solved.
            PxnScene.removeActor(s.scene, b, false);
            PxnScene.addActor(other, b);
            assertFalse(PxnConstraint.isValid(PxnJoint.getConstraint(j1)));
            assertEquals(0L, PxnJoint.getScene(j1));
            assertEquals(0, PxnScene.getNbConstraints(s.scene));
            assertEquals(0, PxnScene.getNbConstraints(other));
            for (int i = 0; i < 30; i++) {
                s.steps(1);
                PxnScene.simulate(other, PhysicsScenes.DT, 0, 0, 0, true);
                PxnScene.fetchResults(other, true);
            }
            assertTrue(s.y(a) < -1 && s.y(b) < -1, "both fall on their own");
            // Back together, it is the scene's again.
            PxnScene.removeActor(other, b, false);
            PxnScene.addActor(s.scene, b);
            assertTrue(PxnConstraint.isValid(PxnJoint.getConstraint(j1)));
            assertEquals(s.scene, PxnConstraint.getScene(PxnJoint.getConstraint(j1)));
            assertEquals(1, PxnScene.getNbConstraints(s.scene));
            PxnJoint.release(j1);
            assertEquals(0, PxnScene.getNbConstraints(s.scene));
            assertEquals(0, PxnRigidActor.getNbConstraints(a));
            PxnScene.release(other);
        }
    }

    /** The kinds' limits, drives and projection through their natives in a stepped scene without gravity. */
    @Test
    void kindsHoldTheirLimitsAndReachTheirDrivesInAScene() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0)) {
            long m = s.material(0.5f, 0.5f, 0);
            // Hinges about world z (the frames' x turned onto z).
            long r = body(s, m, 1, 0.1f, 0.1f, 0.1f, 0, 0, 0);
            long rev = PxnJoint.createRevoluteJoint1(s.w.physics, 0, 0, 0, 0, 0, -H, 0, H, r, 0, 0, 0, 0, -H, 0, H);
            try (NativeMemory l = NativeMemory.allocate(JointCodes.LIMIT_PAIR_SIZE)) {
                l.putFloats(0, new float[] {0, 0, 0, 0, 0.1f, 0.5f, -0.5f});
                PxnJoint.revolute_setLimit(rev, l.address());
            }
            PxnJoint.revolute_setRevoluteJointFlag(rev, JointCodes.REVOLUTE_LIMIT_ENABLED, true);
            PxnRigidBody.setAngularVelocity(r, 0, 0, 5, true);
            // A D6 twist drive to 0.5 rad.
            long d = body(s, m, 1, 0.1f, 0.1f, 0.1f, 3, 0, 0);
            long d6 = PxnJoint.createD6Joint1(s.w.physics, 0, 3, 0, 0, 0, 0, 0, 1, d, 0, 0, 0, 0, 0, 0, 1);
            PxnJoint.d6_setMotion(d6, JointCodes.TWIST, JointCodes.FREE);
            PxnJoint.d6_setDrive1(d6, JointCodes.DRIVE_TWIST, 200, 30, Float.MAX_VALUE, true);
            try (NativeMemory p = NativeMemory.allocate(28)) {
                p.putFloats(0, new float[] {(float) Math.sin(0.25), 0, 0, (float) Math.cos(0.25), 0, 0, 0});
                PxnJoint.d6_setDrivePosition(d6, p.address());
            }
            float peak = 0;
            for (int i = 0; i < 180; i++) {
                s.steps(1);
                peak = Math.max(peak, PxnJoint.revolute_getAngle(rev));
            }
            assertTrue(peak <= 0.51f && peak > 0.45f, "revolute peak " + peak);
            assertEquals(0.5f, PxnJoint.d6_getTwist(d6), 0.01f);
            PxnJoint.release(rev);
            PxnJoint.release(d6);
        }
    }
}
