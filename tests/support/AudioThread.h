// A host's audio thread in a test: runs one block of work after another, back to back, on a
// thread of its own until it is destroyed. Can be paused, as a host stops
// its audio while it prepares the plug-in anew.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace vortane::test
{
class AudioThread
{
public:
    explicit AudioThread (std::function<void()> processOneBlock) :
        block (std::move (processOneBlock)), thread ([this]
                                                     { run(); })
    {
    }

    ~AudioThread()
    {
        stopping = true;
        thread.join();
    }

    int blocks() const noexcept { return done.load(); }

    /** Returns once the thread is between blocks and stays there until resume(). */
    void pause()
    {
        pauseWanted = true;
        while (! paused)
            std::this_thread::yield();
    }

    void resume()
    {
        pauseWanted = false;
        while (paused)
            std::this_thread::yield();
    }

private:
    void run()
    {
        while (! stopping)
        {
            paused = pauseWanted.load();
            if (paused)
            {
                std::this_thread::yield();
                continue;
            }
            block();
            ++done;
            std::this_thread::yield();
        }
        paused = false;
    }

    std::function<void()> block;
    std::atomic<bool> stopping { false }, pauseWanted { false }, paused { false };
    std::atomic<int> done { 0 };
    std::thread thread; // last: starts once everything it reads exists
};
} // namespace vortane::test
