#pragma once
// The two roads from the game service to the scripts, both ending on the
// main thread:
// - the kit's completions run on its worker threads; they are posted here
//   and run on the main thread, in the order they were posted, at the next
//   delivery (there they create textures and fill managed records);
// - results the scripts hear one per frame are queued as a method name and
//   an integer (kNoArgument: the method takes none).
// A delivery pops under the lock and calls after unlocking, so a managed
// callback may queue or post again without waiting on itself.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class GameCenterCallbackQueue
{
public:
    static const int kNoArgument = -1000;

    struct Entry
    {
        // A static text, never freed.
        const char* name;
        int value;
    };

    // Any thread.
    void Queue(const char* name, int value = kNoArgument);
    void PostToMainThread(std::function<void()> completion);

    // Main thread: runs every completion posted so far, then hands the
    // oldest queued entry, when there is one, to `deliver`; false when none
    // was queued.
    bool DeliverOnce(const std::function<void(const Entry&)>& deliver);

    size_t GetQueuedCount() const;
    size_t GetPostedCount() const;
    // Drops everything queued and posted.
    void Clear();

private:
    mutable std::mutex m_Mutex;
    std::deque<Entry> m_Entries;
    std::deque<std::function<void()>> m_Completions;
};

GameCenterCallbackQueue& GetGameCenterCallbackQueue();
