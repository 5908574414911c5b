package harness;

import java.util.HashSet;
import java.util.Set;

/** Loads the project's shared libraries once per JVM, from java.library.path. */
public final class Libraries {
    private static final Set<String> loaded = new HashSet<>();

    private Libraries() {}

    public static synchronized void load(String name) {
        if (loaded.add(name)) System.loadLibrary(name);
    }

    public static void ostremar() { load("OstremarNative_x64"); }
    public static void kinebridge() { load("KinebridgeNative_x64"); }
    public static void cellsplit() { load("CellsplitNative_x64"); }
    public static void glyphbake() { load("GlyphbakeNative_x64"); }

    /** The build directory, where test-only libraries and programs are found. */
    public static String buildDir() { return System.getProperty("zorvak.buildDir"); }
    public static String sourceDir() { return System.getProperty("zorvak.sourceDir"); }
}
