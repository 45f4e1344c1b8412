/*
 * Keeps a default and a current cursor record and draws the current one through a table of service
 * functions. The setters create the shared state on first use; until then drawing does nothing and
 * the getters return zero records. Records hold the texture's instance ID, not a pointer, so
 * DrawSoftwareCursor looks the texture up again on every call.
 */
#include "Runtime/BaseClasses/Cursor.h"

#include <cmath>
#include <map>

#include "Runtime/BaseClasses/BaseObject.h"

namespace
{

struct CursorState
{
    CursorRecord defaultCursor = {};
    CursorRecord currentCursor = {};
    bool hasDefault = false;
    std::map<UInt32, CursorRecord> cache;
};

CursorState* gCursor = nullptr;
SoftwareCursorServices gServices = {};

CursorState& State()
{
    if (gCursor == nullptr)
        gCursor = new CursorState();
    return *gCursor;
}

UInt32 TextureKey(Object& texture)
{
    // Without the device hook, the instance ID serves as the cache key.
    return gServices.deviceTextureKey ? gServices.deviceTextureKey(texture) : UInt32(texture.GetInstanceID());
}

} // namespace

void SetSoftwareCursorServices(const SoftwareCursorServices* services)
{
    // The table is copied, so the caller need not keep its own. Null clears every hook.
    gServices = services ? *services : SoftwareCursorServices();
}

void SetDefaultCursor(Object* texture, float hotSpotX, float hotSpotY)
{
    if (texture == nullptr)
        return;
    CursorState& state = State();
    state.defaultCursor = CursorRecord{0, texture->GetInstanceID(), hotSpotX, hotSpotY};
    // The current cursor changes too, so one set earlier through SetCursor is replaced.
    state.currentCursor = state.defaultCursor;
    state.hasDefault = true;
}

void SetCursor(Object* texture, float hotSpotX, float hotSpotY)
{
    CursorState& state = State();
    if (texture == nullptr)
    {
        state.currentCursor = state.defaultCursor;
        return;
    }
    UInt32 key = TextureKey(*texture);
    std::map<UInt32, CursorRecord>::iterator cached = state.cache.find(key);
    if (cached != state.cache.end() && std::fabs(cached->second.hotSpotX - hotSpotX) < 1e-6f &&
        std::fabs(cached->second.hotSpotY - hotSpotY) < 1e-6f)
    {
        state.currentCursor = cached->second;
        return;
    }
    CursorRecord record = {0, texture->GetInstanceID(), hotSpotX, hotSpotY};
    // The cache holds one record per key, so a new hot spot replaces the old one.
    state.cache[key] = record;
    state.currentCursor = record;
}

void DrawSoftwareCursor()
{
    if (gCursor == nullptr)
        return;
    const CursorRecord& cursor = gCursor->currentCursor;
    Object* texture = LookUpObjectInIDMap(cursor.texture);
    if (texture == nullptr)
        texture = LoadPersistentObject(cursor.texture);
    // A destroyed texture, or an ID of another class, is not drawn.
    if (texture == nullptr || !texture->IsDerivedFrom(kTexture2DClassID))
        return;
    // Without this hook the cursor counts as visible.
    if (gServices.isCursorVisible && !gServices.isCursorVisible())
        return;
    if (gServices.drawTexture == nullptr)
        return;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    if (gServices.getPointerPosition)
        gServices.getPointerPosition(mouseX, mouseY);
    // Truncated as floats: a script's hot spot can put the corner beyond the
    // range of an int, where converting to one is undefined; a corner that is
    // not a finite number has no place to draw at.
    float left = std::trunc(mouseX - cursor.hotSpotX);
    // The signs differ because y points up while the hot spot is measured down from the image's
    // top. A pointer at (100, 200) with hot spot (4, 6) gives left 96 and top 206; a texture 32
    // high then spans 206 down to 174.
    float top = std::trunc(mouseY + cursor.hotSpotY);
    if (!std::isfinite(left) || !std::isfinite(top))
        return;
    float width = gServices.textureWidth ? float(gServices.textureWidth(*texture)) : 0.0f;
    // Drawn downwards from the top in the window's y-up pixel space.
    float height = gServices.textureHeight ? -float(gServices.textureHeight(*texture)) : 0.0f;
    const float color[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    gServices.drawTexture(*texture, left, top, width, height, color);
}

void CleanupCursor()
{
    delete gCursor;
    // Reset to null so that a later setter builds a new state; the services stay.
    gCursor = nullptr;
}

CursorRecord GetCurrentCursor()
{
    return gCursor ? gCursor->currentCursor : CursorRecord();
}

CursorRecord GetDefaultCursor()
{
    return gCursor ? gCursor->defaultCursor : CursorRecord();
}
