package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnShapeTest {
    static final byte SIM_QUERY_VIS = 0x0B;

    TestWorld w;
    long material;
    long actor;
    long box;
    long shape;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        material = PxnPhysics.createMaterial(w.physics, 0.5f, 0.5f, 0.1f);
        actor = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        box = KinebridgeNative.createGeometryBox(1, 2, 3);
        shape = PxnRigidActor.createExclusiveShape0(actor, box, material, SIM_QUERY_VIS);
        assertNotEquals(0L, shape);
    }

    @AfterEach
    void release() {
        PxnActor.release(actor);
        KinebridgeNative.deleteGeometry(box);
        PxnMaterial.release(material);
        assertEquals(0, PxnPhysics.getNbShapes(w.physics), "the actor's shapes end with it");
        w.close();
    }

    @Test
    void layoutDefaultsAndIdentity() {
        assertEquals(24, PxnShape.sizeof());
        assertEquals(16, PxnShape.offsetof_userData());
        assertEquals(0L, NativeMemory.UNSAFE.getLong(shape + 16));
        assertEquals("PxShape", SdkProbe.cStringAt(PxnShape.getConcreteTypeName(shape)));
        assertEquals(3, PxnShape.getGeometryType(shape));
        assertEquals(actor, PxnShape.getActor(shape));
        assertTrue(PxnShape.isExclusive(shape));
        assertEquals(0.02f, PxnShape.getContactOffset(shape));  // 0.02 × length 1
        assertEquals(0.0f, PxnShape.getRestOffset(shape));
        assertEquals(SIM_QUERY_VIS, PxnShape.getFlags(shape));
        assertEquals(1, SdkProbe.shapeReferenceCount(shape));  // the actor's alone
        assertEquals(0, w.reports());
    }

    @Test
    void geometryHolderAndTypedGetters() {
        long mesh = SdkProbe.createStandInMesh(4);
        long sphere = KinebridgeNative.createGeometrySphere(0.75f);
        long capsule = KinebridgeNative.createGeometryCapsule(0.5f, 1.5f);
        long convex = KinebridgeNative.createGeometryConvexMesh1(mesh, 2.0f, (byte) 1);
        long ground = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        long plane = KinebridgeNative.createGeometryPlane();
        try (NativeMemory holder = NativeMemory.allocate(48); NativeMemory out = NativeMemory.allocate(48)) {
            long[] shapes = {
                PxnRigidActor.createExclusiveShape0(actor, sphere, material, SIM_QUERY_VIS),
                PxnRigidActor.createExclusiveShape0(ground, plane, material, SIM_QUERY_VIS),
                PxnRigidActor.createExclusiveShape0(actor, capsule, material, SIM_QUERY_VIS),
                shape,
                PxnRigidActor.createExclusiveShape0(actor, convex, material, SIM_QUERY_VIS),
            };
            long[] geometries = {sphere, plane, capsule, box, convex};
            int[] sizes = {8, 4, 12, 16, 48};
            for (int type = 0; type < shapes.length; type++) {
                long s = shapes[type];
                assertNotEquals(0L, s, "type " + type);
                assertEquals(type, PxnShape.getGeometryType(s));
                holder.fill((byte) 0x5A);
                PxnShape.getGeometry(s, holder.address());
                assertArrayEquals(bytesAt(geometries[type], sizes[type]),
                        holder.getBytes(0, sizes[type]), "holder of type " + type);
                holder.checkGuards();
                // Each typed getter answers for its own type only and writes that type's size.
                for (int asked = 0; asked < 5; asked++) {
                    out.fill((byte) 0x5A);
                    boolean got = typedGetter(asked, s, out.address());
                    assertEquals(asked == type, got, "type " + type + " asked " + asked);
                    for (int b = got ? sizes[type] : 0; b < 48; b++)
                        assertEquals((byte) 0x5A, out.getByte(b), "byte " + b + " of type " + asked);
                    if (got) assertArrayEquals(holder.getBytes(0, sizes[type]), out.getBytes(0, sizes[type]));
                }
                assertFalse(PxnShape.getTriangleMeshGeometry(s, out.address()));
                assertFalse(PxnShape.getHeightFieldGeometry(s, out.address()));
            }
            assertEquals(2, SdkProbe.meshReferenceCount(mesh));  // the geometry's and the shape's
            PxnRigidActor.detachShape(actor, shapes[4], false);
        }
        PxnActor.release(ground);
        KinebridgeNative.deleteGeometry(sphere);
        KinebridgeNative.deleteGeometry(capsule);
        KinebridgeNative.deleteGeometry(plane);
        assertEquals(1, SdkProbe.meshReferenceCount(mesh));
        KinebridgeNative.deleteGeometry(convex);
        SdkProbe.deleteStandInMesh(mesh);
        assertEquals(0, w.reports());
    }

    static byte[] bytesAt(long address, int n) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) b[i] = NativeMemory.UNSAFE.getByte(address + i);
        return b;
    }

    static boolean typedGetter(int type, long shape, long out) {
        return switch (type) {
            case 0 -> PxnShape.getSphereGeometry(shape, out);
            case 1 -> PxnShape.getPlaneGeometry(shape, out);
            case 2 -> PxnShape.getCapsuleGeometry(shape, out);
            case 3 -> PxnShape.getBoxGeometry(shape, out);
            default -> PxnShape.getConvexMeshGeometry(shape, out);
        };
    }

    @Test
    void setGeometryKeepsTheTypeAndRefusesBadSizes() {
        long bigger = KinebridgeNative.createGeometryBox(4, 5, 6);
        long sphere = KinebridgeNative.createGeometrySphere(1);
        long flat = KinebridgeNative.createGeometryBox(1, 0, 1);
        try (NativeMemory out = NativeMemory.allocate(16)) {
            PxnShape.setGeometry(shape, bigger);
            assertTrue(PxnShape.getBoxGeometry(shape, out.address()));
            assertArrayEquals(new float[] {4, 5, 6}, out.getFloats(4, 3));
            int before = w.reports();
            PxnShape.setGeometry(shape, sphere);  // another type
            PxnShape.setGeometry(shape, flat);  // a zero size
            assertEquals(before + 2, w.reports());
            assertEquals(3, PxnShape.getGeometryType(shape));
            assertTrue(PxnShape.getBoxGeometry(shape, out.address()));
            assertArrayEquals(new float[] {4, 5, 6}, out.getFloats(4, 3));
        }
        KinebridgeNative.deleteGeometry(bigger);
        KinebridgeNative.deleteGeometry(sphere);
        KinebridgeNative.deleteGeometry(flat);
    }

    @Test
    void localPoseAsRecordComponentsAndParts() {
        try (NativeMemory pose = NativeMemory.allocate(28)) {
            PxnShape.getLocalPose(shape, pose.address());
            assertArrayEquals(new float[] {0, 0, 0, 1, 0, 0, 0}, pose.getFloats(0, 7));
            PxnShape.setLocalPose1(shape, 1, 2, 3, 0, 0, 2, 0);  // unnormalised, kept as given
            PxnShape.getLocalPose(shape, pose.address());
            assertArrayEquals(new float[] {0, 0, 2, 0, 1, 2, 3}, pose.getFloats(0, 7));
            PxnShape.setLocalPosePosition(shape, -1, -2, -0.0f);
            PxnShape.getLocalPose(shape, pose.address());
            assertArrayEquals(new float[] {0, 0, 2, 0, -1, -2, -0.0f}, pose.getFloats(0, 7));
            PxnShape.setLocalPoseOrientationQuat(shape, 0.5f, 0.5f, 0.5f, 0.5f);
            PxnShape.getLocalPose(shape, pose.address());
            assertArrayEquals(new float[] {0.5f, 0.5f, 0.5f, 0.5f, -1, -2, -0.0f}, pose.getFloats(0, 7));
            pose.putFloats(0, new float[] {0, 1, 0, 0, 7, 8, 9});
            PxnShape.setLocalPose0(shape, pose.address());
            pose.fill((byte) 0);
            PxnShape.getLocalPose(shape, pose.address());
            assertArrayEquals(new float[] {0, 1, 0, 0, 7, 8, 9}, pose.getFloats(0, 7));

            int before = w.reports();
            PxnShape.setLocalPose1(shape, Float.NaN, 0, 0, 0, 0, 0, 1);
            PxnShape.setLocalPose1(shape, 0, Float.POSITIVE_INFINITY, 0, 0, 0, 0, 1);
            PxnShape.setLocalPose1(shape, 0, 0, 0, 0, 0, 0, 0);  // the zero quaternion
            PxnShape.setLocalPoseOrientationQuat(shape, 0, Float.NaN, 0, 1);
            assertEquals(before + 4, w.reports());
            PxnShape.getLocalPose(shape, pose.address());
            assertArrayEquals(new float[] {0, 1, 0, 0, 7, 8, 9}, pose.getFloats(0, 7));
        }
    }

    @Test
    void filterDataWordsInOrder() {
        try (NativeMemory data = NativeMemory.allocate(16)) {
            PxnShape.getSimulationFilterData(shape, data.address());
            assertArrayEquals(new int[] {0, 0, 0, 0}, data.getInts(0, 4));
            PxnShape.setSimulationFilterData1(shape, 1, 2, 3, 4);
            PxnShape.getSimulationFilterData(shape, data.address());
            assertArrayEquals(new int[] {1, 2, 3, 4}, data.getInts(0, 4));
            data.putInts(0, new int[] {0x80000000, -1, 0xFFFF, 7});
            PxnShape.setSimulationFilterData0(shape, data.address());
            data.fill((byte) 0);
            PxnShape.getSimulationFilterData(shape, data.address());
            assertArrayEquals(new int[] {0x80000000, -1, 0xFFFF, 7}, data.getInts(0, 4));

            PxnShape.setQueryFilterData1(shape, 5, 6, 7, 8);
            SdkProbe.shapeQueryFilterData(shape, data.address());
            assertArrayEquals(new int[] {5, 6, 7, 8}, data.getInts(0, 4));
            data.putInts(0, new int[] {9, 10, 11, 12});
            PxnShape.setQueryFilterData0(shape, data.address());
            data.fill((byte) 0);
            SdkProbe.shapeQueryFilterData(shape, data.address());
            assertArrayEquals(new int[] {9, 10, 11, 12}, data.getInts(0, 4));
            PxnShape.getSimulationFilterData(shape, data.address());
            assertArrayEquals(new int[] {0x80000000, -1, 0xFFFF, 7}, data.getInts(0, 4));  // apart
        }
    }

    @Test
    void materialsAreReferencedAndListed() {
        long other = PxnPhysics.createMaterial(w.physics, 1, 1, 0);
        assertEquals(2, PxnMaterial.getReferenceCount(material));  // ours and the shape's
        try (NativeMemory list = NativeMemory.allocate(3 * 8); NativeMemory out = NativeMemory.allocate(4 * 8)) {
            list.putLong(0, other).putLong(8, material).putLong(16, other);
            PxnShape.setMaterials(shape, list.address(), 3);
            assertEquals(3, PxnShape.getNbMaterials(shape));
            assertEquals(3, PxnMaterial.getReferenceCount(other));
            assertEquals(2, PxnMaterial.getReferenceCount(material));
            assertEquals(3, PxnShape.getMaterials(shape, out.address(), 4, 0));
            assertArrayEquals(new long[] {other, material, other}, new long[] {out.getLong(0), out.getLong(8), out.getLong(16)});
            assertEquals(1, PxnShape.getMaterials(shape, out.address(), 1, 1));
            assertEquals(material, out.getLong(0));
            assertEquals(0, PxnShape.getMaterials(shape, out.address(), 4, 3));

            // setMaterial uses its one material, never a count of the caller's.
            PxnShape.setMaterial(shape, other);
            assertEquals(1, PxnShape.getNbMaterials(shape));
            assertEquals(2, PxnMaterial.getReferenceCount(other));
            assertEquals(1, PxnMaterial.getReferenceCount(material));

            int before = w.reports();
            PxnShape.setMaterials(shape, list.address(), 0);
            PxnShape.setMaterial(shape, 0);
            assertEquals(before + 2, w.reports());
            assertEquals(1, PxnShape.getNbMaterials(shape));
        }
        PxnMaterial.release(other);
    }

    @Test
    void fortyThousandMaterialsCountAsNonNegative() {
        final int n = 40000;
        try (NativeMemory list = NativeMemory.allocate(8L * n); NativeMemory out = NativeMemory.allocate(16)) {
            for (int i = 0; i < n; i++) list.putLong(8L * i, material);
            PxnShape.setMaterials(shape, list.address(), n);
            assertEquals(n, PxnShape.getNbMaterials(shape));
            assertEquals(n + 1, PxnMaterial.getReferenceCount(material));
            assertEquals(2, PxnShape.getMaterials(shape, out.address(), 2, n - 2));
            assertEquals(material, out.getLong(8));
            long geometry = KinebridgeNative.createGeometrySphere(1);
            long s = PxnRigidActor.createExclusiveShape1(actor, geometry, list.address(), n, SIM_QUERY_VIS);
            assertEquals(n, PxnShape.getNbMaterials(s));
            KinebridgeNative.deleteGeometry(geometry);
            PxnShape.setMaterial(shape, material);
        }
    }

    @Test
    void offsetsFlagsAndName() {
        RoundTrip.run(shape,
                RoundTrip.floats("contactOffset", PxnShape::setContactOffset, PxnShape::getContactOffset,
                        3.4e38f, 0.5f, Float.MIN_VALUE, 0.02f),
                RoundTrip.floats("restOffset", PxnShape::setRestOffset, PxnShape::getRestOffset,
                        -0.0f, -3.4e38f, 0.01f, 0.0f),
                RoundTrip.flags8("flags", (h, v) -> PxnShape.setFlags(h, (byte) v), PxnShape::getFlags,
                        0x80, 0xFA, 0x04, 0x0B));
        int before = w.reports();
        PxnShape.setContactOffset(shape, 0.0f);  // not above the rest offset 0
        PxnShape.setRestOffset(shape, 0.02f);  // not below the contact offset
        PxnShape.setContactOffset(shape, Float.NaN);
        PxnShape.setFlags(shape, (byte) 0x05);  // simulation and trigger
        PxnShape.setFlag(shape, (byte) 0x04, true);
        assertEquals(before + 5, w.reports());
        assertEquals(0.02f, PxnShape.getContactOffset(shape));
        assertEquals(0.0f, PxnShape.getRestOffset(shape));
        assertEquals(0x0B, PxnShape.getFlags(shape));

        PxnShape.setFlag(shape, (byte) 0x01, false);
        PxnShape.setFlag(shape, (byte) 0x04, true);  // a trigger once simulation is off
        assertEquals(0x0E, PxnShape.getFlags(shape));
        PxnShape.setFlag(shape, (byte) 0x80, true);  // a flag byte sign-extends into the SDK's enum
        assertEquals(0x8E, PxnShape.getFlags(shape));

        assertEquals(0L, PxnShape.getName(shape));
        try (NativeMemory name = KinebridgeNativeTest.cString("hull")) {
            PxnShape.setName(shape, name.address());
            assertEquals(name.address(), PxnShape.getName(shape));
            PxnShape.setName(shape, 0);
        }
    }

    @Test
    void contactOffsetIsNeverNegative() {
        // Even above a negative rest offset, a contact offset below 0 is no distance to begin contacts at.
        PxnShape.setRestOffset(shape, -1.0f);
        int before = w.reports();
        for (float bad : new float[] {-0.5f, -Float.MIN_VALUE, Float.NEGATIVE_INFINITY}) PxnShape.setContactOffset(shape, bad);
        assertEquals(before + 3, w.reports());
        assertEquals(0.02f, PxnShape.getContactOffset(shape));
        PxnShape.setContactOffset(shape, 0.0f);  // 0 is above the rest offset -1
        PxnShape.setContactOffset(shape, -0.0f);  // is 0, kept as given
        assertEquals(before + 3, w.reports());
        assertEquals(-0.0f, PxnShape.getContactOffset(shape));
    }

    @Test
    void referencesOutliveDetach() {
        PxnShape.acquireReference(shape);
        assertEquals(2, SdkProbe.shapeReferenceCount(shape));
        PxnRigidActor.detachShape(actor, shape, true);
        assertEquals(0L, PxnShape.getActor(shape));
        assertEquals(1, SdkProbe.shapeReferenceCount(shape));
        assertEquals(1, PxnPhysics.getNbShapes(w.physics));
        PxnShape.release(shape);
        assertEquals(0, PxnPhysics.getNbShapes(w.physics));
        assertEquals(1, PxnMaterial.getReferenceCount(material));  // the shape's reference went with it
    }

    @Test
    void shapeInTheWorldByTheNamedActor() {
        long sphere = KinebridgeNative.createGeometrySphere(1);
        long other = PxnPhysics.createRigidDynamic1(w.physics, 0, 5, 0, 0, 0, 0, 1);
        long ball = PxnRigidActor.createExclusiveShape0(other, sphere, material, SIM_QUERY_VIS);
        PxnShape.setLocalPose1(ball, 1, 0, 0, 0, 0, 0, 1);
        float h = (float) Math.sqrt(0.5);
        try (NativeMemory out = NativeMemory.allocate(28); NativeMemory hits = NativeMemory.allocate(64);
             NativeMemory pose = NativeMemory.allocate(28)) {
            PxnShape.getWorldBounds(ball, other, 1, out.address());
            assertArrayEquals(new float[] {0, 4, -1, 2, 6, 1}, out.getFloats(0, 6));
            // A quarter turn of the actor about y carries local (1, 0, 0) to (0, 0, -1).
            PxnRigidActor.setGlobalPose1(other, 0, 5, 0, 0, h, 0, h, true);
            PxnShape.getGlobalPose(ball, other, out.address());
            assertArrayEquals(new float[] {0, h, 0, h, 0, 5, -1}, out.getFloats(0, 7), 1e-6f);
            // The actor given places the shape, whichever actor holds it.
            PxnShape.getGlobalPose(ball, actor, out.address());
            assertArrayEquals(new float[] {0, 0, 0, 1, 1, 0, 0}, out.getFloats(0, 7));

            assertEquals(1, PxnShape.raycast(ball, other, 0, 10, -1, 0, -1, 0, 20, (short) 0x407, 1, hits.address()));
            assertEquals(4f, hits.getFloat(52), 1e-5f);
            assertTrue(PxnShape.overlap1(ball, other, box, 0, 5, -2.9f, 0, 0, 0, 1));  // the box reaches z = 0.1
            assertFalse(PxnShape.overlap1(ball, other, box, 0, 5, -5.5f, 0, 0, 0, 1));
            pose.putFloats(0, new float[] {0, 0, 0, 1, 0, 5, -5.5f});
            assertFalse(PxnShape.overlap0(ball, other, box, pose.address()));
            // The caller's box (half extents 1, 2, 3) is swept onto the shape: it stops 0.5 along +z.
            assertTrue(PxnShape.sweep(ball, other, 0, 0, 1, 10, box, pose.address(), hits.address(), (short) 0x407));
            assertEquals(0.5f, hits.getFloat(52), 1e-4f);
            assertEquals(-1f, hits.getFloat(48), 1e-3f);
            hits.checkGuards();
            out.checkGuards();
        }
        PxnActor.release(other);
        KinebridgeNative.deleteGeometry(sphere);
        assertEquals(0, w.reports());
    }
}
