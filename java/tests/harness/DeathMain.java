package harness;

import java.lang.reflect.Method;

/**
 * Child-JVM entry of a death test: calls the named static method, which is
 * expected to end the process. Returning normally exits with status 0, which
 * the parent reports as "did not die".
 */
public final class DeathMain {
    public static void main(String[] args) throws Throwable {
        Class<?> cls = Class.forName(args[0]);
        String[] rest = new String[args.length - 2];
        System.arraycopy(args, 2, rest, 0, rest.length);
        Method m;
        try {
            m = cls.getDeclaredMethod(args[1], String[].class);
            m.setAccessible(true);
            m.invoke(null, (Object) rest);
        } catch (NoSuchMethodException e) {
            m = cls.getDeclaredMethod(args[1]);
            m.setAccessible(true);
            m.invoke(null);
        }
        System.out.flush();
        System.exit(0);
    }
}
