package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnFoundationTest {
    static final int INVALID_PARAMETER = 4;
    static final int INVALID_OPERATION = 8;
    static final int DEBUG_WARNING = 2;

    long allocator;
    long errors;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void callbacks() {
        allocator = KinebridgeNative.createDefaultAllocator();
        errors = SdkProbe.createRecordingErrorCallback();
    }

    @AfterEach
    void free() {
        SdkProbe.deleteRecordingErrorCallback(errors);
        KinebridgeNative.deleteAllocatorCallback(allocator);
    }

    @Test
    void aWrongVersionGivesZeroAndAReport() {
        for (int version : new int[] {0, 0x03030000, 0x03040001, 0x04000000}) {
            int before = SdkProbe.recordedCount(errors);
            assertEquals(0L, PxnFoundation.createFoundation(version, allocator, errors));
            assertEquals(before + 1, SdkProbe.recordedCount(errors));
            assertEquals(INVALID_PARAMETER, SdkProbe.recordedCode(errors));
            assertTrue(SdkProbe.recordedMessage(errors).contains("version"), SdkProbe.recordedMessage(errors));
            assertEquals("sdk/Foundation.cpp", SdkProbe.recordedFile(errors));
            assertTrue(SdkProbe.recordedLine(errors) > 0);
        }
        // Refused attempts leave no foundation behind: the right version still works.
        long f = PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors);
        assertNotEquals(0L, f);
        PxnFoundation.release(f);
    }

    @Test
    void keepsItsCallbacksAndSettings() {
        long f = PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors);
        assertNotEquals(0L, f);
        assertEquals(errors, PxnFoundation.getErrorCallback(f));
        assertEquals(allocator, PxnFoundation.getAllocatorCallback(f));
        assertEquals(-1, PxnFoundation.getErrorLevel(f));
        PxnFoundation.setErrorLevel(f, DEBUG_WARNING | INVALID_OPERATION);
        assertEquals(DEBUG_WARNING | INVALID_OPERATION, PxnFoundation.getErrorLevel(f));
        assertTrue(PxnFoundation.getReportAllocationNames(f));
        PxnFoundation.setReportAllocationNames(f, false);
        assertFalse(PxnFoundation.getReportAllocationNames(f));
        PxnFoundation.setReportAllocationNames(f, true);
        assertTrue(PxnFoundation.getReportAllocationNames(f));
        // Only one foundation at a time.
        assertEquals(0L, PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors));
        assertEquals(INVALID_OPERATION, SdkProbe.recordedCode(errors));
        PxnFoundation.release(f);
    }

    @Test
    void theErrorLevelMaskFiltersReports() {
        long f = PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors);
        // An unopenable file makes an invalid-parameter report.
        Runnable badFile = () -> KinebridgeNative.deleteInputStream(KinebridgeNative.createDefaultFileInputData(0));
        PxnFoundation.setErrorLevel(f, DEBUG_WARNING | INVALID_OPERATION);
        badFile.run();
        assertEquals(0, SdkProbe.recordedCount(errors));
        PxnFoundation.setErrorLevel(f, INVALID_PARAMETER);
        badFile.run();
        assertEquals(1, SdkProbe.recordedCount(errors));
        assertEquals(INVALID_PARAMETER, SdkProbe.recordedCode(errors));
        PxnFoundation.setErrorLevel(f, 0);
        badFile.run();
        assertEquals(1, SdkProbe.recordedCount(errors));
        PxnFoundation.setErrorLevel(f, -1);
        badFile.run();
        assertEquals(2, SdkProbe.recordedCount(errors));
        PxnFoundation.release(f);
    }

    @Test
    void releaseIsRefusedWhileThePhysicsObjectLives() {
        long f = PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors);
        long physics = KinebridgeNative.createPhysics(SdkProbe.VERSION, f, 1f, 10f, false, 0);
        PxnFoundation.release(f);
        assertEquals(1, SdkProbe.recordedCount(errors));
        assertEquals(INVALID_OPERATION, SdkProbe.recordedCode(errors));
        // Still alive and reporting.
        assertEquals(errors, PxnFoundation.getErrorCallback(f));
        SdkProbe.releasePhysics(physics);
        PxnFoundation.release(f);
        long again = PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors);
        assertNotEquals(0L, again);
        PxnFoundation.release(again);
    }

    @Test
    void objectsAreAllocatedThroughTheFoundationsAllocator() {
        long counting = SdkProbe.createCountingAllocator();
        long f = PxnFoundation.createFoundation(SdkProbe.VERSION, counting, errors);
        assertEquals(1, SdkProbe.allocationCount(counting));  // the foundation itself
        long physics = KinebridgeNative.createPhysics(SdkProbe.VERSION, f, 1f, 10f, false, 0);
        assertEquals(2, SdkProbe.allocationCount(counting));
        SdkProbe.releasePhysics(physics);
        PxnFoundation.release(f);
        assertEquals(2, SdkProbe.freeCount(counting));
        SdkProbe.deleteCountingAllocator(counting);
    }
}
