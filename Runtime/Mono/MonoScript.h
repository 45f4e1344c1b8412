#pragma once

// The asset that stands for one script class: which class it means (class
// name, namespace, assembly), the class's execution order and a hash of its
// serialized properties; once the class is resolved, a table of the class's
// instance methods by name and the method cache through which script
// behaviours call their messages, each entry checked for a valid signature.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/TextAsset.h"

class InstanceMethodTable;

// The fixed part of the method cache.
enum ScriptMessageIndex
{
    kUpdate = 0,
    kLateUpdate,
    kFixedUpdate,
    kAwake,
    kStart,
    kMain,
    kRenderObject,
    kEnable,
    kDisable,
    kDisableInternal,
    kCoroutineStart,
    kCoroutineMain,
    kRenderImage,
    kDrawGizmos,
    kGUI,
    kValidate,
    kSerializeNetView,
    kNetworkInstantiate,
    kDestroy,
    kAudioFilterRead,
    kScriptMessageCount
};

// The kind of class a script asset names, as its last resolution found it.
enum ScriptType
{
    kScriptTypeNotInitialized = -1,
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeNotScript = 2,
    kScriptTypeClassNotFound = 4,
    kScriptTypeClassIsAbstract = 5,
};

// An engine message as the method cache sees it: entry 20 + m of every cache
// belongs to message m of this list.
struct ScriptEngineMessage
{
    std::string name;
    // 0 no parameter, -1 only the script parameter class, 100000 int,
    // 100001 bool, 100002 float, 100003 anything, 100004 a collision, else an
    // engine class ID.
    int parameterClassID;
    // Name of a class of the engine API the parameter may be; may be empty.
    std::string scriptParameterClass;
    bool scriptsMayReceive;
};

// The engine messages; set at start-up from the message table, empty before.
void SetScriptEngineMessages(const std::vector<ScriptEngineMessage>& messages);
const std::vector<ScriptEngineMessage>& GetScriptEngineMessages();

// Called with the name of every method of a rebuilt script that carries the
// RPC attribute; installed by the network layer.
typedef void ScriptRPCNameHook(const char* methodName);
void SetScriptRPCNameHook(ScriptRPCNameHook* hook);

class MonoScript : public TextAsset
{
    REGISTER_DERIVED_CLASS(MonoScript, TextAsset)
    DECLARE_OBJECT_SERIALIZE(MonoScript)
public:
    typedef std::vector<ScriptingMethodPtr> MethodCache;

    MonoScript(MemLabelId label, ObjectCreationMode mode);
    ~MonoScript() override;

    void OnAwake(int mode) override;
    void ThreadAwake() override;
    bool KeepWithoutFollowingReferences() const override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Resolves the class; false when the class is missing, abstract or not a
    // script class. The method table and the method cache of a script class
    // are made when they are first asked for (the first behaviour of the
    // script, the first look-up by name): most of the scripts a level's
    // shared assets hold are not used by its first frame. A method of a
    // wrong signature is reported then, once.
    bool Rebuild(ScriptingClassPtr klass);
    void RebuildFromNames();
    void InitFromClass(ScriptingClassPtr klass);

    // An instance method of the class or its bases; null when unresolved.
    ScriptingMethodPtr FindMethod(const char* name) const;
    std::string GetScriptFullClassName() const;

    ScriptingClassPtr GetClass() const { return m_ScriptClass; }
    int GetScriptType() const { return m_ScriptType; }
    const MethodCache& GetMethodCache() const
    {
        EnsureMethodCache();
        return m_MethodCache;
    }
    const std::vector<void*>& GetDirectEntries() const
    {
        EnsureMethodCache();
        return m_DirectEntries;
    }

    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    void SetClassName(const std::string& name) { m_ClassName = name; }
    void SetNameSpace(const std::string& name) { m_Namespace = name; }
    void SetAssemblyName(const std::string& name) { m_AssemblyName = name; }
    SInt32 GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(SInt32 order) { m_ExecutionOrder = order; }
    UInt32 GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(UInt32 hash) { m_PropertiesHash = hash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

private:
    typedef std::vector<std::string> ScriptErrors;
    // Makes the method table and the method cache once after each rebuild;
    // any thread may ask first.
    void EnsureMethodCache() const;
    void BuildMethodCache(ScriptErrors& errors) const;
    void ReportScriptError(const std::string& message) const;
    bool CheckParameters(ScriptingMethodPtr method, const std::vector<ScriptingClassPtr>& expected,
                         ScriptErrors& errors) const;
    ScriptingMethodPtr CheckEngineMessage(ScriptingMethodPtr method, const ScriptEngineMessage& message,
                                          ScriptErrors& errors) const;

    SInt32 m_ExecutionOrder;
    UInt32 m_PropertiesHash;
    ScriptingClassPtr m_ScriptClass;
    // The three below are made by EnsureMethodCache, under its lock, and
    // published by m_MethodCacheReady.
    mutable MethodCache m_MethodCache;
    mutable std::vector<void*> m_DirectEntries;
    // Shared with every other script asset of the class.
    mutable std::shared_ptr<const InstanceMethodTable> m_Methods;
    mutable std::atomic<bool> m_MethodCacheReady;
    mutable std::mutex m_MethodCacheLock;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    int m_ScriptType;
    bool m_IsEditorScript;
};

// A new script asset for the class, registered with the script runtime host
// and rebuilt.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);
