/*
 * Gives GUI event records value semantics: each record owns its own heap copy of the command name,
 * so queued, stored and dispatched copies can be changed or destroyed independently.
 */
#include "Runtime/IMGUI/GUIEvent.h"

#include <cstring>

namespace
{
char* CopyName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    size_t length = strlen(name);
    char* copy = new char[length + 1];
    memcpy(copy, name, length + 1);
    return copy;
}
} // namespace

// The pointer must be null before the assignment, which frees whatever name it finds there.
GUIEventRecord::GUIEventRecord(const GUIEventRecord& other) : commandName(nullptr)
{
    *this = other;
}

GUIEventRecord& GUIEventRecord::operator=(const GUIEventRecord& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.commandName);
    return *this;
}

GUIEventRecord::~GUIEventRecord()
{
    delete[] commandName;
}

void GUIEventRecord::Init()
{
    delete[] commandName;
    commandName = nullptr;
    type = kGUIIgnore;
    mousePosition = Vector2f(0.0F, 0.0F);
    delta = Vector2f(0.0F, 0.0F);
    button = 0;
    modifiers = 0;
    pressure = 0.0F;
    clickCount = 0;
    character = 0;
    keyCode = 0;
}

void GUIEventRecord::SetCommandName(const char* name)
{
    // Copied before the old name is freed, so passing the record's own name works.
    char* copy = CopyName(name);
    delete[] commandName;
    commandName = copy;
}
