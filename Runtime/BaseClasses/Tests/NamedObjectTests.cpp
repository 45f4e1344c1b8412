/*
 * Checks a named object's name handling, its serialized bytes and the creation of objects by class
 * ID. The fixture rebuilds the class registry before each test, adding PlainAsset so that
 * Object::Produce and CreateByClassID can find it. The serialization test sends each name through
 * a writer into a byte vector, compares the bytes, then reads them into a second object. Objects
 * made here are freed with DeleteObject by the test that made them.
 */
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// The smallest concrete asset: a named object with nothing more.
class PlainAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(PlainAsset, NamedObject)
public:
    PlainAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const char* NameStorage() const { return m_Name.c_str(); }
};

namespace
{

class NamedObjectTest : public ClassRegistryFixture
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests([] { PlainAsset::RegisterClass(); });
    }
};

} // namespace

IMPLEMENT_CLASS(PlainAsset, 214)

TEST_F(NamedObjectTest, SetNameKeepsAnUnchangedName)
{
    PlainAsset* asset = Object::Produce<PlainAsset>();
    asset->SetName("Tile");
    // The address is compared as well as the text, so a repeated SetName that reallocated the
    // string would be noticed. Null is accepted and reads back as an empty name.
    const char* storage = asset->NameStorage();
    asset->SetName("Tile");
    EXPECT_EQ(storage, asset->NameStorage());
    asset->SetName("Other");
    EXPECT_STREQ("Other", asset->GetName());
    asset->SetName(nullptr);
    EXPECT_STREQ("", asset->GetName());
    DeleteObject(asset);
}

TEST_F(NamedObjectTest, NamesArePaddedToFourBytes)
{
    struct Case
    {
        const char* name;
        std::vector<UInt8> bytes;
    };
    // A name is a four-byte little-endian length, its characters, then zeros up to a multiple of
    // four. "Tiles" takes 4 + 5 = 9 bytes and is padded to 12; "Four" ends at 8 and needs no
    // padding.
    const Case cases[] = {
        {"Tiles", {5, 0, 0, 0, 'T', 'i', 'l', 'e', 's', 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"Four", {4, 0, 0, 0, 'F', 'o', 'u', 'r'}},
    };
    for (const Case& c : cases)
    {
        PlainAsset* asset = Object::Produce<PlainAsset>();
        asset->SetName(c.name);
        std::vector<UInt8> bytes;
        MemoryCacheWriter writer(bytes);
        BinaryTransferWriter transfer;
        transfer.InitWrite(writer, 0);
        // The qualified call runs NamedObject's own transfer whatever a derived class overrides,
        // so the bytes hold the name alone.
        asset->NamedObject::TransferWrite(transfer);
        ASSERT_TRUE(transfer.CompleteWriting());
        EXPECT_EQ(c.bytes, bytes) << c.name;

        PlainAsset* copy = Object::Produce<PlainAsset>();
        MemoryCacheReader reader(bytes);
        BinaryTransferReader in;
        in.InitRead(reader, 0, bytes.size(), 0);
        copy->NamedObject::TransferRead(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_STREQ(c.name, copy->GetName());
        DeleteObject(copy);
        DeleteObject(asset);
    }
}

TEST_F(NamedObjectTest, CreationByClassID)
{
    EXPECT_EQ(nullptr, Object::CreateByClassID(kNamedObjectClassID, 0, kMemBaseObject, kCreateOnMainThread));
    Object* extension = Object::CreateByClassID(kEditorExtensionClassID, 0, kMemBaseObject, kCreateOnMainThread);
    ASSERT_NE(nullptr, extension);
    EXPECT_EQ(kEditorExtensionClassID, extension->GetClassID());
    EXPECT_FALSE(static_cast<EditorExtension*>(extension)->IsPrefabAsset());
    DeleteObject(extension);
    // 214 is not in kEngineClassTable, so the ID can only mean PlainAsset here.
    Object* asset = Object::CreateByClassID(214, 0, kMemBaseObject, kCreateOnMainThread);
    ASSERT_NE(nullptr, asset);
    EXPECT_TRUE(asset->IsDerivedFrom(kNamedObjectClassID));
    DeleteObject(asset);
}
