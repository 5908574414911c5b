package natives;

/**
 * Capsule meshes of fixed proportions: radius 0.5 around the line x = 0.5,
 * z = 0.5, from y = 0 to y = 8 (the half capsule has a flat end at y = 0),
 * polygonized on a lattice of {@code cubeSize} cubes reaching at most
 * {@code bounds} cubes from the start cube per axis, each vertex transformed
 * by the 16 floats at {@code transform} (four rows; positions are row vectors,
 * divided by their fourth component; normals use the inverse transpose).
 *
 * <p>Both return the address of the library's 32-byte mesh record: int32
 * indexCount, indexCapacity (262144), vertexCount, vertexCapacity (262144),
 * then the addresses of the int32 index buffer and of the vertex buffer
 * (24-byte records: float x, y, z, nx, ny, nz). The result is 0 when no mesh
 * was made: a cube size that is 0, NaN or negative, or a mesh of more than
 * 87381 triangles or 262144 vertices. The record and buffers are shared and
 * stay valid until the next call of either native: callers serialise the calls.
 */
public final class MeshGenerationNative {
    private MeshGenerationNative() {}

    public static native long generateCapsule(float cubeSize, int bounds, long transform);

    public static native long generateCapsuleHalf(float cubeSize, int bounds, long transform);
}
