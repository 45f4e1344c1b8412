/*
 * Checks that CGProgram behaves as a TextAsset with its own class ID and adds nothing to the
 * stored form. Each test starts from a freshly registered class table, and the storage test
 * compares bytes made by the Write helper with those of a plain TextAsset, then reads them back.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"

namespace
{
class CGProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier fixture may have registered, since the registration below has to
        // start from an empty table.
        Object::CleanupAllClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
    }
    void TearDown() override { Object::CleanupAllClasses(); }
};

template <class T> std::vector<UInt8> Write(T& asset)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    asset.TransferWrite(transfer);
    // EXPECT rather than ASSERT: a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}
} // namespace

TEST_F(CGProgramTest, RegisteredUnderTheTextAssetWithItsOwnClassID)
{
    const ObjectClassInfo* info = Object::ClassIDToClassInfo(kCGProgramClassID);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->className, "CGProgram");
    ASSERT_NE(info->parent, nullptr);
    EXPECT_EQ(info->parent->classID, kTextAssetClassID);
    CGProgram* program = Object::Produce<CGProgram>();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetClassID(), kCGProgramClassID);
    EXPECT_EQ(program->GetScriptClassName(), "");
    EXPECT_EQ(program->GetProgramSource(), "");
    program->SetProgramName("MyProgram");
    // Read through the base class to show that the call is virtual and reaches the program name.
    const TextAsset& asText = *program;
    EXPECT_EQ(asText.GetScriptClassName(), "MyProgram");
    DeleteObject(program);
}

TEST_F(CGProgramTest, StoresTheTextAssetFieldsAndNothingMore)
{
    CGProgram* program = Object::Produce<CGProgram>();
    program->SetName("prog");
    program->SetScript("!!GLES void main() {}");
    program->SetProgramSource("not stored");
    program->SetProgramName("not stored either");
    std::vector<UInt8> bytes = Write(*program);

    TextAsset* text = Object::Produce<TextAsset>();
    text->SetName("prog");
    text->SetScript("!!GLES void main() {}");
    // Equal bytes show that neither the source nor the program name was written.
    EXPECT_EQ(bytes, Write(*text));

    CGProgram* read = Object::Produce<CGProgram>();
    MemoryCacheReader reader(bytes);
    BinaryTransferReader transfer;
    transfer.InitRead(reader, 0, bytes.size(), 0);
    read->TransferRead(transfer);
    EXPECT_FALSE(transfer.HasFailed());
    EXPECT_EQ(read->GetScript(), "!!GLES void main() {}");
    EXPECT_EQ(read->GetProgramSource(), "");
    DeleteObject(program);
    DeleteObject(text);
    DeleteObject(read);
}
