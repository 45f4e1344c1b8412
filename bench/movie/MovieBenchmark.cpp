// movie_bench: the cost of a full-screen movie.
//
// - PlayerDecodeAndUpload720p: a 4 s, 30 fps, 1280 x 720 MPEG-4 movie (made
//   here with libavcodec, a moving pattern on every frame) decoded, turned
//   into RGBA and uploaded and drawn as a GL texture by the movie player,
//   headless, every frame in turn, to a glFinish.
// - DecoderOnly720p: the same movie through the decoder alone (frames as
//   tightly packed YUV planes), without GL: the share of the player's time
//   that is decoding.
// - FFmpegToRGBA: Debian's ffmpeg on the same file, decoding, converting
//   every frame to RGBA and scaling it to the player's 1280 x 720 frame
//   ("-vf scale=1280:720,format=rgba -f null -"), the work the player does
//   short of the upload and draw (skipped when it is not installed). The
//   target is the player at no more than 1.5 times the command's time.

#include <benchmark/benchmark.h>

#include "Platform/GL/GLContext.h"
#include "Platform/MediaPlayer/MoviePlayerController.h"
#include "Platform/MediaPlayer/TestSupport/TestMovie.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{
const int kFps = 30;
const int kFrames = 120;

const std::string& MoviePath()
{
    static const std::string path = [] {
        std::string name = "/tmp/movie_bench_" + std::to_string(getpid()) + ".mp4";
        std::vector<TestColor> colors;
        for (int i = 0; i < kFrames; ++i)
            colors.push_back(TestColor{uint8_t(i * 2), uint8_t(100 + i), uint8_t(200 - i)});
        if (!WriteTestMovie(name, 1280, 720, kFps, colors, false, true))
            name.clear();
        return name;
    }();
    return path;
}

void PlayerDecodeAndUpload720p(benchmark::State& state)
{
    if (MoviePath().empty())
    {
        state.SkipWithError("the movie could not be written");
        return;
    }
    std::unique_ptr<GLContext> context(GLContext::CreateHeadless(1280, 720));
    if (context == nullptr || !context->MakeCurrent())
    {
        state.SkipWithError("no GL ES context");
        return;
    }
    for (auto _ : state)
    {
        MoviePlayerController player;
        player.SetAudioEnabled(false);
        std::string error;
        if (!player.Open(MoviePath(), false, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        context->BindMainFramebuffer();
        for (int frame = 0; player.Draw(double(frame) / kFps, 1280, 720); ++frame)
        {
        }
        glFinish();
        if (player.GetFramesShown() != kFrames)
            state.SkipWithError("frames were lost");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(PlayerDecodeAndUpload720p)->Unit(benchmark::kMillisecond)->UseRealTime();

void DecoderOnly720p(benchmark::State& state)
{
    if (MoviePath().empty())
    {
        state.SkipWithError("the movie could not be written");
        return;
    }
    for (auto _ : state)
    {
        MovieDecoder decoder;
        std::string error;
        if (!decoder.OpenFile(MoviePath(), error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        MovieFrame frame;
        std::vector<int16_t> audio;
        int frames = 0;
        while (decoder.ReadFrame(frame, audio))
            ++frames;
        if (frames != kFrames)
            state.SkipWithError("frames were lost");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(DecoderOnly720p)->Unit(benchmark::kMillisecond)->UseRealTime();

void FFmpegToRGBA(benchmark::State& state)
{
    if (system("command -v ffmpeg > /dev/null 2>&1") != 0)
    {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    if (MoviePath().empty())
    {
        state.SkipWithError("the movie could not be written");
        return;
    }
    std::string command =
        "ffmpeg -v error -nostdin -i " + MoviePath() + " -vf scale=1280:720,format=rgba -f null -";
    for (auto _ : state)
        if (system(command.c_str()) != 0)
            state.SkipWithError("ffmpeg failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(FFmpegToRGBA)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!MoviePath().empty())
        remove(MoviePath().c_str());
    return 0;
}
