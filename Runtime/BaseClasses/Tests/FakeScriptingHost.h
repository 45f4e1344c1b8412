#pragma once

// Handles of a pretend managed runtime for the tests of wrapper bindings:
// each handle holds its target and whether it is weak, and a collection
// frees the targets that only weak handles refer to. Wrappers are made-up
// addresses, never followed.

#include <cstdint>
#include <map>
#include <set>

#include "Runtime/BaseClasses/ScriptingHost.h"

struct FakeScripting : ScriptingHost
{
    struct Handle
    {
        MonoObject* target;
        bool weak;
    };
    static std::map<UInt32, Handle>& Handles()
    {
        static std::map<UInt32, Handle> handles;
        return handles;
    }
    static std::set<MonoObject*>& ClearedNativePointers()
    {
        static std::set<MonoObject*> cleared;
        return cleared;
    }

    UInt32 NewPinnedHandle(MonoObject* o) override { return Add(Handle{o, false}); }
    UInt32 NewWeakHandle(MonoObject* o) override { return Add(Handle{o, true}); }
    MonoObject* GetHandleTarget(UInt32 h) override { return Handles().count(h) ? Handles()[h].target : nullptr; }
    void FreeHandle(UInt32 h) override { Handles().erase(h); }
    void ClearNativePointer(MonoObject* o) override { ClearedNativePointers().insert(o); }
    static void CollectWeakOnly()
    {
        for (auto& h : Handles())
            if (h.second.weak)
                h.second.target = nullptr;
    }

    // Installed as the engine's host until SetScriptingHost(nullptr).
    static void Install()
    {
        Handles().clear();
        ClearedNativePointers().clear();
        static FakeScripting host;
        SetScriptingHost(&host);
    }

private:
    static UInt32 Add(Handle handle)
    {
        static UInt32 next = 0;
        Handles()[++next] = handle;
        return next;
    }
};

inline MonoObject* FakeWrapper(int n)
{
    return reinterpret_cast<MonoObject*>(uintptr_t(0x1000 * n));
}
