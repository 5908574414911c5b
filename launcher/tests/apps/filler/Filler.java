package filler;

/** A class of its own jar that stands before the entry class's jar. */
public final class Filler {
    public static void main(String[] args) {
        System.out.println("Filler.main");
    }
}
