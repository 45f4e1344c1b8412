/*
 * Checks the binary writer and reader, the type tree visitor and the reference remapper on small
 * structs whose bytes, offsets and flags can be worked out by hand. A struct lists its fields in
 * one templated Transfer, and the visitor passed to it decides whether that call writes, reads,
 * describes or remaps them. The binary tests compare exact bytes and the count consumed, where -1
 * means the reader failed; the others inspect the finished tree or the ids and flags that reached
 * a functor.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
struct OnlyScalars
{
    DECLARE_SERIALIZE_NO_PPTR(OnlyScalars)
    SInt32 a = 0;
    float b = 0;
    UInt32 c = 0;
};
template<class TransferFunction>
void OnlyScalars::Transfer(TransferFunction& transfer)
{
    // The order of these lines, not of the declarations, sets the order of the stored bytes and of
    // the tree's children.
    TRANSFER(a);
    TRANSFER(b);
    TRANSFER(c);
}

struct WithString
{
    DECLARE_SERIALIZE_NO_PPTR(WithString)
    SInt32 a = 0;
    std::string s;
};
template<class TransferFunction>
void WithString::Transfer(TransferFunction& transfer)
{
    TRANSFER(a);
    TRANSFER(s);
}

struct Blob
{
    DECLARE_SERIALIZE_NO_PPTR(Blob)
    std::vector<UInt8> bytes;
};
template<class TransferFunction>
void Blob::Transfer(TransferFunction& transfer)
{
    SInt32 size = (SInt32)bytes.size();
    transfer.TransferTypeless(&size, "image data");
    // A reader must make room before the body arrives, and the pointer below is taken only
    // afterwards because resize can move the buffer. An empty vector passes null with size 0.
    if (transfer.IsReading())
        bytes.resize((size_t)size);
    transfer.TransferTypelessData(size, bytes.empty() ? nullptr : bytes.data());
}

// A persistent reference as the object model's references transfer it.
struct TestRef
{
    static const char* GetTypeString() { return "PPtr<Mesh>"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferReference(id);
    }
    SInt32 id = 0;
};

struct Holder
{
    DECLARE_SERIALIZE(Holder)
    SInt32 plain = 0;
    TestRef weak;
    TestRef strong;
    std::vector<TestRef> list;
};
template<class TransferFunction>
void Holder::Transfer(TransferFunction& transfer)
{
    TRANSFER(plain);
    transfer.Transfer(weak, "weak", 0x800);
    transfer.Transfer(strong, "strong", kStrongReferenceFlag);
    transfer.Transfer(list, "list", kStrongReferenceFlag);
}

class RecordingFunctor : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 id, int flags) override
    {
        seen.push_back({id, flags});
        // The offset of 1000 makes a replaced id recognisable: an id of 4 that was written back
        // reads 1004.
        return id + 1000;
    }
    std::vector<std::pair<SInt32, int>> seen;
};
} // namespace

TEST(BinaryTransfer, RecordRoundTripsAndRewritesIdentically)
{
    SampleRecord original = MakeSampleRecord();
    std::vector<UInt8> bytes = WriteValue(original);
    SampleRecord back;
    EXPECT_EQ((long)bytes.size(), ReadValue(back, bytes));
    EXPECT_TRUE(back == original);
    // Writing the copy again catches a field whose stored form changes even though the records
    // compare equal.
    EXPECT_EQ(bytes, WriteValue(back));
    EXPECT_EQ(0u, bytes.size() % 4);
}

TEST(BinaryTransfer, StringEncoding)
{
    // Four bytes of length, low byte first, then the characters, then zeros up to a multiple of
    // four. "abcde" takes 4 + 5 + 3 = 12 bytes, while "abcd" ends at 8 and gets no padding.
    const struct
    {
        std::string text;
        std::vector<UInt8> bytes;
    } cases[] = {
        {"", {0, 0, 0, 0}},
        {"abcde", {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}},
        {"abcd", {4, 0, 0, 0, 'a', 'b', 'c', 'd'}},
    };
    for (const auto& c : cases)
    {
        std::string text = c.text;
        EXPECT_EQ(c.bytes, WriteValue(text)) << c.text;
        std::string back = "junk";
        EXPECT_EQ((long)c.bytes.size(), ReadValue(back, c.bytes));
        EXPECT_EQ(c.text, back);
    }
}

TEST(BinaryTransfer, TypelessDataOfSizeZeroHasNoBodyOrAlignment)
{
    // A single byte 7 is stored as its size, the byte and three zeros; four bytes fill the word
    // and need no zeros.
    const struct
    {
        std::vector<UInt8> data;
        std::vector<UInt8> bytes;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{7}, {1, 0, 0, 0, 7, 0, 0, 0}},
        {{1, 2, 3, 4}, {4, 0, 0, 0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        Blob blob;
        blob.bytes = c.data;
        EXPECT_EQ(c.bytes, WriteValue(blob));
        Blob back;
        EXPECT_EQ((long)c.bytes.size(), ReadValue(back, c.bytes));
        EXPECT_EQ(c.data, back.bytes);
    }
}

TEST(BinaryTransfer, HostileCountsLeaveEmptyContainersAndReport)
{
    // Counts a file could carry for a vector<SInt32> in an 12-byte object.
    const struct
    {
        SInt32 count;
        // The count uses 4 of the 12 bytes, so 8 remain: two values fit, three would need 12.
        // 0x80000000 times 4 is 0 in 32 bits, so a check on a 32-bit product would let that count
        // through.
        bool accepted;
    } cases[] = {{2, true}, {3, false}, {-1, false}, {0x7FFFFFFF, false}, {(SInt32)0x80000000, false}};
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        std::vector<UInt8> bytes = ByteBuilder().U32((UInt32)c.count).U32(11).U32(22).bytes;
        // The old element makes the empty check below meaningful: a rejected count must clear the
        // vector, not leave it as it was.
        std::vector<SInt32> values = {5};
        long read = ReadValue(values, bytes);
        if (c.accepted)
        {
            EXPECT_EQ(12, read);
            EXPECT_EQ(std::vector<SInt32>({11, 22}), values);
            EXPECT_EQ("", console.Text());
        }
        else
        {
            EXPECT_EQ(-1, read) << c.count;
            EXPECT_TRUE(values.empty());
            EXPECT_TRUE(console.Contains("is corrupted! Remove it and launch tavro again!")) << c.count;
        }
    }
}

TEST(BinaryTransfer, HostileNestedCountsStopAtTheFirstFault)
{
    // vector<string> claiming 1000 strings in 16 bytes, and a string whose
    // length runs past the end.
    ConsoleCapture console;
    std::vector<std::string> strings;
    EXPECT_EQ(-1, ReadValue(strings, ByteBuilder().U32(1000).U32(1).U32(2).U32(3).bytes));
    EXPECT_TRUE(strings.empty());

    std::string text;
    EXPECT_EQ(-1, ReadValue(text, ByteBuilder().U32(100).U32(0x41414141).bytes));
    EXPECT_TRUE(text.empty());

    std::map<std::string, SInt32> table;
    // The first pair, "k" to 5, is complete; the failure comes from the second key, whose length
    // of 0x7FFFFFF0 has no bytes behind it.
    EXPECT_EQ(-1, ReadValue(table, ByteBuilder().U32(2).U32(1).U8('k').Zeros(3).U32(5).U32(0x7FFFFFF0).bytes));
}

TEST(BinaryTransfer, BoolsReadFromAnyByteAreValid)
{
    // A C++ bool has only two valid values, so a stored 2 has to be turned into true, not copied
    // as it is. One byte is consumed; the other three are left alone.
    std::vector<UInt8> bytes = {0x02, 0, 0, 0};
    bool flag = false;
    EXPECT_EQ(1, ReadValue(flag, bytes));
    EXPECT_TRUE(flag);
}

// A matrix is stored row by row: e00, e01, e02, e03, e10, ... and read back
// into the same elements.
TEST(BinaryTransfer, MatricesAreStoredRowByRow)
{
    Matrix4x4f matrix;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix.Get(row, column) = float(10 * row + column);
    std::vector<UInt8> bytes = WriteValue(matrix);
    ASSERT_EQ(64u, bytes.size());
    for (int i = 0; i < 16; ++i)
    {
        float stored;
        memcpy(&stored, &bytes[4 * i], 4);
        // Index 6 is row 1, column 2, so the float at byte 24 must be 12. A column by column
        // layout would have 21 there.
        EXPECT_EQ(float(10 * (i / 4) + i % 4), stored) << i;
    }
    Matrix4x4f back;
    EXPECT_EQ(64, ReadValue(back, bytes));
    EXPECT_TRUE(back == matrix);
    TypeTree tree;
    GenerateTypeTreeOf(matrix, tree);
    ASSERT_EQ(16u, tree.m_Children.size());
    EXPECT_EQ("e01", std::next(tree.m_Children.begin())->m_Name);
    EXPECT_EQ("e10", std::next(tree.m_Children.begin(), 4)->m_Name);
}

TEST(TypeTreeTransfer, ScalarsSumAndStringMakesVariable)
{
    OnlyScalars scalars;
    TypeTree tree;
    GenerateTypeTreeOf(scalars, tree);
    EXPECT_EQ(12, tree.m_ByteSize);
    EXPECT_EQ("OnlyScalars", tree.m_Type);
    EXPECT_EQ("Base", tree.m_Name);
    ASSERT_EQ(3u, tree.m_Children.size());
    EXPECT_EQ("float", std::next(tree.m_Children.begin())->m_Type);
    EXPECT_EQ(4, std::next(tree.m_Children.begin())->m_ByteOffset);

    WithString withString;
    GenerateTypeTreeOf(withString, tree);
    // One member of variable length makes the size of the whole struct -1, whatever its fixed
    // members add up to.
    EXPECT_EQ(-1, tree.m_ByteSize);
}

TEST(TypeTreeTransfer, StringNodeShape)
{
    WithString value;
    TypeTree tree;
    GenerateTypeTreeOf(value, tree);
    const TypeTree* s = FindTypeTreeChildByPath(tree, "s");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ("string", s->m_Type);
    EXPECT_EQ(-1, s->m_ByteSize);
    EXPECT_TRUE(s->m_MetaFlag & kHasAlignedChildFlag);
    const TypeTree* array = FindTypeTreeChildByPath(tree, "s.Array");
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(1, array->m_IsArray);
    EXPECT_EQ(kHideInEditorMask | kAlignAfterFlag, array->m_MetaFlag & (kHideInEditorMask | kAlignAfterFlag));
    const TypeTree* size = FindTypeTreeChildByPath(tree, "s.Array.size");
    const TypeTree* data = FindTypeTreeChildByPath(tree, "s.Array.data");
    ASSERT_TRUE(size && data);
    EXPECT_EQ("SInt32", size->m_Type);
    EXPECT_EQ(4, size->m_ByteSize);
    EXPECT_EQ("char", data->m_Type);
    EXPECT_EQ(1, data->m_ByteSize);
    EXPECT_EQ(nullptr, FindTypeTreeChildByPath(tree, "s.Array.nothing"));
    // Indices run in opening order from the root.
    EXPECT_EQ(0, tree.m_Index);
    // Base is 0, a is 1, s is 2, then Array 3, size 4 and data 5: a node is numbered before its
    // children.
    EXPECT_EQ(2, s->m_Index);
    EXPECT_EQ(5, data->m_Index);
}

TEST(TypeTreeTransfer, AlignMarksOnlyTheLastChild)
{
    TypeTree root;
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    transfer.BeginField("Base", "Thing", nullptr, 0);
    transfer.Align(); // no child yet: nothing marked
    EXPECT_EQ(0, root.m_MetaFlag);
    bool a = false, b = false;
    transfer.Transfer(a, "a");
    transfer.Transfer(b, "b");
    transfer.Align();
    transfer.EndField();
    // Align marks the child closed last, so a stays unmarked, and the parent learns only that some
    // child is aligned.
    EXPECT_EQ(0, root.m_Children.front().m_MetaFlag & kAlignAfterFlag);
    EXPECT_EQ(kAlignAfterFlag, root.m_Children.back().m_MetaFlag & kAlignAfterFlag);
    EXPECT_EQ(kHasAlignedChildFlag, root.m_MetaFlag & kHasAlignedChildFlag);
    // Two bools count 2 bytes: the padding that alignment causes is not part of m_ByteSize.
    EXPECT_EQ(2, root.m_ByteSize);
}

TEST(TypeTreeTransfer, NoIndexFlagAndOffsetsOutsideTheObject)
{
    OnlyScalars value;
    SInt32 outside = 0;
    TypeTree root;
    TypeTreeTransfer transfer(root, kTypeTreeNoIndexForFlagged, &value, sizeof(value));
    transfer.BeginField("Base", "OnlyScalars", &value, 0);
    transfer.Transfer(value.a, "a", kNoIndexFlag);
    transfer.Transfer(outside, "outside");
    transfer.EndField();
    EXPECT_EQ(-1, root.m_Children.front().m_Index);
    // The flagged field used up no number, so the next one gets 1, directly after the root's 0.
    EXPECT_EQ(1, root.m_Children.back().m_Index);
    EXPECT_EQ(0, root.m_Children.front().m_ByteOffset);
    // The variable outside is a separate local, beyond the address range given to the visitor, so
    // it has no offset within the object and reports -1.
    EXPECT_EQ(-1, root.m_Children.back().m_ByteOffset);
}

TEST(TypeTreeTransfer, TypelessDataShape)
{
    Blob blob;
    TypeTree tree;
    GenerateTypeTreeOf(blob, tree);
    const TypeTree* node = FindTypeTreeChildByPath(tree, "image data");
    ASSERT_NE(nullptr, node);
    EXPECT_EQ("TypelessData", node->m_Type);
    EXPECT_EQ(1, node->m_IsArray);
    EXPECT_EQ(-1, node->m_ByteSize);
    EXPECT_TRUE(node->m_MetaFlag & kAlignAfterFlag);
    ASSERT_EQ(2u, node->m_Children.size());
    EXPECT_EQ("UInt8", node->m_Children.back().m_Type);
}

TEST(TypeTree, CompareAndCopy)
{
    SampleRecord a;
    TypeTree ta, tb;
    GenerateTypeTreeOf(a, ta);
    tb = ta;
    EXPECT_TRUE(CompareTypeTrees(ta, tb));
    // A copied tree needs parent links of its own; children that still pointed at ta would dangle
    // once ta is gone.
    for (const TypeTree& child : tb.m_Children)
        EXPECT_EQ(&tb, child.m_Father);
    // Indices and the array flag do not matter, names and the align bit do.
    tb.m_Children.front().m_Index = 99;
    EXPECT_TRUE(CompareTypeTrees(ta, tb));
    tb.m_Children.front().m_MetaFlag ^= kAlignAfterFlag;
    EXPECT_FALSE(CompareTypeTrees(ta, tb));
    tb = ta;
    tb.m_Children.back().m_Name = "renamed";
    EXPECT_FALSE(CompareTypeTrees(ta, tb));
}

TEST(PointerRemapTransfer, VisitsReferencesInOrderWithInheritedFlags)
{
    Holder holder;
    holder.plain = 5;
    holder.weak.id = 2;
    holder.strong.id = 4;
    holder.list.resize(2);
    holder.list[0].id = 6;
    holder.list[1].id = 8;
    RecordingFunctor functor;
    PointerRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    holder.Transfer(transfer);
    std::vector<std::pair<SInt32, int>> expected = {
        {2, 0x800}, {4, kStrongReferenceFlag}, {6, kStrongReferenceFlag}, {8, kStrongReferenceFlag}};
    // The elements of the list arrive with the flags given for the list as a whole, in index order
    // after weak and strong.
    EXPECT_EQ(expected, functor.seen);
    EXPECT_EQ(1004, holder.strong.id);
    EXPECT_EQ(1008, holder.list[1].id);
    EXPECT_EQ(5, holder.plain);
}

TEST(PointerRemapTransfer, PopRestoresEnclosingFlags)
{
    PointerRemapTransfer transfer(0, false);
    transfer.PushMetaFlags(0x800);
    transfer.PushMetaFlags(kStrongReferenceFlag);
    // Nested flags are combined: 0x800 outside and the strong flag inside give 0x840. Popping
    // removes only the inner contribution.
    EXPECT_EQ(0x840, transfer.GetCurrentMetaFlags());
    transfer.PopMetaFlags();
    EXPECT_EQ(0x800, transfer.GetCurrentMetaFlags());
}
