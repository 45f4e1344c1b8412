#include "Runtime/Mono/MonoManager.h"

#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingMethodFactory_Mono.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/FileMapping.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <mono/metadata/metadata.h>
#include <mono/metadata/row-indexes.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_CLASS(MonoManager, kMonoManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

namespace
{
// The manager whose vtable table CreateScriptingObjectForClassID reads.
const MonoManager* s_VTableOwner = nullptr;

std::string MakeAbsoluteDataPath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return JoinPath(GetScriptingDataFolder(), path);
}

// An assembly file's bytes for the runtime to open an image over: mapped
// from the file, where the image reads them in place, so that only the pages
// of the metadata and code that run are ever touched (a megabyte of
// assemblies was read into a buffer zeroed first, and copied again by the
// runtime). Read when the system refuses the mapping; empty when the file is
// missing, empty or no regular file.
class AssemblyFileBytes
{
public:
    explicit AssemblyFileBytes(const std::string& path)
    {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
        {
            struct stat info;
            if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            {
                m_Data = reinterpret_cast<char*>(MapFileBytes(fd, size_t(info.st_size), 0, size_t(info.st_size), m_Mapping));
                m_Size = m_Data != nullptr ? size_t(info.st_size) : 0;
            }
            close(fd);
        }
        if (m_Data == nullptr && ReadWholeFile(m_Read, path) && !m_Read.empty())
        {
            m_Data = &m_Read[0];
            m_Size = m_Read.size();
        }
    }
    ~AssemblyFileBytes() { UnmapFileBytes(m_Mapping); }
    AssemblyFileBytes(const AssemblyFileBytes&) = delete;
    AssemblyFileBytes& operator=(const AssemblyFileBytes&) = delete;

    char* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }
    // Whether the runtime must copy the bytes: read ones go with this object.
    bool MustCopy() const { return !m_Mapping.IsMapped(); }
    // An image opened over mapped bytes reads them for its whole life, and
    // the runtime closes no image of its root domain before it stops at the
    // process's end: the mapping stays for the process, also past the
    // statics' destruction at exit, while the runtime's warm-up thread may
    // still read the image's metadata.
    void KeepForImage()
    {
        static std::vector<FileMapping>& kept = *new std::vector<FileMapping>;
        if (m_Mapping.IsMapped())
            kept.push_back(m_Mapping);
        m_Mapping = FileMapping();
    }

private:
    FileMapping m_Mapping;
    std::string m_Read;
    char* m_Data = nullptr;
    size_t m_Size = 0;
};
} // namespace

MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode)
    : ScriptingManager(label, mode, this, new ScriptingMethodFactory_Mono())
{
}

MonoManager::~MonoManager()
{
    // This manager is its registries' type provider: release them before the
    // provider part is gone (the base destructor runs after it).
    ReleaseScriptingRegistries();
    // A second manager (a damaged or foreign level's copy, swept after the
    // load) leaves the running one's tables and log hook alone.
    if (s_VTableOwner == this)
        s_VTableOwner = nullptr;
    if (GetContextManager(ManagerContext::kMonoManager) == this)
        SetLogPreprocessCallback(nullptr);
}

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    // The global game manager before it stores no fields of its own.
    std::set<PPtr<MonoScript>> scripts;
    for (int instanceID : m_Scripts)
        scripts.insert(PPtr<MonoScript>(instanceID));
    transfer.Transfer(scripts, "m_Scripts");
    // A remapper only visits the references: the registry itself changes
    // only when it is read.
    if (transfer.IsReading())
    {
        m_Scripts.clear();
        for (const PPtr<MonoScript>& script : scripts)
            m_Scripts.insert(script.GetInstanceID());
    }
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

void MonoManager::OnAwake(int mode)
{
    ScriptingManager::OnAwake(mode);
    // A second manager (a level's own copy) loads no assemblies: reloading
    // would drop the managed wrapper of every object and open every assembly
    // image again, for a manager that the level's manager collection reports
    // and the unused-object sweep then takes.
    Object* running = GetContextManager(ManagerContext::kMonoManager);
    if (running != nullptr && running != this)
        return;
    // The script assemblies past the engine's are loaded when their files
    // are there; one that is not is simply not asked for.
    ReloadAssemblies(BuildAssemblyMask());
}

std::vector<bool> MonoManager::BuildAssemblyMask() const
{
    std::vector<bool> mask(m_AssemblyNames.size(), false);
    if (!mask.empty())
        mask[kEngineAssemblyIndex] = true;
    for (unsigned i = kNeverLoadedAssemblyIndex + 1; i < mask.size(); ++i)
        mask[i] = IsRegularFile(MakeAbsoluteDataPath(GetAssemblyPath(i)));
    return mask;
}

int MonoManager::ReloadAssemblies(const std::vector<bool>& mask)
{
    ConsolePrintf("Begin MonoManager ReloadAssembly\n");
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool reloading = !m_AssemblyImages.empty();
    if (reloading)
        ErrorString("Reload Assembly may not be called multiple times in the player");

    // Script instances and wrappers made from the old assemblies must not
    // outlive them: every script behaviour lets go of its instance, class
    // and methods, then every object of its wrapper.
    bool droppedWrappers = false;
    std::vector<InstanceID> behaviours;
    Object::FindInstanceIDsOfClass(kMonoBehaviourClassID, &behaviours, false);
    for (InstanceID id : behaviours)
    {
        Object* behaviour = LookUpObjectInIDMap(id);
        if (behaviour == nullptr || !behaviour->IsDerivedFrom(kMonoBehaviourClassID))
            continue;
        droppedWrappers |= behaviour->GetCachedScriptingObject() != nullptr;
        static_cast<MonoBehaviour*>(behaviour)->ReleaseScriptInstance();
    }
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(kObjectClassID, &objects, false);
    for (Object* object : objects)
    {
        if (object->GetCachedScriptingObject() != nullptr)
        {
            Object::SetCachedScriptingObject(object, nullptr);
            droppedWrappers = true;
        }
    }

    ClearCommonScriptingClasses(m_CommonClasses);
    GetMethodRegistry().Clear();
    GetTypeRegistry().Clear();

    LoadAssemblies(mask);

    int result = kReloadSucceeded;
    for (unsigned i = 0; i < mask.size(); ++i)
    {
        if (!mask[i] || GetAssemblyImage(i) != nullptr)
            continue;
        ReportMessageString("Loading script assembly \"" + GetAssemblyPath(i) + "\" failed!", 0, __FILE__, __LINE__,
                            kAssetImportError | kLog, 0, GetInstanceID());
        result = kReloadSomeAssembliesFailed;
    }

    // What the old assemblies left goes before the new classes are set up.
    // The first load of a process drops nothing: the full collection, with
    // every attached thread stopped, is then left out of the start-up.
    if (reloading || droppedWrappers)
        mono_gc_collect(mono_gc_max_generation());

    if (GetEngineImage() == nullptr)
    {
        std::fill(m_AssemblyImages.begin(), m_AssemblyImages.end(), nullptr);
        m_ScriptTypeNames.clear();
        ClearClassTables();
        m_ClassIDToVTable.reset();
        m_VTableTableSize = 0;
        ClearCommonScriptingClasses(m_CommonClasses);
        return kReloadEngineAssemblyMissing;
    }

    RebuildClassIDToScriptingClass();
    AfterAssembliesLoaded();
    if (Object::FindObjectsOfClass(kMonoBehaviourClassID, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    if (Object::FindObjectsOfClass(kMonoScriptClassID, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0");

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ConsolePrintf("- Completed reload, in %6.3f seconds\n", (float)seconds);
    return result;
}

void MonoManager::LoadAssemblies(const std::vector<bool>& mask)
{
    // The scripts may call every internal call from here on.
    FinishDeferredInternalCallBinding();
    // Images of names no longer listed would otherwise outlive their entry
    // and keep a removed engine assembly looking loaded.
    if (m_AssemblyImages.size() > m_AssemblyNames.size())
        m_AssemblyImages.resize(m_AssemblyNames.size());
    for (unsigned i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (i >= mask.size() || !mask[i])
        {
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        m_AssemblyImages[i] = nullptr;

        std::string relative = GetAssemblyPath(i);
        std::string absolute = MakeAbsoluteDataPath(relative);
        AssemblyFileBytes bytes(absolute);
        if (bytes.Data() == nullptr)
            continue;

        MonoImageOpenStatus status = MONO_IMAGE_OK;
        MonoImage* image = mono_image_open_from_data_with_name(bytes.Data(), (uint32_t)bytes.Size(), bytes.MustCopy(),
                                                               &status, false, absolute.c_str());
        if (status != MONO_IMAGE_OK || image == nullptr)
        {
            ConsolePrintf("Failed loading assembly %s\n", relative.c_str());
            continue;
        }
        bytes.KeepForImage();
        ConsolePrintf("Loading %s into Tavro Child Domain\n", absolute.c_str());
        MonoAssembly* assembly = mono_assembly_load_from_full(image, absolute.c_str(), &status, false);
        if (status != MONO_IMAGE_OK || assembly == nullptr)
        {
            ConsolePrintf("Failed loading assembly '%s'\n", relative.c_str());
            continue;
        }
        m_AssemblyImages[i] = mono_assembly_get_image(assembly);
    }
    IndexScriptTypeNames();
}

namespace
{
// A type's full name as one number: the index keeps these, sorted, since
// sorting numbers is a fraction of sorting the names. Two names that share a
// number only cost the search the index spares.
uint64_t TypeNameKey(const char* nameSpace, const char* name)
{
    uint64_t hash = 14695981039346656037ull; // 64-bit FNV-1a
    for (const char* c = nameSpace; *c != 0; ++c)
        hash = (hash ^ uint8_t(*c)) * 1099511628211ull;
    hash = (hash ^ uint8_t('.')) * 1099511628211ull;
    hash = (hash ^ uint8_t(0)) * 1099511628211ull;
    for (const char* c = name; *c != 0; ++c)
        hash = (hash ^ uint8_t(*c)) * 1099511628211ull;
    return hash;
}

const int kMaxColumns = int(MONO_TYPEDEF_SIZE) > int(MONO_EXP_TYPE_SIZE) ? int(MONO_TYPEDEF_SIZE) : int(MONO_EXP_TYPE_SIZE);

void AddTableNames(MonoImage* image, int table, int nameColumn, int namespaceColumn, int columns,
                   std::vector<uint64_t>& out)
{
    const MonoTableInfo* info = mono_image_get_table_info(image, table);
    int rows = info != nullptr ? mono_table_info_get_rows(info) : 0;
    for (int row = 0; row < rows; ++row)
    {
        uint32_t values[kMaxColumns];
        mono_metadata_decode_row(info, row, values, columns);
        out.push_back(TypeNameKey(mono_metadata_string_heap(image, values[namespaceColumn]),
                                  mono_metadata_string_heap(image, values[nameColumn])));
    }
}
} // namespace

void MonoManager::IndexScriptTypeNames()
{
    m_ScriptTypeNames.clear();
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        AddTableNames(image, MONO_TABLE_TYPEDEF, MONO_TYPEDEF_NAME, MONO_TYPEDEF_NAMESPACE, MONO_TYPEDEF_SIZE,
                      m_ScriptTypeNames);
        AddTableNames(image, MONO_TABLE_EXPORTEDTYPE, MONO_EXP_TYPE_NAME, MONO_EXP_TYPE_NAMESPACE, MONO_EXP_TYPE_SIZE,
                      m_ScriptTypeNames);
    }
    std::sort(m_ScriptTypeNames.begin(), m_ScriptTypeNames.end());
}

bool MonoManager::ScriptAssembliesDefine(const char* nameSpace, const char* name) const
{
    return std::binary_search(m_ScriptTypeNames.begin(), m_ScriptTypeNames.end(), TypeNameKey(nameSpace, name));
}

std::string MonoManager::GetAssemblyPath(unsigned index) const
{
    return JoinPath("Managed", index < m_AssemblyNames.size() ? m_AssemblyNames[index] : std::string());
}

unsigned MonoManager::GetAssemblyIndexFromImage(ScriptingImagePtr image) const
{
    for (unsigned i = 0; i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] == image)
            return i;
    return kNotFound;
}

unsigned MonoManager::GetAssemblyIndexFromAssemblyName(const std::string& name) const
{
    for (unsigned i = 0; i < m_AssemblyNames.size(); ++i)
        if (m_AssemblyNames[i] == name)
            return i;
    return kNotFound;
}

ScriptingImagePtr MonoManager::GetAssemblyImage(unsigned index) const
{
    return index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
}

ScriptingClassPtr MonoManager::FindClass(const char* nameSpace, const char* name)
{
    if (nameSpace == nullptr || name == nullptr)
        return mono_class_from_name(mono_get_corlib(), nameSpace, name);
    // The system library defines nothing in the engine's own namespaces,
    // which most look-ups are for.
    MonoClass* klass = strncmp(nameSpace, "Tavro", 5) != 0 ? mono_class_from_name(mono_get_corlib(), nameSpace, name)
                                                            : nullptr;
    if (klass != nullptr)
        return klass;
    // A nested class ("Outer/Inner") is listed under its own name only, so it
    // is searched.
    if (strchr(name, '/') == nullptr && !ScriptAssembliesDefine(nameSpace, name))
        return nullptr;
    for (size_t i = 0; klass == nullptr && i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] != nullptr)
            klass = mono_class_from_name(m_AssemblyImages[i], nameSpace, name);
    return klass;
}

ScriptingClassPtr MonoManager::GetEngineMonoClass(const char* name, bool optional)
{
    MonoImage* image = GetEngineImage();
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "TavroEngine", name) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(FormatToString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name));
    return klass;
}

BackendMethod MonoManager::GetEngineMonoMethod(const char* className, const char* methodName)
{
    MonoClass* klass = FindClass("TavroEngine", className);
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
        ErrorString(FormatToString("Mono Class %s and method %s couldn't be found! This might lead to random crashes later on!",
                                   className, methodName));
    return method;
}

ScriptingClassPtr MonoManager::FindClassInAssembly(const char* className, const char* nameSpace, const char* assemblyName)
{
    MonoImage* image = nullptr;
    unsigned index = GetAssemblyIndexFromAssemblyName(assemblyName != nullptr ? assemblyName : "");
    if (index != kNotFound)
    {
        image = GetAssemblyImage(index);
    }
    else if (assemblyName != nullptr)
    {
        MonoAssemblyName* name = mono_assembly_name_new(assemblyName);
        if (name == nullptr)
            return nullptr;
        MonoAssembly* assembly = mono_assembly_loaded(name);
        mono_assembly_name_free(name);
        image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    }
    return image != nullptr ? mono_class_from_name(image, nameSpace, className) : nullptr;
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    ScriptingManager::RebuildClassIDToScriptingClass();
    RebuildVTables();
}

void MonoManager::RebuildClassIDToScriptingClass(const std::vector<EngineClassInfo>& classes)
{
    ScriptingManager::RebuildClassIDToScriptingClass(classes);
    RebuildVTables();
}

void MonoManager::RebuildVTables()
{
    // Each filled on first use, in the domain the assemblies were loaded in,
    // whichever thread asks.
    m_VTableTableSize = GetClassIDTableSize();
    m_ClassIDToVTable.reset(new LazySlot<MonoVTable*>[m_VTableTableSize]);
    m_VTableDomain = mono_domain_get();
    s_VTableOwner = this;
}

MonoVTable* MonoManager::GetClassIDVTable(int classID) const
{
    if (classID < 0 || (size_t)classID >= m_VTableTableSize)
        return nullptr;
    return m_ClassIDToVTable[classID].Get([&] {
        MonoClass* klass = ClassIDToScriptingClass(classID);
        return klass != nullptr ? mono_class_vtable(m_VTableDomain, klass) : nullptr;
    });
}

void MonoManager::AfterAssembliesLoaded()
{
    WarmUpEngineAssembly(GetEngineImage());
    InitCommonScriptingClasses(m_CommonClasses, *this);

    MonoMethod* setProjectFolder = GetEngineMonoMethod("StackTraceUtility", "SetProjectFolder");
    if (setProjectFolder == nullptr)
        return;
    std::string folder = GetScriptingDataFolder();
    if (!folder.empty())
        folder += "/";
    void* arguments[1] = {ScriptingStringFromStdString(folder)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setProjectFolder, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}

// A reload in the same domain keeps the writer it has.
void MonoManager::InstallScriptLogWriter()
{
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr || domain == m_LogWriterDomain)
        return;
    MonoMethod* install = GetEngineMonoMethod("ScriptingApiStartup", "InstallScriptLogWriter");
    if (install == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(install, nullptr, nullptr, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, 0, "");
        return;
    }
    m_LogWriterDomain = domain;
}

void MonoManager::RegisterMonoScript(MonoScript* script)
{
    m_Scripts.insert(script != nullptr ? script->GetInstanceID() : 0);
}

template<class Matches>
MonoScript* MonoManager::FindMonoScript(Matches matches)
{
    for (std::set<int>::iterator i = m_Scripts.begin(); i != m_Scripts.end();)
    {
        Object* object = *i != 0 ? LookUpObjectInIDMap(*i) : nullptr;
        if (object == nullptr && *i != 0)
            object = LoadPersistentObject(*i);
        // An entry of another class (an ID reused after a damaged file) is
        // dropped like a missing one instead of being treated as a script.
        if (object == nullptr || !object->IsDerivedFrom(kMonoScriptClassID))
        {
            i = m_Scripts.erase(i);
            continue;
        }
        MonoScript* script = static_cast<MonoScript*>(object);
        if (matches(*script))
            return script;
        ++i;
    }
    return nullptr;
}

MonoScript* MonoManager::FindMonoScriptForClass(ScriptingClassPtr klass)
{
    return FindMonoScript([klass](MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* MonoManager::FindMonoScriptByClassName(const std::string& className)
{
    return FindMonoScript([&](MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* MonoManager::FindMonoScriptByNames(const std::string& className, const std::string& nameSpace,
                                               const std::string& assemblyName)
{
    return FindMonoScript([&](MonoScript& script) {
        return script.GetScriptClassName() == className && script.GetNameSpace() == nameSpace &&
               script.GetAssemblyName() == assemblyName;
    });
}

MonoManager& GetMonoManager()
{
    return *GetMonoManagerPtr();
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetScriptingManagerPtr());
}

BackendMethod FindEngineStaticMethod(const char* className, const char* methodName)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    static const char* const kNamespaces[] = {"TavroEngine", "TavroEditor", "TavroEditorInternal"};
    for (const char* nameSpace : kNamespaces)
    {
        MonoClass* klass = manager->FindClass(nameSpace, className);
        if (klass != nullptr)
            return mono_class_get_method_from_name(klass, methodName, -1);
    }
    return nullptr;
}

ScriptingObjectPtr CreateScriptingObjectForClassID(int classID)
{
    MonoVTable* vtable = s_VTableOwner != nullptr ? s_VTableOwner->GetClassIDVTable(classID) : nullptr;
    return vtable != nullptr ? mono_object_new_alloc_specific(vtable) : nullptr;
}

std::vector<std::string> ListManagedAssemblyNames(const std::string& managedFolder)
{
    std::vector<std::string> names = {"TavroEngine.dll", ""};
    std::set<std::string> entries;
    ListDirectory(managedFolder, entries);
    for (const std::string& entry : entries)
    {
        std::string name = LastPathComponent(entry);
        if (name != "TavroEngine.dll" && GetPathNameExtension(name) == "dll")
            names.push_back(name);
    }
    return names;
}
