// Internal calls of TavroEngine.GUI that reach the GUI's renderer: its clip
// texture and the blend and blit materials.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/IMGUI/Rendering/GUIRendering.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"

namespace
{
void GUI_InitializeGUIClipTexture()
{
    InitializeGUIClipTexture();
}

ScriptingObjectPtr GUI_get_blendMaterial()
{
    return GetOrCreateScriptingObject(GetGUIBlendMaterial());
}

ScriptingObjectPtr GUI_get_blitMaterial()
{
    return GetOrCreateScriptingObject(GetGUIBlitMaterial());
}
// The textured quad record of TavroEngine.GUI, field for field.
struct DrawTextureArguments
{
    // Both sides read this memory by offset, so a field that is moved, resized or inserted here
    // needs the same change in the managed record.
    Rectf screenRect;
    ScriptingObjectPtr texture;
    Rectf sourceRect;
    int leftBorder;
    int rightBorder;
    int topBorder;
    int bottomBorder;
    ColorRGBAf color;
    ScriptingObjectPtr material;
};

void GUI_Internal_DrawTexture(const DrawTextureArguments* a)
{
    Texture* texture = ScriptingObjectToObject<Texture>(a->texture);
    Material* material = ScriptingObjectToObject<Material>(a->material);
    DrawGUITexture(a->screenRect, texture, a->sourceRect, a->leftBorder, a->rightBorder, a->topBorder,
                   a->bottomBorder, ColorRGBA32(a->color), material);
}

void GUI_Internal_GetTextureSize(ScriptingObjectPtr managed, Vector2f* size)
{
    // The null test below is still needed after the throwing lookup: a raise returns to native
    // code and the exception unwinds later, so the size is set to 0 by 0 meanwhile.
    Texture* texture = ScriptingObjectToObjectOrThrow<Texture>(managed);
    *size = texture != nullptr ? Vector2f((float)texture->GetDataWidth(), (float)texture->GetDataHeight())
                               : Vector2f(0.0F, 0.0F);
}
} // namespace

void RegisterGUIRenderingInternalCalls()
{
    // A second call returns before registering, which keeps these names out of the list that
    // GetInternalCallsBoundAgain reports.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
// One pair of tokens makes both the managed name and the function: CALL(GUI, get_blitMaterial)
// gives "TavroEngine.GUI::get_blitMaterial" and &GUI_get_blitMaterial.
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}
    static const InternalCallEntry kCalls[] = {
        CALL(GUI, InitializeGUIClipTexture),
        CALL(GUI, get_blendMaterial),
        CALL(GUI, get_blitMaterial),
        CALL(GUI, Internal_DrawTexture),
        CALL(GUI, Internal_GetTextureSize),
    };
#undef CALL
    RegisterInternalCalls(kCalls);
}
