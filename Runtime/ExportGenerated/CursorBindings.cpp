// Internal calls of TavroEngine.Cursor over the software cursor.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"

namespace
{
struct Vector2Value
{
    float x, y;
};

// The mode is not consulted: the player always draws the cursor itself.
void Cursor_INTERNAL_CALL_SetCursor(ScriptingObjectPtr texture, const Vector2Value* hotspot, int)
{
    Object* image = ScriptingObjectToNativeObject(texture);
    SetCursor(image, hotspot->x, hotspot->y);
}
} // namespace

void RegisterCursorBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Cursor::INTERNAL_CALL_SetCursor", (const void*)&Cursor_INTERNAL_CALL_SetCursor},
    };
    RegisterInternalCalls(kCalls);
}
