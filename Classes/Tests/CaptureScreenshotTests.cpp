/*
 * Checks the screenshot queue from request to PNG file, with a fake device whose pixels encode
 * their own position and read number. A test queues a name and factor, runs
 * UpdateCaptureScreenshot to read the frame, and waits for the writer before it looks at the file
 * or at the writer's messages. The capture rectangle, the tile renderer and the device are global
 * hooks, which the fixture sets up and clears around each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <sys/stat.h>
#include <vector>

#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Reads back a pattern: red = x, green = y (rows bottom first, as GL reads),
// blue = the number of the read, so super-size tiles can be told apart.
class PatternDevice : public GfxDeviceRecording
{
public:
    // Counts failed reads too, so `failingRead` is the zero-based number of the read that fails;
    // -1 matches none.
    int reads = 0;
    int failingRead = -1;
    bool CaptureScreenshot(int, int, int width, int height, uint8_t* rgba) override
    {
        if (reads == failingRead)
        {
            reads++;
            return false;
        }
        for (int y = 0; y < height; y++)
        {
            for (int x = 0; x < width; x++)
            {
                uint8_t* p = rgba + (size_t(y) * width + x) * 4;
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t(reads);
                p[3] = 255;
            }
        }
        reads++;
        return true;
    }
};

// Left, bottom, width and height. It is global because the rectangle hook is a plain function that
// can carry no state of its own.
int gRect[4] = {0, 0, 0, 0};
void TestRect(int rect[4])
{
    for (int i = 0; i < 4; i++)
        rect[i] = gRect[i];
}

// The tiles asked for, in order, as (tx, ty) pairs, and the calls around them.
struct RecordingTiles : ScreenshotTileRenderer
{
    std::vector<int> tiles;
    int begins = 0, ends = 0, factor = 0;
    void Begin(int superSize) override
    {
        begins++;
        factor = superSize;
    }
    void RenderTile(int tileX, int tileY, int) override
    {
        tiles.push_back(tileX);
        tiles.push_back(tileY);
    }
    void End() override { ends++; }
};
RecordingTiles gTiles;

struct Png
{
    bool ok = false;
    int width = 0, height = 0, colorType = -1;
    std::vector<uint8_t> rgb;  // top row first
};

Png ReadPng(const std::string& path)
{
    Png result;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    // This must be taken before `format` is overwritten below, which asks libpng to convert to RGB
    // and hides whether the file had alpha. The values are PNG's own colour types: 6 has alpha, 2
    // is plain RGB.
    result.colorType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 6 : 2;
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    result.width = int(image.width);
    result.height = int(image.height);
    return result;
}

class CaptureScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/capturetestXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
        SetApplicationFolders("", m_Folder + "/Caches", m_Folder + "/Documents");
        m_Device = new PatternDevice();
        SetGfxDevice(m_Device);
        // A 4x3 frame: unequal sides show up swapped axes, and the pattern's values stay small
        // enough to check by hand.
        gRect[0] = 0, gRect[1] = 0, gRect[2] = 4, gRect[3] = 3;
        SetScreenshotRectFunction(&TestRect);
        gTiles = RecordingTiles();
    }
    void TearDown() override
    {
        // The writer may still be busy with a file, so it has to finish before the folder is
        // removed and the application folders are reset.
        WaitForScreenshotWriter();
        SetScreenshotRectFunction(nullptr);
        SetScreenshotTileRenderer(nullptr);
        SetGfxDevice(nullptr);
        delete m_Device;
        SetApplicationFolders("", "", "");
        std::string command = "rm -rf '" + m_Folder + "'";
        EXPECT_EQ(0, system(command.c_str()));
    }
    std::string Documents(const std::string& name) { return m_Folder + "/Documents/" + name; }

    std::string m_Folder;
    PatternDevice* m_Device = nullptr;
};
} // namespace

TEST_F(CaptureScreenshotTest, FactorIsKeptWithinZeroToSixteen)
{
    struct Case
    {
        int asked, stored;
    } cases[] = {{40, 16}, {-3, 0}, {0, 0}, {1, 1}, {16, 16}};
    for (const Case& c : cases)
    {
        QueueScreenshot("a.png", c.asked);
        EXPECT_EQ(c.stored, GetRequestedScreenshotSuperSize()) << c.asked;
    }
    // The loop leaves its last request pending; this takes it so that the next test starts with
    // none.
    UpdateCaptureScreenshot();
}

TEST_F(CaptureScreenshotTest, PlainCaptureWritesAnRGBFileTopRowFirst)
{
    QueueScreenshot("shot.png", 1);
    EXPECT_TRUE(IsScreenshotRequested());
    UpdateCaptureScreenshot();
    EXPECT_FALSE(IsScreenshotRequested());
    WaitForScreenshotWriter();
    Png png = ReadPng(Documents("shot.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(2, png.colorType);
    EXPECT_EQ(4, png.width);
    EXPECT_EQ(3, png.height);
    // The file's first row is the frame's top row (y = 2 in GL's order).
    EXPECT_EQ(0, png.rgb[0]);
    EXPECT_EQ(2, png.rgb[1]);
    // Byte 9 is the red of the top row's fourth pixel, x = 3.
    EXPECT_EQ(3, png.rgb[3 * 3 + 0]);
    // Byte 25 is the green of the third row's first pixel: two rows of four 3-byte pixels, plus
    // one. The file's last row is the frame's y = 0.
    EXPECT_EQ(0, png.rgb[(2 * 4) * 3 + 1]);
}

TEST_F(CaptureScreenshotTest, TwoRequestsInOneFrameWriteOnlyTheSecond)
{
    QueueScreenshot("first.png", 0);
    QueueScreenshot("shots/second.png", 0);
    // The subfolder has to exist before the file is written, as the writer reports a missing one
    // as a failure.
    mkdir((m_Folder + "/Documents/shots").c_str(), 0755);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    struct stat info;
    EXPECT_NE(0, stat(Documents("first.png").c_str(), &info));
    EXPECT_TRUE(ReadPng(Documents("shots/second.png")).ok);
}

TEST_F(CaptureScreenshotTest, NamesLeavingTheDocumentsFolderAreRefused)
{
    ConsoleCapture console;
    // The third name first goes down into a folder and then climbs two levels, so checking only
    // the start of the name would let it through.
    for (const char* name : {"/tmp/evil.png", "../evil.png", "a/../../evil.png", ""})
    {
        QueueScreenshot(name, 0);
        EXPECT_FALSE(IsScreenshotRequested()) << name;
    }
    EXPECT_EQ(4u, console.Count("must stay inside the documents folder"));
    // Two leading dots are fine when they are part of a file name and not a whole path component.
    QueueScreenshot("..name.png", 0);
    EXPECT_TRUE(IsScreenshotRequested());
    UpdateCaptureScreenshot();
}

TEST_F(CaptureScreenshotTest, FailedReadReportsAndDropsTheRequest)
{
    SetGfxDevice(nullptr);
    GfxDeviceRecording failing;
    SetGfxDevice(&failing);
    ConsoleCapture console;
    QueueScreenshot("never.png", 0);
    UpdateCaptureScreenshot();
    EXPECT_TRUE(console.Contains("Failed to capture screen shot"));
    EXPECT_FALSE(IsScreenshotRequested());
    WaitForScreenshotWriter();
    struct stat info;
    EXPECT_NE(0, stat(Documents("never.png").c_str(), &info));
    // `failing` is a local and is destroyed before TearDown runs, so the global device must stop
    // pointing at it here.
    SetGfxDevice(m_Device);
}

TEST_F(CaptureScreenshotTest, ImpossibleSizesAreRefusedNotAllocated)
{
    ConsoleCapture console;
    // At factor 16 each side would be 262144 pixels, about 68.7 billion in total, or 275 GB at
    // four bytes each; the pixel count alone overflows 32 bits.
    gRect[2] = 16384, gRect[3] = 16384;
    QueueScreenshot("huge.png", 16);
    UpdateCaptureScreenshot();
    gRect[2] = 0;
    QueueScreenshot("empty.png", 0);
    UpdateCaptureScreenshot();
    EXPECT_EQ(2u, console.Count("Failed to capture screen shot"));
    // No read at all shows that both sizes are refused before the device is asked for pixels.
    EXPECT_EQ(0, m_Device->reads);
}

TEST_F(CaptureScreenshotTest, SuperSizeInterleavesShiftedTiles)
{
    SetScreenshotTileRenderer(&gTiles);
    QueueScreenshot("big.png", 2);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    // Row by row, each tile once, between one Begin and one End.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 1, 1, 1}), gTiles.tiles);
    EXPECT_EQ(1, gTiles.begins);
    EXPECT_EQ(2, gTiles.factor);
    EXPECT_EQ(1, gTiles.ends);
    Png png = ReadPng(Documents("big.png"));
    ASSERT_TRUE(png.ok);
    // Two tiles a side of the 4x3 frame interleave into 8x6. File pixel (X, Y), counted from the
    // bottom, comes from tile (X % 2, Y % 2) at frame pixel (X / 2, Y / 2).
    EXPECT_EQ(8, png.width);
    EXPECT_EQ(6, png.height);
    // Bottom row of the file is y = 0: even columns from tile 0, odd from 1.
    const uint8_t* bottom = png.rgb.data() + size_t(5) * 8 * 3;
    EXPECT_EQ(0, bottom[0 * 3 + 2]);
    EXPECT_EQ(1, bottom[1 * 3 + 2]);
    // The third pixel is tile 0 again, now at its x = 1.
    EXPECT_EQ(1, bottom[2 * 3 + 0]);
    // The row above comes from the second tile row (reads 2 and 3).
    const uint8_t* above = png.rgb.data() + size_t(4) * 8 * 3;
    EXPECT_EQ(2, above[0 * 3 + 2]);
    EXPECT_EQ(3, above[1 * 3 + 2]);
}

TEST_F(CaptureScreenshotTest, ASuperSizeTileThatCannotBeReadWritesNothing)
{
    SetScreenshotTileRenderer(&gTiles);
    m_Device->failingRead = 1;
    ConsoleCapture console;
    QueueScreenshot("holed.png", 2);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    EXPECT_TRUE(console.Contains("Failed to capture screen shot"));
    // Two reads, the good one and the failed one: the capture stops at the hole and leaves the
    // last two tiles unread.
    EXPECT_EQ(2, m_Device->reads);
    // End still runs after the failure, so the renderer is not left between Begin and End.
    EXPECT_EQ(1, gTiles.ends);
    struct stat info;
    EXPECT_NE(0, stat(Documents("holed.png").c_str(), &info));
}

TEST_F(CaptureScreenshotTest, UnwritableFileIsReportedByTheWriter)
{
    ConsoleCapture console;
    QueueScreenshot("missing-folder/shot.png", 0);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    // The frame itself was read without trouble; this message comes from the writer, hence the
    // wait before looking for it.
    EXPECT_TRUE(console.Contains("Failed to store screen shot"));
}
