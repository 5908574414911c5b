package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnActorTest {
    TestWorld w;
    long actor;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        actor = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
    }

    @AfterEach
    void release() {
        if (actor != 0) PxnActor.release(actor);
        w.close();
    }

    @Test
    void userDataLiesAtByte16() {
        assertEquals(16, PxnActor.offsetof_userData());
        assertEquals(0L, NativeMemory.UNSAFE.getLong(actor + 16));
        long s = PxnPhysics.createRigidStaticWithSettings(w.physics, 0, 0, 0, 0, 0, 0, 1, (byte) 0, 0x1234_5678_9ABCL);
        assertEquals(0x1234_5678_9ABCL, NativeMemory.UNSAFE.getLong(s + PxnActor.offsetof_userData()));
        PxnActor.release(s);
    }

    @Test
    void typeSceneAndName() {
        assertEquals(1, PxnActor.getType(actor));
        assertEquals(0L, PxnActor.getScene(actor));
        assertEquals(0L, PxnActor.getName(actor));
        try (NativeMemory name = KinebridgeNativeTest.cString("crate")) {
            PxnActor.setName(actor, name.address());
            assertEquals(name.address(), PxnActor.getName(actor));  // not copied
            assertEquals("crate", SdkProbe.cStringAt(PxnActor.getName(actor)));
            PxnActor.setName(actor, 0);
            assertEquals(0L, PxnActor.getName(actor));
        }
    }

    @Test
    void worldBoundsOfAnActorWithoutShapesAreEmpty() {
        try (NativeMemory out = NativeMemory.allocate(24)) {
            PxnActor.getWorldBounds(actor, 1.5f, out.address());
            float max = Float.MAX_VALUE;
            assertArrayEquals(new float[] {max, max, max, -max, -max, -max}, out.getFloats(0, 6));
            out.checkGuards();
        }
    }

    @Test
    void actorFlags() {
        assertEquals(1, PxnActor.getActorFlags(actor));  // visualization
        PxnActor.setActorFlags(actor, (byte) 0x0A);
        assertEquals(0x0A, PxnActor.getActorFlags(actor));
        PxnActor.setActorFlag(actor, (byte) 0x01, true);
        assertEquals(0x0B, PxnActor.getActorFlags(actor));
        PxnActor.setActorFlag(actor, (byte) 0x08, false);
        assertEquals(0x03, PxnActor.getActorFlags(actor));
        PxnActor.setActorFlag(actor, (byte) 0x02, true);  // already set
        assertEquals(0x03, PxnActor.getActorFlags(actor));
        RoundTrip.run(actor,
                RoundTrip.flags8("actorFlags", (h, v) -> PxnActor.setActorFlags(h, (byte) v), PxnActor::getActorFlags,
                        0x80, 0xFF, 0x0A, 0));
    }

    @Test
    void dominanceGroupAndOwnerClient() {
        assertEquals(0, PxnActor.getDominanceGroup(actor));
        assertEquals(0, PxnActor.getOwnerClient(actor));
        RoundTrip.run(actor,
                RoundTrip.signed8("dominanceGroup", (h, v) -> PxnActor.setDominanceGroup(h, (byte) v),
                        PxnActor::getDominanceGroup, 0x80, 31, 7),
                RoundTrip.signed8("ownerClient", (h, v) -> PxnActor.setOwnerClient(h, (byte) v),
                        PxnActor::getOwnerClient, 3, 200, 0x80));
        assertEquals(7, PxnActor.getDominanceGroup(actor));
        assertEquals((byte) 0x80, PxnActor.getOwnerClient(actor));
    }

    @Test
    void aggregateMembership() {
        assertEquals(0L, PxnActor.getAggregate(actor));
        long aggregate = PxnPhysics.createAggregate(w.physics, 2, false);
        assertTrue(PxnAggregate.addActor(aggregate, actor));
        assertEquals(aggregate, PxnActor.getAggregate(actor));
        assertTrue(PxnAggregate.removeActor(aggregate, actor));
        assertEquals(0L, PxnActor.getAggregate(actor));
        PxnAggregate.release(aggregate);
    }

    @Test
    void releaseEndsTheActor() {
        PxnActor.release(actor);
        actor = 0;
        assertEquals(0, w.reports());
    }
}
