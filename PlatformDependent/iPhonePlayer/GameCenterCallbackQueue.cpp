/*
 * Two lists under one mutex carry work from any thread to the main thread, where DeliverOnce
 * empties the completions first and then takes a single entry. A completion may therefore queue an
 * entry that goes out in the same delivery, if no older one is waiting.
 */
#include "PlatformDependent/iPhonePlayer/GameCenterCallbackQueue.h"

void GameCenterCallbackQueue::Queue(const char* name, int value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.push_back(Entry{name, value});
}

void GameCenterCallbackQueue::PostToMainThread(std::function<void()> completion)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Completions.push_back(std::move(completion));
}

bool GameCenterCallbackQueue::DeliverOnce(const std::function<void(const Entry&)>& deliver)
{
    // Completions posted while these run wait for the next delivery.
    std::deque<std::function<void()>> completions;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Swapping takes the whole batch in one step, so the lock is free while the completions
        // run.
        completions.swap(m_Completions);
    }
    for (std::function<void()>& completion : completions)
        completion();

    Entry entry;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Entries.empty())
            return false;
        entry = m_Entries.front();
        m_Entries.pop_front();
    }
    // An entry with a null name is used up without a call, and the result is still true.
    if (entry.name != nullptr)
        deliver(entry);
    return true;
}

size_t GameCenterCallbackQueue::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

size_t GameCenterCallbackQueue::GetPostedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Completions.size();
}

void GameCenterCallbackQueue::Clear()
{
    // Declared before the lock, so it is destroyed after the unlock: whatever the dropped
    // completions captured is released without the mutex held.
    std::deque<std::function<void()>> completions;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.clear();
    completions.swap(m_Completions);
}

GameCenterCallbackQueue& GetGameCenterCallbackQueue()
{
    // Never destroyed: the kit's last completion may post while the process
    // exits.
    static GameCenterCallbackQueue* queue = new GameCenterCallbackQueue();
    return *queue;
}
