// Internal calls of TavroEngine.Object, Component, Behaviour, MonoBehaviour,
// Coroutine, ScriptableObject, Resources and TextAsset.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/EngineScriptingHost.h"
#include "Runtime/ExportGenerated/ScriptingHierarchy.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <cstring>
#include <strings.h>
#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Misc/ComponentRequirement.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLookup.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Behaviour;
using Tavro::Component;
using Tavro::GameObject;

namespace
{
// TavroEngine.Object

ScriptingBool Object_CompareBaseObjects(ScriptingObjectPtr lhs, ScriptingObjectPtr rhs)
{
    // Both wrappers are handed on unconverted, without an OrThrow helper, so this layer raises
    // nothing for a null or destroyed operand.
    return CompareBaseObjects(lhs, rhs);
}

ScriptingStringPtr Object_get_name(ScriptingObjectPtr self)
{
    // The OrThrow conversions report a bad wrapper to the script and still return, with null.
    // Bindings that go on to use the result must therefore test it and answer with a neutral value
    // such as null, 0 or false.
    Object* object = ScriptingObjectToNativeObjectOrThrow(self);
    if (object == nullptr)
        return nullptr;
    return ScriptingStringFromUTF8OrEmpty(object->GetName());
}

void Object_set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object* object = ScriptingObjectToNativeObjectOrThrow(self);
    // The temporary string lives until SetName returns, so the pointer from c_str() is valid for
    // the length of that call and no longer.
    if (object != nullptr)
        object->SetName(ScriptingStringToStdString(name).c_str());
}

int Object_get_hideFlags(ScriptingObjectPtr self)
{
    Object* object = ScriptingObjectToNativeObjectOrThrow(self);
    // Scripts see the low four bits only: a stored value of 0x1D reads as 0xD. The setter below
    // passes its value on unmasked, so the trimming at this level happens on reading.
    return object != nullptr ? object->GetHideFlags() & 0xF : 0;
}

void Object_set_hideFlags(ScriptingObjectPtr self, int flags)
{
    Object* object = ScriptingObjectToNativeObjectOrThrow(self);
    if (object != nullptr)
        object->SetHideFlags(flags);
}

ScriptingStringPtr Object_ToString(ScriptingObjectPtr self)
{
    // Uses the conversion that does not raise, so turning a null or destroyed object into text is
    // no error here; DescribeObject receives null and decides on the wording.
    return ScriptingStringFromStdString(DescribeObject(ScriptingObjectToNativeObject(self)));
}

// Works with the instance ID rather than the native pointer. With a delay the object may be gone
// before its time comes, and an ID can be looked up again where a stale pointer could not be
// tested. The script name DestroyObject is registered to this function too.
void Object_Destroy(ScriptingObjectPtr object, float delay)
{
    InstanceID id = GetInstanceIDFromScriptingObject(object);
    // Outside play mode the call ends with a logged message and the object is left as it was; no
    // exception is raised.
    if (!IsPlayModeActive())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    DestroyObjectFromScript(id, delay);
}

void Object_DestroyImmediate(ScriptingObjectPtr object, ScriptingBool allowDestroyingAssets)
{
    // Unlike Destroy, this has no play mode test and takes effect through the native object, not
    // its ID. A null or destroyed wrapper is passed on as null without an exception from this
    // layer.
    DestroyObjectImmediateFromScript(ScriptingObjectToNativeObject(object), allowDestroyingAssets != 0);
}

void Object_DontDestroyOnLoad(ScriptingObjectPtr object)
{
    // A null or destroyed object is ignored silently, where most property calls in this file would
    // raise.
    if (Object* target = ScriptingObjectToNativeObject(object))
        MarkDontDestroyOnLoad(target);
}

ScriptingArrayPtr Object_FindObjectsOfType(ScriptingObjectPtr type)
{
    // The three type searches share FindAllObjectsOfType and differ in the scope flag alone: this
    // one asks for scene objects, the next includes assets, and Resources_FindObjectsOfTypeAll
    // asks for everything. FindSceneObjectsOfType is registered to this function as well.
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

ScriptingArrayPtr Object_FindObjectsOfTypeIncludingAssets(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindIncludingAssets);
}

// A wrapper whose object was destroyed raises the null-reference error in
// the script instead of reaching the cloner.
Object* CloneSource(ScriptingObjectPtr data)
{
    return ScriptingObjectToNativeObjectOrThrow(data);
}

void BindCloneScript(Object& clone, Object& source)
{
    // Both objects must be script behaviours before either cast is valid; for any other pair
    // nothing happens. The script is passed on by instance ID, so the clone refers to the same
    // script as its source. The cloning code reaches this through EngineScriptingHost.
    if (clone.GetClassID() == kMonoBehaviourClassID && source.GetClassID() == kMonoBehaviourClassID)
        static_cast<MonoBehaviour&>(clone).SetScript(static_cast<MonoBehaviour&>(source).GetScriptInstanceID(), nullptr);
}

ScriptingObjectPtr Object_Internal_CloneSingle(ScriptingObjectPtr data)
{
    Object* original = CloneSource(data);
    // CloneObject takes a reference, so the null case has to be sorted out before the dereference.
    // CloneSource has already raised the error by then.
    return original != nullptr ? GetOrCreateScriptingObject(CloneObject(*original)) : nullptr;
}

ScriptingObjectPtr Object_Internal_InstantiateSingle(ScriptingObjectPtr data, const Vector3f* position,
                                                     const Quaternionf* rotation)
{
    Object* original = CloneSource(data);
    // The source is converted first, so a bad source raises even when the pose is missing too. A
    // missing position or rotation alone gives null without an exception.
    if (original == nullptr || position == nullptr || rotation == nullptr)
        return nullptr;
    return GetOrCreateScriptingObject(CloneObjectAtPose(*original, *position, *rotation));
}

// TavroEngine.Component

ScriptingObjectPtr Component_get_gameObject(ScriptingObjectPtr self)
{
    Component* component = ScriptingObjectToComponentOrThrow(self);
    return component != nullptr ? GetOrCreateScriptingObject(component->GetGameObjectPtr()) : nullptr;
}

ScriptingBool Component_get_active(ScriptingObjectPtr self)
{
    Component* component = ScriptingObjectToComponentOrThrow(self);
    // A component without a game object counts as inactive here and raises nothing; only a bad
    // component wrapper does.
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Component_set_active(ScriptingObjectPtr self, ScriptingBool value)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    if (gameObject == nullptr)
        return;
    // The switch acts on the whole game object, not on the one component the script called it
    // through.
    if (value)
        gameObject->Activate();
    else
        gameObject->Deactivate(kNormalDeactivate);
}

ScriptingStringPtr TagName(GameObject* gameObject)
{
    // Null means that the caller's OrThrow conversion has already reported the problem, so no
    // second exception is raised.
    if (gameObject == nullptr)
        return nullptr;
    const std::string& name = TagManager::TagIDToName(gameObject->GetTag());
    // An empty name is how a tag ID without a definition shows up. The script gets an exception
    // for it, not an empty string that it could mistake for a real tag.
    if (name.empty())
    {
        RaiseTavroExceptionFormat("GameObject has undefined tag!");
        return nullptr;
    }
    return ScriptingStringFromStdString(name);
}

ScriptingStringPtr Component_get_tag(ScriptingObjectPtr self)
{
    return TagName(ScriptingComponentToGameObjectOrThrow(self));
}

void Component_set_tag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    if (gameObject == nullptr)
        return;
    int id = ScriptingStringToTag(tag);
    // The test for -1 must stay ahead of the cast: UInt32(-1) is 4294967295, which would otherwise
    // be stored as the object's tag. For -1 the current tag is kept.
    if (id != -1)
        gameObject->SetTag(UInt32(id));
}

ScriptingBool Component_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    if (gameObject == nullptr)
        return false;
    int id = ScriptingStringToTag(tag);
    // Text that maps to no tag gives -1 and compares as false. The test comes first so that the
    // unsigned form of -1, 4294967295, is never compared with a real tag.
    return id != -1 && UInt32(id) == gameObject->GetTag();
}

// Raises for a null name and tells the caller to stop. Only null is refused; an empty string
// passes and is left to the function that looks the name up.
bool RequireName(ScriptingStringPtr name)
{
    if (name != nullptr)
        return true;
    RaiseNullReferenceExceptionFormat("(null)");
    return false;
}

void Component_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    // The order of the two conditions matters: with a bad component RequireName is not run, so one
    // call raises at most one error. The upward and broadcast variants below follow the same order
    // and differ only in the delivery function they end in.
    if (gameObject != nullptr && RequireName(name))
        SendScriptMessage(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}

void Component_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    if (gameObject != nullptr && RequireName(name))
        SendScriptMessageUpwardsThroughHierarchy(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}

void Component_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    if (gameObject != nullptr && RequireName(name))
        BroadcastScriptMessageThroughHierarchy(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}

ScriptingObjectPtr Component_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    // The type goes on as the System.Type object the script gave; this binding resolves only the
    // component to its game object. The search therefore covers all components beside this one,
    // and this one too.
    return gameObject != nullptr ? ScriptingGetComponentOfType(*gameObject, type) : nullptr;
}

ScriptingArrayPtr Component_GetComponents(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    return gameObject != nullptr ? ScriptingGetComponentsOfType(*gameObject, type, false, false, true) : nullptr;
}

ScriptingArrayPtr Component_GetComponentsWithCorrectReturnType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    // Differs from Component_GetComponents in the first flag alone, true here and false there; the
    // other two flags are false and true in both.
    return gameObject != nullptr ? ScriptingGetComponentsOfType(*gameObject, type, true, false, true) : nullptr;
}

ScriptingObjectPtr Component_get_transform(ScriptingObjectPtr self)
{
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    // Looks for exactly the Transform class, so a component of a class derived from it is not
    // returned.
    return gameObject != nullptr ? GetOrCreateScriptingObject(gameObject->FindComponentOfExactClass(kTransformClassID))
                                 : nullptr;
}

// The shortcut getters: the game object's first component of one engine
// class, exact or derived.
template<int kClassID, bool kExact>
ScriptingObjectPtr Component_GetShortcut(ScriptingObjectPtr self)
{
    // Each pair of template arguments makes a separate function, which gives every shortcut an
    // address of its own for the call table. For example, get_collider uses <56, false> and
    // accepts derived classes, while get_light uses <108, true> and accepts only that class.
    GameObject* gameObject = ScriptingComponentToGameObjectOrThrow(self);
    if (gameObject == nullptr)
        return nullptr;
    return GetOrCreateScriptingObject(kExact ? gameObject->FindComponentOfExactClass(kClassID)
                                             : gameObject->FindComponentDerivedFrom(kClassID));
}

// TavroEngine.TextAsset

ScriptingStringPtr TextAsset_get_text(ScriptingObjectPtr self)
{
    TextAsset* asset = ScriptingObjectToObjectOrThrow<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    // The text ends at the first NUL byte; the bytes keep everything.
    return ScriptingStringFromUTF8OrEmpty(asset->GetScript().c_str());
}

ScriptingArrayPtr TextAsset_get_bytes(ScriptingObjectPtr self)
{
    TextAsset* asset = ScriptingObjectToObjectOrThrow<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    const std::string& bytes = asset->GetScript();
    // The script receives a copy, so writing to the array leaves the asset unchanged. For an asset
    // holding the four bytes 'a', 'b', 0, 'c' the array has length 4, while get_text returns "ab".
    ScriptingArrayPtr array = NewScriptingArray(GetSystemByteClass(), bytes.size());
    // The copy is skipped when the array could not be made and when there are no bytes; an empty
    // asset still yields an array, of length 0. The 1 passed below is the element size in bytes.
    if (array != nullptr && !bytes.empty())
        memcpy(GetScriptingArrayStart(array, 1), bytes.data(), bytes.size());
    return array;
}

// TavroEngine.Behaviour

ScriptingBool Behaviour_get_enabled(ScriptingObjectPtr self)
{
    Behaviour* behaviour = ScriptingObjectToObjectOrThrow<Behaviour>(self);
    // A rejected wrapper answers false, after the exception has been raised; SetEnabled below is
    // likewise not reached in that case.
    return behaviour != nullptr && behaviour->GetEnabled();
}

void Behaviour_set_enabled(ScriptingObjectPtr self, ScriptingBool value)
{
    Behaviour* behaviour = ScriptingObjectToObjectOrThrow<Behaviour>(self);
    // Comparing with 0 turns the script's boolean into a C++ bool, so any non-zero value counts as
    // true.
    if (behaviour != nullptr)
        behaviour->SetEnabled(value != 0);
}

// TavroEngine.MonoBehaviour

void MonoBehaviour_ctor(ScriptingObjectPtr)
{
}

ScriptingBool MonoBehaviour_get_useGUILayout(ScriptingObjectPtr self)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    return behaviour != nullptr && behaviour->GetUseGUILayout();
}

void MonoBehaviour_set_useGUILayout(ScriptingObjectPtr self, ScriptingBool value)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    if (behaviour != nullptr)
        behaviour->SetUseGUILayout(value != 0);
}

ScriptingObjectPtr MonoBehaviour_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // The routine is tested before the behaviour, so a null routine is the error reported when
    // both are bad.
    if (routine == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return nullptr;
    }
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    return behaviour != nullptr ? behaviour->StartCoroutineManaged(routine) : nullptr;
}

ScriptingObjectPtr MonoBehaviour_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                ScriptingObjectPtr value)
{
    // The name is tested before the behaviour here, the reverse of Invoke below. Either way the
    // function stops at the first error, so the script sees one exception.
    if (!RequireName(name))
        return nullptr;
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    if (behaviour == nullptr)
        return nullptr;
    // Held in a local so that the characters outlive the whole start of the coroutine; the pointer
    // passed on is valid until this function returns.
    std::string text = ScriptingStringToStdString(name);
    return behaviour->StartCoroutineByNameManaged(text.c_str(), value);
}

void MonoBehaviour_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    // Stops by name, so it pairs with the StartCoroutine that takes a name; StartCoroutine_Auto is
    // given a routine object and passes no name along.
    if (behaviour != nullptr)
        behaviour->StopCoroutine(ScriptingStringToStdString(name).c_str());
}

void MonoBehaviour_StopAllCoroutines(ScriptingObjectPtr self)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    if (behaviour != nullptr)
        behaviour->StopAllCoroutines();
}

void MonoBehaviour_Invoke(ScriptingObjectPtr self, ScriptingStringPtr name, float time)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    // The last argument is the repeat rate, and 0 means a single call. InvokeRepeating below ends
    // in the same function and treats 0 the same way, so Invoke(name, t) and InvokeRepeating(name,
    // t, 0) queue the same thing.
    if (behaviour != nullptr && RequireName(name))
        InvokeDelayedByName(*behaviour, ScriptingStringToStdString(name).c_str(), time, 0.0f);
}

void MonoBehaviour_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr name, float time, float repeatRate)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    // RequireName runs only for a valid behaviour, because || stops at the first true condition;
    // the rate is examined after both have passed.
    if (behaviour == nullptr || !RequireName(name))
        return;
    // A rate of 0 calls once; anything else must be above 0.00001, so that a
    // negative, tiny or NaN rate never queues a call that runs in every pass.
    if (!(repeatRate == 0.0f || repeatRate > 0.00001f))
    {
        // The condition is written as a negation because NaN fails every comparison: a test such
        // as repeatRate <= 0.00001f would let NaN through. A rate of 0.5 passes, -1 is refused,
        // and so is 0.00001f itself, as the bound is exclusive. Nothing is queued on refusal.
        RaiseTavroExceptionFormat("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    InvokeDelayedByName(*behaviour, ScriptingStringToStdString(name).c_str(), time, repeatRate);
}

void MonoBehaviour_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    // Takes away pending calls by method name for this behaviour; Internal_CancelInvokeAll below
    // needs no name and hands over the behaviour alone.
    if (behaviour != nullptr)
        CancelInvokeMethod(*behaviour, ScriptingStringToStdString(name).c_str());
}

void MonoBehaviour_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    if (behaviour != nullptr)
        CancelInvokeAll(*behaviour);
}

ScriptingBool MonoBehaviour_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    // False can mean two things: no call of that name is pending, or the wrapper was bad, in which
    // case an exception has been raised as well.
    return behaviour != nullptr && IsInvokingMethod(*behaviour, ScriptingStringToStdString(name).c_str());
}

ScriptingBool MonoBehaviour_Internal_IsInvokingAll(ScriptingObjectPtr self)
{
    MonoBehaviour* behaviour = ScriptingObjectToMonoBehaviourOrThrow(self);
    return behaviour != nullptr && IsInvokingAny(*behaviour);
}

// TavroEngine.Coroutine: called from the handle's finalizer, on the
// runtime's finalizer thread.
void Coroutine_ReleaseCoroutine(ScriptingObjectPtr self)
{
    // Returns quietly where other bindings raise: a finalizer has no calling script that could
    // handle an exception.
    if (self == nullptr)
        return;
    // Only a coroutine handle's field holds a coroutine record's address.
    ScriptingClassPtr klass = GetClassOfObject(self);
    // Both the class name and the namespace have to match, and the object's own class is compared,
    // so a derived class is turned away too. Reading m_Ptr from some other class could yield a
    // number that is no coroutine address, which the release would then treat as one.
    if (strcmp(GetClassName(klass), "Coroutine") != 0 || strcmp(GetClassNamespace(klass), "TavroEngine") != 0)
        return;
    ScriptingFieldPtr field = GetScriptingField(klass, "m_Ptr");
    if (field == nullptr)
        return;
    // intptr_t is wide enough to hold a pointer on 32-bit and 64-bit targets alike. The field's
    // value is written into this variable through its address, so the type must stay as wide as
    // the field.
    intptr_t address = 0;
    GetScriptingFieldValue(self, field, &address);
    // The record is not touched on this thread; its address is only queued. Releasing it directly
    // would change coroutine state while the rest of the engine may be using it.
    QueueCoroutineReleaseFromAnyThread(reinterpret_cast<Coroutine*>(address));
}

// TavroEngine.ScriptableObject

void ScriptableObject_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    // Here the script object exists first and gets its native side. The two calls below go the
    // other way: they start from a name or a type and return the finished script object.
    CreateScriptableObjectForManagedObject(self);
}

ScriptingObjectPtr ScriptableObject_CreateInstance(ScriptingStringPtr name)
{
    if (!RequireName(name))
        return nullptr;
    // A null name has been refused above, so the conversion deals with a real string; an unknown
    // name is left to CreateScriptableObjectByName.
    return CreateScriptableObjectByName(ScriptingStringToStdString(name).c_str());
}

ScriptingObjectPtr ScriptableObject_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type);
}

void ScriptableObject_SetDirty(ScriptingObjectPtr self)
{
    // Called for its check alone: a bad wrapper raises, and a valid object is left unchanged.
    ScriptingObjectToMonoBehaviourOrThrow(self);
}

// TavroEngine.Resources

void Resources_UnloadAsset(ScriptingObjectPtr object)
{
    // Conversion without a raise, so for a null or destroyed object UnloadAssetFromScript is
    // called with null.
    UnloadAssetFromScript(ScriptingObjectToNativeObject(object));
}

ScriptingArrayPtr Resources_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindAllObjects);
}

// What the game-object utilities and queries of the player need of script
// behaviours.

std::string ScriptClassNameOf(Object& behaviour)
{
    // Engine components have no script class and give an empty string. The class ID test also
    // protects the cast, which checks nothing itself.
    return behaviour.GetClassID() == kMonoBehaviourClassID ? static_cast<MonoBehaviour&>(behaviour).GetScriptClassName()
                                                            : std::string();
}

bool IsBehaviourOfScript(Component& component, Object& script)
{
    // Both casts below depend on this test. A component that is no script behaviour, or an object
    // that is no script, is an ordinary "no" and not an error.
    if (component.GetClassID() != kMonoBehaviourClassID || !script.IsDerivedFrom(kMonoScriptClassID))
        return false;
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    ScriptingClassPtr wanted = static_cast<MonoScript&>(script).GetClass();
    // A script without a class, or a behaviour without a valid managed instance, matches nothing.
    // The instance must be valid because its class is read next.
    if (wanted == nullptr || !behaviour.IsInstanceValid())
        return false;
    // The class is taken from the live instance, and derived classes count. If class B derives
    // from A, a behaviour of class B matches the script of A, but a behaviour of class A does not
    // match the script of B.
    ScriptingClassPtr klass = GetClassOfObject(behaviour.GetInstance());
    return klass == wanted || ScriptingClassIsSubclassOf(klass, wanted);
}

// Returns an empty string when the script may be added, else the message to show. The order of the
// tests decides which message wins when several would apply, so moving one changes what users
// read.
std::string CheckScriptToAdd(Object* object)
{
    MonoScript* script =
        object != nullptr && object->IsDerivedFrom(kMonoScriptClassID) ? static_cast<MonoScript*>(object) : nullptr;
    // A null object and an object that is not a script share this message, since neither has a
    // script name to put into the text.
    if (script == nullptr)
        return "Can't add script behaviour because the script couldn't be found.";
    const char* name = script->GetName();
    int type = script->GetScriptType();
    // This comes before the switch so that an editor script of type -1 or 5 is reported as an
    // editor script and not by its type. Type 4 is left out and keeps its own message about the
    // file name.
    if (type != kScriptTypeMonoBehaviourDerived && type != 4 && script->IsEditorScript())
        return FormatToString("Can't add script behaviour %s because it is an editor script. To attach a script it "
                              "needs to be outside the 'Editor' folder.",
                              name);
    // Only kScriptTypeMonoBehaviourDerived leaves the switch; the other cases, including unknown
    // values through default, return a message. The code after it can therefore rely on that one
    // type.
    switch (type)
    {
    case kScriptTypeMonoBehaviourDerived:
        break;
    case 4:
        return FormatToString("Can't add script behaviour %s. The scripts file name does not match the name of the "
                              "class defined in the script!",
                              name);
    case -1:
        return FormatToString("Script %s has not finished compilation yet. Please wait until compilation of the script "
                              "has finished and try again.",
                              name);
    // One type value covers interfaces and abstract classes alike, so the class itself is asked to
    // pick the wording.
    case 5:
        if (ScriptingClassIsInterface(script->GetClass()))
            return FormatToString("Can't add script behaviour %s. The script can't be an interface!", name);
        return FormatToString("Can't add script behaviour %s. The script class can't be abstract!", name);
    default:
        return FormatToString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name);
    }
    // The script type alone does not prove that a class is there. This test has to precede the
    // next one, which reads the class's name.
    if (script->GetClass() == nullptr)
        return FormatToString("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!", name);
    // Generic definitions and their instances carry the arity after a
    // backquote in their metadata name.
    if (strchr(GetClassName(script->GetClass()), '`') != nullptr)
        return FormatToString("Can't add script behaviour '%s'. Generic MonoBehaviours are not supported.", name);
    return std::string();
}

void SetScriptOfBehaviour(Component& component, Object* script)
{
    // A null script is turned into instance ID 0, so the behaviour ends up with no script.
    // Components of engine classes are left alone.
    if (component.GetClassID() == kMonoBehaviourClassID)
        static_cast<MonoBehaviour&>(component).SetScript(script != nullptr ? script->GetInstanceID() : 0, nullptr);
}

// The managed class a component stands for: its script's class for a script
// behaviour, else the wrapper class of its engine class.
bool IsComponentOfScriptingType(Component& component, ScriptingClassPtr klass)
{
    ScriptingClassPtr own = nullptr;
    if (component.GetClassID() == kMonoBehaviourClassID)
        own = static_cast<MonoBehaviour&>(component).GetClass();
    else
        own = GetScriptingClassForClassID(component.GetClassID());
    // A null class on either side gives false, for example for a behaviour whose script has no
    // class. Derivation counts in one direction: a component of a derived class satisfies a
    // request for its base class, but not the reverse.
    return own != nullptr && klass != nullptr && (own == klass || ScriptingClassIsSubclassOf(own, klass));
}

// The System.Type array the script class's attributes name, or null.
ScriptingArrayPtr RequiredComponentTypes(ScriptingClassPtr klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Lacking the manager, the managed method or the class, the answer is null, which callers take
    // as "no requirements" and not as an error.
    if (manager == nullptr || manager->GetCommonClasses().getRequiredComponents == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(manager->GetCommonClasses().getRequiredComponents);
    // The managed method takes a System.Type, so the class is wrapped first; the method then works
    // out the types from the class's attributes.
    invocation.AddObject(GetSystemTypeOfClass(klass));
    ScriptingExceptionPtr exception = nullptr;
    ScriptingArrayPtr types = (ScriptingArrayPtr)invocation.Invoke(&exception);
    // An exception in the managed method is dropped here, and the class counts as one without
    // requirements. Adding the script can thus still go ahead.
    return exception == nullptr ? types : nullptr;
}

ScriptingClassPtr RequiredClassAt(ScriptingArrayPtr types, uintptr_t index)
{
    // Does no range check, so the caller must keep index below the array size. The loop in
    // AddScriptRequiredComponents and the test in RequirementSatisfiedBy both do so.
    return GetClassOfSystemType(GetScriptingArrayObject(types, index));
}

ScriptingClassPtr BehaviourClass(Component& behaviour)
{
    // Engine components give null, which RequiredComponentTypes passes back as a null array. That
    // is how only script behaviours come to have requirements.
    return behaviour.GetClassID() == kMonoBehaviourClassID ? static_cast<MonoBehaviour&>(behaviour).GetClass() : nullptr;
}

// Scripts made for a class at run time carry no asset name; their class
// name stands for it.
std::string ScriptNameOf(Component& component)
{
    if (component.GetClassID() != kMonoBehaviourClassID)
        return std::string();
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    MonoScript* script = behaviour.GetScript();
    // The first character is tested, so an empty name counts the same as no script at all, and
    // both fall through to the class name. That name comes without its namespace, unlike the one
    // ScriptClassNameOf returns.
    if (script != nullptr && script->GetName()[0] != 0)
        return script->GetName();
    return behaviour.GetScriptClassNameWithoutNamespace();
}

int RequirementCount(Component& behaviour)
{
    // The managed method is asked anew on each call, here and in RequirementSatisfiedBy. An index
    // obtained from this count fits the other function as long as the managed side returns the
    // same types in the same order.
    ScriptingArrayPtr types = RequiredComponentTypes(BehaviourClass(behaviour));
    return GetScriptingArraySize(types);
}

bool RequirementSatisfiedBy(Component& behaviour, int index, Component& component)
{
    ScriptingArrayPtr types = RequiredComponentTypes(BehaviourClass(behaviour));
    // The range must be checked while index is still signed: converted to uintptr_t, -1 would
    // become the largest possible index. An index out of range simply counts as not satisfied.
    if (types == nullptr || index < 0 || index >= GetScriptingArraySize(types))
        return false;
    return IsComponentOfScriptingType(component, RequiredClassAt(types, uintptr_t(index)));
}

// The component types that the script's class declares it needs, each added
// unless a component of that type is there; failures are reported and the
// next type is tried.
void AddScriptRequiredComponents(GameObject& gameObject, Object* object)
{
    // object must be a non-null MonoScript, as the cast does not test it and the next line uses
    // it. CheckScriptToAdd is the function here that refuses anything else.
    MonoScript* script = static_cast<MonoScript*>(object);
    ScriptingArrayPtr types = RequiredComponentTypes(script->GetClass());
    if (types == nullptr)
        return;
    // The ID is taken before anything is added, since adding a component may end with the game
    // object being destroyed. After that the reference can no longer be asked for its ID.
    InstanceID id = gameObject.GetInstanceID();
    for (int i = 0; i < GetScriptingArraySize(types); ++i)
    {
        ScriptingClassPtr klass = RequiredClassAt(types, i);
        // Looks the ID up again in each round and compares the address before gameObject is
        // touched. Once the object is gone, the remaining types are all skipped. A type that
        // resolves to no class is skipped as well.
        if (klass == nullptr || LookUpObjectInIDMap(id) != &gameObject)
            continue;
        bool present = false;
        // The components are scanned afresh for each type, so those added in earlier rounds count.
        // If the attributes name the same type twice, the second round finds the component from
        // the first and adds nothing.
        for (int c = 0; c < gameObject.GetComponentCount() && !present; ++c)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(c);
            present = component != nullptr && IsComponentOfScriptingType(*component, klass);
        }
        if (present)
            continue;
        ClassID classID = -1;
        Object* requiredScript = nullptr;
        // Only classes in the TavroEngine namespace, compared without regard to case, are looked
        // up as engine classes. A user class that shares its short name with an engine class
        // therefore stays a script class.
        if (strcasecmp(GetClassNamespace(klass), "TavroEngine") == 0)
            classID = Object::ClassNameToClassID(GetClassName(klass));
        // Finding an engine class is not enough, it must also be a component; other classes take
        // the script route below. Engine components are added by class ID with a null script.
        if (classID != -1 && Object::IsDerivedFrom(classID, kComponentClassID))
            requiredScript = nullptr;
        else
        {
            MonoManager* scripts = GetMonoManagerPtr();
            requiredScript = scripts != nullptr ? scripts->FindMonoScriptForClass(klass) : nullptr;
            // A class that has no script object cannot be attached, so the type is passed over
            // without a logged error.
            if (requiredScript == nullptr)
                continue;
            // All script behaviours share this one class ID; requiredScript is what tells
            // AddComponentChecked which of them to create.
            classID = kMonoBehaviourClassID;
        }
        std::string text;
        // The || makes the order binding: nothing is added unless the concreteness check has
        // passed. Either failure leaves its reason in text, which is logged before the loop moves
        // on. Since text is declared inside the loop, no message carries over to the next type.
        if (!CheckRequiredComponentIsConcrete(gameObject, classID, &text) ||
            AddComponentChecked(gameObject, classID, requiredScript, &text) == nullptr)
            ErrorString(text);
    }
}

Object* FindScriptByClassName(const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    // A missing manager gives the same null as an unknown name, so callers have a single case to
    // handle.
    return manager != nullptr ? manager->FindMonoScriptByClassName(name) : nullptr;
}

// Scripts add components through the checked operations of the player, with
// their requirements and refusals.
Component* AddComponentForScripts(GameObject& gameObject, ClassID classID, Object* script, std::string& error)
{
    // Has a name of its own because EngineScriptingHost has a member called AddComponentChecked,
    // which hides the free function inside the class. It also turns the error reference into the
    // pointer that the free function takes.
    return AddComponentChecked(gameObject, classID, script, &error);
}

Component* AddComponentByNameForScripts(GameObject& gameObject, const char* name, std::string& error)
{
    return AddComponentByName(gameObject, name, &error);
}

ScriptingClassPtr ClassOfSystemType(ScriptingObjectPtr systemType)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Null covers a missing manager and a missing type. Unlike RequiredClassAt, this goes through
    // the manager's type registry.
    if (manager == nullptr || systemType == nullptr)
        return nullptr;
    return GetScriptingTypeFromSystemType(manager->GetTypeRegistry(), systemType);
}

// The scripting host of the libraries below this layer, over the helpers
// above.
class EngineScriptingHost : public ScriptingHost
{
public:
    // A pinned handle keeps its object alive and at a fixed address until FreeHandle is called, so
    // one that is never freed holds the object for good. A weak handle does not keep its object
    // alive.
    UInt32 NewPinnedHandle(ScriptingObjectPtr wrapper) override { return ScriptingGCHandleNewPinned(wrapper); }
    UInt32 NewWeakHandle(ScriptingObjectPtr wrapper) override { return ScriptingGCHandleNewWeak(wrapper); }
    // For a weak handle the target is null once the garbage collector has taken the object, so
    // callers must expect null.
    ScriptingObjectPtr GetHandleTarget(UInt32 handle) override { return ScriptingGCHandleGetTarget(handle); }
    void FreeHandle(UInt32 handle) override { ScriptingGCHandleFree(handle); }
    // A script can hold a wrapper longer than the native object lives. With the pointer cleared, a
    // later conversion finds null and the script gets an exception instead of access to freed
    // memory.
    void ClearNativePointer(ScriptingObjectPtr wrapper) override { ClearCachedPtrOfScriptingObject(wrapper); }

    GameObject* CreateGameObjectWithComponents(const char* name, const char* const* componentClassNames) override
    {
        // The leading :: is essential here and in the members below that use it: a plain name
        // finds the member first, and since the parameters are the same, the function would call
        // itself without end.
        return ::CreateGameObjectWithComponents(name, componentClassNames);
    }
    Component* AddComponentChecked(GameObject& gameObject, ClassID classID, Object* script,
                                   std::string& error) override
    {
        return AddComponentForScripts(gameObject, classID, script, error);
    }
    Component* AddComponentCheckedByName(GameObject& gameObject, const char* className, std::string& error) override
    {
        return AddComponentByNameForScripts(gameObject, className, error);
    }
    // Goes through ClassOfSystemType, because inside this class the free function of the same name
    // is hidden by this member.
    ScriptingClassPtr GetScriptingTypeFromSystemType(ScriptingObjectPtr systemType) override { return ClassOfSystemType(systemType); }
    bool IsEngineWrapperClass(MonoClass* klass) override { return IsBuiltinEngineClass(klass); }
    const char* GetScriptingClassName(MonoClass* klass) override { return GetClassName(klass); }
    Object* FindMonoScriptForClass(MonoClass* klass) override
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? manager->FindMonoScriptForClass(klass) : nullptr;
    }
    // Creates a script when the class has none, while FindMonoScriptForClass above only searches
    // and can return null. Scripts made for a class this way are the nameless ones that
    // ScriptNameOf provides for.
    Object* GetScriptForClass(MonoClass* klass) override { return GetOrCreateMonoScriptForClass(klass); }
    ScriptingObjectPtr GetOrCreateScriptingObject(Object* object) override { return ::GetOrCreateScriptingObject(object); }

    std::string ScriptClassName(Object& behaviour) override { return ScriptClassNameOf(behaviour); }
    bool IsBehaviourOfScript(Component& behaviour, Object& script) override
    {
        return ::IsBehaviourOfScript(behaviour, script);
    }
    std::string CheckScript(Object* script) override { return CheckScriptToAdd(script); }
    void SetScript(Component& behaviour, Object* script) override { SetScriptOfBehaviour(behaviour, script); }
    void AddRequiredComponents(GameObject& gameObject, Object* script) override
    {
        AddScriptRequiredComponents(gameObject, script);
    }
    Object* FindScriptByClassName(const char* name) override { return ::FindScriptByClassName(name); }
    std::string ScriptName(Component& behaviour) override { return ScriptNameOf(behaviour); }
    int RequirementCount(Component& behaviour) override { return ::RequirementCount(behaviour); }
    bool RequirementSatisfiedBy(Component& behaviour, int index, Component& component) override
    {
        return ::RequirementSatisfiedBy(behaviour, index, component);
    }
    void BindCloneScript(Object& clone, Object& source) override { ::BindCloneScript(clone, source); }
};
} // namespace

ScriptingHost& GetEngineScriptingHost()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The class has no data members; what it answers comes from the managers and the
    // objects passed in.
    static EngineScriptingHost host;
    return host;
}

void RegisterObjectBindings()
{
    // Each key is the managed class and method name, and the functions are stored as const void*.
    // The compiler therefore cannot compare signatures: a changed parameter list has to be matched
    // in the managed declaration by hand. Two keys may share a function, as Destroy and
    // DestroyObject do.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Object::CompareBaseObjects", (const void*)&Object_CompareBaseObjects},
        {"TavroEngine.Object::get_name", (const void*)&Object_get_name},
        {"TavroEngine.Object::set_name", (const void*)&Object_set_name},
        {"TavroEngine.Object::get_hideFlags", (const void*)&Object_get_hideFlags},
        {"TavroEngine.Object::set_hideFlags", (const void*)&Object_set_hideFlags},
        {"TavroEngine.Object::ToString", (const void*)&Object_ToString},
        {"TavroEngine.Object::Destroy", (const void*)&Object_Destroy},
        {"TavroEngine.Object::DestroyObject", (const void*)&Object_Destroy},
        {"TavroEngine.Object::DestroyImmediate", (const void*)&Object_DestroyImmediate},
        {"TavroEngine.Object::DontDestroyOnLoad", (const void*)&Object_DontDestroyOnLoad},
        {"TavroEngine.Object::FindObjectsOfType", (const void*)&Object_FindObjectsOfType},
        {"TavroEngine.Object::FindSceneObjectsOfType", (const void*)&Object_FindObjectsOfType},
        {"TavroEngine.Object::FindObjectsOfTypeIncludingAssets", (const void*)&Object_FindObjectsOfTypeIncludingAssets},
        {"TavroEngine.Object::Internal_CloneSingle", (const void*)&Object_Internal_CloneSingle},
        {"TavroEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
         (const void*)&Object_Internal_InstantiateSingle},
        {"TavroEngine.Component::get_gameObject", (const void*)&Component_get_gameObject},
        {"TavroEngine.Component::get_active", (const void*)&Component_get_active},
        {"TavroEngine.Component::set_active", (const void*)&Component_set_active},
        {"TavroEngine.Component::get_tag", (const void*)&Component_get_tag},
        {"TavroEngine.Component::set_tag", (const void*)&Component_set_tag},
        {"TavroEngine.Component::CompareTag", (const void*)&Component_CompareTag},
        {"TavroEngine.Component::SendMessage", (const void*)&Component_SendMessage},
        {"TavroEngine.Component::SendMessageUpwards", (const void*)&Component_SendMessageUpwards},
        {"TavroEngine.Component::BroadcastMessage", (const void*)&Component_BroadcastMessage},
        {"TavroEngine.Component::GetComponent", (const void*)&Component_GetComponent},
        {"TavroEngine.Component::GetComponents", (const void*)&Component_GetComponents},
        {"TavroEngine.Component::GetComponentsWithCorrectReturnType",
         (const void*)&Component_GetComponentsWithCorrectReturnType},
        {"TavroEngine.Component::get_transform", (const void*)&Component_get_transform},
        {"TavroEngine.Component::get_rigidbody", (const void*)&Component_GetShortcut<54, false>},
        {"TavroEngine.Component::get_collider", (const void*)&Component_GetShortcut<56, false>},
        {"TavroEngine.Component::get_hingeJoint", (const void*)&Component_GetShortcut<59, false>},
        {"TavroEngine.Component::get_constantForce", (const void*)&Component_GetShortcut<75, false>},
        {"TavroEngine.Component::get_audio", (const void*)&Component_GetShortcut<82, false>},
        {"TavroEngine.Component::get_particleEmitter", (const void*)&Component_GetShortcut<88, false>},
        {"TavroEngine.Component::get_renderer", (const void*)&Component_GetShortcut<25, false>},
        {"TavroEngine.Component::get_guiText", (const void*)&Component_GetShortcut<132, false>},
        {"TavroEngine.Component::get_guiTexture", (const void*)&Component_GetShortcut<131, false>},
        {"TavroEngine.Component::get_guiElement", (const void*)&Component_GetShortcut<133, false>},
        {"TavroEngine.Component::get_networkView", (const void*)&Component_GetShortcut<148, false>},
        {"TavroEngine.Component::get_particleSystem", (const void*)&Component_GetShortcut<198, false>},
        {"TavroEngine.Component::get_animation", (const void*)&Component_GetShortcut<111, true>},
        {"TavroEngine.Component::get_light", (const void*)&Component_GetShortcut<108, true>},
        {"TavroEngine.Component::get_camera", (const void*)&Component_GetShortcut<20, true>},
        {"TavroEngine.TextAsset::get_text", (const void*)&TextAsset_get_text},
        {"TavroEngine.TextAsset::get_bytes", (const void*)&TextAsset_get_bytes},
        {"TavroEngine.Behaviour::get_enabled", (const void*)&Behaviour_get_enabled},
        {"TavroEngine.Behaviour::set_enabled", (const void*)&Behaviour_set_enabled},
        {"TavroEngine.MonoBehaviour::.ctor", (const void*)&MonoBehaviour_ctor},
        {"TavroEngine.MonoBehaviour::get_useGUILayout", (const void*)&MonoBehaviour_get_useGUILayout},
        {"TavroEngine.MonoBehaviour::set_useGUILayout", (const void*)&MonoBehaviour_set_useGUILayout},
        {"TavroEngine.MonoBehaviour::StartCoroutine_Auto", (const void*)&MonoBehaviour_StartCoroutine_Auto},
        {"TavroEngine.MonoBehaviour::StartCoroutine", (const void*)&MonoBehaviour_StartCoroutine},
        {"TavroEngine.MonoBehaviour::StopCoroutine", (const void*)&MonoBehaviour_StopCoroutine},
        {"TavroEngine.MonoBehaviour::StopAllCoroutines", (const void*)&MonoBehaviour_StopAllCoroutines},
        {"TavroEngine.MonoBehaviour::Invoke", (const void*)&MonoBehaviour_Invoke},
        {"TavroEngine.MonoBehaviour::InvokeRepeating", (const void*)&MonoBehaviour_InvokeRepeating},
        {"TavroEngine.MonoBehaviour::CancelInvoke", (const void*)&MonoBehaviour_CancelInvoke},
        {"TavroEngine.MonoBehaviour::Internal_CancelInvokeAll", (const void*)&MonoBehaviour_Internal_CancelInvokeAll},
        {"TavroEngine.MonoBehaviour::IsInvoking", (const void*)&MonoBehaviour_IsInvoking},
        {"TavroEngine.MonoBehaviour::Internal_IsInvokingAll", (const void*)&MonoBehaviour_Internal_IsInvokingAll},
        {"TavroEngine.Coroutine::ReleaseCoroutine", (const void*)&Coroutine_ReleaseCoroutine},
        {"TavroEngine.ScriptableObject::Internal_CreateScriptableObject",
         (const void*)&ScriptableObject_Internal_CreateScriptableObject},
        {"TavroEngine.ScriptableObject::CreateInstance", (const void*)&ScriptableObject_CreateInstance},
        {"TavroEngine.ScriptableObject::CreateInstanceFromType", (const void*)&ScriptableObject_CreateInstanceFromType},
        {"TavroEngine.ScriptableObject::INTERNAL_CALL_SetDirty", (const void*)&ScriptableObject_SetDirty},
        {"TavroEngine.Resources::UnloadAsset", (const void*)&Resources_UnloadAsset},
        {"TavroEngine.Resources::FindObjectsOfTypeAll", (const void*)&Resources_FindObjectsOfTypeAll},
    };
    RegisterInternalCalls(kCalls);
}
