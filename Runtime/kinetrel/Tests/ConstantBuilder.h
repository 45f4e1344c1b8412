/*
 * Builds linked constant records in one chained blob, which the Builder releases when it is
 * destroyed. New, Array and Links are the base: they allocate in the blob and set a count together
 * with its link. The other methods stack records on top of them, from leaves and blend nodes
 * through trees to states and transitions. Returned pointers are borrowed from the blob, so the
 * Builder has to outlive everything that uses them.
 */
#pragma once

// Builders of small animation-runtime constants for tests and benchmarks:
// records made in a blob allocator of their own, linked as a loaded
// constant would be.

#include <initializer_list>
#include <utility>
#include <vector>

#include "Runtime/kinetrel/ValueArray.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"
#include "Runtime/kinetrel/statemachine/StateMachine.h"

namespace kinetrel
{
namespace test
{

// Builds constant records in a blob allocator.
struct Builder
{
    memory::ChainedAllocator blob{4096};

    // Gives back the blob's memory as a whole; no record is destroyed one by one.
    ~Builder() { blob.Release(); }

    template<class T>
    T* New()
    {
        return memory::Construct<T>(blob);
    }
    // Copies the values, so the list may be a temporary. Count and link are overwritten together,
    // and a second call on the same fields replaces the first array.
    template<class T>
    void Array(std::initializer_list<T> values, UInt32& count, OffsetPtr<T>& link)
    {
        T* data = memory::ConstructArray<T>(blob, values.size(), 16);
        size_t i = 0;
        for (const T& v : values)
            data[i++] = v;
        count = (UInt32)values.size();
        link = data;
    }
    // Copies the pointers only, not the records, which should come from this Builder's blob to
    // share its lifetime.
    template<class T>
    void Links(std::initializer_list<T*> records, UInt32& count, OffsetPtr<OffsetPtr<T>>& link)
    {
        OffsetPtr<T>* data = memory::ConstructArray<OffsetPtr<T>>(blob, records.size());
        size_t i = 0;
        for (T* r : records)
            data[i++] = r;
        count = (UInt32)records.size();
        link = data;
    }
    // Values given as (id, type) pairs; positions follow per kind.
    ValueArrayConstant* Values(std::initializer_list<std::pair<UInt32, UInt32>> entries)
    {
        ValueArrayConstant* constant = New<ValueArrayConstant>();
        std::vector<ValueConstant> list;
        // One running position for each kind, indexed by the low three bits of the type. A bool
        // followed by a float gives both index 0; a second bool would get 1.
        UInt32 next[8] = {};
        for (auto& e : entries)
        {
            ValueConstant v;
            v.m_ID = e.first;
            v.m_Type = e.second;
            v.m_Index = next[e.second & 7]++;
            list.push_back(v);
        }
        // The list is gathered in a vector first and then copied into a blob array of the final
        // size, which is what the constant links to.
        ValueConstant* data = memory::ConstructArray<ValueConstant>(blob, list.size());
        for (size_t i = 0; i < list.size(); i++)
            data[i] = list[i];
        constant->m_Count = (UInt32)list.size();
        constant->m_ValueArray = data;
        return constant;
    }

    animation::BlendTreeNodeConstant* Leaf(UInt32 clip, float duration)
    {
        auto* node = New<animation::BlendTreeNodeConstant>();
        node->m_ClipID = clip;
        node->m_Duration = duration;
        return node;
    }
    animation::BlendTreeNodeConstant* Blend(UInt32 event, std::initializer_list<UInt32> children,
                                            std::initializer_list<float> thresholds)
    {
        auto* node = New<animation::BlendTreeNodeConstant>();
        node->m_BlendEventID = event;
        Array(children, node->m_ChildCount, node->m_ChildIndices);
        // Writes m_ChildCount a second time, so the number of thresholds is the one that stays.
        // Pass as many thresholds as children.
        Array(thresholds, node->m_ChildCount, node->m_ChildThresholdArray);
        return node;
    }
    animation::BlendTreeConstant* Tree(std::initializer_list<animation::BlendTreeNodeConstant*> nodes,
                                       ValueArrayConstant* events)
    {
        auto* tree = New<animation::BlendTreeConstant>();
        // Child indices given to Blend refer to positions in this node list.
        Links(nodes, tree->m_NodeCount, tree->m_NodeArray);
        tree->m_BlendEventArrayConstant = events;
        return tree;
    }
    // A state playing one tree in motion set 0 with the leaves given.
    statemachine::StateConstant* State(animation::BlendTreeConstant* tree, std::initializer_list<UInt32> leafIDs,
                                       UInt32 indexOffset = 0)
    {
        auto* state = New<statemachine::StateConstant>();
        if (tree != nullptr)
            Links({tree}, state->m_BlendTreeCount, state->m_BlendTreeConstantArray);
        // The single motion set points at tree 0, or holds -1 when there is no tree. The set count
        // is 1 in both cases, so the leaf info below still has its set.
        Array<SInt32>({tree != nullptr ? 0 : -1}, state->m_MotionSetCount, state->m_BlendTreeConstantIndexArray);
        statemachine::LeafInfoConstant* info = memory::ConstructArray<statemachine::LeafInfoConstant>(blob, 1);
        Array(leafIDs, info->m_Count, info->m_IDArray);
        info->m_IndexOffset = indexOffset;
        state->m_LeafInfoArray = info;
        return state;
    }
    statemachine::TransitionConstant* Transition(UInt32 destination, float duration, float offset,
                                                 std::initializer_list<statemachine::ConditionConstant> conditions,
                                                 bool atomic = true)
    {
        auto* t = New<statemachine::TransitionConstant>();
        std::vector<statemachine::ConditionConstant*> list;
        for (const auto& c : conditions)
        {
            // Each condition is copied into a record of its own in the blob, because the
            // initializer list ends with the call.
            auto* record = New<statemachine::ConditionConstant>();
            *record = c;
            list.push_back(record);
        }
        OffsetPtr<statemachine::ConditionConstant>* data =
            memory::ConstructArray<OffsetPtr<statemachine::ConditionConstant>>(blob, list.size());
        for (size_t i = 0; i < list.size(); i++)
            data[i] = list[i];
        t->m_ConditionCount = (UInt32)list.size();
        t->m_ConditionConstantArray = data;
        // An index into the state machine's state array, not a state ID.
        t->m_DestinationState = destination;
        t->m_TransitionDuration = duration;
        t->m_TransitionOffset = offset;
        t->m_Atomic = atomic;
        return t;
    }
};

// Returns a plain value outside any blob; Transition makes the lasting copy.
inline statemachine::ConditionConstant Condition(UInt32 mode, UInt32 event, float threshold, float exitTime = 0.0f)
{
    statemachine::ConditionConstant c;
    c.m_ConditionMode = mode;
    c.m_EventID = event;
    c.m_EventThreshold = threshold;
    c.m_ExitTime = exitTime;
    return c;
}

} // namespace test
} // namespace kinetrel
