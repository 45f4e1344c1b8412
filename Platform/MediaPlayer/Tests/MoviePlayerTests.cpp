/*
 * Checks decoding, scaling and drawing against a small generated movie whose frames are told apart
 * by colour. The fixture writes the movie to a temporary folder for each test; the decoder tests
 * read it from disk and through a local HTTP server and share ExpectFrames, while the drawing test
 * reads pixels back from a headless GL context.
 */
#include "Platform/MediaPlayer/MovieDecoder.h"
#include "Platform/MediaPlayer/MoviePlayerController.h"
#include "Platform/MediaPlayer/TestSupport/TestMovie.h"
#include "Platform/GL/GLContext.h"
#include "Platform/WebRequest/Tests/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
// At 10 fps these six frames fall at 0 to 0.5 s. Neighbours always differ, so a dropped or
// repeated frame shows up as a wrong colour.
const std::vector<TestColor> kColors = {{230, 20, 20}, {20, 230, 20}, {20, 20, 230}, {230, 230, 230},
                                        {230, 20, 20}, {20, 230, 20}};

class MovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this array, so it cannot be a constant string.
        char folder[] = "/tmp/tavro-movie-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Folder = folder;
        m_Path = m_Folder + "/intro.mp4";
        ASSERT_TRUE(WriteTestMovie(m_Path, 32, 32, 10, kColors, true));
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so both files go first. Most tests never write
        // junk.mp4, and removing it then simply fails.
        std::remove(m_Path.c_str());
        std::remove((m_Folder + "/junk.mp4").c_str());
        rmdir(m_Folder.c_str());
    }
    std::string FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string m_Folder;
    std::string m_Path;
};

// Lossy coding and the trip through YUV shift the values a little. The limit of 24 allows for that
// and stays far below the 210 between a colour's strong and weak channels.
bool Near(const uint8_t* pixel, TestColor c)
{
    return std::abs(pixel[0] - c.r) < 24 && std::abs(pixel[1] - c.g) < 24 && std::abs(pixel[2] - c.b) < 24;
}

void ExpectFrames(MovieDecoder& decoder)
{
    EXPECT_EQ(32, decoder.GetWidth());
    EXPECT_EQ(32, decoder.GetHeight());
    EXPECT_TRUE(decoder.HasAudio());
    MovieFrame frame;
    // ReadFrame appends, so this gathers the sound of the whole movie: 0.6 s would be 52920
    // values, and the check at the end asks for more than 35280.
    std::vector<int16_t> audio;
    size_t count = 0;
    double last = -1.0;
    while (decoder.ReadFrame(frame, audio))
    {
        // Leaves the helper before kColors would be read past its end.
        ASSERT_LT(count, kColors.size());
        ASSERT_EQ(32u * 32u, frame.planes[0].size());
        ASSERT_EQ(16u * 16u, frame.planes[1].size());
        uint8_t middle[3];
        MovieFramePixelRGB(frame, 16, 16, middle);
        EXPECT_TRUE(Near(middle, kColors[count])) << "frame " << count << ": " << int(middle[0]) << " "
                                                  << int(middle[1]) << " " << int(middle[2]);
        EXPECT_GT(frame.time, last);
        last = frame.time;
        ++count;
    }
    EXPECT_EQ(kColors.size(), count);
    EXPECT_NEAR(0.5, last, 0.01);
    // Sound comes out as 44.1 kHz stereo, about as long as the movie.
    EXPECT_GT(audio.size(), size_t(0.4 * 44100 * 2));
}
} // namespace

TEST(MovieRect, FourScalingModes)
{
    struct Case
    {
        int mode;
        MovieRect expected;
    } cases[] = {
        {kMovieScalingNone, {34, 8, 32, 32}},
        {kMovieScalingAspectFit, {10, 0, 80, 48}},
        {kMovieScalingAspectFill, {0, -6, 100, 60}},
        {kMovieScalingFill, {0, 0, 100, 48}},
    };
    for (const Case& c : cases)
    {
        MovieRect rect = ComputeMovieRect(c.mode, 40, 24, 100, 48);
        // The other modes use a 40x24 movie; this one uses 32x32, centred at (100 - 32) / 2 = 34
        // and (48 - 32) / 2 = 8.
        if (c.mode == kMovieScalingNone)
            rect = ComputeMovieRect(c.mode, 32, 32, 100, 48);
        EXPECT_FLOAT_EQ(c.expected.x, rect.x) << c.mode;
        EXPECT_FLOAT_EQ(c.expected.y, rect.y) << c.mode;
        EXPECT_FLOAT_EQ(c.expected.width, rect.width) << c.mode;
        EXPECT_FLOAT_EQ(c.expected.height, rect.height) << c.mode;
    }
}

TEST_F(MovieTest, DecodesAFileFrameByFrameWithItsSound)
{
    MovieDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.OpenFile(m_Path, error)) << error;
    ExpectFrames(decoder);
}

TEST_F(MovieTest, DecodesAURLThroughTheHTTPStack)
{
    std::string bytes = FileBytes(m_Path);
    // The script splits the file into two pieces, with the headers in front of the first, so the
    // movie does not depend on arriving as one block.
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " +
                                 std::to_string(bytes.size()) + "\r\nConnection: close\r\n\r\n" +
                                 bytes.substr(0, bytes.size() / 2),
                             0},
                            {bytes.substr(bytes.size() / 2), 100}}});
    MovieDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.OpenURL(server.URL("/intro.mp4"), error)) << error;
    ExpectFrames(decoder);
}

TEST_F(MovieTest, WhatIsNoMovieIsRefused)
{
    {
        // The inner scope closes the stream, so the bytes are in the file before the decoder opens
        // it.
        std::ofstream junk(m_Folder + "/junk.mp4", std::ios::binary);
        junk << "this is not a movie at all";
    }
    for (const std::string& path : {m_Folder + "/junk.mp4", m_Folder + "/missing.mp4"})
    {
        MovieDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.OpenFile(path, error)) << path;
        EXPECT_NE("", error) << path;
        MovieFrame frame;
        std::vector<int16_t> audio;
        // Reading after a failed open must report the end, not touch a movie that was never set
        // up.
        EXPECT_FALSE(decoder.ReadFrame(frame, audio));
    }
    OneShotServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    MovieDecoder decoder;
    std::string error;
    EXPECT_FALSE(decoder.OpenURL(server.URL("/missing.mp4"), error));
    // The server's status code and reason become the error text.
    EXPECT_EQ("404 Not Found", error);
}

TEST_F(MovieTest, FramesAreDrawnOverTheBackgroundInTheScalingMode)
{
    std::unique_ptr<GLContext> context(GLContext::CreateHeadless(96, 48));
    if (context == nullptr)
        GTEST_SKIP() << "no GL ES context on this machine";
    ASSERT_TRUE(context->MakeCurrent());
    struct Case
    {
        // Whether the picture reaches pixel column 2 of the 96x48 view. The 32x32 movie covers
        // columns 24 to 72 with aspect fit and 32 to 64 at its own size; both fill modes span the
        // full width.
        int mode;
        bool edgeIsMovie;
    } cases[] = {{kMovieScalingAspectFit, false}, {kMovieScalingFill, true}, {kMovieScalingNone, false},
                 {kMovieScalingAspectFill, true}};
    for (const Case& c : cases)
    {
        // A new player per case starts again at the first frame, and it is destroyed while the
        // context is still current.
        MoviePlayerController player;
        // Keeps the test independent of an audio device.
        player.SetAudioEnabled(false);
        std::string error;
        ASSERT_TRUE(player.Open(m_Path, false, error)) << error;
        player.SetBackgroundColor(0.0f, 0.0f, 0.0f, 1.0f);
        player.SetScalingMode(c.mode);
        context->BindMainFramebuffer();
        EXPECT_TRUE(player.Draw(0.0, 96, 48));
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(context->ReadPixels(pixels));
        // Four bytes a pixel, row 24, column 48: the centre of the view, which the picture covers
        // in every mode.
        const uint8_t* middle = &pixels[(24 * 96 + 48) * 4];
        const uint8_t* edge = &pixels[(24 * 96 + 2) * 4];
        EXPECT_TRUE(Near(middle, kColors[0])) << c.mode;
        EXPECT_EQ(c.edgeIsMovie, Near(edge, kColors[0])) << c.mode;
        if (!c.edgeIsMovie)
        {
            EXPECT_TRUE(Near(edge, TestColor{0, 0, 0})) << c.mode;
        }
        // Time moves the picture on; the end is reported once.
        EXPECT_TRUE(player.Draw(0.25, 96, 48));
        // At 0.25 the frame due is the one at 0.2, index 2; index 1 was decoded and skipped.
        ASSERT_TRUE(context->ReadPixels(pixels));
        EXPECT_TRUE(Near(&pixels[(24 * 96 + 48) * 4], kColors[2])) << c.mode;
        // Takes the last frame, due at 0.5, and runs the decoder dry, yet still returns true; only
        // the next draw reports the end.
        EXPECT_TRUE(player.Draw(0.55, 96, 48));
        EXPECT_FALSE(player.Draw(0.6, 96, 48));
        // Skipped frames count too, so the total is six although only three different pictures
        // were drawn.
        EXPECT_EQ(int(kColors.size()), player.GetFramesShown());
    }
}
