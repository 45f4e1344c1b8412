#pragma once

// Managed float arrays that native code fills for scripts: the clip array
// (sample callbacks of script clips) and the filter array (script audio
// filters). The scripting layer makes them (it installs the factory); the
// audio manager owns the pool from Init to Shutdown.
//
// Each requested length gets its own pinned array, made on first request and
// kept: a script may hold on to an array it was handed, so no array's length
// is ever rewritten in place.

class ScriptSampleArrays
{
public:
    virtual ~ScriptSampleArrays() {}
    // A managed float[] of exactly `length` elements (null above the
    // capacity or when the scripting runtime is not running).
    virtual void* GetClipArray(int length) = 0;
    virtual void* GetFilterArray(int length) = 0;
};

typedef ScriptSampleArrays* (*ScriptSampleArraysFactory)(int clipCapacity, int filterCapacity);
void SetScriptSampleArraysFactory(ScriptSampleArraysFactory factory);
ScriptSampleArrays* CreateScriptSampleArrays(int clipCapacity, int filterCapacity);
