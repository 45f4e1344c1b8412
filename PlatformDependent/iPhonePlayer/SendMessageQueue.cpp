#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"

#include "Runtime/Utilities/LogAssert.h"

void SendMessageQueue::Enqueue(const QueuedMessage* messages, int count)
{
    if (messages == nullptr || count <= 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Messages.insert(m_Messages.end(), messages, messages + count);
}

void SendMessageQueue::Drain(MessageReceiver& receiver)
{
    // The lock is held for the whole drain: senders on other threads wait and
    // their messages go to the next frame. A receiver that answers on this
    // thread (the lock is recursive) appends behind the others, and the
    // length is read again after every message, so its answer goes out in
    // this drain. Answers that keep answering would hold the frame for ever:
    // past a bound of follow-ups the rest waits for the next drain.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const size_t limit = m_Messages.size() + kMaxFollowUpsPerDrain;
    size_t index = 0;
    for (; index < m_Messages.size() && index < limit; index++)
    {
        // Copied: delivery may append and so move the stored messages.
        const QueuedMessage message = m_Messages[index];
        bool received = false;
        if (!receiver.Deliver(message, received))
            ConsolePrintf("SendMessage: object %s not found!\n", message.objectName.c_str());
        else if (!received)
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                          message.methodName.c_str());
    }
    if (index < m_Messages.size())
        WarningString("SendMessage: native messages kept answering each other; the rest are delivered next frame");
    // Emptied without giving its storage back.
    m_Messages.erase(m_Messages.begin(), m_Messages.begin() + index);
}

size_t SendMessageQueue::GetCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Messages.size();
}

SendMessageQueue& GetSendMessageQueue()
{
    static SendMessageQueue* queue = new SendMessageQueue();
    return *queue;
}

void EnqueueMessages(SendMessageQueue& queue, int count, const QueuedMessage* messages)
{
    queue.Enqueue(messages, count);
}

void SendMessageToObject(const char* objectName, const char* methodName, const char* argument)
{
    // A native caller without a target or method name has nothing to send;
    // queueing it would only print a not-found line every frame it drains.
    if (objectName == nullptr || methodName == nullptr || objectName[0] == 0 || methodName[0] == 0)
    {
        ErrorString("SendMessage: a native message needs an object name and a method name");
        return;
    }
    QueuedMessage message;
    message.objectName = objectName;
    message.methodName = methodName;
    message.value.type = kMessageValueString;
    message.value.stringValue = argument != nullptr ? argument : "";
    GetSendMessageQueue().Enqueue(&message, 1);
}
