#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstring>

namespace
{
std::vector<MessageIdentifier*>* gRegisteredMessages = nullptr;
}

MessageIdentifier::MessageIdentifier(const char* name, int options_, int parameterClassId_,
                                     const char* scriptParamName_)
    : messageName(name), scriptParamName(scriptParamName_), messageID(-1), parameterClassId(parameterClassId_),
      options(options_)
{
    GetRegisteredMessages().push_back(this);
}

std::vector<MessageIdentifier*>& MessageIdentifier::GetRegisteredMessages()
{
    if (gRegisteredMessages == nullptr)
        gRegisteredMessages = new std::vector<MessageIdentifier*>();
    return *gRegisteredMessages;
}

void CleanupMessageIdentifierList()
{
    delete gRegisteredMessages;
    gRegisteredMessages = nullptr;
}

void MessageData::SetFloat(float value)
{
    type = kMessageParameterFloat;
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
