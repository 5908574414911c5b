package zorvak.physics.physx;

/** Every actor: type, scene, name, bounds, flags, dominance group, owner client, aggregate. */
public final class PxnActor {
    private PxnActor() {}

    public static native int offsetof_userData();
    public static native void release(long actor);
    public static native int getType(long actor);
    public static native long getScene(long actor);
    public static native long getName(long actor);
    public static native void setName(long actor, long name);
    public static native void getWorldBounds(long actor, float inflation, long out);
    public static native int getActorFlags(long actor);
    public static native void setActorFlags(long actor, byte flags);
    public static native void setActorFlag(long actor, byte flag, boolean value);
    public static native byte getDominanceGroup(long actor);
    public static native void setDominanceGroup(long actor, byte group);
    public static native byte getOwnerClient(long actor);
    public static native void setOwnerClient(long actor, byte client);
    public static native long getAggregate(long actor);
}
