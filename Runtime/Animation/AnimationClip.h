#pragma once

// One piece of keyframe animation: transform curves by hierarchy path,
// curves of float properties of components, timed events, a sample rate, a
// default wrap mode, bounds, and the clip compiled for the animator's
// runtime (the muscle clip). The Animation component samples the curves;
// animators use the muscle clip; scripts make clips and edit their curves
// and events.
//
// Ownership: the clip owns its curve and event vectors and its two
// allocators; the blob allocator holds the muscle clip and everything it
// points to until the clip is destroyed. The nodes in the user lists belong
// to the users.

#include <utility>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/kinetrel/animation/ClipMuscleConstant.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"
#include "Runtime/kinetrel/memory/TavroKinetrelAllocator.h"

class AnimationState;

class AnimationClip : public Motion
{
    REGISTER_DERIVED_CLASS(AnimationClip, Motion)
    DECLARE_OBJECT_SERIALIZE(AnimationClip)
public:
    typedef LabelVector<QuaternionCurve> QuaternionCurves;
    typedef LabelVector<Vector3Curve> Vector3Curves;
    typedef LabelVector<FloatCurve> FloatCurves;
    typedef LabelVector<AnimationEvent> Events;
    typedef LinkedList<AnimationState> StateList;
    // Told of every change of a clip, with the states bound to it; the clip
    // is null while it is being destroyed.
    typedef void ClipChangedCallback(AnimationClip* clip, StateList& states);

    enum AnimationType
    {
        kLegacy = 1,
        kGeneric = 2,
        kHumanoid = 3,
    };

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    static void InitializeClass();
    // One process-wide callback; the Animation class installs it.
    static void SetClipChangedCallback(ClipChangedCallback* callback);

    void OnAwake(int mode) override;
    int GetRuntimeMemorySize() const override;

    // (0, 1) for a clip without curves and events; cached until a change.
    std::pair<float, float> GetRange();

    // Sorted insertion: before the events of the same time.
    void AddEvent(const AnimationEvent& event);
    const Events& GetEvents() const { return m_Events; }
    void ClearCurves();
    // Adds, replaces or (with a null curve) removes the curve of one
    // property; errors are reported and change nothing.
    void SetCurve(const std::string& path, int classID, const std::string& property, PPtr<Object> script,
                  const AnimationCurve* curve);
    void EnsureQuaternionContinuity();
    // Appends the source's curves cut to [min(a, b), max(a, b)].
    void CopyTimeRange(const AnimationClip& source, float a, float b, bool addLoopFrame);

    bool IsHumanClip() const { return m_AnimationType == kHumanoid; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    UInt32 GetMuscleClipSize() const { return m_MuscleClipSize; }
    // Null without a blob or when its clip has no curves.
    kinetrel::animation::ClipMuscleConstant* GetAnimatedMuscleClip() const;
    // The blob itself, null until the clip was first read or written.
    kinetrel::animation::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    // The blob, made empty in the clip's blob allocator when there is none
    // (for builders; its records belong in that allocator).
    kinetrel::animation::ClipMuscleConstant* EnsureMuscleClip();
    kinetrel::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    StateList& GetStateUsers() { return m_StateUsers; }

    // The stored form of the rotation curves of a compressed clip. A curve
    // that still is what its record read from the file expands to is
    // written as that record: quantising an expanded curve again does not
    // always give the same codes, and each save would move it a step.
    void CompressRotationCurves(LabelVector<CompressedAnimationCurve>& out) const;
    void ExpandRotationCurves(const LabelVector<CompressedAnimationCurve>& in);

private:
    void SendModificationNotice();
    template<class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);

    StateList m_StateUsers;
    float m_SampleRate;
    bool m_Compressed;
    int m_WrapMode;
    QuaternionCurves m_RotationCurves;
    // The compressed records the rotation curves were read from.
    LabelVector<CompressedAnimationCurve> m_ReadRotationRecords;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;
    int m_AnimationType;
    kinetrel::memory::ChainedAllocator m_BlobAllocator;
    kinetrel::animation::ClipMuscleConstant* m_MuscleClip;
    UInt32 m_MuscleClipSize;
    TavroKinetrelAllocator m_RuntimeAllocator;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};
