#pragma once

// Delivery of messages to components. Each class registers a handler per
// message (or one generic handler); after all classes registered, the
// message handler builds a class x message bit matrix so that a send is one
// bit test per component.

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/BitArray.h"

typedef void (*MessagePtr)(void* receiver, int messageIndex, MessageData& data);
typedef bool (*CanHandleMessagePtr)(void* receiver, int messageIndex, MessageData& data);

class MessageForwarder
{
public:
    MessageForwarder() : m_GeneralMessage(nullptr), m_CanHandleGeneralMessage(nullptr) {}

    void RegisterMessageCallback(int messageID, MessagePtr handler, int parameterClassID);
    void RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr canHandle);

    // A specific handler for the ID, or else a generic handler when scripts
    // may receive the message.
    bool HasHandler(const MessageIdentifier& message) const;
    void HandleMessage(void* receiver, int messageID, MessageData& data) const;
    bool CanHandleMessage(void* receiver, int messageID, MessageData& data) const;

    MessagePtr GetMessageHandler(int messageID) const;
    int GetExpectedParameter(int messageID) const;
    MessagePtr GetGeneralMessage() const { return m_GeneralMessage; }

    // Takes the ancestor's handlers where this class has none.
    void AddBaseMessages(const MessageForwarder& base);

private:
    std::vector<MessagePtr> m_SupportedMessages;
    std::vector<int> m_SupportedMessagesParameter;
    MessagePtr m_GeneralMessage;
    CanHandleMessagePtr m_CanHandleGeneralMessage;
};

class MessageHandler
{
public:
    MessageHandler() : m_ClassCount(0), m_MessageCount(0) {}

    // Numbers the registered messages that are not notifications, by name.
    void InitializeMessageIdentifiers();
    // Takes the merged registrations and builds the bit matrix.
    void Initialize(std::vector<MessageForwarder>& forwarders);

    bool HasMessageCallback(ClassID classID, int messageID) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        return m_SupportedMessages.Test(UInt32(classID) + UInt32(m_ClassCount) * UInt32(messageID));
    }
    void HandleMessage(void* receiver, ClassID classID, int messageID, MessageData& data) const
    {
        m_Forwarder[classID].HandleMessage(receiver, messageID, data);
    }
    bool CanClassHandleMessage(void* receiver, ClassID classID, int messageID) const;

    // The numbered messages.
    int GetMessageCount() const { return int(m_MessageIDs.size()); }
    int GetClassCount() const { return m_ClassCount; }
    // -1 for a name that is not numbered.
    int MessageNameToIndex(const std::string& name) const;
    const char* GetMessageName(int messageID) const;
    int GetMessageParameterType(int messageID) const;
    const MessageIdentifier& GetMessageIdentifier(int messageID) const;

private:
    BitArray m_SupportedMessages;
    std::vector<MessageForwarder> m_Forwarder;
    int m_ClassCount;
    int m_MessageCount;
    std::vector<MessageIdentifier> m_MessageIDs;
    std::map<std::string, int> m_MessageNameToIndex;
};

MessageHandler& GetMessageHandler();

// Collected by the classes' initialize callbacks, before the handler is built.
void RegisterMessageCallback(ClassID classID, const MessageIdentifier& message, MessagePtr handler,
                             int parameterClassID);
void RegisterAllMessagesCallback(ClassID classID, MessagePtr handler, CanHandleMessagePtr canHandle);
// Merges each class's registrations with its ancestors' and builds the
// handler; run once the classes' initialize callbacks have registered.
void BuildMessageHandler();

// The notifications (option bit 1) numbered by name in their own sequence,
// for the notification manager; stores each ID in its constant.
std::vector<MessageIdentifier> InitializeNotificationIdentifiers();
