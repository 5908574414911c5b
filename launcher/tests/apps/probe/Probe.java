package probe;

/** Entry methods for the launcher's whole-run tests. */
public final class Probe {
    public static void main(String[] args) {
        System.out.println("Probe.main " + args.length);
        for (String arg : args) {
            System.out.println("[" + arg + "]");
        }
    }

    /** Prints each argument as hexadecimal code points. */
    public static void codes(String[] args) {
        for (String arg : args) {
            StringBuilder line = new StringBuilder("codes");
            arg.codePoints().forEach(c -> line.append(' ').append(Integer.toHexString(c)));
            System.out.println(line);
        }
    }

    /** Prints the named system properties. */
    public static void props(String[] args) {
        for (String name : args) {
            System.out.println(name + "=" + System.getProperty(name));
        }
    }

    public static void exit(String[] args) {
        System.out.println("exiting with " + args[0]);
        System.exit(Integer.parseInt(args[0]));
    }

    public static void fail(String[] args) {
        throw new IllegalStateException("entry failed");
    }

    /** Not an entry method: it returns a value. */
    public static int count(String[] args) {
        return args.length;
    }

    /** Not an entry method: it is not static. */
    public void instance(String[] args) {
    }
}

/** An entry class whose static initializer throws. */
final class BrokenInit {
    static {
        if (!Boolean.getBoolean("never.set")) {
            throw new IllegalStateException("broken static initializer");
        }
    }

    public static void main(String[] args) {
    }
}

/** The superclass of Derived; the whole-run tests remove it from a copy of the jar. */
class Base {
}

/** An entry class whose superclass can go missing. */
final class Derived extends Base {
    public static void main(String[] args) {
    }
}

/** A Java agent that ends the VM while it is being created, with the status its option gives. */
final class ExitingAgent {
    public static void premain(String status) {
        System.out.println("agent exiting with " + status);
        System.exit(Integer.parseInt(status));
    }
}
