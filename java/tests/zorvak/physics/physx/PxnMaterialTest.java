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
            RoundTrip.run(m,
                    RoundTrip.floats("staticFriction", PxnMaterial::setStaticFriction, PxnMaterial::getStaticFriction,
                            1.25f, -0.0f, 3.4e38f),
                    RoundTrip.floats("dynamicFriction", PxnMaterial::setDynamicFriction,
                            PxnMaterial::getDynamicFriction, 0.75f, -0.0f, 3.4e38f),
                    RoundTrip.floats("restitution", PxnMaterial::setRestitution, PxnMaterial::getRestitution,
                            -0.0f, 3.4e38f, 0.9f));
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
            RoundTrip.run(m,
                    RoundTrip.flags16("flags", (h, v) -> PxnMaterial.setFlags(h, (short) v), PxnMaterial::getFlags,
                            0x8001, 0x8000, 0x80, 0xFFFF, 3));
            PxnMaterial.setFlag(m, (short) 1, false);
            assertEquals(2, PxnMaterial.getFlags(m));
            PxnMaterial.setFlag(m, (short) 1, true);
            assertEquals(3, PxnMaterial.getFlags(m));

            assertEquals(0, PxnMaterial.getFrictionCombineMode(m));  // average
            assertEquals(0, PxnMaterial.getRestitutionCombineMode(m));
            // Byte enums are sign-extended: (byte) 0x80 reaches the SDK as -128.
            RoundTrip.run(m,
                    RoundTrip.ints("frictionCombineMode", (h, v) -> PxnMaterial.setFrictionCombineMode(h, (byte) v),
                            PxnMaterial::getFrictionCombineMode, 3, -128, 1),
                    RoundTrip.ints("restitutionCombineMode",
                            (h, v) -> PxnMaterial.setRestitutionCombineMode(h, (byte) v),
                            PxnMaterial::getRestitutionCombineMode, 1, -128, 3));
            assertEquals(1, PxnMaterial.getFrictionCombineMode(m));
            assertEquals(3, PxnMaterial.getRestitutionCombineMode(m));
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
