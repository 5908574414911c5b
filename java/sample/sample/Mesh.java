package sample;

import java.io.BufferedWriter;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.HashMap;
import java.util.Map;

/**
 * An indexed triangle mesh read back from the extractors' 24-byte vertex
 * records, with a material per triangle, written as Wavefront OBJ.
 */
final class Mesh {
    static final int VERTEX_BYTES = 24;

    float[] positions = new float[0];  // x, y, z per vertex
    float[] normals = new float[0];    // unit normal per vertex
    int[] triangles = new int[0];      // three vertex numbers per triangle
    int[] materials = new int[0];      // one per triangle
    int vertexCount, triangleCount;

    private int addVertex(float x, float y, float z, int normalWord) {
        if (3 * vertexCount == positions.length) {
            positions = Arrays.copyOf(positions, Math.max(96, 2 * positions.length));
            normals = Arrays.copyOf(normals, positions.length);
        }
        int v = vertexCount++;
        positions[3 * v] = x;
        positions[3 * v + 1] = y;
        positions[3 * v + 2] = z;
        // Three signed 10-bit components in bits 0-29.
        float nx = ((normalWord & 0x3FF) << 22 >> 22), ny = ((normalWord >> 10 & 0x3FF) << 22 >> 22),
              nz = ((normalWord >> 20 & 0x3FF) << 22 >> 22);
        float length = (float) Math.sqrt(nx * nx + ny * ny + nz * nz);
        if (length > 0) {
            nx /= length;
            ny /= length;
            nz /= length;
        }
        normals[3 * v] = nx;
        normals[3 * v + 1] = ny;
        normals[3 * v + 2] = nz;
        return v;
    }

    /** Adds the triangle unless two of its corners coincide or it has no area. */
    private void addTriangle(int a, int b, int c, int material) {
        if (a == b || b == c || c == a) return;
        double ux = positions[3 * b] - positions[3 * a], uy = positions[3 * b + 1] - positions[3 * a + 1],
               uz = positions[3 * b + 2] - positions[3 * a + 2];
        double vx = positions[3 * c] - positions[3 * a], vy = positions[3 * c + 1] - positions[3 * a + 1],
               vz = positions[3 * c + 2] - positions[3 * a + 2];
        double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        if (cx * cx + cy * cy + cz * cz < 1e-18) return;
        if (3 * triangleCount == triangles.length) {
            triangles = Arrays.copyOf(triangles, Math.max(96, 2 * triangles.length));
            materials = Arrays.copyOf(materials, triangles.length / 3);
        }
        triangles[3 * triangleCount] = a;
        triangles[3 * triangleCount + 1] = b;
        triangles[3 * triangleCount + 2] = c;
        materials[triangleCount++] = material;
    }

    /**
     * A marching-cubes triangle soup, its vertices welded: the two cells that
     * share an edge compute its point separately, so equal points may differ
     * in the last bits and are matched within a small tolerance.
     */
    static Mesh fromSoup(long vertices, int triangleCount) {
        Mesh mesh = new Mesh();
        Map<Long, Integer> welded = new HashMap<>();
        final float quantum = 1f / 1024;
        int[] corner = new int[3];
        for (int t = 0; t < triangleCount; t++) {
            long first = vertices + (long) VERTEX_BYTES * 3 * t;
            for (int k = 0; k < 3; k++) {
                long r = first + (long) VERTEX_BYTES * k;
                float x = Memory.U.getFloat(r + 4), y = Memory.U.getFloat(r + 8), z = Memory.U.getFloat(r + 12);
                long qx = Math.round(x / quantum), qy = Math.round(y / quantum), qz = Math.round(z / quantum);
                Integer found = null;
                for (int dx = -1; dx <= 1 && found == null; dx++)
                    for (int dy = -1; dy <= 1 && found == null; dy++)
                        for (int dz = -1; dz <= 1 && found == null; dz++) {
                            Integer v = welded.get(key(qx + dx, qy + dy, qz + dz));
                            if (v != null && Math.abs(mesh.positions[3 * v] - x) < 1e-4f
                                && Math.abs(mesh.positions[3 * v + 1] - y) < 1e-4f
                                && Math.abs(mesh.positions[3 * v + 2] - z) < 1e-4f) found = v;
                        }
                if (found == null) {
                    found = mesh.addVertex(x, y, z, Memory.U.getInt(r + 16));
                    welded.put(key(qx, qy, qz), found);
                }
                corner[k] = found;
            }
            // Triangle-material form: the first vertex's material in bits 0-7.
            mesh.addTriangle(corner[0], corner[1], corner[2], Memory.U.getInt(first + 20) & 0xFF);
        }
        return mesh;
    }

    /** Exact packing of quantised coordinates (positions lie in the grid, so 0 to 2^21 - 2 after the shift). */
    private static long key(long x, long y, long z) { return (x + 1) << 42 | (y + 1) << 21 | (z + 1); }

    /** Surface nets or dual contouring: vertices in colour form (material in bits 24-31), 16-bit indices. */
    static Mesh fromIndexed(long vertices, int vertexCount, long indices, int indexCount) {
        Mesh mesh = new Mesh();
        for (int v = 0; v < vertexCount; v++) {
            long r = vertices + (long) VERTEX_BYTES * v;
            mesh.addVertex(Memory.U.getFloat(r + 4), Memory.U.getFloat(r + 8), Memory.U.getFloat(r + 12),
                           Memory.U.getInt(r + 16));
        }
        for (int i = 0; i + 2 < indexCount; i += 3) {
            int a = Memory.getShort(indices, i) & 0xFFFF, b = Memory.getShort(indices, i + 1) & 0xFFFF,
                c = Memory.getShort(indices, i + 2) & 0xFFFF;
            int material = Memory.U.getInt(vertices + (long) VERTEX_BYTES * a + 20) >>> 24;
            mesh.addTriangle(a, b, c, material);
        }
        return mesh;
    }

    int materialCount() {
        return (int) Arrays.stream(materials, 0, triangleCount).distinct().count();
    }

    /** Positions, normals and faces, one usemtl group per material (materials from the shared library). */
    void writeObj(Path file, String title) throws IOException {
        try (BufferedWriter w = Files.newBufferedWriter(file, StandardCharsets.UTF_8)) {
            w.write("# " + title + ": " + vertexCount + " vertices, " + triangleCount + " triangles\n");
            w.write("mtllib materials.mtl\n");
            // Shortest decimal forms: String.format would take most of the step's time.
            for (int v = 0; v < vertexCount; v++)
                w.write("v " + positions[3 * v] + " " + positions[3 * v + 1] + " " + positions[3 * v + 2] + "\n");
            for (int v = 0; v < vertexCount; v++)
                w.write("vn " + normals[3 * v] + " " + normals[3 * v + 1] + " " + normals[3 * v + 2] + "\n");
            int[] order = java.util.stream.IntStream.range(0, triangleCount).boxed()
                    .sorted((p, q) -> Integer.compare(materials[p], materials[q]))
                    .mapToInt(Integer::intValue).toArray();
            int current = -1;
            for (int t : order) {
                if (materials[t] != current) {
                    current = materials[t];
                    w.write("usemtl " + materialName(current) + "\n");
                }
                int a = triangles[3 * t] + 1, b = triangles[3 * t + 1] + 1, c = triangles[3 * t + 2] + 1;
                w.write("f " + a + "//" + a + " " + b + "//" + b + " " + c + "//" + c + "\n");
            }
        }
    }

    static String materialName(int blockId) {
        switch (blockId) {
            case Terrain.STONE: return "stone";
            case Terrain.GRASS: return "grass";
            case Terrain.BRICK: return "brick";
            default: return "block" + blockId;
        }
    }

    /** The material library that every OBJ names: a diffuse colour per block id in use. */
    static void writeMaterials(Path file) throws IOException {
        StringBuilder s = new StringBuilder();
        int[][] entries = {{0, 0x808080}, {Terrain.STONE, Terrain.COLOR_STONE >>> 8},
                           {Terrain.GRASS, Terrain.COLOR_GRASS >>> 8}, {Terrain.BRICK, Terrain.COLOR_BRICK >>> 8},
                           {Meshes.CHUNK_SOIL, 0x7A5230}, {Meshes.CHUNK_ORE, 0xD4B030}};
        for (int[] e : entries)
            s.append(String.format("newmtl %s\nKd %.3f %.3f %.3f\n\n", materialName(e[0]), (e[1] >> 16 & 255) / 255.0,
                                   (e[1] >> 8 & 255) / 255.0, (e[1] & 255) / 255.0));
        Files.writeString(file, s.toString());
    }
}
