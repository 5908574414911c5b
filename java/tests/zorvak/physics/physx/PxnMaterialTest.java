package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class PxnMaterialTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    @Test
    void coefficientsAsCreatedAndAsSet() {
        try (TestWorld w = new TestWorld()) {
            long m = PxnPhysics.createMaterial(w.physics, 0.5f, 0.4f, 0.3f);
            assertEquals(0.5f, PxnMaterial.getStaticFriction(m));
            assertEquals(0.4f, PxnMaterial.getDynamicFriction(m));
            assertEquals(0.3f, PxnMaterial.getRestitution(m));
            PxnMaterial.setStaticFriction(m, 1.25f);
            PxnMaterial.setDynamicFriction(m, 0.75f);
            PxnMaterial.setRestitution(m, 0.9f);
            assertEquals(1.25f, PxnMaterial.getStaticFriction(m));
            assertEquals(0.75f, PxnMaterial.getDynamicFriction(m));
            assertEquals(0.9f, PxnMaterial.getRestitution(m));
            assertEquals("PxMaterial", SdkProbe.cStringAt(PxnMaterial.getConcreteTypeName(m)));
            assertEquals(16, PxnMaterial.offsetof_userData());
            NativeMemory.UNSAFE.putLong(m + 16, 42L);
            assertEquals(0.9f, PxnMaterial.getRestitution(m));  // the word is the user's alone
            PxnMaterial.release(m);
        }
    }

    @Test
    void flagsAndCombineModes() {
        try (TestWorld w = new TestWorld()) {
            long m = PxnPhysics.createMaterial(w.physics, 1, 1, 0);
            assertEquals(0, PxnMaterial.getFlags(m));
            PxnMaterial.setFlags(m, (short) 3);
            assertEquals(3, PxnMaterial.getFlags(m));
            PxnMaterial.setFlag(m, (short) 1, false);
            assertEquals(2, PxnMaterial.getFlags(m));
            PxnMaterial.setFlag(m, (short) 1, true);
            assertEquals(3, PxnMaterial.getFlags(m));
            PxnMaterial.setFlags(m, (short) 0x8001);
            assertEquals(0x8001, PxnMaterial.getFlags(m));  // zero-extended

            assertEquals(0, PxnMaterial.getFrictionCombineMode(m));  // average
            assertEquals(0, PxnMaterial.getRestitutionCombineMode(m));
            PxnMaterial.setFrictionCombineMode(m, (byte) 3);
            PxnMaterial.setRestitutionCombineMode(m, (byte) 1);
            assertEquals(3, PxnMaterial.getFrictionCombineMode(m));
            assertEquals(1, PxnMaterial.getRestitutionCombineMode(m));
            PxnMaterial.release(m);
        }
    }

    @Test
    void referenceCounting() {
        try (TestWorld w = new TestWorld()) {
            long m = PxnPhysics.createMaterial(w.physics, 1, 1, 0);
            assertEquals(1, PxnMaterial.getReferenceCount(m));
            PxnMaterial.acquireReference(m);
            PxnMaterial.acquireReference(m);
            assertEquals(3, PxnMaterial.getReferenceCount(m));
            PxnMaterial.release(m);
            assertEquals(2, PxnMaterial.getReferenceCount(m));
            assertEquals(1, PxnPhysics.getNbMaterials(w.physics));
            PxnMaterial.release(m);
            assertEquals(1, PxnMaterial.getReferenceCount(m));
            PxnMaterial.release(m);
            assertEquals(0, PxnPhysics.getNbMaterials(w.physics));
        }
    }
}
