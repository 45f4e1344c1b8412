/*
 * Keeps a register of message constants and packs float arguments into a message's data word. The
 * register is a chain threaded through the constants themselves, with gFirstRegistered and
 * gLastRegistered as its ends; the named constructor appends to it and the destructor unlinks. The
 * vector in gRegisteredMessages is a view built from the chain on request, kept in step while it
 * exists and thrown away by the clean-up without touching the chain.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstring>

namespace
{
std::vector<MessageIdentifier*>* gRegisteredMessages = nullptr;
// The chain of live constants in registration order; plain pointers, set
// before any static constructor runs.
MessageIdentifier* gFirstRegistered = nullptr;
MessageIdentifier* gLastRegistered = nullptr;
} // namespace

MessageIdentifier::MessageIdentifier(const char* name, int options_, int parameterClassId_,
                                     const char* scriptParamName_)
    : messageName(name), scriptParamName(scriptParamName_), messageID(-1), parameterClassId(parameterClassId_),
      options(options_)
{
    m_Registered = true;
    // An empty chain has no last entry, so the first constant becomes both ends.
    if (gLastRegistered != nullptr)
        gLastRegistered->m_NextRegistered = this;
    else
        gFirstRegistered = this;
    gLastRegistered = this;
    if (gRegisteredMessages != nullptr)
        gRegisteredMessages->push_back(this);
}

// m_Registered and m_NextRegistered keep their defaults, false and null, so destroying a copy
// leaves the chain alone.
MessageIdentifier::MessageIdentifier(const MessageIdentifier& other)
    : messageName(other.messageName), scriptParamName(other.scriptParamName), messageID(other.messageID),
      parameterClassId(other.parameterClassId), options(other.options)
{
}

// Leaves the target's own registration as it was: copying the link would break the chain.
MessageIdentifier& MessageIdentifier::operator=(const MessageIdentifier& other)
{
    messageName = other.messageName;
    scriptParamName = other.scriptParamName;
    messageID = other.messageID;
    parameterClassId = other.parameterClassId;
    options = other.options;
    return *this;
}

MessageIdentifier::~MessageIdentifier()
{
    if (!m_Registered)
        return;
    MessageIdentifier* previous = nullptr;
    for (MessageIdentifier* at = gFirstRegistered; at != nullptr; previous = at, at = at->m_NextRegistered)
    {
        if (at != this)
            continue;
        (previous != nullptr ? previous->m_NextRegistered : gFirstRegistered) = m_NextRegistered;
        if (gLastRegistered == this)
            gLastRegistered = previous;
        break;
    }
    if (gRegisteredMessages != nullptr)
    {
        std::vector<MessageIdentifier*>& list = *gRegisteredMessages;
        // erase moves the next entry to index i, so i advances only when nothing was removed.
        for (size_t i = 0; i < list.size();)
            if (list[i] == this)
                list.erase(list.begin() + i);
            else
                ++i;
    }
}

std::vector<MessageIdentifier*>& MessageIdentifier::GetRegisteredMessages()
{
    if (gRegisteredMessages == nullptr)
    {
        gRegisteredMessages = new std::vector<MessageIdentifier*>();
        for (MessageIdentifier* at = gFirstRegistered; at != nullptr; at = at->m_NextRegistered)
            gRegisteredMessages->push_back(at);
    }
    return *gRegisteredMessages;
}

bool MessageIdentifier::RegisteredMessagesListExists()
{
    return gRegisteredMessages != nullptr;
}

void CleanupMessageIdentifierList()
{
    // References from GetRegisteredMessages dangle after this; the null makes the next call
    // rebuild the list from the chain.
    delete gRegisteredMessages;
    gRegisteredMessages = nullptr;
}

void MessageData::SetFloat(float value)
{
    type = kMessageParameterFloat;
    // Going through UInt32 avoids sign extension: -1.0f gives 0xBF800000, and a 64-bit data word
    // holds it with a zero upper half.
    UInt32 bits;
    memcpy(&bits, &value, sizeof(bits));
    data = intptr_t(bits);
}

float MessageData::GetFloat() const
{
    UInt32 bits = UInt32(data);
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}
