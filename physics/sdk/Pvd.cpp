// The visual-debugger connection and its TCP socket transport. The session
// opens with one 8-byte greeting ("ZPVD", protocol version 1, the
// instrumentation flags, two zero bytes); the stand-in has no scene streaming
// yet, so nothing else is sent.
#include "PxPvd.h"

#include "internal/Sdk.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace physx {
namespace {

class SocketTransport final : public PxPvdTransport {
public:
    SocketTransport(const char* host, int port, unsigned timeoutMs) : mHost(host), mPort(port), mTimeoutMs(timeoutMs) {}
    ~SocketTransport() override { disconnect(); }

    bool connect() override {
        if (mSocket >= 0) return true;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        char service[8];
        std::snprintf(service, sizeof service, "%d", mPort);
        if (getaddrinfo(mHost.c_str(), service, &hints, &found) != 0 || found == nullptr) {
            PX_REPORT(eINVALID_PARAMETER, "visual debugger host '%s' cannot be resolved", mHost.c_str());
            return false;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(mTimeoutMs);
        for (addrinfo* a = found; a != nullptr && mSocket < 0; a = a->ai_next) mSocket = connectOne(*a, deadline);
        freeaddrinfo(found);
        if (mSocket < 0) return false;
        mWritten = 0;
        return true;
    }

    void disconnect() override {
        if (mSocket < 0) return;
        ::shutdown(mSocket, SHUT_RDWR);
        ::close(mSocket);
        mSocket = -1;
    }

    bool isConnected() override {
        if (mSocket < 0) return false;
        pollfd p{mSocket, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            char byte;
            ssize_t n = ::recv(mSocket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            bool gone = (p.revents & (POLLHUP | POLLERR)) != 0 || n == 0 ||
                        (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            if (gone) {
                disconnect();
                return false;
            }
        }
        return true;
    }

    bool write(const PxU8* data, PxU32 length) override {
        while (length > 0 && mSocket >= 0) {
            ssize_t n = ::send(mSocket, data, length, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                disconnect();
                return false;
            }
            data += n;
            length -= static_cast<PxU32>(n);
            mWritten += static_cast<PxU64>(n);
        }
        return length == 0;
    }

    PxPvdTransport& lock() override {
        mMutex.lock();
        return *this;
    }
    void unlock() override { mMutex.unlock(); }
    void flush() override {}
    PxU64 getWrittenDataSize() override { return mWritten; }
    void release() override { sdk::destroy(this); }

private:
    int connectOne(const addrinfo& a, std::chrono::steady_clock::time_point deadline) {
        int s = ::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
        if (s < 0) return -1;
        int r = ::connect(s, a.ai_addr, a.ai_addrlen);
        if (r < 0 && errno == EINPROGRESS) {
            for (;;) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                pollfd p{s, POLLOUT, 0};
                int ready = ::poll(&p, 1, static_cast<int>(left.count()));
                if (ready < 0 && errno == EINTR) continue;
                if (ready > 0) {
                    int error = 0;
                    socklen_t size = sizeof error;
                    getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size);
                    r = error == 0 ? 0 : -1;
                }
                break;
            }
        }
        if (r != 0) {
            ::close(s);
            return -1;
        }
        ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
        int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return s;
    }

    std::string mHost;
    int mPort;
    unsigned mTimeoutMs;
    int mSocket = -1;
    PxU64 mWritten = 0;
    std::mutex mMutex;
};

class Pvd final : public PxPvd {
public:
    bool connect(PxPvdTransport& transport, PxPvdInstrumentationFlags flags) override {
        if (mConnected) {
            if (&transport == mTransport) return true;
            PX_REPORT(eINVALID_OPERATION, "the visual debugger is connected to another transport");
            return false;
        }
        if (!transport.connect()) return false;
        const PxU8 greeting[8] = {'Z', 'P', 'V', 'D', 1, flags.raw(), 0, 0};
        transport.lock();
        bool sent = transport.write(greeting, sizeof greeting);
        transport.unlock();
        if (!sent) {
            transport.disconnect();
            return false;
        }
        mTransport = &transport;
        mFlags = flags;
        mConnected = true;
        return true;
    }

    void disconnect() override {
        if (!mConnected) return;
        mTransport->disconnect();
        mConnected = false;
    }

    bool isConnected(bool useCachedStatus) override {
        if (!useCachedStatus && mConnected && !mTransport->isConnected()) mConnected = false;
        return mConnected;
    }

    PxPvdTransport* getTransport() override { return mTransport; }
    PxPvdInstrumentationFlags getInstrumentationFlags() override { return mFlags; }

    void release() override {
        disconnect();
        sdk::destroy(this);
    }

private:
    PxPvdTransport* mTransport = nullptr;
    PxPvdInstrumentationFlags mFlags;
    bool mConnected = false;
};

}  // namespace

PxPvd* PxCreatePvd(PxFoundation& foundation) {
    if (&foundation != PxGetFoundation()) return nullptr;
    return sdk::create<Pvd>("PxPvd");
}

PxPvdTransport* PxDefaultPvdSocketTransportCreate(const char* host, int port, unsigned int timeoutInMilliseconds) {
    if (host == nullptr || port < 1 || port > 65535) {
        PX_REPORT(eINVALID_PARAMETER, "visual debugger transport needs a host and a port from 1 to 65535 (got %d)", port);
        return nullptr;
    }
    return sdk::create<SocketTransport>("PxPvdTransport", host, port, timeoutInMilliseconds);
}

}  // namespace physx
