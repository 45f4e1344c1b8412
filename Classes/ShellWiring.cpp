#include "Classes/ShellWiring.h"

#include "Classes/OverlayDrawing.h"
#include "Classes/ScriptedInput.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellState.h"
#include "Classes/SplashScreen.h"
#include "Classes/ViewOrientation.h"
#include "Classes/WindowAndViews.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/WebRequest/WebRequest.h"
#include "Runtime/Network/NetworkManager.h"
#include "PlatformDependent/iPhonePlayer/WebViewController.h"
#include "PlatformDependent/iPhonePlayer/DeviceInternalCalls.h"
#include "PlatformDependent/iPhonePlayer/DeviceKits.h"
#include "Classes/AppController.h"
#include "PlatformDependent/iPhonePlayer/AdServices.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "PlatformDependent/iPhonePlayer/VideoTexture.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "PlatformDependent/iPhonePlayer/Notifications.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Misc/Player/Player.h"
#include "PlatformDependent/iPhonePlayer/SettingsServices.h"
#include "Runtime/ExportGenerated/ApplicationPlatform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/Camera/CameraRenderView.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player/PlayerBindings.h"
#include "Runtime/Misc/Player/TargetFrameRate.h"

namespace
{
void ScreenshotRect(int rect[4])
{
    const ScreenRect& window = GetRenderWindowRect();
    rect[0] = window.x;
    rect[1] = window.y;
    rect[2] = window.width;
    rect[3] = window.height;
}

// The engine renders into the shell's framebuffer (a scaling or a
// multisampled one when the surface has them); binding the back buffer and
// resolving a multisampled screen go through it.
class ShellMainFramebuffer : public MainFramebufferShell
{
public:
    unsigned GetMainFramebuffer() override { return GetDefaultFramebuffer(); }
    bool IsMultisampleActive(unsigned framebuffer) override { return IsMultisampleResolveNeeded(framebuffer); }
    bool ResolveMultisampleInto(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                                unsigned depthTexture, unsigned depthRenderbuffer) override
    {
        return ::ResolveMultisampleInto(framebuffer, colorTexture, colorRenderbuffer, depthTexture,
                                        depthRenderbuffer);
    }
    void PresentFrame() override { AppPresentFrame(); }
};

// The launch screen and its loading indicator hold the window until the
// rendering view takes it.
class ShellLaunchScreen : public WindowLaunchScreen
{
public:
    void Show(UIWindow& window, const std::string& resourceFolder) override
    {
        CreateSplashScreen(window, resourceFolder);
    }
    void Remove() override
    {
        HideActivityIndicator();
        DestroySplashScreen();
    }
};

// A scripted pause is the application resigning active and coming back.
class ShellScriptedApplication : public ScriptedApplication
{
public:
    void ResignActive() override { GetAppController().applicationWillResignActive(); }
    void RequestFrame() override { GetAppController().Repaint(); }
    void BecomeActive() override { GetAppController().applicationDidBecomeActive(); }
};

// The back buffer's viewport is the render window rectangle; the current
// camera is the render manager's.
class ShellRenderView : public CameraRenderView
{
public:
    RenderViewRect GetWindowRect() override
    {
        const ScreenRect& window = GetRenderWindowRect();
        return RenderViewRect{window.x, window.y, window.width, window.height};
    }
};

// The render manager follows the surface's size and orientation.
void OnRenderWindowRectChanged(const ScreenRect& rect)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetWindowRect(Rectf(float(rect.x), float(rect.y), float(rect.width), float(rect.height)));
}

ShellMainFramebuffer gMainFramebuffer;
ShellRenderView gRenderView;
ShellLaunchScreen gLaunchScreen;
ShellScriptedApplication gScriptedApplication;

// A new quality level's anti-aliasing or sync count, taken with the
// resolution it asks for again, takes effect with the render targets rebuilt
// after the next present.
void RequestRenderTargetRebuild()
{
    GetShellState().surfaceSizeChanged = true;
}

// The activity indicator of the launch screen, spun by the scripts over the
// rendering view.
int Handheld_GetActivityIndicatorStyle()
{
    return GetActivityIndicatorStyle();
}
void Handheld_SetActivityIndicatorStyleImpl(int style)
{
    SetActivityIndicatorStyle(style);
}
void Handheld_StartActivityIndicator()
{
    StartActivityIndicatorOnRenderingView();
}
void Handheld_StopActivityIndicator()
{
    StopActivityIndicatorOnRenderingView();
}

void RegisterActivityIndicatorBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Handheld::GetActivityIndicatorStyle", (const void*)&Handheld_GetActivityIndicatorStyle},
        {"TavroEngine.Handheld::SetActivityIndicatorStyleImpl", (const void*)&Handheld_SetActivityIndicatorStyleImpl},
        {"TavroEngine.Handheld::StartActivityIndicator", (const void*)&Handheld_StartActivityIndicator},
        {"TavroEngine.Handheld::StopActivityIndicator", (const void*)&Handheld_StopActivityIndicator},
    };
    RegisterInternalCalls(kCalls);
}
} // namespace

void InstallShellLayers()
{
    SetWindowLaunchScreen(&gLaunchScreen);
    SetRootControllerOrientationFunction(&SyncOrientationWithController);
    SetSurfaceLostFunction(&ForgetOverlayTextures);
    SetScriptedApplication(&gScriptedApplication);
    SetShellInternalCallsFunction(&RegisterShellInternalCalls);
    SetMainFramebufferShell(&gMainFramebuffer);
}

void InstallShellServices()
{
    InstallShellLayers();
    const ShellOptions& options = GetShellOptions();
    URLLoaderSettings web = GetURLLoaderSettings();
    if (options.webConnectTimeout >= 0)
        web.connectTimeoutSeconds = options.webConnectTimeout;
    if (options.webTimeout >= 0)
        web.totalTimeoutSeconds = options.webTimeout;
    if (options.webMaxBodyBytes > 0)
        web.maxBodyBytes = uint64_t(options.webMaxBodyBytes);
    SetURLLoaderSettings(web);
    if (options.platform >= 0)
        SetRuntimePlatform(options.platform);
    NetworkManager::DefaultHosts hosts;
    hosts.masterServer = options.masterServerHost;
    hosts.facilitator = options.facilitatorHost;
    hosts.connectionTester = options.connectionTesterHost;
    hosts.proxy = options.proxyHost;
    SetDefaultNetworkServiceHosts(hosts);
    SetScreenshotRectFunction(&ScreenshotRect);
    SetScreenshotTileTargets(&GetSurfaceScreenshotTileTargets());
    InstallQualitySettingsServices();
    SetDrawingSurfaceRebuildCallback(&RequestRenderTargetRebuild);
    SetRenderViewServices(&gRenderView);
    SetRenderWindowRectCallback(&OnRenderWindowRectChanged);
    // In-game web views show their pages in the user's browser.
    UIWebViewSetPageOpener(&OpenWebPageWithApplication);
    // The simulated cameras, sensors, notifications and ads; without
    // settings the device has none of them.
    if (!options.deviceKitsPath.empty())
        LoadDeviceKitSettings(options.deviceKitsPath);
    InstallNotificationDelegate();
    // The camera texture, before the engine registers its classes.
    AddClassRegistrationArea(RegisterDeviceClasses);
    // The player pauses while the user is inside an ad.
    SetAdShellServices(AdShellServices{&AppSetPaused, GetScreenScale()});
    // The frame's delivery of the game service's results.
    SetGameCenterDeliveryFunction(&DeliverGameCenterCallbacks);
    // A rate set by the scripts retimes the display link at once.
    SetTargetFrameRateChangedFunction(&SetDisplayLinkFrameRate);
    // The frame's delivery of native code's messages to the scripts.
    SetNativeMessageDeliveryFunction(&DeliverSendMessageQueue);
    // The quit writes the saved settings and cleans the platform input up
    // (the touch slots emptied, the device's orientation notifications ended).
    static const PlayerPlatformCleanup cleanup = {[]() { PlayerPrefs::Sync(); }, &CleanupPlatformInput};
    SetPlayerPlatformCleanup(&cleanup);
}

void RegisterShellInternalCalls()
{
    RegisterPlayerInternalCalls();
    RegisterDeviceInternalCalls();
    RegisterActivityIndicatorBindings();
}
