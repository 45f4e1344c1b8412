/*
 * Checks that a ClipMuscleConstant keeps its stored layout through the binary transfer and the
 * type tree. Write and Read hand a ChainedAllocator to the transfer as user data, so the records
 * and arrays made during a transfer come from that chain. The tests compare byte counts, single
 * fields and a second write of the blob that was read; one edits the stored bytes by hand first.
 * Sizes and offsets are counted by hand in stored field order, so a change to the format must be
 * carried into them.
 */
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/kinetrel/animation/ClipMuscleConstant.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"

using namespace kinetrel;
using namespace kinetrel::animation;

namespace
{
// The stored size of a blob with empty arrays: the pose (816), five
// transforms, the average speed, the clip (32), six floats, the index table
// (4 + 134 * 4), two empty arrays and the nine flags with their padding.
const size_t kDefaultBlobSize = 816 + 5 * 48 + 16 + 32 + 24 + 540 + 4 + 4 + 12;

// The blob is not const because writing can change it: a null m_Clip gains a clip with a binding,
// made in chain. The chain must live as long as the blob is used.
std::vector<UInt8> Write(ClipMuscleConstant& blob, memory::ChainedAllocator& chain)
{
    return WriteTransfer([&](BinaryTransferWriter& transfer) {
        transfer.SetUserData(static_cast<memory::Allocator*>(&chain));
        transfer.Transfer(blob, "m_MuscleClip");
    });
}

// Returns what ReadTransfer reports, which the tests compare with the full byte count, so a read
// that stops early fails even if the fields look right.
long Read(ClipMuscleConstant& blob, const std::vector<UInt8>& bytes, memory::ChainedAllocator& chain)
{
    return ReadTransfer(bytes, [&](BinaryTransferReader& transfer) {
        // Has to come before Transfer, which needs the allocator for the clip, the binding and the
        // arrays it reads.
        transfer.SetUserData(static_cast<memory::Allocator*>(&chain));
        transfer.Transfer(blob, "m_MuscleClip");
    });
}

// The range is half open: an address equal to data + capacity is outside. Only the start address
// is tested, not the end of the object there, and a null block gives false.
bool InBlock(const memory::ChainedAllocator::Block* block, const void* address)
{
    const UInt8* at = static_cast<const UInt8*>(address);
    return block != nullptr && at >= block->data && at < block->data + block->capacity;
}
} // namespace

TEST(ClipMuscleConstant, ADefaultBlobWritesAnEmptyClipAndBinding)
{
    memory::ChainedAllocator chain(4096);
    ClipMuscleConstant* blob = CreateClipMuscleConstant(chain);
    ASSERT_NE(nullptr, blob);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blob) % 16);
    EXPECT_TRUE(blob->m_Clip.IsNull());
    std::vector<UInt8> bytes = Write(*blob, chain);
    // The terms add up to 1688 bytes.
    EXPECT_EQ(kDefaultBlobSize, bytes.size());
    ASSERT_FALSE(blob->m_Clip.IsNull()) << "writing makes the missing records";
    EXPECT_FALSE(blob->m_Clip->m_Binding.IsNull());

    memory::ChainedAllocator readChain(4096);
    readChain.Reserve(bytes.size());
    ClipMuscleConstant* read = CreateClipMuscleConstant(readChain);
    // Overwrites the fresh blob with values the stored bytes do not hold, so the checks after the
    // read prove that the fields came from the bytes and were not left over from creation.
    for (SInt32& index : read->m_IndexArray)
        index = 5;
    read->m_KeepOriginalPositionY = false;
    ASSERT_EQ(long(bytes.size()), Read(*read, bytes, readChain));
    EXPECT_EQ(1.0f, read->m_StopTime);
    for (SInt32 index : read->m_IndexArray)
        EXPECT_EQ(-1, index);
    EXPECT_TRUE(read->m_KeepOriginalPositionY);
    EXPECT_FALSE(read->m_Mirror || read->m_LoopBlend || read->m_HeightFromFeet);
    ASSERT_FALSE(read->m_Clip.IsNull());
    EXPECT_EQ(0u, read->m_Clip->m_StreamedClip.curveCount);
    EXPECT_EQ(0u, read->m_Clip->m_DenseClip.m_CurveCount);
    EXPECT_EQ(0u, read->m_Clip->m_Binding->m_Count);
    EXPECT_EQ(1.0f, read->m_DeltaPose.m_RootX.q.w);
    EXPECT_EQ(1.0f, read->m_DeltaPose.m_GoalArray[3].m_X.s.x);
    // Writing the read blob again must give the same bytes, which also covers fields not checked
    // one by one.
    EXPECT_EQ(bytes, Write(*read, readChain));
}

TEST(ClipMuscleConstant, ABlobReadIntoItsReservedSizeLiesInOneBlock)
{
    memory::ChainedAllocator chain(4096);
    ClipMuscleConstant* blob = CreateClipMuscleConstant(chain);
    Clip* clip = CreateClip(chain);
    blob->m_Clip = clip;
    blob->m_Clip->m_Binding = CreateValueArrayConstant(chain);
    float* samples = memory::AllocateArray<float>(chain, 3);
    // Gives 0, 0.5 and 1; the last one is looked up again after the read.
    for (int i = 0; i < 3; i++)
        samples[i] = 0.5f * i;
    // Count and link are separate fields and nothing ties them together here, so each array below
    // sets both.
    clip->m_DenseClip.m_SampleArraySize = 3;
    clip->m_DenseClip.m_SampleArray = samples;
    clip->m_DenseClip.m_CurveCount = 1;
    UInt32* stream = memory::AllocateArray<UInt32>(chain, 2);
    stream[0] = 7;
    stream[1] = 8;
    clip->m_StreamedClip.dataSize = 2;
    clip->m_StreamedClip.data = stream;
    ValueDelta* delta = memory::ConstructArray<ValueDelta>(chain, 1);
    delta->m_Stop = 2.0f;
    blob->m_ValueArrayDeltaCount = 1;
    blob->m_ValueArrayDelta = delta;
    SInt32* indices = memory::AllocateArray<SInt32>(chain, 1);
    indices[0] = 42;
    blob->m_AdditionalCurveIndexCount = 1;
    blob->m_AdditionalCurveIndexArray = indices;
    std::vector<UInt8> bytes = Write(*blob, chain);
    // On top of the default size: three floats (12), two stream words (8), one ValueDelta (8) and
    // one index (4), 1720 bytes in all.
    EXPECT_EQ(kDefaultBlobSize + 12 + 8 + 8 + 4, bytes.size());

    // Generous for the records' in-memory layout, as a stored size is.
    memory::ChainedAllocator readChain(4096);
    // Reserved before the first record is created, so that the blob itself and all that the read
    // adds can share the first block.
    readChain.Reserve(8192);
    ClipMuscleConstant* read = CreateClipMuscleConstant(readChain);
    ASSERT_EQ(long(bytes.size()), Read(*read, bytes, readChain));
    const memory::ChainedAllocator::Block* block = readChain.GetFirstBlock();
    // The current block is still the first one, so no further block was needed during the read.
    EXPECT_EQ(block, readChain.GetCurrentBlock());
    EXPECT_TRUE(InBlock(block, read->m_Clip.Get()));
    EXPECT_TRUE(InBlock(block, read->m_Clip->m_DenseClip.m_SampleArray.Get()));
    EXPECT_EQ(1.0f, read->m_Clip->m_DenseClip.m_SampleArray[2]);
    EXPECT_EQ(8u, read->m_Clip->m_StreamedClip.data[1]);
    EXPECT_EQ(2.0f, read->m_ValueArrayDelta[0].m_Stop);
    EXPECT_EQ(42, read->m_AdditionalCurveIndexArray[0]);
    EXPECT_EQ(bytes, Write(*read, readChain));
}

TEST(ClipMuscleConstant, GoalCountsPastFourReadFourAndStayInStep)
{
    memory::ChainedAllocator chain(4096);
    ClipMuscleConstant* blob = CreateClipMuscleConstant(chain);
    // A value other than the default, stored after the goals. It comes back as 0.25 only if the
    // reader skips the extra goals by exactly their size.
    blob->m_StartTime = 0.25f;
    std::vector<UInt8> bytes = Write(*blob, chain);
    // The goal count follows the root transform and the two look-at vectors;
    // store six goals, the two extra ones with weights that must not land.
    const size_t countAt = 48 + 32;
    ASSERT_EQ(4u, bytes[countAt]);
    // Changing one byte is enough, as the count is stored low byte first and both 4 and 6 fit in
    // it.
    bytes[countAt] = 6;
    std::vector<UInt8> extra;
    for (int goal = 0; goal < 2; goal++)
    {
        ByteBuilder record;
        // Twelve zero words and two weights make 14 words, the 56 bytes of one stored goal. The
        // weights are 3.0f, so one that landed in a kept goal would show up against the expected
        // 0.
        for (int i = 0; i < 12; i++)
            record.U32(0);
        record.U32(0x40400000u).U32(0x40400000u);
        extra.insert(extra.end(), record.bytes.begin(), record.bytes.end());
    }
    // Inserts behind the fourth goal: 80 + 4 + 4 * 56 = byte 308. The four goals before it stay as
    // written.
    bytes.insert(bytes.begin() + (long)(countAt + 4 + 4 * 56), extra.begin(), extra.end());

    memory::ChainedAllocator readChain(4096);
    ClipMuscleConstant* read = CreateClipMuscleConstant(readChain);
    ASSERT_EQ(long(bytes.size()), Read(*read, bytes, readChain));
    for (const human::HumanGoal& goal : read->m_DeltaPose.m_GoalArray)
        EXPECT_EQ(0.0f, goal.m_WeightT);
    EXPECT_EQ(0.25f, read->m_StartTime) << "the fields after the goals are in step";
    EXPECT_TRUE(read->m_KeepOriginalPositionY);
}

TEST(ClipMuscleConstant, TypeTreeNamesTheBlobsRecords)
{
    // A default blob is enough: the paths below m_Clip and m_Binding are expected although no clip
    // was made for it.
    ClipMuscleConstant blob;
    TypeTree tree;
    GenerateTypeTreeOf(blob, tree);
    EXPECT_EQ("ClipMuscleConstant", tree.m_Type);
    const struct
    {
        const char* path;
        const char* type;
    } nodes[] = {
        {"m_DeltaPose", "HumanPose"},
        {"m_DeltaPose.m_RootX.q", "float4"},
        {"m_DeltaPose.m_GoalArray", "staticvector"},
        {"m_DeltaPose.m_GoalArray.Array.data", "HumanGoal"},
        {"m_DeltaPose.m_LeftHandPose.m_DoFArray.Array.data", "float"},
        {"m_MotionStopX", "xform"},
        {"m_Clip", "OffsetPtr"},
        {"m_Clip.data", "Clip"},
        {"m_Clip.data.m_StreamedClip.data", "vector"},
        {"m_Clip.data.m_DenseClip.m_SampleArray.Array.data", "float"},
        {"m_Clip.data.m_Binding.data", "ValueArrayConstant"},
        {"m_Clip.data.m_Binding.data.m_ValueArray.Array.data", "ValueConstant"},
        {"m_IndexArray.Array.data", "SInt32"},
        {"m_ValueArrayDelta.Array.data", "ValueDelta"},
        {"m_HeightFromFeet", "bool"},
    };
    for (const auto& node : nodes)
    {
        const TypeTree* found = FindTypeTreeChildByPath(tree, node.path);
        // Stops the test at a missing path, since the next line dereferences the node.
        ASSERT_NE(nullptr, found) << node.path;
        EXPECT_EQ(node.type, found->m_Type) << node.path;
    }
    // The last flag carries the alignment that pads the nine one-byte flags to 12 bytes. A field
    // added after it would fail this check.
    EXPECT_EQ("m_HeightFromFeet", tree.m_Children.back().m_Name);
    EXPECT_NE(0, tree.m_Children.back().m_MetaFlag & kAlignAfterFlag);
}
