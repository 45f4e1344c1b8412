#pragma once

// What the libraries below the scripting layer need of the scripting host:
// the managed wrappers of engine objects (the object model), the game objects
// and components that scripts make (Runtime/Export), and the script
// behaviours that the game-object utilities add, query, check for their
// requirements and clone (Runtime/Misc). The scripting layer implements it
// (Runtime/ExportGenerated/ObjectBindings.cpp); the engine's start-up
// installs it once, with the other services, in
// Runtime/Misc/Player/EngineWiring.cpp.
//
// Every method has the answer of an engine without scripts: no handles, no
// script classes, script behaviours refused. A host overrides what it
// provides; tests override what they observe.

#include <string>

#include "Runtime/BaseClasses/InstanceID.h"

class Object;
struct MonoObject;
typedef struct _MonoClass MonoClass;
namespace Tavro
{
class GameObject;
class Component;
}

class ScriptingHost
{
public:
    virtual ~ScriptingHost() {}

    // The wrapper handles of the object model.
    virtual UInt32 NewPinnedHandle(MonoObject* wrapper);
    // A weak handle that tracks resurrection.
    virtual UInt32 NewWeakHandle(MonoObject* wrapper);
    virtual MonoObject* GetHandleTarget(UInt32 handle);
    virtual void FreeHandle(UInt32 handle);
    // Clears the wrapper's cached native pointer (m_NativePointer).
    virtual void ClearNativePointer(MonoObject* wrapper);

    // A game object with the name and the components named (null-terminated
    // list), with a runtime instance ID.
    virtual Tavro::GameObject* CreateGameObjectWithComponents(const char* name,
                                                              const char* const* componentClassNames);
    // Adds a component of the class (with the script for class 114) with
    // the player's checks; null with the reason in `error`.
    virtual Tavro::Component* AddComponentChecked(Tavro::GameObject& gameObject, ClassID classID, Object* script,
                                                  std::string& error);
    virtual Tavro::Component* AddComponentCheckedByName(Tavro::GameObject& gameObject, const char* className,
                                                        std::string& error);
    // The scripting class of a managed System.Type, or null.
    virtual MonoClass* GetScriptingTypeFromSystemType(MonoObject* systemType);
    // An engine wrapper class: in the engine's scripting API image and not
    // derived from the script behaviour class.
    virtual bool IsEngineWrapperClass(MonoClass* klass);
    virtual const char* GetScriptingClassName(MonoClass* klass);
    // The loaded script asset of the class, or null.
    virtual Object* FindMonoScriptForClass(MonoClass* klass);
    // The script manager's script asset for the class (made when missing),
    // or null.
    virtual Object* GetScriptForClass(MonoClass* klass);
    virtual MonoObject* GetOrCreateScriptingObject(Object* object);

    // The script class name of a script behaviour, with its namespace.
    virtual std::string ScriptClassName(Object& behaviour);
    // Whether the behaviour has an instance of the script's class or of a
    // class derived from it.
    virtual bool IsBehaviourOfScript(Tavro::Component& behaviour, Object& script);
    // The refusal of a script that cannot be added, or an empty text.
    virtual std::string CheckScript(Object* script);
    virtual void SetScript(Tavro::Component& behaviour, Object* script);
    // Adds what the script's class declares it needs.
    virtual void AddRequiredComponents(Tavro::GameObject& gameObject, Object* script);
    virtual Object* FindScriptByClassName(const char* name);
    // The script's name, for "<name> (Script)"; empty when it has none.
    virtual std::string ScriptName(Tavro::Component& behaviour);
    // How many component types the behaviour's script class declares it needs.
    virtual int RequirementCount(Tavro::Component& behaviour);
    // Whether the component is of the index-th of those types.
    virtual bool RequirementSatisfiedBy(Tavro::Component& behaviour, int index, Tavro::Component& component);
    // A script behaviour's clone gets its script instance, of the source's
    // script class, before any data is read into the clones: references
    // between clones resolve to those instances.
    virtual void BindCloneScript(Object& clone, Object& source);
};

// Null restores the host of an engine without scripts.
void SetScriptingHost(ScriptingHost* host);
// Never null.
ScriptingHost& GetScriptingHost();
