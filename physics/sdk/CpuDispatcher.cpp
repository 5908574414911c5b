// The default CPU dispatcher: a fixed set of worker threads, named
// "PxWorker%02d", that take tasks from one shared queue.
#include "PxExtensions.h"

#include "internal/Sdk.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace physx {
namespace {

class DefaultCpuDispatcher final : public PxDefaultCpuDispatcher {
public:
    DefaultCpuDispatcher(PxU32 numThreads, const PxU32* affinityMasks) {
        // No reserve up front: a count far beyond what can be started would make
        // it throw. Growth and thread start both fail inside the try below.
        for (PxU32 i = 0; i < numThreads; ++i) {
            try {
                mWorkers.emplace_back([this] { work(); });
            } catch (...) {
                PX_REPORT(eOUT_OF_MEMORY, "worker thread %u of %u could not be started", i, numThreads);
                break;
            }
            // Thread names hold at most 15 characters.
            char name[32];
            std::snprintf(name, sizeof name, "PxWorker%02u", i);
            name[15] = '\0';
            pthread_setname_np(mWorkers.back().native_handle(), name);
            if (affinityMasks && affinityMasks[i] != 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int cpu = 0; cpu < 32; ++cpu)
                    if (affinityMasks[i] & (1u << cpu)) CPU_SET(cpu, &set);
                pthread_setaffinity_np(mWorkers.back().native_handle(), sizeof set, &set);
            }
        }
    }

    void submitTask(PxBaseTask& task) override {
        if (mWorkers.empty()) {
            runTask(task);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mQueue.push_back(&task);
        }
        mWake.notify_one();
    }

    PxU32 getWorkerCount() const override { return static_cast<PxU32>(mWorkers.size()); }

    void release() override {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        for (std::thread& worker : mWorkers) worker.join();
        delete this;
    }

private:
    static void runTask(PxBaseTask& task) {
        task.run();
        task.release();
    }

    void work() {
        for (;;) {
            PxBaseTask* task;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mWake.wait(lock, [this] { return mStopping || !mQueue.empty(); });
                // Tasks already queued still run before the worker ends.
                if (mQueue.empty()) return;
                task = mQueue.front();
                mQueue.pop_front();
            }
            runTask(*task);
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<PxBaseTask*> mQueue;
    bool mStopping = false;
    std::vector<std::thread> mWorkers;
};

}  // namespace

PxDefaultCpuDispatcher* PxDefaultCpuDispatcherCreate(PxU32 numThreads, const PxU32* affinityMasks) {
    return new (std::nothrow) DefaultCpuDispatcher(numThreads, affinityMasks);
}

}  // namespace physx
