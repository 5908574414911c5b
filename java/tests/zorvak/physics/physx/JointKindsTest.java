package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;
import static zorvak.physics.physx.JointCodes.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** The six kinds' records, parameters, flags and getters, without stepping. */
class JointKindsTest {
    TestWorld w;
    long a, b;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        a = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        b = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
    }

    @AfterEach
    void release() {
        PxnRigidActor.release(a);
        PxnRigidActor.release(b);
        w.close();
    }

    interface Create1 {
        long create(long physics, long a0, float px0, float py0, float pz0, float qx0, float qy0, float qz0, float qw0,
                    long a1, float px1, float py1, float pz1, float qx1, float qy1, float qz1, float qw1);
    }

    long joint(Create1 c) { return c.create(w.physics, a, 0, 0, 0, 0, 0, 0, 1, b, 0, 0, 0, 0, 0, 0, 1); }

    interface Setter { void set(long joint, long record); }
    interface Getter { void get(long joint, long out); }
    interface Setter1 { void set(long joint, float v0, float v1, float cd, float bt, float re, float st, float da); }

    /** The five parameters, distinct, then the values at 20 (and 24). */
    static final float[] PARAMS = {0.25f, 1.5f, 30f, 4f, 0.125f};

    static float[] record(float v20, float v24) {
        return new float[] {PARAMS[0], PARAMS[1], PARAMS[2], PARAMS[3], PARAMS[4], v20, v24};
    }

    static float[] read(Getter g, long joint, int size) {
        try (NativeMemory out = NativeMemory.allocate(size + 8)) {
            out.fill((byte) 0x7f);
            g.get(joint, out.address());
            assertEquals(0x7f7f7f7f, out.getInt(size), "writes no more than the record");
            return out.getFloats(0, size / 4);
        }
    }

    static void write(Setter s, long joint, float[] record) {
        try (NativeMemory in = NativeMemory.allocate(4 * record.length)) {
            in.putFloats(0, record);
            s.set(joint, in.address());
        }
    }

    record Pair(String name, Create1 create, Setter set, Getter get, int size, float v20, float v24) {}

    @Test
    void limitRecordsRoundTripInTheirLayout() {
        Pair[] pairs = {
            new Pair("prismatic limit", PxnJoint::createPrismaticJoint1, PxnJoint::prismatic_setLimit,
                     PxnJoint::prismatic_getLimit, LIMIT_PAIR_SIZE, 0.3f, -0.2f),
            new Pair("revolute limit", PxnJoint::createRevoluteJoint1, PxnJoint::revolute_setLimit,
                     PxnJoint::revolute_getLimit, LIMIT_PAIR_SIZE, 0.5f, -0.5f),
            new Pair("spherical cone", PxnJoint::createSphericalJoint1, PxnJoint::spherical_setLimitCone,
                     PxnJoint::spherical_getLimitCone, LIMIT_CONE_SIZE, 0.4f, 0.6f),
            new Pair("d6 twist", PxnJoint::createD6Joint1, PxnJoint::d6_setTwistLimit0, PxnJoint::d6_getTwistLimit,
                     LIMIT_PAIR_SIZE, 0.5f, -0.5f),
            new Pair("d6 swing", PxnJoint::createD6Joint1, PxnJoint::d6_setSwingLimit0, PxnJoint::d6_getSwingLimit,
                     LIMIT_CONE_SIZE, 0.4f, 0.6f),
            new Pair("d6 linear", PxnJoint::createD6Joint1, PxnJoint::d6_setLinearLimit0, PxnJoint::d6_getLinearLimit,
                     LINEAR_LIMIT_SIZE, 0.75f, 0),
        };
        for (Pair p : pairs) {
            long j = joint(p.create());
            float[] image = record(p.v20(), p.v24());
            if (p.size() == LINEAR_LIMIT_SIZE) image = java.util.Arrays.copyOf(image, 6);
            write(p.set(), j, image);
            assertArrayEquals(image, read(p.get(), j, p.size()), p.name());
            PxnJoint.release(j);
        }
    }

    @Test
    void theComponentSettersFillFieldByFieldWithTheValuesFirst() {
        long j = joint(PxnJoint::createD6Joint1);
        // Java order: values, then contactDistance, bounceThreshold, restitution, stiffness, damping.
        Setter1[] setters = {PxnJoint::d6_setTwistLimit1, PxnJoint::d6_setSwingLimit1};
        Getter[] getters = {PxnJoint::d6_getTwistLimit, PxnJoint::d6_getSwingLimit};
        float[][] values = {{-0.5f, 0.5f}, {0.4f, 0.6f}};
        float[][] images = {record(0.5f, -0.5f), record(0.4f, 0.6f)};
        for (int i = 0; i < 2; i++) {
            setters[i].set(j, values[i][0], values[i][1], PARAMS[4], PARAMS[1], PARAMS[0], PARAMS[2], PARAMS[3]);
            assertArrayEquals(images[i], read(getters[i], j, LIMIT_PAIR_SIZE));
        }
        PxnJoint.d6_setLinearLimit1(j, 0.75f, PARAMS[4], PARAMS[1], PARAMS[0], PARAMS[2], PARAMS[3]);
        assertArrayEquals(java.util.Arrays.copyOf(record(0.75f, 0), 6),
                          read(PxnJoint::d6_getLinearLimit, j, LINEAR_LIMIT_SIZE));
        PxnJoint.release(j);
    }

    @Test
    void theDriveRecordCarriesTheAccelerationBitOnly() {
        long j = joint(PxnJoint::createD6Joint1);
        try (NativeMemory out = NativeMemory.allocate(DRIVE_SIZE); NativeMemory in = NativeMemory.allocate(DRIVE_SIZE)) {
            for (boolean acceleration : new boolean[] {true, false}) {
                PxnJoint.d6_setDrive1(j, DRIVE_SLERP, 100, 10, 50, acceleration);
                PxnJoint.d6_getDrive(j, DRIVE_SLERP, out.address());
                assertArrayEquals(new float[] {100, 10, 50}, out.getFloats(0, 3));
                assertEquals(acceleration ? ACCELERATION : 0, out.getInt(12));
            }
            in.putFloats(0, new float[] {7, 8, 9}).putInt(12, ACCELERATION);
            PxnJoint.d6_setDrive0(j, DRIVE_X, in.address());
            PxnJoint.d6_getDrive(j, DRIVE_X, out.address());
            assertArrayEquals(new float[] {7, 8, 9}, out.getFloats(0, 3));
            assertEquals(ACCELERATION, out.getInt(12));
            // The other drives keep their defaults: no stiffness, no damping, no force cap.
            PxnJoint.d6_getDrive(j, DRIVE_TWIST, out.address());
            assertArrayEquals(new float[] {0, 0, Float.MAX_VALUE}, out.getFloats(0, 3));
            assertEquals(0, out.getInt(12));
        }
        PxnJoint.release(j);
    }

    @Test
    void driveTargetsAndMotionsRoundTrip() {
        long j = joint(PxnJoint::createD6Joint1);
        try (NativeMemory m = NativeMemory.allocate(64)) {
            m.putFloats(0, new float[] {0, 0, (float) Math.sin(0.2), (float) Math.cos(0.2), 1, 2, 3});
            PxnJoint.d6_setDrivePosition(j, m.address());
            PxnJoint.d6_getDrivePosition(j, m.at(28));
            assertArrayEquals(m.getFloats(0, 7), m.getFloats(28, 7));
            PxnJoint.d6_setDriveVelocity1(j, 1, 2, 3, 4, 5, 6);
            PxnJoint.d6_getDriveVelocity(j, m.address(), m.at(12));
            assertArrayEquals(new float[] {1, 2, 3, 4, 5, 6}, m.getFloats(0, 6));
            m.putFloats(32, new float[] {-1, -2, -3, -4, -5, -6});
            PxnJoint.d6_setDriveVelocity0(j, m.at(32), m.at(44));
            PxnJoint.d6_getDriveVelocity(j, m.address(), m.at(12));
            assertArrayEquals(new float[] {-1, -2, -3, -4, -5, -6}, m.getFloats(0, 6));
        }
        for (int axis = X; axis <= SWING2; axis++) assertEquals(LOCKED, PxnJoint.d6_getMotion(j, axis));
        int[] motions = {FREE, LIMITED, LOCKED, LIMITED, FREE, LIMITED};
        for (int axis = X; axis <= SWING2; axis++) PxnJoint.d6_setMotion(j, axis, motions[axis]);
        for (int axis = X; axis <= SWING2; axis++) assertEquals(motions[axis], PxnJoint.d6_getMotion(j, axis));
        PxnJoint.release(j);
    }

    interface FlagSet { void set(long joint, int flags); }
    interface FlagOne { void set(long joint, short flag, boolean value); }
    interface FlagGet { int get(long joint); }
    record Flags(String name, Create1 create, FlagSet set, FlagOne one, FlagGet get, int initial, short[] flags) {}

    @Test
    void everyKindsFlagWordTakesSetsAndSingleFlags() {
        Flags[] table = {
            new Flags("distance", PxnJoint::createDistanceJoint1, PxnJoint::distance_setDistanceJointFlags,
                      PxnJoint::distance_setDistanceJointFlag, PxnJoint::distance_getDistanceJointFlags,
                      MAX_DISTANCE_ENABLED, new short[] {MAX_DISTANCE_ENABLED, MIN_DISTANCE_ENABLED, SPRING_ENABLED}),
            new Flags("prismatic", PxnJoint::createPrismaticJoint1, PxnJoint::prismatic_setPrismaticJointFlags,
                      PxnJoint::prismatic_setPrismaticJointFlag, PxnJoint::prismatic_getPrismaticJointFlags, 0,
                      new short[] {PRISMATIC_LIMIT_ENABLED}),
            new Flags("revolute", PxnJoint::createRevoluteJoint1, PxnJoint::revolute_setRevoluteJointFlags,
                      PxnJoint::revolute_setRevoluteJointFlag, PxnJoint::revolute_getRevoluteJointFlags, 0,
                      new short[] {REVOLUTE_LIMIT_ENABLED, DRIVE_ENABLED, DRIVE_FREESPIN}),
            new Flags("spherical", PxnJoint::createSphericalJoint1, PxnJoint::spherical_setSphericalJointFlags,
                      PxnJoint::spherical_setSphericalJointFlag, PxnJoint::spherical_getSphericalJointFlags, 0,
                      new short[] {SPHERICAL_LIMIT_ENABLED}),
        };
        for (Flags f : table) {
            long j = joint(f.create());
            assertEquals(f.initial(), f.get().get(j), f.name());
            f.set().set(j, 0);
            int all = 0;
            for (short flag : f.flags()) {
                f.one().set(j, flag, true);
                all |= flag;
                assertEquals(all, f.get().get(j), f.name());
            }
            f.one().set(j, f.flags()[0], false);
            assertEquals(all & ~f.flags()[0], f.get().get(j), f.name());
            // Only the low 16 bits count, and the set reads back zero-extended.
            f.set().set(j, 0x18000 | all);
            assertEquals(0x8000 | all, f.get().get(j), f.name());
            PxnJoint.release(j);
        }
    }

    interface Name { long name(long joint); }

    @Test
    void typeNamesAndScalarParametersRoundTrip() {
        Create1[] creates = {PxnJoint::createDistanceJoint1, PxnJoint::createFixedJoint1,
                             PxnJoint::createPrismaticJoint1, PxnJoint::createRevoluteJoint1,
                             PxnJoint::createSphericalJoint1, PxnJoint::createD6Joint1};
        Name[] names = {PxnJoint::distance_getConcreteTypeName, PxnJoint::fixed_getConcreteTypeName,
                        PxnJoint::prismatic_getConcreteTypeName, PxnJoint::revolute_getConcreteTypeName,
                        PxnJoint::spherical_getConcreteTypeName, PxnJoint::d6_getConcreteTypeName};
        String[] expected = {"PxDistanceJoint", "PxFixedJoint", "PxPrismaticJoint", "PxRevoluteJoint",
                             "PxSphericalJoint", "PxD6Joint"};
        long[] joints = new long[6];
        for (int i = 0; i < 6; i++) {
            joints[i] = joint(creates[i]);
            assertEquals(expected[i], SdkProbe.cStringAt(names[i].name(joints[i])));
        }
        long d = joints[0], f = joints[1], p = joints[2], r = joints[3], s = joints[4], x = joints[5];
        PxnJoint.distance_setMaxDistance(d, 2);
        PxnJoint.distance_setMinDistance(d, 0.5f);
        PxnJoint.distance_setTolerance(d, 0.1f);
        PxnJoint.distance_setStiffness(d, 40);
        PxnJoint.distance_setDamping(d, 3);
        assertArrayEquals(new float[] {2, 0.5f, 0.1f, 40, 3},
                          new float[] {PxnJoint.distance_getMaxDistance(d), PxnJoint.distance_getMinDistance(d),
                                       PxnJoint.distance_getTolerance(d), PxnJoint.distance_getStiffness(d),
                                       PxnJoint.distance_getDamping(d)});
        PxnJoint.revolute_setDriveVelocity(r, 2);
        PxnJoint.revolute_setDriveForceLimit(r, 10);
        PxnJoint.revolute_setDriveGearRatio(r, 0.5f);
        assertArrayEquals(new float[] {2, 10, 0.5f},
                          new float[] {PxnJoint.revolute_getDriveVelocity(r), PxnJoint.revolute_getDriveForceLimit(r),
                                       PxnJoint.revolute_getDriveGearRatio(r)});
        PxnJoint.fixed_setProjectionLinearTolerance(f, 0.01f);
        PxnJoint.fixed_setProjectionAngularTolerance(f, 0.02f);
        PxnJoint.prismatic_setProjectionLinearTolerance(p, 0.03f);
        PxnJoint.prismatic_setProjectionAngularTolerance(p, 0.04f);
        PxnJoint.revolute_setProjectionLinearTolerance(r, 0.05f);
        PxnJoint.revolute_setProjectionAngularTolerance(r, 0.06f);
        PxnJoint.spherical_setProjectionLinearTolerance(s, 0.07f);
        PxnJoint.d6_setProjectionLinearTolerance(x, 0.08f);
        PxnJoint.d6_setProjectionAngularTolerance(x, 0.09f);
        assertArrayEquals(new float[] {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f},
                          new float[] {PxnJoint.fixed_getProjectionLinearTolerance(f),
                                       PxnJoint.fixed_getProjectionAngularTolerance(f),
                                       PxnJoint.prismatic_getProjectionLinearTolerance(p),
                                       PxnJoint.prismatic_getProjectionAngularTolerance(p),
                                       PxnJoint.revolute_getProjectionLinearTolerance(r),
                                       PxnJoint.revolute_getProjectionAngularTolerance(r),
                                       PxnJoint.spherical_getProjectionLinearTolerance(s),
                                       PxnJoint.d6_getProjectionLinearTolerance(x),
                                       PxnJoint.d6_getProjectionAngularTolerance(x)});
        assertEquals(0, w.reports());
        for (long j : joints) PxnJoint.release(j);
    }

    @Test
    void badParametersAreReportedOnceAndTheOldValueKept() {
        long p = joint(PxnJoint::createPrismaticJoint1);
        long r = joint(PxnJoint::createRevoluteJoint1);
        long s = joint(PxnJoint::createSphericalJoint1);
        long d = joint(PxnJoint::createDistanceJoint1);
        long x = joint(PxnJoint::createD6Joint1);
        float[] twist = read(PxnJoint::d6_getTwistLimit, x, LIMIT_PAIR_SIZE);
        float[] cone = read(PxnJoint::spherical_getLimitCone, s, LIMIT_CONE_SIZE);
        float[] pair = read(PxnJoint::prismatic_getLimit, p, LIMIT_PAIR_SIZE);
        PxnJoint.distance_setMaxDistance(d, 1);
        Runnable[] bad = {
            () -> PxnJoint.d6_setTwistLimit1(x, 0.5f, -0.5f, 0, 0, 0, 0, 0),         // lower above upper
            () -> write(PxnJoint::prismatic_setLimit, p, new float[] {0, 0, 0, 0, 0, -1, 1}),
            () -> write(PxnJoint::revolute_setLimit, r, new float[] {0, 0, 0, 0, 0, -1, 1}),
            () -> write(PxnJoint::spherical_setLimitCone, s, new float[] {0, 0, 0, 0, 0, 0, 0.5f}),  // angle 0
            () -> PxnJoint.d6_setSwingLimit1(x, 0.5f, (float) Math.PI, 0, 0, 0, 0, 0),               // angle pi
            () -> PxnJoint.d6_setTwistLimit1(x, -0.5f, 0.5f, 0, 0, 0, -1, 0),        // negative stiffness
            () -> PxnJoint.d6_setTwistLimit1(x, -0.5f, 0.5f, 0, 0, 0, 0, -1),        // negative damping
            () -> PxnJoint.d6_setDrive1(x, DRIVE_SLERP, 1, 1, -1, false),             // negative force limit
            () -> PxnJoint.d6_setDrive1(x, DRIVE_SLERP, -1, 1, 1, false),
            () -> PxnJoint.revolute_setDriveForceLimit(r, -1),
            () -> PxnJoint.distance_setMinDistance(d, 2),                             // minimum above maximum
            () -> PxnJoint.distance_setStiffness(d, -1),
            () -> PxnJoint.d6_setMotion(x, 6, FREE),                                  // unknown axis
            () -> PxnJoint.d6_setMotion(x, -1, FREE),
            () -> PxnJoint.d6_setDrive1(x, 6, 1, 1, 1, false),                        // unknown drive
            () -> PxnJoint.d6_getMotion(x, 7),
            () -> PxnJoint.fixed_setProjectionLinearTolerance(joint(PxnJoint::createFixedJoint1), -1),
        };
        for (int i = 0; i < bad.length; i++) {
            int before = w.reports();
            bad[i].run();
            assertEquals(before + 1, w.reports(), "case " + i);
        }
        assertArrayEquals(twist, read(PxnJoint::d6_getTwistLimit, x, LIMIT_PAIR_SIZE));
        assertArrayEquals(cone, read(PxnJoint::spherical_getLimitCone, s, LIMIT_CONE_SIZE));
        assertArrayEquals(pair, read(PxnJoint::prismatic_getLimit, p, LIMIT_PAIR_SIZE));
        assertEquals(0, PxnJoint.distance_getMinDistance(d));
        assertEquals(LOCKED, PxnJoint.d6_getMotion(x, X));
        assertEquals(Float.MAX_VALUE, PxnJoint.revolute_getDriveForceLimit(r));
    }

    /** Actor b at a pose (position, axis, angle); every frame the identity. */
    void placeB(float px, float py, float pz, float ax, float ay, float az, double angle) {
        float s = (float) Math.sin(angle / 2);
        PxnRigidActor.setGlobalPose1(b, px, py, pz, ax * s, ay * s, az * s, (float) Math.cos(angle / 2), false);
    }

    @Test
    void gettersReadKnownPoses() {
        long r = joint(PxnJoint::createRevoluteJoint1);
        long p = joint(PxnJoint::createPrismaticJoint1);
        long d = joint(PxnJoint::createDistanceJoint1);
        long x = joint(PxnJoint::createD6Joint1);
        placeB(0.4f, 0, 0, 1, 0, 0, 0.3);
        assertEquals(0.3f, PxnJoint.revolute_getAngle(r), 1e-6f);
        assertEquals(0.4f, PxnJoint.prismatic_getPosition(p), 1e-6f);
        assertEquals(0.3f, PxnJoint.d6_getTwist(x), 1e-6f);
        assertEquals(0, PxnJoint.d6_getSwingYAngle(x), 1e-6f);
        placeB(0, 0.3f, 0.4f, 0, 1, 0, -0.7);
        assertEquals(0.5f, PxnJoint.distance_getDistance(d), 1e-6f);
        assertEquals(-0.7f, PxnJoint.d6_getSwingYAngle(x), 1e-6f);
        assertEquals(0, PxnJoint.d6_getSwingZAngle(x), 1e-6f);
        assertEquals(0, PxnJoint.d6_getTwist(x), 1e-6f);
        placeB(0, 0, 0, 0, 0, 1, 1.2);
        assertEquals(1.2f, PxnJoint.d6_getSwingZAngle(x), 1e-6f);
        // A turn past pi reads in (-pi, pi].
        placeB(0, 0, 0, 1, 0, 0, 4.0);
        assertEquals(4.0 - 2 * Math.PI, PxnJoint.revolute_getAngle(r), 1e-5);
        // Velocities: b moving along x and spinning about x.
        PxnRigidBody.setLinearVelocity(b, 0.5f, 0, 0, true);
        PxnRigidBody.setAngularVelocity(b, 2, 0, 0, true);
        placeB(0, 0, 0, 1, 0, 0, 0);
        assertEquals(0.5f, PxnJoint.prismatic_getVelocity(p), 1e-6f);
        assertEquals(2f, PxnJoint.revolute_getVelocity(r), 1e-6f);
        for (long j : new long[] {r, p, d, x}) PxnJoint.release(j);
    }
}
