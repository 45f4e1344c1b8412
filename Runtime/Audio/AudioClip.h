#pragma once

// The sound asset: the encoded bytes read from the asset files (or a section
// of a streamed resource file) and the kit sound made from them. A source
// asks the clip for a paused kit channel whenever it plays; streamed clips
// keep one kit stream per concurrent playback, reused when idle.

#include <string>
#include <utility>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/NamedObject.h"

class CacheWrapReader;
class WWW;

class AudioClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE(AudioClip)
public:
    enum LoadKind
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromFile = 2,
    };

    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    void OnAwake(int mode) override;

    AudioKit::Channel CreateChannel();
    bool ReadyToPlay();
    bool LoadSound();
    void ReleaseSounds();
    bool ReloadIfDataDropped();
    float GetLengthSeconds() const;
    UInt32 GetSampleCount() const;
    UInt32 GetKitMode() const;
    int GetRuntimeMemorySize() const override;

    // Sets the clip up from encoded bytes (the data tool, tests).
    void SetAudioData(const std::vector<UInt8>& bytes, int type, int loadKind, bool is3D);
    const std::vector<UInt8>& GetAudioData() const { return m_AudioData; }
    const std::string& GetStreamingPath() const { return m_StreamingPath; }
    UInt32 GetStreamingOffset() const { return m_StreamingOffset; }
    UInt32 GetStreamingSize() const { return m_StreamingSize; }
    void SetStreamingSection(const std::string& path, UInt32 offset, UInt32 size);

    int GetFrequency() const { return m_Frequency; }
    int GetChannels() const { return m_Channels; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    bool Is3D() const { return m_3D; }
    bool IsWebClip() const { return m_IsExternal; }
    // Cleared for a clip made from a download whose content scripts may not
    // read; nothing reads it back but diagnostics and tests.
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    AudioKit::Sound* GetSound() const { return m_Sound; }

    // A clip whose samples a script's reader callback supplies: `lengthSamples`
    // frames of `channels` at `frequency`. Made whole at once (the reader
    // runs now, on this thread), or with `stream` read piece by piece while
    // it plays, on the kit's mixing thread, with the position callback told
    // of every start, seek and loop. Refuses non-positive values and a size
    // that does not fit the kit.
    bool InitScriptClip(const std::string& name, int lengthSamples, int channels, int frequency, bool is3D,
                        bool stream);
    bool IsScriptClip() const { return m_IsScriptClip; }
    // The scripting layer's side of script clips: the reader fills `count`
    // floats through the clip's managed reader callback (false leaves them
    // to be silenced); the position setter passes a new playback position.
    typedef bool (*ScriptClipReader)(AudioClip& clip, float* data, int count);
    typedef void (*ScriptClipPositionSetter)(AudioClip& clip, int position);
    static void SetScriptClipReader(ScriptClipReader reader);
    static void SetScriptClipPositionSetter(ScriptClipPositionSetter setter);

    // A microphone recording's sound: the clip owns it from now on.
    bool AdoptSound(AudioKit::Sound* sound);

    // A clip of a download (AudioClip.Web.cpp): the kit reads the bytes that
    // have arrived through the clip's file callbacks. `type` 0 takes the
    // type from the URL's extension. False, with the reason logged and no
    // request kept, for an Ogg Vorbis or an unknown type. The clip keeps one
    // reference on the request. A streaming clip is ready from the first
    // bytes, any other once the download is done.
    bool InitStream(WWW* request, bool stream, int type);
    WWW* GetWebRequest() const { return m_WebRequest; }
    // A clip of encoded bytes in memory (copied).
    bool InitFromMemory(const UInt8* data, size_t size, bool is3D, bool hardware, int loadKind, bool external,
                        int type, int format);

    // Samples as floats from frame `offset` on, wrapping past the end to the
    // start; not for streamed sounds. A negative offset is refused.
    void GetData(float* destination, UInt32 frames, int offset);
    void SetData(const float* source, UInt32 frames, int offset);
    size_t GetStreamInstanceCount() const { return m_Instances.size(); }

private:
    // The reader's resource image that holds streamed clips (".resS").
    enum
    {
        kStreamingResourceImage = 2
    };
    // Reads a streamed clip's section of the streaming image; false when the
    // file has no such image and the bytes follow inline.
    bool ReadStreamedSection(CacheWrapReader& cache);
    // Whether scripts may read or write the samples at `offset` ("get
    // from", "set on"); logs why not.
    bool CanAccessSamples(const char* verb, const char* preposition, int offset);

    AudioKit::Sound* CreateSound();
    AudioKit::CreateSoundInfo FillCreateInfo() const;
    AudioKit::Channel AcquireStreamInstance();
    void ReadSoundFormat();

    int m_Frequency;
    int m_Type;
    int m_Format;
    int m_Channels;
    bool m_3D;
    bool m_ReadAllowed = true;
    bool m_UseHardware;
    int m_BitsPerSample;
    std::vector<UInt8> m_AudioData;
    int m_Stream;
    UInt32 m_StreamingOffset;
    UInt32 m_StreamingSize;
    std::string m_StreamingPath;
    bool m_IsExternal;
    AudioKit::Sound* m_Sound;
    int m_LoadState;
    std::vector<std::pair<AudioKit::Sound*, AudioKit::Channel>> m_Instances;
    bool m_IsScriptClip;
    WWW* m_WebRequest;
    bool m_WebStream;
    bool m_ScriptStream;
    int m_ScriptLengthSamples;

    AudioKit::Sound* CreateScriptSound();
    AudioKit::Sound* CreateWebSound();
    void DropWebRequest();
    static AudioKit::Result WebStreamFileOpen(const char* name, uint32_t& fileSize, void*& handle, void*& userData);
    static AudioKit::Result WebStreamFileRead(void* handle, void* buffer, uint32_t size, uint32_t& read,
                                              void* userData);
    static AudioKit::Result WebStreamFileSeek(void* handle, uint32_t position, void* userData);
    static AudioKit::Result WebStreamFileClose(void* handle, void* userData);
    static AudioKit::Result ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, uint32_t bytes);
    static AudioKit::Result ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int subsound, uint32_t position,
                                                         int timeUnit);
};

// Type codes from a file extension ("ogg" 14, "mp2"/"mp3" 13, "wav" 20,
// "it" 10, "xm" 21, "s3m" 17, "mod" 12, else 0).
int AudioTypeFromExtension(const std::string& extension);
bool AudioTypeIsKnownAndNotOgg(const std::string& extension);
