package sample;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import zorvak.stb.StbTrueType;

/** The printable ASCII range of DejaVu Sans baked into a glyph atlas. */
final class Glyphs {
    static final Path FONT = Path.of("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    static final int ATLAS = 512;
    static final float PIXELS = 40f;
    static final int PACKED_CHAR_BYTES = 28;

    static String run(Memory memory, Path out) throws IOException {
        if (!Files.isReadable(FONT)) throw new IOException("no font at " + FONT);
        long font = memory.bytes(Files.readAllBytes(FONT));
        StringBuilder chars = new StringBuilder();
        for (char c = 0x20; c < 0x7F; c++) chars.append(c);
        long pixels = memory.allocate((long) ATLAS * ATLAS);
        long charData = memory.allocate((long) PACKED_CHAR_BYTES * chars.length());
        StbTrueType.createBitmap(font, PIXELS, chars.toString(), pixels, ATLAS, ATLAS, 1, charData);
        int boxes = 0;
        for (int i = 0; i < chars.length(); i++) {
            long r = charData + (long) PACKED_CHAR_BYTES * i;
            int x0 = Memory.U.getShort(r) & 0xFFFF, y0 = Memory.U.getShort(r + 2) & 0xFFFF,
                x1 = Memory.U.getShort(r + 4) & 0xFFFF, y1 = Memory.U.getShort(r + 6) & 0xFFFF;
            if (x1 > x0 && y1 > y0) boxes++;
        }
        BufferedImage image = new BufferedImage(ATLAS, ATLAS, BufferedImage.TYPE_BYTE_GRAY);
        byte[] row = new byte[ATLAS];
        int[] samples = new int[ATLAS];
        long inked = 0;
        for (int y = 0; y < ATLAS; y++) {
            Memory.U.copyMemory(null, pixels + (long) y * ATLAS, row, Memory.U.arrayBaseOffset(byte[].class), ATLAS);
            for (int x = 0; x < ATLAS; x++) {
                samples[x] = row[x] & 0xFF;
                if (samples[x] != 0) inked++;
            }
            image.getRaster().setSamples(0, y, ATLAS, 1, 0, samples);
        }
        ImageIO.write(image, "png", out.resolve("glyphs.png").toFile());
        return String.format("%d printable ASCII characters of DejaVu Sans at %.0f px, %d glyph boxes packed"
                             + " (the space has none), %.1f %% of the %d x %d atlas inked -> glyphs.png",
                             chars.length(), PIXELS, boxes, 100.0 * inked / ((long) ATLAS * ATLAS), ATLAS, ATLAS);
    }
}
