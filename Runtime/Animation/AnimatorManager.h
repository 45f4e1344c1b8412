#pragma once

// The animators' update lists and passes. Every enabled, active Animator is
// in the frame list, or in the fixed-step list when it animates physics.
// The player loop runs a state pass and an output pass over each list:
// PrepareUpdatePass / FinishUpdatePass around the frame's keyframe
// animation update, PrepareFixedPass / FinishFixedPass around the fixed
// step's animation update and physics. The heavy work runs as job groups
// on the job scheduler, one animator per job, waited for before the pass
// goes on; root motion, script callbacks ("OnAnimatorMove", "OnAnimatorIK")
// and transform notifications run on the main thread between the groups.

#include <vector>

class Animator;

class AnimatorManager
{
public:
    // Made when the Animator class is initialized, gone at its clean-up.
    static void InitializeLists();
    static void CleanupLists();
    static bool ListsExist();

    static void Add(Animator& animator);
    static void Remove(Animator& animator);
    static const std::vector<Animator*>& GetFrameList();
    static const std::vector<Animator*>& GetFixedList();

    // The player-loop entries: nothing without lists, with an empty list
    // or with a time step of 0.
    static void PrepareUpdatePass();
    static void FinishUpdatePass();
    static void PrepareFixedPass();
    static void FinishFixedPass();

    static void UpdateAnimators(Animator* const* animators, size_t count, float timeStep, bool statePass,
                                bool outputPass);
};
