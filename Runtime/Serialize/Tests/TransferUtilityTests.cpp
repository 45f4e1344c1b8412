/*
 * Runs the object services on live test objects: copying between two objects, reading from arrays
 * of the wrong length, collecting strong references, finding type tree paths and querying the name
 * registries. The objects come from the fixture's Make, and the outcome is judged by the fields,
 * by the captured console text and by the awake log, which shows whether a copy got as far as its
 * last step.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/Tests/SerializeObjectTestSupport.h"

namespace
{
typedef PersistentFixture TransferUtilityTests;

struct Curve
{
    DECLARE_SERIALIZE_NO_PPTR(Curve)
    float m_Time = 0;
    float m_Value = 0;
};
template<class TransferFunction>
void Curve::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Time);
    TRANSFER(m_Value);
}
struct Animated
{
    DECLARE_SERIALIZE_NO_PPTR(Animated)
    Curve m_Curve;
    Curve m_Other;
};
template<class TransferFunction>
void Animated::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Curve);
    TRANSFER(m_Other);
}
} // namespace

TEST_F(TransferUtilityTests, CopyBetweenDifferentClassesChangesNothing)
{
    TestCamera* camera = Make<TestCamera>(1, "camera");
    TestLight* light = Make<TestLight>(2, "light");
    ConsoleCapture console;
    CopySerializedObject(*camera, *light);
    EXPECT_TRUE(console.Contains("Source and Destination Types do not match"));
    EXPECT_EQ(2, light->m_Value);
    EXPECT_EQ("light", light->m_Name);
    // The class check comes before any bytes move, so the target is neither changed nor awakened.
    EXPECT_TRUE(AwakeLog().empty());
}

TEST_F(TransferUtilityTests, CopyBetweenScriptsNeedsEqualLayouts)
{
    TestBehaviour* source = Make<TestBehaviour>(7, "source");
    source->m_Numbers = {4, 5};
    TestBehaviour* different = Make<TestBehaviour>(1, "different");
    // Both objects have the same class id; this flag gives one of them a different field layout,
    // which only the type tree comparison can notice.
    different->m_ExtraField = true;
    {
        ConsoleCapture console;
        CopySerializedObject(*source, *different);
        EXPECT_TRUE(console.Contains("Source and Destination Types do not match"));
        EXPECT_EQ(1, different->m_Value);
    }
    TestBehaviour* same = Make<TestBehaviour>(1, "same");
    ConsoleCapture console;
    CopySerializedObject(*source, *same);
    EXPECT_EQ("", console.Text());
    EXPECT_EQ(7, same->m_Value);
    EXPECT_EQ("source", same->m_Name);
    EXPECT_EQ(std::vector<SInt32>({4, 5}), same->m_Numbers);
    // One record only: the refused copy woke nothing, and 4 is the value CopySerializedObject
    // passes to OnAwake.
    EXPECT_EQ((std::vector<AwakeRecord>{{same->GetInstanceID(), kMonoBehaviourClassID, 4}}), AwakeLog());
}

TEST_F(TransferUtilityTests, ReadingFromLongerAndShorterArrays)
{
    TestAsset* source = Make<TestAsset>(9, "data");
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));

    std::vector<UInt8> longer = bytes;
    // Spare bytes at the end are accepted, since a read fails only when it runs past the data or
    // the reader reports a fault.
    longer.resize(bytes.size() + 16, 0xCD);
    TestAsset* target = Make<TestAsset>(0);
    {
        ConsoleCapture console;
        EXPECT_TRUE(ReadObjectFromVector(*target, longer));
        EXPECT_EQ("", console.Text());
        EXPECT_EQ(9, target->m_Value);
    }
    std::vector<UInt8> shorter(bytes.begin(), bytes.begin() + 4);
    TestAsset* other = Make<TestAsset>(3, "keep");
    ConsoleCapture console;
    EXPECT_FALSE(ReadObjectFromVector(*other, shorter));
    EXPECT_TRUE(console.Contains("The file 'MemoryStream' is corrupted!"));
    EXPECT_TRUE(console.Contains("Error while reading serialized data."));
    // The first 4 bytes hold m_Value, so 9 has replaced 3 before the name runs out of data. A
    // failed read leaves the object partly overwritten, not as it was.
    EXPECT_EQ(9, other->m_Value);
    EXPECT_EQ("", other->m_Name);
}

TEST_F(TransferUtilityTests, CollectFollowsOnlyStrongReferences)
{
    TestAsset* a = Make<TestAsset>(1);
    TestAsset* b = Make<TestAsset>(2);
    TestAsset* weakOnly = Make<TestAsset>(3);
    a->m_Weak = PPtr<Object>(weakOnly);
    std::set<SInt32> ids;
    CollectReferencedInstanceIDs(*a, ids);
    EXPECT_EQ(std::set<SInt32>({a->GetInstanceID()}), ids);

    // Mutual strong references: each once.
    a->m_Strong = PPtr<Object>(b);
    b->m_Strong = PPtr<Object>(a);
    // The collector does not walk on from an id that is already in the set. With a's id left over
    // from the first call, it would stop at a and never reach b.
    ids.clear();
    CollectReferencedInstanceIDs(*a, ids);
    EXPECT_EQ(std::set<SInt32>({a->GetInstanceID(), b->GetInstanceID()}), ids);
}

TEST_F(TransferUtilityTests, TypeTreeOfAnObjectAndPaths)
{
    TestAsset* asset = Make<TestAsset>(1);
    TypeTree tree;
    GenerateTypeTree(*asset, tree);
    EXPECT_EQ("TextAsset", tree.m_Type);
    const TypeTree* strong = FindTypeTreeChildByPath(tree, "m_Strong");
    ASSERT_NE(nullptr, strong);
    EXPECT_EQ("PPtr<Object>", strong->m_Type);
    EXPECT_EQ(8, strong->m_ByteSize);
    EXPECT_TRUE(strong->m_MetaFlag & kStrongReferenceFlag);
    ASSERT_NE(nullptr, FindTypeTreeChildByPath(tree, "m_Strong.m_PathID"));
    // An offset of -1 would mean that the field lies outside the size recorded for the class.
    EXPECT_GE(FindTypeTreeChildByPath(tree, "m_Value")->m_ByteOffset, 0);

    Animated animated;
    GenerateTypeTreeOf(animated, tree);
    const TypeTree* time = FindTypeTreeChildByPath(tree, "m_Curve.m_Time");
    ASSERT_NE(nullptr, time);
    EXPECT_EQ("m_Time", time->m_Name);
    EXPECT_EQ(nullptr, FindTypeTreeChildByPath(tree, "m_Curve.m_Missing"));
    EXPECT_EQ(nullptr, FindTypeTreeChildByPath(tree, ""));
}

TEST_F(TransferUtilityTests, NameRegistries)
{
    EXPECT_TRUE(IsAllowedTypeConversion("PPtr<FileTexture>", "PPtr<Texture2D>"));
    EXPECT_TRUE(IsAllowedTypeConversion("PPtr<FileTexture>", "PPtr<Texture>"));
    EXPECT_TRUE(IsAllowedTypeConversion("Generic Mono", "RectOffset"));
    EXPECT_FALSE(IsAllowedTypeConversion("PPtr<Texture2D>", "PPtr<FileTexture>"));
    RegisterAllowedFieldRename("Camera", "is ortho graphic", "orthographic");
    EXPECT_TRUE(IsAllowedFieldRename("Camera", "is ortho graphic", "orthographic"));
    // A rename is stored per class, so Camera's does not apply to Light.
    EXPECT_FALSE(IsAllowedFieldRename("Light", "is ortho graphic", "orthographic"));
}
