#pragma once
// Screenshots asked for by scripts: the request waits for the next present,
// which reads the frame back through the graphics device (rendering it
// again n x n times with sub-pixel offsets for a super-size factor n), and a
// worker thread writes the PNG so the frame is not held up by encoding.

#include <cstdint>
#include <string>

// The file goes into the documents folder (GetPersistentDataPath) under
// `fileName`; a pending request is replaced. The factor is kept in 0..16.
void QueueScreenshot(const std::string& fileName, int superSize);
// The same with a path chosen by the shell itself (its --screenshot-every).
void QueueScreenshotAtPath(const std::string& path, int superSize);
bool IsScreenshotRequested();
int GetRequestedScreenshotSuperSize();
const std::string& GetRequestedScreenshotPath();
// With the frame's final colour buffer bound: captures and hands the image
// to the writer. Every request is used up by one call.
void UpdateCaptureScreenshot();
// Blocks until a file still being written is done.
void WaitForScreenshotWriter();

// The rectangle (x, y, width, height in pixels) of the frame to read; the
// render manager's window rectangle, installed by the shell's wiring.
typedef void ScreenshotRectFunction(int outRect[4]);
void SetScreenshotRectFunction(ScreenshotRectFunction* function);
// Renders the scene again for the tiles of a super-size capture; the
// engine's wiring installs the one that knows the cameras. Begin saves what
// the tiles change and sharpens what the factor asks for; RenderTile draws
// the frame again with every camera's projection shifted to tile (tx, ty)
// of n x n; End puts everything back. Without one, each tile is the frame
// already drawn.
class ScreenshotTileRenderer
{
public:
    virtual ~ScreenshotTileRenderer() {}
    virtual void Begin(int superSize) = 0;
    virtual void RenderTile(int tileX, int tileY, int superSize) = 0;
    virtual void End() = 0;
};
void SetScreenshotTileRenderer(ScreenshotTileRenderer* renderer);
// The shell's framebuffers around each tile a tile renderer draws: Before
// binds the one the engine renders a frame into, After makes what the tile
// drew readable (a multisampled frame is resolved into the buffer the
// capture reads) and binds that for the read. Without them a tile is read
// from whatever the tile left bound.
class ScreenshotTileTargets
{
public:
    virtual ~ScreenshotTileTargets() {}
    virtual void BeforeTile() = 0;
    virtual void AfterTile() = 0;
};
void SetScreenshotTileTargets(ScreenshotTileTargets* targets);

// Interleaves a w x h tile into an (n w) x (n h) RGBA image at tile (tx, ty).
void InterleaveScreenshotTile(const uint8_t* tile, int width, int height, int superSize, int tileX, int tileY,
                              uint8_t* result);
// RGBA rows bottom first to an RGB PNG, top row first; false on failure.
bool WriteScreenshotPNG(const std::string& path, int width, int height, const uint8_t* rgbaBottomUp);
