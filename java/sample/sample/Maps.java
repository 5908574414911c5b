package sample;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import natives.MapOperations;
import natives.MaterialOperations;

/**
 * The height map as a painted map: a sea level flattens the low ground (the
 * derivative twin of the clamp zeroes its slopes there), height bands give
 * water, sand, grass and snow, steep ground turns to rock; and the slope of
 * the flattened map as a grey image.
 */
final class Maps {
    static final byte WATER = 10, SAND = 11, MEADOW = 12, SNOW = 13, ROCK = 14;

    static String run(Memory memory, Terrain t, Path out) throws IOException {
        int n = t.size;
        long columns = (long) n * n;
        long v = memory.floats(columns), dx = memory.floats(columns), dy = memory.floats(columns);
        Memory.U.copyMemory(t.heights, v, 4 * columns);
        Memory.U.copyMemory(t.slopesX, dx, 4 * columns);
        Memory.U.copyMemory(t.slopesZ, dy, 4 * columns);
        float range = t.maxHeight - t.minHeight;
        float sea = t.minHeight + 0.25f * range;
        MapOperations.mapFloatsMaxConstD(n, n, v, dx, dy, n, sea);

        long materials = memory.allocate(columns), colors = memory.allocate(4 * columns);
        MaterialOperations.mapFloatsToMaterials4(n, n, v, n, materials, n, colors, n, sea + 1e-3f * range,
                                                 t.minHeight + 0.35f * range, t.minHeight + 0.8f * range,
                                                 WATER, SAND, MEADOW, SNOW,
                                                 0x2A5CAA00, 0xD8C88800, 0x4C9A3C00, 0xF4F4F800);
        final float steep = 0.8f;  // slope of rock, as a gradient length per cell
        MaterialOperations.write2dAboveSlope(n, n, v, dx, dy, n, materials, n, colors, n, false, false,
                                             steep * steep, ROCK, (byte) 0, 0x7A706800, 0);

        BufferedImage painted = new BufferedImage(n, n, BufferedImage.TYPE_INT_RGB);
        BufferedImage slope = new BufferedImage(n, n, BufferedImage.TYPE_BYTE_GRAY);
        int[] counts = new int[256];
        double maxSlope = 0;
        for (long c = 0; c < columns; c++) {
            double gx = Memory.getFloat(dx, c), gz = Memory.getFloat(dy, c);
            maxSlope = Math.max(maxSlope, Math.sqrt(gx * gx + gz * gz));
        }
        for (int x = 0; x < n; x++)
            for (int z = 0; z < n; z++) {
                long c = (long) x * n + z;
                painted.setRGB(x, z, Memory.getInt(colors, c) >>> 8);
                counts[Memory.getUnsignedByte(materials, c)]++;
                double gx = Memory.getFloat(dx, c), gz = Memory.getFloat(dy, c);
                int grey = maxSlope > 0 ? (int) Math.round(255 * Math.sqrt(gx * gx + gz * gz) / maxSlope) : 0;
                slope.getRaster().setSample(x, z, 0, grey);
            }
        ImageIO.write(painted, "png", out.resolve("materials.png").toFile());
        ImageIO.write(slope, "png", out.resolve("slope.png").toFile());
        return String.format("%d x %d map painted: water %.0f %%, sand %.0f %%, meadow %.0f %%, snow %.0f %%,"
                             + " rock %.0f %% -> materials.png; slope up to %.2f per cell -> slope.png",
                             n, n, 100.0 * counts[WATER] / columns, 100.0 * counts[SAND] / columns,
                             100.0 * counts[MEADOW] / columns, 100.0 * counts[SNOW] / columns,
                             100.0 * counts[ROCK] / columns, maxSlope);
    }
}
