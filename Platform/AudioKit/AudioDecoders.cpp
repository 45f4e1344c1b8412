/*
 * Turns a whole encoded sound held in memory into interleaved float samples. DetectSoundType picks
 * a type from the leading bytes and a hint, and DecodeSound hands the data to libsndfile,
 * vorbisfile, mpg123 or libopenmpt by that type. The first three read through callbacks over a
 * shared memory cursor, while libopenmpt takes the bytes directly. Each decoder must fill in the
 * channels and frequency before it adds samples, because the clip's size limit is worked out from
 * them. DecodeSound then decides whether the samples of a failed decode are kept, and derives the
 * frame count from what was really decoded.
 */
#include "Platform/AudioKit/AudioDecoders.h"

#include "Platform/AudioKit/AudioLibraries.h"
#include "Platform/AudioKit/AudioSndfile.h"

#include <algorithm>
#include <cstring>

namespace AudioKit
{
namespace
{
// A read cursor over the encoded bytes, shared by the three libraries'
// virtual-file callbacks.
struct MemoryFile
{
    // Borrowed, not owned: the encoded bytes must stay in place until the library's handle is
    // closed.
    const uint8_t* data;
    size_t size;
    // Stays between 0 and size. The read callbacks subtract it from size without a check, so a
    // larger value would wrap to a huge count.
    size_t position;
};

sf_count_t SndLength(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->size);
}

sf_count_t SndSeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    // A whence other than SEEK_SET or SEEK_CUR counts from the end. With 100 bytes, an offset of
    // -10 from the end gives 90.
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sf_count_t(file.position) : sf_count_t(file.size);
    sf_count_t target = base + offset;
    // Landing exactly on the end is allowed, and the next read then returns 0. A refused seek
    // leaves the position where it was.
    if (target < 0 || target > sf_count_t(file.size))
        return -1;
    file.position = size_t(target);
    return target;
}

sf_count_t SndRead(void* buffer, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    size_t available = file.size - file.position;
    // A request past the end is cut to the bytes that are left, and a negative count reads nothing
    // instead of turning into a huge size_t.
    size_t n = count < 0 ? 0 : std::min(size_t(count), available);
    memcpy(buffer, file.data + file.position, n);
    file.position += n;
    return sf_count_t(n);
}

// The data is read-only, so this reports zero items written. It fills the write slot of the
// callback table.
sf_count_t SndWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t SndTell(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->position);
}

// Maps the stored sample layout to the kit's format and bit depth. This just describes the source:
// the samples themselves are read as float whatever the subtype.
int FormatFromSndfile(int subtype, int& bits)
{
    switch (subtype)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            bits = 8;
            return kFormatPCM8;
        case SF_FORMAT_PCM_16:
            bits = 16;
            return kFormatPCM16;
        case SF_FORMAT_PCM_24:
            bits = 24;
            return kFormatPCM24;
        case SF_FORMAT_PCM_32:
            bits = 32;
            return kFormatPCM32;
        case SF_FORMAT_FLOAT:
            bits = 32;
            return kFormatPCMFloat;
        // Other subtypes, such as compressed ones, are reported as 16-bit PCM, so bits is set on
        // each path.
        default:
            bits = 16;
            return kFormatPCM16;
    }
}

// The samples of the whole frames a clip of the sound's layout holds.
uint64_t ClipSamplesOf(const DecodedSound& out)
{
    // The limit is rounded down to whole frames so that a full clip never ends inside one: a limit
    // of 1000 samples with 3 channels gives 999. With no channels the result is 0, which also
    // avoids dividing by zero.
    const uint64_t limit = ClipSampleLimit(out.frequency, out.channels);
    return out.channels > 0 ? limit - limit % uint64_t(out.channels) : 0;
}

// Whether `more` samples still fit in the clip being decoded.
bool FitsInClip(const DecodedSound& out, uint64_t more)
{
    return uint64_t(out.samples.size()) + more <= ClipSamplesOf(out);
}

// Reserves the samples of `frames` frames; false, and nothing reserved,
// when they do not fit in a clip.
bool ReserveFrames(DecodedSound& out, uint64_t frames)
{
    // The frame count is tested against the overall maximum first, because a huge count from a
    // header could wrap when multiplied by the channels and then seem to fit.
    if (out.channels <= 0 || frames > kMaxDecodedSamples || !FitsInClip(out, frames * uint64_t(out.channels)))
        return false;
    out.samples.reserve(size_t(frames) * size_t(out.channels));
    return true;
}

// Every decoder's one way to add samples: false when they do not all fit
// in the clip, once the whole frames that do are added (a longer sound kept
// partial is the clip's first part). A sound can run past the length its
// header gave (a tracker song that plays on past its reported duration, an
// MPEG estimate): the vector then grows by doubling, but never past the
// clip's limit, where the vector's own doubling would reserve up to twice
// the bound that AudioDecoders.h promises.
bool AppendSamples(DecodedSound& out, const float* samples, size_t count)
{
    const uint64_t limit = ClipSamplesOf(out);
    // The inner minimum keeps the subtraction from going below zero. With a limit of 100, 96
    // samples held and 8 offered, 4 are added and the call returns false.
    const size_t fitting = size_t(std::min<uint64_t>(count, limit - std::min<uint64_t>(out.samples.size(), limit)));
    const size_t needed = out.samples.size() + fitting;
    if (needed > out.samples.capacity())
    {
        // Growth at least doubles the capacity but stops at the limit. With a capacity of 64, 70
        // samples needed and a limit of 100, doubling asks for 128 and 100 is reserved. Reserving
        // before the insert keeps the vector from choosing its own growth.
        const uint64_t doubled = std::max(uint64_t(needed), uint64_t(out.samples.capacity()) * 2);
        out.samples.reserve(size_t(std::min(doubled, limit)));
    }
    out.samples.insert(out.samples.end(), samples, samples + fitting);
    return fitting == count;
}

Result DecodeWithSndfile(const uint8_t* data, size_t size, int type, const CreateSoundInfo& info, PartialSound partial,
                         DecodedSound& out)
{
    // Lives on the stack and is handed to libsndfile by address, so the sound has to be closed
    // before this function returns.
    MemoryFile file = {data, size, 0};
    SF_VIRTUAL_IO io = {SndLength, SndSeek, SndRead, SndWrite, SndTell};
    SF_INFO sfInfo;
    // libsndfile expects a zeroed format when it opens a file that describes itself. Just the raw
    // case below fills fields in beforehand.
    memset(&sfInfo, 0, sizeof(sfInfo));
    if (type == kSoundTypeRaw)
    {
        int subtype = SF_FORMAT_PCM_16;
        switch (info.format)
        {
            case kFormatPCM8: subtype = SF_FORMAT_PCM_S8; break;
            case kFormatPCM24: subtype = SF_FORMAT_PCM_24; break;
            case kFormatPCM32: subtype = SF_FORMAT_PCM_32; break;
            case kFormatPCMFloat: subtype = SF_FORMAT_FLOAT; break;
            default: break;
        }
        // Raw data has no header, so the caller has to supply the rate and channel count, and they
        // are checked before the library sees them.
        if (info.defaultFrequency <= 0 || info.numChannels <= 0 || info.numChannels > 16)
            return kErrInvalidParam;
        sfInfo.format = SF_FORMAT_RAW | subtype | SF_ENDIAN_LITTLE;
        sfInfo.samplerate = info.defaultFrequency;
        sfInfo.channels = info.numChannels;
    }
    const SndfileApi* sndfile = LoadSndfile();
    if (sndfile == nullptr)
        return kErrUnsupported;
    SNDFILE* sound = sndfile->sf_open_virtual(&io, SFM_READ, &sfInfo, &file);
    if (sound == nullptr)
        return kErrFormat;
    Result result = kOk;
    // These values come from the data. The channel cap also keeps the block size below sensible:
    // 16 channels still leave 256 frames per block.
    if (sfInfo.channels <= 0 || sfInfo.channels > 16 || sfInfo.samplerate <= 0 || sfInfo.frames < 0)
        result = kErrFormat;
    else
    {
        // Raw is taken from the request, while WAV or AIFF is taken from the container the library
        // found, so the reported type can differ from the one passed in. A container that is not
        // AIFF is reported as WAV.
        out.type = type == kSoundTypeRaw ? kSoundTypeRaw
                   : (sfInfo.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF ? kSoundTypeAIFF
                                                                            : kSoundTypeWAV;
        out.format = FormatFromSndfile(sfInfo.format & SF_FORMAT_SUBMASK, out.bits);
        out.channels = sfInfo.channels;
        out.frequency = sfInfo.samplerate;
        // Longer than a clip by its header: refused before a frame is read,
        // unless its first part is kept.
        if (!ReserveFrames(out, uint64_t(sfInfo.frames)) && partial == kDropPartialSound)
            result = kErrSoundTooLong;
        else
        {
            float block[4096];
            // Whole frames only: 3 channels give 1365 frames, or 4095 of the 4096 floats.
            sf_count_t framesPerBlock = sf_count_t(4096 / out.channels);
            for (;;)
            {
                sf_count_t n = sndfile->sf_readf_float(sound, block, framesPerBlock);
                if (n <= 0)
                    break;
                if (!AppendSamples(out, block, size_t(n) * size_t(out.channels)))
                {
                    result = kErrSoundTooLong;
                    break;
                }
            }
            // A read of zero frames can mean the end or a failure, and the error state tells them
            // apart. The samples read before a failure stay in out for DecodeSound to keep or
            // drop.
            if (result == kOk && sndfile->sf_error(sound) != SF_ERR_NO_ERROR)
                result = kErrFileBad;
        }
    }
    sndfile->sf_close(sound);
    return result;
}

// Follows fread and counts whole items, not bytes: with 10 bytes left and items of 4, it reads 2
// items and moves on by 8. The early return for a size of zero avoids a division by zero.
size_t VorbisRead(void* buffer, size_t size, size_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    if (size == 0)
        return 0;
    size_t items = std::min(count, (file.size - file.position) / size);
    memcpy(buffer, file.data + file.position, items * size);
    file.position += items * size;
    return items;
}

// vorbisfile expects 0 for success, as fseek gives, so the position returned by SndSeek is reduced
// to 0 or -1.
int VorbisSeek(void* user, ogg_int64_t offset, int whence)
{
    return SndSeek(sf_count_t(offset), whence, user) < 0 ? -1 : 0;
}

long VorbisTell(void* user)
{
    return long(static_cast<MemoryFile*>(user)->position);
}

Result DecodeVorbis(const uint8_t* data, size_t size, PartialSound partial, DecodedSound& out)
{
    const VorbisfileApi* vorbisApi = LoadVorbisfile();
    if (vorbisApi == nullptr)
        return kErrUnsupported;
    MemoryFile file = {data, size, 0};
    // The close callback is null because the cursor owns nothing that needs closing.
    ov_callbacks callbacks = {VorbisRead, VorbisSeek, nullptr, VorbisTell};
    OggVorbis_File vorbis;
    if (vorbisApi->ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0)
        return kErrFormat;
    Result result = kOk;
    vorbis_info* info = vorbisApi->ov_info(&vorbis, -1);
    if (info == nullptr || info->channels <= 0 || info->channels > 16 || info->rate <= 0)
        result = kErrFormat;
    else
    {
        out.type = kSoundTypeOggVorbis;
        out.format = kFormatPCM16;
        out.bits = 16;
        out.channels = info->channels;
        out.frequency = int(info->rate);
        ogg_int64_t total = vorbisApi->ov_pcm_total(&vorbis, -1);
        // A total that is zero or negative means the length is not known, so nothing is reserved
        // and AppendSamples enforces the limit as blocks arrive. When a partial sound is wanted, a
        // failed reservation is ignored for the same reason.
        if (total > 0 && !ReserveFrames(out, uint64_t(total)) && partial == kDropPartialSound)
            result = kErrSoundTooLong;
        int section = 0;
        while (result == kOk)
        {
            float** pcm = nullptr;
            long n = vorbisApi->ov_read_float(&vorbis, &pcm, 4096, &section);
            // A hole is a gap in the stream, not its end. Decoding picks up after it, so the gap
            // does not fail the sound.
            if (n == OV_HOLE)
                continue;
            if (n < 0)
            {
                result = kErrFileBad;
                break;
            }
            if (n == 0)
                break;
            // An Ogg file can chain several streams, each with its own layout. A different channel
            // count would break the interleaving, so the decode stops there, before any of the new
            // stream's samples are added.
            vorbis_info* current = vorbisApi->ov_info(&vorbis, section);
            if (current == nullptr || current->channels != out.channels)
            {
                result = kErrFormat;
                break;
            }
            // Interleaved a block of frames at a time.
            float block[4096];
            const long framesPerBlock = long(4096 / out.channels);
            // The library returns one array per channel, and they are interleaved in pieces that
            // fit the block. With 6 channels a piece holds 682 frames, so 1024 frames take one
            // pass of 682 and one of 342.
            for (long first = 0; first < n && result == kOk; first += framesPerBlock)
            {
                const long frames = std::min(framesPerBlock, n - first);
                float* sample = block;
                for (long i = first; i < first + frames; ++i)
                    for (int c = 0; c < out.channels; ++c)
                        *sample++ = pcm[c][i];
                if (!AppendSamples(out, block, size_t(sample - block)))
                    result = kErrSoundTooLong;
            }
        }
    }
    vorbisApi->ov_clear(&vorbis);
    return result;
}

ssize_t MpgRead(void* user, void* buffer, size_t count)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    size_t n = std::min(count, file.size - file.position);
    memcpy(buffer, file.data + file.position, n);
    file.position += n;
    return ssize_t(n);
}

off_t MpgSeek(void* user, off_t offset, int whence)
{
    return off_t(SndSeek(sf_count_t(offset), whence, user));
}

// Takes no partial setting because the length here may be an estimate and is never a reason to
// refuse. An overlong sound is found by AppendSamples, and DecodeSound decides what to keep.
Result DecodeMpeg(const uint8_t* data, size_t size, DecodedSound& out)
{
    const Mpg123Api* mpg = LoadMpg123();
    if (mpg == nullptr)
        return kErrUnsupported;
    // A function-local static runs the library's setup once, even if several threads arrive
    // together, and later calls reuse the stored outcome.
    static const bool initialized = mpg->mpg123_init() == MPG123_OK;
    if (!initialized)
        return kErrInitialization;
    int error = 0;
    mpg123_handle* handle = mpg->mpg123_new(nullptr, &error);
    if (handle == nullptr)
        return kErrMemory;
    MemoryFile file = {data, size, 0};
    Result result = kOk;
    mpg->mpg123_param2(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // The accepted formats are cleared and then added back for each rate with float as the sole
    // encoding, since the read loop treats the output bytes as floats.
    mpg->mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg->mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg->mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    // The reader has to be replaced before the handle is opened, because opening attaches the
    // cursor that the callbacks receive.
    if (mpg->mpg123_replace_reader_handle(handle, MpgRead, MpgSeek, nullptr) != MPG123_OK ||
        mpg->mpg123_open_handle(handle, &file) != MPG123_OK)
    {
        mpg->mpg123_delete(handle);
        return kErrFormat;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg->mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || channels <= 0 || rate <= 0)
        result = kErrFormat;
    else
    {
        out.type = kSoundTypeMPEG;
        out.format = kFormatPCM16;
        out.bits = 16;
        out.channels = channels;
        out.frequency = int(rate);
        // The frame count from the headers (exact with a Xing/LAME tag, else
        // an estimate) sizes the samples once, when the bytes can hold that
        // many frames (no MPEG frame carries more than ~48 per byte).
        off_t estimated = mpg->mpg123_length(handle);
        // The test against the byte count keeps a false header from reserving a large buffer: 1000
        // bytes justify at most 48000 frames. The added 1152 frames are headroom past the
        // estimate. A failed reservation is harmless to the result, as AppendSamples grows the
        // vector.
        if (estimated > 0 && uint64_t(estimated) <= uint64_t(size) * 48u)
            ReserveFrames(out, uint64_t(estimated) + 1152);
        float block[4608];
        while (result == kOk)
        {
            size_t done = 0;
            int status = mpg->mpg123_read(handle, reinterpret_cast<unsigned char*>(block), sizeof(block), &done);
            size_t count = done / sizeof(float);
            // Samples are added before the status is looked at, because a read can deliver data
            // together with an end, format or error status.
            if (!AppendSamples(out, block, count))
            {
                result = kErrSoundTooLong;
                break;
            }
            if (status == MPG123_DONE)
                break;
            // This status also arrives for the first format, so it is not an error in itself.
            // Decoding goes on as long as the channel count matches the one the samples are
            // interleaved with.
            if (status == MPG123_NEW_FORMAT)
            {
                long newRate = 0;
                int newChannels = 0;
                mpg->mpg123_getformat(handle, &newRate, &newChannels, &encoding);
                if (newChannels != out.channels)
                {
                    result = kErrFormat;
                    break;
                }
                continue;
            }
            if (status != MPG123_OK)
            {
                result = out.samples.empty() ? kErrFormat : kOk; // a cut-off last frame ends the sound
                break;
            }
        }
        // Drops a trailing incomplete frame: 1001 stereo samples become 1000.
        out.samples.resize(out.samples.size() - out.samples.size() % size_t(out.channels));
    }
    mpg->mpg123_close(handle);
    mpg->mpg123_delete(handle);
    return result;
}

// Tracker modules (IT, MOD, S3M, XM) are rendered once, at the mix rate in
// stereo float, by libopenmpt; the song plays through once, without its
// own repeat.
const int kTrackerRate = 44100;

// Maps libopenmpt's short type name to the kit's type. A missing name or one not listed gives the
// fallback, which is the type the caller asked for.
int TrackerTypeFromName(const char* name, int fallback)
{
    if (name == nullptr)
        return fallback;
    if (strcmp(name, "it") == 0)
        return kSoundTypeIT;
    if (strcmp(name, "mod") == 0)
        return kSoundTypeMOD;
    if (strcmp(name, "s3m") == 0)
        return kSoundTypeS3M;
    if (strcmp(name, "xm") == 0)
        return kSoundTypeXM;
    return fallback;
}

// The four-character tag of a ProTracker-style module at byte 1080.
bool IsModTag(const uint8_t* tag)
{
    static const char* const kTags[] = {"M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN", "CD81", "OKTA"};
    for (const char* known : kTags)
        if (memcmp(tag, known, 4) == 0)
            return true;
    // "xxCH" and "xxCN": 10 to 32 channels.
    return tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' && tag[1] <= '9' && tag[2] == 'C' &&
           (tag[3] == 'H' || tag[3] == 'N');
}

Result DecodeTracker(const uint8_t* data, size_t size, int type, PartialSound partial, DecodedSound& out)
{
    const OpenmptApi* openmpt = LoadOpenmpt();
    if (openmpt == nullptr)
        return kErrUnsupported;
    int error = 0;
    openmpt_module* module = openmpt->openmpt_module_create_from_memory2(data, size, openmpt->openmpt_log_func_silent, nullptr,
                                                                openmpt->openmpt_error_func_ignore, nullptr, &error,
                                                                nullptr, nullptr);
    if (module == nullptr)
        return kErrFormat;
    Result result = kOk;
    // A repeat count of 0 plays the song once. A looping song would otherwise keep the render loop
    // going until the clip was full.
    openmpt->openmpt_module_set_repeat_count(module, 0);
    const char* typeName = openmpt->openmpt_module_get_metadata(module, "type");
    out.type = TrackerTypeFromName(typeName, type);
    // The string belongs to the library and must go back to it, after the name has been mapped.
    openmpt->openmpt_free_string(typeName);
    out.format = kFormatPCMFloat;
    out.bits = 32;
    out.channels = 2;
    out.frequency = kTrackerRate;
    // The song's length is known before a sample is rendered: one longer
    // than a clip is refused at once rather than rendered to the bound,
    // unless its first part is kept.
    double seconds = openmpt->openmpt_module_get_duration_seconds(module);
    // Written as a negated comparison so that NaN is refused along with negative lengths.
    if (!(seconds >= 0.0))
        result = kErrFormat;
    else if ((seconds * kTrackerRate * 2.0 > double(ClipSampleLimit(kTrackerRate, 2)) ||
              !ReserveFrames(out, uint64_t(seconds * kTrackerRate) + 1)) &&
             partial == kDropPartialSound)
        result = kErrSoundTooLong;
    const size_t kBlock = 4096;
    float block[kBlock * 2];
    while (result == kOk)
    {
        // The count returned is in frames, so the block holds two floats for each and twice the
        // count is added.
        size_t n = openmpt->openmpt_module_read_interleaved_float_stereo(module, kTrackerRate, kBlock, block);
        if (n == 0)
            break;
        if (!AppendSamples(out, block, n * 2))
        {
            result = kErrSoundTooLong;
            break;
        }
    }
    openmpt->openmpt_module_destroy(module);
    return result;
}
} // namespace

// The smaller of a fixed sample maximum and a maximum playing time applies, so low rates are
// bounded by time and high rates or many channels by memory. An unset rate or channel count gives
// 0, which lets no samples in.
uint64_t ClipSampleLimit(int frequency, int channels)
{
    if (frequency <= 0 || channels <= 0)
        return 0;
    return std::min(kMaxDecodedSamples, kMaxClipSeconds * uint64_t(frequency) * uint64_t(channels));
}

// Distinct signatures are tried first and override the hint, even a raw one. Each size test covers
// the last byte compared, for example 48 for four bytes at offset 44, and has to stand before the
// comparison.
int DetectSoundType(const uint8_t* data, size_t size, int hint)
{
    if (size >= 4 && memcmp(data, "RIFF", 4) == 0)
        return kSoundTypeWAV;
    if (size >= 4 && memcmp(data, "FORM", 4) == 0)
        return kSoundTypeAIFF;
    if (size >= 4 && memcmp(data, "OggS", 4) == 0)
        return kSoundTypeOggVorbis;
    if (size >= 3 && memcmp(data, "ID3", 3) == 0)
        return kSoundTypeMPEG;
    if (size >= 4 && memcmp(data, "IMPM", 4) == 0)
        return kSoundTypeIT;
    if (size >= 17 && memcmp(data, "Extended Module: ", 17) == 0)
        return kSoundTypeXM;
    if (size >= 48 && memcmp(data + 44, "SCRM", 4) == 0)
        return kSoundTypeS3M;
    if (size >= 1084 && IsModTag(data + 1080))
        return kSoundTypeMOD;
    // Has to come before the MPEG sync test: raw samples can easily begin with 0xFF and a high
    // second byte, and would then be taken for MPEG.
    if (hint == kSoundTypeRaw)
        return kSoundTypeRaw;
    // An MPEG frame without a tag starts with eleven set bits: FF FB matches, FF 1B does not. Such
    // a short pattern is weak evidence, so it is tried last.
    if (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0)
        return kSoundTypeMPEG;
    return hint;
}

Result DecodeSound(const uint8_t* data, size_t size, int type, const CreateSoundInfo& info, DecodedSound& out,
                   PartialSound partial)
{
    // Clears anything left from an earlier decode, since the decoders append to the samples and do
    // not replace them.
    out = DecodedSound();
    if (data == nullptr || size == 0)
        return kErrFormat;
    Result result;
    switch (type)
    {
        case kSoundTypeWAV:
        case kSoundTypeAIFF:
        case kSoundTypeRaw:
            result = DecodeWithSndfile(data, size, type, info, partial, out);
            break;
        case kSoundTypeOggVorbis:
            result = DecodeVorbis(data, size, partial, out);
            break;
        case kSoundTypeMPEG:
            result = DecodeMpeg(data, size, out);
            break;
        case kSoundTypeAudioQueue:
            // The platform's decoder takes MPEG only; its sounds say they
            // are its own.
            result = DecodeMpeg(data, size, out);
            // Set after the decode because DecodeMpeg writes its own type. If the decode failed
            // and nothing is kept, the reset below clears it again.
            out.type = kSoundTypeAudioQueue;
            break;
        case kSoundTypeIT:
        case kSoundTypeMOD:
        case kSoundTypeS3M:
        case kSoundTypeXM:
            result = DecodeTracker(data, size, type, partial, out);
            break;
        default:
            result = kErrFormat;
            break;
    }
    // When partial sounds are kept, the samples stay in out while the error is still returned, so
    // a caller has to look at both. A failure with no samples leaves out empty under either
    // setting.
    if (result != kOk && (partial == kDropPartialSound || out.samples.empty()))
        out = DecodedSound();
    // Counted from the decoded samples, not the header, so a cut-off or overlong sound reports its
    // real length. The channel test avoids dividing by zero after a reset.
    if (out.channels > 0)
        out.frames = uint32_t(out.samples.size() / size_t(out.channels));
    return result;
}

} // namespace AudioKit
