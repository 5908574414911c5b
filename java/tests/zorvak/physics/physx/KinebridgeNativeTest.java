package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;
import static zorvak.physics.physx.KinebridgeNative.*;

import harness.DeathTest;
import harness.NativeMemory;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class KinebridgeNativeTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    /** A native view of a zero-terminated UTF-8 string. */
    static NativeMemory cString(String s) {
        byte[] b = s.getBytes(StandardCharsets.UTF_8);
        NativeMemory m = NativeMemory.allocate(b.length + 1);
        m.putBytes(0, b);
        return m;
    }

    /** Reads size bytes of native memory at an address that NativeMemory does not own. */
    static byte[] bytesAt(long address, int size) {
        byte[] r = new byte[size];
        for (int i = 0; i < size; i++) r[i] = NativeMemory.UNSAFE.getByte(address + i);
        return r;
    }

    static int intAt(long address) { return NativeMemory.UNSAFE.getInt(address); }
    static long longAt(long address) { return NativeMemory.UNSAFE.getLong(address); }
    static float floatAt(long address) { return NativeMemory.UNSAFE.getFloat(address); }

    /** The expected byte image built from (offset, int bits) pairs over a zeroed block. */
    static byte[] image(int size, long... offsetAndBits) {
        java.nio.ByteBuffer b = java.nio.ByteBuffer.allocate(size).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        for (int i = 0; i < offsetAndBits.length; i += 2) {
            int off = (int) offsetAndBits[i];
            long v = offsetAndBits[i + 1];
            if (off < 0) b.putLong(-off, v);  // negative offset: an 8-byte field
            else b.putInt(off, (int) v);
        }
        return b.array();
    }

    static long f(float v) { return Float.floatToRawIntBits(v) & 0xFFFFFFFFL; }

    @Test
    void geometryFactoriesWriteTheExactByteImages() {
        long mesh = 0x1122334455667788L;
        try (NativeMemory scale = NativeMemory.allocate(28)) {
            // Java's mesh scale record: rotation x, y, z, w, then scale x, y, z.
            scale.putFloats(0, new float[] {0.1f, 0.2f, 0.3f, 0.9f, 2, 3, 4});
            Object[][] cases = {
                {createGeometrySphere(1.5f), image(8, 0, 0, 4, f(1.5f))},
                {createGeometryPlane(), image(4, 0, 1)},
                {createGeometryCapsule(0.5f, 2f), image(12, 0, 2, 4, f(0.5f), 8, f(2f))},
                {createGeometryBox(1, 2, 3), image(16, 0, 3, 4, f(1), 8, f(2), 12, f(3))},
                // Uniform scale 2 with flags 1: identity rotation, margin 3.4e38 (bits 0x7F7FC99E), flags at 44.
                {createGeometryConvexMesh1(mesh, 2f, (byte) 1),
                 image(48, 0, 4, 4, f(2), 8, f(2), 12, f(2), 28, f(1), -32, mesh, 40, 0x7F7FC99EL, 44, 1)},
                {createGeometryConvexMesh0(mesh, scale.address(), (byte) 0),
                 image(48, 0, 4, 4, f(2), 8, f(3), 12, f(4), 16, f(0.1f), 20, f(0.2f), 24, f(0.3f), 28, f(0.9f),
                       -32, mesh, 40, 0x7F7FC99EL)},
                {createGeometryTriangleMesh1(mesh, 0.5f, (byte) 2),
                 image(48, 0, 5, 4, f(0.5f), 8, f(0.5f), 12, f(0.5f), 28, f(1), 32, 2, -40, mesh)},
                {createGeometryTriangleMesh0(mesh, scale.address(), (byte) 0xFF),
                 image(48, 0, 5, 4, f(2), 8, f(3), 12, f(4), 16, f(0.1f), 20, f(0.2f), 24, f(0.3f), 28, f(0.9f),
                       32, 0xFF, -40, mesh)},
                {createGeometryHeightField(mesh, (byte) 2, 0.25f, 1.5f, 2.5f),
                 image(32, 0, 6, -8, mesh, 16, f(0.25f), 20, f(1.5f), 24, f(2.5f), 28, 2)},
            };
            for (Object[] c : cases) {
                long g = (Long) c[0];
                byte[] want = (byte[]) c[1];
                assertNotEquals(0L, g);
                assertArrayEquals(want, bytesAt(g, want.length), "geometry type " + intAt(g));
                assertEquals(want[0], getGeometryType(g));
            }
            // The example record (0, 0, 0, 1, 2, 3, 4): scale (2, 3, 4) first, rotation (0, 0, 0, 1) second.
            scale.putFloats(0, new float[] {0, 0, 0, 1, 2, 3, 4});
            long t = createGeometryTriangleMesh0(0, scale.address(), (byte) 0);
            assertArrayEquals(image(48, 0, 5, 4, f(2), 8, f(3), 12, f(4), 28, f(1)), bytesAt(t, 48));
            // Every mesh address above is fake: free the objects without releasing through them.
            for (Object[] c : cases) {
                long g = (Long) c[0];
                if (getGeometryType(g) >= 4) NativeMemory.UNSAFE.putLong(g + meshOffset(getGeometryType(g)), 0);
                deleteGeometry(g);
            }
            deleteGeometry(t);
        }
    }

    static int meshOffset(int type) { return type == 4 ? 32 : type == 5 ? 40 : 8; }

    @Test
    void deleteGeometryReleasesExactlyOneMeshReference() {
        for (int type = 4; type <= 6; type++) {
            long mesh = SdkProbe.createStandInMesh(type);
            long bystander = SdkProbe.createStandInMesh(type);
            long g = type == 4 ? createGeometryConvexMesh1(mesh, 1f, (byte) 0)
                   : type == 5 ? createGeometryTriangleMesh1(mesh, 1f, (byte) 0)
                   : createGeometryHeightField(mesh, (byte) 0, 1f, 1f, 1f);
            // The factory takes no reference of its own.
            assertEquals(1, SdkProbe.meshReferenceCount(mesh));
            deleteGeometry(g);
            assertEquals(0, SdkProbe.meshReferenceCount(mesh), "type " + type);
            assertEquals(1, SdkProbe.meshReferenceCount(bystander));
            SdkProbe.deleteStandInMesh(mesh);
            SdkProbe.deleteStandInMesh(bystander);
        }
        long mesh = SdkProbe.createStandInMesh(4);
        long box = createGeometryBox(1, 1, 1);
        deleteGeometry(box);
        assertEquals(1, SdkProbe.meshReferenceCount(mesh));
        SdkProbe.deleteStandInMesh(mesh);
    }

    @Test
    void deleteGeometryLeavesAnUnknownTypeAlone() {
        try (NativeMemory m = NativeMemory.allocate(48)) {
            m.putInt(0, 9).putLong(8, 0x1234);
            deleteGeometry(m.address());  // freeing this block would corrupt the guards or crash
            assertEquals(9, m.getInt(0));
            assertEquals(0x1234, m.getLong(8));
            m.checkGuards();
        }
    }

    /** A foundation with a recording error callback, released with the physics object. */
    static final class World implements AutoCloseable {
        final long allocator = createDefaultAllocator();
        final long errors = SdkProbe.createRecordingErrorCallback();
        final long foundation = PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors);
        long physics;

        World withPhysics() {
            physics = createPhysics(SdkProbe.VERSION, foundation, 1f, 10f, false, 0);
            assertNotEquals(0L, physics);
            return this;
        }

        @Override
        public void close() {
            if (physics != 0) SdkProbe.releasePhysics(physics);
            PxnFoundation.release(foundation);
            SdkProbe.deleteRecordingErrorCallback(errors);
            deleteAllocatorCallback(allocator);
        }
    }

    @Test
    void upcastsKeepTheAddressAndDowncastsFollowTheRunTimeType() {
        try (World w = new World().withPhysics()) {
            long dyn = SdkProbe.createRigidDynamic(w.physics);
            long sta = SdkProbe.createRigidStatic(w.physics);
            for (long a : new long[] {dyn, sta, 0x1000}) {
                assertEquals(a, upcastRigidActorToActor(a));
                assertEquals(a, upcastRigidBodyToActor(a));
                assertEquals(a, upcastRigidBodyToRigidActor(a));
                assertEquals(a, upcastRigidDynamicToActor(a));
                assertEquals(a, upcastRigidDynamicToRigidActor(a));
                assertEquals(a, upcastRigidDynamicToRigidBody(a));
                assertEquals(a, upcastRigidStaticToActor(a));
                assertEquals(a, upcastRigidStaticToRigidActor(a));
            }
            // native, result on a rigid dynamic, result on a rigid static
            Object[][] table = {
                {"ActorToRigidActor", dyn, sta},
                {"ActorToRigidBody", dyn, 0L},
                {"ActorToRigidDynamic", dyn, 0L},
                {"ActorToRigidStatic", 0L, sta},
                {"RigidActorToRigidBody", dyn, 0L},
                {"RigidActorToRigidDynamic", dyn, 0L},
                {"RigidActorToRigidStatic", 0L, sta},
            };
            for (Object[] row : table) {
                String n = (String) row[0];
                assertEquals((long) (Long) row[1], downcast(n, dyn), n + " on a rigid dynamic");
                assertEquals((long) (Long) row[2], downcast(n, sta), n + " on a rigid static");
                assertEquals(0L, downcast(n, 0), n + " on 0");
            }
            assertEquals(dyn, downcastRigidBodyToRigidDynamic(dyn));
            assertEquals(0L, downcastRigidBodyToRigidDynamic(0));
            SdkProbe.releaseActor(dyn);
            SdkProbe.releaseActor(sta);
        }
    }

    static long downcast(String name, long a) {
        switch (name) {
            case "ActorToRigidActor": return downcastActorToRigidActor(a);
            case "ActorToRigidBody": return downcastActorToRigidBody(a);
            case "ActorToRigidDynamic": return downcastActorToRigidDynamic(a);
            case "ActorToRigidStatic": return downcastActorToRigidStatic(a);
            case "RigidActorToRigidBody": return downcastRigidActorToRigidBody(a);
            case "RigidActorToRigidDynamic": return downcastRigidActorToRigidDynamic(a);
            case "RigidActorToRigidStatic": return downcastRigidActorToRigidStatic(a);
            default: throw new AssertionError(name);
        }
    }

    @Test
    void createPhysicsPassesTheScaleAndRegistersTheModulesInOrder() {
        try (World w = new World(); NativeMemory scale = NativeMemory.allocate(12)) {
            long pvd = PxnPvd.createPvd(w.foundation);
            w.physics = createPhysics(SdkProbe.VERSION, w.foundation, 2f, 9.81f, true, pvd);
            assertNotEquals(0L, w.physics);
            assertEquals(4, SdkProbe.physicsModuleCount(w.physics));
            // articulations, height fields, cloth, particles
            int[] order = {1, 2, 4, 8};
            for (int i = 0; i < 4; i++) assertEquals(order[i], SdkProbe.physicsModuleAt(w.physics, i));
            SdkProbe.physicsTolerances(w.physics, scale.address());
            assertArrayEquals(new float[] {2f, 1000f, 9.81f}, scale.getFloats(0, 3));
            assertTrue(SdkProbe.physicsTracksAllocations(w.physics));
            assertEquals(pvd, SdkProbe.physicsPvd(w.physics));
            assertEquals(0, SdkProbe.recordedCount(w.errors));
            // A second physics object is refused while the first lives.
            assertEquals(0L, createPhysics(SdkProbe.VERSION, w.foundation, 1f, 10f, false, 0));
            assertEquals(1, SdkProbe.recordedCount(w.errors));
            SdkProbe.releasePhysics(w.physics);
            w.physics = 0;
            PxnPvd.release(pvd);
        }
    }

    @Test
    void createPhysicsWithAWrongVersionReturnsZeroAndReports() {
        try (World w = new World()) {
            assertEquals(0L, createPhysics(0x03030000, w.foundation, 1f, 10f, false, 0));
            assertEquals(1, SdkProbe.recordedCount(w.errors));
            assertEquals(4, SdkProbe.recordedCode(w.errors));
            assertTrue(SdkProbe.recordedMessage(w.errors).contains("0x03030000"), SdkProbe.recordedMessage(w.errors));
        }
    }

    @Test
    void allocatorAndErrorCallbackObjectsAndZeroDeletes() {
        long a = createDefaultAllocator();
        long e = createDefaultErrorCallback();
        assertNotEquals(0L, a);
        assertNotEquals(0L, e);
        deleteAllocatorCallback(a);
        deleteErrorCallback(e);
        deleteAllocatorCallback(0);
        deleteErrorCallback(0);
        deleteInputStream(0);
        deleteOutputStream(0);
        assertEquals(0L, getProfilerCallback());
    }

    /** Child JVM: the default error callback prints a report. */
    public static void printThroughDefaultErrorCallback() {
        SdkProbe.load();
        long e = createDefaultErrorCallback();
        SdkProbe.reportThrough(e, 8, "the message", "some/File.cpp", 77);
        deleteErrorCallback(e);
    }

    @Test
    void defaultErrorCallbackPrintsTheReport() {
        DeathTest.Result r = DeathTest.run(KinebridgeNativeTest.class, "printThroughDefaultErrorCallback");
        assertEquals(0, r.exitCode, r.toString());
        assertTrue(r.stderr.contains("invalid operation (8): some/File.cpp(77): the message"), r.toString());
    }

    static List<String> threadNames() throws IOException {
        List<String> names = new ArrayList<>();
        try (Stream<Path> tasks = Files.list(Path.of("/proc/self/task"))) {
            for (Path t : (Iterable<Path>) tasks::iterator) {
                try {
                    names.add(Files.readString(t.resolve("comm")).trim());
                } catch (IOException gone) {
                    // the thread ended while we listed
                }
            }
        }
        return names;
    }

    @Test
    void dispatcherStartsNamedWorkersAndJoinsThemOnRelease() throws IOException {
        assertFalse(threadNames().contains("PxWorker00"));
        long d = createDefaultCpuDispatcher(2, 0);
        assertNotEquals(0L, d);
        List<String> names = threadNames();
        assertTrue(names.contains("PxWorker00") && names.contains("PxWorker01"), names.toString());
        assertFalse(names.contains("PxWorker02"));
        releaseDefaultCpuDispatcher(d);
        names = threadNames();
        assertFalse(names.contains("PxWorker00") || names.contains("PxWorker01"), names.toString());

        // One affinity mask per thread; CPU 0 exists everywhere.
        try (NativeMemory masks = NativeMemory.allocate(8)) {
            masks.putInt(0, 1).putInt(4, 0);
            d = createDefaultCpuDispatcher(2, masks.address());
            assertTrue(threadNames().contains("PxWorker01"));
            releaseDefaultCpuDispatcher(d);
        }
        // Negative counts are 0: no workers at all.
        d = createDefaultCpuDispatcher(-3, 0);
        assertNotEquals(0L, d);
        assertFalse(threadNames().contains("PxWorker00"));
        releaseDefaultCpuDispatcher(d);
    }

    @Test
    void fileOutputStreamRoundTripsThroughFileInputData() throws IOException {
        File file = File.createTempFile("kinebridge", ".bin");
        file.deleteOnExit();
        byte[] data = new byte[5000];
        for (int i = 0; i < data.length; i++) data[i] = (byte) (i * 31 + 7);
        try (NativeMemory name = cString(file.getAbsolutePath())) {
            long out = createDefaultFileOutputStream(name.address());
            assertNotEquals(0L, out);
            assertEquals(data.length, SdkProbe.streamWrite(out, data));
            deleteOutputStream(out);
            assertArrayEquals(data, Files.readAllBytes(file.toPath()));

            long in = createDefaultFileInputData(name.address());
            assertEquals(data.length, SdkProbe.inputLength(in));
            assertArrayEquals(java.util.Arrays.copyOf(data, 100), SdkProbe.streamRead(in, 100));
            SdkProbe.inputSeek(in, 4990);
            assertArrayEquals(java.util.Arrays.copyOfRange(data, 4990, 5000), SdkProbe.streamRead(in, 64));
            deleteInputStream(in);
        }
    }

    @Test
    void streamsOnNullOrUnopenableNamesAreInvalidAndReported() {
        try (World w = new World(); NativeMemory bad = cString("/nonexistent-dir/x/y.bin")) {
            long out = createDefaultFileOutputStream(0);
            assertNotEquals(0L, out);
            assertEquals(0, SdkProbe.streamWrite(out, new byte[] {1, 2, 3}));
            deleteOutputStream(out);
            assertEquals(1, SdkProbe.recordedCount(w.errors));

            long in = createDefaultFileInputData(bad.address());
            assertNotEquals(0L, in);
            assertEquals(0, SdkProbe.inputLength(in));
            assertEquals(0, SdkProbe.streamRead(in, 10).length);
            deleteInputStream(in);
            assertEquals(2, SdkProbe.recordedCount(w.errors));
            assertTrue(SdkProbe.recordedMessage(w.errors).contains("/nonexistent-dir/x/y.bin"));
            assertEquals("sdk/Extensions.cpp", SdkProbe.recordedFile(w.errors));
            assertTrue(SdkProbe.recordedLine(w.errors) > 0);
        }
    }

    @Test
    void memoryOutputStreamGrowsThroughTheAllocatorGiven() {
        long counting = SdkProbe.createCountingAllocator();
        long out = createDefaultMemoryOutputStream(counting);
        assertEquals(0, SdkProbe.allocationCount(counting));
        byte[] chunk = new byte[3000];
        for (int i = 0; i < chunk.length; i++) chunk[i] = (byte) i;
        for (int i = 0; i < 10; i++) assertEquals(3000, SdkProbe.streamWrite(out, chunk));
        assertEquals(30000, SdkProbe.memoryOutputSize(out));
        int grown = SdkProbe.allocationCount(counting);
        assertTrue(grown >= 2, "grew " + grown + " times");
        assertTrue(SdkProbe.allocatedBytes(counting) >= 30000);
        assertArrayEquals(chunk, bytesAt(SdkProbe.memoryOutputData(out) + 27000, 3000));
        deleteOutputStream(out);
        assertEquals(grown, SdkProbe.freeCount(counting));
        SdkProbe.deleteCountingAllocator(counting);
    }

    @Test
    void memoryOutputStreamWithoutAllocatorUsesTheFoundationsOrNone() {
        // No foundation: nothing to grow through.
        assertEquals(0L, createDefaultMemoryOutputStream(0));

        long counting = SdkProbe.createCountingAllocator();
        long errors = SdkProbe.createRecordingErrorCallback();
        long foundation = PxnFoundation.createFoundation(SdkProbe.VERSION, counting, errors);
        int before = SdkProbe.allocationCount(counting);
        long out = createDefaultMemoryOutputStream(0);
        assertNotEquals(0L, out);
        SdkProbe.streamWrite(out, new byte[100]);
        assertEquals(before + 1, SdkProbe.allocationCount(counting));
        assertEquals(0, SdkProbe.memoryOutputData(out) % 16);
        deleteOutputStream(out);
        PxnFoundation.release(foundation);
        SdkProbe.deleteRecordingErrorCallback(errors);
        SdkProbe.deleteCountingAllocator(counting);
    }

    @Test
    void memoryInputDataReadsTheCallersBytesInPlace() {
        try (NativeMemory data = NativeMemory.allocate(8)) {
            data.putBytes(0, new byte[] {1, 2, 3, 4, 5, 6, 7, 8});
            long in = createDefaultMemoryInputData(data.address(), 8);
            assertEquals(8, SdkProbe.inputLength(in));
            data.putByte(0, 42);  // not copied: the change is seen
            assertArrayEquals(new byte[] {42, 2, 3}, SdkProbe.streamRead(in, 3));
            assertArrayEquals(new byte[] {4, 5, 6, 7, 8}, SdkProbe.streamRead(in, 100));
            deleteInputStream(in);

            long empty = createDefaultMemoryInputData(data.address(), -5);
            assertEquals(0, SdkProbe.inputLength(empty));
            assertEquals(0, SdkProbe.streamRead(empty, 4).length);
            deleteInputStream(empty);
        }
    }

    @Test
    void transformRecordsHoldWhatJavaWrites() {
        long t = createTransform();
        assertNotEquals(0L, t);
        float[] pose = {0, 0, 0, 1, 4, 5, 6};
        for (int i = 0; i < 7; i++) NativeMemory.UNSAFE.putFloat(t + 4L * i, pose[i]);
        for (int i = 0; i < 7; i++) assertEquals(pose[i], floatAt(t + 4L * i));
        deleteTransform(t);
    }
}
