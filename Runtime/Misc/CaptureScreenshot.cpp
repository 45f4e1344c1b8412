/*
 * Turns a queued request into a PNG in three steps: queueing stores a path and factor in
 * file-level state, UpdateCaptureScreenshot reads the pixels back from the graphics device, and a
 * writer thread encodes them. Pixel reading happens in the thread that calls the update, while the
 * file is opened, filled and closed in the writer. A factor of 2 or more captures n x n tiles and
 * weaves them into one larger image. The update ends with the request dropped whether the capture
 * worked or not, so a failed capture is not tried again.
 */
#include "Runtime/Misc/CaptureScreenshot.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Carries everything the writer needs, so the writer does not read the pending globals, which may
// already describe a newer request. Width and height are those of the final image, with the factor
// multiplied in.
struct WriteRequest
{
    std::string path;
    int width;
    int height;
    std::vector<uint8_t> rgba;
};

bool gPending = false;
std::string gPendingPath;
int gSuperSize = 0;
// The three hooks are borrowed pointers: nothing here frees them, so they must stay valid until
// replaced or set to null.
ScreenshotRectFunction* gRectFunction = nullptr;
ScreenshotTileRenderer* gTileRenderer = nullptr;
ScreenshotTileTargets* gTileTargets = nullptr;

Thread& GetWriter()
{
    static Thread writer;
    return writer;
}

// An image of this many bytes or more is refused rather than attempted: a
// factor of 16 over a large window would otherwise ask for hundreds of
// gigabytes.
const uint64_t kMaxImageBytes = 1ull << 30;

void DefaultRect(int rect[4])
{
    // Without a device the zeros stay, and a zero width or height makes the capture fail instead
    // of reading pixels.
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (IsGfxDevice())
        GetGfxDevice().GetViewport(rect);
}

int WriterMain(void* data)
{
    WriteRequest* request = static_cast<WriteRequest*>(data);
    if (!WriteScreenshotPNG(request->path, request->width, request->height, request->rgba.data()))
        ErrorString("Failed to store screen shot");
    // The writer owns the request once it runs, so it frees it whether the write succeeded or not.
    delete request;
    return 0;
}

// A script's file name stays inside the documents folder: absolute names
// and ".." steps would let it write anywhere the player may.
bool IsSafeRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    // Compares whole components between slashes: "shots/../a.png" is refused at its second
    // component, while "a..b.png" passes. After the last component start becomes size + 1, which
    // ends the loop.
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void DropRequest()
{
    gPending = false;
    gPendingPath.clear();
}
} // namespace

void QueueScreenshotAtPath(const std::string& path, int superSize)
{
    // Path and factor are replaced together, so a second request before the next update wins
    // outright. The factor is clamped: -3 becomes 0 and 20 becomes 16.
    gPendingPath = path;
    gPending = true;
    gSuperSize = superSize < 0 ? 0 : superSize > 16 ? 16 : superSize;
}

void QueueScreenshot(const std::string& fileName, int superSize)
{
    if (!IsSafeRelativeName(fileName))
    {
        ErrorString(FormatToString("CaptureScreenshot: the file name '%s' must stay inside the documents folder",
                                   fileName.c_str()));
        return;
    }
    std::string documents = GetPersistentDataPath();
    if (documents.empty())
    {
        ErrorString("CaptureScreenshot: there is no documents folder");
        return;
    }
    QueueScreenshotAtPath(JoinPath(documents, fileName), superSize);
}

bool IsScreenshotRequested()
{
    return gPending;
}

int GetRequestedScreenshotSuperSize()
{
    return gSuperSize;
}

const std::string& GetRequestedScreenshotPath()
{
    return gPendingPath;
}

void SetScreenshotRectFunction(ScreenshotRectFunction* function)
{
    gRectFunction = function;
}

void SetScreenshotTileRenderer(ScreenshotTileRenderer* renderer)
{
    gTileRenderer = renderer;
}

void SetScreenshotTileTargets(ScreenshotTileTargets* targets)
{
    gTileTargets = targets;
}

void InterleaveScreenshotTile(const uint8_t* tile, int width, int height, int superSize, int tileX, int tileY,
                              uint8_t* result)
{
    // Each tile pixel lands in its own n x n block, at the offset the tile index gives. With width
    // 2 and n = 2 a result row has 4 pixels, so tile (1, 1) puts its pixel (1, 0) at (0 * 2 + 1) *
    // 4 + 1 * 2 + 1 = 7. All n x n tiles together fill every result pixel once.
    const size_t resultWidth = size_t(width) * size_t(superSize);
    for (int py = 0; py < height; py++)
    {
        for (int px = 0; px < width; px++)
        {
            size_t to = (size_t(py) * superSize + tileY) * resultWidth + size_t(px) * superSize + tileX;
            memcpy(result + to * 4, tile + (size_t(py) * width + px) * 4, 4);
        }
    }
}

void UpdateCaptureScreenshot()
{
    if (!gPending)
        return;
    int rect[4];
    (gRectFunction != nullptr ? gRectFunction : &DefaultRect)(rect);
    const int x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    const int n = gSuperSize < 2 ? 1 : gSuperSize;
    // Computed in 64 bits because int would overflow, with negative sizes counted as 0. At 1920 x
    // 1080 a factor of 4 needs 132,710,400 bytes and goes on; a factor of 16 needs 2,123,366,400
    // and is refused.
    const uint64_t bytes = uint64_t(w > 0 ? w : 0) * uint64_t(h > 0 ? h : 0) * uint64_t(n) * uint64_t(n) * 4;
    WriteRequest* request = nullptr;
    if (!IsGfxDevice() || w <= 0 || h <= 0 || bytes >= kMaxImageBytes)
    {
        ErrorString("Failed to capture screen shot");
        DropRequest();
        return;
    }
    try
    {
        // The whole result is allocated before any pixel is read, so running out of memory here
        // ends the request before the tile renderer has begun.
        request = new WriteRequest{gPendingPath, w * n, h * n, std::vector<uint8_t>(size_t(bytes))};
    }
    catch (const std::bad_alloc&)
    {
        ErrorString("Failed to capture screen shot");
        DropRequest();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (n == 1)
    {
        if (!device.CaptureScreenshot(x, y, w, h, request->rgba.data()))
        {
            delete request;
            ErrorString("Failed to capture screen shot");
            DropRequest();
            return;
        }
    }
    else
    {
        std::vector<uint8_t> tile(size_t(w) * size_t(h) * 4);
        bool captured = true;
        if (gTileRenderer != nullptr)
            gTileRenderer->Begin(n);
        // Both loop conditions test captured, so the first failed read stops all further tiles,
        // yet control still reaches End, which must undo what Begin changed.
        for (int ty = 0; ty < n && captured; ty++)
        {
            for (int tx = 0; tx < n && captured; tx++)
            {
                // The tile is drawn into the frame's own (perhaps multisampled)
                // buffer and resolved before it is read; read as it was drawn,
                // every tile of a multisampled frame showed the first frame.
                if (gTileRenderer != nullptr)
                {
                    if (gTileTargets != nullptr)
                        gTileTargets->BeforeTile();
                    gTileRenderer->RenderTile(tx, ty, n);
                    if (gTileTargets != nullptr)
                        gTileTargets->AfterTile();
                }
                captured = device.CaptureScreenshot(x, y, w, h, tile.data());
                if (captured)
                    InterleaveScreenshotTile(tile.data(), w, h, n, tx, ty, request->rgba.data());
            }
        }
        if (gTileRenderer != nullptr)
            gTileRenderer->End();
        // A tile that could not be read would leave a hole of stale bytes in
        // the picture: nothing is written.
        if (!captured)
        {
            delete request;
            ErrorString("Failed to capture screen shot");
            DropRequest();
            return;
        }
    }
    Thread& writer = GetWriter();
    // There is one writer thread object, so the previous file has to be finished before Run starts
    // the next. Captures in quick succession therefore wait here for the encoding. After Run the
    // request belongs to the writer and must not be touched.
    writer.WaitForExit(false);
    writer.Run(&WriterMain, request);
    DropRequest();
}

void WaitForScreenshotWriter()
{
    GetWriter().WaitForExit(false);
}

bool WriteScreenshotPNG(const std::string& path, int width, int height, const uint8_t* rgbaBottomUp)
{
    if (width <= 0 || height <= 0 || rgbaBottomUp == nullptr)
        return false;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Rows are converted one at a time to RGB24, the format the files are
    // stored in; the alpha of the frame is dropped.
    std::vector<uint8_t> row(size_t(width) * 3);
    // libpng reports errors by jumping back to this setjmp, which then returns non-zero and takes
    // the cleanup branch. The row buffer is built above it so that such a jump does not leave its
    // scope and skip its destructor.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        remove(path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The source has its bottom row first and PNG stores the top row first, so rows are walked
    // from the last to the first.
    for (int y = height - 1; y >= 0; --y)
    {
        const uint8_t* source = rgbaBottomUp + size_t(y) * size_t(width) * 4;
        for (int px = 0; px < width; px++)
        {
            row[size_t(px) * 3 + 0] = source[px * 4 + 0];
            row[size_t(px) * 3 + 1] = source[px * 4 + 1];
            row[size_t(px) * 3 + 2] = source[px * 4 + 2];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here; the
    // incomplete file is removed.
    if (fclose(file) != 0)
    {
        remove(path.c_str());
        return false;
    }
    return true;
}
