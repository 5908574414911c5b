package zorvak.physics.physx;

/** The stand-in's joint codes, as physics/sdk/PxJoint.h gives them. */
final class JointCodes {
    private JointCodes() {}

    // Constraint flags (the projection pair).
    static final short PROJECT_TO_ACTOR0 = 1 << 1, PROJECT_TO_ACTOR1 = 1 << 2, PROJECTION = 6;

    // Distance joint flags.
    static final short MAX_DISTANCE_ENABLED = 1 << 1, MIN_DISTANCE_ENABLED = 1 << 2, SPRING_ENABLED = 1 << 3;
    // Prismatic and spherical joint flags.
    static final short PRISMATIC_LIMIT_ENABLED = 1 << 1;
    static final short SPHERICAL_LIMIT_ENABLED = 1 << 1;
    // Revolute joint flags.
    static final short REVOLUTE_LIMIT_ENABLED = 1, DRIVE_ENABLED = 1 << 1, DRIVE_FREESPIN = 1 << 2;

    // D6 axes, motions, drives and the drive flag.
    static final int X = 0, Y = 1, Z = 2, TWIST = 3, SWING1 = 4, SWING2 = 5;
    static final int LOCKED = 0, LIMITED = 1, FREE = 2;
    static final int DRIVE_X = 0, DRIVE_Y = 1, DRIVE_Z = 2, DRIVE_SWING = 3, DRIVE_TWIST = 4, DRIVE_SLERP = 5;
    static final int ACCELERATION = 1;

    // Limit record offsets.
    static final int RESTITUTION = 0, BOUNCE_THRESHOLD = 4, STIFFNESS = 8, DAMPING = 12, CONTACT_DISTANCE = 16;
    static final int VALUE = 20, UPPER = 20, LOWER = 24, Y_ANGLE = 20, Z_ANGLE = 24;
    static final int LINEAR_LIMIT_SIZE = 24, LIMIT_PAIR_SIZE = 28, LIMIT_CONE_SIZE = 28, DRIVE_SIZE = 16;
}
