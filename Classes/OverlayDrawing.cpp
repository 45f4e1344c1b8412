/*
 * Draws lists of boxes and texts over the finished frame, scaling view points to the surface. The
 * key window and Game Center functions each build a list and hand it to DrawOverlayList, which
 * sets the device state, then draws the boxes and after them the texts. Each line of text is
 * rasterised on the CPU, uploaded as an alpha texture and cached in gTexts by its string and pixel
 * size. The cache outlives the frame, so it has to be emptied when the device or its context goes.
 */
#include "Classes/OverlayDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/iPhone_GlesSupport.h"
#include "External/lumerka/Library/PropertySheet.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/UIKit/UITextRaster.h"
#include "Platform/UIKit/UIWebView.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Colour from the vertices; alpha the texture's coverage times theirs.
const uint32_t kCombineColourOnly = (1u << 24) | (3u << 16);
const uint32_t kCombineCoverageAlpha = (1u << 24) | (1u << 16) | (1u << 8) | 3u;
const float kCaretWidth = 2.0f;
const float kCaretColour[4] = {0.16f, 0.38f, 0.85f, 1.0f};
// Text textures kept between frames; the overlays show a handful at a time.
const size_t kCachedTexts = 16;

// A rasterised line. Its texture is 0 when the line has no width; the bitmap's size and advances
// stay for layout after the coverage is uploaded.
struct CachedText
{
    std::string text;
    int pixelSize = 0;
    TextureName texture = 0;
    UITextBitmap bitmap;
    long lastUsed = 0;
};

std::vector<CachedText> gTexts;
// Counts the lists drawn, not frames: two overlays in one frame advance it twice. It dates the
// cache entries, and 0 means that the font path is not set yet.
long gFrame = 0;
// Never reset, so a missing font gives one error and not one for each text drawn.
bool gFontErrorReported = false;

const CachedText* TextTexture(GfxDevice& device, const std::string& text, int pixelSize)
{
    for (CachedText& cached : gTexts)
        if (cached.pixelSize == pixelSize && cached.text == text)
        {
            cached.lastUsed = gFrame;
            return &cached;
        }
    CachedText made;
    std::string error;
    if (!UITextRasterLine(text, pixelSize, made.bitmap, error))
    {
        if (!gFontErrorReported)
            ErrorString("The shell cannot draw its overlay text: " + error);
        gFontErrorReported = true;
        return nullptr;
    }
    made.text = text;
    made.pixelSize = pixelSize;
    made.lastUsed = gFrame;
    // A line without width has nothing to upload. It is cached all the same, because DrawText
    // still takes its height for the layout and the caret.
    if (made.bitmap.width > 0)
    {
        made.texture = device.AllocTextureName();
        if (!device.UploadImage2D(made.texture, kTexDim2D, made.bitmap.coverage.data(), int(made.bitmap.coverage.size()),
                                  made.bitmap.width, made.bitmap.height, kTexFormatAlpha8, 1, 0, 0))
        {
            // Nothing is cached on a failed upload, so the next draw of this line tries again.
            device.DeleteTextureName(made.texture);
            return nullptr;
        }
        device.SetTextureParams(made.texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false, 0);
    }
    // The texture holds the pixels now; clearing them first keeps them out of the copy pushed into
    // the cache.
    made.bitmap.coverage.clear();
    if (gTexts.size() >= kCachedTexts)
    {
        auto oldest = std::min_element(gTexts.begin(), gTexts.end(),
                                       [](const CachedText& a, const CachedText& b) { return a.lastUsed < b.lastUsed; });
        // The texture name goes before its entry, as erasing the entry alone would leak the
        // texture.
        if (oldest->texture != 0)
            device.DeleteTextureName(oldest->texture);
        gTexts.erase(oldest);
    }
    gTexts.push_back(made);
    return &gTexts.back();
}

// View points to the surface's normalised coordinates.
struct ScreenMapping
{
    // The scales are surface pixels per view point.
    float scaleX, scaleY, surfaceWidth, surfaceHeight;
    // With a view 320 wide on a surface 640 wide the scale is 2, and x = 80 gives 160 / 640 * 2 -
    // 1 = -0.5.
    float X(float viewX) const { return viewX * scaleX / surfaceWidth * 2.0f - 1.0f; }
    // Flipped, because view y grows downwards and normalised y upwards: the view's top edge gives
    // 1 and its bottom edge -1.
    float Y(float viewY) const { return 1.0f - viewY * scaleY / surfaceHeight * 2.0f; }
};

// Emits two triangles over corners numbered clockwise from the top left, and must be called
// between GLBegin and GLEnd. `uv` holds left, top, right, bottom, or is null for a plain box.
// Corners 1 and 2 take the right edge, 2 and 3 the bottom one.
void Quad(GfxDevice& device, const ScreenMapping& map, const UIFrame& f, const float* uv)
{
    const float xs[4] = {f.x, f.x + f.width, f.x + f.width, f.x};
    const float ys[4] = {f.y, f.y, f.y + f.height, f.y + f.height};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order)
    {
        if (uv != nullptr)
            device.GLTexCoord(k == 1 || k == 2 ? uv[2] : uv[0], k >= 2 ? uv[3] : uv[1], 0.0f);
        device.GLVertex(map.X(xs[k]), map.Y(ys[k]), 0.0f);
    }
}

// Uses whatever combiners are bound, so the caller binds the plain ones first.
void DrawBox(GfxDevice& device, const ScreenMapping& map, const UIFrame& f, const float colour[4])
{
    if (f.width <= 0 || f.height <= 0)
        return;
    device.GLBegin(kPrimitiveTriangles);
    device.GLColor(colour[0], colour[1], colour[2], colour[3]);
    Quad(device, map, f, nullptr);
    device.GLEnd();
}

// One line of text with its left edge at `left` (view points), clipped to
// the clip frame; the texture's pixels are the surface's.
void DrawLine(GfxDevice& device, const ScreenMapping& map, const CachedText& line, float left, float top,
              const UIFrame& clip, const float colour[4])
{
    if (line.texture == 0)
        return;
    // Pixels go back to view points here, so that after the mapping one texel covers one surface
    // pixel.
    const float width = line.bitmap.width / map.scaleX, height = line.bitmap.height / map.scaleY;
    UIFrame f{left, top, width, height};
    const float x0 = std::max(f.x, clip.x), x1 = std::min(f.x + f.width, clip.x + clip.width);
    const float y0 = std::max(f.y, clip.y), y1 = std::min(f.y + f.height, clip.y + clip.height);
    // Past this test width and height are above zero, so the divisions below have a valid divisor.
    if (x1 <= x0 || y1 <= y0)
        return;
    const float uv[4] = {(x0 - f.x) / width, (y0 - f.y) / height, (x1 - f.x) / width, (y1 - f.y) / height};
    Lumerka::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTextureID(mainTex, line.texture, kTexDim2D);
    ShaderTexStage stage;
    stage.textureNameID = mainTex;
    stage.colorCombiner = kCombineColourOnly;
    stage.alphaCombiner = kCombineCoverageAlpha;
    TextureCombinersHandle* combiners = device.CreateCombiners(1, &stage, nullptr, false, false);
    if (combiners == nullptr)
        return;
    device.SetCombiners(combiners, &sheet);
    device.GLBegin(kPrimitiveTriangles);
    device.GLColor(colour[0], colour[1], colour[2], colour[3]);
    Quad(device, map, UIFrame{x0, y0, x1 - x0, y1 - y0}, uv);
    device.GLEnd();
    // These were the last combiners set, so the plain ones must be bound again before a box is
    // drawn.
    device.DeleteCombiners(combiners);
}

// Splits the text into lines, finds the caret among them, picks the scroll position and draws line
// by line. `item.caret` counts characters, not bytes; a negative one marks a label, which is
// centred and has no caret. If one line cannot be rasterised, none of the item is drawn.
void DrawText(GfxDevice& device, const ScreenMapping& map, const UIDrawText& item,
              TextureCombinersHandle* plain)
{
    // Rounded to the nearest pixel: 13 points at a scale of 1.5 is 19.5 and becomes 20.
    const int pixelSize = std::max(1, int(item.fontSize * map.scaleY + 0.5f));
    // The text's lines (one for a field), with the caret's line and column.
    std::vector<std::string> lines(1);
    int caretLine = 0, caretColumn = 0, characters = 0;
    for (size_t i = 0; i < item.text.size(); ++i)
    {
        // UTF-8 continuation bytes have 10 as their top bits and are not counted, so a character
        // of several bytes moves the caret by one.
        const bool lead = ((unsigned char)item.text[i] & 0xC0) != 0x80;
        if (lead && characters++ == item.caret)
        {
            caretLine = int(lines.size()) - 1;
            caretColumn = UICharacterCount(lines.back(), lines.back().size());
        }
        if (item.multiline && item.text[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += item.text[i];
    }
    // The loop meets only carets in front of a character; one at or past the end lands here, as
    // does caret 0 in an empty text.
    if (item.caret >= characters)
    {
        caretLine = int(lines.size()) - 1;
        caretColumn = UICharacterCount(lines.back(), lines.back().size());
    }
    std::vector<const CachedText*> shown;
    for (const std::string& line : lines)
    {
        const CachedText* made = TextTexture(device, line, pixelSize);
        if (made == nullptr)
            return;
        shown.push_back(made);
    }
    const float lineHeight = shown[0]->bitmap.height / map.scaleY;
    // The text view scrolls to keep the caret's line in view; a field
    // scrolls sideways to keep the caret in view.
    int first = 0;
    const int fitting = std::max(1, int(item.frame.height / lineHeight));
    if (item.multiline && caretLine >= fitting)
        first = caretLine - fitting + 1;
    for (size_t n = size_t(first); n < shown.size(); ++n)
    {
        const CachedText& line = *shown[n];
        const float top = item.multiline ? item.frame.y + (n - first) * lineHeight
                                         : item.frame.y + (item.frame.height - lineHeight) * 0.5f;
        float caretX = 0;
        // The advance at column - 1 is the caret's distance from the line's left edge in pixels;
        // column 0 stays at the edge.
        if (int(n) == caretLine && caretColumn > 0 && caretColumn <= int(line.bitmap.advances.size()))
            caretX = line.bitmap.advances[size_t(caretColumn - 1)] / map.scaleX;
        const float textWidth = line.bitmap.width / map.scaleX;
        // A line too long for its frame shifts left just enough to show the caret: in a frame 100
        // wide, a caret at 130 that is 2 wide moves the line by 32. Only the caret's line shifts.
        float left = item.frame.x;
        if (item.caret < 0)
            left += (item.frame.width - textWidth) * 0.5f; // a button's label, centred
        else if (int(n) == caretLine && caretX + kCaretWidth > item.frame.width)
            left -= caretX + kCaretWidth - item.frame.width;
        DrawLine(device, map, line, left, top, item.frame, item.colour);
        if (item.caret >= 0 && int(n) == caretLine)
        {
            device.SetCombiners(plain, nullptr);
            DrawBox(device, map, UIFrame{left + caretX, top, kCaretWidth, lineHeight}, kCaretColour);
        }
    }
}
} // namespace

// Identity matrices let vertices be given directly in normalised coordinates, as ScreenMapping
// makes them. Blending and combiners are left to the caller.
void SetUpOverlayScreenSpace(GfxDevice& device)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadWorldMatrix(identity);
    device.LoadViewMatrix(identity);
    device.LoadProjectionMatrix(identity);
    device.SetFixedLighting(false, false, 0);
    device.SetViewport(0, 0, GetSurfaceWidth(), GetSurfaceHeight());
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncAlways;
    device.BindDepthState(device.MakeDepthState(noDepth));
}

void DrawOverlayList(const UIDrawList& list, float viewWidth, float viewHeight)
{
    if (!IsGfxDevice() || (list.boxes.empty() && list.texts.empty()))
        return;
    const float surfaceWidth = float(GetSurfaceWidth()), surfaceHeight = float(GetSurfaceHeight());
    // These sizes are divisors in the mapping, so an empty view or surface ends the draw here.
    if (viewWidth <= 0 || viewHeight <= 0 || surfaceWidth <= 0 || surfaceHeight <= 0)
        return;
    // Runs once, ahead of the first text, because the path has to be set before a line is
    // rasterised.
    if (gFrame++ == 0)
    {
        // The overlays' font file, when the default system one is not wanted.
        const char* font = getenv("TAVRO_UI_FONT");
        UITextSetFontPath(font != nullptr ? font : "");
    }
    const ScreenMapping map{surfaceWidth / viewWidth, surfaceHeight / viewHeight, surfaceWidth, surfaceHeight};
    GfxDevice& device = GetGfxDevice();
    SetUpOverlayScreenSpace(device);
    GfxBlendState blend;
    // At a box alpha of 0.92 the frame beneath keeps 8 percent of its colour.
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    device.BindBlendState(device.MakeBlendState(blend), 0.0f);
    TextureCombinersHandle* plain = device.CreateCombiners(0, nullptr, nullptr, false, false);
    device.SetCombiners(plain, nullptr);
    for (const UIDrawBox& box : list.boxes)
        DrawBox(device, map, box.frame, box.colour);
    for (const UIDrawText& text : list.texts)
    {
        DrawText(device, map, text, plain);
        device.SetCombiners(plain, nullptr);
    }
    device.DeleteCombiners(plain);
    // Only blending returns to its default; matrices, viewport, raster and depth states stay as
    // the overlay set them.
    device.BindBlendState(device.MakeBlendState(GfxBlendState()), 0.0f);
}

void DrawKeyWindowOverFrame()
{
    if (UIKeyWindowSubviews().empty())
        return;
    UIDrawList list;
    UIKeyWindowDraw(list);
    DrawOverlayList(list, UIKeyboardViewWidth(), UIKeyboardViewHeight());
}

void DrawGameCenterViewOverFrame()
{
    std::optional<GKModalView> view = GameKitModalView();
    if (!view)
        return;
    // The service's view covers the game until a touch ends on it.
    const float width = UIKeyboardViewWidth(), height = UIKeyboardViewHeight();
    const float shade[4] = {0.05f, 0.07f, 0.1f, 0.92f};
    const float bar[4] = {0.2f, 0.24f, 0.3f, 1.0f};
    const float white[4] = {1, 1, 1, 1};
    const float grey[4] = {0.7f, 0.7f, 0.7f, 1};
    UIDrawList list;
    list.AddBox(UIFrame{0, 0, width, height}, shade);
    list.AddBox(UIFrame{0, 0, width, 44}, bar);
    // Any kind but "achievements" is titled as leaderboards; a category "daily" gives
    // "Leaderboards: daily".
    std::string title = view->kind == "achievements" ? "Achievements" : "Leaderboards";
    if (view->category)
        title += ": " + *view->category;
    // The caret of -1 is what centres these texts.
    list.AddText(UIFrame{8, 0, width - 16, 44}, title, white, 18.0f, -1, false);
    list.AddText(UIFrame{8, height - 40, width - 16, 32}, "Tap to return to the game", grey, 14.0f, -1, false);
    DrawOverlayList(list, width, height);
}

void ForgetOverlayTextures()
{
    // The names are dropped without deleting them, as they belonged to the lost context; lines are
    // rasterised again when next drawn.
    gTexts.clear();
}

void ReleaseOverlayDrawing()
{
    // Without a device there is nothing to delete the names from, and the entries are just
    // dropped.
    if (IsGfxDevice())
        for (CachedText& cached : gTexts)
            if (cached.texture != 0)
                GetGfxDevice().DeleteTextureName(cached.texture);
    gTexts.clear();
    UITextShutdown();
}
