#pragma once

// The component through which every game script runs. It refers to a script
// asset, owns one instance of the script's managed class (bound as its
// managed wrapper), and turns the engine's life-cycle events, frame passes
// and messages into calls of the script's cached methods. It owns its
// coroutines; its pending Invoke calls live on the delayed-call queue.
//
// After every script call the behaviour checks whether that call destroyed
// it (its wrapper's native pointer is cleared then) and stops.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingMethod.h"

class Coroutine;
class MonoAudioFilter;
typedef LinkedList<Coroutine> CoroutineList;

class MonoBehaviour : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(MonoBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE(MonoBehaviour)
public:
    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    static void InitializeClass();
    static void CleanupClass();

    // Object and component slots.
    void OnAwake(int mode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptBehaviour() const override { return true; }
    UInt32 GetSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(DeactivateOperation operation) override;
    void Update() override { CallUpdateMethod(kUpdate); }
    void FixedUpdate() override { CallUpdateMethod(kFixedUpdate); }
    void LateUpdate() override { CallUpdateMethod(kLateUpdate); }
    bool IsWillDestroyDone() const override { return m_DidWillDestroy; }

    // The script and its instance.
    void SetScript(InstanceID script, ScriptingObjectPtr supplied = nullptr);
    InstanceID GetScriptInstanceID() const { return m_Script; }
    MonoScript* GetScript() const;
    void CreateScriptInstance(ScriptingObjectPtr supplied);
    void ReleaseScriptInstance();
    ScriptingObjectPtr GetInstance() const { return GetCachedScriptingObject(); }
    // The instance exists and its native pointer was not cleared by a
    // script call that destroyed the behaviour.
    bool IsInstanceValid() const;
    ScriptingClassPtr GetClass() const { return m_ScriptClass; }
    int GetScriptType() const { return m_ScriptType; }
    bool IsScriptableObjectKind() const { return (m_ScriptType | 2) == 3; }
    std::string GetScriptClassName() const;
    std::string GetScriptClassNameWithoutNamespace() const;

    // Methods.
    ScriptingMethodPtr GetMethod(int index) const;
    ScriptingMethodPtr FindMethod(const char* name) const;
    void CallMethodStrict(ScriptingMethodPtr method);
    bool CallMethodByName(const char* name);
    ScriptingObjectPtr InvokeMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                ScriptingExceptionPtr* exception);
    Coroutine* CallMethodAndHandleCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    Coroutine* HandleCoroutineReturnValue(ScriptingMethodPtr method, ScriptingObjectPtr returned);

    // Messages sent through the message handler to class 114.
    static void DeliverMessage(void* receiver, int messageIndex, MessageData& data);
    static bool CanDeliverMessage(void* receiver, int messageIndex, MessageData& data);

    // Frame passes.
    void CallUpdateMethod(int index);
    void CallStart();
    bool DidStart() const { return m_DidStart; }
    bool DidAwake() const { return m_DidAwake; }

    // Coroutines (the stepping is the coroutine record's own).
    Coroutine* StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator, ScriptingMethodPtr method);
    ScriptingObjectPtr StartCoroutineManaged(ScriptingObjectPtr enumerator);
    Coroutine* StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineByNameManaged(const char* name, ScriptingObjectPtr argument);
    void StopCoroutine(const char* name);
    void StopAllCoroutines();
    CoroutineList& GetCoroutineList() { return m_ActiveCoroutines; }
    static void InvokeCallback(Object* object, void* userData);

    // Runs the script's OnGUI for the GUI state's current event under the
    // GUI callback protocol; true when the event is used afterwards.
    bool DoGUI(int layoutFlag, int skin);
    // The control IDs of this behaviour's GUI, made on first use.
    ControlIDList& GetControlIDList();
    bool GetUseGUILayout() const { return m_UseGUILayout != 0; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }

    // The audio filter of a script with "OnAudioFilterRead", made on first
    // need while the game object is active; null otherwise.
    MonoAudioFilter* GetAudioFilter(bool create);

    // For scriptable-object kinds before their assets are unloaded.
    bool DisableBeforeUnload();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // The link in the render manager's list of behaviours whose script has
    // OnRenderObject, called after each camera renders.
    class RenderObjectLink : public RenderObjectReceiver
    {
    public:
        explicit RenderObjectLink(MonoBehaviour& owner) : m_Owner(owner) {}
        void CallOnRenderObject() override;

    private:
        MonoBehaviour& m_Owner;
    };

    bool IsAlive() const { return IsInstanceValid(); }
    void CallMethodIfAvailable(int index);
    void JoinUpdateLists();
    static void CallStartCallback(Object* object, void* userData);

    InstanceID m_Script;
    std::string m_Name;
    ScriptingClassPtr m_ScriptClass;
    const MonoScript::MethodCache* m_Methods;
    int m_ScriptType;
    CoroutineList m_ActiveCoroutines;
    Tavro::BehaviourListNode m_UpdateNode;
    Tavro::BehaviourListNode m_FixedUpdateNode;
    Tavro::BehaviourListNode m_LateUpdateNode;
    GUIBehaviourList::Element m_GUINode;
    RenderObjectLink m_RenderObjectLink;
    ControlIDList* m_ControlIDList;
    bool m_DidAwake;
    bool m_DidStart;
    UInt8 m_UseGUILayout;
    bool m_DidWillDestroy;
    std::unique_ptr<MonoAudioFilter> m_AudioFilter;
};

// The managed handle given to scripts for a coroutine record; null for null.
ScriptingObjectPtr CreateManagedCoroutineHandle(Coroutine* coroutine);

// The script asset of a script class, made and registered when none exists.
MonoScript* GetOrCreateMonoScriptForClass(ScriptingClassPtr klass);

// Registers the classes of this area (Behaviour, MonoBehaviour).
void RegisterScriptBehaviourClasses();

// The Invoke family: a method called by name after a delay, optionally
// repeating, queued on the delayed-call manager for the behaviour.
void InvokeDelayedByName(MonoBehaviour& behaviour, const char* name, float time, float repeatRate);
void CancelInvokeMethod(MonoBehaviour& behaviour, const char* name);
void CancelInvokeAll(MonoBehaviour& behaviour);
bool IsInvokingMethod(MonoBehaviour& behaviour, const char* name);
bool IsInvokingAny(MonoBehaviour& behaviour);
