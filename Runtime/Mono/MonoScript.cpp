/*
 * Turns the class, namespace and assembly names stored in a script asset into a managed class,
 * sorts it into a script type and keeps a checked table of its message methods. Awaking leads to
 * RebuildFromNames, which looks the class up, and on to Rebuild, which empties the cache and has
 * EnsureMethodCache fill it under a lock; readers on other threads get it once the ready flag is
 * set. The engine message list and the name table made from it are shared by all scripts and
 * number the cache slots: fixed messages first, then engine messages in list order.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptFieldSerialization.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InstanceMethodTable.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(MonoScript, kMonoScriptClassID)
IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

namespace
{
// Replaced only together with s_CacheNames, which holds the same names behind the fixed ones.
// Message m belongs to slot kScriptMessageCount + m, so message 3 is slot 23.
std::vector<ScriptEngineMessage> s_EngineMessages;
ScriptRPCNameHook* s_RPCNameHook = nullptr;

// Meta flag of the script's identity fields in stored files.
const int kScriptIdentityMetaFlags = 16;

// Indexed by ScriptMessageIndex, so the order must follow that enum. Start and Main stand twice:
// slots 4 and 5 take the plain form only, slots 10 and 11 take the plain form or a coroutine.
const char* const kScriptMessageNames[kScriptMessageCount] = {
    "Update",       "LateUpdate", "FixedUpdate",   "Awake",        "Start",
    "Main",         "OnRenderObject", "OnEnable",  "OnDisable",    "OnDisableINTERNAL",
    "Start",        "Main",       "OnRenderImage", "OnDrawGizmos", "OnGUI",
    "OnValidate",   "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
};

enum
{
    kMessageParameterNone = 0,
    kMessageParameterScriptClassOnly = -1,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterAny = 100003,
    kMessageParameterCollision = 100004,
};

// Parameters can only be reached in order, so the iterator is advanced index + 1 times: for index
// 1 the second call's type is kept. An index past the last parameter gives null.
MonoClass* ParameterClass(MonoMethod* method, int index)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    void* iterator = nullptr;
    MonoType* type = nullptr;
    for (int i = 0; i <= index; ++i)
        type = mono_signature_get_params(signature, &iterator);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

// The engine passes an X where the parameter is declared as P.
bool ParameterAccepts(MonoClass* parameter, MonoClass* passed)
{
    // Tested first, so that a parameter of type object is accepted even when the passed class was
    // not resolved and is null.
    if (parameter == mono_get_object_class())
        return true;
    // The test runs from the passed class up to the parameter: one declared as Texture takes a
    // RenderTexture, but not the other way round.
    return passed != nullptr && parameter != nullptr && mono_class_is_subclass_of(passed, parameter, true);
}
} // namespace

namespace
{
// The names of the method cache's entries, looked up in a script class's
// table in one walk.
std::shared_ptr<const InstanceMethodNames> MakeCacheNames(const std::vector<ScriptEngineMessage>& messages)
{
    std::vector<std::string> names(kScriptMessageNames, kScriptMessageNames + kScriptMessageCount);
    for (const ScriptEngineMessage& message : messages)
        names.push_back(message.name);
    return std::make_shared<const InstanceMethodNames>(names);
}

// Starts with the 20 fixed names alone. It must stay below s_EngineMessages, since globals of one
// source file are constructed in the order of their definitions and this one reads the list.
std::shared_ptr<const InstanceMethodNames> s_CacheNames = MakeCacheNames(s_EngineMessages);
} // namespace

void SetScriptEngineMessages(const std::vector<ScriptEngineMessage>& messages)
{
    s_EngineMessages = messages;
    s_CacheNames = MakeCacheNames(messages);
}

const std::vector<ScriptEngineMessage>& GetScriptEngineMessages()
{
    return s_EngineMessages;
}

void SetScriptRPCNameHook(ScriptRPCNameHook* hook)
{
    s_RPCNameHook = hook;
}

// A new script counts as having its cache ready, because without a class there is nothing to
// build. GetMethodCache returns an empty vector until a Rebuild succeeds, so it cannot be indexed
// by slot before that.
MonoScript::MonoScript(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ExecutionOrder(0), m_PropertiesHash(0), m_ScriptClass(nullptr),
      m_MethodCacheReady(true), m_ScriptType(kScriptTypeNotInitialized), m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    // A behaviour keeps a pointer to this script's method cache: a behaviour
    // that outlived its script (an asset bundle unloaded with its objects)
    // would call through freed memory, so it gives up its managed instance
    // and its delayed calls first. Scripts are destroyed on the main thread.
    if (Thread::CurrentThreadIsMainThread())
        ReleaseScriptInstancesOfScript(GetInstanceID());
}

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text asset's own fields are not part of a script's stored form.
    TransferName(transfer);
    // Only what is listed here is stored; the resolved class, the script type and the method cache
    // are derived again on awake. The order of these calls is the order of the stored fields.
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptIdentityMetaFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptIdentityMetaFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptIdentityMetaFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptIdentityMetaFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptIdentityMetaFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHideInEditorMask);
}

void MonoScript::OnAwake(int mode)
{
    TextAsset::OnAwake(mode);
    // A mode with bit 2 set leaves the class unresolved here. CreateMonoScriptForClass passes 4,
    // and 4 & 2 is 0, so a newly made script does resolve.
    if ((mode & 2) == 0)
        RebuildFromNames();
}

void MonoScript::ThreadAwake()
{
    RebuildFromNames();
}

void MonoScript::RebuildFromNames()
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->FindClassInAssembly(m_ClassName.c_str(), m_Namespace.c_str(),
                                                                               m_AssemblyName.c_str())
                                                 : nullptr;
    Rebuild(klass);
}

bool MonoScript::Rebuild(ScriptingClassPtr klass)
{
    {
        // The old contents go before anything is known about the new class, and the flag says
        // ready for the empty cache. Each failing return below thus leaves an empty cache that
        // EnsureMethodCache does not try to fill.
        std::lock_guard<std::mutex> lock(m_MethodCacheLock);
        m_ScriptClass = nullptr;
        m_MethodCache.clear();
        m_DirectEntries.clear();
        m_Methods.reset();
        m_MethodCacheReady.store(true, std::memory_order_release);
    }
    if (klass == nullptr)
    {
        m_ScriptType = kScriptTypeClassNotFound;
        return false;
    }
    // Kept also when the class turns out abstract or not a script: GetClass then returns it
    // although Rebuild gives false, while FindMethod has no table and returns null.
    m_ScriptClass = klass;
    if (mono_class_get_flags(klass) & 0x80)
    {
        m_ScriptType = kScriptTypeClassIsAbstract;
        return false;
    }
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
    {
        m_ScriptType = kScriptTypeNotScript;
        return false;
    }
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (ScriptingClassIsSubclassOf(klass, common.monoBehaviour))
        m_ScriptType = kScriptTypeMonoBehaviourDerived;
    else if (ScriptingClassIsSubclassOf(klass, common.scriptableObject))
        m_ScriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        m_ScriptType = kScriptTypeNotScript;
        return false;
    }

    // The network layer learns the class's remote calls now: a call may
    // come in for a script before any behaviour of it asks for its cache.
    if (s_RPCNameHook != nullptr && common.rpc != nullptr)
    {
        for (const char* name : manager->GetMethodRegistry().GetNamesWithAttribute(klass, common.rpc))
            s_RPCNameHook(name);
    }
    // Cleared only now that m_ScriptClass is set, since a thread that reads false goes on to build
    // from that class.
    m_MethodCacheReady.store(false, std::memory_order_release);
    // The method table and the message cache are made with the class, so
    // a script's bad signatures are reported when it is loaded, used or not.
    EnsureMethodCache();
    return true;
}

void MonoScript::EnsureMethodCache() const
{
    // The common case takes no lock. This acquire pairs with the release store that follows the
    // build, so a thread that reads true also sees the finished vectors and table.
    if (m_MethodCacheReady.load(std::memory_order_acquire))
        return;
    // Reported once the cache is out, so that a log handler may use it.
    ScriptErrors errors;
    {
        std::lock_guard<std::mutex> lock(m_MethodCacheLock);
        if (m_MethodCacheReady.load(std::memory_order_relaxed))
            return;
        MonoManager* manager = GetMonoManagerPtr();
        if (manager != nullptr && m_ScriptClass != nullptr)
        {
            m_Methods = manager->GetMethodRegistry().GetInstanceMethods(m_ScriptClass);
            BuildMethodCache(errors);
        }
        m_MethodCacheReady.store(true, std::memory_order_release);
    }
    // Only the thread that built the cache has errors to report, so a bad signature is logged once
    // per rebuild.
    for (const std::string& error : errors)
        ReportScriptError(error);
}

void MonoScript::ReportScriptError(const std::string& message) const
{
    // The script host's instance ID identifies the report.
    MonoManager* host = GetMonoManagerPtr();
    ReportMessageString(message, 0, __FILE__, __LINE__, kScriptCompileError | kLog, GetInstanceID(),
                        host != nullptr ? host->GetInstanceID() : 0);
}

bool MonoScript::CheckParameters(ScriptingMethodPtr method, const std::vector<ScriptingClassPtr>& expected,
                                 ScriptErrors& errors) const
{
    std::string head = FormatToString("Script error: %s.\n", GetMethodName(method));
    if (GetParameterCount(method) != (int)expected.size())
    {
        errors.push_back(FormatToString("%sThe function must have exactly %i parameters.\n%s", head.c_str(),
                                        (int)expected.size(), "The function will be ignored."));
        return false;
    }
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (ParameterAccepts(ParameterClass(method->method, (int)i), expected[i]))
            continue;
        std::string text = head + "The function parameters have to be of type: ";
        for (size_t j = 0; j < expected.size(); ++j)
        {
            text += expected[j] != nullptr ? mono_class_get_name(expected[j]) : "";
            text += j + 1 < expected.size() ? " and " : ".";
        }
        errors.push_back(text + "\n" + "The function will be ignored.");
        return false;
    }
    return true;
}

// Called with m_MethodCacheLock held. Both vectors have the same size, and m_DirectEntries[i]
// belongs to m_MethodCache[i]. A slot stays null when the class lacks the method or its signature
// is refused.
void MonoScript::BuildMethodCache(ScriptErrors& errors) const
{
    const std::vector<ScriptEngineMessage>& messages = GetScriptEngineMessages();
    m_MethodCache.assign(kScriptMessageCount + messages.size(), nullptr);
    m_DirectEntries.assign(kScriptMessageCount + messages.size(), nullptr);
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    std::shared_ptr<const InstanceMethodNames> names = s_CacheNames;
    std::vector<ScriptingMethodPtr> found;
    // One walk over the method table fills one entry per slot. That fits only if the name table
    // has as many slots as the cache, such as 50 for 30 engine messages.
    if (m_Methods != nullptr && names->GetSlotCount() == m_MethodCache.size())
        m_Methods->FindEach(*names, found);
    else
    {
        // The messages were set anew while this cache was being built.
        found.assign(m_MethodCache.size(), nullptr);
        for (size_t i = 0; i < found.size(); ++i)
            found[i] = FindMethod(i < kScriptMessageCount ? kScriptMessageNames[i]
                                                          : messages[i - kScriptMessageCount].name.c_str());
    }

    for (int i = 0; i < kScriptMessageCount; ++i)
    {
        ScriptingMethodPtr method = found[i];
        if (method == nullptr)
            continue;
        int parameters = GetParameterCount(method);
        bool keep = false;
        switch (i)
        {
        case kRenderImage:
            keep = CheckParameters(method, {common.renderTexture, common.renderTexture}, errors);
            break;
        case kSerializeNetView:
            // The second parameter is optional. Any count other than 1 is checked against the
            // longer form, so a method with none or three is reported as needing exactly 2.
            keep = parameters == 1
                       ? CheckParameters(method, {common.bitStream}, errors)
                       : CheckParameters(method, {common.bitStream, common.networkMessageInfo}, errors);
            break;
        case kNetworkInstantiate:
            keep = CheckParameters(method, {common.networkMessageInfo}, errors);
            break;
        case kAudioFilterRead:
            keep = CheckParameters(method, {common.floatSingleArray, common.int32}, errors);
            break;
        default:
            if (parameters != 0)
            {
                errors.push_back(std::string("Script error: ") + kScriptMessageNames[i] + "() can not take parameters.");
                break;
            }
            {
                MonoClass* returns = GetReturnClass(method);
                bool coroutine = returns != nullptr && returns == common.iEnumerator;
                // A Start returning void fills slots 4 and 10. One returning IEnumerator fills
                // only slot 10, and slot 4 stays null without an error; an Update returning
                // IEnumerator is refused with one.
                if (!coroutine || i == kCoroutineStart || i == kCoroutineMain)
                    keep = true;
                else if (i != kStart && i != kMain)
                    errors.push_back(std::string("Script error: ") + kScriptMessageNames[i] +
                                     "() can not be a coroutine.");
            }
            break;
        }
        if (keep)
        {
            m_MethodCache[i] = method;
            m_DirectEntries[i] = GetAOTEntryPointInDomain(mono_domain_get(), method->method);
        }
    }

    for (size_t m = 0; m < messages.size(); ++m)
    {
        // Left out silently: the slot stays null even if the class has a method of that name.
        if (!messages[m].scriptsMayReceive)
            continue;
        ScriptingMethodPtr method = found[kScriptMessageCount + m];
        if (method == nullptr)
            continue;
        ScriptingMethodPtr kept = CheckEngineMessage(method, messages[m], errors);
        if (kept != nullptr)
        {
            m_MethodCache[kScriptMessageCount + m] = kept;
            m_DirectEntries[kScriptMessageCount + m] = GetAOTEntryPointInDomain(mono_domain_get(), kept->method);
        }
    }
}

// Returns the method when the message can call it, or null after adding one error. No parameter
// fits each message, also one that carries a value; a single parameter is tried as the script
// class, then as an engine class, then as a primitive.
ScriptingMethodPtr MonoScript::CheckEngineMessage(ScriptingMethodPtr method, const ScriptEngineMessage& message,
                                                  ScriptErrors& errors) const
{
    std::string head = "Script error: " + message.name + "\n";
    const char* tail = "The message will be ignored.";
    int parameters = GetParameterCount(method);
    if (parameters >= 2)
    {
        errors.push_back(head + "The message must have 0 or 1 parameters.\n" + tail);
        return nullptr;
    }
    if (parameters == 0)
        return method;
    if (message.parameterClassID == kMessageParameterNone)
    {
        errors.push_back(head + "The message may not have any parameters.\n" + tail);
        return nullptr;
    }

    MonoClass* parameter = ParameterClass(method->method, 0);
    int typeCode = parameter != nullptr ? mono_type_get_type(mono_class_get_type(parameter)) : 0;
    std::string expected = message.scriptParameterClass;
    MonoManager& manager = GetMonoManager();
    if (!message.scriptParameterClass.empty())
    {
        MonoClass* scriptClass = manager.GetEngineMonoClass(message.scriptParameterClass.c_str(), true);
        if (scriptClass != nullptr && parameter == scriptClass)
            return method;
    }

    // With kMessageParameterScriptClassOnly nothing after the script class test can match, so even
    // a parameter of type object is refused.
    if (message.parameterClassID != kMessageParameterScriptClassOnly)
    {
        if (parameter == mono_get_object_class())
            return method;
        if (message.parameterClassID == kMessageParameterCollision)
        {
            if (parameter != nullptr && parameter == manager.GetCommonClasses().collision)
                return method;
            expected = "Collision";
        }
        else
        {
            int classID = manager.GetClassIDForScriptingClass(parameter);
            if (classID != -1 && Object::IsDerivedFrom(classID, message.parameterClassID))
                return method;
            expected = Object::ClassIDToClassName(message.parameterClassID);
            if (message.parameterClassID == kMessageParameterAny)
                return method;
        }
    }
    // Primitives must match exactly: a float message (100002) takes a float parameter, while an
    // int parameter is reported.
    if ((typeCode == MONO_TYPE_R4 && message.parameterClassID == kMessageParameterFloat) ||
        (typeCode == MONO_TYPE_I4 && message.parameterClassID == kMessageParameterInt) ||
        (typeCode == MONO_TYPE_BOOLEAN && message.parameterClassID == kMessageParameterBool))
        return method;
    errors.push_back(head + "This message parameter has to be of type: " + expected + "\n" + tail);
    return nullptr;
}

ScriptingMethodPtr MonoScript::FindMethod(const char* name) const
{
    if (m_ScriptClass == nullptr)
        return nullptr;
    // The table is made along with the cache, so a look-up by name may be what builds both.
    EnsureMethodCache();
    return m_Methods != nullptr ? m_Methods->Find(name) : nullptr;
}

std::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

// Fills in only what identifies the class; m_ScriptClass stays as it is until OnAwake resolves the
// names. Without an assembly the former assembly name is kept.
void MonoScript::InitFromClass(ScriptingClassPtr klass)
{
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    m_PropertiesHash = 0;
    MonoImage* image = mono_class_get_image(klass);
    MonoAssembly* assembly = image != nullptr ? mono_image_get_assembly(image) : nullptr;
    if (assembly != nullptr)
    {
        MonoAssemblyName* name = mono_assembly_get_name(assembly);
        char* text = name != nullptr ? mono_stringify_assembly_name(name) : nullptr;
        if (text != nullptr)
            m_AssemblyName = text;
        mono_free(text);
    }
    m_IsEditorScript = false;
}

// The names have to be set before OnAwake, which resolves the class from them and not from klass.
// Whether that worked is not returned: the caller gets the script either way and can ask
// GetScriptType. Null means that the object could not be made.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    MonoScript* script = Object::Produce<MonoScript>();
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitFromClass(klass);
    MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr)
        manager->RegisterMonoScript(script);
    script->OnAwake(4);
    return script;
}
