/*
 * Holds the player's project-wide settings as one serialized manager: constructor defaults, a
 * single Transfer function that moves the settings to or from stored data, and the decisions drawn
 * from them at startup. Loaded values are clamped by CheckConsistency, and OnAwake settles the
 * active colour space if nothing has chosen one yet. That choice depends on a query function held
 * in a file-wide pointer, so the query has to be set before OnAwake for linear rendering to be
 * picked. The default cursor is applied separately, from PostInitializeClass, through the manager
 * looked up in the context.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

IMPLEMENT_CLASS(PlayerSettings, kPlayerSettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

namespace
{
// Null until SetLinearRenderingQuery is called; GetValidatedColorSpace treats null as "linear
// rendering unavailable".
bool (*gLinearRenderingQuery)() = nullptr;

// Goes through a local SInt32 that is filled before the transfer and copied back after it. The
// same code therefore serves both directions: a write sends the current value and gets it back
// unchanged, a read replaces it.
template<class TransferFunction>
void TransferInt(TransferFunction& transfer, int& value, const char* name)
{
    SInt32 stored = value;
    transfer.TransferWithTypeString(stored, name, "int");
    value = stored;
}

// The stored forms of the engine's value types, field by field.
struct StoredVector2
{
    DECLARE_SERIALIZE_NO_PPTR(Vector2f)
    float x, y;
};
struct StoredColor
{
    DECLARE_SERIALIZE_NO_PPTR(ColorRGBA)
    float r, g, b, a;
};
struct StoredRect
{
    DECLARE_SERIALIZE_NO_PPTR(Rectf)
    float x, y, width, height;
};

// The order here is the stored order. Transfer below also fills these structs by position, so the
// declaration order of the members matters too.
template<class TransferFunction>
void StoredVector2::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
}

template<class TransferFunction>
void StoredColor::Transfer(TransferFunction& transfer)
{
    TRANSFER(r);
    TRANSFER(g);
    TRANSFER(b);
    TRANSFER(a);
}

template<class TransferFunction>
void StoredRect::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(width);
    TRANSFER(height);
}

// Older data stored the screen-resolution choice with two values that this
// player reads differently: 2 is now 0 and 1 is now 6.
int FixTargetResolution(int value)
{
    // The results 0 and 6 are not themselves remapped, so applying this repeatedly is harmless: 1
    // becomes 6 and then stays 6.
    if (value == 2)
        return 0;
    if (value == 1)
        return 6;
    return value;
}
} // namespace

// The stored names contain colons or differ in case from the members, so they are spelled out
// instead of using TRANSFER.
template<class TransferFunction>
void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

// A field that a transfer leaves untouched keeps the value given here. The defaults for the
// rendering path (1) and colour space (0) already lie inside the ranges CheckConsistency enforces.
PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), AndroidProfiler(false), defaultScreenOrientation(0), targetDevice(2),
      targetGlesGraphics(1), targetResolution(0), accelerometerFrequency(60), cursorHotspot(0, 0),
      defaultScreenWidth(1024), defaultScreenHeight(768), defaultScreenWidthWeb(960), defaultScreenHeightWeb(600),
      m_RenderingPath(1), m_ActiveColorSpace(0), m_MTRendering(true), m_UseDX11(false),
      iosShowActivityIndicatorOnLoading(-1), androidShowActivityIndicatorOnLoading(-1), displayResolutionDialog(1),
      allowedAutorotateToPortrait(true), allowedAutorotateToPortraitUpsideDown(true),
      allowedAutorotateToLandscapeRight(true), allowedAutorotateToLandscapeLeft(true), useOSAutorotation(true),
      use32BitDisplayBuffer(true), use24BitDepthBuffer(false), defaultIsFullScreen(false), runInBackground(false),
      captureSingleScreen(false), overrideIPodMusic(false), usePlayerLog(true), stripPhysics(false),
      resizableWindow(false), xboxSkinOnGPU(true), xboxEnableAvatar(false), xboxEnableKinect(false),
      xboxEnableKinectAutoTracking(false), xboxEnableFitness(false), macFullscreenMode(2), xboxSpeechDB(0),
      wiiHio2Usage(-1), wiiLoadingScreenRectPlacement(0), wiiLoadingScreenBackground(1, 1, 1, 1),
      wiiLoadingScreenPeriod(1000), wiiLoadingScreenRect(0, 0, 0, 0)
{
}

// The sequence of calls, including each Align, is the layout of binary data. Moving, adding or
// dropping a call shifts everything stored after it, and the names must stay the same for data
// matched by name.
template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    TransferInt(transfer, defaultScreenOrientation, "defaultScreenOrientation");
    TransferInt(transfer, targetDevice, "targetDevice");
    TransferInt(transfer, targetGlesGraphics, "targetGlesGraphics");
    TransferInt(transfer, targetResolution, "targetResolution");
    // Runs after every transfer, whichever its direction, so the member never leaves here as 1 or
    // 2.
    targetResolution = FixTargetResolution(targetResolution);
    TransferInt(transfer, accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.TransferWithTypeString(defaultCursor, "defaultCursor", "PPtr<Texture2D>");
    // Filled from the member first so that a write stores the real hotspot, then copied back so
    // that a read takes effect. The background colour and the loading-screen rectangle below
    // follow the same pattern.
    StoredVector2 hotspot = {cursorHotspot.x, cursorHotspot.y};
    transfer.Transfer(hotspot, "cursorHotspot");
    cursorHotspot = Vector2f(hotspot.x, hotspot.y);
    TransferInt(transfer, defaultScreenWidth, "defaultScreenWidth");
    TransferInt(transfer, defaultScreenHeight, "defaultScreenHeight");
    TransferInt(transfer, defaultScreenWidthWeb, "defaultScreenWidthWeb");
    TransferInt(transfer, defaultScreenHeightWeb, "defaultScreenHeightWeb");
    TransferInt(transfer, m_RenderingPath, "m_RenderingPath");
    TransferInt(transfer, m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Align();
    TransferInt(transfer, iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    TransferInt(transfer, androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    TransferInt(transfer, displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // The stored name has spaces and capitals unlike the member's; it is the key in existing data.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(resizableWindow, "resizableWindow");
    // Keeps a flag's place in the stored run: false is written, and whatever is read is dropped.
    // Seven flags precede it and five follow before the Align, 13 in all; at one byte each, with
    // four-byte alignment, they take up 16 bytes.
    bool reserved = false;
    transfer.Transfer(reserved, "m_Reserved");
    transfer.Transfer(xboxSkinOnGPU, "xboxSkinOnGPU");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Align();
    TransferInt(transfer, macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    TransferInt(transfer, wiiHio2Usage, "wiiHio2Usage");
    TransferInt(transfer, wiiLoadingScreenRectPlacement, "wiiLoadingScreenRectPlacement");
    StoredColor background = {wiiLoadingScreenBackground.r, wiiLoadingScreenBackground.g, wiiLoadingScreenBackground.b,
                              wiiLoadingScreenBackground.a};
    transfer.Transfer(background, "wiiLoadingScreenBackground");
    wiiLoadingScreenBackground = ColorRGBAf(background.r, background.g, background.b, background.a);
    TransferInt(transfer, wiiLoadingScreenPeriod, "wiiLoadingScreenPeriod");
    transfer.Transfer(wiiLoadingScreenFileName, "wiiLoadingScreenFileName");
    StoredRect rect = {wiiLoadingScreenRect.x, wiiLoadingScreenRect.y, wiiLoadingScreenRect.width,
                       wiiLoadingScreenRect.height};
    transfer.Transfer(rect, "wiiLoadingScreenRect");
    wiiLoadingScreenRect = Rectf(rect.x, rect.y, rect.width, rect.height);
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
}

void PlayerSettings::InitializeClass()
{
    // Lets data holding the earlier web size names load into the fields that Transfer names
    // defaultScreenWidthWeb and defaultScreenHeightWeb. The last argument has to match the name
    // used there.
    RegisterAllowedFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterAllowedFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::PostInitializeClass()
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->ApplyDefaultCursor();
}

// Passing null removes the query, after which GetValidatedColorSpace gives 0. Setting a query does
// not revisit a colour space already decided in OnAwake.
void PlayerSettings::SetLinearRenderingQuery(bool (*query)())
{
    gLinearRenderingQuery = query;
}

void PlayerSettings::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Only an undecided colour space is filled in, so one chosen earlier survives another awake.
    if (GetActiveColorSpace() == kActiveColorSpaceUndecided)
        SetActiveColorSpace(GetValidatedColorSpace());
}

// Forces out-of-range values to the nearest limit: a rendering path of 5 becomes 2, and a colour
// space of -1 becomes 0.
void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::min(std::max(m_RenderingPath, 0), 2);
    m_ActiveColorSpace = std::min(std::max(m_ActiveColorSpace, 0), 1);
}

// Maps orientation 0 to 3 to its flag; note that 2 is landscape right and 3 landscape left. Any
// other value logs an error and counts as not allowed.
bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

// The stored colour space counts only when a query is set and returns true. With
// m_ActiveColorSpace at 1 and no query, the result is 0.
int PlayerSettings::GetValidatedColorSpace() const
{
    bool linear = gLinearRenderingQuery != nullptr && gLinearRenderingQuery();
    return linear ? m_ActiveColorSpace : 0;
}

void PlayerSettings::ApplyDefaultCursor()
{
    if (defaultCursor.IsNull())
        return;
    // A reference that is set can still resolve to no object, hence the second check; the current
    // cursor is then left alone.
    Object* texture = defaultCursor;
    if (texture != nullptr)
        SetDefaultCursor(texture, cursorHotspot.x, cursorHotspot.y);
}

// Dereferences without a check, so the manager must already be registered. Code that may run
// earlier should use GetPlayerSettingsPtr and test for null, as PostInitializeClass does.
PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsPtr();
}

PlayerSettings* GetPlayerSettingsPtr()
{
    // The cast is unchecked and relies on this slot holding a PlayerSettings; a null manager stays
    // null.
    return static_cast<PlayerSettings*>(GetContextManager(ManagerContext::kPlayerSettings));
}
