#pragma once

// A message that engine code sends to components: its name (also the name of
// the script method that receives it), the type of its one parameter and its
// option bits. Each constant registers itself at static initialisation, in
// declaration order; numbering happens once at engine start-up.

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"

struct MonoObject;
class Object;

// Parameter types beyond engine class IDs.
enum MessageParameterType
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterMonoObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVector3 = 100005,
    kMessageParameterRootMotion = 100006,
};

struct MessageIdentifier
{
    enum Options
    {
        kNoOptions = 0,
        // Scripts may receive it.
        kSendToScripts = 1,
        // Delivered to observers by the notification manager, not through
        // the message handler.
        kUseNotificationManager = 2,
        // Not delivered to disabled script behaviours.
        kDontSendToDisables = 4,
    };

    const char* messageName;
    const char* scriptParamName;
    int messageID;
    int parameterClassId;
    int options;

    // A program-wide constant: registers itself, and leaves the register
    // when it goes.
    MessageIdentifier(const char* name, int options, int parameterClassId = kMessageParameterNone,
                      const char* scriptParamName = nullptr);
    // A plain record (the numbered copies); not registered.
    MessageIdentifier() : messageName(nullptr), scriptParamName(nullptr), messageID(-1), parameterClassId(0), options(1)
    {
    }
    // Copies are plain records too.
    MessageIdentifier(const MessageIdentifier& other);
    MessageIdentifier& operator=(const MessageIdentifier& other);
    ~MessageIdentifier();

    // The registered constants in registration order. The list is made on
    // first use and freed by CleanupMessageIdentifierList; made again after
    // that (a later engine start in the same process), it lists the same
    // constants.
    static std::vector<MessageIdentifier*>& GetRegisteredMessages();
    static bool RegisteredMessagesListExists();

private:
    // The register itself: a chain through the constants, which costs no
    // allocation and outlives the list.
    bool m_Registered = false;
    MessageIdentifier* m_NextRegistered = nullptr;
};

// Frees the list of registered constants (the engine's clean-up).
void CleanupMessageIdentifierList();

// The argument of every send. The data word holds an engine object, an int,
// a 0/1 bool, a float's bits or a pointer, by type.
struct MessageData
{
    int type;
    intptr_t data;
    MonoObject* scriptingObject;

    MessageData() : type(0), data(0), scriptingObject(nullptr) {}

    void SetObject(Object* object, ClassID classID)
    {
        type = classID;
        data = reinterpret_cast<intptr_t>(object);
    }
    void SetInt(int value)
    {
        type = kMessageParameterInt;
        data = value;
    }
    void SetBool(bool value)
    {
        type = kMessageParameterBool;
        data = value ? 1 : 0;
    }
    void SetFloat(float value);
    void SetPointer(int pointerType, void* pointer)
    {
        type = pointerType;
        data = reinterpret_cast<intptr_t>(pointer);
    }
    void SetMonoObject(MonoObject* object)
    {
        type = kMessageParameterMonoObject;
        scriptingObject = object;
    }

    Object* GetObject() const { return reinterpret_cast<Object*>(data); }
    int GetInt() const { return int(data); }
    bool GetBool() const { return data != 0; }
    float GetFloat() const;
    void* GetPointer() const { return reinterpret_cast<void*>(data); }
};

