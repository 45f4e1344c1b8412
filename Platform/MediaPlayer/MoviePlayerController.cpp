/*
 * Plays a decoded movie against a clock the caller supplies. Open reads one frame ahead into
 * m_Next; each Draw then moves every frame that has fallen due into m_Shown, uploads its three
 * planes and draws them as one quad, over a cleared background where the picture leaves gaps.
 * Sound decoded along the way gathers in m_Audio and is handed to the SDL queue in batches, so it
 * runs at the device's pace, not that of Draw. Open must succeed before the first Draw, and Stop
 * is final: every later Draw returns false. Drawing and destruction both need the GL context
 * current.
 */
#include "Platform/MediaPlayer/MoviePlayerController.h"

#include "Platform/SDL/SDLLibrary.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "Runtime/Utilities/SystemLibrary.h"

// GL ES 2, opened with the first frame a movie draws: a player that shows no
// movie (or draws through a device of its own) never maps it for this.
#define TAVRO_MOVIE_GL_FUNCTIONS(X) X(glActiveTexture) X(glAttachShader) X(glBindAttribLocation) X(glBindBuffer) \
    X(glBindTexture) X(glClear) X(glClearColor) X(glCompileShader) X(glCreateProgram) X(glCreateShader) \
    X(glDeleteProgram) X(glDeleteShader) X(glDeleteTextures) X(glDisable) X(glDisableVertexAttribArray) \
    X(glDrawArrays) X(glEnableVertexAttribArray) X(glGenTextures) X(glGetProgramiv) X(glGetShaderiv) \
    X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei) X(glShaderSource) X(glTexImage2D) \
    X(glTexParameteri) X(glTexSubImage2D) X(glUniform1i) X(glUniform2f) X(glUniform4f) X(glUseProgram) \
    X(glVertexAttribPointer) X(glViewport)

namespace
{
// Holds one pointer per entry of the function list. LoadMovieGL builds its names from the same
// list, so members and names keep the same order and number; a new GL call is added to the list
// alone.
struct MovieGLApi
{
    TAVRO_MOVIE_GL_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Draw takes a null result to mean that there is no GL and gives up. Upload and EnsureProgram
// dereference the result unchecked, because they are reached only after Draw has got a table.
const MovieGLApi* LoadMovieGL()
{
    static const char* const names[] = {TAVRO_MOVIE_GL_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return OpenSystemLibraryTableOnce<MovieGLApi>({"libGLESv2.so.2"}, names, "Movies: GL ES 2 cannot be opened");
}
} // namespace

// The offsets are half of what the view has left over, so they turn negative when the picture is
// larger than the view. A 40x24 movie in a 100x48 view has the ratios 2.5 and 2: aspect fit takes
// 2 and gives 80x48 at (10, 0), aspect fill takes 2.5 and gives 100x60 at (0, -6).
MovieRect ComputeMovieRect(int scalingMode, int movieWidth, int movieHeight, int viewWidth, int viewHeight)
{
    // Draw calls this even before a frame exists, with a 0x0 movie; raising the sizes to 1 keeps
    // the divisions below finite.
    float mw = float(std::max(movieWidth, 1)), mh = float(std::max(movieHeight, 1));
    float vw = float(viewWidth), vh = float(viewHeight);
    float width = mw, height = mh;
    switch (scalingMode)
    {
    case kMovieScalingFill:
        width = vw;
        height = vh;
        break;
    case kMovieScalingAspectFit:
    case kMovieScalingAspectFill:
    {
        float fit = scalingMode == kMovieScalingAspectFit ? std::min(vw / mw, vh / mh) : std::max(vw / mw, vh / mh);
        width = mw * fit;
        height = mh * fit;
        break;
    }
    // kMovieScalingNone and unknown modes both end here and keep the movie's own size.
    default:
        break;
    }
    return MovieRect{(vw - width) * 0.5f, (vh - height) * 0.5f, width, height};
}

namespace
{
// Positions arrive in clip space already, since Draw does the conversion from pixels, so no matrix
// is needed.
const char kVertexShader[] = "attribute vec2 position;\n"
                             "attribute vec2 uv;\n"
                             "varying vec2 vUV;\n"
                             "void main() { vUV = uv; gl_Position = vec4(position, 0.0, 1.0); }\n";
// The planes are luminance textures, so the sample is read from r. chroma carries rV, gU, gV and
// bU in x, y, z and w, in the order in which Draw sets them; the two must change together.
const char kFragmentShader[] = "precision mediump float;\n"
                               "varying vec2 vUV;\n"
                               "uniform sampler2D planeY;\n"
                               "uniform sampler2D planeU;\n"
                               "uniform sampler2D planeV;\n"
                               "uniform vec2 luma;\n"
                               "uniform vec4 chroma;\n"
                               "void main() {\n"
                               "  float y = (texture2D(planeY, vUV).r - luma.x) * luma.y;\n"
                               "  float u = texture2D(planeU, vUV).r - 0.5;\n"
                               "  float v = texture2D(planeV, vUV).r - 0.5;\n"
                               "  gl_FragColor = vec4(clamp(vec3(y + chroma.x * v, y + chroma.y * u + chroma.z * v,\n"
                               "                                 y + chroma.w * u), 0.0, 1.0), 1.0);\n"
                               "}\n";

// Returns 0 when the text does not compile, with the shader object already deleted, so the caller
// has nothing to release for it.
GLuint CompileShader(const MovieGLApi& gl, GLenum type, const char* text)
{
    GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

MoviePlayerController::MoviePlayerController() {}

// ReleaseGL deletes GL objects, so a player that has drawn must be destroyed while its context is
// current.
MoviePlayerController::~MoviePlayerController()
{
    Stop();
    ReleaseGL();
}

// The first frame is decoded here, so a source that opens but yields no picture is refused at
// once, and the first Draw has a frame to show without waiting.
bool MoviePlayerController::Open(const std::string& pathOrURL, bool isURL, std::string& error)
{
    bool opened = isURL ? m_Decoder.OpenURL(pathOrURL, error) : m_Decoder.OpenFile(pathOrURL, error);
    if (!opened)
        return false;
    m_HasNext = m_Decoder.ReadFrame(m_Next, m_Audio);
    if (!m_HasNext)
    {
        error = "the movie holds no frame";
        return false;
    }
    // Without SDL the movie plays silently; the library's failure is logged
    // where it is opened.
    const SDLApi* sdl = m_AudioEnabled && m_Decoder.HasAudio() ? LoadSDL() : nullptr;
    // Held across starting the audio subsystem and giving it back, so that other code taking the
    // same lock cannot come between the two. Stop takes it too.
    std::unique_lock<std::mutex> subSystems(SDLSubSystemLock());
    if (sdl != nullptr && sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    {
        // The callback stays null, which makes SDL accept samples through SDL_QueueAudio. No
        // format changes are allowed in the open call, so SDL converts for the hardware and the
        // decoder's samples can be queued as they come.
        SDL_AudioSpec wanted = {};
        wanted.freq = MovieDecoder::kAudioRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = MovieDecoder::kAudioChannels;
        wanted.samples = 1024;
        m_AudioDevice = sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        // SDL opens devices paused, hence the unpause. If none opens, the subsystem is given back
        // here, because Stop does so only when m_AudioDevice is set.
        if (m_AudioDevice != 0)
            sdl->SDL_PauseAudioDevice(m_AudioDevice, 0);
        else
            sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    subSystems.unlock();
    // Passes on the sound that was decoded together with the first frame.
    QueueAudio();
    return true;
}

void MoviePlayerController::SetBackgroundColor(float r, float g, float b, float a)
{
    m_Background[0] = r;
    m_Background[1] = g;
    m_Background[2] = b;
    m_Background[3] = a;
}

// The buffer is emptied even without a device; otherwise a silent movie would pile up all its
// sound in memory.
void MoviePlayerController::QueueAudio()
{
    if (m_AudioDevice != 0 && !m_Audio.empty())
        LoadSDL()->SDL_QueueAudio(m_AudioDevice, m_Audio.data(), Uint32(m_Audio.size() * sizeof(int16_t)));
    m_Audio.clear();
}

// The frame shown is the last one due; frames that are late are decoded
// and skipped, never shown out of time.
bool MoviePlayerController::AdvanceTo(double seconds)
{
    bool changed = false;
    // The first frame is taken whatever its time, so there is a picture from the first draw. With
    // frames 0.1 s apart, a first call at 0.25 takes those at 0, 0.1 and 0.2 and leaves 0.3
    // waiting in m_Next.
    while (m_HasNext && (m_Next.time <= seconds || m_FramesShown == 0))
    {
        // Swapping avoids copying the planes and hands the old frame's buffers back to the
        // decoder. m_FramesShown counts skipped frames as well.
        std::swap(m_Shown, m_Next);
        changed = true;
        m_FramesShown++;
        m_HasNext = m_Decoder.ReadFrame(m_Next, m_Audio);
    }
    QueueAudio();
    // Set as soon as nothing follows the frame just taken, which is while the last frame is still
    // to be drawn.
    if (!m_HasNext)
        m_Ended = true;
    return changed;
}

// Builds the program on first use. On failure m_Program stays 0, so Draw shows the background
// alone and the next draw tries again.
bool MoviePlayerController::EnsureProgram()
{
    if (m_Program != 0)
        return true;
    const MovieGLApi& gl = *LoadMovieGL();
    GLuint vertex = CompileShader(gl, GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = CompileShader(gl, GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0)
        return false;
    m_Program = gl.glCreateProgram();
    gl.glAttachShader(m_Program, vertex);
    gl.glAttachShader(m_Program, fragment);
    // Attribute locations take effect at linking, so they are bound first; Draw relies on 0 and 1.
    gl.glBindAttribLocation(m_Program, 0, "position");
    gl.glBindAttribLocation(m_Program, 1, "uv");
    gl.glLinkProgram(m_Program);
    // Attached shaders are only marked for deletion and go away together with the program.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint linked = 0;
    gl.glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        gl.glDeleteProgram(m_Program);
        m_Program = 0;
        return false;
    }
    return true;
}

void MoviePlayerController::Upload(const MovieFrame& frame)
{
    const MovieGLApi& gl = *LoadMovieGL();
    // Rows are tightly packed. Under GL's default alignment of 4, a chroma row of 18 bytes would
    // be read as 20 and the picture would slant.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Also true for the first upload, as the stored size starts at 0x0, so glTexImage2D allocates
    // storage before glTexSubImage2D is ever used. The stored size changes only after the loop, so
    // all three planes take the same path.
    bool resized = frame.width != m_TextureWidth || frame.height != m_TextureHeight;
    for (int plane = 0; plane < 3; ++plane)
    {
        if (m_Textures[plane] == 0)
        {
            // Names given by the caller are used as they are; ReleaseGL deletes them just like the
            // ones made here.
            if (m_TextureNames[plane] != 0)
                m_Textures[plane] = m_TextureNames[plane];
            else
                gl.glGenTextures(1, &m_Textures[plane]);
            gl.glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
            // There are no mipmaps and the size need not be a power of two. ES 2 then samples
            // black unless the filter ignores mipmaps and both wraps clamp.
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        gl.glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
        int width = plane == 0 ? frame.width : frame.chromaWidth;
        int height = plane == 0 ? frame.height : frame.chromaHeight;
        if (resized)
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         frame.planes[plane].data());
        else
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                            frame.planes[plane].data());
    }
    m_TextureWidth = frame.width;
    m_TextureHeight = frame.height;
}

bool MoviePlayerController::Draw(double seconds, int viewWidth, int viewHeight)
{
    const MovieGLApi* api = m_Stopped ? nullptr : LoadMovieGL();
    if (api == nullptr)
        return false;
    const MovieGLApi& gl = *api;
    // Read before AdvanceTo, which may set m_Ended in this very call.
    bool wasEnded = m_Ended;
    if (AdvanceTo(seconds))
        Upload(m_Shown);
    gl.glViewport(0, 0, viewWidth, viewHeight);
    // The context is shared with other drawing, whose leftover state could hide, blend or cull the
    // quad; a scissor would also cut the clear.
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_SCISSOR_TEST);
    // The order matters: the program is built only once there is a texture, and the size checks
    // guard the divisions by the view size below.
    bool hasFrame = m_Textures[0] != 0 && EnsureProgram() && viewWidth > 0 && viewHeight > 0;
    MovieRect rect = ComputeMovieRect(m_ScalingMode, m_Shown.width, m_Shown.height, viewWidth, viewHeight);
    // The background shows only where the picture leaves the view uncovered.
    bool covered = hasFrame && rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.width >= float(viewWidth) &&
                   rect.y + rect.height >= float(viewHeight);
    if (!covered)
    {
        gl.glClearColor(m_Background[0], m_Background[1], m_Background[2], m_Background[3]);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    if (hasFrame)
    {
        // Shown at its own size, a texel is a pixel: sampling the nearest
        // gives the same picture for much less work on a software rasterizer.
        GLint filter = rect.width == float(m_Shown.width) && rect.height == float(m_Shown.height) ? GL_NEAREST : GL_LINEAR;
        // Pixels become clip coordinates from -1 to 1. A 48 wide picture at x 24 in a 96 wide view
        // runs from -0.5 to 0.5.
        float x0 = rect.x / viewWidth * 2.0f - 1.0f, x1 = (rect.x + rect.width) / viewWidth * 2.0f - 1.0f;
        float y0 = rect.y / viewHeight * 2.0f - 1.0f, y1 = (rect.y + rect.height) / viewHeight * 2.0f - 1.0f;
        // Frame rows are top first: the top row goes to the top edge.
        const GLfloat vertices[] = {x0, y0, 0, 1, x1, y0, 1, 1, x0, y1, 0, 0, x1, y1, 1, 0};
        gl.glUseProgram(m_Program);
        MovieColorMatrix m = GetMovieColorMatrix(m_Shown.fullRange, m_Shown.bt709);
        gl.glUniform2f(gl.glGetUniformLocation(m_Program, "luma"), m.lumaOffset, m.lumaScale);
        gl.glUniform4f(gl.glGetUniformLocation(m_Program, "chroma"), m.rV, m.gU, m.gV, m.bU);
        const char* samplers[3] = {"planeY", "planeU", "planeV"};
        for (int plane = 0; plane < 3; ++plane)
        {
            gl.glUniform1i(gl.glGetUniformLocation(m_Program, samplers[plane]), plane);
            gl.glActiveTexture(GLenum(GL_TEXTURE0 + plane));
            gl.glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
            // Set on each draw, since the view or mode may have changed. The chroma planes are
            // half size and so are stretched even at the movie's own size, which is why they stay
            // linear.
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, plane == 0 ? filter : GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, plane == 0 ? filter : GL_LINEAR);
        }
        gl.glActiveTexture(GL_TEXTURE0);
        // With a buffer bound, the pointers below would be taken as offsets into it instead of
        // addresses in client memory.
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), vertices);
        gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), vertices + 2);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.glDisableVertexAttribArray(0);
        gl.glDisableVertexAttribArray(1);
        gl.glUseProgram(0);
    }
    // The last frame stays for one more draw after the decoder ran dry.
    return !wasEnded;
}

// Closing the device drops the sound still queued. A second call, such as the destructor's, finds
// m_AudioDevice at 0 and leaves SDL alone.
void MoviePlayerController::Stop()
{
    m_Stopped = true;
    if (m_AudioDevice != 0)
    {
        LoadSDL()->SDL_CloseAudioDevice(m_AudioDevice);
        m_AudioDevice = 0;
        std::lock_guard<std::mutex> subSystems(SDLSubSystemLock());
        LoadSDL()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void MoviePlayerController::ReleaseGL()
{
    // Textures and a program exist only once GL was opened.
    const MovieGLApi* api = m_Program != 0 || m_Textures[0] != 0 || m_Textures[1] != 0 || m_Textures[2] != 0
                                ? LoadMovieGL()
                                : nullptr;
    if (api == nullptr)
        return;
    const MovieGLApi& gl = *api;
    for (unsigned& texture : m_Textures)
    {
        if (texture != 0)
            gl.glDeleteTextures(1, &texture);
        texture = 0;
    }
    if (m_Program != 0)
        gl.glDeleteProgram(m_Program);
    m_Program = 0;
}

// A paused device keeps its queue, so sound resumes where it stopped. Without a device this does
// nothing.
void MoviePlayerController::SetPaused(bool paused)
{
    if (m_AudioDevice != 0)
        LoadSDL()->SDL_PauseAudioDevice(m_AudioDevice, paused ? 1 : 0);
}
