package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnRigidActorTest {
    static final byte SIM = 0x01;
    static final byte SIM_QUERY_VIS = 0x0B;

    TestWorld w;
    long material;
    long actor;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        material = PxnPhysics.createMaterial(w.physics, 0.5f, 0.5f, 0.1f);
        actor = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
    }

    @AfterEach
    void release() {
        if (actor != 0) PxnRigidActor.release(actor);
        PxnMaterial.release(material);
        assertEquals(0, PxnPhysics.getNbShapes(w.physics));
        w.close();
    }

    float[] pose(long a) {
        try (NativeMemory out = NativeMemory.allocate(28)) {
            PxnRigidActor.getGlobalPose(a, out.address());
            return out.getFloats(0, 7);
        }
    }

    @Test
    void globalPoseFormsAndParts() {
        PxnRigidActor.setGlobalPose1(actor, 1, 2, 3, 0, 0, 0, 2, true);  // kept unnormalised
        assertArrayEquals(new float[] {0, 0, 0, 2, 1, 2, 3}, pose(actor));
        PxnRigidActor.setGlobalPosePosition(actor, 4, 5, -0.0f, false);
        assertArrayEquals(new float[] {0, 0, 0, 2, 4, 5, -0.0f}, pose(actor));
        PxnRigidActor.setGlobalPoseOrientationQuat(actor, 0, 3, 0, 4, true);
        assertArrayEquals(new float[] {0, 3, 0, 4, 4, 5, -0.0f}, pose(actor));
        try (NativeMemory record = NativeMemory.allocate(28)) {
            record.putFloats(0, new float[] {0.5f, -0.5f, 0.5f, -0.5f, 3.4e38f, -7, 8});
            PxnRigidActor.setGlobalPose0(actor, record.address(), false);
            assertArrayEquals(record.getFloats(0, 7), pose(actor));
        }
        float[] kept = pose(actor);
        float[][] bad = {
            {Float.NaN, 0, 0, 0, 0, 0, 1}, {0, Float.POSITIVE_INFINITY, 0, 0, 0, 0, 1},
            {0, 0, 0, 0, 0, Float.NEGATIVE_INFINITY, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, Float.NaN, 0, 0, 1},
        };
        int before = w.reports();
        for (float[] p : bad) PxnRigidActor.setGlobalPose1(actor, p[0], p[1], p[2], p[3], p[4], p[5], p[6], true);
        PxnRigidActor.setGlobalPosePosition(actor, Float.NaN, 0, 0, true);
        PxnRigidActor.setGlobalPoseOrientationQuat(actor, 0, 0, 0, 0, true);
        assertEquals(before + bad.length + 2, w.reports());
        assertArrayEquals(kept, pose(actor));
    }

    @Test
    void attachDetachAndList() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        long a = PxnRigidActor.createExclusiveShape0(actor, sphere, material, SIM_QUERY_VIS);
        long b = PxnRigidActor.createExclusiveShape0(actor, sphere, material, SIM_QUERY_VIS);
        long c = PxnRigidActor.createExclusiveShape0(actor, sphere, material, SIM_QUERY_VIS);
        assertEquals(3, PxnRigidActor.getNbShapes(actor));
        assertEquals(3, PxnPhysics.getNbShapes(w.physics));
        try (NativeMemory list = NativeMemory.allocate(4 * 8)) {
            assertEquals(3, PxnRigidActor.getShapes(actor, list.address(), 4, 0));
            assertArrayEquals(new long[] {a, b, c}, new long[] {list.getLong(0), list.getLong(8), list.getLong(16)});
            assertEquals(2, PxnRigidActor.getShapes(actor, list.address(), 2, 1));
            assertArrayEquals(new long[] {b, c}, new long[] {list.getLong(0), list.getLong(8)});
            assertEquals(0, PxnRigidActor.getShapes(actor, list.address(), 4, 3));
            assertEquals(0, PxnRigidActor.getShapes(actor, list.address(), -1, -5));

            // An exclusive shape belongs to one actor; attaching it twice is refused too.
            long other = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            int before = w.reports();
            assertFalse(PxnRigidActor.attachShape(other, b));
            assertFalse(PxnRigidActor.attachShape(actor, b));
            assertEquals(before + 2, w.reports());
            assertEquals(0, PxnRigidActor.getNbShapes(other));

            // Held across a detach, the shape moves to another actor.
            PxnShape.acquireReference(b);
            PxnRigidActor.detachShape(actor, b, true);
            assertEquals(2, PxnRigidActor.getNbShapes(actor));
            assertEquals(0L, PxnShape.getActor(b));
            assertTrue(PxnRigidActor.attachShape(other, b));
            assertEquals(other, PxnShape.getActor(b));
            PxnShape.release(b);
            PxnRigidActor.detachShape(actor, b, false);  // not this actor's: reported
            assertEquals(before + 3, w.reports());
            assertEquals(1, PxnRigidActor.getNbShapes(other));
            PxnRigidActor.release(other);
            assertEquals(2, PxnPhysics.getNbShapes(w.physics));
        }
        assertEquals(0, PxnRigidActor.getNbConstraints(actor));
        try (NativeMemory list = NativeMemory.allocate(8)) {
            assertEquals(0, PxnRigidActor.getConstraints(actor, list.address(), 1, 0));
        }
        KinebridgeNative.deleteGeometry(sphere);
    }

    /** The scaled shape's geometry as floats after the type code, and the caller's geometry after the call. */
    float[][] scaledThrough(long geometry, float scale, int floats) {
        long s = PxnRigidActor.createExclusiveShapeWithSettings0(actor, geometry, scale, material, SIM_QUERY_VIS,
                -1, 0, 0);
        assertNotEquals(0L, s);
        try (NativeMemory out = NativeMemory.allocate(48)) {
            PxnShape.getGeometry(s, out.address());
            float[] shapeSide = out.getFloats(4, floats);
            float[] javaSide = new float[floats];
            for (int i = 0; i < floats; i++) javaSide[i] = NativeMemory.UNSAFE.getFloat(geometry + 4 + 4L * i);
            PxnRigidActor.detachShape(actor, s, false);
            return new float[][] {shapeSide, javaSide};
        }
    }

    @Test
    void scaleRuleOnEveryGeometry() {
        long capsule = KinebridgeNative.createGeometryCapsule(0.5f, 1);
        float[][] r = scaledThrough(capsule, 2, 2);
        assertArrayEquals(new float[] {1, 2}, r[0]);
        assertArrayEquals(new float[] {0.5f, 1}, r[1]);  // the Java object is unchanged

        long box = KinebridgeNative.createGeometryBox(1, 2, 3);
        assertArrayEquals(new float[] {0.5f, 1, 1.5f}, scaledThrough(box, 0.5f, 3)[0]);
        long sphere = KinebridgeNative.createGeometrySphere(1);
        // The test is made in float32: 1.000001 is 1.00000095, within 1e-6; 0.999999 is 1.01e-6 away.
        Object[][] thresholds = {{1.000001f, 1f}, {0.999999f, 0.999999f}, {1.00001f, 1.00001f}, {Float.NaN, 1f},
                                 {3f, 3f}};
        for (Object[] t : thresholds)
            assertEquals((float) t[1], scaledThrough(sphere, (float) t[0], 1)[0][0], "scale " + t[0]);

        long mesh = SdkProbe.createStandInMesh(4);
        try (NativeMemory scale = NativeMemory.allocate(28)) {
            scale.putFloats(0, new float[] {0, 0.6f, 0, 0.8f, 1, 2, 3});
            long convex = KinebridgeNative.createGeometryConvexMesh0(mesh, scale.address(), (byte) 1);
            r = scaledThrough(convex, 2, 7);
            assertArrayEquals(new float[] {2, 4, 6, 0, 0.6f, 0, 0.8f}, r[0]);  // rotation kept
            assertArrayEquals(new float[] {1, 2, 3, 0, 0.6f, 0, 0.8f}, r[1]);
            KinebridgeNative.deleteGeometry(convex);
        }

        // Height fields and planes need an actor that does not simulate as a dynamic.
        long ground = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        long fieldMesh = SdkProbe.createStandInMesh(6);
        long field = KinebridgeNative.createGeometryHeightField(fieldMesh, (byte) 0, 0.5f, 2, 3);
        long s = PxnRigidActor.createExclusiveShapeWithSettings0(ground, field, 4, material, SIM, -1, 0, 0);
        try (NativeMemory out = NativeMemory.allocate(48)) {
            assertTrue(PxnShape.getHeightFieldGeometry(s, out.address()));
            assertArrayEquals(new float[] {2, 8, 12}, out.getFloats(16, 3));
            assertEquals(fieldMesh, out.getLong(8));
            long plane = KinebridgeNative.createGeometryPlane();
            long p = PxnRigidActor.createExclusiveShapeWithSettings0(ground, plane, 5, material, SIM, -1, 0, 0);
            assertTrue(PxnShape.getPlaneGeometry(p, out.address()));
            KinebridgeNative.deleteGeometry(plane);
        }
        PxnRigidActor.release(ground);
        KinebridgeNative.deleteGeometry(field);
        SdkProbe.deleteStandInMesh(fieldMesh);
        SdkProbe.deleteStandInMesh(mesh);
        KinebridgeNative.deleteGeometry(capsule);
        KinebridgeNative.deleteGeometry(box);
        KinebridgeNative.deleteGeometry(sphere);
        assertEquals(0, w.reports());
    }

    @Test
    void settingsAfterTheShapeIsAttached() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        long s = PxnRigidActor.createExclusiveShapeWithSettings0(actor, sphere, 1, material, SIM_QUERY_VIS, -1,
                0.005f, 0x1234_5678_9ABCL);
        assertEquals(0.02f, PxnShape.getContactOffset(s));  // negative: the default stays
        assertEquals(0.005f, PxnShape.getRestOffset(s));  // applied all the same
        assertEquals(0x1234_5678_9ABCL, NativeMemory.UNSAFE.getLong(s + PxnShape.offsetof_userData()));
        assertEquals(1, SdkProbe.shapeReferenceCount(s));  // the creation reference is gone

        try (NativeMemory list = NativeMemory.allocate(16)) {
            long second = PxnPhysics.createMaterial(w.physics, 1, 1, 1);
            list.putLong(0, material).putLong(8, second);
            long t = PxnRigidActor.createExclusiveShapeWithSettings1(actor, sphere, 2, list.address(), 2,
                    SIM_QUERY_VIS, 0.25f, 0.125f, 7);
            assertEquals(0.25f, PxnShape.getContactOffset(t));
            assertEquals(0.125f, PxnShape.getRestOffset(t));
            assertEquals(2, PxnShape.getNbMaterials(t));
            assertEquals(7L, NativeMemory.UNSAFE.getLong(t + 16));
            long u = PxnRigidActor.createExclusiveShape1(actor, sphere, list.address(), 0x10001, SIM);  // low 16 bits: 1
            assertEquals(1, PxnShape.getNbMaterials(u));
            PxnMaterial.release(second);
        }
        KinebridgeNative.deleteGeometry(sphere);
        assertEquals(0, w.reports());
    }

    @Test
    void refusedShapesLeaveNothingBehind() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        long zero = KinebridgeNative.createGeometrySphere(0);
        long nan = KinebridgeNative.createGeometryBox(1, Float.NaN, 1);
        long plane = KinebridgeNative.createGeometryPlane();
        long triMesh = SdkProbe.createStandInMesh(5);
        long tri = KinebridgeNative.createGeometryTriangleMesh1(triMesh, 1, (byte) 0);
        long noMesh = KinebridgeNative.createGeometryConvexMesh1(0, 1, (byte) 0);
        long hullMesh = SdkProbe.createStandInMesh(4);
        long zeroRotation;
        long flatHull;
        try (NativeMemory scale = NativeMemory.allocate(28)) {
            scale.putFloats(0, new float[] {0, 0, 0, 0, 1, 1, 1});
            zeroRotation = KinebridgeNative.createGeometryConvexMesh0(hullMesh, scale.address(), (byte) 0);
        }
        flatHull = KinebridgeNative.createGeometryConvexMesh1(hullMesh, 0, (byte) 0);
        Object[][] cases = {
            {"no material", sphere, 0L, SIM_QUERY_VIS},
            {"zero radius", zero, material, SIM_QUERY_VIS},
            {"non-finite half extent", nan, material, SIM_QUERY_VIS},
            {"simulation and trigger", sphere, material, (byte) 0x05},
            {"plane on a dynamic", plane, material, SIM},
            {"triangle mesh on a dynamic", tri, material, SIM},
            {"convex geometry without its mesh", noMesh, material, SIM},
            {"mesh scale with the zero rotation", zeroRotation, material, SIM},
            {"mesh scale of zero", flatHull, material, SIM},
        };
        for (Object[] c : cases) {
            int before = w.reports();
            long g = (long) c[1], m = (long) c[2];
            byte flags = (byte) c[3];
            assertEquals(0L, PxnRigidActor.createExclusiveShape0(actor, g, m, flags), (String) c[0]);
            assertEquals(0L, PxnRigidActor.createExclusiveShapeWithSettings0(actor, g, 2, m, flags, 0.5f, 0.1f, 9),
                    (String) c[0]);
            assertEquals(before + 2, w.reports(), (String) c[0]);
            assertEquals(0, PxnRigidActor.getNbShapes(actor), (String) c[0]);
            assertEquals(0, PxnPhysics.getNbShapes(w.physics), (String) c[0]);
        }
        assertEquals(1, PxnMaterial.getReferenceCount(material));
        assertEquals(1, SdkProbe.meshReferenceCount(triMesh));  // no refused shape kept a reference
        // A static, and a kinematic body, take the plane and the mesh.
        long ground = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        assertNotEquals(0L, PxnRigidActor.createExclusiveShape0(ground, plane, material, SIM));
        assertNotEquals(0L, PxnRigidActor.createExclusiveShape0(ground, tri, material, SIM));
        PxnRigidActor.release(ground);
        for (long g : new long[] {sphere, zero, nan, plane, tri, noMesh, zeroRotation, flatHull})
            KinebridgeNative.deleteGeometry(g);
        SdkProbe.deleteStandInMesh(triMesh);
        SdkProbe.deleteStandInMesh(hullMesh);
    }

    @Test
    void worldBoundsFromTheShapes() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        PxnRigidActor.setGlobalPose1(actor, 0, 5, 0, 0, 0, 0, 1, false);
        long s = PxnRigidActor.createExclusiveShape0(actor, sphere, material, SIM_QUERY_VIS);
        PxnShape.setLocalPose1(s, 1, 0, 0, 0, 0, 0, 1);
        try (NativeMemory out = NativeMemory.allocate(24)) {
            PxnActor.getWorldBounds(actor, 1, out.address());
            assertArrayEquals(new float[] {0, 4, -1, 2, 6, 1}, out.getFloats(0, 6));
            // Rotated 90 degrees about y, the local (1, 0, 0) lies at (0, 0, -1).
            float h = (float) Math.sqrt(0.5);
            PxnRigidActor.setGlobalPoseOrientationQuat(actor, 0, h, 0, h, false);
            PxnActor.getWorldBounds(actor, 1, out.address());
            float[] b = out.getFloats(0, 6);
            float[] want = {-1, 4, -2, 1, 6, 0};
            for (int i = 0; i < 6; i++) assertEquals(want[i], b[i], 1e-6f, "bound " + i);
        }
        KinebridgeNative.deleteGeometry(sphere);
    }

    @Test
    void releaseEndsTheActorAndItsShapes() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        PxnRigidActor.createExclusiveShape0(actor, sphere, material, SIM_QUERY_VIS);
        assertEquals(2, PxnMaterial.getReferenceCount(material));
        PxnRigidActor.release(actor);
        actor = 0;
        assertEquals(1, PxnMaterial.getReferenceCount(material));
        KinebridgeNative.deleteGeometry(sphere);
    }
}
