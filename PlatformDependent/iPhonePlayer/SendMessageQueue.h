#pragma once
// Answers of native code to the scripts: a message by name to a named game
// object, queued from any thread and delivered once per frame on the main
// thread from inside the engine frame.
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingTypes.h"

enum MessageValueType
{
    kMessageValueNone = 0,
    kMessageValueInt = 2,
    kMessageValueFloat = 3,
    kMessageValueString = 4,
    kMessageValueArray = 5,
};

struct MessageValue
{
    int type = kMessageValueNone;
    int intValue = -1;
    float floatValue = -1.0f;
    std::string stringValue;
    std::vector<MessageValue> children;
};

struct QueuedMessage
{
    std::string objectName;
    std::string methodName;
    MessageValue value;
};

// Delivery of one message: false when no object has the name; `received`
// tells whether any component had the method.
class MessageReceiver
{
public:
    virtual ~MessageReceiver() {}
    virtual bool Deliver(const QueuedMessage& message, bool& received) = 0;
};

class SendMessageQueue
{
public:
    void Enqueue(const QueuedMessage* messages, int count);
    // Delivers the queued messages in order and takes them off the queue,
    // with the answers receivers queue on this thread meanwhile (at most
    // kMaxFollowUpsPerDrain of them); other threads wait for the drain's end.
    void Drain(MessageReceiver& receiver);
    static const size_t kMaxFollowUpsPerDrain = 1024;
    size_t GetCount();

private:
    std::recursive_mutex m_Mutex;
    std::vector<QueuedMessage> m_Messages;
};

SendMessageQueue& GetSendMessageQueue();
void EnqueueMessages(SendMessageQueue& queue, int count, const QueuedMessage* messages);
void SendMessageToObject(const char* objectName, const char* methodName, const char* argument);
// Nesting deeper than 10 levels gives null.
ScriptingObjectPtr MessageValueToManaged(const MessageValue& value);
// Delivers through the scene's game objects and script behaviours.
void DrainSendMessageQueue(SendMessageQueue& queue);
// The frame's delivery step: drains the process-wide queue.
void DeliverSendMessageQueue();
