/*
 * Converts between managed wrapper objects and the native engine objects behind them. A wrapper
 * carries two fields, an instance ID and a native pointer, which are read and written at offsets
 * found by Layout; WrapperLayoutOf is the gate that keeps other managed objects away from those
 * offsets. Going to native, the pointer is tried first and the ID second; going to managed, the
 * wrapper cached on the native object is used, or a new one is created and connected. The
 * component queries, tag look-up and message sending further down build on these conversions. The
 * OrThrow variants raise a managed error when there is no result and still return null.
 */
#include "Runtime/Scripting/ScriptingObjectBridge.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/ScriptingHierarchy.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Component;
using Tavro::GameObject;

namespace
{
// The offsets mean something only while engineObject is set; they are filled in together, and
// IsWrapperOfLayout refuses every object while engineObject is null.
struct WrapperLayout
{
    ScriptingImagePtr engineImage = nullptr;
    ScriptingClassPtr engineObject = nullptr;
    int instanceIDOffset = -1;
    int cachedPtrOffset = -1;
};

WrapperLayout gLayout;

// Which classes are engine objects, remembered by class key: every
// conversion asks it of every argument, and the runtime's own type test is a
// call with handle and error bookkeeping. A slot holds the key with the
// answer in its lowest bit (keys are pointer-aligned), one word, so a thread
// reading while another writes sees either the old entry or the new one.
constexpr size_t kClassSlots = 256;
std::atomic<uintptr_t> gWrapperClasses[kClassSlots];

// The remembered answers hold for one engineObject class, so they must go whenever the layout is
// read anew. Zero marks an empty slot, as it equals no real class key.
void ForgetWrapperClasses()
{
    for (std::atomic<uintptr_t>& slot : gWrapperClasses)
        slot.store(0, std::memory_order_relaxed);
}

// The engine API assembly may be loaded after the bridge's callbacks went in;
// the layout is read on first use after that and again after a reload. Every
// conversion passes here, so the check is one image comparison.
const WrapperLayout& Layout()
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingImagePtr image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    // With no manager or no engine image yet, null equals the initial null image and the empty
    // layout is returned, so no object passes as a wrapper.
    if (image == gLayout.engineImage)
        return gLayout;
    gLayout = WrapperLayout();
    // The image is recorded before the fields are looked up, so a failed look-up is kept as well
    // and not repeated until the image changes.
    gLayout.engineImage = image;
    ForgetWrapperClasses();
    ScriptingClassPtr klass = image != nullptr ? manager->GetEngineMonoClass("Object", true) : nullptr;
    ScriptingFieldPtr id = klass != nullptr ? GetScriptingField(klass, "m_InstanceID") : nullptr;
    ScriptingFieldPtr ptr = klass != nullptr ? GetScriptingField(klass, "m_NativePointer") : nullptr;
    // Both fields or neither: with one missing, engineObject stays null and no offset of -1 is
    // ever applied to an object.
    if (id != nullptr && ptr != nullptr)
    {
        gLayout.engineObject = klass;
        gLayout.instanceIDOffset = GetScriptingFieldOffset(id);
        gLayout.cachedPtrOffset = GetScriptingFieldOffset(ptr);
    }
    return gLayout;
}

bool IsWrapperOfLayout(ScriptingObjectPtr object, const WrapperLayout& layout)
{
    if (object == nullptr || layout.engineObject == nullptr)
        return false;
    uintptr_t key = reinterpret_cast<uintptr_t>(GetScriptingObjectClassKey(object));
    // The low four bits are dropped before the slot is picked. Key 0x12340 gives 0x1234 % 256 =
    // slot 52, holding 0x12341 for a wrapper class and 0x12340 for another. Key 0x13340 lands in
    // slot 52 too and simply overwrites it, which costs a new type test but gives no wrong answer,
    // as the whole key is compared.
    std::atomic<uintptr_t>& slot = gWrapperClasses[(key >> 4) % kClassSlots];
    uintptr_t known = slot.load(std::memory_order_relaxed);
    if ((known & ~uintptr_t(1)) == key)
        return (known & 1) != 0;
    bool wrapper = ScriptingObjectIsInstanceOf(object, layout.engineObject);
    slot.store(key | (wrapper ? 1 : 0), std::memory_order_relaxed);
    return wrapper;
}

// The layout when the object is a wrapper, null otherwise: one test serves
// all the field reads of a conversion.
const WrapperLayout* WrapperLayoutOf(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    const WrapperLayout& layout = Layout();
    return IsWrapperOfLayout(object, layout) ? &layout : nullptr;
}

// The object must have passed WrapperLayoutOf with this layout; nothing is tested here.
InstanceID InstanceIDField(ScriptingObjectPtr object, const WrapperLayout& layout)
{
    return *(InstanceID*)((char*)object + layout.instanceIDOffset);
}

// Returns a reference so that the same helper serves to read, set and clear the field.
Object*& CachedPtrField(ScriptingObjectPtr object, const WrapperLayout& layout)
{
    return *(Object**)((char*)object + layout.cachedPtrOffset);
}

// ID 0 stands for no object. The objects in memory are asked first, and only an ID not found there
// goes to LoadPersistentObject, so a call can cause a load.
Object* ResolveInstanceID(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}

void RaiseSystemExceptionFormat(const char* className, const char* format, ...) TAVRO_PRINTF_FORMAT(2, 3);
void RaiseSystemExceptionFormat(const char* className, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseSystemExceptionV(className, format, arguments);
    va_end(arguments);
}

// Returns whether an error was raised. A found object raises nothing, a managed object that is no
// engine wrapper raises a cast error naming its class, and a null reference or a wrapper without a
// usable native object raises the null-reference error.
bool RaiseForMissing(ScriptingObjectPtr object, ClassID, Object* found)
{
    if (found != nullptr)
        return false;
    if (object != nullptr && !IsEngineObjectWrapper(object))
    {
        RaiseSystemExceptionFormat("InvalidCastException", "%s is not an engine object",
                                   GetClassName(GetClassOfObject(object)));
        return true;
    }
    // An engine object of another class converts to null, as a destroyed
    // one does: both raise the empty null-reference error.
    RaiseNullReferenceException();
    return true;
}

bool IsActiveGameObject(GameObject& gameObject)
{
    return gameObject.IsActiveInHierarchy();
}

void CollectComponents(GameObject& gameObject, ScriptingClassPtr klass, int classID, bool includeInactive,
                       std::vector<Component*>& out)
{
    // The test is on the game object as a whole: when it is inactive in the hierarchy and inactive
    // ones are not wanted, none of its components is looked at.
    if (!includeInactive && !IsActiveGameObject(gameObject))
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && ComponentMatchesScriptingClass(*component, klass, classID))
            out.push_back(component);
    }
}

ScriptingClassPtr ClassFromSystemType(ScriptingObjectPtr systemType)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || systemType == nullptr)
        return nullptr;
    return GetScriptingTypeFromSystemType(manager->GetTypeRegistry(), systemType);
}

// Gives -1 without a manager or class, which ComponentMatchesScriptingClass takes as a request to
// compare managed classes instead of engine class IDs.
int EngineClassIDOfQuery(ScriptingClassPtr klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr && klass != nullptr ? manager->GetClassIDForScriptingClass(klass) : -1;
}
} // namespace

bool IsEngineObjectWrapper(ScriptingObjectPtr object)
{
    return WrapperLayoutOf(object) != nullptr;
}

// Gives 0 for null and for anything that is not a wrapper, the same value that ResolveInstanceID
// treats as no object.
InstanceID GetInstanceIDFromScriptingObject(ScriptingObjectPtr object)
{
    const WrapperLayout* layout = WrapperLayoutOf(object);
    return layout != nullptr ? InstanceIDField(object, *layout) : 0;
}

// Reads the field as it stands and does not fall back on the instance ID;
// ScriptingObjectToNativeObject does that.
Object* GetCachedPtrFromScriptingObject(ScriptingObjectPtr object)
{
    const WrapperLayout* layout = WrapperLayoutOf(object);
    return layout != nullptr ? CachedPtrField(object, *layout) : nullptr;
}

// Only the pointer goes. The instance ID stays in the wrapper, so a later conversion still tries
// to find the object by it.
void ClearCachedPtrOfScriptingObject(ScriptingObjectPtr object)
{
    if (const WrapperLayout* layout = WrapperLayoutOf(object))
        CachedPtrField(object, *layout) = nullptr;
}

void SetScriptingObjectFields(ScriptingObjectPtr object, InstanceID id, Object* native)
{
    const WrapperLayout* layout = WrapperLayoutOf(object);
    if (layout == nullptr)
        return;
    *(InstanceID*)((char*)object + layout->instanceIDOffset) = id;
    CachedPtrField(object, *layout) = native;
}

// Joins a wrapper and a native object unless the object already has one, in which case that one is
// returned and the given wrapper is left unconnected. Callers must therefore use the result and
// not the wrapper they passed.
ScriptingObjectPtr ConnectScriptingObjectToNative(ScriptingObjectPtr wrapper, Object* object)
{
    if (wrapper == nullptr || object == nullptr)
        return nullptr;
    // The test for an existing wrapper and the storing of the new one have to happen under one
    // lock; otherwise two threads could each connect a wrapper to the same object.
    ObjectIDMapLock lock;
    ScriptingObjectPtr existing = object->GetCachedScriptingObject();
    if (existing != nullptr)
        return existing;
    // The fields are filled before the wrapper is stored on the object, from where
    // GetOrCreateScriptingObject hands it out without taking the lock.
    SetScriptingObjectFields(wrapper, object->GetInstanceID(), object);
    Object::SetCachedScriptingObject(object, wrapper);
    return wrapper;
}

ScriptingObjectPtr GetOrCreateScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    ScriptingObjectPtr cached = object->GetCachedScriptingObject();
    if (cached != nullptr)
        return cached;
    // A script component gets no wrapper made here: its existing one was returned above, and
    // without one the answer is null.
    if (object->GetClassID() == kMonoBehaviourClassID)
        return nullptr;
    ScriptingObjectPtr wrapper = CreateScriptingObjectForClassID(object->GetClassID());
    if (wrapper == nullptr)
        return nullptr;
    // The wrapper was created outside the lock, so another thread may have connected its own
    // meanwhile; the connect step settles which one is returned.
    return ConnectScriptingObjectToNative(wrapper, object);
}

ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID id, bool threaded)
{
    if (id == 0)
        return nullptr;
    if (!threaded)
        return GetOrCreateScriptingObject(ResolveInstanceID(id));
    {
        // Look-up and wrapper creation share one hold of the lock. Connecting takes the lock again
        // on the same thread, so it has to be re-entrant. The block ends before the load below,
        // which runs without this hold.
        ObjectIDMapLock lock;
        if (Object* found = LookUpObjectInIDMap(id))
            return GetOrCreateScriptingObject(found);
    }
    return GetOrCreateScriptingObject(LoadPersistentObject(id));
}

// With a cleared pointer and ID 42, the object is looked up by 42 and loaded if need be; with ID 0
// the result is null. An object found by ID is not written back to the wrapper.
Object* ScriptingObjectToNativeObject(ScriptingObjectPtr object)
{
    const WrapperLayout* layout = WrapperLayoutOf(object);
    if (layout == nullptr)
        return nullptr;
    if (Object* cached = CachedPtrField(object, *layout))
        return cached;
    return ResolveInstanceID(InstanceIDField(object, *layout));
}

Object* ScriptingObjectToNativeObjectOfClass(ScriptingObjectPtr object, ClassID classID)
{
    Object* native = ScriptingObjectToNativeObject(object);
    // Mended: the cached pointer used to be returned untested, so a wrapper of
    // another engine class reached the caller as a wrongly typed pointer.
    if (native == nullptr || !native->IsDerivedFrom(classID))
        return nullptr;
    return native;
}

Object* ScriptingObjectToNativeObjectOrThrow(ScriptingObjectPtr object)
{
    Object* native = ScriptingObjectToNativeObject(object);
    RaiseForMissing(object, -1, native);
    return native;
}

Object* ScriptingObjectToNativeObjectOfClassOrThrow(ScriptingObjectPtr object, ClassID classID)
{
    Object* native = ScriptingObjectToNativeObjectOfClass(object, classID);
    RaiseForMissing(object, classID, native);
    return native;
}

Component* ScriptingObjectToComponent(ScriptingObjectPtr object)
{
    return ScriptingObjectToObject<Component>(object);
}

Component* ScriptingObjectToComponentOrThrow(ScriptingObjectPtr object)
{
    return ScriptingObjectToObjectOrThrow<Component>(object);
}

GameObject* ScriptingComponentToGameObjectOrThrow(ScriptingObjectPtr object)
{
    Component* component = ScriptingObjectToComponentOrThrow(object);
    // The conversion has already raised its error by this point, so null is passed on without
    // raising a second one.
    if (component == nullptr)
        return nullptr;
    GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseTavroExceptionFormat("The component is not attached to any game object!");
    return gameObject;
}

MonoBehaviour* ScriptingObjectToMonoBehaviourOrThrow(ScriptingObjectPtr object)
{
    return ScriptingObjectToObjectOrThrow<MonoBehaviour>(object);
}

// Equality in which a wrapper that leads to no native object counts as null. Such a wrapper equals
// a null reference, a live object never equals either, and two live ones are compared by instance
// ID. Being a conversion, the test can load an object.
bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    bool aNull = ScriptingObjectToNativeObject(a) == nullptr;
    bool bNull = ScriptingObjectToNativeObject(b) == nullptr;
    if (aNull || bNull)
        return aNull == bNull;
    return GetInstanceIDFromScriptingObject(a) == GetInstanceIDFromScriptingObject(b);
}

// A null name reads as the empty name, so it raises like any other name the
// tag table does not hold.
int ScriptingStringToTag(ScriptingStringPtr tag)
{
    std::string name = ScriptingStringToStdString(tag);
    int id = TagManager::TagNameToID(name);
    // The -1 is still returned after the error is raised.
    if (id == -1)
        RaiseTavroExceptionFormat("Tag: %s is not defined!", name.c_str());
    return id;
}

// Climbs from the class to the nearest ancestor that has an engine class ID, or gives -1. A script
// class Player outside the engine namespace, derived from the engine's MonoBehaviour, is stepped
// over and answers with MonoBehaviour's ID.
int GetEngineClassIDOfScriptingClass(ScriptingClassPtr klass)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetParentClass(current))
    {
        // Without the namespace test, a user's class that shares its name with an engine class
        // would be taken for that class.
        if (strcmp(GetClassNamespace(current), "TavroEngine") != 0)
            continue;
        const char* name = GetClassName(current);
        // ScriptableObject has its name replaced before the look-up, so classes derived from it
        // answer with MonoBehaviour's ID.
        if (strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        ClassID id = Object::ClassNameToClassID(name);
        if (id != -1)
            return id;
    }
    return -1;
}

ScriptingClassPtr GetScriptingClassForClassID(int classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->ClassIDToScriptingClass(classID) : nullptr;
}

bool SendScriptMessage(GameObject& gameObject, const char* name, ScriptingObjectPtr value)
{
    if (!gameObject.IsActiveInHierarchy())
        return false;
    // The ID is taken before any script runs, because a called method may destroy the game object
    // and the reference could not be read afterwards.
    InstanceID id = gameObject.GetInstanceID();
    bool found = false;
    // The count is read again on each pass, since a called method may add or remove components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        ScriptingMethodPtr method = behaviour != nullptr ? behaviour->FindMethod(name) : nullptr;
        if (method == nullptr)
            continue;
        behaviour->CallMethodAndHandleCoroutine(method, value);
        found = true;
        // If the ID no longer leads to this same object, the loop must stop before it touches the
        // reference again. The message was delivered, hence true.
        if (ResolveInstanceID(id) != &gameObject)
            return true;
    }
    return found;
}

bool ComponentMatchesScriptingClass(Component& component, ScriptingClassPtr klass, int classID)
{
    if (classID != -1)
    {
        if (component.GetClassID() == classID)
            return true;
        // For these three IDs only the exact match above counts, and the walk through the base
        // classes is skipped.
        if (classID == kTransformClassID || classID == 20 || classID == 111)
            return false;
        return component.IsDerivedFrom(classID);
    }
    if (component.GetClassID() != kMonoBehaviourClassID)
        return false;
    // From here on the managed classes are compared. A script component whose class is not
    // available matches nothing, and the class itself counts as well as its subclasses.
    ScriptingClassPtr scriptClass = static_cast<MonoBehaviour&>(component).GetClass();
    return scriptClass != nullptr && klass != nullptr &&
           (scriptClass == klass || ScriptingClassIsSubclassOf(scriptClass, klass));
}

ScriptingObjectPtr ScriptingGetComponentOfType(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = ClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    // Looked up once, before the loop; the first matching component in the game object's order is
    // the answer.
    int classID = EngineClassIDOfQuery(klass);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && ComponentMatchesScriptingClass(*component, klass, classID))
            return GetOrCreateScriptingObject(component);
    }
    return nullptr;
}

ScriptingArrayPtr ScriptingGetComponentsOfType(GameObject& gameObject, ScriptingObjectPtr systemType,
                                               bool useTypeAsArrayType, bool recursive, bool includeInactive)
{
    if (recursive)
        return ScriptingGetComponentsInHierarchy(gameObject, systemType, useTypeAsArrayType, includeInactive);
    ScriptingClassPtr klass = ClassFromSystemType(systemType);
    std::vector<Component*> found;
    found.reserve(10);
    // An unknown type collects nothing and leads to an empty array, not to null.
    if (klass != nullptr)
        CollectComponents(gameObject, klass, EngineClassIDOfQuery(klass), includeInactive, found);
    // The element class is the requested class if asked for and known, else the managed class for
    // components, and System.Object if that is not available either.
    ScriptingClassPtr elementClass =
        useTypeAsArrayType && klass != nullptr ? klass : GetScriptingClassForClassID(kComponentClassID);
    if (elementClass == nullptr)
        elementClass = GetSystemObjectClass();
    std::vector<ScriptingObjectPtr> wrappers;
    for (Component* component : found)
        if (ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(component))
            wrappers.push_back(wrapper);
    return NewScriptingObjectArray(elementClass, wrappers);
}

ScriptingObjectPtr ScriptingGetComponentByName(GameObject& gameObject, const char* name)
{
    ClassID classID = Object::ClassNameToClassID(name);
    // A name that belongs to an engine class which is not a component is not refused here but goes
    // on to the search by script class name.
    if (classID != -1 && Object::IsDerivedFrom(classID, kComponentClassID))
        return GetOrCreateScriptingObject(gameObject.FindComponentDerivedFrom(classID));
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindMonoScriptByClassName(name) : nullptr;
    if (script == nullptr || script->GetClass() == nullptr)
        return nullptr;
    // A script component without a live instance is passed over: a later
    // one of the same class may still answer.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(kMonoBehaviourClassID))
            continue;
        ScriptingObjectPtr instance = static_cast<MonoBehaviour*>(component)->GetInstance();
        // The -1 selects the comparison by managed class, so a component whose script derives from
        // the named one matches too.
        if (instance != nullptr && ComponentMatchesScriptingClass(*component, script->GetClass(), -1))
            return instance;
    }
    return nullptr;
}
