/*
 * Runs a behaviour's "OnAudioFilterRead" over a block of samples. The input is copied into a
 * managed array, the script changes it in place, and the result is copied back only if no
 * exception was thrown. A thread other than the main one is attached to the given domain for the
 * length of the call.
 */
#include "Runtime/Mono/MonoAudioFilter.h"

#include <atomic>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptSampleArrays.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Shared by the filters of all behaviours, so a full thread table is logged once and not for each
// block.
std::atomic<bool> gReportedFullAttachTable(false);
}

MonoAudioFilter::MonoAudioFilter(MonoBehaviour& behaviour) : m_Behaviour(behaviour), m_Filter(*this) {}

bool MonoAudioFilter::IsFilterEnabled() const
{
    return m_Behaviour.GetEnabled();
}

void* MonoAudioFilter::CurrentScriptingDomain() const
{
    // Mono keeps the current domain per thread, so the answer depends on the thread that asks.
    return mono_domain_get();
}

bool MonoAudioFilter::RunAudioFilter(void* domain, float* samples, int count, int channels)
{
    AudioManager* manager = GetAudioManagerPtr();
    ScriptSampleArrays* arrays = manager != nullptr ? manager->GetScriptSampleArrays() : nullptr;
    ScriptingMethodPtr method = m_Behaviour.GetMethod(kAudioFilterRead);
    if (arrays == nullptr || method == nullptr || domain == nullptr)
        return false;
    bool attached = false;
    if (!Thread::CurrentThreadIsMainThread())
    {
        if (AttachScriptingThread(static_cast<MonoDomain*>(domain)) == 0)
        {
            // No managed code on a thread the runtime does not know.
            if (!gReportedFullAttachTable.exchange(true))
                ErrorString("OnAudioFilterRead skipped: every scripting thread slot is taken; the filter passes its "
                            "input through");
            return false;
        }
        attached = true;
    }
    bool written = false;
    ScriptingObjectPtr instance = m_Behaviour.GetInstance();
    MonoArray* array = static_cast<MonoArray*>(arrays->GetFilterArray(count));
    // A missing instance or array falls through to the release below instead of returning, so an
    // attached thread does not keep its slot.
    if (instance != nullptr && array != nullptr)
    {
        float* data = reinterpret_cast<float*>(mono_array_addr_with_size(array, sizeof(float), 0));
        memcpy(data, samples, size_t(count) * sizeof(float));
        int channelCount = channels;
        void* arguments[2] = {array, &channelCount};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method->method, instance, arguments, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, m_Behaviour.GetInstanceID(), "");
        else
        {
            memcpy(samples, data, size_t(count) * sizeof(float));
            written = true;
        }
    }
    if (attached)
        ReleaseScriptingThreadAttach();
    // False tells the caller that the samples still hold the unfiltered input.
    return written;
}
