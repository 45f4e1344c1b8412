#include "Runtime/Scripting/ScriptingArguments.h"

#include <cstring>

#include "Runtime/Mono/MonoUtility.h"

void ScriptingArguments::Clear()
{
    memset(values, 0, sizeof(values));
    memset(pointers, 0, sizeof(pointers));
    memset(types, 0, sizeof(types));
    count = 0;
}

// The pointers point into this block: it is not copyable, so they cannot be
// left pointing into a copy that has gone.
void ScriptingArguments::AddBoolean(bool value)
{
    // Managed bools are one byte; the value word is zeroed, so its first byte
    // is the bool on this little-endian machine.
    values[count] = value ? 1 : 0;
    pointers[count] = &values[count];
    types[count] = kBoolean;
    count++;
}

void ScriptingArguments::AddInt(int value)
{
    memcpy(&values[count], &value, sizeof(value));
    pointers[count] = &values[count];
    types[count] = kInt;
    count++;
}

void ScriptingArguments::AddFloat(float value)
{
    memcpy(&values[count], &value, sizeof(value));
    pointers[count] = &values[count];
    types[count] = kFloat;
    count++;
}

int ScriptingArguments::AddString(const char* utf8)
{
    pointers[count] = ScriptingStringFromUTF8OrEmpty(utf8);
    types[count] = kString;
    return ++count;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    pointers[count] = object;
    types[count] = kObject;
    count++;
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    pointers[count] = array;
    types[count] = kArray;
    count++;
}
