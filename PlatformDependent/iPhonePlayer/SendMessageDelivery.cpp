/*
 * Turns queued native messages into managed values and sends them to script methods in the scene.
 * The queue calls SceneReceiver once per message; the target is looked up first, so a message
 * whose path finds nothing builds no managed value.
 */
#include <vector>

#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Misc/Transform.h"

namespace
{
const int kMaxValueDepth = 10;
// Counts the MessageValueToManaged calls now nested. It is a plain shared int without a lock, so
// conversions must stay on one thread.
int gValueDepth = 0;

bool IsValidUTF8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        unsigned char c = (unsigned char)text[i];
        // The lead byte's top bits give the number of bytes that follow: 0xE2 >> 4 is 14, so two
        // follow. A stray continuation byte such as 0x80 matches no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; k++)
        {
            if (((unsigned char)text[i + k] >> 6) != 2)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

class SceneReceiver : public MessageReceiver
{
public:
    bool Deliver(const QueuedMessage& message, bool& received) override
    {
        // The name is a "/"-separated path through the active hierarchy, as a
        // script's GameObject.Find reads it.
        Tavro::Transform* found = FindGameObjectByPath(message.objectName.c_str());
        Tavro::GameObject* object = found != nullptr ? found->GetGameObjectPtr() : nullptr;
        if (object == nullptr)
            return false;
        ScriptingObjectPtr value = MessageValueToManaged(message.value);
        received = SendScriptMessage(*object, message.methodName.c_str(), value);
        return true;
    }
};
} // namespace

ScriptingObjectPtr MessageValueToManaged(const MessageValue& value)
{
    // Ten nested levels convert, at depths 0 to 9; a value inside the tenth becomes null.
    // Returning before the increment keeps the counter balanced.
    if (GetCurrentScriptingDomain() == nullptr || gValueDepth >= kMaxValueDepth)
        return nullptr;
    gValueDepth++;
    ScriptingObjectPtr result = nullptr;
    switch (value.type)
    {
        case kMessageValueInt:
        {
            int32_t number = value.intValue;
            result = BoxScriptingValue(GetSystemInt32Class(), &number);
            break;
        }
        case kMessageValueFloat:
        {
            float number = value.floatValue;
            result = BoxScriptingValue(GetSystemSingleClass(), &number);
            break;
        }
        case kMessageValueString:
            // Malformed text still reaches the script, as an empty string rather than null.
            result = (ScriptingObjectPtr)ScriptingStringFromStdString(
                IsValidUTF8(value.stringValue) ? value.stringValue : std::string());
            break;
        case kMessageValueArray:
        {
            ScriptingArrayPtr array = NewScriptingArray(GetSystemObjectClass(), value.children.size());
            for (size_t i = 0; i < value.children.size(); i++)
                SetScriptingArrayObject(array, i, MessageValueToManaged(value.children[i]));
            result = (ScriptingObjectPtr)array;
            break;
        }
        // An unknown type gives null but still passes the decrement below.
        default:
            break;
    }
    gValueDepth--;
    return result;
}

void DrainSendMessageQueue(SendMessageQueue& queue)
{
    SceneReceiver receiver;
    queue.Drain(receiver);
}

void DeliverSendMessageQueue()
{
    DrainSendMessageQueue(GetSendMessageQueue());
}
