#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Scripting/IScriptingMethodFactory.h"
#include "Runtime/Scripting/InstanceMethodTable.h"

class ScriptingTypeRegistry;

// Methods by class, name and filter flags, searching base classes, with a
// cache per class and name that holds misses too; and one record per runtime
// method for code that starts from a runtime method.
//
// The first look-up of a (class, name) pair fixes its cached answer; a later
// look-up whose flags the cached method fails is searched afresh and not
// cached. A cached miss answers every later look-up of the pair.
//
// Script assets rebuild their caches on the loading thread as well as on the
// main thread, so every operation takes the registry's lock.
class ScriptingMethodRegistry
{
public:
    ScriptingMethodRegistry(IScriptingMethodFactory* factory, ScriptingTypeRegistry* types)
        : m_Factory(factory), m_Types(types)
    {
    }
    ~ScriptingMethodRegistry() { Clear(); }

    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags = 0);
    ScriptingMethodPtr FindMethod(const char* nameSpace, const char* className, const char* name, int flags = 0);
    // Every method of the class that passes the flags, own methods first in
    // metadata order, then those of each base class (unless flag 8).
    void AllMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out, int flags = 0);
    // The class's instance methods by name (see InstanceMethodTable); null
    // for a null class. Built once per class until Clear, each class's table
    // over its base class's, so the engine's script base classes are read
    // once for all the script classes derived from them. No method is wrapped
    // until the table finds it.
    std::shared_ptr<const InstanceMethodTable> GetInstanceMethods(ScriptingClassPtr klass);
    ScriptingMethodPtr GetOrWrapMethod(BackendMethod method);
    // Whether the method carries the attribute. For the first attribute
    // class asked about after a Clear (the remote-call attribute, asked of
    // every script class's methods) the runtime is asked once per method and
    // the answer kept in the method's record: a script class's table holds
    // its base classes' methods too, which every script class derived from
    // them would otherwise ask about again. Other classes are asked each time.
    bool HasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
    // The names of the class's instance-method table (GetInstanceMethods)
    // whose method carries the attribute, in name order. For the attribute
    // class HasAttribute answers, kept per class and built over the base
    // class's names, so that the runtime is asked about each class's own
    // methods only, once; other classes are asked of every entry each time.
    std::vector<const char*> GetNamesWithAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
    void Clear();

private:
    typedef std::map<std::string, std::vector<ScriptingMethodPtr>> MethodsByName;

    ScriptingMethodPtr Adopt(ScriptingMethodPtr fresh);
    ScriptingClassPtr AnsweredAttribute(ScriptingClassPtr asked);
    const std::vector<const char*>& KeptNamesWithAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);

    std::recursive_mutex m_Lock;
    std::map<ScriptingClassPtr, MethodsByName> m_ByClass;
    std::map<BackendMethod, ScriptingMethodPtr> m_Wrappers;
    std::map<ScriptingClassPtr, std::shared_ptr<const InstanceMethodTable>> m_InstanceMethods;
    std::map<ScriptingClassPtr, std::vector<const char*>> m_NamesWithAttribute;
    // For the attribute class answered: whether an image's methods may carry it.
    std::map<ScriptingImagePtr, bool> m_ImagesWithAttribute;
    std::atomic<ScriptingClassPtr> m_AnsweredAttribute{nullptr};
    IScriptingMethodFactory* m_Factory;
    ScriptingTypeRegistry* m_Types;
};
