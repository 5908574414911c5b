package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnRigidBodyTest {
    static final byte SIM_QUERY_VIS = 0x0B;
    static final byte QUERY_ONLY = 0x02;

    TestWorld w;
    long material;
    long body;
    NativeMemory out;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        material = PxnPhysics.createMaterial(w.physics, 0.5f, 0.5f, 0.1f);
        body = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        out = NativeMemory.allocate(28);
    }

    @AfterEach
    void release() {
        out.close();
        PxnRigidActor.release(body);
        PxnMaterial.release(material);
        w.close();
    }

    float[] vec(java.util.function.BiConsumer<Long, Long> getter) {
        getter.accept(body, out.address());
        return out.getFloats(0, 3);
    }

    float[] cMass() {
        PxnRigidBody.getCMassLocalPose(body, out.address());
        return out.getFloats(0, 7);
    }

    long shape(long geometry, byte flags, float x, float y, float z) {
        long s = PxnRigidActor.createExclusiveShape0(body, geometry, material, flags);
        assertNotEquals(0L, s);
        PxnShape.setLocalPose1(s, x, y, z, 0, 0, 0, 1);
        return s;
    }

    @Test
    void scalarPropertiesRoundTrip() {
        assertEquals(1.0f, PxnRigidBody.getMass(body));
        assertEquals(0.15f, PxnRigidBody.getMinCCDAdvanceCoefficient(body));
        assertEquals(Float.MAX_VALUE, PxnRigidBody.getMaxDepenetrationVelocity(body));
        assertEquals(Float.MAX_VALUE, PxnRigidBody.getMaxContactImpulse(body));
        RoundTrip.run(body,
                RoundTrip.floats("mass", PxnRigidBody::setMass, PxnRigidBody::getMass, -0.0f, 3.4e38f, 0, 4),
                RoundTrip.floats("minCCDAdvanceCoefficient", PxnRigidBody::setMinCCDAdvanceCoefficient,
                        PxnRigidBody::getMinCCDAdvanceCoefficient, -0.0f, 1, 0.5f),
                RoundTrip.floats("maxDepenetrationVelocity", PxnRigidBody::setMaxDepenetrationVelocity,
                        PxnRigidBody::getMaxDepenetrationVelocity, 3.4e38f, Float.MIN_VALUE, 2),
                RoundTrip.floats("maxContactImpulse", PxnRigidBody::setMaxContactImpulse,
                        PxnRigidBody::getMaxContactImpulse, -0.0f, 3.4e38f, Float.POSITIVE_INFINITY, 7),
                RoundTrip.flags8("rigidBodyFlags", (h, v) -> PxnRigidBody.setRigidBodyFlags(h, (byte) v),
                        PxnRigidBody::getRigidBodyFlags, 0x80, 0xFF, 0x04, 0));
        assertEquals(0.25f, PxnRigidBody.getInvMass(body));
        PxnRigidBody.setMass(body, 0);  // infinite mass
        assertEquals(0.0f, PxnRigidBody.getInvMass(body));
        PxnRigidBody.setRigidBodyFlag(body, (byte) 0x01, true);
        PxnRigidBody.setRigidBodyFlag(body, (byte) 0x04, true);
        assertEquals(0x05, PxnRigidBody.getRigidBodyFlags(body));
        PxnRigidBody.setRigidBodyFlag(body, (byte) 0x01, false);
        assertEquals(0x04, PxnRigidBody.getRigidBodyFlags(body));
        assertEquals(0, w.reports());
    }

    @Test
    void inertiaAndItsInverse() {
        assertArrayEquals(new float[] {1, 1, 1}, vec(PxnRigidBody::getMassSpaceInertiaTensor));
        PxnRigidBody.setMassSpaceInertiaTensor1(body, 2, 0, 3.4e38f);
        assertArrayEquals(new float[] {2, 0, 3.4e38f}, vec(PxnRigidBody::getMassSpaceInertiaTensor));
        assertArrayEquals(new float[] {0.5f, 0, 1 / 3.4e38f}, vec(PxnRigidBody::getMassSpaceInvInertiaTensor));
        try (NativeMemory v = NativeMemory.allocate(12)) {
            v.putFloats(0, new float[] {4, -0.0f, 8});
            PxnRigidBody.setMassSpaceInertiaTensor0(body, v.address());
        }
        float[] i = vec(PxnRigidBody::getMassSpaceInertiaTensor);
        assertEquals(Float.floatToRawIntBits(-0.0f), Float.floatToRawIntBits(i[1]));
        assertArrayEquals(new float[] {0.25f, 0, 0.125f}, vec(PxnRigidBody::getMassSpaceInvInertiaTensor));
    }

    @Test
    void centreOfMassPoseAsRecordAndComponents() {
        assertArrayEquals(new float[] {0, 0, 0, 1, 0, 0, 0}, cMass());
        PxnRigidBody.setCMassLocalPose1(body, 1, 2, 3, 0, 0, 0, 3);  // kept unnormalised
        assertArrayEquals(new float[] {0, 0, 0, 3, 1, 2, 3}, cMass());
        try (NativeMemory p = NativeMemory.allocate(28)) {
            p.putFloats(0, new float[] {0, 1, 0, 0, -1, -2, -3});
            PxnRigidBody.setCMassLocalPose0(body, p.address());
        }
        assertArrayEquals(new float[] {0, 1, 0, 0, -1, -2, -3}, cMass());
    }

    @Test
    void velocities() {
        PxnRigidBody.setLinearVelocity(body, 1, -2, 3.4e38f, true);
        PxnRigidBody.setAngularVelocity(body, -0.0f, 5, 6, false);
        assertArrayEquals(new float[] {1, -2, 3.4e38f}, vec(PxnRigidBody::getLinearVelocity));
        float[] a = vec(PxnRigidBody::getAngularVelocity);
        assertArrayEquals(new float[] {-0.0f, 5, 6}, a);
        assertEquals(Float.floatToRawIntBits(-0.0f), Float.floatToRawIntBits(a[0]));
    }

    @Test
    void badInputIsReportedAndChangesNothing() {
        PxnRigidBody.setMass(body, 2);
        PxnRigidBody.setMassSpaceInertiaTensor1(body, 1, 2, 3);
        PxnRigidBody.setLinearVelocity(body, 1, 1, 1, false);
        Runnable[] bad = {
            () -> PxnRigidBody.setMass(body, -1), () -> PxnRigidBody.setMass(body, Float.NaN),
            () -> PxnRigidBody.setMass(body, Float.POSITIVE_INFINITY),
            () -> PxnRigidBody.setMassSpaceInertiaTensor1(body, 1, -2, 3),
            () -> PxnRigidBody.setMassSpaceInertiaTensor1(body, Float.NaN, 1, 1),
            () -> PxnRigidBody.setCMassLocalPose1(body, Float.NaN, 0, 0, 0, 0, 0, 1),
            () -> PxnRigidBody.setCMassLocalPose1(body, 0, 0, 0, 0, 0, 0, 0),
            () -> PxnRigidBody.setLinearVelocity(body, Float.NaN, 0, 0, true),
            () -> PxnRigidBody.setAngularVelocity(body, 0, Float.NEGATIVE_INFINITY, 0, true),
            () -> PxnRigidBody.addForce(body, Float.NaN, 0, 0, 0, true),
            () -> PxnRigidBody.addTorque(body, 0, 0, Float.POSITIVE_INFINITY, 0, true),
            () -> PxnRigidBody.addForce(body, 1, 0, 0, 7, true),  // no such mode
            () -> PxnRigidBody.setMinCCDAdvanceCoefficient(body, 1.5f),
            () -> PxnRigidBody.setMaxDepenetrationVelocity(body, 0),
            () -> PxnRigidBody.setMaxContactImpulse(body, -1),
        };
        for (int i = 0; i < bad.length; i++) {
            int before = w.reports();
            bad[i].run();
            assertEquals(before + 1, w.reports(), "case " + i);
        }
        assertEquals(2.0f, PxnRigidBody.getMass(body));
        assertArrayEquals(new float[] {1, 2, 3}, vec(PxnRigidBody::getMassSpaceInertiaTensor));
        assertArrayEquals(new float[] {0, 0, 0, 1, 0, 0, 0}, cMass());
        assertArrayEquals(new float[] {1, 1, 1}, vec(PxnRigidBody::getLinearVelocity));
        assertEquals(0, PxnRigidBody.getRigidBodyFlags(body));
    }

    @Test
    void massesAndInertiasWhoseInverseLeavesFloatAreRefused() {
        // 1 / 1.4e-45 is beyond float: the body would carry an infinite inverse.
        long sphere = KinebridgeNative.createGeometrySphere(1);
        shape(sphere, SIM_QUERY_VIS, 0, 0, 0);
        PxnRigidBody.setMass(body, 2);
        PxnRigidBody.setMassSpaceInertiaTensor1(body, 1, 2, 3);
        Runnable[] bad = {
            () -> PxnRigidBody.setMass(body, Float.MIN_VALUE),
            () -> PxnRigidBody.setMass(body, 2.9e-39f),
            () -> PxnRigidBody.setMassSpaceInertiaTensor1(body, 1, Float.MIN_VALUE, 1),
            () -> assertFalse(PxnRigidBody.updateMassAndInertia0(body, 1e-44f, 0, false)),
            () -> assertFalse(PxnRigidBody.setMassAndUpdateInertia0(body, 1e-40f, 0, false)),
        };
        for (int i = 0; i < bad.length; i++) {
            int before = w.reports();
            bad[i].run();
            assertEquals(before + 1, w.reports(), "case " + i);
        }
        assertEquals(2.0f, PxnRigidBody.getMass(body));
        assertEquals(0.5f, PxnRigidBody.getInvMass(body));
        assertArrayEquals(new float[] {1, 2, 3}, vec(PxnRigidBody::getMassSpaceInertiaTensor));
        assertArrayEquals(new float[] {0, 0, 0, 1, 0, 0, 0}, cMass());
        // The smallest mass with a float inverse is taken.
        PxnRigidBody.setMass(body, 3.0e-38f);
        assertEquals(3.0e-38f, PxnRigidBody.getMass(body));
        assertTrue(Float.isFinite(PxnRigidBody.getInvMass(body)));
        KinebridgeNative.deleteGeometry(sphere);
    }

    @Test
    void kinematicBodiesTakeNoForcesAndKeepStaticOnlyShapes() {
        PxnRigidBody.setRigidBodyFlags(body, (byte) 0x01);
        int before = w.reports();
        PxnRigidBody.addForce(body, 1, 0, 0, 0, true);
        PxnRigidBody.addTorque(body, 1, 0, 0, 1, true);
        PxnRigidBody.addForceAtPos(body, 1, 0, 0, 0, 1, 0, 0, true);
        assertEquals(before + 3, w.reports());
        long plane = KinebridgeNative.createGeometryPlane();
        assertNotEquals(0L, PxnRigidActor.createExclusiveShape0(body, plane, material, (byte) 1));
        PxnRigidBody.setRigidBodyFlag(body, (byte) 0x01, false);  // would simulate a plane
        assertEquals(before + 4, w.reports());
        assertEquals(0x01, PxnRigidBody.getRigidBodyFlags(body));
        KinebridgeNative.deleteGeometry(plane);
    }

    static final double PI = Math.PI;
    static final float SPHERE = (float) (4.0 / 3.0 * PI);

    void expectMass(float mass, float[] inertia, float[] centre) {
        assertEquals(mass, PxnRigidBody.getMass(body), Math.ulp(mass), "mass");
        float[] i = vec(PxnRigidBody::getMassSpaceInertiaTensor);
        for (int k = 0; k < 3; k++) assertEquals(inertia[k], i[k], 2 * Math.ulp(inertia[k]), "inertia " + k);
        float[] c = cMass();
        for (int k = 0; k < 3; k++) assertEquals(centre[k], c[4 + k], 1e-6f, "centre " + k);
        assertArrayEquals(new float[] {0, 0, 0, 1}, java.util.Arrays.copyOf(c, 4), "principal axes");
    }

    @Test
    void massesOfSingleGeometries() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        long s = shape(sphere, SIM_QUERY_VIS, 0, 0, 0);
        assertTrue(PxnRigidBody.updateMassAndInertia0(body, 1, 0, false));
        expectMass(SPHERE, new float[] {0.4f * SPHERE, 0.4f * SPHERE, 0.4f * SPHERE}, new float[] {0, 0, 0});
        assertTrue(PxnRigidBody.setMassAndUpdateInertia0(body, 10, 0, false));
        expectMass(10, new float[] {4, 4, 4}, new float[] {0, 0, 0});
        PxnRigidActor.detachShape(body, s, false);

        long box = KinebridgeNative.createGeometryBox(1, 2, 3);
        s = shape(box, SIM_QUERY_VIS, 0, 0, 0);
        assertTrue(PxnRigidBody.updateMassAndInertia0(body, 2, 0, false));
        expectMass(96, new float[] {416, 320, 160}, new float[] {0, 0, 0});
        PxnRigidActor.detachShape(body, s, false);

        // A capsule along x: cylinder of length 2h and two hemispheres.
        long capsule = KinebridgeNative.createGeometryCapsule(0.5f, 1);
        s = shape(capsule, SIM_QUERY_VIS, 0, 0, 0);
        double r = 0.5, h = 1, cyl = PI * r * r * 2 * h, sph = 4.0 / 3.0 * PI * r * r * r;
        float axial = (float) (cyl * r * r / 2 + sph * 0.4 * r * r);
        float across = (float) (cyl * (h * h / 3 + r * r / 4) + sph * (0.4 * r * r + h * h + 0.75 * h * r));
        assertTrue(PxnRigidBody.updateMassAndInertia0(body, 1, 0, false));
        expectMass((float) (cyl + sph), new float[] {axial, across, across}, new float[] {0, 0, 0});
        PxnRigidActor.detachShape(body, s, false);

        // A test-library hull, the cube [-1, 1]³, scaled by 2: mass 64, inertia 64/3 · (4 + 4).
        long mesh = SdkProbe.createStandInMesh(4);
        long convex = KinebridgeNative.createGeometryConvexMesh1(mesh, 2, (byte) 0);
        s = shape(convex, SIM_QUERY_VIS, 0, 0, 0);
        assertTrue(PxnRigidBody.updateMassAndInertia0(body, 1, 0, false));
        float i = 64f / 3 * 8;
        expectMass(64, new float[] {i, i, i}, new float[] {0, 0, 0});
        PxnRigidActor.detachShape(body, s, false);

        for (long g : new long[] {sphere, box, capsule, convex}) KinebridgeNative.deleteGeometry(g);
        SdkProbe.deleteStandInMesh(mesh);
        assertEquals(0, w.reports());
    }

    @Test
    void twoOffsetSpheresEveryFormOfTheMassNatives() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        shape(sphere, SIM_QUERY_VIS, 1, 0, 0);
        shape(sphere, SIM_QUERY_VIS, 3, 0, 0);
        double m = 4.0 / 3.0 * PI, own = 0.4 * m;
        try (NativeMemory centre = NativeMemory.allocate(12); NativeMemory values = NativeMemory.allocate(8)) {
            // Computed centre (2, 0, 0): each sphere 1 away.
            assertTrue(PxnRigidBody.updateMassAndInertia0(body, 1, 0, false));
            float across = (float) (2 * (own + m));
            expectMass((float) (2 * m), new float[] {(float) (2 * own), across, across}, new float[] {2, 0, 0});
            // A given centre at the origin: the arms are 1 and 3.
            float atOrigin = (float) (2 * own + m * (1 + 9));
            assertTrue(PxnRigidBody.updateMassAndInertia1(body, 1, 0, 0, 0, false));
            expectMass((float) (2 * m), new float[] {(float) (2 * own), atOrigin, atOrigin}, new float[] {0, 0, 0});
            centre.putFloats(0, new float[] {0, 0, 0});
            assertTrue(PxnRigidBody.updateMassAndInertia0(body, 1, centre.address(), false));
            expectMass((float) (2 * m), new float[] {(float) (2 * own), atOrigin, atOrigin}, new float[] {0, 0, 0});

            // Densities 1 and 3: centre at 2.5.
            values.putFloats(0, new float[] {1, 3});
            float spread = (float) (4 * own + m * 1.5 * 1.5 + 3 * m * 0.5 * 0.5);
            assertTrue(PxnRigidBody.updateMassAndInertia2(body, values.address(), 2, 0, false));
            expectMass((float) (4 * m), new float[] {(float) (4 * own), spread, spread}, new float[] {2.5f, 0, 0});
            assertTrue(PxnRigidBody.updateMassAndInertia3(body, values.address(), 2, 2.5f, 0, 0, false));
            expectMass((float) (4 * m), new float[] {(float) (4 * own), spread, spread}, new float[] {2.5f, 0, 0});

            // Masses: 4 in total, or 1 and 3 per shape (the same split), about (2, 0, 0) and the origin.
            float own4 = 2 * 0.4f * 2, acrossM = (float) (2 * (0.4 * 2 + 2));
            assertTrue(PxnRigidBody.setMassAndUpdateInertia0(body, 4, 0, false));
            expectMass(4, new float[] {own4, acrossM, acrossM}, new float[] {2, 0, 0});
            assertTrue(PxnRigidBody.setMassAndUpdateInertia1(body, 4, 0, 0, 0, false));
            float originM = (float) (0.8 + 2 * 1 + 2 * 9 + 0.8);
            expectMass(4, new float[] {own4, originM, originM}, new float[] {0, 0, 0});
            values.putFloats(0, new float[] {1, 3});
            float spreadM = (float) (0.4 * 4 + 1 * 1.5 * 1.5 + 3 * 0.5 * 0.5);
            assertTrue(PxnRigidBody.setMassAndUpdateInertia2(body, values.address(), 2, 0, false));
            expectMass(4, new float[] {(float) (0.4 * 4), spreadM, spreadM}, new float[] {2.5f, 0, 0});
            assertTrue(PxnRigidBody.setMassAndUpdateInertia3(body, values.address(), 2, 2.5f, 0, 0, false));
            expectMass(4, new float[] {(float) (0.4 * 4), spreadM, spreadM}, new float[] {2.5f, 0, 0});
        }
        KinebridgeNative.deleteGeometry(sphere);
        assertEquals(0, w.reports());
    }

    @Test
    void includeNonSimShapesCountsQueryShapes() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        shape(sphere, SIM_QUERY_VIS, 0, 0, 0);
        shape(sphere, QUERY_ONLY, 4, 0, 0);
        double m = 4.0 / 3.0 * PI;
        assertTrue(PxnRigidBody.updateMassAndInertia0(body, 1, 0, false));
        assertEquals((float) m, PxnRigidBody.getMass(body), Math.ulp((float) m));
        assertEquals(0, cMass()[4]);
        assertTrue(PxnRigidBody.updateMassAndInertia0(body, 1, 0, true));
        assertEquals((float) (2 * m), PxnRigidBody.getMass(body), Math.ulp((float) (2 * m)));
        assertEquals(2, cMass()[4], 1e-6f);
        try (NativeMemory values = NativeMemory.allocate(8)) {
            values.putFloats(0, new float[] {1, 1});
            int before = w.reports();
            assertFalse(PxnRigidBody.updateMassAndInertia2(body, values.address(), 2, 0, false));  // one counted
            assertEquals(before + 1, w.reports());
            assertTrue(PxnRigidBody.updateMassAndInertia2(body, values.address(), 2, 0, true));
        }
        KinebridgeNative.deleteGeometry(sphere);
    }

    @Test
    void refusedMassInputChangesNothing() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        shape(sphere, SIM_QUERY_VIS, 0, 0, 0);
        PxnRigidBody.setMass(body, 5);
        try (NativeMemory values = NativeMemory.allocate(8); NativeMemory centre = NativeMemory.allocate(12)) {
            values.putFloats(0, new float[] {1, Float.NaN});
            centre.putFloats(0, new float[] {0, Float.NaN, 0});
            java.util.function.BooleanSupplier[] bad = {
                () -> PxnRigidBody.updateMassAndInertia0(body, 0, 0, false),
                () -> PxnRigidBody.updateMassAndInertia0(body, -1, 0, false),
                () -> PxnRigidBody.updateMassAndInertia1(body, Float.NaN, 0, 0, 0, false),
                () -> PxnRigidBody.updateMassAndInertia0(body, 1, centre.address(), false),
                () -> PxnRigidBody.updateMassAndInertia2(body, values.address(), 2, 0, false),  // wrong count
                () -> PxnRigidBody.updateMassAndInertia3(body, values.address(), 0, 0, 0, 0, false),
                () -> PxnRigidBody.setMassAndUpdateInertia0(body, 0, 0, false),
                () -> PxnRigidBody.setMassAndUpdateInertia1(body, Float.POSITIVE_INFINITY, 0, 0, 0, false),
                () -> PxnRigidBody.setMassAndUpdateInertia2(body, values.address() + 4, 1, 0, false),  // NaN
                () -> PxnRigidBody.setMassAndUpdateInertia3(body, values.address(), -1, 0, 0, 0, false),
            };
            for (int i = 0; i < bad.length; i++) {
                int before = w.reports();
                assertFalse(bad[i].getAsBoolean(), "case " + i);
                assertEquals(before + 1, w.reports(), "case " + i);
            }
        }
        assertEquals(5.0f, PxnRigidBody.getMass(body));
        assertArrayEquals(new float[] {1, 1, 1}, vec(PxnRigidBody::getMassSpaceInertiaTensor));
        // A body without a shape of volume has no mass to compute.
        long other = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        assertFalse(PxnRigidBody.updateMassAndInertia0(other, 1, 0, false));
        PxnRigidActor.release(other);
        KinebridgeNative.deleteGeometry(sphere);
    }

    @Test
    void forcesAtPointsAndClearsTakeEveryMode() {
        // What the accumulators hold is checked in the SDK's own tests; here each
        // native must take its arguments without a report.
        for (int mode = 0; mode < 4; mode++) {
            PxnRigidBody.addForce(body, 1, 2, 3, mode, true);
            PxnRigidBody.addTorque(body, 1, 2, 3, mode, false);
            PxnRigidBody.addForceAtPos(body, 1, 0, 0, 0, 1, 0, mode, true);
            PxnRigidBody.addForceAtLocalPos(body, 1, 0, 0, 0, 1, 0, mode, true);
            PxnRigidBody.addLocalForceAtPos(body, 1, 0, 0, 0, 1, 0, mode, true);
            PxnRigidBody.addLocalForceAtLocalPos(body, 1, 0, 0, 0, 1, 0, mode, true);
            PxnRigidBody.clearForce(body, mode);
            PxnRigidBody.clearTorque(body, mode);
        }
        assertEquals(0, w.reports());
    }
}
