#pragma once

// The playback state of one clip inside one Animation component: time,
// speed, weight and its fade, wrap mode, layer, blend mode, the transforms
// it is restricted to and the cursor into the clip's events. The component
// creates, owns, sorts and deletes its states; scripts reach them through
// one managed wrapper per state (m_ScriptingHandle).

#include <map>
#include <string>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;
class AnimationClip;
template<class T>
class AnimationCurveTpl;
namespace Tavro
{
class Transform;
}

// The time inside [start, stop] that the wrap mode maps time to. A range of
// length 0 gives its start for loop and ping-pong (no division by zero).
float WrapTime(float time, float start, float stop, int wrapMode);

class AnimationState
{
public:
    enum Flags
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kAutoDestroy = 0x8,
        kOwnsCurves = 0x10,
        kFadingOut = 0x20,
        kDestroyPending = 0x40,
        kHasEvents = 0x80,
        kQueuedClone = 0x100,
        kCursorMask = 0x600,
        kCursorShift = 9,
    };
    enum CursorState
    {
        kCursorValid = 0,
        kCursorRelocate = 1,
        kCursorNoFurtherEvent = 2,
        kCursorPausedAtEvent = 3,
    };
    enum DirtyFlags
    {
        kRebindDirty = 1,
        kResortDirty = 2,
    };
    // One pointer per binding of the owning component; null where the clip
    // has no curve for that binding. Points into the clip's curve records.
    typedef void* CurvePointer;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool clone);
    // Before the component deletes the state: unlinks it from its clip,
    // frees owned curves and disconnects the managed wrapper.
    void Cleanup();

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetTime(float time);
    double GetTime() const { return m_Time; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    // Speed and effective speed without the cursor bookkeeping.
    void SetSpeedDirect(float speed) { m_Speed = m_EffectiveSpeed = speed; }
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void Stop();

    void FadeTo(float target, float length, bool stopWhenFaded);
    void SetWeightNow(float weight, bool stopWhenFaded);
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }

    // True when the state stopped during this update.
    bool UpdateAnimation(double globalTime, Animation& animation);

    void AddMixingTransform(Tavro::Transform& transform, bool recursive);
    void RemoveMixingTransform(Tavro::Transform& transform);
    bool ShouldMixTransform(Tavro::Transform& transform) const;

    // Queued clones use their source's curve table (not owned).
    void ShareCurves(const AnimationState& source);
    // Replaces the curve table with an owned one of count null entries.
    void AllocateCurves(int count);
    CurvePointer* GetCurves() const { return m_Curves; }
    // Lets go of the curve table (a shared one is only forgotten).
    void DropCurves() { FreeCurves(); }

    static void OnClipChanged(AnimationClip* clip, LinkedList<AnimationState>& states);

    // Plain fields.
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float time) { m_WrappedTime = time; }
    float GetStoppedWrappedTime() const { return m_StoppedWrappedTime; }
    void SetStoppedWrappedTime(float time) { m_StoppedWrappedTime = time; }
    float GetSavedWeight() const { return m_SavedWeight; }
    void SetSavedWeight(float weight) { m_SavedWeight = weight; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer)
    {
        m_Layer = layer;
        m_DirtyFlags |= kResortDirty;
    }
    void SetLayerQuiet(int layer) { m_Layer = layer; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    float GetLength() const { return m_StopTime; }
    float GetStartTime() const { return m_StartTime; }
    float GetStopTime() const { return m_StopTime; }
    float GetEndTime() const { return m_EndTime; }
    float GetAutoFadeLength() const { return m_AutoFadeLength; }
    void SetAutoFadeLength(float length) { m_AutoFadeLength = length; }
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    UInt32 GetFlags() const { return m_Flags; }
    bool HasFlag(UInt32 flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(UInt32 flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    int GetCursorState() const { return int((m_Flags & kCursorMask) >> kCursorShift); }
    void SetCursorState(int state) { m_Flags = (m_Flags & ~UInt32(kCursorMask)) | (UInt32(state) << kCursorShift); }
    int GetEventIndex() const { return m_EventIndex; }
    UInt32 GetDirtyFlags() const { return m_DirtyFlags; }
    void SetDirtyFlags(UInt32 flags) { m_DirtyFlags = flags; }
    bool IsDestroyPending() const { return HasFlag(kDestroyPending); }
    bool IsQueuedClone() const { return HasFlag(kQueuedClone); }
    bool HasMixingTransforms() const { return !m_MixingTransforms.empty(); }

    // The managed wrapper's handle; 0 when there is none. The bindings own
    // what it means and how it is let go of.
    UInt32 GetScriptingHandle() const { return m_ScriptingHandle; }
    void SetScriptingHandle(UInt32 handle) { m_ScriptingHandle = handle; }
    typedef void WrapperRelease(AnimationState& state);
    // Installed once by the scripting bindings; called by Cleanup for a state
    // with a handle.
    static void SetWrapperRelease(WrapperRelease* release);

private:
    bool UpdateFading(float dt, bool force);
    bool UpdateFadeOut(float dt);
    bool FireEvents(float to, bool forward, double localBase, double globalBase, bool mirrored,
                    Animation& animation);
    void RecomputeEndTime();
    void FreeCurves();
    int PingPongCycle(double time) const;

    UInt32 m_ScriptingHandle;
    CurvePointer* m_Curves;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int m_Layer;
    float m_Speed;
    float m_EffectiveSpeed;
    float m_EndTime;
    float m_AutoFadeLength;
    float m_TargetWeight;
    UInt32 m_Flags;
    int m_EventIndex;
    UInt32 m_DirtyFlags;
    int m_WrapMode;
    int m_BlendMode;
    float m_FadeSpeed;
    float m_StoppedWrappedTime;
    float m_SavedWeight;
    float m_StartTime;
    float m_StopTime;
    AnimationClip* m_Clip;
    LinkedListElement<AnimationState> m_ClipUserNode;
    std::string m_Name;
    std::string m_ParentName;
    std::map<InstanceID, bool> m_MixingTransforms;
};
