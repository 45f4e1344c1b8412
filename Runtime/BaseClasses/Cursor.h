#pragma once

// The cursor image the engine draws itself, on top of each frame, at the
// pointer position. The player settings give the default; scripts may set
// another.

#include "Runtime/BaseClasses/InstanceID.h"

class Object;

struct CursorRecord
{
    UInt32 handle;
    // Instance ID of the Texture2D, 0 for none.
    InstanceID texture;
    float hotSpotX;
    float hotSpotY;
};

// What drawing the cursor needs of the graphics and input areas.
struct SoftwareCursorServices
{
    // The texture's graphics-device texture ID, the key of the cursor cache.
    UInt32 (*deviceTextureKey)(Object& texture);
    int (*textureWidth)(Object& texture);
    int (*textureHeight)(Object& texture);
    // The screen manager's cursor-visible query.
    bool (*isCursorVisible)();
    // The pointer position in window pixels (y up).
    void (*getPointerPosition)(float& x, float& y);
    // Draws the texture into the rectangle over the whole window in pixel
    // space, with the colour; the service saves and restores the matrices.
    void (*drawTexture)(Object& texture, float left, float top, float width, float height, const float color[4]);
};
void SetSoftwareCursorServices(const SoftwareCursorServices* services);

// With null, nothing changes.
void SetDefaultCursor(Object* texture, float hotSpotX, float hotSpotY);
// With null, the default comes back; the same texture with (nearly) the same
// hot spot reuses its cached record.
void SetCursor(Object* texture, float hotSpotX, float hotSpotY);
void DrawSoftwareCursor();
void CleanupCursor();

// The records as they are (a zero record before any cursor is set).
CursorRecord GetCurrentCursor();
CursorRecord GetDefaultCursor();
