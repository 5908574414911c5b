package zorvak.physics.physx;

/** A group of actors that the broad phase treats as one. */
public final class PxnAggregate {
    private PxnAggregate() {}

    public static native void release(long aggregate);
    public static native boolean addActor(long aggregate, long actor);
    public static native boolean removeActor(long aggregate, long actor);
    public static native boolean addArticulation(long aggregate, long articulation);
    public static native boolean removeArticulation(long aggregate, long articulation);
    public static native int getNbActors(long aggregate);
    public static native int getMaxNbActors(long aggregate);
    public static native int getActors(long aggregate, long buffer, int bufferSize, int startIndex);
    public static native long getScene(long aggregate);
    public static native boolean getSelfCollision(long aggregate);
    public static native long getConcreteTypeName(long aggregate);
}
