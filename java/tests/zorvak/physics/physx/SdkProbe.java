package zorvak.physics.physx;

import harness.Libraries;

/**
 * Natives of the test-only library built beside the tests: recording callbacks,
 * stand-in meshes, stream access and views of the stand-in SDK's objects.
 */
final class SdkProbe {
    private SdkProbe() {}

    static final int VERSION = 0x03040000;

    private static boolean loaded;

    /** Loads the deliverable, then the test library by absolute path. */
    static synchronized void load() {
        Libraries.kinebridge();
        if (!loaded) {
            System.load(Libraries.buildDir() + "/lib/libKinebridgeTestSupport.so");
            loaded = true;
        }
    }

    static native long createRecordingErrorCallback();
    static native void deleteRecordingErrorCallback(long callback);
    static native int recordedCount(long callback);
    static native int recordedCode(long callback);
    static native String recordedMessage(long callback);
    static native String recordedFile(long callback);
    static native int recordedLine(long callback);
    static native void reportThrough(long callback, int code, String message, String file, int line);

    static native long createCountingAllocator();
    static native void deleteCountingAllocator(long allocator);
    static native int allocationCount(long allocator);
    static native int freeCount(long allocator);
    static native long allocatedBytes(long allocator);

    static native int streamWrite(long outputStream, byte[] data);
    static native byte[] streamRead(long inputStream, int count);
    static native int inputLength(long inputData);
    static native void inputSeek(long inputData, int offset);
    static native int memoryOutputSize(long memoryOutputStream);
    static native long memoryOutputData(long memoryOutputStream);

    static native long createStandInMesh(int geometryType);
    static native int meshReferenceCount(long mesh);
    static native void deleteStandInMesh(long mesh);
    static native int convexVertexCount(long convexMesh);
    static native int convexPolygonCount(long convexMesh);

    static native int physicsModuleCount(long physics);
    static native int physicsModuleAt(long physics, int index);
    static native boolean physicsTracksAllocations(long physics);
    static native long physicsPvd(long physics);
    static native void physicsTolerances(long physics, long out);

    static native void registerWithClass(String libraryPath, Class<?> callbackClass);
    static native void reportWithPendingException(long errorCallback);
    static native void reportFromNativeThread(long errorCallback);
    static native void callContactModify(long callback, long pairs, int count);
    static native void callCcdContactModify(long callback, long pairs, int count);
    static native int callFilterShader(long shader, int attributes0, int[] data0, int attributes1, int[] data1,
                                       int pairFlagsBefore);

    static native void globalPose(long actor, long out);
    static native int rigidBodyFlags(long body);
    static native float mass(long body);
    static native float linearDamping(long body);
    static native float angularDamping(long body);
    static native float maxAngularVelocity(long body);
    static native float sleepThreshold(long body);
    static native float wakeCounter(long body);

    static String deliverablePath() { return Libraries.buildDir() + "/lib/libKinebridgeNative_x64.so"; }

    /** The zero-terminated string at a native address. */
    static String cStringAt(long address) {
        java.io.ByteArrayOutputStream b = new java.io.ByteArrayOutputStream();
        for (long a = address;; a++) {
            byte c = harness.NativeMemory.UNSAFE.getByte(a);
            if (c == 0) break;
            b.write(c);
        }
        return b.toString(java.nio.charset.StandardCharsets.UTF_8);
    }

    static native void shapeQueryFilterData(long shape, long out);
    static native int shapeReferenceCount(long shape);

    static native void releasePhysics(long physics);
    static native long createRigidDynamic(long physics);
    static native long createRigidStatic(long physics);
    static native void releaseActor(long actor);

    /** A user's connector: rows that hold a point of actor 0 (body frame) at a world point; type id 77. */
    static native long createPinConnector(float lx, float ly, float lz, float wx, float wy, float wz);
    static native void deletePinConnector(long pin);
    static native int pinReleased(long pin);
    static native long pinShaders();
    static native int pinDataSize();

    static native void feedContact(long callback, int nbPairs, int patchCount, int streamSize, int contactCount,
                                   boolean impulses, int extraSize);
    static native void feedTriggers(long callback, int n);
    static native void feedOthers(long callback, int n);
    static native void feedOutOfBounds(long callback, int shapes, int aggregates);
    static native long recordingFilterShader();
    static native int shaderCalls();
    static native String lastShaderThread();
    static native void resetShaderRecord();
    /** The last shader call's attributes, the lower (0) or higher (1) of the two. */
    static native int shaderAttributes(int which);
    static native long shaderBlock();
    static native int shaderBlockSize();

    // A collection of the test's own over the given objects.
    static native long createCollection(long[] objects);
    static native void releaseCollection(long collection);
    static native int scenePvdFlags(long client);
    static native void setScenePvdFlag(long client, int flag, boolean value);
}
