package zorvak.physics.physx;

/** A link of an articulation; its handle also serves PxnActor, PxnRigidActor and PxnRigidBody. */
public final class PxnArticulationLink {
    private PxnArticulationLink() {}

    public static native void release(long link);
    public static native long getConcreteTypeName(long link);
    public static native long upcastToBase(long link);
    public static native long upcastToActor(long link);
    public static native long upcastToRigidActor(long link);
    public static native long upcastToRigidBody(long link);
    public static native long getArticulation(long link);
    public static native long getInboundJoint(long link);
    public static native int getNbChildren(long link);
    public static native int getChildren(long link, long buffer, int bufferSize, int startIndex);
}
