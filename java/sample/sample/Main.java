package sample;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/**
 * The sample application: a terrain chunk from noise to meshes, maps, a
 * Voronoi fracture and a glyph atlas, each step printing one line with what
 * it did and how long it took, its files under the output directory.
 */
public final class Main {
    static final List<String> STEPS = List.of("terrain", "edit", "mesh", "maps", "voronoi", "glyphs", "physics");
    static final Set<String> NEED_TERRAIN = Set.of("edit", "mesh", "maps", "physics");

    static final String USAGE = String.join("\n",
        "usage: sample.Main [--size N] [--out DIR] [--seed S] [--steps LIST] [--help]",
        "  --size N      terrain grid of N x N x N cells, 24 to 128 (default 64)",
        "  --out DIR     where the OBJ and PNG files go (default build/sample/out; a relative DIR is taken"
            + " from the working directory, the build directory under Calvetta)",
        "  --seed S      seed of the noise, the Voronoi sites and the drop positions (default 1)",
        "  --steps LIST  comma-separated steps, run in this order: " + String.join(",", STEPS)
            + " (default all);",
        "                edit, mesh, maps and physics build the terrain first",
        "  --help        this text");

    static final class Options {
        int size = 64;
        Path out;
        long seed = 1;
        Set<String> steps = new LinkedHashSet<>(STEPS);
    }

    /** Exit status 2 with the usage on standard error. */
    static final class UsageError extends Exception {
        UsageError(String message) { super(message); }
    }

    static Options parse(String[] args) throws UsageError {
        Options o = new Options();
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            if (a.equals("--help")) return null;
            if (!List.of("--size", "--out", "--seed", "--steps").contains(a))
                throw new UsageError("unknown argument " + a);
            if (i + 1 == args.length) throw new UsageError(a + " needs a value");
            String value = args[++i];
            try {
                switch (a) {
                    case "--size" -> {
                        o.size = Integer.parseInt(value);
                        if (o.size < 24 || o.size > 128) throw new UsageError("--size must be 24 to 128: " + value);
                    }
                    case "--out" -> o.out = Path.of(value);
                    case "--seed" -> o.seed = Long.parseLong(value);
                    default -> {
                        Set<String> chosen = new LinkedHashSet<>();
                        for (String s : value.split(",", -1)) {
                            if (!STEPS.contains(s)) throw new UsageError("unknown step '" + s + "'");
                            chosen.add(s);
                        }
                        o.steps = chosen;
                    }
                }
            } catch (NumberFormatException e) {
                throw new UsageError(a + " needs a number: " + value);
            }
        }
        if (o.out == null) o.out = Path.of(System.getProperty("sample.out", "sample/out"));
        for (String s : NEED_TERRAIN) if (o.steps.contains(s)) o.steps.add("terrain");
        return o;
    }

    interface Step { String run() throws Exception; }

    public static void main(String[] args) {
        Locale.setDefault(Locale.ROOT);
        Options o;
        try {
            o = parse(args);
        } catch (UsageError e) {
            System.err.println(e.getMessage());
            System.err.println(USAGE);
            System.exit(2);
            return;
        }
        if (o == null) {
            System.out.println(USAGE);
            return;
        }
        if (!run(o)) System.exit(1);
    }

    /** Runs the chosen steps in order; false after the first that fails. */
    static boolean run(Options o) {
        List<String> order = new ArrayList<>();
        for (String s : STEPS) if (o.steps.contains(s)) order.add(s);
        try (Memory memory = new Memory()) {
            Files.createDirectories(o.out);
            System.out.printf("sample: size %d, seed %d, steps %s, files in %s%n", o.size, o.seed,
                              String.join(",", order), o.out.toAbsolutePath());
            Terrain[] terrain = {null};
            try {
                for (String name : order) {
                    Step step = switch (name) {
                        case "terrain" -> () -> {
                            load("OstremarNative_x64");
                            terrain[0] = new Terrain(memory, o.size, o.seed);
                            terrain[0].fillHeights();
                            Terrain t = terrain[0];
                            return String.format("%d x %d x %d cells from %d octaves of 2D Perlin noise, heights"
                                                 + " %.1f to %.1f, %d solid cells", t.size, t.size, t.size,
                                                 Terrain.OCTAVES, t.minHeight, t.maxHeight, t.solidCells());
                        };
                        case "edit" -> () -> {
                            String what = terrain[0].edit();
                            return what + "; " + terrain[0].solidCells() + " solid cells";
                        };
                        case "mesh" -> () -> Meshes.run(memory, terrain[0], o.out);
                        case "maps" -> () -> Maps.run(memory, terrain[0], o.out);
                        case "voronoi" -> () -> {
                            load("CellsplitNative_x64");
                            return Voronoi.run(memory, o.seed);
                        };
                        case "glyphs" -> () -> {
                            load("GlyphbakeNative_x64");
                            return Glyphs.run(memory, o.out);
                        };
                        default -> () -> {
                            load("KinebridgeNative_x64");
                            return Physics.run(memory, terrain[0]);
                        };
                    };
                    long start = System.nanoTime();
                    String line;
                    try {
                        line = step.run();
                    } catch (Exception | LinkageError e) {
                        System.out.printf("%s: failed: %s%n", name, e);
                        return false;
                    }
                    System.out.printf("%s: %s (%.1f ms)%n", name, line, (System.nanoTime() - start) / 1e6);
                }
            } finally {
                if (terrain[0] != null) terrain[0].free();
            }
        } catch (java.io.IOException e) {
            System.out.printf("sample: failed: %s%n", e);
            return false;
        }
        return true;
    }

    private static final Set<String> loaded = new java.util.HashSet<>();

    static void load(String library) {
        if (loaded.add(library)) System.loadLibrary(library);
    }
}
