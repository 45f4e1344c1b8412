#pragma once

// The player's options chosen when it was built: orientation and
// autorotation, display buffers, default screen sizes, rendering path and
// colour space, the default cursor, activity indicator, audio and background
// behaviour, and options kept for other targets. Read from "mainData"; lives
// in manager slot 0. The render manager placeholder stays here too.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/QualitySettings.h"

#include <string>

class PlayerSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(PlayerSettings)
public:
    PlayerSettings(MemLabelId label, ObjectCreationMode mode);

    // Class callbacks: the stored names that changed, and the default cursor
    // once the managers exist.
    static void InitializeClass();
    static void PostInitializeClass();

    void OnAwake(int mode) override;
    void CheckConsistency() override;

    // 0 portrait, 1 upside down, 2 landscape right, 3 landscape left.
    bool GetAutorotationAllowed(int orientation) const;
    // The stored colour space when the device renders linear, else gamma.
    int GetValidatedColorSpace() const;
    int GetDesiredColorSpace() const { return m_ActiveColorSpace; }
    void ApplyDefaultCursor();

    // Whether the graphics device can render in linear space; the device
    // area installs it (without it, linear is not available).
    static void SetLinearRenderingQuery(bool (*query)());

    struct AspectRatios
    {
        DECLARE_SERIALIZE_NO_PPTR(AspectRatios)
        bool ratio4x3 = true;
        bool ratio5x4 = true;
        bool ratio16x10 = true;
        bool ratio16x9 = true;
        bool others = true;
    };

    bool AndroidProfiler;
    int defaultScreenOrientation;
    int targetDevice;
    int targetGlesGraphics;
    int targetResolution;
    int accelerometerFrequency;
    std::string companyName;
    std::string productName;
    PPtr<Object> defaultCursor;
    Vector2f cursorHotspot;
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    int m_RenderingPath;
    int m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_UseDX11;
    int iosShowActivityIndicatorOnLoading;
    int androidShowActivityIndicatorOnLoading;
    int displayResolutionDialog;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool use24BitDepthBuffer;
    bool defaultIsFullScreen;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;
    bool usePlayerLog;
    bool stripPhysics;
    bool resizableWindow;
    bool xboxSkinOnGPU;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    int macFullscreenMode;
    UInt32 xboxSpeechDB;
    int wiiHio2Usage;
    int wiiLoadingScreenRectPlacement;
    ColorRGBAf wiiLoadingScreenBackground;
    int wiiLoadingScreenPeriod;
    std::string wiiLoadingScreenFileName;
    Rectf wiiLoadingScreenRect;
    AspectRatios m_SupportedAspectRatios;

    // Not stored: nothing in this player sets them.
    std::string absoluteURL;
    std::string srcValue;
};

PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
