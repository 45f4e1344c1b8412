#include "Runtime/BaseClasses/MessageHandler.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{

std::vector<MessageForwarder>& RegisteredForwarders()
{
    static std::vector<MessageForwarder> forwarders;
    return forwarders;
}

MessageForwarder& ForwarderForRegistration(ClassID classID)
{
    std::vector<MessageForwarder>& forwarders = RegisteredForwarders();
    if (forwarders.size() < size_t(classID) + 1)
        forwarders.resize(size_t(classID) + 1);
    return forwarders[classID];
}

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

bool SameScriptParamName(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}

// Numbers the registered messages whose notification bit equals the given
// value, in name order, and stores each ID in its constant.
std::vector<MessageIdentifier> NumberMessages(bool notifications, bool reportConflicts)
{
    std::map<const char*, MessageIdentifier, CStringLess> byName;
    std::vector<MessageIdentifier*>& registered = MessageIdentifier::GetRegisteredMessages();
    for (MessageIdentifier* message : registered)
    {
        bool isNotification = (message->options & MessageIdentifier::kUseNotificationManager) != 0;
        if (isNotification != notifications)
            continue;
        std::map<const char*, MessageIdentifier, CStringLess>::iterator found = byName.find(message->messageName);
        if (found == byName.end())
        {
            byName.insert(std::make_pair(message->messageName, *message));
            continue;
        }
        if (!reportConflicts)
            continue;
        const MessageIdentifier& first = found->second;
        std::string name = message->messageName;
        if (first.parameterClassId != message->parameterClassId)
            ErrorString("There are conflicting definitions of the message: " + name +
                        ". The parameter of one message has to be the same across all definitions of that message.");
        else if (!SameScriptParamName(first.scriptParamName, message->scriptParamName))
            ErrorString("There are conflicting definitions of the message: " + name +
                        ". The parameter of one message has to be the same across all definitions of that message.");
        if (first.options != message->options)
            ErrorString("There are conflicting options of the message: " + name);
    }

    std::vector<MessageIdentifier> numbered(byName.size());
    std::map<std::string, int> ids;
    int index = 0;
    for (std::map<const char*, MessageIdentifier, CStringLess>::iterator i = byName.begin(); i != byName.end();
         ++i, ++index)
    {
        numbered[index] = i->second;
        numbered[index].messageID = index;
        ids[i->first] = index;
    }
    for (MessageIdentifier* message : registered)
    {
        bool isNotification = (message->options & MessageIdentifier::kUseNotificationManager) != 0;
        if (isNotification != notifications)
            continue;
        std::map<std::string, int>::iterator found = ids.find(message->messageName);
        if (found != ids.end())
            message->messageID = found->second;
    }
    return numbered;
}

} // namespace

// ---------------------------------------------------------------------------
// MessageForwarder

void MessageForwarder::RegisterMessageCallback(int messageID, MessagePtr handler, int parameterClassID)
{
    if (messageID < 0)
        return;
    if (m_SupportedMessages.size() < size_t(messageID) + 1)
    {
        m_SupportedMessages.resize(size_t(messageID) + 1, nullptr);
        m_SupportedMessagesParameter.resize(size_t(messageID) + 1, 0);
    }
    m_SupportedMessages[messageID] = handler;
    m_SupportedMessagesParameter[messageID] = parameterClassID;
}

void MessageForwarder::RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr canHandle)
{
    m_GeneralMessage = handler;
    m_CanHandleGeneralMessage = canHandle;
}

MessagePtr MessageForwarder::GetMessageHandler(int messageID) const
{
    if (messageID < 0 || size_t(messageID) >= m_SupportedMessages.size())
        return nullptr;
    return m_SupportedMessages[messageID];
}

int MessageForwarder::GetExpectedParameter(int messageID) const
{
    if (messageID < 0 || size_t(messageID) >= m_SupportedMessagesParameter.size())
        return 0;
    return m_SupportedMessagesParameter[messageID];
}

bool MessageForwarder::HasHandler(const MessageIdentifier& message) const
{
    if (GetMessageHandler(message.messageID) != nullptr)
        return true;
    return m_GeneralMessage != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0;
}

void MessageForwarder::HandleMessage(void* receiver, int messageID, MessageData& data) const
{
    MessagePtr handler = GetMessageHandler(messageID);
    if (handler == nullptr)
        handler = m_GeneralMessage;
    if (handler != nullptr)
        handler(receiver, messageID, data);
}

bool MessageForwarder::CanHandleMessage(void* receiver, int messageID, MessageData& data) const
{
    if (GetMessageHandler(messageID) != nullptr)
        return true;
    const MessageHandler& handler = ::GetMessageHandler();
    if (m_GeneralMessage == nullptr || messageID < 0 || messageID >= handler.GetMessageCount())
        return false;
    if ((handler.GetMessageIdentifier(messageID).options & MessageIdentifier::kSendToScripts) == 0)
        return false;
    return m_CanHandleGeneralMessage == nullptr || m_CanHandleGeneralMessage(receiver, messageID, data);
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    if (m_SupportedMessages.size() < base.m_SupportedMessages.size())
    {
        m_SupportedMessages.resize(base.m_SupportedMessages.size(), nullptr);
        m_SupportedMessagesParameter.resize(base.m_SupportedMessages.size(), 0);
    }
    for (size_t i = 0; i < base.m_SupportedMessages.size(); ++i)
    {
        if (m_SupportedMessages[i] == nullptr && base.m_SupportedMessages[i] != nullptr)
        {
            m_SupportedMessages[i] = base.m_SupportedMessages[i];
            m_SupportedMessagesParameter[i] = base.m_SupportedMessagesParameter[i];
        }
    }
    if (m_GeneralMessage == nullptr)
    {
        m_GeneralMessage = base.m_GeneralMessage;
        m_CanHandleGeneralMessage = base.m_CanHandleGeneralMessage;
    }
}

// ---------------------------------------------------------------------------
// MessageHandler

MessageHandler& GetMessageHandler()
{
    static MessageHandler handler;
    return handler;
}

void MessageHandler::InitializeMessageIdentifiers()
{
    GetBuiltinMessageCount();
    m_MessageIDs = NumberMessages(false, true);
    m_MessageNameToIndex.clear();
    for (const MessageIdentifier& message : m_MessageIDs)
        m_MessageNameToIndex[message.messageName] = message.messageID;
}

std::vector<MessageIdentifier> InitializeNotificationIdentifiers()
{
    return NumberMessages(true, false);
}

void MessageHandler::Initialize(std::vector<MessageForwarder>& forwarders)
{
    m_Forwarder = forwarders;
    m_ClassCount = int(m_Forwarder.size());
    m_MessageCount = int(m_MessageIDs.size());
    m_SupportedMessages.Resize(0);
    m_SupportedMessages.Resize(UInt32(m_ClassCount) * UInt32(m_MessageCount), false);
    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        const MessageForwarder& forwarder = m_Forwarder[classID];
        for (int m = 0; m < m_MessageCount; ++m)
        {
            const MessageIdentifier& message = m_MessageIDs[m];
            if (!forwarder.HasHandler(message))
                continue;
            int expected = forwarder.GetMessageHandler(m) ? forwarder.GetExpectedParameter(m) : 0;
            if (expected != 0 && expected != message.parameterClassId)
            {
                ErrorString(FormatToString("The message: %s in the class with classID: %d uses a parameter type "
                                           "that is different from the message's parameter type: %d != %d.",
                                           message.messageName, classID, expected, message.parameterClassId));
                continue;
            }
            m_SupportedMessages.Set(UInt32(classID) + UInt32(m_ClassCount) * UInt32(m));
        }
    }
}

bool MessageHandler::CanClassHandleMessage(void* receiver, ClassID classID, int messageID) const
{
    if (classID < 0 || classID >= m_ClassCount)
        return false;
    MessageData empty;
    return m_Forwarder[classID].CanHandleMessage(receiver, messageID, empty);
}

int MessageHandler::MessageNameToIndex(const std::string& name) const
{
    std::map<std::string, int>::const_iterator found = m_MessageNameToIndex.find(name);
    return found == m_MessageNameToIndex.end() ? -1 : found->second;
}

const char* MessageHandler::GetMessageName(int messageID) const
{
    return GetMessageIdentifier(messageID).messageName;
}

int MessageHandler::GetMessageParameterType(int messageID) const
{
    return GetMessageIdentifier(messageID).parameterClassId;
}

const MessageIdentifier& MessageHandler::GetMessageIdentifier(int messageID) const
{
    static const MessageIdentifier none;
    if (messageID < 0 || size_t(messageID) >= m_MessageIDs.size())
        return none;
    return m_MessageIDs[messageID];
}

// ---------------------------------------------------------------------------
// Registration

void RegisterMessageCallback(ClassID classID, const MessageIdentifier& message, MessagePtr handler,
                             int parameterClassID)
{
    if (classID < 0)
        return;
    ForwarderForRegistration(classID).RegisterMessageCallback(message.messageID, handler, parameterClassID);
}

void RegisterAllMessagesCallback(ClassID classID, MessagePtr handler, CanHandleMessagePtr canHandle)
{
    if (classID < 0)
        return;
    ForwarderForRegistration(classID).RegisterAllMessagesCallback(handler, canHandle);
}

void BuildMessageHandler()
{
    std::vector<MessageForwarder>& forwarders = RegisteredForwarders();
    ClassID highest = Object::GetHighestRegisteredClassID();
    size_t count = highest < 0 ? 1 : size_t(highest) + 1;
    forwarders.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const ObjectClassInfo* info = Object::ClassIDToClassInfo(ClassID(i));
        if (info == nullptr)
            continue;
        for (const ObjectClassInfo* ancestor = info->parent; ancestor && ancestor->classID != kObjectClassID;
             ancestor = ancestor->parent)
        {
            if (ancestor->classID >= 0 && size_t(ancestor->classID) < count)
                forwarders[i].AddBaseMessages(forwarders[ancestor->classID]);
        }
    }
    GetMessageHandler().Initialize(forwarders);
    forwarders.clear();
}
