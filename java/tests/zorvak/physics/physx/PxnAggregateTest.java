package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class PxnAggregateTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    static long dynamic(TestWorld w) { return PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1); }

    @Test
    void membersUpToTheMaximumAndOnlyOneAggregatePerActor() {
        try (TestWorld w = new TestWorld(); NativeMemory buffer = NativeMemory.allocate(8 * 4)) {
            long agg = PxnPhysics.createAggregate(w.physics, 3, true);
            long other = PxnPhysics.createAggregate(w.physics, 3, false);
            long a1 = dynamic(w), a2 = dynamic(w), a3 = dynamic(w), a4 = dynamic(w);
            assertTrue(PxnAggregate.addActor(agg, a1));
            assertFalse(PxnAggregate.addActor(agg, a1));    // already a member
            assertFalse(PxnAggregate.addActor(other, a1));  // of another aggregate
            assertTrue(PxnAggregate.addActor(agg, a2));
            assertTrue(PxnAggregate.addActor(agg, a3));
            assertFalse(PxnAggregate.addActor(agg, a4));    // full
            assertEquals(3, w.reports());
            assertEquals(3, PxnAggregate.getNbActors(agg));
            assertEquals(3, PxnAggregate.getMaxNbActors(agg));

            buffer.putLong(16, -1);
            assertEquals(2, PxnAggregate.getActors(agg, buffer.address(), 2, 0));
            assertEquals(a1, buffer.getLong(0));
            assertEquals(a2, buffer.getLong(8));
            assertEquals(-1L, buffer.getLong(16));
            assertEquals(1, PxnAggregate.getActors(agg, buffer.address(), 4, 2));
            assertEquals(a3, buffer.getLong(0));
            assertEquals(0, PxnAggregate.getActors(agg, buffer.address(), 4, 3));

            assertTrue(PxnAggregate.removeActor(agg, a2));
            assertFalse(PxnAggregate.removeActor(agg, a2));
            assertFalse(PxnAggregate.removeActor(other, a1));
            assertEquals(2, PxnAggregate.getNbActors(agg));
            assertTrue(PxnAggregate.addActor(agg, a4));

            // A released actor leaves; a released aggregate frees its actors.
            PxnActor.release(a1);
            assertEquals(2, PxnAggregate.getNbActors(agg));
            assertEquals(2, PxnAggregate.getActors(agg, buffer.address(), 4, 0));
            assertEquals(a3, buffer.getLong(0));
            assertEquals(a4, buffer.getLong(8));
            PxnAggregate.release(agg);
            assertEquals(0L, PxnActor.getAggregate(a3));
            assertTrue(PxnAggregate.addActor(other, a3));
            PxnAggregate.release(other);
            for (long a : new long[] {a2, a3, a4}) PxnActor.release(a);
        }
    }

    /** An articulation of n links, each hanging from the one before. */
    static long chain(TestWorld w, int n) {
        long art = PxnPhysics.createArticulation(w.physics);
        long parent = 0;
        for (int i = 0; i < n; ++i) parent = PxnArticulation.createLink1(art, parent, 0, -i, 0, 0, 0, 0, 1);
        return art;
    }

    @Test
    void articulationsCountWithTheirLinks() {
        try (TestWorld w = new TestWorld()) {
            long agg = PxnPhysics.createAggregate(w.physics, 4, false);
            long actor = dynamic(w);
            long art = chain(w, 3);
            long big = chain(w, 2);
            assertTrue(PxnAggregate.addActor(agg, actor));
            assertTrue(PxnAggregate.addArticulation(agg, art));
            assertEquals(4, PxnAggregate.getNbActors(agg));
            assertFalse(PxnAggregate.addArticulation(agg, art));
            assertFalse(PxnAggregate.addArticulation(agg, big));  // no room
            assertTrue(PxnAggregate.removeArticulation(agg, art));
            assertFalse(PxnAggregate.removeArticulation(agg, art));
            assertEquals(1, PxnAggregate.getNbActors(agg));
            assertTrue(PxnAggregate.addArticulation(agg, big));
            assertEquals(3, PxnAggregate.getNbActors(agg));
            PxnAggregate.release(agg);
            PxnActor.release(actor);
            PxnArticulation.release(art);
            PxnArticulation.release(big);
        }
    }

    @Test
    void sceneSelfCollisionAndTypeName() {
        try (TestWorld w = new TestWorld()) {
            long on = PxnPhysics.createAggregate(w.physics, 1, true);
            long off = PxnPhysics.createAggregate(w.physics, 1, false);
            assertEquals(0L, PxnAggregate.getScene(on));
            assertTrue(PxnAggregate.getSelfCollision(on));
            assertFalse(PxnAggregate.getSelfCollision(off));
            assertEquals("PxAggregate", SdkProbe.cStringAt(PxnAggregate.getConcreteTypeName(on)));
            PxnAggregate.release(on);
            PxnAggregate.release(off);
        }
    }
}
