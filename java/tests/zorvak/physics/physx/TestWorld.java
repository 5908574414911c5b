package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.assertNotEquals;

/** A foundation (with a recording or the given error callback) and a physics object, released together. */
final class TestWorld implements AutoCloseable {
    final long allocator = KinebridgeNative.createDefaultAllocator();
    final long errors;
    private final boolean ownErrors;
    final long foundation;
    final long physics;

    TestWorld() { this(0); }

    /** errorCallback 0: a recording callback of the test library. */
    TestWorld(long errorCallback) {
        ownErrors = errorCallback == 0;
        errors = ownErrors ? SdkProbe.createRecordingErrorCallback() : errorCallback;
        foundation = PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors);
        assertNotEquals(0L, foundation);
        physics = KinebridgeNative.createPhysics(SdkProbe.VERSION, foundation, 1f, 10f, false, 0);
        assertNotEquals(0L, physics);
    }

    int reports() { return SdkProbe.recordedCount(errors); }

    @Override
    public void close() {
        PxnPhysics.release(physics);
        PxnFoundation.release(foundation);
        if (ownErrors) SdkProbe.deleteRecordingErrorCallback(errors);
        KinebridgeNative.deleteAllocatorCallback(allocator);
    }
}
