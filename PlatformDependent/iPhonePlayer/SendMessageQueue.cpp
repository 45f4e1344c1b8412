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
    // Only what was queued when the drain began is delivered now: a receiver
    // that answers by queueing another message (on this thread, under the
    // recursive lock) kept the old loop, which re-read the length, going for
    // ever. Its message waits for the next frame's drain, and senders on
    // other threads are not held up while the scripts run.
    std::vector<QueuedMessage> messages;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        messages.swap(m_Messages);
    }
    for (const QueuedMessage& message : messages)
    {
        bool received = false;
        if (!receiver.Deliver(message, received))
            ConsolePrintf("SendMessage: object %s not found!\n", message.objectName.c_str());
        else if (!received)
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                          message.methodName.c_str());
    }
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
