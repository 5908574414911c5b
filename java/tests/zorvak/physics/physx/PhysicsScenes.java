package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;

import harness.NativeMemory;
import java.util.ArrayList;
import java.util.List;

/**
 * A world with a dispatcher and a scene under gravity (0, g, 0), the bullet-like
 * shader and helpers that add bodies whose shapes collide with everything;
 * closed together. Tolerance length 1, speed 10.
 */
final class PhysicsScenes implements AutoCloseable {
    static final float DT = 1f / 60f;
    /** Groups 1, collides with all, solve-contact and discrete detection. */
    static final int WORD2 = 0x0401;
    /** The plane x = 0 turned to y = 0, solid below. */
    static final float[] PLANE_UP = {0, 0, 0.70710678f, 0.70710678f};

    final TestWorld w = new TestWorld();
    final long dispatcher;
    final NativeMemory desc = NativeMemory.allocate(304, 16);
    final long scene;
    final NativeMemory out = NativeMemory.allocate(64);
    private final List<Long> actors = new ArrayList<>();
    private final List<Long> materials = new ArrayList<>();

    PhysicsScenes(int workers, float gravity) { this(workers, gravity, PhysXUtil.getBulletLikeSimulationFilterShader()); }

    PhysicsScenes(int workers, float gravity, long shader) {
        dispatcher = KinebridgeNative.createDefaultCpuDispatcher(workers, 0);
        PxnSceneDesc.setToDefault(desc.address(), 1f, 10f);
        int[] at = PxnSceneDesc.getOffsets();
        desc.putFloat(at[0] + 4, gravity);
        desc.putLong(at[16], dispatcher);
        desc.putLong(at[6], shader);
        scene = PxnPhysics.createScene(w.physics, desc.address());
        assertNotEquals(0L, scene);
    }

    long material(float staticFriction, float dynamicFriction, float restitution) {
        long m = PxnPhysics.createMaterial(w.physics, staticFriction, dynamicFriction, restitution);
        materials.add(m);
        return m;
    }

    /** An actor with one exclusive shape of the geometry, added to the scene. */
    long withShape(long actor, long geometry, long material) {
        long shape = PxnRigidActor.createExclusiveShape0(actor, geometry, material, (byte) 0x0B);
        assertNotEquals(0L, shape);
        KinebridgeNative.deleteGeometry(geometry);
        PxnShape.setSimulationFilterData1(shape, 1, -1, WORD2, 0);
        PxnScene.addActor(scene, actor);
        actors.add(actor);
        return actor;
    }

    long ground(long material, float... rotation) {
        float[] q = rotation.length == 4 ? rotation : PLANE_UP;
        long g = PxnPhysics.createRigidStatic1(w.physics, 0, 0, 0, q[0], q[1], q[2], q[3]);
        return withShape(g, KinebridgeNative.createGeometryPlane(), material);
    }

    long dynamic(long geometry, long material, float x, float y, float z, float... rotation) {
        float[] q = rotation.length == 4 ? rotation : new float[] {0, 0, 0, 1};
        long b = PxnPhysics.createRigidDynamic1(w.physics, x, y, z, q[0], q[1], q[2], q[3]);
        return withShape(b, geometry, material);
    }

    long box(float half, long material, float x, float y, float z) {
        return dynamic(KinebridgeNative.createGeometryBox(half, half, half), material, x, y, z);
    }

    /** Steps of DT; returns the last packed fetch result. */
    long steps(int n) {
        long packed = 0;
        for (int i = 0; i < n; i++) {
            PxnScene.simulate(scene, DT, 0, 0, 0, true);
            packed = PxnScene.fetchResults(scene, true);
            assertEquals(1L, packed & 0xFFFFFFFFL, "fetched");
        }
        return packed;
    }

    /** The pose x, y, z, then the position at 4, 5, 6. */
    float[] pose(long actor) {
        PxnRigidActor.getGlobalPose(actor, out.address());
        return out.getFloats(0, 7);
    }

    float y(long actor) { return pose(actor)[5]; }

    float[] linearVelocity(long body) {
        PxnRigidBody.getLinearVelocity(body, out.address());
        return out.getFloats(0, 3);
    }

    @Override
    public void close() {
        PxnScene.release(scene);
        for (long a : actors) PxnRigidActor.release(a);
        for (long m : materials) PxnMaterial.release(m);
        KinebridgeNative.releaseDefaultCpuDispatcher(dispatcher);
        desc.close();
        out.close();
        w.close();
    }
}
