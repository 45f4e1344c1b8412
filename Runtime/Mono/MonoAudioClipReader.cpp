/*
 * Fills script-made audio clips by calling back into the clip's managed wrapper. Both entry points
 * take the cached wrapper, attach the calling thread to the script runtime when it is not the main
 * one, look the callback up by name and log an exception instead of passing it on. Samples travel
 * through a managed array held by the audio manager, which is cleared, filled by the script and
 * copied out only on success.
 */
#include "Runtime/Mono/MonoAudioClipReader.h"

#include <atomic>
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptSampleArrays.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Makes the refusal error appear once rather than for each piece of sound; the atomic exchange
// lets just one of several racing threads log it.
std::atomic<bool> gReportedFullAttachTable(false);

// Attaches a thread other than the main one for the duration of one call;
// with the four-slot table full no managed code runs on it.
class ScopedClipThreadAttach
{
public:
    explicit ScopedClipThreadAttach(MonoObject* wrapper)
    {
        if (Thread::CurrentThreadIsMainThread())
            return;
        if (AttachScriptingThread(mono_object_get_domain(wrapper)) == 0)
        {
            m_Refused = true;
            if (!gReportedFullAttachTable.exchange(true))
                ErrorString("PCM reader skipped: every scripting thread slot is taken; the clip reads silence");
            return;
        }
        m_Attached = true;
    }
    ~ScopedClipThreadAttach()
    {
        // Detaches only what this object attached, so the main thread and a refused thread are
        // left as they were.
        if (m_Attached)
            ReleaseScriptingThreadAttach();
    }
    bool Refused() const { return m_Refused; }

private:
    bool m_Attached = false;
    bool m_Refused = false;
};
} // namespace

bool ReadMonoScriptClip(AudioClip& clip, float* data, int count)
{
    ScriptingObjectPtr wrapper = clip.GetCachedScriptingObject();
    AudioManager* manager = GetAudioManagerPtr();
    ScriptSampleArrays* arrays = manager != nullptr ? manager->GetScriptSampleArrays() : nullptr;
    if (wrapper == nullptr || arrays == nullptr)
        return false;
    ScopedClipThreadAttach attach(wrapper);
    if (attach.Refused())
        return false;
    MonoMethod* method =
        mono_class_get_method_from_name(mono_object_get_class(wrapper), "InvokePCMReaderCallback_Internal", 1);
    MonoArray* array = static_cast<MonoArray*>(arrays->GetClipArray(count));
    if (method == nullptr || array == nullptr)
        return false;
    float* samples = reinterpret_cast<float*>(mono_array_addr_with_size(array, sizeof(float), 0));
    // A callback that fills only part of the array leaves zeros in the rest, not what the array
    // held before.
    memset(samples, 0, size_t(count) * sizeof(float));
    void* arguments[1] = {array};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, wrapper, arguments, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, clip.GetInstanceID(), "");
        return false;
    }
    // Reached only after a call without an exception; on each false return the caller's buffer has
    // not been touched.
    memcpy(data, samples, size_t(count) * sizeof(float));
    return true;
}

void SetMonoScriptClipPosition(AudioClip& clip, int position)
{
    ScriptingObjectPtr wrapper = clip.GetCachedScriptingObject();
    if (wrapper == nullptr)
        return;
    ScopedClipThreadAttach attach(wrapper);
    if (attach.Refused())
        return;
    MonoMethod* method =
        mono_class_get_method_from_name(mono_object_get_class(wrapper), "InvokePCMSetPositionCallback_Internal", 1);
    if (method == nullptr)
        return;
    // Mono takes a value-type argument by address, whereas the sample array above is passed as the
    // object itself.
    void* arguments[1] = {&position};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, wrapper, arguments, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, clip.GetInstanceID(), "");
}
