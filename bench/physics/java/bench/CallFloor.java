package bench;

import zorvak.physics.physx.KinebridgeNative;
import zorvak.physics.physx.PxnArticulation;
import zorvak.physics.physx.PxnArticulationJoint;
import zorvak.physics.physx.PxnArticulationLink;
import zorvak.physics.physx.PxnFoundation;
import zorvak.physics.physx.PxnPhysics;
import zorvak.physics.physx.PxnRigidActor;
import zorvak.physics.physx.PxnRigidBody;

/**
 * The Java half of the call-floor benchmark: hot loops over single natives.
 * Each loop returns its elapsed nanoseconds; the sums keep the calls alive.
 */
public final class CallFloor {
    static {
        System.loadLibrary("KinebridgeNative_x64");
    }

    private CallFloor() {}

    /**
     * Empty natives that the benchmark program registers itself: the JNI floor
     * with no library code, one of each measured native's signature.
     */
    static native long empty(long handle);
    static native float emptyGetMass(long body);
    static native void emptySetLinearVelocity(long body, float x, float y, float z, boolean autowake);
    static native void emptyGetGlobalPose(long actor, long out);
    static native void emptySetGlobalPose1(long actor, float px, float py, float pz, float qx, float qy, float qz,
                                           float qw, boolean autowake);
    static native void emptyAddForce(long body, float x, float y, float z, int mode, boolean autowake);

    static long allocator, errors, foundation, physics, body, geometry, pose;
    static long articulation, lastLink, driveCache, response;

    public static long createGeometry() { return KinebridgeNative.createGeometryBox(1, 2, 3); }

    public static void deleteGeometry(long g) { KinebridgeNative.deleteGeometry(g); }

    /** A foundation, a physics object, a rigid dynamic and a pose record for the body loops. */
    public static void createWorld() {
        allocator = KinebridgeNative.createDefaultAllocator();
        errors = KinebridgeNative.createDefaultErrorCallback();
        foundation = PxnFoundation.createFoundation(0x03040000, allocator, errors);
        physics = KinebridgeNative.createPhysics(0x03040000, foundation, 1, 10, false, 0);
        body = PxnPhysics.createRigidDynamic1(physics, 0, 0, 0, 0, 0, 0, 1);
        geometry = createGeometry();
        pose = KinebridgeNative.createTransform();
        if (body == 0) throw new IllegalStateException("no body");
        // A 32-link chain for the impulse responses of its last link.
        articulation = PxnPhysics.createArticulation(physics);
        for (int i = 0; i < 32; i++) {
            lastLink = PxnArticulation.createLink1(articulation, lastLink, 0, -i, 0, 0, 0, 0, 1);
            long joint = PxnArticulationLink.getInboundJoint(lastLink);
            if (joint != 0) {
                PxnArticulationJoint.setParentPose1(joint, 0, -0.5f, 0, 0, 0, 0, 1);
                PxnArticulationJoint.setChildPose1(joint, 0, 0.5f, 0, 0, 0, 0, 1);
            }
        }
        driveCache = PxnArticulation.createDriveCache(articulation, 0, 4);
        response = KinebridgeNative.createTransform();  // room for two 12-byte vectors
    }

    public static long loop(long g, int count) { return run(0, count); }

    /**
     * Loop kinds: 0 getGeometryType, 1 empty, 2 getMass, 3 setLinearVelocity, 4 getGlobalPose,
     * 5 setGlobalPose1, 6 addForce; 7 to 11 the empty natives of the signatures of 2 to 6;
     * 12 computeImpulseResponse1 on the last link of a 32-link chain.
     */
    public static long run(int kind, int count) {
        long start = System.nanoTime();
        long sum = 0;
        switch (kind) {
            case 0 -> { for (int i = 0; i < count; i++) sum += KinebridgeNative.getGeometryType(geometry); }
            case 1 -> { for (int i = 0; i < count; i++) sum ^= empty(body); }
            case 2 -> { for (int i = 0; i < count; i++) sum += (long) PxnRigidBody.getMass(body); }
            case 3 -> { for (int i = 0; i < count; i++) PxnRigidBody.setLinearVelocity(body, i, 1, 2, false); }
            case 4 -> { for (int i = 0; i < count; i++) PxnRigidActor.getGlobalPose(body, pose); }
            case 5 -> { for (int i = 0; i < count; i++) PxnRigidActor.setGlobalPose1(body, i, 0, 0, 0, 0, 0, 1, false); }
            case 6 -> { for (int i = 0; i < count; i++) PxnRigidBody.addForce(body, 0, 1e-6f, 0, 3, false); }
            case 7 -> { for (int i = 0; i < count; i++) sum += (long) emptyGetMass(body); }
            case 8 -> { for (int i = 0; i < count; i++) emptySetLinearVelocity(body, i, 1, 2, false); }
            case 9 -> { for (int i = 0; i < count; i++) emptyGetGlobalPose(body, pose); }
            case 10 -> { for (int i = 0; i < count; i++) emptySetGlobalPose1(body, i, 0, 0, 0, 0, 0, 1, false); }
            case 11 -> { for (int i = 0; i < count; i++) emptyAddForce(body, 0, 1e-6f, 0, 3, false); }
            case 12 -> {
                for (int i = 0; i < count; i++)
                    PxnArticulation.computeImpulseResponse1(articulation, lastLink, response, response + 12, driveCache,
                                                            1, 0, 0, 0, 0, 1);
            }
            default -> throw new IllegalArgumentException("kind " + kind);
        }
        long elapsed = System.nanoTime() - start;
        // Keeps the results live; the empty native returns an address, which a sum would overflow.
        if (sum == Long.MIN_VALUE) throw new IllegalStateException("impossible sum");
        return elapsed;
    }
}
