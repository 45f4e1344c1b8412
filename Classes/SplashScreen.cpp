/*
 * Shows the launch image and the activity indicator through the graphics device while the
 * rendering view is not there yet, and later draws the indicator over rendered frames.
 * CreateSplashScreen builds a view and its controller, puts them in the window and loads the image
 * for the chosen orientation; ShowSplashProgress draws and presents one frame of it. The view,
 * controller, texture and image size live in gSplash, the indicator's state in gIndicator, and the
 * methods of both classes work on these globals. DestroySplashScreen releases it all and must run
 * while the graphics device exists for the texture to be deleted.
 */
#include "Classes/SplashScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Classes/OrientationRules.h"
#include "Classes/OverlayDrawing.h"
#include "Classes/ShellOptions.h"
#include "Classes/ViewOrientation.h"
#include "Classes/WindowAndViews.h"
#include "Classes/iPhone_GlesSupport.h"
#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// One stage taking the texture's colour and alpha unchanged.
const uint32_t kCombineTextureOnly = (1u << 24) | (1u << 16);

// Kept in one struct so that DestroySplashScreen can reset it by assigning a fresh one. The
// assignment frees neither the texture nor the two raw pointers, so these must be released first.
struct SplashState
{
    bool shown = false;
    // The splash orientation (0 = not chosen yet).
    int orientation = 0;
    std::string resourceFolder;
    // The name last asked for, kept even when its file could not be loaded; a texture of 0 tells
    // that case apart.
    std::string imageName;
    TextureName texture = 0;
    int width = 0, height = 0;
    SplashScreen* view = nullptr;
    SplashScreenController* controller = nullptr;
};
SplashState gSplash;

struct IndicatorState
{
    bool shown = false;
    // True when the indicator was started over the rendering view: DrawActivityIndicatorOverFrame
    // then draws it, and DestroySplashScreen leaves it running.
    bool overRenderingView = false;
    double started = 0.0;
};
IndicatorState gIndicator;

std::vector<uint8_t> gDecodeBuffer;
// The decoder's callback for its output memory, which also records the image's size for the
// upload. Returning null refuses the image. The limit keeps the buffer at 8192 * 8192 * 4 =
// 268435456 bytes at most, which still fits the int that UpdateOrientation casts its size to.
uint8_t* DecodeTarget(void*, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return nullptr;
    gDecodeBuffer.resize(size_t(width) * size_t(height) * 4);
    gSplash.width = width;
    gSplash.height = height;
    return gDecodeBuffer.data();
}

// Appends to bytes, so the caller starts with an empty vector.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(file);
    return true;
}

// The image fills the splash view's bounds; the view keeps its own
// orientation (portrait on a phone), so on a surface turned another way the
// image is drawn turned against it rather than stretched over it.
void DrawSplashImage(GfxDevice& device)
{
    // Without an image the frame keeps the black it was cleared to.
    if (gSplash.texture == 0)
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    const int turns = ViewQuarterTurnsOnSurface(gSplash.view != nullptr ? gSplash.view->rotation : 0.0f,
                                                screen != nullptr ? screen->GetScreenOrientation() : 1);
    Lumerka::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTextureID(mainTex, gSplash.texture, kTexDim2D);
    ShaderTexStage stage;
    stage.textureNameID = mainTex;
    stage.colorCombiner = stage.alphaCombiner = kCombineTextureOnly;
    TextureCombinersHandle* combiners = device.CreateCombiners(1, &stage, nullptr, false, false);
    if (combiners == nullptr)
        return;
    device.SetCombiners(combiners, &sheet);
    device.BindBlendState(device.MakeBlendState(GfxBlendState()), 0.0f);
    device.GLBegin(kPrimitiveTriangles);
    // Two triangles over the whole surface that share the diagonal from (-1, -1) to (1, 1). They
    // wind in opposite directions, so culling either face would lose half of the image.
    const float xs[6] = {-1, 1, 1, -1, 1, -1}, ys[6] = {-1, 1, -1, -1, 1, 1};
    for (int i = 0; i < 6; ++i)
    {
        float u, v;
        SplashImageCoordinates(turns, xs[i], ys[i], u, v);
        device.GLTexCoord(u, v, 0.0f);
        device.GLVertex(xs[i], ys[i], 0.0f);
    }
    device.GLEnd();
    device.DeleteCombiners(combiners);
}

void DrawIndicator(GfxDevice& device)
{
    ActivityIndicatorLook look;
    // The style is looked up at every draw, so a change made while the indicator is shown appears
    // in the next frame.
    if (!gIndicator.shown || !ActivityIndicatorLookForStyle(GetActivityIndicatorStyle(), GetLaunchImageDevice().scale, look))
        return;
    const float width = float(GetSurfaceWidth()), height = float(GetSurfaceHeight());
    // The sizes are divisors in the vertex positions below.
    if (width <= 0 || height <= 0)
        return;
    ActivityIndicatorSpoke spokes[kActivityIndicatorSpokes];
    // Centred in its parent view.
    ActivityIndicatorSpokes(look, width * 0.5f, height * 0.5f, GetSystemTimeSinceStartup() - gIndicator.started, spokes);
    TextureCombinersHandle* combiners = device.CreateCombiners(0, nullptr, nullptr, false, false);
    device.SetCombiners(combiners, nullptr);
    GfxBlendState blend;
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    device.BindBlendState(device.MakeBlendState(blend), 0.0f);
    device.GLBegin(kPrimitiveTriangles);
    for (const ActivityIndicatorSpoke& spoke : spokes)
    {
        float dx = spoke.x1 - spoke.x0, dy = spoke.y1 - spoke.y0;
        // The lower bound keeps a spoke of no length from dividing by zero.
        float length = std::max(1e-3f, std::sqrt(dx * dx + dy * dy));
        // The spoke's unit normal times half its width. A spoke from (100, 100) to (100, 120) of
        // width 4 gives (-2, 0), so its corners lie at x 98 and x 102.
        float nx = -dy / length * look.spokeWidth * 0.5f, ny = dx / length * look.spokeWidth * 0.5f;
        const float corners[4][2] = {{spoke.x0 + nx, spoke.y0 + ny}, {spoke.x1 + nx, spoke.y1 + ny},
                                     {spoke.x1 - nx, spoke.y1 - ny}, {spoke.x0 - nx, spoke.y0 - ny}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
        {
            device.GLColor(look.colour[0], look.colour[1], look.colour[2], spoke.alpha);
            // Pixels to the -1 to 1 range: on a surface 960 wide, x 480 becomes 0 and x 960
            // becomes 1.
            device.GLVertex(corners[k][0] / width * 2.0f - 1.0f, corners[k][1] / height * 2.0f - 1.0f, 0.0f);
        }
    }
    device.GLEnd();
    device.DeleteCombiners(combiners);
    // Puts the default blend state back so that later drawing does not inherit the alpha blending.
    device.BindBlendState(device.MakeBlendState(GfxBlendState()), 0.0f);
}

// Draws back to front: the clear, the image, then the indicator on top. Does nothing before there
// is a graphics device.
void PresentSplashFrame()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const float black[4] = {0, 0, 0, 1};
    SetUpOverlayScreenSpace(device);
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    DrawSplashImage(device);
    DrawIndicator(device);
    PresentSurface();
}
} // namespace

LaunchImageDevice GetLaunchImageDevice()
{
    const ShellOptions& options = GetShellOptions();
    LaunchImageDevice device;
    device.pad = options.padIdiom;
    // Set before the height, which is divided by it: a surface of 960 by 640 pixels at scale 2 is
    // 480 points high, and so is one of 640 by 960.
    device.scale = GetScreenScale();
    // The main screen's height is its portrait height, whatever the surface's.
    device.screenHeightPoints = float(std::max(GetSurfaceWidth(), GetSurfaceHeight())) / device.scale;
    const ScreenManager& screen = GetScreenManager();
    static const struct
    {
        int bit;
        const char* name;
    } kEntries[] = {{kAutorotateToPortrait, "UIInterfaceOrientationPortrait"},
                    {kAutorotateToPortraitUpsideDown, "UIInterfaceOrientationPortraitUpsideDown"},
                    {kAutorotateToLandscapeLeft, "UIInterfaceOrientationLandscapeLeft"},
                    {kAutorotateToLandscapeRight, "UIInterfaceOrientationLandscapeRight"}};
    for (const auto& entry : kEntries)
        if (screen.IsOrientationAllowed(entry.bit))
            device.supportedOrientations.push_back(entry.name);
    return device;
}

// A requested orientation from 1 to 4 wins; otherwise the controller's counts if it is 2 to 4, and
// anything else becomes 1. So (5, 3) gives 3 and (0, 0) gives 1.
int InitialSplashOrientation(int requestedOrientation, int controllerOrientation)
{
    if (requestedOrientation >= 1 && requestedOrientation <= 4)
        return requestedOrientation;
    return controllerOrientation >= 2 && controllerOrientation <= 4 ? controllerOrientation : 1;
}

int SplashImageQuarterTurns(bool pad, int splashOrientation, int surfaceOrientation)
{
    // A phone's splash view keeps the portrait transform; a tablet's takes
    // the splash orientation's.
    return ViewQuarterTurnsOnSurface(RotationForOrientation(pad ? splashOrientation : 1), surfaceOrientation);
}

int ViewQuarterTurnsOnSurface(float viewRotation, int surfaceOrientation)
{
    const float kQuarter = 3.14159265358979f / 2.0f;
    const float turn = viewRotation - RotationForOrientation(surfaceOrientation);
    // Rounding absorbs the float error of the angles. The remainder keeps its sign in C++, so a
    // difference of minus one quarter gives -1, which the return turns into 3.
    const int turns = int(std::lround(turn / kQuarter)) % 4;
    return turns < 0 ? turns + 4 : turns;
}

void SplashImageCoordinates(int quarterTurns, float x, float y, float& u, float& v)
{
    // Back from the surface to the image: undo each clockwise quarter turn
    // (clockwise on screen takes the image's up to the surface's right).
    for (int i = 0; i < (quarterTurns & 3); i++)
    {
        // The old x is still needed for y, so the new one waits in a temporary. With one turn, the
        // surface corner (-1, 1) becomes (-1, -1), which is u 0, v 0: the image's bottom left
        // corner.
        const float turnedX = -y;
        y = x;
        x = turnedX;
    }
    // The decoder stores the file's top row last, so v runs up the image
    // from its bottom row, as in every texture the engine loads.
    u = (x + 1.0f) * 0.5f;
    v = (1.0f + y) * 0.5f;
}

SplashScreen::SplashScreen(const UIFrame& frame) : UIView(frame)
{
}

SplashScreen::~SplashScreen()
{
    // The texture belongs to gSplash and not to the view, so destroying a SplashScreen unloads
    // whatever image gSplash holds.
    UnloadImage();
}

void SplashScreen::UnloadImage()
{
    // The name can be given back only while a device exists; the fields are cleared either way,
    // which makes a second call harmless.
    if (gSplash.texture != 0 && IsGfxDevice())
        GetGfxDevice().DeleteTextureName(gSplash.texture);
    gSplash.texture = 0;
    gSplash.width = gSplash.height = 0;
}

void SplashScreen::UpdateOrientation(int orientation)
{
    const std::string name = LaunchImageName(GetLaunchImageDevice(), orientation);
    splashImageOrient = orientation;
    // Orientations that share an image do not load it again. After a failed load the texture is 0,
    // so the next call tries once more.
    if (name == gSplash.imageName && gSplash.texture != 0)
        return;
    // Must come before the decoding: it zeroes the width and height that DecodeTarget fills in,
    // and the upload needs them.
    UnloadImage();
    gSplash.imageName = name;
    std::vector<uint8_t> bytes;
    // A missing device or file leaves the splash without an image and logs nothing; only a file
    // that cannot be decoded is reported.
    if (!IsGfxDevice() || !ReadFile(JoinPath(gSplash.resourceFolder, name + ".png"), bytes))
        return;
    if (!DecodePNGToARGB32(bytes.data(), bytes.size(), &DecodeTarget, nullptr))
    {
        ErrorString("The launch image '" + name + ".png' cannot be decoded");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    gSplash.texture = device.AllocTextureName();
    if (!device.UploadImage2D(gSplash.texture, kTexDim2D, gDecodeBuffer.data(), int(gDecodeBuffer.size()), gSplash.width,
                              gSplash.height, kTexFormatARGB32, 1, 0, 0))
    {
        device.DeleteTextureName(gSplash.texture);
        gSplash.texture = 0;
    }
    else
        device.SetTextureParams(gSplash.texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false, 0);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity:
    // 2457600 bytes for a 960 by 640 image.
    std::vector<uint8_t>().swap(gDecodeBuffer);
}

bool SplashScreenController::ShouldAutorotateToInterfaceOrientation(int orientation) const
{
    const ScreenManager& screen = GetScreenManager();
    return ShouldAutorotateTo(orientation, screen.GetRequestedOrientation(), screen.GetAllowedAutorotateMask());
}

void SplashScreenController::WillRotateToInterfaceOrientation(int orientation)
{
    // Recorded for a phone as well, though its view does not turn, so GetSplashOrientation follows
    // the interface on both.
    gSplash.orientation = ToEngineOrientation(orientation, nullptr);
    // A tablet has an image of each shape and its view turns with the
    // interface; a phone's view stays portrait.
    if (GetLaunchImageDevice().pad && gSplash.view != nullptr)
    {
        gSplash.view->UpdateOrientation(gSplash.orientation);
        ApplyViewOrientation(*gSplash.view, gSplash.orientation);
    }
}

void SplashScreenController::DidRotateFromInterfaceOrientation(int)
{
    // The counterpart for phones: the view goes back to no rotation and to the main screen's
    // bounds. A tablet's view was already turned in WillRotateToInterfaceOrientation.
    if (GetLaunchImageDevice().pad || gSplash.view == nullptr)
        return;
    gSplash.view->rotation = 0.0f;
    gSplash.view->SetBounds(MainScreenBounds());
}

void CreateSplashScreen(UIWindow& window, const std::string& resourceFolder)
{
    // A repeated call would otherwise lose the earlier view, controller and texture.
    DestroySplashScreen();
    gSplash.shown = true;
    // Has to be set before UpdateOrientation below, which builds the image's path from it.
    gSplash.resourceFolder = resourceFolder;
    const bool pad = GetLaunchImageDevice().pad;
    gSplash.view = new SplashScreen(MainScreenBounds());
    gSplash.view->contentScaleFactor = GetScreenScale();
    if (pad)
        gSplash.view->flexibleSize = gSplash.view->autoresizesSubviews = true;
    gSplash.controller = new SplashScreenController();
    gSplash.controller->view = gSplash.view;
    gSplash.controller->wantsFullScreenLayout = true;
    window.AddSubview(gSplash.view);
    window.SetRootViewController(gSplash.controller);
    window.BringSubviewToFront(gSplash.view);
    // The application's initial interface orientation is the requested one
    // when it is fixed; otherwise the controller's.
    gSplash.orientation =
        InitialSplashOrientation(GetRequestedOrientation(), gSplash.controller->interfaceOrientation);
    gSplash.view->UpdateOrientation(gSplash.orientation);
    // A phone's splash view keeps the portrait transform; a tablet's takes
    // the splash orientation's.
    ApplyViewOrientation(*gSplash.view, pad ? gSplash.orientation : 1);
}

void DestroySplashScreen()
{
    if (gSplash.view != nullptr)
    {
        // Taken out of its parent before it is deleted, so the window does not keep a pointer to
        // it.
        gSplash.view->RemoveFromSuperview();
        gSplash.view->UnloadImage();
    }
    delete gSplash.view;
    // The window's root controller is cleared only if it is still the splash's own; one that has
    // since replaced it stays.
    if (gSplash.controller != nullptr)
        if (UIWindow* window = GetWindow())
            if (window->GetRootViewController() == gSplash.controller)
                window->SetRootViewController(nullptr);
    delete gSplash.controller;
    // Comes after the deletes because the view's destructor reads gSplash.texture; resetting first
    // would lose the texture's name.
    gSplash = SplashState();
    if (gIndicator.shown && !gIndicator.overRenderingView)
        HideActivityIndicator();
}

SplashScreen* GetSplashScreen()
{
    return gSplash.view;
}

SplashScreenController* GetSplashScreenController()
{
    return gSplash.controller;
}

int GetSplashOrientation()
{
    return gSplash.orientation;
}

bool IsSplashScreenShown()
{
    return gSplash.shown;
}

const std::string& GetSplashImageName()
{
    return gSplash.imageName;
}

void ShowSplashProgress()
{
    // The view takes up a changed orientation before the frame is drawn, so the image is not
    // presented with the old turn.
    if (gSplash.controller != nullptr)
        SyncOrientationWithController(*gSplash.controller);
    ShowActivityIndicator(false);
    PresentSplashFrame();
}

void ShowActivityIndicator(bool overRenderingView)
{
    // An indicator already shown keeps its start time, so repeated ShowSplashProgress calls
    // continue its animation instead of restarting it. It also keeps its overRenderingView value,
    // whatever the new call asks for.
    if (gIndicator.shown)
        return;
    ActivityIndicatorLook look;
    // A style without a look leaves the state untouched, so a later call can still start the
    // indicator.
    if (!ActivityIndicatorLookForStyle(GetActivityIndicatorStyle(), GetScreenScale(), look))
        return;
    gIndicator.shown = true;
    gIndicator.overRenderingView = overRenderingView;
    gIndicator.started = GetSystemTimeSinceStartup();
}

void HideActivityIndicator()
{
    gIndicator = IndicatorState();
}

bool IsActivityIndicatorShown()
{
    return gIndicator.shown;
}

void StartActivityIndicatorOnRenderingView()
{
    ShowActivityIndicator(true);
}

void StopActivityIndicatorOnRenderingView()
{
    // Hides whichever indicator is running, the launch screen's included.
    HideActivityIndicator();
}

int GetActivityIndicatorStyle()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the style is -1; the setter likewise drops its value when there are
    // none to store it in.
    return settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1;
}

void SetActivityIndicatorStyle(int style)
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->iosShowActivityIndicatorOnLoading = style;
}

void DrawActivityIndicatorOverFrame()
{
    // An indicator started for the launch screen is not drawn here. This function neither clears
    // nor presents, so the frame's content stays beneath the spokes and the present is left to the
    // caller.
    if (!gIndicator.shown || !gIndicator.overRenderingView || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    SetUpOverlayScreenSpace(device);
    DrawIndicator(device);
}
