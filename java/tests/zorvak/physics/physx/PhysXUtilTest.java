package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class PhysXUtilTest {
    static final int SUPPRESS = 2;
    static final int TRIGGER = 0x20;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @AfterEach
    void unregister() {
        PhysXUtil.callbacks = null;
        PhysXUtil.deregisterStaticJavaCallbacks();
    }

    /** Records every static callback as text. */
    static final class Recorder implements PhysXUtil.Callbacks {
        final List<String> calls = new ArrayList<>();
        RuntimeException toThrow;

        @Override
        public synchronized void reportError(int code, long message, long file, int line) {
            calls.add("error " + code + " " + SdkProbe.cStringAt(message) + " @ " + SdkProbe.cStringAt(file) + ":" + line);
            if (toThrow != null) throw toThrow;
        }

        @Override
        public synchronized void onContactModify(long pairs, int count) { calls.add("modify " + pairs + " " + count); }

        @Override
        public synchronized void onCcdContactModify(long pairs, int count) { calls.add("ccd " + pairs + " " + count); }

        synchronized List<String> take() {
            List<String> r = new ArrayList<>(calls);
            calls.clear();
            return r;
        }
    }

    /** A second receiving class, to show which class a registration keeps. */
    static final class OtherCallbacks {
        static int reports;
        static void reportError(int code, long message, long file, int line) { reports++; }
        static void onContactModify(long pairs, int count) {}
        static void onCcdContactModify(long pairs, int count) {}
    }

    /** A receiving class that lacks the CCD callback. */
    static final class WithoutCcd {
        static int reports;
        static int modifies;
        static void reportError(int code, long message, long file, int line) { reports++; }
        static void onContactModify(long pairs, int count) { modifies++; }
    }

    @Test
    void filterShaderCases() {
        long shader = PhysXUtil.getBulletLikeSimulationFilterShader();
        assertNotEquals(0L, shader);
        assertEquals(shader, PhysXUtil.getBulletLikeSimulationFilterShader());
        // attributes0, word0..2 of object 0, attributes1, word0..2 of object 1, expected filter flags, pair flags
        int[][] cases = {
            {0, 1, 2, 0x0004, 0, 2, 1, 0x0008, 0, 0x000C},              // collide: OR of both
            {0, 1, 2, 0x0004, 0, 2, 2, 0x0008, SUPPRESS, 0xABCD},        // 1 & 2 == 0: suppressed, flags untouched
            {0, 1, 1, 0x0004, 0, 2, 1, 0x0008, SUPPRESS, 0xABCD},        // the other direction fails
            {TRIGGER, 1, 2, 0x0004, 0, 2, 1, 0x0008, 0, 0x0004},        // object 0 a trigger
            {0, 1, 2, 0x0004, TRIGGER, 2, 1, 0x0008, 0, 0x0008},        // object 1 a trigger
            {TRIGGER, 1, 2, 0x0004, TRIGGER, 2, 1, 0x0008, 0, 0x0004},  // both: object 0 wins
            {0x10, 1, 2, 0x0004, 0x0F, 2, 1, 0x0008, 0, 0x000C},        // other attribute bits are no trigger
            {0, 1, 2, 0x12340004, 0, 2, 1, 0x00560008, 0, 0x000C},      // bits above 15 dropped
            {TRIGGER, 3, 3, 0xFFFF0001, 0, 1, 1, 0, 0, 0x0001},
        };
        for (int[] c : cases) {
            int r = SdkProbe.callFilterShader(shader, c[0], new int[] {c[1], c[2], c[3], 77}, c[4],
                                              new int[] {c[5], c[6], c[7], 99}, 0xABCD);
            String what = java.util.Arrays.toString(c);
            assertEquals(c[8], r >>> 16, "filter flags of " + what);
            assertEquals(c[9], r & 0xFFFF, "pair flags of " + what);
        }
    }

    @Test
    void sdkErrorsReachReportErrorOnlyWhileRegistered() {
        Recorder rec = new Recorder();
        PhysXUtil.callbacks = rec;
        long cb = PhysXUtil.getStaticJavaErrorCallback();
        assertNotEquals(0L, cb);
        assertEquals(cb, PhysXUtil.getStaticJavaErrorCallback());
        PhysXUtil.registerStaticJavaCallbacks();
        try (TestWorld w = new TestWorld(cb)) {
            KinebridgeNative.deleteInputStream(KinebridgeNative.createDefaultFileInputData(0));
            List<String> calls = rec.take();
            assertEquals(1, calls.size(), calls.toString());
            assertTrue(calls.get(0).matches("error 4 cannot open file '\\(null\\)' for reading @ sdk/Extensions\\.cpp:[1-9][0-9]*"),
                       calls.get(0));

            PhysXUtil.deregisterStaticJavaCallbacks();
            KinebridgeNative.deleteInputStream(KinebridgeNative.createDefaultFileInputData(0));
            assertEquals(List.of(), rec.take());

            // Registration can be repeated after deregistration.
            PhysXUtil.registerStaticJavaCallbacks();
            KinebridgeNative.deleteInputStream(KinebridgeNative.createDefaultFileInputData(0));
            assertEquals(1, rec.take().size());
        }
    }

    @Test
    void errorsOnAnotherJavaThreadReachJavaButNativeThreadsDoNot() throws Exception {
        Recorder rec = new Recorder();
        PhysXUtil.callbacks = rec;
        PhysXUtil.registerStaticJavaCallbacks();
        long cb = PhysXUtil.getStaticJavaErrorCallback();
        Thread t = new Thread(() -> SdkProbe.reportThrough(cb, 2, "from java", "j.cpp", 3));
        t.start();
        t.join();
        assertEquals(List.of("error 2 from java @ j.cpp:3"), rec.take());
        SdkProbe.reportFromNativeThread(cb);  // never attached: skipped
        assertEquals(List.of(), rec.take());
    }

    @Test
    void aSecondRegistrationKeepsTheFirstClassAndMethods() {
        Recorder rec = new Recorder();
        PhysXUtil.callbacks = rec;
        PhysXUtil.registerStaticJavaCallbacks();
        SdkProbe.registerWithClass(SdkProbe.deliverablePath(), OtherCallbacks.class);
        long cb = PhysXUtil.getStaticJavaErrorCallback();
        SdkProbe.reportThrough(cb, 8, "still PhysXUtil", "k.cpp", 4);
        assertEquals(List.of("error 8 still PhysXUtil @ k.cpp:4"), rec.take());
        assertEquals(0, OtherCallbacks.reports);
    }

    @Test
    void aClassWithoutACallbackMethodLeavesNoSuchMethodErrorPending() {
        NoSuchMethodError e = assertThrows(NoSuchMethodError.class,
                                           () -> SdkProbe.registerWithClass(SdkProbe.deliverablePath(), WithoutCcd.class));
        assertTrue(e.getMessage().contains("onCcdContactModify"), e.getMessage());
        // The methods found before the failure are in use; the missing one stays silent.
        SdkProbe.reportThrough(PhysXUtil.getStaticJavaErrorCallback(), 1, "m", "f", 1);
        SdkProbe.callContactModify(PhysXUtil.getStaticJavaContactModifyCallback(), 5, 1);
        SdkProbe.callCcdContactModify(PhysXUtil.getStaticJavaCcdContactModifyCallback(), 5, 1);
        assertEquals(1, WithoutCcd.reports);
        assertEquals(1, WithoutCcd.modifies);
    }

    /** A receiving class that lacks the error callback, the first one looked up. */
    static final class WithoutReportError {
        static int modifies;
        static int ccdModifies;
        static void onContactModify(long pairs, int count) { modifies++; }
        static void onCcdContactModify(long pairs, int count) { ccdModifies++; }
    }

    @Test
    void aMissingFirstMethodStillLetsTheOthersRegister() {
        NoSuchMethodError e = assertThrows(NoSuchMethodError.class,
            () -> SdkProbe.registerWithClass(SdkProbe.deliverablePath(), WithoutReportError.class));
        assertTrue(e.getMessage().contains("reportError"), e.getMessage());
        SdkProbe.reportThrough(PhysXUtil.getStaticJavaErrorCallback(), 1, "m", "f", 1);  // unset: silent
        SdkProbe.callContactModify(PhysXUtil.getStaticJavaContactModifyCallback(), 5, 1);
        SdkProbe.callCcdContactModify(PhysXUtil.getStaticJavaCcdContactModifyCallback(), 5, 1);
        assertEquals(1, WithoutReportError.modifies);
        assertEquals(1, WithoutReportError.ccdModifies);
    }

    @Test
    void contactModifyCallbacksPassTheirArguments() {
        Recorder rec = new Recorder();
        PhysXUtil.callbacks = rec;
        long modify = PhysXUtil.getStaticJavaContactModifyCallback();
        long ccd = PhysXUtil.getStaticJavaCcdContactModifyCallback();
        assertNotEquals(0L, modify);
        assertNotEquals(0L, ccd);
        assertNotEquals(modify, ccd);
        SdkProbe.callContactModify(modify, 0x1234, 3);  // unregistered: nothing
        assertEquals(List.of(), rec.take());
        PhysXUtil.registerStaticJavaCallbacks();
        SdkProbe.callContactModify(modify, 0x1234, 3);
        SdkProbe.callCcdContactModify(ccd, 0x5678, 7);
        assertEquals(List.of("modify 4660 3", "ccd 22136 7"), rec.take());
    }

    @Test
    void exceptionsStayPendingAndNoCallIsMadeOverAPendingOne() {
        Recorder rec = new Recorder();
        PhysXUtil.callbacks = rec;
        PhysXUtil.registerStaticJavaCallbacks();
        long cb = PhysXUtil.getStaticJavaErrorCallback();
        IllegalArgumentException pending = assertThrows(IllegalArgumentException.class,
                                                        () -> SdkProbe.reportWithPendingException(cb));
        assertEquals("pending before the report", pending.getMessage());
        assertEquals(List.of(), rec.take());

        // An exception thrown by the Java method reaches the caller of the native that reported.
        rec.toThrow = new IllegalStateException("from reportError");
        try (TestWorld w = new TestWorld(cb)) {
            IllegalStateException thrown = assertThrows(IllegalStateException.class,
                () -> KinebridgeNative.createPhysics(0x01000000, w.foundation, 1f, 10f, false, 0));
            assertSame(rec.toThrow, thrown);
            rec.toThrow = null;
        }
        assertEquals(1, rec.take().size());
    }

    /** Records deletion events. */
    public static final class Listener {
        final List<long[]> events = new ArrayList<>();

        public void onRelease(long object, long userData, byte event) { events.add(new long[] {object, userData, event}); }

        List<String> take() {
            List<String> r = new ArrayList<>();
            for (long[] e : events) r.add(Long.toHexString(e[0]) + "/" + Long.toHexString(e[1]) + "/" + e[2]);
            events.clear();
            return r;
        }
    }

    static String ev(long object, long userData, int event) {
        return Long.toHexString(object) + "/" + Long.toHexString(userData) + "/" + event;
    }

    @Test
    void deletionListenersHearReleasesOfMaterialsAndActors() {
        PhysXUtil.registerStaticJavaCallbacks();
        Listener all = new Listener();
        long listener = PhysXUtil.createJavaDeletionListener(all);
        assertNotEquals(0L, listener);
        try (TestWorld w = new TestWorld()) {
            PxnPhysics.registerDeletionListener(w.physics, listener, (byte) 3, false);
            long m = PxnPhysics.createMaterial(w.physics, 0.5f, 0.5f, 0.1f);
            NativeMemory.UNSAFE.putLong(m + PxnMaterial.offsetof_userData(), 0xCAFEL);
            PxnMaterial.release(m);
            assertEquals(List.of(ev(m, 0xCAFE, 1), ev(m, 0xCAFE, 2)), all.take());

            long a = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            NativeMemory.UNSAFE.putLong(a + PxnActor.offsetof_userData(), 0xBEEFL);
            PxnActor.release(a);
            assertEquals(List.of(ev(a, 0xBEEF, 1), ev(a, 0xBEEF, 2)), all.take());

            // Only the user-release event when that is all it asked for; then nothing once unregistered.
            PxnPhysics.unregisterDeletionListener(w.physics, listener);
            PxnPhysics.registerDeletionListener(w.physics, listener, (byte) 1, false);
            long m2 = PxnPhysics.createMaterial(w.physics, 0.5f, 0.5f, 0.1f);
            PxnMaterial.acquireReference(m2);
            PxnMaterial.release(m2);  // the user's release, the memory stays
            assertEquals(List.of(ev(m2, 0, 1)), all.take());
            PxnPhysics.unregisterDeletionListener(w.physics, listener);
            PxnMaterial.release(m2);
            assertEquals(List.of(), all.take());
        }
        PhysXUtil.deleteJavaDeletionListener(listener);
        PhysXUtil.deleteJavaDeletionListener(0);
    }

    @Test
    void deletionListenersHearShapes() {
        PhysXUtil.registerStaticJavaCallbacks();
        Listener all = new Listener();
        long listener = PhysXUtil.createJavaDeletionListener(all);
        try (TestWorld w = new TestWorld()) {
            long m = PxnPhysics.createMaterial(w.physics, 0.5f, 0.5f, 0.1f);
            long a = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            long sphere = KinebridgeNative.createGeometrySphere(1);
            PxnPhysics.registerDeletionListener(w.physics, listener, (byte) 3, false);
            // The exclusive-shape native releases the creation reference: that is the
            // user's release, heard before the user data is stored; the memory goes with the actor.
            long s = PxnRigidActor.createExclusiveShapeWithSettings0(a, sphere, 1, m, (byte) 1, -1, 0, 0xF00DL);
            assertEquals(List.of(ev(s, 0, 1)), all.take());
            PxnActor.release(a);
            assertEquals(List.of(ev(a, 0, 1), ev(a, 0, 2), ev(s, 0xF00D, 2)), all.take());
            PxnPhysics.unregisterDeletionListener(w.physics, listener);
            PxnMaterial.release(m);
            KinebridgeNative.deleteGeometry(sphere);
        }
        PhysXUtil.deleteJavaDeletionListener(listener);
    }

    @Test
    void aRestrictedListenerHearsOnlyItsObjects() {
        PhysXUtil.registerStaticJavaCallbacks();
        Listener some = new Listener();
        long listener = PhysXUtil.createJavaDeletionListener(some);
        try (TestWorld w = new TestWorld(); NativeMemory objects = NativeMemory.allocate(16)) {
            PxnPhysics.registerDeletionListener(w.physics, listener, (byte) 2, true);
            long m1 = PxnPhysics.createMaterial(w.physics, 1, 1, 0);
            long m2 = PxnPhysics.createMaterial(w.physics, 1, 1, 0);
            long a1 = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            long a2 = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            long a3 = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            PxnPhysics.registerDeletionListenerObject(w.physics, listener, m1);
            objects.putLong(0, a1).putLong(8, a2);
            PxnPhysics.registerDeletionListenerObjects(w.physics, listener, objects.address(), 2);
            PxnPhysics.unregisterDeletionListenerObject(w.physics, listener, a2);
            for (long o : new long[] {m1, m2}) PxnMaterial.release(o);
            for (long o : new long[] {a1, a2, a3}) PxnActor.release(o);
            assertEquals(List.of(ev(m1, 0, 2), ev(a1, 0, 2)), some.take());

            long b1 = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            long b2 = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            objects.putLong(0, b1).putLong(8, b2);
            PxnPhysics.registerDeletionListenerObjects(w.physics, listener, objects.address(), 2);
            PxnPhysics.unregisterDeletionListenerObjects(w.physics, listener, objects.address(), 2);
            PxnPhysics.registerDeletionListenerObjects(w.physics, listener, objects.address(), -1);  // nothing
            PxnActor.release(b1);
            PxnActor.release(b2);
            assertEquals(List.of(), some.take());
            assertEquals(0, w.reports());
            PxnPhysics.unregisterDeletionListener(w.physics, listener);
        }
        PhysXUtil.deleteJavaDeletionListener(listener);
    }

    @Test
    void aListenerObjectWithoutOnReleaseLeavesNoSuchMethodErrorPending() {
        assertThrows(NoSuchMethodError.class, () -> PhysXUtil.createJavaDeletionListener(new Object()));
    }

    @Test
    void deletingAListenerDropsItsReferenceEvenOnAThreadUnknownToTheBridge() throws Exception {
        // Not registered: no VM is known, so only the deleting native's own environment can free the reference.
        Listener target = new Listener();
        WeakReference<Listener> weak = new WeakReference<>(target);
        long listener = PhysXUtil.createJavaDeletionListener(target);
        target = null;
        Thread t = new Thread(() -> PhysXUtil.deleteJavaDeletionListener(listener));
        t.start();
        t.join();
        for (int i = 0; i < 50 && weak.get() != null; i++) {
            System.gc();
            Thread.sleep(10);
        }
        assertNull(weak.get());
    }

    /** A fresh hit reads: no actor or shape, face 0xFFFFFFFF, no flags, zero vectors, distance the largest float. */
    static void assertClearedHit(long hit, int size) {
        var u = NativeMemory.UNSAFE;
        assertEquals(0L, u.getLong(hit));
        assertEquals(0L, u.getLong(hit + 8));
        assertEquals(0xFFFFFFFF, u.getInt(hit + 16));
        if (size == 64) {
            assertEquals(0, u.getShort(hit + 24));
            for (int o = 28; o < 52; o += 4) assertEquals(0, u.getInt(hit + o), "byte " + o);
            assertEquals(0x7F7FFFFF, u.getInt(hit + 52));
            assertEquals(0L, u.getLong(hit + 56));
        }
    }

    @Test
    void hitBuffersStartEmptyWithClearedTouches() {
        long raycast = PhysXUtil.createRaycastBuffer(4);
        long sweep = PhysXUtil.createSweepBuffer(3);
        long overlap = PhysXUtil.createOverlapBuffer(2);
        long empty = PhysXUtil.createRaycastBuffer(0);
        long none = PhysXUtil.createOverlapBuffer(-1);
        try {
            assertEquals(0L, PhysXUtil.getRaycastCallbackBlockHandle(raycast));
            assertEquals(0L, PhysXUtil.getSweepCallbackBlockHandle(sweep));
            assertEquals(0L, PhysXUtil.getOverlapCallbackBlockHandle(overlap));
            assertEquals(0, PhysXUtil.getRaycastCallbackTouchesCount(raycast));
            assertEquals(0, PhysXUtil.getSweepCallbackTouchesCount(sweep));
            assertEquals(0, PhysXUtil.getOverlapCallbackTouchesCount(overlap));
            long touches = PhysXUtil.getRaycastCallbackTouchesHandle(raycast);
            for (int i = 0; i < 4; i++) assertClearedHit(touches + 64L * i, 64);
            touches = PhysXUtil.getSweepCallbackTouchesHandle(sweep);
            for (int i = 0; i < 3; i++) assertClearedHit(touches + 64L * i, 64);
            touches = PhysXUtil.getOverlapCallbackTouchesHandle(overlap);
            for (int i = 0; i < 2; i++) assertClearedHit(touches + 32L * i, 32);
            // Capacity 0 is an empty allocation; a negative one is no array at all.
            assertNotEquals(0L, PhysXUtil.getRaycastCallbackTouchesHandle(empty));
            assertEquals(0L, PhysXUtil.getOverlapCallbackTouchesHandle(none));
            assertEquals(0, PhysXUtil.getOverlapCallbackTouchesCount(none));
        } finally {
            PhysXUtil.deleteRaycastCallback(raycast);
            PhysXUtil.deleteSweepCallback(sweep);
            PhysXUtil.deleteOverlapCallback(overlap);
            // The raycast and sweep buffers share one layout: either delete serves.
            PhysXUtil.deleteSweepCallback(empty);
            PhysXUtil.deleteOverlapCallback(none);
        }
    }
}
