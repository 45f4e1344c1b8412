// libFuzzer target: any bytes as a serialized file. The header, metadata and
// type trees are parsed, every object is read with a record of every field
// kind, and the file is loaded through the persistent manager from memory so
// that objects are produced, read and destroyed. Nothing may crash, read
// outside the input or leave a half-read object registered.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "fuzz/serialized_file/FuzzSupport.h"

namespace
{
template<int ID>
class FuzzObject : public Object
{
public:
    FuzzObject(MemLabelId label, ObjectCreationMode) : Object(label) {}
    static ClassID GetClassIDStatic() { return ID; }
    ClassID GetClassID() const override { return ID; }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode) { return ProduceHelper<FuzzObject>(label, mode); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        m_Record.Transfer(transfer);
        transfer.Transfer(m_Reference, "m_Reference", kStrongReferenceFlag);
    }
    void TransferWrite(BinaryTransferWriter& transfer) override { Transfer(transfer); }
    void TransferRead(BinaryTransferReader& transfer) override { Transfer(transfer); }
    void TransferRemap(PointerRemapTransfer& transfer) override { Transfer(transfer); }
    void TransferTypeTree(TypeTreeTransfer& transfer) override { Transfer(transfer); }

    FuzzRecord m_Record;
    PPtr<Object> m_Reference;
};

void RegisterFuzzClasses()
{
    Object::RegisterClass();
    Object::AddClassToRegistry(kEditorExtensionClassID, kObjectClassID, "EditorExtension", 16, nullptr, true);
    Object::AddClassToRegistry(kNamedObjectClassID, kEditorExtensionClassID, "NamedObject", 16, nullptr, true);
    Object::AddClassToRegistry(kTextAssetClassID, kNamedObjectClassID, "TextAsset", int(sizeof(FuzzObject<49>)),
                               &FuzzObject<49>::Produce, false);
    Object::AddClassToRegistry(kMonoBehaviourClassID, kEditorExtensionClassID, "MonoBehaviour",
                               int(sizeof(FuzzObject<114>)), &FuzzObject<114>::Produce, false);
}

PersistentManager* gManager = nullptr;

void ReadRecord(BinaryTransferReader& transfer, void*)
{
    FuzzRecord record;
    record.Transfer(transfer);
}

// The input cut into blocks of 64 bytes, so that reads cross block ends.
struct Blocks
{
    Blocks(const uint8_t* data, size_t size) : bytes(data, data + size)
    {
        for (size_t at = 0; at < size; at += 64)
            pointers.push_back(bytes.data() + at);
        if (pointers.empty())
            pointers.push_back(bytes.data());
    }
    std::vector<UInt8> bytes;
    std::vector<UInt8*> pointers;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static FILE* nowhere = fopen("/dev/null", "w");
    SetConsoleStream(nowhere);
    RegisterMaximumClassID(kLargestEditorClassID);
    Object::RegisterClassCallbacks(kTextAssetClassID, RegisterFuzzClasses, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
    gManager = new PathNamePersistentManager(0, 2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Blocks blocks(data, size);

    // Direct parse through a block reader, each object read as a record.
    {
        SerializedFile file;
        std::unique_ptr<CacheReaderBase> reader(new MemoryCacherReadBlocks(blocks.pointers.data(), size, 64));
        if (file.InitializeReadFromReader(std::move(reader), 0, 0))
        {
            for (const SerializedObjectEntry& entry : file.GetObjects())
            {
                size_t bytesRead = 0;
                file.ReadObjectData(entry, 0, ReadRecord, nullptr, bytesRead);
            }
        }
    }

    // The raw bytes as one object's data.
    {
        MemoryCacheReader reader(blocks.bytes.data(), size);
        BinaryTransferReader transfer;
        transfer.InitRead(reader, 0, size, 0);
        FuzzRecord record;
        record.Transfer(transfer);
        transfer.End();
    }

    // Through the persistent manager, producing engine objects.
    const char* path = "fuzz.assets";
    if (gManager->LoadFileFromMemory(path, blocks.pointers.data(), 0, size))
    {
        SerializedFile* file = gManager->GetSerializedFile(path);
        std::vector<SInt32> localIDs;
        if (file)
            file->GetLoadableLocalIDs(localIDs);
        std::vector<Object*> loaded;
        for (SInt32 localID : localIDs)
        {
            Object* object = LoadPersistentObject(gManager->PathAndLocalIDToInstanceID(path, localID));
            if (object)
                loaded.push_back(object);
        }
        for (Object* object : loaded)
        {
            object->SetIsPersistent(false);
            DestroyAndFreeLocked(object);
        }
        gManager->UnloadStream(path);
        gManager->ForgetFileInstanceIDs(path);
    }
    return 0;
}
