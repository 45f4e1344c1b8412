/*
 * Gives the tests objects that pass through the real load and save code. A single Transfer
 * template in SerTestBase describes the fields for writing, reading, remapping and type trees, and
 * SerTestObject turns it into one type per class ID. PersistentFixture registers those types,
 * installs the manager's callbacks and creates the manager, then takes things down with objects
 * first and classes last. The awake logs and hooks are shared by the whole process: SetUp empties
 * the logs, but a hook stays set until a test sets it back to null.
 */
#pragma once

// Engine objects for the serialization tests: one small class per class ID
// that the loaders treat specially, a fresh class registry, a persistent
// manager and a temporary folder per test, and a log of awakenings.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"

struct AwakeRecord
{
    SInt32 instanceID;
    int classID;
    int mode;
    bool operator==(const AwakeRecord& o) const
    {
        return instanceID == o.instanceID && classID == o.classID && mode == o.mode;
    }
};
inline std::vector<AwakeRecord>& AwakeLog()
{
    // A static local of an inline function is one object for the whole program, so test files that
    // include this header share the log.
    static std::vector<AwakeRecord> log;
    return log;
}
inline std::vector<SInt32>& ThreadAwakeLog()
{
    // SetUp empties this log but RestartManager does not, so it can still hold entries from before
    // a restart.
    static std::vector<SInt32> log;
    return log;
}

// Declared ahead because the hook types below take it by reference.
class SerTestBase;
// Run by every test object's ThreadAwake after it is logged, when set.
inline void (*&ThreadAwakeHook())(SerTestBase&)
{
    // The function returns a reference to the pointer, so a test installs a hook by assigning to
    // the call: ThreadAwakeHook() = function.
    static void (*hook)(SerTestBase&) = nullptr;
    return hook;
}

// Run by every test object's OnAwake after it is logged, when set.
inline void (*&AwakeHook())(SerTestBase&)
{
    static void (*hook)(SerTestBase&) = nullptr;
    return hook;
}

// The fields every test object serializes: scalars, a string, an array and
// two references (one strong).
class SerTestBase : public Object
{
public:
    SerTestBase(MemLabelId label, int classID) : Object(label), m_ClassID(classID) {}
    void OnAwake(int mode) override
    {
        // The record goes in before the hook runs, so a hook that looks at the log finds its own
        // object last.
        AwakeLog().push_back({GetInstanceID(), m_ClassID, mode});
        if (AwakeHook() != nullptr)
            AwakeHook()(*this);
    }
    void ThreadAwake() override
    {
        ThreadAwakeLog().push_back(GetInstanceID());
        if (ThreadAwakeHook() != nullptr)
            ThreadAwakeHook()(*this);
    }
    // Decided by class ID alone, so TestBehaviour takes the script path and gets the script
    // wording when its layout does not match.
    bool IsScriptBehaviour() const override { return m_ClassID == kMonoBehaviourClassID; }

    // The order here is the order of the bytes in a file, and HostileObjectData relies on the
    // resulting sizes. Keep both in step when adding a field.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TRANSFER(m_Name);
        TRANSFER(m_Numbers);
        // Written out rather than through TRANSFER in order to pass the strong flag.
        transfer.Transfer(m_Strong, "m_Strong", kStrongReferenceFlag);
        TRANSFER(m_Weak);
        // A script's layout may differ from one script to the next.
        if (IsScriptBehaviour() && m_ExtraField)
            TRANSFER(m_Extra);
    }
    // A virtual function cannot be a template, so each kind of transfer gets an override that
    // forwards to the shared one.
    void TransferWrite(BinaryTransferWriter& transfer) override { Transfer(transfer); }
    void TransferRead(BinaryTransferReader& transfer) override { Transfer(transfer); }
    void TransferRemap(PointerRemapTransfer& transfer) override { Transfer(transfer); }
    void TransferTypeTree(TypeTreeTransfer& transfer) override
    {
        // The fields must lie between BeginField and EndField to become children of the "Base"
        // node. The node is named after the registered class, so the registry has to be filled
        // first.
        transfer.BeginField("Base", Object::ClassIDToClassName(m_ClassID).c_str(), this, 0);
        Transfer(transfer);
        transfer.EndField();
    }

    SInt32 m_Value = 0;
    std::string m_Name;
    std::vector<SInt32> m_Numbers;
    PPtr<Object> m_Strong;
    PPtr<Object> m_Weak;
    // Not serialized itself. A behaviour written with it set must have it set before reading too,
    // or the 4 bytes of m_Extra are left over.
    bool m_ExtraField = false;
    SInt32 m_Extra = 0;

private:
    int m_ClassID;
};

// A test object of one class ID.
template<int ID>
class SerTestObject : public SerTestBase
{
public:
    SerTestObject(MemLabelId label, ObjectCreationMode) : SerTestBase(label, ID) {}
    static ClassID GetClassIDStatic() { return ID; }
    ClassID GetClassID() const override { return ID; }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode) { return ProduceHelper<SerTestObject>(label, mode); }
};

// Each ID makes a separate type, so a dynamic_cast in a test also proves which class the loader
// produced.
typedef SerTestObject<kTextAssetClassID> TestAsset;
typedef SerTestObject<kTexture2DClassID> TestTexture;
typedef SerTestObject<kTimeManagerClassID> TestManager;
typedef SerTestObject<kRigidbodyClassID> TestRigidbody;
typedef SerTestObject<kTransformClassID> TestTransform;
typedef SerTestObject<kGameObjectClassID> TestGameObject;
typedef SerTestObject<kTerrainDataClassID> TestTerrainData;
typedef SerTestObject<kMonoBehaviourClassID> TestBehaviour;
typedef SerTestObject<kCameraClassID> TestCamera;
typedef SerTestObject<kLightClassID> TestLight;

inline void AddSerializeTestClassRecords()
{
    struct Abstract
    {
        ClassID id, parent;
        const char* name;
    };
    // A row's parent is either Object or an earlier row; keep it so when adding one. These classes
    // have no producer and are marked abstract, which is how HostileObjectData gets its refusal
    // for Texture.
    const Abstract bases[] = {
        {kEditorExtensionClassID, kObjectClassID, "EditorExtension"},
        {kComponentClassID, kEditorExtensionClassID, "Component"},
        {kBehaviourClassID, kComponentClassID, "Behaviour"},
        {kGameManagerClassID, kObjectClassID, "GameManager"},
        {kGlobalGameManagerClassID, kGameManagerClassID, "GlobalGameManager"},
        {kNamedObjectClassID, kEditorExtensionClassID, "NamedObject"},
        {kTextureClassID, kNamedObjectClassID, "Texture"},
    };
    Object::RegisterClass();
    for (const Abstract& base : bases)
        Object::AddClassToRegistry(base.id, base.parent, base.name, 16, nullptr, true);
    // The concrete classes pass their real size and a Produce function, which lets a loader create
    // them from a class ID.
    Object::AddClassToRegistry(kTextAssetClassID, kNamedObjectClassID, "TextAsset", int(sizeof(TestAsset)),
                               &TestAsset::Produce, false);
    Object::AddClassToRegistry(kTexture2DClassID, kTextureClassID, "Texture2D", int(sizeof(TestTexture)),
                               &TestTexture::Produce, false);
    Object::AddClassToRegistry(kTimeManagerClassID, kGlobalGameManagerClassID, "TimeManager",
                               int(sizeof(TestManager)), &TestManager::Produce, false);
    Object::AddClassToRegistry(kRigidbodyClassID, kComponentClassID, "Rigidbody", int(sizeof(TestRigidbody)),
                               &TestRigidbody::Produce, false);
    Object::AddClassToRegistry(kTransformClassID, kComponentClassID, "Transform", int(sizeof(TestTransform)),
                               &TestTransform::Produce, false);
    Object::AddClassToRegistry(kGameObjectClassID, kEditorExtensionClassID, "GameObject",
                               int(sizeof(TestGameObject)), &TestGameObject::Produce, false);
    Object::AddClassToRegistry(kTerrainDataClassID, kNamedObjectClassID, "TerrainData",
                               int(sizeof(TestTerrainData)), &TestTerrainData::Produce, false);
    Object::AddClassToRegistry(kMonoBehaviourClassID, kBehaviourClassID, "MonoBehaviour",
                               int(sizeof(TestBehaviour)), &TestBehaviour::Produce, false);
    Object::AddClassToRegistry(kCameraClassID, kBehaviourClassID, "Camera", int(sizeof(TestCamera)),
                               &TestCamera::Produce, false);
    Object::AddClassToRegistry(kLightClassID, kBehaviourClassID, "Light", int(sizeof(TestLight)),
                               &TestLight::Produce, false);
}

inline void RegisterSerializeTestClasses()
{
    // Clears what an earlier test registered, so that the records are not added on top of old
    // ones.
    Object::CleanupAllClasses();
    RegisterMaximumClassID(kLargestEditorClassID);
    // One callback adds the whole hierarchy; the text asset's ID is just the place it hangs on.
    // InitializeAllClasses then runs it.
    Object::RegisterClassCallbacks(kTextAssetClassID, AddSerializeTestClassRecords, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
}

// Every test gets a fresh registry, a persistent manager and a folder.
class PersistentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSerializeTestClasses();
        AwakeLog().clear();
        ThreadAwakeLog().clear();
        // As the engine's start-up does: objects load through the manager.
        SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
        m_Manager.reset(new PathNamePersistentManager(0, 2));
        // A writable array, because mkdtemp replaces the X's in place. Each test so gets a folder
        // of its own.
        char pattern[] = "/tmp/tavro-persistent-XXXXXX";
        m_Folder = mkdtemp(pattern);
    }
    void TearDown() override
    {
        // Objects go while the manager and the class registry still exist, since destroying them
        // may need both.
        DestroyAllObjects();
        m_Manager.reset();
        // With an error code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        Object::CleanupAllClasses();
    }

    static void DestroyAllObjects()
    {
        // The objects are collected first because destroying them changes the set being searched.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kObjectClassID, &all, false);
        for (Object* object : all)
        {
            // Taken off the file first, so that it is destroyed as a plain runtime object.
            object->SetIsPersistent(false);
            DestroyAndFreeLocked(object);
        }
    }

    // Makes a fresh manager, as after a restart: files are read from disk.
    void RestartManager()
    {
        // Pointers to objects made or loaded before the restart dangle from here on; tests look
        // them up again by path and local ID. The folder and its files stay.
        DestroyAllObjects();
        // The old manager is destroyed before the new one is constructed, so the two never exist
        // together. Remaps, open streams and handed-out IDs go with it.
        m_Manager.reset();
        m_Manager.reset(new PathNamePersistentManager(0, 2));
        AwakeLog().clear();
    }

    template<class T>
    T* Make(SInt32 value, const std::string& name = std::string())
    {
        // The result is a runtime object; it belongs to a file only after MakeObjectPersistent.
        T* object = Object::Produce<T>();
        object->m_Value = value;
        object->m_Name = name;
        return object;
    }

    std::string PathIn(const std::string& name) { return m_Folder + "/" + name; }

    // The reference is good until the next RestartManager, so call this each time instead of
    // keeping it.
    PersistentManager& Manager() { return *m_Manager; }

    std::unique_ptr<PersistentManager> m_Manager;
    std::string m_Folder;
};

inline std::vector<UInt8> ReadFileBytes(const std::string& path)
{
    std::vector<UInt8> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as empty, so a test that needs the contents should check
    // for that.
    if (!file)
        return bytes;
    // An int keeps EOF apart from a byte of 0xFF.
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes.push_back((UInt8)c);
    fclose(file);
    return bytes;
}

inline void WriteFileBytes(const std::string& path, const std::vector<UInt8>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    // ASSERT returns from the function it stands in, which is why this helper returns void; the
    // calling test goes on after a failure.
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}
