/*
 * Pins the byte layout, read behaviour and type tree of a behaviour's base fields. The fixture
 * attaches one behaviour to a fresh game object for each test, so the owner reference has a real
 * instance ID to store. Tests then write the behaviour to bytes, read hand-built bytes back into
 * it, or generate its type tree, and compare the result with literal expectations.
 */
#include "Runtime/GameCode/Behaviour.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"

namespace
{
// The smallest concrete behaviour: it keeps no list of its own.
class StoredBehaviour : public Tavro::Behaviour
{
public:
    // The fixture holds this object as a plain member instead of making it with Object::Produce,
    // so the constructor allocates the instance ID itself.
    StoredBehaviour() : Behaviour(kMemBaseObject, kCreateOnMainThread) { Object::AllocateInstanceID(this); }

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class BehaviourStoredFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        gameObject = Object::Produce<Tavro::GameObject>();
        gameObject->Reset();
        gameObject->AddComponentInternal(&behaviour);
    }
    void TearDown() override
    {
        // The behaviour belongs to the fixture and outlives this function, so it is detached
        // before the game object is deleted. Index 0 is removed each time because the list
        // shrinks.
        while (gameObject->GetComponentCount() > 0)
            gameObject->RemoveComponentAtIndex(0);
        DeleteObject(gameObject);
        Object::CleanupAllClasses();
    }

    std::vector<UInt8> Stored(bool enabled, UInt32 options = 0)
    {
        behaviour.SetEnabled(enabled);
        std::vector<UInt8> bytes;
        EXPECT_TRUE(WriteObjectToVector(behaviour, bytes, options));
        return bytes;
    }

    Tavro::GameObject* gameObject = nullptr;
    StoredBehaviour behaviour;
};
} // namespace

TEST_F(BehaviourStoredFormTest, OwnerThenEnabledByteThenAlignment)
{
    // The component's owner reference, the enabled flag as one byte, and
    // padding to four bytes: the layout stored level files hold.
    UInt32 owner = UInt32(gameObject->GetInstanceID());
    // The owner takes two 32-bit words, the ID and a zero, so the whole is 4 + 4 + 1 + 3 = 12
    // bytes.
    EXPECT_EQ(ByteBuilder().U32(owner).U32(0).U8(1).Zeros(3).bytes, Stored(true));
    EXPECT_EQ(ByteBuilder().U32(owner).U32(0).U8(0).Zeros(3).bytes, Stored(false));
    // Without owner references only the flag and its padding are left.
    EXPECT_EQ(ByteBuilder().U8(1).Zeros(3).bytes, Stored(true, kSkipOwnerReferences));
}

TEST_F(BehaviourStoredFormTest, ReadingSetsTheEnabledFlag)
{
    struct Case
    {
        UInt8 stored;
        // The second 0 resets the flag, so the stored 2 must itself turn it on: any nonzero byte
        // reads as enabled.
        bool enabled;
    } cases[] = {{0, false}, {1, true}, {0, false}, {2, true}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes = ByteBuilder().U8(c.stored).Zeros(3).bytes;
        ASSERT_TRUE(ReadObjectFromVector(behaviour, bytes, kSkipOwnerReferences)) << int(c.stored);
        EXPECT_EQ(c.enabled, behaviour.GetEnabled()) << int(c.stored);
    }
}

TEST_F(BehaviourStoredFormTest, ReadingTooFewBytesFails)
{
    ConsoleCapture capture;
    // Eight bytes cover the owner reference and end just where the flag should start.
    std::vector<UInt8> ownerOnly = ByteBuilder().U32(UInt32(gameObject->GetInstanceID())).U32(0).bytes;
    EXPECT_FALSE(ReadObjectFromVector(behaviour, ownerOnly));
    EXPECT_NE(std::string::npos, capture.Text().find("Error while reading serialized data."));
}

TEST_F(BehaviourStoredFormTest, TypeTreeNamesTheOwnerAndTheFlag)
{
    TypeTree tree;
    GenerateTypeTree(behaviour, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    const std::vector<std::string> expected = {"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8"};
    EXPECT_EQ(expected, names);
    // Stops the test here if the count is wrong, since back() on an empty list is undefined.
    ASSERT_EQ(2u, tree.m_Children.size());
    const TypeTree& enabled = tree.m_Children.back();
    EXPECT_EQ(1, enabled.m_ByteSize);
    // The flag's own meta flags, and the alignment after it.
    EXPECT_EQ(257, enabled.m_MetaFlag & 257);
    EXPECT_NE(0, enabled.m_MetaFlag & kAlignAfterFlag);
}
