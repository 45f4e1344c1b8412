/*
 * Makes one audio clip from its source entry, either by synthesizing and encoding a tone or by
 * reading a sound file's bytes as they are. Both ways yield encoded bytes and a sound type, and
 * they meet in a single trial decode that decides whether a clip is created at all. Every refusal
 * puts its reason in the caller's error string and ends the build of that clip before any engine
 * object exists.
 */
#include "tools/DataBuild/AudioBuild.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "Platform/AudioKit/AudioDecoders.h"
#include "Platform/AudioKit/AudioEncoders.h"
#include "Runtime/Audio/AudioClip.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
// Fields the entry leaves out keep the values set here, so an empty tone object gives one second
// of 440 Hz mono Ogg. The outputs are written only once the encoding is known.
bool EncodeTone(const SourceValue& tone, std::vector<UInt8>& bytes, int& type, std::string& error)
{
    float frequency = 440.0f, seconds = 1.0f, amplitude = 0.5f;
    int rate = 44100, channels = 1;
    std::string encoding = "ogg";
    if (!tone.CheckObject(error) || !tone["frequency"].Get(frequency, error) || !tone["seconds"].Get(seconds, error) ||
        !tone["amplitude"].Get(amplitude, error) || !tone["rate"].GetInteger(rate, error, 8000, 96000) ||
        !tone["channels"].GetInteger(channels, error, 1, 2) || !tone["encoding"].Get(encoding, error))
        return false;
    // The rate is read first because it sets the limit: at 8000 Hz a tone of 3999 Hz passes and
    // one of 4000 is refused. Written as a negated range, the test also refuses NaN, which fails
    // every comparison.
    if (!(frequency > 0.0f && frequency < float(rate) / 2.0f))
    {
        error = tone["frequency"].Refuse("must lie between 0 and half the rate");
        return false;
    }
    // The upper bound also limits memory: 600 seconds at 96000 Hz is already 57.6 million frames.
    if (!(seconds > 0.0f && seconds <= 600.0f))
    {
        error = tone["seconds"].Refuse("must lie between 0 and 600");
        return false;
    }
    if (!(amplitude >= 0.0f && amplitude <= 1.0f))
    {
        error = tone["amplitude"].Refuse("must lie between 0 and 1");
        return false;
    }
    std::vector<float> samples = AudioKit::Tone(frequency, rate, channels, seconds, amplitude);
    if (encoding == "ogg")
    {
        bytes = AudioKit::EncodeOgg(samples, rate, channels);
        type = AudioKit::kSoundTypeOggVorbis;
    }
    else if (encoding == "wav")
    {
        bytes = AudioKit::EncodeWav(samples, rate, channels);
        type = AudioKit::kSoundTypeWAV;
    }
    else
    {
        // The names are compared exactly, so "OGG" is refused as well.
        error = tone["encoding"].Refuse("is neither \"ogg\" nor \"wav\"");
        return false;
    }
    return true;
}

// The text after the last dot of the file name, or "" if it has none. A dot in a folder does not
// count: "Audio/x.ogg" gives "ogg", while "v1.2/clip" gives "" because its dot comes before the
// last slash.
std::string Extension(const std::string& path)
{
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot + 1);
}
} // namespace

AudioClip* BuildAudioClipAsset(const SourceValue& asset, const std::string& sourcesFolder, std::string& error)
{
    std::string name, sourceName;
    bool is3D = true;
    int loadKind = AudioClip::kDecompressOnLoad;
    if (!asset["name"].Get(name, error) || !asset["source"].Get(sourceName, error) ||
        !asset["3D"].Get(is3D, error) ||
        !asset["loadKind"].GetInteger(loadKind, error, int(AudioClip::kDecompressOnLoad),
                                      int(AudioClip::kCompressedInMemory)))
        return nullptr;
    std::vector<UInt8> bytes;
    int type = AudioKit::kSoundTypeUnknown;
    // The presence of "tone" picks the path, so exactly one of the two keys must be given.
    if (!asset["tone"].IsMissing())
    {
        if (!sourceName.empty())
        {
            error = asset.Path() + ": an AudioClip has a \"source\" or a \"tone\", not both";
            return nullptr;
        }
        if (!EncodeTone(asset["tone"], bytes, type, error))
            return nullptr;
    }
    else
    {
        if (sourceName.empty())
        {
            error = asset.Path() + ": an AudioClip needs a \"source\" sound file or a \"tone\"";
            return nullptr;
        }
        // Binary mode keeps the bytes exact on platforms that translate line ends in text mode.
        std::ifstream in(sourcesFolder + "/" + sourceName, std::ios::binary);
        if (!in)
        {
            error = asset["source"].Refuse("cannot be opened");
            return nullptr;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        type = AudioKit::DetectSoundType(bytes.data(), bytes.size(), AudioTypeFromExtension(Extension(sourceName)));
    }
    // Decoded once, so that the player never meets a clip it cannot play.
    AudioKit::CreateSoundInfo info;
    AudioKit::DecodedSound decoded;
    // A sound that decodes without an error but holds no frames is refused too.
    if (AudioKit::DecodeSound(bytes.data(), bytes.size(), type, info, decoded) != AudioKit::kOk ||
        decoded.frames == 0)
    {
        error = asset["source"].IsMissing() ? asset.Path() + ": the tone cannot be decoded"
                                            : asset["source"].Refuse("is no sound the audio kit can decode");
        return nullptr;
    }
    AudioClip* clip = Object::Produce<AudioClip>();
    clip->Reset();
    clip->SetName(name.c_str());
    // The clip is given the encoded bytes, not the decoded samples, with the type the decoder
    // reported rather than the one passed to it.
    clip->SetAudioData(bytes, decoded.type, loadKind, is3D);
    return clip;
}
