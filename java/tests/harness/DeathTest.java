package harness;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Pattern;

/**
 * Runs one case in a child JVM (same class path and library path, -Xcheck:jni)
 * and reports how it ended, so that a test can assert that a contract
 * violation ends the process with the expected report.
 */
public final class DeathTest {
    /** SIGABRT as seen by a parent: the runtime's assertion report ends with abort(). */
    public static final int ABORT_STATUS = 134;

    private static final Pattern SANITIZER_REPORT =
        Pattern.compile("runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer");

    public static final class Result {
        public final int exitCode;
        public final String stdout;
        public final String stderr;

        Result(int exitCode, String stdout, String stderr) {
            this.exitCode = exitCode;
            this.stdout = stdout;
            this.stderr = stderr;
        }

        @Override
        public String toString() {
            return "exit " + exitCode + "\n--- stdout\n" + stdout + "\n--- stderr\n" + stderr;
        }
    }

    private DeathTest() {}

    /** Calls {@code cls.method()} (or {@code cls.method(String[] args)}) in a child JVM. */
    public static Result run(Class<?> cls, String method, String... args) {
        List<String> cmd = new ArrayList<>();
        cmd.add(System.getProperty("java.home") + "/bin/java");
        cmd.add("-Xcheck:jni");
        cmd.add("-XX:-CreateCoredumpOnCrash");
        cmd.add("-XX:+UseSerialGC");
        cmd.add("-Xshare:auto");
        cmd.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        for (String p : new String[] {"zorvak.buildDir", "zorvak.sourceDir"})
            if (System.getProperty(p) != null) cmd.add("-D" + p + "=" + System.getProperty(p));
        cmd.add("-cp");
        cmd.add(System.getProperty("java.class.path"));
        cmd.add(DeathMain.class.getName());
        cmd.add(cls.getName());
        cmd.add(method);
        for (String a : args) cmd.add(a);
        try {
            Process p = new ProcessBuilder(cmd).start();
            p.getOutputStream().close();
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            ByteArrayOutputStream err = new ByteArrayOutputStream();
            Thread to = pump(p.getInputStream(), out);
            Thread te = pump(p.getErrorStream(), err);
            if (!p.waitFor(120, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                throw new AssertionError("death test child did not end: " + cls.getName() + "." + method);
            }
            to.join();
            te.join();
            String stderr = err.toString(StandardCharsets.UTF_8);
            // A sanitizer report in the child also goes to this JVM's output,
            // where the test's report check sees it whatever the case asserts.
            if (SANITIZER_REPORT.matcher(stderr).find()) System.err.print(stderr);
            return new Result(p.exitValue(), out.toString(StandardCharsets.UTF_8), stderr);
        } catch (IOException | InterruptedException e) {
            throw new AssertionError(e);
        }
    }

    /**
     * Asserts that the child ended through the runtime's assertion report of
     * {@code expression} at {@code file}:{@code line}.
     */
    public static Result assertAssertion(Result r, String file, int line, String expression) {
        String where = file + ":" + line + ":";
        String what = "Assertion `" + expression + "' failed.";
        if (r.exitCode != ABORT_STATUS || !r.stderr.contains(where) || !r.stderr.contains(what))
            throw new AssertionError("expected an assertion report '" + where + " ... " + what + "' and abort, got\n" + r);
        return r;
    }

    /** The in-house check's report: always the same text, file and line. */
    public static Result assertBrenlo(Result r) {
        return assertAssertion(r, "Brenlo/BrenloGlobals", 24, "\"Brenlo assertion failed!\"");
    }

    public static Result assertExit(Result r, int status, String stderrPart) {
        if (r.exitCode != status || (stderrPart != null && !r.stderr.contains(stderrPart)))
            throw new AssertionError("expected exit " + status + " with stderr containing '" + stderrPart + "', got\n" + r);
        return r;
    }

    private static Thread pump(InputStream in, ByteArrayOutputStream to) {
        Thread t = new Thread(() -> {
            try {
                in.transferTo(to);
            } catch (IOException ignored) {
            }
        });
        t.setDaemon(true);
        t.start();
        return t;
    }
}
