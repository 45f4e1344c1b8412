#include "Runtime/Mono/MonoScriptSampleArrays.h"

#include <map>

#include "Runtime/Audio/ScriptSampleArrays.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
// A length's array is made once and pinned, so native code may write into
// it while the collector runs; a script that kept an array it was handed
// never sees its length change under it, because another length gets an
// array of its own.
class PinnedArrayPool
{
public:
    explicit PinnedArrayPool(int capacity) : m_Capacity(capacity) {}
    ~PinnedArrayPool()
    {
        for (auto& entry : m_Handles)
            mono_gchandle_free(entry.second);
    }

    void* Get(int length)
    {
        if (length <= 0 || length > m_Capacity || mono_domain_get() == nullptr)
            return nullptr;
        auto found = m_Handles.find(length);
        if (found != m_Handles.end())
            return mono_gchandle_get_target(found->second);
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), uintptr_t(length));
        if (array == nullptr)
            return nullptr;
        m_Handles[length] = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
        return array;
    }

private:
    int m_Capacity;
    std::map<int, uint32_t> m_Handles;
};

class MonoScriptSampleArrays : public ScriptSampleArrays
{
public:
    MonoScriptSampleArrays(int clipCapacity, int filterCapacity) : m_Clip(clipCapacity), m_Filter(filterCapacity) {}
    void* GetClipArray(int length) override { return m_Clip.Get(length); }
    void* GetFilterArray(int length) override { return m_Filter.Get(length); }

private:
    PinnedArrayPool m_Clip;
    PinnedArrayPool m_Filter;
};
} // namespace

ScriptSampleArrays* CreateMonoScriptSampleArrays(int clipCapacity, int filterCapacity)
{
    return new MonoScriptSampleArrays(clipCapacity, filterCapacity);
}
