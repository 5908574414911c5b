package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketTimeoutException;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnPvdTest {
    long allocator, errors, foundation, pvd;
    NativeMemory host;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void open() {
        allocator = KinebridgeNative.createDefaultAllocator();
        errors = SdkProbe.createRecordingErrorCallback();
        foundation = PxnFoundation.createFoundation(SdkProbe.VERSION, allocator, errors);
        pvd = PxnPvd.createPvd(foundation);
        assertNotEquals(0L, pvd);
        host = KinebridgeNativeTest.cString("127.0.0.1");
    }

    @AfterEach
    void close() {
        host.close();
        PxnPvd.release(pvd);
        PxnFoundation.release(foundation);
        SdkProbe.deleteRecordingErrorCallback(errors);
        KinebridgeNative.deleteAllocatorCallback(allocator);
    }

    @Test
    void connectsToTheGivenPortOnlyWhenAskedAndDisconnectClosesTheSocket() throws IOException {
        try (ServerSocket server = new ServerSocket(0, 1, InetAddress.getByName("127.0.0.1"))) {
            server.setSoTimeout(300);
            long transport = PxnPvd.createDefaultPvdTransport(host.address(), server.getLocalPort(), 2000);
            assertNotEquals(0L, transport);
            // Nothing is opened before connect.
            assertThrows(SocketTimeoutException.class, server::accept);
            assertFalse(PxnPvd.isConnected(pvd, true));

            assertTrue(PxnPvd.connect(pvd, transport, (byte) 7));
            server.setSoTimeout(5000);
            try (Socket peer = server.accept()) {
                InputStream in = peer.getInputStream();
                byte[] greeting = in.readNBytes(8);
                assertArrayEquals(new byte[] {'Z', 'P', 'V', 'D', 1, 7, 0, 0}, greeting);
                assertTrue(PxnPvd.isConnected(pvd, true));
                assertTrue(PxnPvd.isConnected(pvd, false));
                assertEquals(transport, PxnPvd.getTransport(pvd));
                assertEquals(7, PxnPvd.getInstrumentationFlags(pvd));

                PxnPvd.disconnect(pvd);
                assertFalse(PxnPvd.isConnected(pvd, true));
                peer.setSoTimeout(5000);
                assertEquals(-1, in.read());  // the native side closed the socket
            }

            // Again, and this time the peer goes away: only the uncached status sees it.
            assertTrue(PxnPvd.connect(pvd, transport, (byte) 1));
            try (Socket peer = server.accept()) {
                peer.getInputStream().readNBytes(8);
            }
            assertTrue(PxnPvd.isConnected(pvd, true));
            long deadline = System.nanoTime() + 5_000_000_000L;
            while (PxnPvd.isConnected(pvd, false) && System.nanoTime() < deadline) Thread.onSpinWait();
            assertFalse(PxnPvd.isConnected(pvd, false));
            assertFalse(PxnPvd.isConnected(pvd, true));
            PxnPvd.releasePvdTransport(transport);
        }
    }

    @Test
    void releasingAConnectedVisualDebuggerClosesItsConnection() throws IOException {
        try (ServerSocket server = new ServerSocket(0, 1, InetAddress.getByName("127.0.0.1"))) {
            server.setSoTimeout(5000);
            long transport = PxnPvd.createDefaultPvdTransport(host.address(), server.getLocalPort(), 2000);
            long second = PxnPvd.createPvd(foundation);
            assertNotEquals(0L, second);
            assertTrue(PxnPvd.connect(second, transport, (byte) 2));
            try (Socket peer = server.accept()) {
                peer.setSoTimeout(5000);
                InputStream in = peer.getInputStream();
                assertEquals(8, in.readNBytes(8).length);
                PxnPvd.release(second);
                assertEquals(-1, in.read());
            }
            PxnPvd.releasePvdTransport(transport);
        }
    }

    @Test
    void aClosedPortGivesFalseWithinTheTimeOut() throws IOException {
        int port;
        try (ServerSocket s = new ServerSocket(0, 1, InetAddress.getByName("127.0.0.1"))) {
            port = s.getLocalPort();
        }
        long transport = PxnPvd.createDefaultPvdTransport(host.address(), port, 1000);
        long start = System.nanoTime();
        assertFalse(PxnPvd.connect(pvd, transport, (byte) 7));
        assertTrue(System.nanoTime() - start < 1_500_000_000L);
        assertFalse(PxnPvd.isConnected(pvd, false));
        assertEquals(0L, PxnPvd.getTransport(pvd));
        PxnPvd.releasePvdTransport(transport);
    }

    @Test
    void aNullHostOrAPortOutsideTheRangeGivesZero() {
        assertEquals(0L, PxnPvd.createDefaultPvdTransport(0, 5425, 100));
        for (int port : new int[] {0, -1, 65536, Integer.MAX_VALUE}) {
            assertEquals(0L, PxnPvd.createDefaultPvdTransport(host.address(), port, 100), "port " + port);
        }
        assertEquals(5, SdkProbe.recordedCount(errors));
        long ok = PxnPvd.createDefaultPvdTransport(host.address(), 65535, 100);
        assertNotEquals(0L, ok);
        PxnPvd.releasePvdTransport(ok);
    }

    @Test
    void createPvdNeedsTheLiveFoundation() {
        try (NativeMemory fake = NativeMemory.allocate(64)) {
            assertEquals(0L, PxnPvd.createPvd(fake.address()));
        }
    }
}
