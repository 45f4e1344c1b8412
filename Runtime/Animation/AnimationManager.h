#pragma once

// The global manager that drives every Animation component that may update:
// one list updated once per frame, one once per fixed step (components that
// animate physics). The components link and unlink themselves; the manager
// never decides membership. Stored in "mainData", manager slot 8.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;

class AnimationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AnimationManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(AnimationManager)
public:
    typedef LinkedList<Animation> List;

    AnimationManager(MemLabelId label, ObjectCreationMode mode);
    ~AnimationManager() override;

    // One pass over the fixed-step list inside the fixed step, else over the
    // frame list, at the time manager's current time. Each node goes back to
    // its list before its component updates, so a component (or an event
    // function) may unlink or link any component during the pass.
    void Update();

    void AddFrameAnimation(LinkedListElement<Animation>& node) { m_FrameList.push_back(node); }
    void AddFixedAnimation(LinkedListElement<Animation>& node) { m_FixedList.push_back(node); }
    List& GetFrameList() { return m_FrameList; }
    List& GetFixedList() { return m_FixedList; }

private:
    List m_FrameList;
    List m_FixedList;
};

AnimationManager& GetAnimationManager();
// Null before the global managers are made.
AnimationManager* GetAnimationManagerPtr();
