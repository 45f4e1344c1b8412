#pragma once

// The component that plays legacy keyframe clips on its game object and the
// transforms below it. It keeps the clips it may play and a default clip,
// and builds, on first need, one AnimationState per clip. States advance in
// the AnimationManager's update (fixed step or frame), fire their clips'
// events, and are sampled through bindings: each distinct curve of the
// states' clips bound once to the value it animates (a transform's local
// position, rotation or scale, a float or bool field of a component, or a
// property of a renderer's material), then blended by weight and layer.
//
// Ownership: the component owns its states (deleted after Cleanup), its
// bindings and its list nodes; the clips own the curves the bindings read.
//
// Playback commands and the update step: Animation_Playback.cpp; binding and
// blending: Animation_Binding.cpp.

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

class AnimationClip;
class AnimationState;
namespace Tavro
{
class Renderer;
class Transform;
}

class Animation : public Tavro::Behaviour, public CulledAnimation
{
    REGISTER_DERIVED_CLASS(Animation, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Animation)
public:
    typedef std::vector<AnimationState*> States;
    typedef std::vector<PPtr<AnimationClip>> Clips;
    enum { kMaxActiveStates = 32 };
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueuedDeprecated = 1,
        kStopAll = 4,
    };
    enum CullingType
    {
        kCulling_AlwaysAnimate = 0,
        kCulling_BasedOnRenderers = 1,
        kCulling_BasedOnClipBounds = 2,
        kCulling_BasedOnUserBounds = 3,
    };
    struct QueuedState
    {
        int playMode;
        int reserved;
        float fadeLength;
        AnimationState* state;
    };

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;

    static void InitializeClass();

    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // Clips and states.
    int GetClipCount() const { return int(m_Animations.size()); }
    const Clips& GetClips() const { return m_Animations; }
    void SetClips(const Clips& clips);
    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame);
    void AddClip(AnimationClip& clip);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const std::string& name);
    void BuildStates();
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(AnimationClip* clip);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    const States& GetStatesInternal() const { return m_States; }
    bool HasState(const AnimationState* state) const;

    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool value);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    AABB GetLocalBounds() const;
    void SetLocalBounds(const AABB& bounds);
    const AABB& GetUserAABB() const { return m_UserAABB; }
    const AABB& GetClipBounds() const { return m_ClipBounds; }
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);

    // Playback (Animation_Playback.cpp).
    bool Play(const std::string& name, int playMode);
    void Play(AnimationState& state, int playMode);
    bool PlayDefaultAnimation(int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool clearQueued);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* CrossFadeQueued(AnimationState& state, float fadeLength, int queueMode, int playMode);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying(const std::string& name);
    bool IsAnyPlaying() const;
    void SyncLayer(int layer);
    const std::vector<int>& GetSyncedLayers() const { return m_SyncedLayers; }
    void Sample();
    void UpdateAnimation(double globalTime);
    bool IsUpdating() const { return m_UpdateDepth > 0; }
    const std::vector<QueuedState>& GetQueuedStates() const { return m_QueuedStates; }

    // Binding and blending (Animation_Binding.cpp).
    void SampleInternal();
    void ClearBindings();
    const std::vector<CurveBinding>& GetBindings() const { return m_Bindings; }
    const std::vector<Tavro::Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    UInt32 GetAnimatedChannels() const { return m_AnimatedChannels; }
    UInt32 GetDirtyFlags() const { return m_DirtyFlags; }

    // The manager's node, and the renderer scene's culling entry.
    LinkedListElement<Animation>& GetManagerNode() { return m_ManagerNode; }

    // CulledAnimation.
    bool GetCullingWorldBox(AABB& out) override;
    uint32_t GetCullingLayer() const override;
    void SetVisibleForCulling(bool visible) override { SetVisible(visible); }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // Clips, states, culling.
    bool CheckLegacyClip(AnimationClip* clip);
    void ClearStates();
    void DeleteState(size_t index);
    // While updating, a state to go is stopped and marked; the update sweeps
    // the marked states once nothing uses them any more.
    void RemoveStateAt(size_t index);
    void SweepDestroyPendingStates();
    AnimationState* CreateState(const std::string& name, AnimationClip* clip, bool clone);
    int StateWrapMode(AnimationClip* clip) const;
    AABB ComputeClipBounds();
    void WatchRenderers(Tavro::Transform& transform);
    void UnwatchRenderers();
    void RefreshRendererCulling();
    void CheckRendererVisibility();
    static void OnRendererEvent(void* userData, Object* sender, int eventType);
    void LinkCullingNode();
    void UnlinkCullingNode();

    // Playback.
    AnimationState* CreateQueuedClone(AnimationState& source);
    bool ProcessQueue();
    void ComputeTimeLeft(int layer, float& allStates, float& inLayer);
    void SyncLayerTime(int layer);

    // Binding and blending.
    void RebuildBindings();
    void SortStates();
    bool UpdateActiveStates();
    void BlendActive();
    void BlendGeneral();
    void BlendAdditive();
    void SendTransformChanges();
    void BindAllCurves(CurveIDTable& table, Tavro::Transform& root);
    void AssignStateCurves(AnimationState& state, CurveIDTable& table);
    void RegisterDestroyObservers();
    void UnregisterDestroyObservers();
    static void OnBoundObjectDestroyed(Object* target, void* receiver);
    // A sample blends each transform's bound values and writes them to it
    // at once, then blends the other values into their slots and writes
    // them in binding order. Pick gives the states, with their weights, that
    // blend at a binding.
    void BuildBlendSlots();
    void ClearBlendSlots();
    template<class Pick>
    void BlendAll(Pick& pick);
    template<class Pick>
    void BlendScalars(Pick& pick);
#if defined(__SSE2__)
    // The fast path's transforms: each active state samples every channel
    // it animates at its time first, then each transform blends its
    // channels' samples, four components at once. The curves each state
    // samples are listed whenever the active states' masks are made.
    void BlendActiveTransforms();
    void BuildSampleEntries();
#endif
    void WriteScalarValues();
    void WriteMaterialValues();

    int m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    bool m_Visible;
    int m_CullingType;
    std::vector<Tavro::Transform*> m_AnimatedTransforms;
    UInt32 m_AnimatedChannels;
    std::vector<Tavro::Renderer*> m_WatchedRenderers;
    std::vector<CurveBinding> m_Bindings;
    std::vector<MaterialTarget> m_MaterialTargets;
    States m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates];
    int m_ActiveStateCount;
    UInt32 m_DirtyFlags;
    LinkedListElement<Animation> m_ManagerNode;
    std::vector<int> m_SyncedLayers;
    PPtr<AnimationClip> m_Animation;
    Clips m_Animations;
    std::vector<QueuedState> m_QueuedStates;
    AABB m_ClipBounds;
    AABB m_UserAABB;
    AnimationCullEntry m_CullingNode;
    bool m_CullingLinked;
    // Objects whose destruction notice this component observes.
    bool m_ObservesDestruction;
    int m_UpdateDepth;

    struct TransformBlend
    {
        Tavro::Transform* transform;
        // The binding indices of its rotation, position and scale; -1 for
        // one that is not bound.
        int rotation;
        int position;
        int scale;
        // The active states with a curve at each channel (bit s for
        // m_ActiveStates[s]), as the bindings' stateMask.
        UInt32 rotationMask;
        UInt32 positionMask;
        UInt32 scaleMask;
    };
    std::vector<TransformBlend> m_TransformBlends;
    // The fast path's samples: per active state s, its rotation curves from
    // m_SampleStart[2s], then its position and scale curves from [2s + 1] to
    // [2s + 2], each with the place of its value in the state's row of
    // samples (three per transform blend).
    struct SampleEntry
    {
        void* curve;
        int slot;
    };
    std::vector<SampleEntry> m_SampleEntries;
    std::vector<int> m_SampleStart;
    // The bindings of the other kinds, in binding order, and their values.
    std::vector<int> m_ScalarBindings;
    std::vector<float> m_ScalarValues;
    std::vector<UInt8> m_ScalarWritten;
    // Per material target, the scalar slots writing to it: the slots of
    // target t are m_MaterialSlots[m_MaterialSlotStart[t] .. [t + 1]).
    std::vector<int> m_MaterialSlots;
    std::vector<int> m_MaterialSlotStart;
    // Scratch kept between samples so that sampling allocates nothing.
    std::vector<AnimationBlendSource> m_SourceScratch;
    std::vector<float> m_WeightScratch;
    std::vector<UInt8> m_SelectedScratch;
    std::vector<AnimationState*> m_AdditiveScratch;
    std::vector<MaterialPropertyWrite> m_MaterialWriteScratch;
};
