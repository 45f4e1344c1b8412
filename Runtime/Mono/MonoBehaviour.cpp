/*
 * Ties a native behaviour to its managed script instance: it makes and connects the instance,
 * finds the script's methods by index and calls them as the behaviour awakes, is enabled, updated,
 * drawn and destroyed. AddToManager joins the update lists and runs Awake and OnEnable, while
 * Start waits for the first frame call or a queued call, whichever comes first; RemoveFromManager
 * undoes the joining. A script call may destroy the behaviour, so code that goes on after one
 * tests the saved instance first. Coroutines and named invokes wait in the delayed call manager
 * under the behaviour's instance ID.
 */
#include "Runtime/Mono/MonoBehaviour.h"
#include "Platform/WebRequest/WWW.h"
#include "Runtime/Serialize/TransferNameConversions.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/BaseClasses/ObjectReferenceTransfer.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoAudioFilter.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptFieldSerialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPhysicsRecords.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::GameObject;

IMPLEMENT_CLASS(MonoBehaviour, kMonoBehaviourClassID)
IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

namespace
{
// A script call may destroy the behaviour; the instance then has its native
// pointer cleared. Callers keep the instance on the stack across the call
// and test it without touching the behaviour itself.
bool WasDestroyed(ScriptingObjectPtr instance)
{
    return instance == nullptr || GetCachedPtrFromScriptingObject(instance) == nullptr;
}

// Null while there is no scripting manager; callers test for that and do without the attribute,
// coroutine or handle they wanted the class for.
CommonScriptingClasses* Common()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

void WarnObject(const std::string& text, const Object* object)
{
    TAVRO_REPORT(text, kScriptingWarning, object != nullptr ? object->GetInstanceID() : 0);
}

// The image filter of a behaviour whose script has OnRenderImage: the
// script's method runs with the chain's source and target.
void InvokeOnRenderImage(Tavro::Behaviour* behaviour, Texture* source, RenderTexture* destination)
{
    MonoBehaviour* self = static_cast<MonoBehaviour*>(behaviour);
    if (!self->IsInstanceValid())
        return;
    // The behaviour's first frame call never comes before its Start.
    const InstanceID id = self->GetInstanceID();
    self->CallStart();
    // Start may have destroyed the behaviour, which would leave self dangling. The saved ID is
    // looked up first, and self is read only if the map still gives the same object.
    if (LookUpObjectInIDMap(id) != self || !self->IsInstanceValid())
        return;
    ScriptingMethodPtr method = self->GetMethod(kRenderImage);
    if (method == nullptr)
        return;
    ScriptingInvocation call(method);
    call.object = self->GetInstance();
    call.AddObject(GetOrCreateScriptingObject(source));
    call.AddObject(GetOrCreateScriptingObject(destination));
    call.logContextInstanceID = self->GetInstanceID();
    call.Invoke();
}

// The two flags come from attributes on the script's method. RemoveFromManager fills in only the
// behaviour and the callback, so these two are what a filter is taken off the camera by.
ImageFilter MakeImageFilter(MonoBehaviour& behaviour)
{
    ImageFilter filter;
    filter.behaviour = &behaviour;
    filter.callback = InvokeOnRenderImage;
    ScriptingMethodPtr method = behaviour.GetMethod(kRenderImage);
    if (CommonScriptingClasses* common = Common())
    {
        filter.transformsToLDR = MethodHasAttribute(method, common->imageEffectTransformsToLDR);
        filter.opaque = MethodHasAttribute(method, common->imageEffectOpaque);
    }
    return filter;
}

Tavro::Camera* CameraOf(MonoBehaviour& behaviour)
{
    GameObject* go = behaviour.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Tavro::Camera>() : nullptr;
}

// Handed to the delayed call manager as a filter: the first argument is the queued coroutine, the
// second the name being looked for.
bool MatchesCoroutineName(void* userData, void* compareData)
{
    return Coroutine::HasStartMethodName(static_cast<Coroutine*>(userData), static_cast<const char*>(compareData));
}

// The user data is the name copy queued by InvokeDelayedByName; an entry without one does not
// match.
bool MatchesInvokeName(void* userData, void* compareData)
{
    return userData != nullptr && strcmp(static_cast<const char*>(userData), static_cast<const char*>(compareData)) == 0;
}

// The name was copied with strdup, which allocates through malloc, so it has to go back through
// free and not delete.
void FreeInvokeName(void* userData)
{
    free(userData);
}

// The boxed argument converted to the parameter's type, or null when there
// is no direct conversion.
ScriptingObjectPtr ConvertArgument(MonoType* parameter, ScriptingObjectPtr argument, void** slot)
{
    int parameterType = mono_type_get_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(argument);
    int argumentType = mono_type_get_type(mono_class_get_type(argumentClass));
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    // These Mono type codes run without a gap from bool through char and the integers to double.
    // Equal types are unboxed in place; otherwise only an int, float or double argument is
    // converted, and only to an int, float or double parameter.
    if (parameterType >= MONO_TYPE_BOOLEAN && parameterType <= MONO_TYPE_R8)
    {
        if (argumentType == parameterType)
        {
            *slot = mono_object_unbox(argument);
            return argument;
        }
        // A double holds each int and each float exactly, so going through it loses nothing before
        // the final conversion.
        double value = 0.0;
        if (argumentType == MONO_TYPE_R4)
            value = *(float*)mono_object_unbox(argument);
        else if (argumentType == MONO_TYPE_R8)
            value = *(double*)mono_object_unbox(argument);
        else if (argumentType == MONO_TYPE_I4)
            value = *(int*)mono_object_unbox(argument);
        else
            return nullptr;
        // A boxed float 2.5 for an int parameter becomes the double 2.5 and is cut to 2; an int 7
        // for a float parameter becomes 7.0. For a byte parameter none of the branches makes a
        // box, so null goes back and the caller tries another way.
        MonoObject* boxed = nullptr;
        if (parameterType == MONO_TYPE_R8)
            boxed = mono_value_box(mono_domain_get(), mono_get_double_class(), &value);
        else if (parameterType == MONO_TYPE_R4)
        {
            float single = float(value);
            boxed = mono_value_box(mono_domain_get(), mono_get_single_class(), &single);
        }
        else if (parameterType == MONO_TYPE_I4 && argumentType != MONO_TYPE_I4)
        {
            int truncated = int(value);
            boxed = mono_value_box(mono_domain_get(), mono_get_int32_class(), &truncated);
        }
        if (boxed == nullptr)
            return nullptr;
        *slot = mono_object_unbox(boxed);
        return boxed;
    }
    // The slot takes the form the runtime invoke expects: the object itself for a reference type,
    // a pointer to the unboxed data for a value type.
    switch (parameterType)
    {
    case MONO_TYPE_STRING:
        if (argumentClass != mono_get_string_class())
            return nullptr;
        *slot = argument;
        return argument;
    case MONO_TYPE_OBJECT:
        *slot = argument;
        return argument;
    // A struct has to be of exactly the parameter's class, as its bytes are handed over without
    // conversion.
    case MONO_TYPE_VALUETYPE:
        if (argumentClass != parameterClass)
            return nullptr;
        *slot = mono_object_unbox(argument);
        return argument;
    case MONO_TYPE_CLASS:
        // Unlike the exact match asked of value types, an argument of a derived class is accepted
        // here, as is one that implements an interface parameter.
        if (mono_object_isinst(argument, parameterClass) == nullptr)
            return nullptr;
        *slot = argument;
        return argument;
    default:
        return nullptr;
    }
}
} // namespace

MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Script(0), m_ScriptClass(nullptr), m_Methods(nullptr), m_ScriptType(-1),
      m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this),
      m_RenderObjectLink(*this), m_ControlIDList(nullptr), m_DidAwake(false), m_DidStart(false),
      m_UseGUILayout(1), m_DidWillDestroy(false)
{
}

// The script's method and an active game object are needed only to make the filter. One that
// exists is returned whatever the state, which lets RemoveFromManager bypass it later.
MonoAudioFilter* MonoBehaviour::GetAudioFilter(bool create)
{
    if (m_AudioFilter == nullptr && create)
    {
        Tavro::GameObject* go = GetGameObjectPtr();
        if (GetMethod(kAudioFilterRead) == nullptr || go == nullptr || !go->IsActiveInHierarchy())
            return nullptr;
        m_AudioFilter.reset(new MonoAudioFilter(*this));
    }
    return m_AudioFilter.get();
}

AudioCustomFilter* GetMonoBehaviourAudioFilter(Tavro::Component& component, bool create)
{
    // The component may be of any class and the cast below is unchecked, so the class ID is tested
    // first.
    if (!Object::IsDerivedFrom(component.GetClassID(), kMonoBehaviourClassID))
        return nullptr;
    MonoAudioFilter* filter = static_cast<MonoBehaviour&>(component).GetAudioFilter(create);
    return filter != nullptr ? &filter->GetFilter() : nullptr;
}

MonoBehaviour::~MonoBehaviour()
{
    // Stops a source playing the filter's unit and releases the unit.
    m_AudioFilter.reset();
    {
        ObjectIDMapLock lock;
        // The instance is cut off before the rest is taken down, so managed code that still holds
        // it finds a null native pointer and not a behaviour half destroyed.
        ReleaseScriptInstance();
        StopAllCoroutines();
    }
    // The nodes are members of this object; one left in a list would leave that list pointing into
    // freed memory.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectLink.GetRenderObjectNode().RemoveFromList();
    delete m_ControlIDList;
    // A record may outlive the behaviour through a managed handle, so any still listed loses its
    // owner pointer before this object goes.
    while (!m_ActiveCoroutines.empty())
    {
        Coroutine* coroutine = m_ActiveCoroutines.front().GetData();
        coroutine->m_Node.RemoveFromList();
        coroutine->m_Owner = nullptr;
    }
}

template<class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read into a local reference so that the new ID can be compared with the current one;
    // SetScript, not the transfer, stores the change.
    PPtr<MonoScript> script(m_Script);
    transfer.Transfer(script, "m_Script");
    // Only a binary read and a pointer remap can bring in another script here. For other transfers
    // the branch is not compiled.
    if constexpr (std::is_same<TransferFunction, BinaryTransferReader>::value ||
                  std::is_same<TransferFunction, PointerRemapTransfer>::value)
    {
        if (script.GetInstanceID() != m_Script)
            SetScript(script.GetInstanceID(), nullptr);
    }
    transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
    // The script reference has to come before the fields: on a binary read SetScript has just made
    // the object that the fields are now read into. With no valid instance the script's own fields
    // are passed over.
    if (IsInstanceValid())
        TransferScriptObject(transfer, GetInstance(), m_ScriptClass);
}

namespace
{
// The GUI callbacks take a plain Object, so these three adapters cast back. The cast is unchecked
// and relies on the object being a MonoBehaviour.
bool DoGUICallback(Object& behaviour, int layoutFlag, int skin)
{
    return static_cast<MonoBehaviour&>(behaviour).DoGUI(layoutFlag, skin);
}

ControlIDList* GetIDListCallback(Object& behaviour)
{
    return &static_cast<MonoBehaviour&>(behaviour).GetControlIDList();
}

bool UsesGUILayoutCallback(Object& behaviour)
{
    return static_cast<MonoBehaviour&>(behaviour).GetUseGUILayout();
}
} // namespace

void MonoBehaviour::InitializeClass()
{
    // One pair of callbacks serves all messages; which of them a given behaviour handles is
    // decided at delivery from its script's method table.
    RegisterAllMessagesCallback(kMonoBehaviourClassID, DeliverMessage, CanDeliverMessage);
    // Skins stored before the field took its prefix.
    RegisterAllowedFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    GUIManager::SetBehaviourCallbacks(GUIBehaviourCallbacks{DoGUICallback, GetIDListCallback, UsesGUILayoutCallback});
}

void MonoBehaviour::CleanupClass()
{
}

MonoScript* MonoBehaviour::GetScript() const
{
    // A damaged file's reference may name any object: one that is no script
    // is not read for it.
    return static_cast<MonoScript*>(FindObjectOfClassByIDLocked(m_Script, kMonoScriptClassID));
}

// On a game object the name is the object's. The behaviour's own m_Name serves only without one,
// as for a scriptable object.
const char* MonoBehaviour::GetName() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    GameObject* gameObject = const_cast<MonoBehaviour*>(this)->GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// Checks the link in both directions: the instance must exist and its native pointer must lead
// back here. It fails once either side has been cleared.
bool MonoBehaviour::IsInstanceValid() const
{
    ScriptingObjectPtr instance = GetInstance();
    return instance != nullptr && GetCachedPtrFromScriptingObject(instance) == this;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = GetScript();
    return script != nullptr ? script->GetScriptFullClassName() : std::string();
}

std::string MonoBehaviour::GetScriptClassNameWithoutNamespace() const
{
    MonoScript* script = GetScript();
    return script != nullptr ? script->GetScriptClassName() : std::string();
}

// Switches to another script and builds its instance. A behaviour that is in the managers leaves
// them first, while the old instance and method table still stand, so OnDisable runs on the old
// script. It rejoins only if the new instance is valid. Setting the same script again changes
// nothing, apart from the warning for ID 0.
void MonoBehaviour::SetScript(InstanceID script, ScriptingObjectPtr supplied)
{
    if (script == m_Script)
    {
        if (script == 0)
            WarnObject("The referenced script on this Behaviour is missing!", this);
        return;
    }
    m_Script = script;
    bool added = IsAddedToManager();
    if (added)
        RemoveFromManager();
    CreateScriptInstance(supplied);
    if (added && IsInstanceValid())
        AddToManager();
}

// Cuts the link on both sides without freeing the managed object, which is left to the garbage
// collector. The class and method table go too, since GetMethod would otherwise hand out methods
// of the old class.
void MonoBehaviour::ReleaseScriptInstance()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance != nullptr)
    {
        SetScriptingObjectFields(instance, 0, nullptr);
        Object::SetCachedScriptingObject(this, nullptr);
    }
    m_ScriptType = -1;
    m_ScriptClass = nullptr;
    m_Methods = nullptr;
}

void MonoBehaviour::CreateScriptInstance(ScriptingObjectPtr supplied)
{
    ReleaseScriptInstance();
    MonoScript* script = GetScript();
    // The type is -1 when there is no script. Other values come from the script and choose the
    // warning below.
    int type = script != nullptr ? script->GetScriptType() : -1;
    if (script == nullptr)
        WarnObject("The referenced script on this Behaviour is missing!", this);
    else if (type == kScriptTypeNotScript)
        WarnObject(FormatToString("The class defined in the script file named '%s' is not derived from MonoBehaviour "
                                  "or ScriptableObject!",
                                  script->GetName()),
                   this);
    else if (type == kScriptTypeClassNotFound)
        WarnObject(FormatToString("The class defined in script file named '%s' does not match the file name!",
                                  script->GetName()),
                   this);
    else if (type == kScriptTypeClassIsAbstract)
        WarnObject(FormatToString("The class in script file named '%s' is abstract. Change script to be not abstract!",
                                  script->GetScriptClassName().c_str()),
                   this);
    else if (type == kScriptTypeNotInitialized)
        WarnObject(FormatToString("The class in script file named '%s' is not yet initialized!",
                                  script->GetScriptClassName().c_str()),
                   this);
    m_ScriptType = type;
    // Types 0, 1 and 3 get an instance, provided the class was found. For the rest m_ScriptType
    // keeps the value while class, methods and instance stay null, so IsInstanceValid is false.
    if (script == nullptr || !(type == 0 || type == 1 || type == 3) || script->GetClass() == nullptr)
        return;
    m_ScriptClass = script->GetClass();

    // A supplied object is connected as it stands; its constructor is not run here.
    if (supplied != nullptr)
        ConnectScriptingObjectToNative(supplied, this);
    else
    {
        ScriptingObjectPtr instance = ScriptingInstantiateObject(m_ScriptClass);
        if (instance == nullptr)
        {
            WarnObject(FormatToString("The script behaviour '%s' could not be instantiated!",
                                      script->GetScriptClassName().c_str()),
                       this);
            return;
        }
        // Connected before the constructor runs, so engine calls made from the constructor already
        // find this native object. An exception there is logged, but the instance is kept.
        ConnectScriptingObjectToNative(instance, this);
        ScriptingExceptionPtr exception = nullptr;
        RunDefaultConstructor(instance, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, GetInstanceID(), "");
    }
    // The table belongs to the MonoScript and is only borrowed here. It is set last, so GetMethod
    // gives null while the constructor runs.
    const MonoScript::MethodCache& cache = script->GetMethodCache();
    m_Methods = cache.empty() ? nullptr : &cache;
}

// The table holds the script callbacks such as kAwake and kUpdate first, then the engine messages:
// message 4 is found at kScriptMessageCount + 4. Null means that there is no method table, the
// index is out of range or the script has no such method.
ScriptingMethodPtr MonoBehaviour::GetMethod(int index) const
{
    if (m_Methods == nullptr || index < 0 || size_t(index) >= m_Methods->size())
        return nullptr;
    return (*m_Methods)[index];
}

// Looks through the script by name instead of the indexed table, for names that are known only at
// run time, such as those of invokes and named coroutines.
ScriptingMethodPtr MonoBehaviour::FindMethod(const char* name) const
{
    if (!IsInstanceValid())
        return nullptr;
    MonoScript* script = GetScript();
    return script != nullptr ? script->FindMethod(name) : nullptr;
}

// Takes a null method and does nothing, so callers can pass GetMethod's result straight in. Static
// methods and methods with parameters are passed over in silence.
void MonoBehaviour::CallMethodStrict(ScriptingMethodPtr method)
{
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    invocation.logContextInstanceID = GetInstanceID();
    if (method == nullptr || !method->isInstance || invocation.object == nullptr || GetParameterCount(method) != 0)
        return;
    invocation.Invoke();
}

// Tests only that the method exists. Parameter count and instance are not looked at, so the caller
// has to make sure of a valid instance first.
void MonoBehaviour::CallMethodIfAvailable(int index)
{
    ScriptingMethodPtr method = GetMethod(index);
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    invocation.logContextInstanceID = GetInstanceID();
    invocation.Invoke();
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    ScriptingMethodPtr method = FindMethod(name);
    if (method == nullptr)
        return false;
    // The true below says that a method of this name exists, not that it ran: CallMethodStrict
    // still passes over one that takes parameters.
    CallMethodStrict(method);
    return true;
}

ScriptingObjectPtr MonoBehaviour::InvokeMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                           ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    // Three ways are tried in turn: a method without parameters is called and the argument
    // dropped, one parameter is converted directly, and what cannot be converted goes to a managed
    // helper. If none fits, the failure is reported. The null then returned looks the same as the
    // result of a void method, so the return value alone does not show success.
    ScriptingObjectPtr instance = GetInstance();
    int parameters = GetParameterCount(method);
    if (parameters == 0)
    {
        void* none[1] = {nullptr};
        return mono_runtime_invoke(method->method, instance, none, exception);
    }
    if (parameters == 1 && argument != nullptr)
    {
        MonoMethodSignature* signature = mono_method_signature(method->method);
        void* iterator = nullptr;
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        void* slot[1] = {nullptr};
        if (ConvertArgument(parameter, argument, &slot[0]) != nullptr)
            return mono_runtime_invoke(method->method, instance, slot, exception);
        // Reached when ConvertArgument finds no direct conversion, such as an int for a byte
        // parameter. The helper is static, hence the null instance, and receives the target, the
        // method's name and the argument.
        CommonScriptingClasses* common = Common();
        if (common != nullptr && common->setupCoroutineInvokeMember != nullptr)
        {
            void* arguments[3] = {instance, ScriptingStringFromUTF8OrEmpty(GetMethodName(method)), argument};
            return mono_runtime_invoke(common->setupCoroutineInvokeMember->method, nullptr, arguments, exception);
        }
    }
    // A method with two parameters called with an argument ends here, and the text says 1
    // parameter was given but 2 are required.
    std::string text = FormatToString("Failed to call function %s of class %s\n", GetMethodName(method),
                                      GetScriptClassName().c_str());
    if (argument == nullptr)
        text += FormatToString("Calling function %s with no parameters but the function requires %d.",
                               GetMethodName(method), parameters);
    else
        text += FormatToString("Calling function %s with 1 parameter but the function requires %d.",
                               GetMethodName(method), parameters);
    TAVRO_REPORT(text, kError, GetInstanceID());
    return nullptr;
}

Coroutine* MonoBehaviour::CallMethodAndHandleCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    ScriptingExceptionPtr exception = nullptr;
    // ID and instance are taken before the call, because afterwards the behaviour may be gone. The
    // log uses the saved ID, and the destroyed test uses the saved instance.
    InstanceID id = GetInstanceID();
    ScriptingObjectPtr instance = GetInstance();
    ScriptingObjectPtr returned = InvokeMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, id, "");
        return nullptr;
    }
    if (WasDestroyed(instance))
        return nullptr;
    return HandleCoroutineReturnValue(method, returned);
}

Coroutine* MonoBehaviour::HandleCoroutineReturnValue(ScriptingMethodPtr method, ScriptingObjectPtr returned)
{
    CommonScriptingClasses* common = Common();
    // The declared return class decides, not the object that came back: a method declared to
    // return object starts no coroutine even when it returns an enumerator.
    if (returned == nullptr || common == nullptr || GetReturnClass(method) != common->iEnumerator)
        return nullptr;
    return StartCoroutineFromEnumerator(returned, method);
}

// Turns a native message into a script call: the message index picks the method, the data's type
// picks the argument, and an enumerator that comes back is started as a coroutine.
void MonoBehaviour::DeliverMessage(void* receiver, int messageIndex, MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptMessageCount + messageIndex);
    if (method == nullptr || !behaviour.IsInstanceValid())
        return;
    const MessageHandler& handler = GetMessageHandler();
    // A disabled behaviour misses only messages marked kDontSendToDisables. The index is checked
    // against the message count before the handler is asked about it.
    if (!behaviour.GetEnabled() && messageIndex >= 0 && messageIndex < handler.GetMessageCount() &&
        (handler.GetMessageIdentifier(messageIndex).options & MessageIdentifier::kDontSendToDisables) != 0)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = behaviour.GetInstance();
    invocation.logContextInstanceID = behaviour.GetInstanceID();
    if (data.type == kMessageParameterInt)
        invocation.AddInt(data.GetInt());
    else if (data.type == kMessageParameterBool)
        invocation.AddBoolean(data.GetBool());
    else if (data.type == kMessageParameterFloat)
        invocation.AddFloat(data.GetFloat());
    else if (data.type == kMessageParameterMonoObject)
    {
        ScriptingObjectPtr value = data.scriptingObject;
        if (value != nullptr)
        {
            // The runtime invoke does not check argument types itself, so a value of the wrong
            // class has to be caught here. A null value skips the test and is passed on as null.
            MonoMethodSignature* signature = mono_method_signature(method->method);
            void* iterator = nullptr;
            MonoType* parameter = signature != nullptr ? mono_signature_get_params(signature, &iterator) : nullptr;
            MonoClass* expected = parameter != nullptr ? mono_class_from_mono_type(parameter) : nullptr;
            if (expected == nullptr || mono_object_isinst(value, expected) == nullptr)
            {
                ErrorString(FormatToString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                           GetMethodName(method), expected != nullptr ? mono_class_get_name(expected) : "",
                                           mono_class_get_name(mono_object_get_class(value))));
                return;
            }
        }
        invocation.AddObject(value);
    }
    else if (data.type == kMessageParameterCollision)
    {
        // Each receiver gets a collision of its own, made only when its
        // handler takes one.
        if (GetParameterCount(method) > 0)
            invocation.AddObject(CollisionToScriptingObject(*reinterpret_cast<const CollisionReport*>(data.data)));
    }
    else if (data.type != 0 && GetParameterCount(method) > 0)
        invocation.AddObject(GetOrCreateScriptingObject(data.GetObject()));
    // The int, bool and float cases add their argument without looking at how many parameters the
    // method has, so the count is adjusted before the call.
    invocation.AdjustArgumentCount();
    ScriptingExceptionPtr exception = nullptr;
    // Kept outside the behaviour, so that the test after the call need not read an object the
    // script may have destroyed.
    ScriptingObjectPtr instance = invocation.object;
    ScriptingObjectPtr returned = invocation.Invoke(&exception);
    if (returned != nullptr && exception == nullptr && !WasDestroyed(instance))
        behaviour.HandleCoroutineReturnValue(method, returned);
}

// Does not look at the enabled state, so a true here can still end without a call: DeliverMessage
// drops some messages for disabled behaviours.
bool MonoBehaviour::CanDeliverMessage(void* receiver, int messageIndex, MessageData& data)
{
    (void)data;
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.IsInstanceValid() && behaviour.GetMethod(kScriptMessageCount + messageIndex) != nullptr;
}

namespace
{
// The supported-message bits of the animator's passes.
const UInt32 kSupportsOnAnimatorMove = 64;
const UInt32 kSupportsOnAnimatorIK = 128;
} // namespace

UInt32 MonoBehaviour::GetSupportedMessages()
{
    // Colliders choose which contacts the kit reports by these.
    UInt32 mask = 0;
    // A negative ID added to kScriptMessageCount would land on the slot of some other callback, so
    // it has to be ruled out before the table is read.
    if (kStayContact.messageID < 0 || !IsInstanceValid())
        return mask;
    if (GetMethod(kScriptMessageCount + kStayContact.messageID) != nullptr)
        mask |= Collider::kHasCollisionStay;
    // Enter and exit share one bit, so a script that handles only one of them asks for both kinds
    // of report.
    if (GetMethod(kScriptMessageCount + kEnterContact.messageID) != nullptr ||
        GetMethod(kScriptMessageCount + kExitContact.messageID) != nullptr)
        mask |= Collider::kHasCollisionEnterExit;
    // Renderers call "OnWillRenderObject" only on game objects that ask.
    if (kOnWillRenderObject.messageID >= 0 && GetMethod(kScriptMessageCount + kOnWillRenderObject.messageID) != nullptr)
        mask |= Tavro::Renderer::kHasOnWillRenderObject;
    // The animator's root motion and inverse kinematics passes.
    if (kAnimatorMove.messageID >= 0 && GetMethod(kScriptMessageCount + kAnimatorMove.messageID) != nullptr)
        mask |= kSupportsOnAnimatorMove;
    if (kAnimatorIK.messageID >= 0 && GetMethod(kScriptMessageCount + kAnimatorIK.messageID) != nullptr)
        mask |= kSupportsOnAnimatorIK;
    return mask;
}

void MonoBehaviour::OnAwake(int mode)
{
    // Before any script of a loaded level awakes, its references to the
    // level's other objects are set.
    ResolveDeferredScriptReferences();
    GameObject* gameObject = GetGameObjectPtr();
    // GetSupportedMessages depends on the script instance, which may be new at this point, so the
    // game object gathers its mask again.
    if (gameObject != nullptr)
        gameObject->UpdateSupportedMessages();
    ScriptingObjectPtr instance = GetInstance();
    if (IsInstanceValid())
    {
        // The validate callback needs the lowest bit of the mode to be clear. A script of type 0
        // also needs a game object, the other types do not.
        if ((mode & 1) == 0 && GetMethod(kValidate) != nullptr && (m_ScriptType != 0 || gameObject != nullptr))
        {
            CallMethodStrict(GetMethod(kValidate));
            if (WasDestroyed(instance))
                return;
        }
        bool activeInHierarchy = gameObject != nullptr && gameObject->IsActiveInHierarchy();
        // Catches the cases in which Awake does not come from AddToManager. An enabled behaviour
        // on an active object fails the first test and is left to it. A disabled one on an active
        // object awakes here, and so does a scriptable object. A behaviour on an inactive object
        // awakes in neither way yet, and m_DidAwake stays false.
        if (!(GetEnabled() && activeInHierarchy) && !m_DidAwake && (IsScriptableObjectKind() || activeInHierarchy))
        {
            m_DidAwake = true;
            CallMethodStrict(GetMethod(kAwake));
            if (WasDestroyed(instance))
                return;
            if (IsScriptableObjectKind())
            {
                // A scriptable object gets its OnEnable right after Awake. WillDestroyComponent
                // and DisableBeforeUnload hold the matching OnDisable.
                CallMethodStrict(GetMethod(kEnable));
                if (WasDestroyed(instance))
                    return;
            }
        }
    }
    Super::OnAwake(mode);
}

void MonoBehaviour::CallStartCallback(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStart();
}

void MonoBehaviour::AddToManager()
{
    if (!IsInstanceValid())
        return;
    ScriptingObjectPtr instance = GetInstance();
    // A script with neither update nor GUI methods gets no frame call that would bring its Start,
    // so one is queued. If a frame call does come first, m_DidStart makes the queued one do
    // nothing.
    if (GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr)
        GetDelayedCallManager().CallDelayed(CallStartCallback, GetInstanceID(), -10.0f, nullptr, 0.0f, nullptr,
                                            kDelayedCallRunAtNextPass);
    JoinUpdateLists();
    if (!m_DidAwake)
    {
        // Set before the call, so that a script which leads back here from its Awake is not awoken
        // twice. Later enables skip this block and go straight to OnEnable.
        m_DidAwake = true;
        CallMethodStrict(GetMethod(kAwake));
        // The order of the two tests matters: GetEnabled reads the behaviour itself, which may no
        // longer exist if the first test is true.
        if (WasDestroyed(instance) || !GetEnabled())
            return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    if (GetMethod(kEnable) != nullptr && gameObject != nullptr && gameObject->IsActiveInHierarchy())
    {
        CallMethodIfAvailable(kEnable);
        if (WasDestroyed(instance) || !GetEnabled())
            return;
    }
    // The filters last: a behaviour that destroyed or disabled itself in
    // Awake or OnEnable never filters an image or a sound.
    if (GetMethod(kRenderImage) != nullptr)
        if (Tavro::Camera* camera = CameraOf(*this))
            camera->AddImageFilter(MakeImageFilter(*this));
    // Makes the filter on the first enable. On later ones it lifts the bypass that
    // RemoveFromManager set.
    if (MonoAudioFilter* filter = GetAudioFilter(true))
        if (AudioKit::DSP* dsp = filter->GetFilter().GetOrCreateDSP())
            dsp->SetBypass(false);
}

// Joins only the lists whose callback the script has, so a script without Update costs nothing in
// the update pass. The script's execution order, or 0 without a script, places the three update
// nodes; the GUI and render lists are given no order.
void MonoBehaviour::JoinUpdateLists()
{
    MonoScript* script = GetScript();
    int order = script != nullptr ? script->GetExecutionOrder() : 0;
    if (GetMethod(kUpdate) != nullptr)
        Tavro::GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kFixedUpdate) != nullptr)
        Tavro::GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kLateUpdate) != nullptr)
        Tavro::GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kGUI) != nullptr)
        GetGUIManager().AddGUIBehaviour(m_GUINode);
    // The receiver is added only while its node is in no list, so joining again does not enter it
    // twice.
    if (GetMethod(kRenderObject) != nullptr && !m_RenderObjectLink.GetRenderObjectNode().IsInList())
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->AddRenderObjectReceiver(m_RenderObjectLink);
}

void MonoBehaviour::RenderObjectLink::CallOnRenderObject()
{
    // Goes the same way as the update calls, so Start comes first and an inactive game object is
    // passed over.
    m_Owner.CallUpdateMethod(kRenderObject);
}

// Made on first use, so behaviours without a GUI carry no list. The destructor deletes it.
ControlIDList& MonoBehaviour::GetControlIDList()
{
    if (m_ControlIDList == nullptr)
        m_ControlIDList = new ControlIDList();
    return *m_ControlIDList;
}

// Runs one OnGUI pass for the current event and returns whether the event ended up used. Once the
// clip and the GUI state have begun, each way out ends both, as the next behaviour's pass would
// otherwise start inside this one.
bool MonoBehaviour::DoGUI(int layoutFlag, int skin)
{
    ScriptingMethodPtr onGUI = GetMethod(kGUI);
    if (!IsInstanceValid() || onGUI == nullptr)
        return false;
    ScriptingObjectPtr instance = GetInstance();
    if (!m_DidStart)
    {
        CallStart();
        if (WasDestroyed(instance))
            return false;
    }
    ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr)
        return false;
    const CommonScriptingClasses& common = scripting->GetCommonClasses();
    // Saved because OnGUI may destroy the behaviour, while the closing calls and the log still
    // need the ID.
    const InstanceID id = GetInstanceID();
    GUIState& state = GetGUIState();
    state.m_Clip.BeginOnGUI(state.GetCurrentEvent());
    state.BeginOnGUI(GetControlIDList());

    if (common.beginGUI != nullptr)
    {
        ScriptingInvocation begin(common.beginGUI);
        begin.AddInt(skin);
        begin.AddInt(id);
        begin.AddInt(layoutFlag);
        begin.logContextInstanceID = id;
        begin.Invoke();
    }
    ScriptingExceptionPtr exception = nullptr;
    {
        ScriptingInvocation call(onGUI);
        call.object = instance;
        // Logging is held back because the managed side first decides what the exception means. If
        // it answers true, the pass ends early without an error; otherwise the exception is logged
        // and the event counts as not used.
        call.logException = false;
        call.Invoke(&exception);
    }
    if (exception != nullptr)
    {
        bool early = false;
        ScriptingInvocation end("TavroEngine", "GUIUtility", "EndGUIFromException");
        if (end.method != nullptr)
        {
            end.AddObject((ScriptingObjectPtr)exception);
            end.logContextInstanceID = id;
            ScriptingObjectPtr result = end.Invoke();
            // The result is a boxed managed bool, so it is unboxed before it is read; a missing
            // result counts as false.
            early = result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
        }
        state.m_Clip.EndThroughException();
        state.EndOnGUI();
        if (early)
            return state.GetCurrentEvent().type == kGUIUsed;
        LogScriptingException(exception, id, "");
        return false;
    }
    if (common.endGUI != nullptr)
    {
        ScriptingInvocation end(common.endGUI);
        end.AddInt(layoutFlag);
        end.logContextInstanceID = id;
        end.Invoke();
    }
    // Ends in the reverse order of the beginning: the state, begun last, is closed before the
    // clip.
    state.EndOnGUI();
    state.m_Clip.EndOnGUI(state.GetCurrentEvent());
    return state.GetCurrentEvent().type == kGUIUsed;
}

void MonoBehaviour::RemoveFromManager()
{
    // The nodes and the image filter go before any script call. OnDisable may destroy the
    // behaviour and end this method early, and by then nothing may be left in the lists.
    m_GUINode.RemoveFromList();
    m_RenderObjectLink.GetRenderObjectNode().RemoveFromList();
    if (Tavro::Camera* camera = CameraOf(*this))
    {
        ImageFilter filter;
        filter.behaviour = this;
        filter.callback = InvokeOnRenderImage;
        camera->RemoveImageFilter(filter);
    }
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    if (GetInstance() == nullptr)
        return;
    // Read now because the calls below may destroy the behaviour or change what it would answer.
    ScriptingObjectPtr instance = GetInstance();
    InstanceID id = GetInstanceID();
    bool hasStart = GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr;
    // A script that never awoke gets no OnDisable, which keeps Awake, OnEnable and OnDisable in
    // order.
    if (IsInstanceValid() && m_DidAwake)
    {
        if (GetMethod(kDisable) != nullptr)
        {
            CallMethodStrict(GetMethod(kDisable));
            if (WasDestroyed(instance))
                return;
        }
        if (GetMethod(kDisableInternal) != nullptr)
        {
            CallMethodStrict(GetMethod(kDisableInternal));
            if (WasDestroyed(instance))
                return;
        }
    }
    // A behaviour disabled before its first frame call does not start while it is disabled. The
    // next AddToManager queues the call again.
    if (hasStart)
        GetDelayedCallManager().CancelCallDelayed(id, CallStartCallback, nullptr, nullptr);
    // The sound filter is bypassed once OnDisable has run, while the
    // behaviour lives.
    if (IsInstanceValid())
        if (MonoAudioFilter* filter = GetAudioFilter(false))
            if (AudioKit::DSP* dsp = filter->GetFilter().GetDSP())
                dsp->SetBypass(true);
}

// Reached from the queued call, the update calls, OnGUI and OnRenderImage. Whichever comes first
// runs the script's start methods, and the others find the flag set.
void MonoBehaviour::CallStart()
{
    if (m_DidStart)
        return;
    // Set before the calls, since a start method may itself cause a frame call that leads back
    // here.
    m_DidStart = true;
    ScriptingObjectPtr instance = GetInstance();
    // The main method runs ahead of Start, and either may be a coroutine. Start is passed over if
    // the main method destroyed the behaviour.
    if (ScriptingMethodPtr main = GetMethod(kCoroutineMain))
    {
        CallMethodAndHandleCoroutine(main, nullptr);
        if (WasDestroyed(instance))
            return;
    }
    if (ScriptingMethodPtr start = GetMethod(kCoroutineStart))
        CallMethodAndHandleCoroutine(start, nullptr);
}

void MonoBehaviour::CallUpdateMethod(int index)
{
    if (!IsInstanceValid())
        return;
    ScriptingObjectPtr instance = GetInstance();
    if (!m_DidStart)
    {
        CallStart();
        if (WasDestroyed(instance))
            return;
    }
    // Tested after Start and not before, because Start may have switched the game object off; the
    // update call is then left out.
    GameObject* gameObject = GetGameObjectPtr();
    if (GetMethod(index) != nullptr && gameObject != nullptr && gameObject->IsActiveInHierarchy())
        CallMethodIfAvailable(index);
}

void MonoBehaviour::Deactivate(DeactivateOperation operation)
{
    // Coroutines end with the game object's deactivation, not with the disabling of the behaviour:
    // RemoveFromManager leaves them running. The one operation named here leaves them running as
    // well.
    if (operation != kDeprecatedDeactivateToggleForLevelLoad)
        StopAllCoroutines();
    Super::Deactivate(operation);
}

void MonoBehaviour::WillDestroyComponent()
{
    // A script that destroys its own game object from a handler called below would come back here.
    // The flag turns that second entry away, so OnDestroy runs once.
    if (m_DidWillDestroy)
    {
        ErrorString("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour");
        return;
    }
    m_DidWillDestroy = true;
    // A script that never awoke is not told of its destruction either.
    if (!IsInstanceValid() || !m_DidAwake)
        return;
    ScriptingObjectPtr instance = GetInstance();
    // A scriptable object got its OnEnable from OnAwake, so the matching OnDisable is sent here
    // ahead of OnDestroy.
    if (IsScriptableObjectKind())
    {
        CallMethodStrict(GetMethod(kDisable));
        if (WasDestroyed(instance))
            return;
        CallMethodStrict(GetMethod(kDisableInternal));
    }
    if (!WasDestroyed(instance))
        CallMethodStrict(GetMethod(kDestroy));
}

// Gives a scriptable object its OnDisable before an unload. False means that the script destroyed
// the object meanwhile and the caller must not use it any more. An object with no script or no
// valid instance has nothing to run and gives true.
bool MonoBehaviour::DisableBeforeUnload()
{
    if (m_Script == 0 || GetScript() == nullptr || !IsInstanceValid())
        return true;
    ScriptingObjectPtr instance = GetInstance();
    if (IsScriptableObjectKind())
    {
        CallMethodStrict(GetMethod(kDisable));
        if (WasDestroyed(instance))
            return false;
        CallMethodStrict(GetMethod(kDisableInternal));
    }
    return !WasDestroyed(instance);
}

// ---------------------------------------------------------------------------
// Coroutines and invokes

Coroutine* MonoBehaviour::StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator, ScriptingMethodPtr method)
{
    // Starts a coroutine: both enumerator methods are resolved, a record is made and listed under
    // this behaviour, and the first step runs at once, before this method returns.
    CommonScriptingClasses* common = Common();
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    if (common != nullptr && common->enumeratorMoveNext != nullptr && common->enumeratorGetCurrent != nullptr &&
        mono_object_isinst(enumerator, common->iEnumerator) != nullptr)
    {
        // The interface methods are resolved to the enumerator's own implementations once and kept
        // in the record, so later steps need no lookup.
        moveNext = GetVirtualMethod(enumerator, common->enumeratorMoveNext);
        current = GetVirtualMethod(enumerator, common->enumeratorGetCurrent);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        if (method != nullptr)
            TAVRO_REPORT(FormatToString("Coroutine '%s' couldn't be started!", GetMethodName(method)), kLog,
                         GetInstanceID());
        else
            TAVRO_REPORT("Coroutine couldn't be started!", kLog, GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = new Coroutine();
    coroutine->m_Enumerator = enumerator;
    // The record lives in native memory, where the collector does not look for references. The
    // pinned handle keeps the enumerator alive and at the address stored above.
    coroutine->m_EnumeratorHandle = ScriptingGCHandleNewPinned(enumerator);
    coroutine->m_StartMethod = method;
    coroutine->SetMoveNext(moveNext);
    coroutine->SetCurrentGetter(current);
    coroutine->m_Owner = this;
    // This first use belongs to this method, so the record cannot be freed inside Run while it is
    // still needed below.
    coroutine->m_UseCount = 1;
    m_ActiveCoroutines.push_back(coroutine->m_Node);

    Coroutine::Run(coroutine);
    // An enumerator that finishes in its first step leaves the count at 1: the release gives up
    // the last use and null is returned. One that now waits holds a second use for its resume, so
    // the count is 2 and the record is returned.
    int count = coroutine->m_UseCount;
    // Keep a finished record alive across the release when a managed handle
    // is about to be made for it: the caller decides from the count.
    Coroutine::Release(coroutine);
    return count >= 2 ? coroutine : nullptr;
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineManaged(ScriptingObjectPtr enumerator)
{
    // StartCoroutineFromEnumerator does not look at the game object, so the rule that an inactive
    // one starts no coroutine is kept here and in StartCoroutineByName.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        TAVRO_REPORT(FormatToString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                    GetName()),
                     kError, GetInstanceID());
        return nullptr;
    }
    return CreateManagedCoroutineHandle(StartCoroutineFromEnumerator(enumerator, nullptr));
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        TAVRO_REPORT(FormatToString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                    name, GetName()),
                     kError, GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethod(name);
    if (method == nullptr)
    {
        TAVRO_REPORT(FormatToString("Coroutine '%s' couldn't be started!", name), kError, GetInstanceID());
        return nullptr;
    }
    // Null is no sure sign of failure: a method that returns no enumerator, or a coroutine that
    // finished in its first step, gives null as well.
    return CallMethodAndHandleCoroutine(method, argument);
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineByNameManaged(const char* name, ScriptingObjectPtr argument)
{
    return CreateManagedCoroutineHandle(StartCoroutineByName(name, argument));
}

void MonoBehaviour::StopCoroutine(const char* name)
{
    // Without a name nothing is cancelled; StopAllCoroutines is the way to stop them all.
    if (name == nullptr)
        return;
    // Only resumes queued as such: a coroutine waiting for another one, a
    // download or an operation is left waiting.
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), Coroutine::ContinueCoroutine, MatchesCoroutineName,
                                              const_cast<char*>(name));
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    // The queued resumes and the waits for downloads; their cleanups release
    // the uses they held.
    GetDelayedCallManager().CancelCallDelayed2(GetInstanceID(), Coroutine::ContinueCoroutine, WWW::CompletionCallback);
    while (!m_ActiveCoroutines.empty())
    {
        Coroutine* coroutine = m_ActiveCoroutines.front().GetData();
        // The record leaves the list before any release that might free it, which also makes sure
        // that each round shortens the list. Its owner is cleared because a managed handle may
        // keep the record beyond this behaviour.
        coroutine->m_Node.RemoveFromList();
        coroutine->m_Owner = nullptr;
        // A coroutine waiting for another holds one use for that wait. The link is cut on both
        // sides before the use is released, so the awaited coroutine does not resume this one when
        // it ends.
        if (Coroutine* awaited = coroutine->m_AwaitedCoroutine)
        {
            awaited->m_Waiter = nullptr;
            coroutine->m_AwaitedCoroutine = nullptr;
            Coroutine::Release(coroutine);
        }
        else if (coroutine->m_AwaitedOperation != nullptr)
        {
            // Its use held by the operation's callback; the release also
            // takes the callback off the operation.
            Coroutine::Release(coroutine);
        }
    }
}

// Runs a queued invoke. The method is looked up when the call comes due, not when it was queued,
// and an unknown name does nothing.
void MonoBehaviour::InvokeCallback(Object* object, void* userData)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    if (behaviour->IsInstanceValid())
        behaviour->CallMethodByName(static_cast<const char*>(userData));
}

// Wraps a coroutine record in a managed object that stores its address in "m_Ptr". A null
// coroutine gives a null handle, so callers can pass on a failed or already finished start
// unchecked.
ScriptingObjectPtr CreateManagedCoroutineHandle(Coroutine* coroutine)
{
    CommonScriptingClasses* common = Common();
    if (coroutine == nullptr || common == nullptr || common->coroutine == nullptr)
        return nullptr;
    ScriptingObjectPtr handle = ScriptingInstantiateObject(common->coroutine);
    if (handle == nullptr)
        return nullptr;
    MonoClassField* field = mono_class_get_field_from_name(common->coroutine, "m_Ptr");
    if (field == nullptr)
        return nullptr;
    // Marked only once the wrapper and its field are known to exist, so a record is never counted
    // as held by a wrapper that could not be made.
    coroutine->m_HeldByWrapper = 1;
    intptr_t address = reinterpret_cast<intptr_t>(coroutine);
    mono_field_set_value(handle, field, &address);
    return handle;
}

void InvokeDelayedByName(MonoBehaviour& behaviour, const char* name, float time, float repeatRate)
{
    if (name == nullptr)
        return;
    // The name is copied because the caller's string may be gone when the call comes due. The copy
    // belongs to the queued call, which gets FreeInvokeName as its clean-up.
    GetDelayedCallManager().CallDelayed(MonoBehaviour::InvokeCallback, behaviour.GetInstanceID(), time, strdup(name),
                                        repeatRate, FreeInvokeName,
                                        kDelayedCallFixedStep | kDelayedCallFramePass);
}

void CancelInvokeMethod(MonoBehaviour& behaviour, const char* name)
{
    if (name == nullptr)
        return;
    // Instance ID, callback and name together pick the calls, so a queued Start or coroutine
    // resume of the same behaviour stays.
    GetDelayedCallManager().CancelCallDelayed(behaviour.GetInstanceID(), MonoBehaviour::InvokeCallback,
                                              MatchesInvokeName, const_cast<char*>(name));
}

void CancelInvokeAll(MonoBehaviour& behaviour)
{
    // Without a matcher the names do not count, but the callback still limits this to invokes and
    // leaves coroutines waiting.
    GetDelayedCallManager().CancelCallDelayed(behaviour.GetInstanceID(), MonoBehaviour::InvokeCallback, nullptr,
                                              nullptr);
}

bool IsInvokingMethod(MonoBehaviour& behaviour, const char* name)
{
    if (name == nullptr)
        return false;
    // Searches by the same three keys as CancelInvokeMethod, so what is reported here is what that
    // function would cancel.
    return GetDelayedCallManager().HasDelayedCall(behaviour.GetInstanceID(), MonoBehaviour::InvokeCallback,
                                                  MatchesInvokeName, const_cast<char*>(name));
}

bool IsInvokingAny(MonoBehaviour& behaviour)
{
    return GetDelayedCallManager().HasDelayedCall(behaviour.GetInstanceID(), MonoBehaviour::InvokeCallback, nullptr,
                                                  nullptr);
}

MonoScript* GetOrCreateMonoScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindMonoScriptForClass(klass) : nullptr;
    // A script that already stands for the class is used first; a new one is made only when none
    // is found or there is no manager to ask.
    return script != nullptr ? script : CreateMonoScriptForClass(klass);
}

void RegisterScriptBehaviourClasses()
{
    // The base class is registered ahead of the class derived from it.
    Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass, Tavro::Behaviour::InitializeClass,
                                   nullptr, Tavro::Behaviour::CleanupClass);
    Object::RegisterClassCallbacks(kMonoBehaviourClassID, MonoBehaviour::RegisterClass, MonoBehaviour::InitializeClass,
                                   nullptr, MonoBehaviour::CleanupClass);
}
