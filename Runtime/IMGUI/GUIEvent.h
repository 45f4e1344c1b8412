#pragma once

// The native GUI event: what one immediate-mode GUI pass works on. The GUI
// manager queues records by value and copies each into the GUI state's
// master event for its dispatch; managed TavroEngine.Event objects wrap a
// record by pointer.

#include "Runtime/Math/Vector2.h"
#include "Runtime/BaseClasses/InstanceID.h"

enum GUIEventType
{
    kGUIMouseDown = 0,
    kGUIMouseUp = 1,
    kGUIMouseMove = 2,
    kGUIMouseDrag = 3,
    kGUIKeyDown = 4,
    kGUIKeyUp = 5,
    kGUIScrollWheel = 6,
    kGUIRepaint = 7,
    kGUILayout = 8,
    kGUIDragUpdated = 9,
    kGUIDragPerform = 10,
    kGUIIgnore = 11,
    kGUIUsed = 12,
    kGUIValidateCommand = 13,
    kGUIExecuteCommand = 14,
};

enum GUIEventModifiers
{
    kGUIModifier1 = 1,
    kGUIModifier2 = 2,
    kGUIModifier4 = 4,
    kGUIModifier8 = 8,
    kGUIModifier16 = 16,
    kGUIModifier32 = 32,
    kGUIFunctionKey = 64,
};

struct GUIEventRecord
{
    UInt32 type;
    Vector2f mousePosition;
    Vector2f delta;
    SInt32 button;
    SInt32 modifiers;
    float pressure;
    SInt32 clickCount;
    UInt16 character;
    UInt16 keyCode;
    // Owned; null when the event carries no command name.
    char* commandName;

    GUIEventRecord() : commandName(nullptr) { Init(); }
    GUIEventRecord(const GUIEventRecord& other);
    GUIEventRecord& operator=(const GUIEventRecord& other);
    ~GUIEventRecord();

    // Type 11 (ignore), every other field zero, no command name.
    void Init();
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandName != nullptr ? commandName : ""; }
};
