package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import java.io.File;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnCookingTest {
    static final short COMPUTE_CONVEX = 2;
    static final byte FILL = 0x5A;

    TestWorld w;
    NativeMemory params;
    long cooking;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        params = NativeMemory.allocate(68);
        PxnCooking.setParamsToDefaults(params.address(), 1, 10);
        cooking = PxnCooking.createCooking(SdkProbe.VERSION, w.foundation, params.address());
        assertNotEquals(0L, cooking);
    }

    @AfterEach
    void release() {
        PxnCooking.release(cooking);
        params.close();
        w.close();
    }

    @Test
    void layoutTablesAndDefaults() {
        assertArrayEquals(new int[] {68, 80, 48, 72}, PxnCooking.getStaticVars());
        assertArrayEquals(new int[] {0, 8, 12, 16, 20, 21, 22, 24, 36, 40, 48, 52, 64}, PxnCooking.getParamsOffsets());
        try (NativeMemory p = NativeMemory.allocate(68)) {
            p.fill(FILL);
            PxnCooking.setParamsToDefaults(p.address(), 2, 10);
            assertEquals(0, p.getInt(0));
            assertEquals(0.05f, p.getFloat(4));
            assertEquals(0.24f, p.getFloat(8), 1e-7f);
            assertEquals(0.0007f, p.getFloat(12));
            assertEquals(1, p.getInt(16));
            assertArrayEquals(new byte[] {0, 0, 0}, p.getBytes(20, 3));
            assertArrayEquals(new float[] {2, 1000, 10}, p.getFloats(24, 3));
            assertArrayEquals(new int[] {0, 0}, p.getInts(36, 2));
            assertEquals(0.55f, p.getFloat(44));
            assertEquals(0, p.getInt(48));
            assertEquals(0L, p.getLong(52), "the mid-phase words are written as 0");
            assertEquals(2, p.getInt(60));
            assertEquals(32, p.getInt(64));
            p.checkGuards();
        }
        // The cooking keeps its own copy of the parameters.
        long own = PxnCooking.getParams(cooking);
        assertNotEquals(params.address(), own);
        assertEquals(0.025f, NativeMemory.UNSAFE.getFloat(own + 4));
        params.putFloat(4, 0.5f);
        PxnCooking.setParams(cooking, params.address());
        assertEquals(0.5f, NativeMemory.UNSAFE.getFloat(PxnCooking.getParams(cooking) + 4));
        assertFalse(PxnCooking.platformMismatch(cooking));
        assertEquals(0L, PxnCooking.createCooking(SdkProbe.VERSION + 1, w.foundation, params.address()));
        assertEquals(1, w.reports());
    }

    @Test
    void descriptorSettersStoreEveryFieldAndNothingElse() {
        try (NativeMemory hf = NativeMemory.allocate(48); NativeMemory cv = NativeMemory.allocate(80);
             NativeMemory tm = NativeMemory.allocate(72)) {
            hf.fill(FILL);
            PxnCooking.setHeightFieldDesc(hf.address(), (byte) 0xFF, 0x1000, 4, 5, 7, 0.5f, 0.25f, (short) 1);
            assertEquals(7, hf.getInt(0));
            assertEquals(5, hf.getInt(4));
            assertEquals(-1, hf.getInt(8));
            assertArrayEquals(new int[] {4, 0}, hf.getInts(16, 2));
            assertEquals(0x1000L, hf.getLong(24));
            assertEquals(0.5f, hf.getFloat(32));
            assertEquals(0.25f, hf.getFloat(36));
            assertEquals(1, hf.getShort(40));
            assertEquals(FILL, hf.getByte(12), "bytes outside the fields are left alone");
            hf.checkGuards();

            cv.fill(FILL);
            PxnCooking.setConvexMeshDesc(cv.address(), 0x100, 12, 9, 0x200, 20, 6, 0x300, 1, 24, COMPUTE_CONVEX,
                                         (short) 64, (short) 255);
            long[] data = {0x100, 0x200, 0x300};
            int[][] strideCount = {{12, 9}, {20, 6}, {1, 24}};
            for (int b = 0; b < 3; b++) {
                assertEquals(strideCount[b][0], cv.getInt(24 * b));
                assertEquals(0, cv.getInt(24 * b + 4));
                assertEquals(data[b], cv.getLong(24 * b + 8));
                assertEquals(strideCount[b][1], cv.getInt(24 * b + 16));
                assertEquals(0, cv.getInt(24 * b + 20));
            }
            assertArrayEquals(new short[] {COMPUTE_CONVEX, 64, 255}, cv.getShorts(72, 3));
            assertEquals(FILL, cv.getByte(78));
            cv.checkGuards();

            tm.fill(FILL);
            PxnCooking.setTriangleMeshDesc(tm.address(), 0x100, 12, 4, 0x200, 6, 2, 0x300, 2, (short) 2);
            assertArrayEquals(new int[] {12, 0}, tm.getInts(0, 2));
            assertArrayEquals(new int[] {4, 0}, tm.getInts(16, 2));
            assertArrayEquals(new int[] {6, 0}, tm.getInts(24, 2));
            assertEquals(0x200L, tm.getLong(32));
            assertEquals(2, tm.getShort(48));
            assertArrayEquals(new int[] {2, 0}, tm.getInts(56, 2));
            assertEquals(0x300L, tm.getLong(64));
            assertEquals(FILL, tm.getByte(50));
            tm.checkGuards();
        }
    }

    /** A cube of half size 1 with points inside it. */
    static NativeMemory cubeCloud() {
        NativeMemory m = NativeMemory.allocate(12 * 20);
        for (int i = 0; i < 8; i++)
            m.putFloats(12L * i, new float[] {(i & 1) != 0 ? 1 : -1, (i & 2) != 0 ? 1 : -1, (i & 4) != 0 ? 1 : -1});
        for (int i = 8; i < 20; i++) m.putFloats(12L * i, new float[] {0.1f * (i - 14), 0.05f * i - 0.5f, 0.3f});
        return m;
    }

    @Test
    void cubeHullByFileAndByInsertionWithReferences() throws Exception {
        File file = File.createTempFile("kinebridge-hull", ".bin");
        file.deleteOnExit();
        try (NativeMemory points = cubeCloud(); NativeMemory desc = NativeMemory.allocate(80);
             NativeMemory name = KinebridgeNativeTest.cString(file.getAbsolutePath())) {
            PxnCooking.setConvexMeshDesc(desc.address(), points.address(), 12, 20, 0, 0, 0, 0, 0, 0, COMPUTE_CONVEX,
                                         (short) 255, (short) 0);
            assertTrue(PxnCooking.validateConvexMesh(cooking, desc.address()));
            long out = KinebridgeNative.createDefaultFileOutputStream(name.address());
            assertTrue(PxnCooking.cookConvexMesh(cooking, desc.address(), out));
            KinebridgeNative.deleteOutputStream(out);
            long in = KinebridgeNative.createDefaultFileInputData(name.address());
            long byFile = PxnPhysics.createConvexMesh(w.physics, in);
            KinebridgeNative.deleteInputStream(in);
            long byInsertion = PxnCooking.createConvexMesh(cooking, desc.address(),
                                                           PxnPhysics.getPhysicsInsertionCallback(w.physics));
            for (long mesh : new long[] {byFile, byInsertion}) {
                assertNotEquals(0L, mesh);
                assertEquals(8, SdkProbe.convexVertexCount(mesh));
                assertEquals(6, SdkProbe.convexPolygonCount(mesh));
            }
            assertEquals(2, PxnPhysics.getNbConvexMeshes(w.physics));
            // A geometry takes over the creator's reference; a shape adds its own.
            long geometry = KinebridgeNative.createGeometryConvexMesh1(byInsertion, 1, (byte) 0);
            long material = PxnPhysics.createMaterial(w.physics, 0.5f, 0.5f, 0);
            long actor = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            long shape = PxnRigidActor.createExclusiveShape0(actor, geometry, material, (byte) 0x0B);
            assertEquals(2, SdkProbe.meshReferenceCount(byInsertion));
            KinebridgeNative.deleteGeometry(geometry);
            assertEquals(1, SdkProbe.meshReferenceCount(byInsertion));
            assertNotEquals(0L, shape);
            PxnActor.release(actor);
            assertEquals(1, PxnPhysics.getNbConvexMeshes(w.physics), "the shape's reference was the last");
            PxnMaterial.release(material);
            KinebridgeNative.deleteGeometry(KinebridgeNative.createGeometryConvexMesh1(byFile, 1, (byte) 0));
            assertEquals(0, PxnPhysics.getNbConvexMeshes(w.physics));
        }
        assertEquals(0, w.reports());
    }

    @Test
    void corruptStreamsGiveZeroAndOneReport() {
        try (NativeMemory points = cubeCloud(); NativeMemory desc = NativeMemory.allocate(80)) {
            PxnCooking.setConvexMeshDesc(desc.address(), points.address(), 12, 20, 0, 0, 0, 0, 0, 0, COMPUTE_CONVEX,
                                         (short) 255, (short) 0);
            long out = KinebridgeNative.createDefaultMemoryOutputStream(0);
            assertTrue(PxnCooking.cookConvexMesh(cooking, desc.address(), out));
            int size = SdkProbe.memoryOutputSize(out);
            long data = SdkProbe.memoryOutputData(out);
            int[] cuts = {0, 5, 12, size / 2, size - 1};
            int reports = 0;
            for (int cut : cuts) {
                long in = KinebridgeNative.createDefaultMemoryInputData(data, cut);
                assertEquals(0L, PxnPhysics.createConvexMesh(w.physics, in), "cut at " + cut);
                assertEquals(++reports, w.reports());
                KinebridgeNative.deleteInputStream(in);
            }
            try (NativeMemory garbage = NativeMemory.allocate(size)) {
                for (int i = 0; i < size; i++) garbage.putByte(i, i * 37 + 11);
                long in = KinebridgeNative.createDefaultMemoryInputData(garbage.address(), size);
                assertEquals(0L, PxnPhysics.createTriangleMesh(w.physics, in));
                assertEquals(++reports, w.reports());
                KinebridgeNative.deleteInputStream(in);
            }
            // Bad descriptions: no points, a stride below 12.
            PxnCooking.setConvexMeshDesc(desc.address(), points.address(), 12, 0, 0, 0, 0, 0, 0, 0, COMPUTE_CONVEX,
                                         (short) 255, (short) 0);
            assertFalse(PxnCooking.cookConvexMesh(cooking, desc.address(), out));
            PxnCooking.setConvexMeshDesc(desc.address(), points.address(), 8, 20, 0, 0, 0, 0, 0, 0, COMPUTE_CONVEX,
                                         (short) 255, (short) 0);
            assertEquals(0L, PxnCooking.createConvexMesh(cooking, desc.address(),
                                                         PxnPhysics.getPhysicsInsertionCallback(w.physics)));
            assertEquals(reports + 2, w.reports());
            KinebridgeNative.deleteOutputStream(out);
        }
    }

    @Test
    void triangleMeshAndHeightFieldFromJava() {
        try (NativeMemory quad = NativeMemory.allocate(48); NativeMemory tris = NativeMemory.allocate(12);
             NativeMemory mats = NativeMemory.allocate(4); NativeMemory desc = NativeMemory.allocate(72);
             NativeMemory samples = NativeMemory.allocate(4 * 35); NativeMemory hf = NativeMemory.allocate(48)) {
            quad.putFloats(0, new float[] {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5});
            tris.putShorts(0, new short[] {0, 2, 1, 0, 3, 2});
            mats.putShorts(0, new short[] {1, 2});
            PxnCooking.setTriangleMeshDesc(desc.address(), quad.address(), 12, 4, tris.address(), 6, 2,
                                           mats.address(), 2, (short) 2);
            assertTrue(PxnCooking.validateTriangleMesh(cooking, desc.address()));
            long mesh = PxnCooking.createTriangleMesh(cooking, desc.address(),
                                                      PxnPhysics.getPhysicsInsertionCallback(w.physics));
            assertNotEquals(0L, mesh);
            assertEquals(1, PxnPhysics.getNbTriangleMeshes(w.physics));
            for (int i = 0; i < 35; i++) samples.putShort(4L * i, 1);
            PxnCooking.setHeightFieldDesc(hf.address(), (byte) 1, samples.address(), 4, 7, 5, 0, 0, (short) 0);
            long field = PxnCooking.createHeightField(cooking, hf.address(),
                                                      PxnPhysics.getPhysicsInsertionCallback(w.physics));
            assertNotEquals(0L, field);
            assertEquals(1, PxnPhysics.getNbHeightFields(w.physics));
            long quadGeometry = KinebridgeNative.createGeometryTriangleMesh1(mesh, 1, (byte) 0);
            long fieldGeometry = KinebridgeNative.createGeometryHeightField(field, (byte) 0, 1, 1, 1);
            try (NativeMemory pose = NativeMemory.allocate(28); NativeMemory hit = NativeMemory.allocate(64)) {
                pose.putFloats(0, new float[] {0, 0, 0, 1, 0, 0, 0});
                assertEquals(1, PxnGeometryQuery.raycast(1, 4, 1, 0, -1, 0, quadGeometry, pose.address(), 10,
                                                         (short) 0x407, 1, hit.address()));
                assertEquals(4f, hit.getFloat(52), 1e-6f);
                assertEquals(1, PxnGeometryQuery.raycast(1, 4, 1, 0, -1, 0, fieldGeometry, pose.address(), 10,
                                                         (short) 0x407, 1, hit.address()));
                assertEquals(3f, hit.getFloat(52), 1e-6f);
            }
            KinebridgeNative.deleteGeometry(quadGeometry);
            KinebridgeNative.deleteGeometry(fieldGeometry);
            assertEquals(0, PxnPhysics.getNbTriangleMeshes(w.physics));
            assertEquals(0, PxnPhysics.getNbHeightFields(w.physics));
        }
        assertEquals(0, w.reports());
    }
}
