/*
 * Answers method look-ups from caches and goes to the factory or the runtime on a miss. Records
 * made by the factory end up in one table, m_Wrappers, keyed by runtime method; the by-class cache
 * only points into it, so a runtime method has one record however it was reached. Look-ups,
 * instance-method tables and attribute names each climb to the base class by calling themselves,
 * which is why the lock is recursive. Clear empties the lot, and record pointers handed out before
 * it must not be used afterwards.
 */
#include "Runtime/Scripting/ScriptingMethodRegistry.h"

#include <cstring>

#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

namespace
{
// Reads through the record, so a null one has to be dealt with first, as FindMethod does with a
// cached miss.
bool Passes(ScriptingMethodPtr method, int flags)
{
    return MethodPassesFilter(method->isInstance, GetParameterCount(method), flags);
}
} // namespace

ScriptingMethodPtr ScriptingMethodRegistry::FindMethod(ScriptingClassPtr klass, const char* name, int flags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);

    std::map<ScriptingClassPtr, MethodsByName>::iterator cachedClass = m_ByClass.find(klass);
    if (cachedClass != m_ByClass.end())
    {
        MethodsByName::iterator cachedName = cachedClass->second.find(name);
        if (cachedName != cachedClass->second.end())
        {
            // A null entry is a remembered miss and ends the search whatever the flags are. A
            // record counts only if it passes this call's flags; otherwise the code falls through
            // to a fresh search.
            for (ScriptingMethodPtr method : cachedName->second)
                if (method == nullptr || Passes(method, flags))
                    return method;
        }
    }

    ScriptingMethodPtr result = Adopt(m_Factory->FindMethod(klass, name, flags));
    // The base class is searched through this same method with the same flags, so each class
    // passed on the way up gets its own cache entry for the name.
    if (result == nullptr && !(flags & kScriptingMethodNoBaseClasses))
    {
        ScriptingClassPtr parent = GetParentClass(klass);
        if (parent != nullptr)
            result = FindMethod(parent, name, flags);
    }

    MethodsByName& byName = m_ByClass[klass];
    // insert leaves an existing entry alone. If a static method is already cached under the name
    // and this call asked for instance methods only, the new result is returned but the cached one
    // stays.
    byName.insert(MethodsByName::value_type(name, std::vector<ScriptingMethodPtr>(1, result)));
    return result;
}

ScriptingMethodPtr ScriptingMethodRegistry::Adopt(ScriptingMethodPtr fresh)
{
    // Every record is owned by the wrapper table, one per runtime method. A
    // look-up that the cache does not keep (flags the cached method fails)
    // would otherwise leak a new record on every call.
    if (fresh == nullptr)
        return nullptr;
    std::pair<std::map<BackendMethod, ScriptingMethodPtr>::iterator, bool> inserted =
        m_Wrappers.insert(std::make_pair(fresh->method, fresh));
    // The runtime method already had a record, so the new one goes back to the factory. Callers
    // must go on with the returned pointer and not with the one they passed in.
    if (!inserted.second)
        m_Factory->ReleaseMethod(fresh);
    return inserted.first->second;
}

ScriptingMethodPtr ScriptingMethodRegistry::FindMethod(const char* nameSpace, const char* className, const char* name,
                                                       int flags)
{
    ScriptingTypePtr klass = m_Types->FindClass(nameSpace, className);
    return klass != nullptr ? FindMethod(klass, name, flags) : nullptr;
}

// Appends to out without clearing it. Nothing is matched by name, so an override and the base
// method it overrides are both listed.
void ScriptingMethodRegistry::AllMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out, int flags)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetParentClass(current))
    {
        // The enumeration position belongs to one class, so it starts from null again for each
        // base class.
        void* iterator = nullptr;
        while (BackendMethod method = GetNextMethodOfClass(current, &iterator))
        {
            ScriptingMethodPtr record = GetOrWrapMethod(method);
            if (Passes(record, flags))
                out.push_back(record);
        }
        if (flags & kScriptingMethodNoBaseClasses)
            break;
    }
}

std::shared_ptr<const InstanceMethodTable> ScriptingMethodRegistry::GetInstanceMethods(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::map<ScriptingClassPtr, std::shared_ptr<const InstanceMethodTable>>::iterator found = m_InstanceMethods.find(klass);
    if (found != m_InstanceMethods.end())
        return found->second;
    ScriptingClassPtr parent = GetParentClass(klass);
    // The base class's table is built first and shared, not copied. For C derived from B derived
    // from A, asking for C leaves tables for A, B and C, and a second class derived from B reads
    // only its own methods.
    std::shared_ptr<const InstanceMethodTable> inherited = parent != nullptr ? GetInstanceMethods(parent) : nullptr;
    std::vector<InstanceMethodTable::Entry> own;
    GetInstanceMethodRefsOfClass(klass, own);
    std::shared_ptr<const InstanceMethodTable> table =
        std::make_shared<InstanceMethodTable>(this, std::move(own), std::move(inherited));
    m_InstanceMethods[klass] = table;
    return table;
}

// Uses the same table as Adopt, so a method found by name and the same one met by enumeration give
// the same pointer.
ScriptingMethodPtr ScriptingMethodRegistry::GetOrWrapMethod(BackendMethod method)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::map<BackendMethod, ScriptingMethodPtr>::iterator found = m_Wrappers.find(method);
    if (found != m_Wrappers.end())
        return found->second;
    ScriptingMethodPtr record = m_Factory->WrapMethod(method);
    m_Wrappers[method] = record;
    return record;
}

ScriptingClassPtr ScriptingMethodRegistry::AnsweredAttribute(ScriptingClassPtr asked)
{
    ScriptingClassPtr answered = m_AnsweredAttribute.load(std::memory_order_acquire);
    if (answered == nullptr)
    {
        // Only the first caller's class replaces the null. The value is loaded again because a
        // successful exchange leaves the local variable null, while a lost one means another
        // thread's class was set.
        m_AnsweredAttribute.compare_exchange_strong(answered, asked, std::memory_order_acq_rel);
        answered = m_AnsweredAttribute.load(std::memory_order_acquire);
    }
    return answered;
}

bool ScriptingMethodRegistry::HasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    if (method == nullptr || attributeClass == nullptr)
        return false;
    // The record has room for one attribute's answer, so any other class must go past it to the
    // runtime.
    if (attributeClass != AnsweredAttribute(attributeClass))
        return MethodHasAttribute(method, attributeClass);
    // Two threads asking at once both ask the runtime and keep the same answer.
    uint8_t answer = method->attributeAnswer.load(std::memory_order_relaxed);
    if (answer == 0)
    {
        answer = MethodHasAttribute(method, attributeClass) ? 2 : 1;
        method->attributeAnswer.store(answer, std::memory_order_relaxed);
    }
    return answer == 2;
}

std::vector<const char*> ScriptingMethodRegistry::GetNamesWithAttribute(ScriptingClassPtr klass,
                                                                       ScriptingClassPtr attributeClass)
{
    std::vector<const char*> names;
    if (klass == nullptr || attributeClass == nullptr)
        return names;
    if (attributeClass == AnsweredAttribute(attributeClass))
    {
        // The kept list is returned by reference into the map; the lock is held until it has been
        // copied into the return value.
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        return KeptNamesWithAttribute(klass, attributeClass);
    }
    std::shared_ptr<const InstanceMethodTable> table = GetInstanceMethods(klass);
    for (const InstanceMethodTable::Entry& entry : table->GetEntries())
        if (BackendMethodRefHasAttribute(entry.second, attributeClass))
            names.push_back(entry.first);
    return names;
}

// The caller must hold m_Lock and pass the answered attribute class, since the map is keyed by
// script class alone. The reference to the base class's list stays valid while more classes are
// added, because std::map does not move its elements.
const std::vector<const char*>& ScriptingMethodRegistry::KeptNamesWithAttribute(ScriptingClassPtr klass,
                                                                                ScriptingClassPtr attributeClass)
{
    std::map<ScriptingClassPtr, std::vector<const char*>>::iterator found = m_NamesWithAttribute.find(klass);
    if (found != m_NamesWithAttribute.end())
        return found->second;
    ScriptingClassPtr parent = GetParentClass(klass);
    static const std::vector<const char*> none;
    const std::vector<const char*>& inherited =
        parent != nullptr ? KeptNamesWithAttribute(parent, attributeClass) : none;
    // The runtime is not asked about the methods of an image that cannot
    // refer to the attribute (the core library's, for an engine attribute).
    ScriptingImagePtr image = GetClassImage(klass);
    std::map<ScriptingImagePtr, bool>::iterator mayCarry = m_ImagesWithAttribute.find(image);
    if (mayCarry == m_ImagesWithAttribute.end())
        mayCarry = m_ImagesWithAttribute.insert(std::make_pair(image, ImageMayCarryAttribute(image, attributeClass))).first;
    // Nothing to carry and nothing to hide: the class's own methods are not
    // needed, and its table is left to its first look-up.
    if (!mayCarry->second && inherited.empty())
        return m_NamesWithAttribute[klass] = none;
    std::shared_ptr<const InstanceMethodTable> table = GetInstanceMethods(klass);
    // The table's entry of a name is the class's own method when it has one,
    // else the base class's: the base class's names stay unless an own method
    // hides them, and an own method counts by its own attribute.
    const std::vector<InstanceMethodTable::Entry>& own = table->GetOwnEntries();
    // Merges two lists in strcmp order. With inherited names A, C, E and own methods B (carries
    // the attribute) and C (does not), A is copied, B added, C dropped because the own method
    // hides it, and E comes from the tail, giving A, B, E.
    std::vector<const char*> names;
    names.reserve(inherited.size() + 4);
    std::vector<const char*>::const_iterator base = inherited.begin();
    for (const InstanceMethodTable::Entry& entry : own)
    {
        for (; base != inherited.end() && strcmp(*base, entry.first) < 0; ++base)
            names.push_back(*base);
        if (base != inherited.end() && strcmp(*base, entry.first) == 0)
            ++base;
        // Own methods are walked even when the image cannot carry the attribute, because they may
        // still hide inherited names.
        if (mayCarry->second && BackendMethodRefHasAttribute(entry.second, attributeClass))
            names.push_back(entry.first);
    }
    names.insert(names.end(), base, inherited.end());
    return m_NamesWithAttribute[klass] = names;
}

void ScriptingMethodRegistry::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_ByClass.clear();
    m_InstanceMethods.clear();
    m_NamesWithAttribute.clear();
    m_ImagesWithAttribute.clear();
    m_AnsweredAttribute.store(nullptr, std::memory_order_release);
    // The caches that point at records are emptied before this, and each record is in m_Wrappers
    // once, so it is released once. The destructor comes through here too, so the factory must
    // outlive the registry; ScriptingManager ensures that by declaring the factory first.
    for (std::map<BackendMethod, ScriptingMethodPtr>::value_type& entry : m_Wrappers)
        m_Factory->ReleaseMethod(entry.second);
    m_Wrappers.clear();
}
