#pragma once

// Components that can be switched on and off, and the managers whose lists
// they join while they are enabled on an active game object. The managers
// are engine singletons made by the Behaviour class's initialize callback
// and deleted by its cleanup callback; a behaviour owns its list nodes.

#include <map>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LinkedList.h"

namespace Tavro
{

class Behaviour;
typedef LinkedListElement<Behaviour> BehaviourListNode;
typedef LinkedList<Behaviour> BehaviourList;

class Behaviour : public Component
{
    REGISTER_DERIVED_CLASS(Behaviour, Component)
    DECLARE_OBJECT_SERIALIZE(Behaviour)
public:
    Behaviour(MemLabelId label, ObjectCreationMode mode);
    ~Behaviour() override;

    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // Called by the managers.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled != 0; }
    // Whether the behaviour is a member of its managers' lists.
    bool IsAddedToManager() const { return m_IsAdded; }
    // True once the behaviour's will-destroy step has run; a second
    // immediate destruction is refused then.
    virtual bool IsWillDestroyDone() const { return false; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    // The derived class puts its nodes into the managers it needs, or takes
    // them out; always called alternately.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;
    void UpdateEnabledState(bool active);

private:
    UInt8 m_Enabled;
    bool m_IsAdded;
};

// Order index -> (active list, pending list). A pass first moves pending
// nodes to their active lists, then walks each active list by swapping it
// into a local head, so callbacks may enable, disable or destroy any
// behaviour safely.
class BaseBehaviourManager
{
public:
    virtual ~BaseBehaviourManager();
    virtual void Update() = 0;

    void AddBehaviour(BehaviourListNode& node, int orderIndex);
    void IntegrateLists();
    bool IsEmpty();

protected:
    template<class Call>
    void CommonUpdate(Call call);

private:
    struct Lists
    {
        BehaviourList active;
        BehaviourList pending;
    };
    std::map<int, Lists*> m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

} // namespace Tavro
