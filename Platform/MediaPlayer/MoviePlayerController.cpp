#include "Platform/MediaPlayer/MoviePlayerController.h"

#include "Platform/SDL/SDLLibrary.h"

#include <GLES2/gl2.h>

#include <algorithm>

MovieRect ComputeMovieRect(int scalingMode, int movieWidth, int movieHeight, int viewWidth, int viewHeight)
{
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
    default:
        break;
    }
    return MovieRect{(vw - width) * 0.5f, (vh - height) * 0.5f, width, height};
}

namespace
{
const char kVertexShader[] = "attribute vec2 position;\n"
                             "attribute vec2 uv;\n"
                             "varying vec2 vUV;\n"
                             "void main() { vUV = uv; gl_Position = vec4(position, 0.0, 1.0); }\n";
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

GLuint CompileShader(GLenum type, const char* text)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

MoviePlayerController::MoviePlayerController() {}

MoviePlayerController::~MoviePlayerController()
{
    Stop();
    ReleaseGL();
}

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
    std::unique_lock<std::mutex> subSystems(SDLSubSystemLock());
    if (sdl != nullptr && sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    {
        SDL_AudioSpec wanted = {};
        wanted.freq = MovieDecoder::kAudioRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = MovieDecoder::kAudioChannels;
        wanted.samples = 1024;
        m_AudioDevice = sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (m_AudioDevice != 0)
            sdl->SDL_PauseAudioDevice(m_AudioDevice, 0);
        else
            sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    subSystems.unlock();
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
    while (m_HasNext && (m_Next.time <= seconds || m_FramesShown == 0))
    {
        std::swap(m_Shown, m_Next);
        changed = true;
        m_FramesShown++;
        m_HasNext = m_Decoder.ReadFrame(m_Next, m_Audio);
    }
    QueueAudio();
    if (!m_HasNext)
        m_Ended = true;
    return changed;
}

bool MoviePlayerController::EnsureProgram()
{
    if (m_Program != 0)
        return true;
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0)
        return false;
    m_Program = glCreateProgram();
    glAttachShader(m_Program, vertex);
    glAttachShader(m_Program, fragment);
    glBindAttribLocation(m_Program, 0, "position");
    glBindAttribLocation(m_Program, 1, "uv");
    glLinkProgram(m_Program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        glDeleteProgram(m_Program);
        m_Program = 0;
        return false;
    }
    return true;
}

void MoviePlayerController::Upload(const MovieFrame& frame)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool resized = frame.width != m_TextureWidth || frame.height != m_TextureHeight;
    for (int plane = 0; plane < 3; ++plane)
    {
        if (m_Textures[plane] == 0)
        {
            if (m_TextureNames[plane] != 0)
                m_Textures[plane] = m_TextureNames[plane];
            else
                glGenTextures(1, &m_Textures[plane]);
            glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
        int width = plane == 0 ? frame.width : frame.chromaWidth;
        int height = plane == 0 ? frame.height : frame.chromaHeight;
        if (resized)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         frame.planes[plane].data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                            frame.planes[plane].data());
    }
    m_TextureWidth = frame.width;
    m_TextureHeight = frame.height;
}

bool MoviePlayerController::Draw(double seconds, int viewWidth, int viewHeight)
{
    if (m_Stopped)
        return false;
    bool wasEnded = m_Ended;
    if (AdvanceTo(seconds))
        Upload(m_Shown);
    glViewport(0, 0, viewWidth, viewHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    bool hasFrame = m_Textures[0] != 0 && EnsureProgram() && viewWidth > 0 && viewHeight > 0;
    MovieRect rect = ComputeMovieRect(m_ScalingMode, m_Shown.width, m_Shown.height, viewWidth, viewHeight);
    // The background shows only where the picture leaves the view uncovered.
    bool covered = hasFrame && rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.width >= float(viewWidth) &&
                   rect.y + rect.height >= float(viewHeight);
    if (!covered)
    {
        glClearColor(m_Background[0], m_Background[1], m_Background[2], m_Background[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (hasFrame)
    {
        // Shown at its own size, a texel is a pixel: sampling the nearest
        // gives the same picture for much less work on a software rasterizer.
        GLint filter = rect.width == float(m_Shown.width) && rect.height == float(m_Shown.height) ? GL_NEAREST : GL_LINEAR;
        float x0 = rect.x / viewWidth * 2.0f - 1.0f, x1 = (rect.x + rect.width) / viewWidth * 2.0f - 1.0f;
        float y0 = rect.y / viewHeight * 2.0f - 1.0f, y1 = (rect.y + rect.height) / viewHeight * 2.0f - 1.0f;
        // Frame rows are top first: the top row goes to the top edge.
        const GLfloat vertices[] = {x0, y0, 0, 1, x1, y0, 1, 1, x0, y1, 0, 0, x1, y1, 1, 0};
        glUseProgram(m_Program);
        MovieColorMatrix m = GetMovieColorMatrix(m_Shown.fullRange, m_Shown.bt709);
        glUniform2f(glGetUniformLocation(m_Program, "luma"), m.lumaOffset, m.lumaScale);
        glUniform4f(glGetUniformLocation(m_Program, "chroma"), m.rV, m.gU, m.gV, m.bU);
        const char* samplers[3] = {"planeY", "planeU", "planeV"};
        for (int plane = 0; plane < 3; ++plane)
        {
            glUniform1i(glGetUniformLocation(m_Program, samplers[plane]), plane);
            glActiveTexture(GLenum(GL_TEXTURE0 + plane));
            glBindTexture(GL_TEXTURE_2D, m_Textures[plane]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, plane == 0 ? filter : GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, plane == 0 ? filter : GL_LINEAR);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), vertices);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), vertices + 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glUseProgram(0);
    }
    // The last frame stays for one more draw after the decoder ran dry.
    return !wasEnded;
}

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
    for (unsigned& texture : m_Textures)
    {
        if (texture != 0)
            glDeleteTextures(1, &texture);
        texture = 0;
    }
    if (m_Program != 0)
        glDeleteProgram(m_Program);
    m_Program = 0;
}

void MoviePlayerController::SetPaused(bool paused)
{
    if (m_AudioDevice != 0)
        LoadSDL()->SDL_PauseAudioDevice(m_AudioDevice, paused ? 1 : 0);
}
