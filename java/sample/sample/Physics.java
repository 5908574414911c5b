package sample;

import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import zorvak.physics.physx.KinebridgeNative;
import zorvak.physics.physx.PhysXUtil;
import zorvak.physics.physx.PxnCooking;
import zorvak.physics.physx.PxnFoundation;
import zorvak.physics.physx.PxnGeometryQuery;
import zorvak.physics.physx.PxnMaterial;
import zorvak.physics.physx.PxnPhysics;
import zorvak.physics.physx.PxnRigidActor;
import zorvak.physics.physx.PxnRigidBody;
import zorvak.physics.physx.PxnRigidDynamic;
import zorvak.physics.physx.PxnScene;
import zorvak.physics.physx.PxnSceneDesc;
import zorvak.physics.physx.PxnShape;

/**
 * The terrain's marching-cubes mesh cooked into a static triangle mesh, boxes
 * and spheres dropped onto it and stepped for three seconds, and a raycast
 * down the middle; every object released in reverse order of creation.
 */
final class Physics {
    static final int VERSION = 0x03040000;
    static final int BOXES = 50, SPHERES = 10, STEPS = 180;
    static final float DT = 1f / 60f;
    static final byte SHAPE_FLAGS = 0x0B;       // simulation, scene queries, visualisation
    static final int COLLIDE_WITH_ALL = 0x0401;  // filter word 2: solve contacts, discrete detection
    static final short HIT_FLAGS = 0x407;        // position, normal, distance, face index
    static final short STATICS = 1;              // query flag: static actors only
    static final float HALF = 0.5f;              // half extent of the boxes and radius of the spheres
    static final float DROP = 0.5f;              // height of a body's lowest point above the ground it falls on
    static final float DAMPING = 50f;            // the spheres' angular damping: rolling resistance
    static final float REACH = 1f;               // how far from a drop site the rays that judge its ground go

    static String run(Memory memory, Terrain t) {
        Mesh mesh = Meshes.marchingCubes(memory, t.grid, t.densities, t.size, t.size, t.size, Terrain.FULL);
        long allocator = KinebridgeNative.createDefaultAllocator();
        long errors = KinebridgeNative.createDefaultErrorCallback();
        long foundation = PxnFoundation.createFoundation(VERSION, allocator, errors);
        if (foundation == 0) throw new IllegalStateException("no foundation");
        long physics = 0, cooking = 0, dispatcher = 0, scene = 0, material = 0, terrainGeometry = 0;
        long rayBuffer = 0, ground = 0;
        List<Long> actors = new ArrayList<>(), inScene = new ArrayList<>();
        String line;
        int left = -1;
        try {
            physics = KinebridgeNative.createPhysics(VERSION, foundation, 1f, 10f, false, 0);
            if (physics == 0) throw new IllegalStateException("no physics object");
            long params = memory.allocate(68);
            PxnCooking.setParamsToDefaults(params, 1f, 10f);
            cooking = PxnCooking.createCooking(VERSION, foundation, params);
            if (cooking == 0) throw new IllegalStateException("no cooking object");

            // The mesh as the cooking descriptor reads it: float points, 32-bit indices.
            long points = memory.floats(3L * mesh.vertexCount), triangles = memory.allocate(12L * mesh.triangleCount);
            for (int i = 0; i < 3 * mesh.vertexCount; i++) Memory.putFloat(points, i, mesh.positions[i]);
            for (int i = 0; i < 3 * mesh.triangleCount; i++) Memory.putInt(triangles, i, mesh.triangles[i]);
            long desc = memory.allocate(72);
            PxnCooking.setTriangleMeshDesc(desc, points, 12, mesh.vertexCount, triangles, 12, mesh.triangleCount, 0, 0,
                                           (short) 0);
            long cookStart = System.nanoTime();
            long triangleMesh = PxnCooking.createTriangleMesh(cooking, desc,
                                                              PxnPhysics.getPhysicsInsertionCallback(physics));
            double cookMs = (System.nanoTime() - cookStart) / 1e6;
            if (triangleMesh == 0) throw new IllegalStateException("the terrain mesh did not cook");
            terrainGeometry = KinebridgeNative.createGeometryTriangleMesh1(triangleMesh, 1f, (byte) 0);

            dispatcher = KinebridgeNative.createDefaultCpuDispatcher(0, 0);
            long sceneDesc = memory.allocate(PxnSceneDesc.sizeof());
            PxnSceneDesc.setToDefault(sceneDesc, 1f, 10f);
            int[] at = PxnSceneDesc.getOffsets();
            Memory.U.putFloat(sceneDesc + at[0] + 4, -9.81f);
            Memory.U.putLong(sceneDesc + at[16], dispatcher);
            Memory.U.putLong(sceneDesc + at[6], PhysXUtil.getBulletLikeSimulationFilterShader());
            scene = PxnPhysics.createScene(physics, sceneDesc);
            if (scene == 0) throw new IllegalStateException("no scene");
            material = PxnPhysics.createMaterial(physics, 0.8f, 0.7f, 0.1f);

            ground = PxnPhysics.createRigidStatic1(physics, 0, 0, 0, 0, 0, 0, 1);
            actors.add(ground);
            addShape(scene, ground, terrainGeometry, material);
            inScene.add(ground);

            // Drop positions on the flattest ground of the inner part of the
            // terrain, a little above it, so that the bodies land soon and
            // stay where they land: a box tumbles down a steep slope and a
            // sphere rolls down any, which three seconds would not end.
            long identity = memory.allocate(28), hit = memory.allocate(64);
            Memory.putFloat(identity, 3, 1f);
            float top = t.size + 10f;
            Random random = new Random(t.seed);
            List<float[]> sites = dropSites(t, top, terrainGeometry, identity, hit, random);
            List<Long> bodies = new ArrayList<>();
            for (int i = 0; i < BOXES + SPHERES; i++) {
                float[] site = sites.get(i);
                float x = site[0], y = site[1] + HALF + DROP, z = site[2];
                // Each box tilted to the ground under it, so that it lands on
                // a face and not on a corner that would tip it over: the
                // rotation of the up axis onto the ground's normal.
                boolean sphere = i >= BOXES;
                float nx = sphere ? 0 : -site[5], ny = 1, nz = sphere ? 0 : -site[6];
                float n = (float) Math.sqrt(nx * nx + ny * ny + nz * nz);
                nx /= n;
                ny /= n;
                nz /= n;
                float qw = 1 + ny, q = (float) Math.sqrt(nz * nz + nx * nx + qw * qw);
                long body = PxnPhysics.createRigidDynamic1(physics, x, y, z, nz / q, 0, -nx / q, qw / q);
                actors.add(body);
                bodies.add(body);
                long geometry = sphere ? KinebridgeNative.createGeometrySphere(HALF)
                                       : KinebridgeNative.createGeometryBox(HALF, HALF, HALF);
                addShape(scene, body, geometry, material);
                inScene.add(body);
                KinebridgeNative.deleteGeometry(geometry);
                PxnRigidBody.updateMassAndInertia1(body, 1f, 0, 0, 0, false);
                // Spheres have no rolling resistance: damping stands in for it.
                if (sphere) PxnRigidDynamic.setAngularDamping(body, DAMPING);
            }

            long stepNanos = 0;
            for (int s = 0; s < STEPS; s++) {
                long start = System.nanoTime();
                PxnScene.simulate(scene, DT, 0, 0, 0, true);
                long fetched = PxnScene.fetchResults(scene, true);
                stepNanos += System.nanoTime() - start;
                if ((fetched & 0xFFFFFFFFL) != 1) throw new IllegalStateException("step " + s + " was not fetched");
            }

            long out = memory.allocate(64);
            int resting = 0, fell = 0;
            float floor = t.minHeight - 4f;
            for (long body : bodies) {
                PxnRigidActor.getGlobalPose(body, out);
                float x = Memory.getFloat(out, 4), y = Memory.getFloat(out, 5), z = Memory.getFloat(out, 6);
                boolean inside = x >= 0 && x <= t.size - 1 && z >= 0 && z <= t.size - 1;
                if (!inside || y < floor) {
                    fell++;
                    continue;
                }
                PxnRigidBody.getLinearVelocity(body, out);
                double v = Math.sqrt(sq(Memory.getFloat(out, 0)) + sq(Memory.getFloat(out, 1))
                                     + sq(Memory.getFloat(out, 2)));
                if (PxnRigidDynamic.isSleeping(body) || v < 0.1) resting++;
            }

            // The ray down the middle, through the scene: static actors only,
            // so that it meets the ground and not a body lying on it.
            float mx = t.size / 2f + 0.37f, mz = t.size / 2f + 0.29f;
            rayBuffer = PhysXUtil.createRaycastBuffer(1);
            if (!PxnScene.raycast(scene, mx, top, mz, 0, -1, 0, 2 * top, rayBuffer, HIT_FLAGS, 0, 0, 0, 0, STATICS,
                                  0, 0))
                throw new IllegalStateException("the ray down the middle missed the terrain");
            long block = PhysXUtil.getRaycastCallbackBlockHandle(rayBuffer);
            if (Memory.U.getLong(block) != ground)
                throw new IllegalStateException("the ray down the middle hit another actor");
            String ray = String.format("ray down the middle hits the ground at (%.2f, %.2f, %.2f) after %.2f, normal "
                                       + "(%.2f, %.2f, %.2f)", Memory.getFloat(block, 7), Memory.getFloat(block, 8),
                                       Memory.getFloat(block, 9), Memory.getFloat(block, 13),
                                       Memory.getFloat(block, 10), Memory.getFloat(block, 11),
                                       Memory.getFloat(block, 12));
            line = String.format("terrain mesh of %d triangles cooked in %.1f ms, %d boxes and %d spheres dropped, "
                                 + "%d steps of 1/60 s: %d at rest on the terrain, %d fell off its edges, %d still "
                                 + "moving, mean step %.3f ms; %s", mesh.triangleCount, cookMs, BOXES, SPHERES, STEPS,
                                 resting, fell, BOXES + SPHERES - resting - fell, stepNanos / 1e6 / STEPS, ray);
        } finally {
            // Bodies before the scene they are in, then the scene's helpers,
            // and the physics object before the foundation it was made from.
            for (int i = actors.size() - 1; i >= 0; i--) {
                if (inScene.contains(actors.get(i))) PxnScene.removeActor(scene, actors.get(i), false);
                PxnRigidActor.release(actors.get(i));
            }
            if (rayBuffer != 0) PhysXUtil.deleteRaycastCallback(rayBuffer);
            if (terrainGeometry != 0) KinebridgeNative.deleteGeometry(terrainGeometry);
            if (scene != 0) PxnScene.release(scene);
            if (material != 0) PxnMaterial.release(material);
            if (dispatcher != 0) KinebridgeNative.releaseDefaultCpuDispatcher(dispatcher);
            if (cooking != 0) PxnCooking.release(cooking);
            if (physics != 0) {
                // The shapes went with their actors and the cooked mesh with
                // the last of them: the physics object holds nothing now.
                left = PxnPhysics.getNbScenes(physics) + PxnPhysics.getNbShapes(physics)
                       + PxnPhysics.getNbMaterials(physics) + PxnPhysics.getNbTriangleMeshes(physics);
                PxnPhysics.release(physics);
            }
            PxnFoundation.release(foundation);
            KinebridgeNative.deleteErrorCallback(errors);
            KinebridgeNative.deleteAllocatorCallback(allocator);
        }
        if (left != 0) throw new IllegalStateException(left + " objects were left in the physics object after release");
        return line + "; all released";
    }

    /**
     * One drop site per body, {x, ground, z}, on a jittered grid over the
     * inner part of the terrain and none closer than a body's width and a
     * half to one taken before: the spheres (the last bodies made) in the
     * deepest hollows, where they roll back to the bottom, and the boxes on
     * the flattest ground left (the least rise across a body's footprint).
     * Ground below the lowest height is a carved pit, left out.
     */
    static List<float[]> dropSites(Terrain t, float top, long geometry, long pose, long hit, Random random) {
        List<float[]> candidates = new ArrayList<>();
        float from = 0.15f * t.size, to = 0.85f * t.size;
        for (float x = from; x <= to; x += 1f)
            for (float z = from; z <= to; z += 1f) {
                float px = x + (random.nextFloat() - 0.5f) * 0.3f, pz = z + (random.nextFloat() - 0.5f) * 0.3f;
                float[] ground = groundUnder(px, pz, top, geometry, pose, hit);
                if (ground != null && ground[0] >= t.minHeight) candidates.add(new float[] {
                    px, ground[1], pz, ground[1] - ground[0], ground[2], ground[3], ground[4]});
            }
        List<float[]> sites = new ArrayList<>();
        // A hollow of gentle ground only: not the foot of a wall.
        List<float[]> hollows = new ArrayList<>();
        for (float[] c : candidates) if (c[3] <= 0.4f) hollows.add(c);
        hollows.sort((a, b) -> Float.compare(a[4], b[4]));
        take(hollows, sites, SPHERES);
        candidates.sort((a, b) -> Float.compare(a[3], b[3]));
        take(candidates, sites, BOXES + SPHERES);
        if (sites.size() < BOXES + SPHERES)
            throw new IllegalStateException("room for only " + sites.size() + " bodies on the terrain");
        List<float[]> ordered = new ArrayList<>(sites.subList(SPHERES, sites.size()));
        ordered.addAll(sites.subList(0, SPHERES));
        return ordered;
    }

    static void take(List<float[]> candidates, List<float[]> sites, int count) {
        for (float[] c : candidates) {
            if (sites.size() == count) return;
            boolean free = true;
            for (float[] s : sites) free &= sq(s[0] - c[0]) + sq(s[2] - c[2]) >= sq(3 * HALF);
            if (free) sites.add(c);
        }
    }

    /**
     * The ground under a body's footprint from rays at its centre and four
     * corners: {lowest, highest, centre less the corners' mean (negative in
     * a hollow), the plane's slopes along x and z}; null where a ray misses.
     */
    static float[] groundUnder(float x, float z, float top, long geometry, long pose, long hit) {
        float low = Float.POSITIVE_INFINITY, high = Float.NEGATIVE_INFINITY, centre = 0, corners = 0;
        float slopeX = 0, slopeZ = 0;
        for (int k = 0; k < 5; k++) {
            float px = x + (k == 0 ? 0 : (k & 1) != 0 ? -REACH : REACH);
            float pz = z + (k == 0 ? 0 : (k & 2) != 0 ? -REACH : REACH);
            if (PxnGeometryQuery.raycast(px, top, pz, 0, -1, 0, geometry, pose, 2 * top, HIT_FLAGS, 1, hit) != 1)
                return null;
            float ground = top - Memory.getFloat(hit, 13);
            low = Math.min(low, ground);
            high = Math.max(high, ground);
            if (k == 0) centre = ground;
            else {
                corners += ground / 4;
                slopeX += ((k & 1) != 0 ? -ground : ground) / (4 * REACH);
                slopeZ += ((k & 2) != 0 ? -ground : ground) / (4 * REACH);
            }
        }
        return new float[] {low, high, centre - corners, slopeX, slopeZ};
    }

    static void addShape(long scene, long actor, long geometry, long material) {
        long shape = PxnRigidActor.createExclusiveShape0(actor, geometry, material, SHAPE_FLAGS);
        if (shape == 0) throw new IllegalStateException("no shape");
        PxnShape.setSimulationFilterData1(shape, 1, -1, COLLIDE_WITH_ALL, 0);
        PxnScene.addActor(scene, actor);
    }

    static double sq(double v) { return v * v; }
}
