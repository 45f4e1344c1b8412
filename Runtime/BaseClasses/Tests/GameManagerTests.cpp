/*
 * Tests the manager slots: how their class IDs are looked up from class names, how a stored
 * manager leaves them on destruction, and how the manager classes behave when created by ID. The
 * slots are global, and the fixture supplies the class registry that the lookups depend on.
 */
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

typedef ClassRegistryFixture GameManagerTest;

TEST_F(GameManagerTest, SlotClassIDsComeFromTheClassNames)
{
    struct Case
    {
        int slot;
        ClassID classID;
    };
    const Case cases[] = {{0, 129}, {2, 78}, {5, 116}, {12, 52}, {17, 126}, {18, 29}, {22, 196}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.classID, GetContextManagerClassID(c.slot)) << c.slot;
        EXPECT_EQ(c.classID, Object::ClassNameToClassID(GetManagerContextSlotClassName(c.slot)));
    }
    // An unregistered class leaves -1.
    Object::CleanupAllClasses();
    // Only this class is registered again before the IDs are recomputed. Slot 2 finds 78 once
    // more, while slot 17, which held 126 above, must drop to -1 instead of keeping its old ID.
    TagManager::RegisterClass();
    Object::InitializeAllClasses();
    InitializeManagerContextClassIDs();
    EXPECT_EQ(78, GetContextManagerClassID(2));
    EXPECT_EQ(-1, GetContextManagerClassID(17));
    EXPECT_EQ(-1, GetContextManagerClassID(23));
}

TEST_F(GameManagerTest, DestroyingAManagerEmptiesItsSlots)
{
    TagManager* manager = Object::Produce<TagManager>();
    SetContextManager(ManagerContext::kRenderSettings, manager);
    // One manager sits in two slots, so its deletion has to clear every match and not stop at the
    // first.
    SetContextManager(ManagerContext::kTagManager, manager);
    EXPECT_EQ(manager, GetContextManager(19));
    EXPECT_EQ(manager, GetContextManagerPtr(2));
    DeleteObject(manager);
    EXPECT_EQ(nullptr, GetContextManager(19));
    EXPECT_EQ(nullptr, GetContextManagerForward(2));
    // Indices just outside either end of the table give null.
    EXPECT_EQ(nullptr, GetContextManager(-1));
    EXPECT_EQ(nullptr, GetContextManager(ManagerContext::kManagerCount));
}

TEST_F(GameManagerTest, ManagerBasesAreAbstractAndNamedAfterTheirClass)
{
    for (ClassID id : {kGameManagerClassID, kGlobalGameManagerClassID, kLevelGameManagerClassID})
        EXPECT_EQ(nullptr, Object::CreateByClassID(id, 0, kMemBaseObject, kCreateOnMainThread)) << id;
    Object* manager = Object::CreateByClassID(kTagManagerClassID, 0, kMemBaseObject, kCreateOnMainThread);
    ASSERT_NE(nullptr, manager);
    // No name was set, so the text comes from the class.
    EXPECT_STREQ("TagManager", manager->GetName());
    EXPECT_TRUE(manager->IsDerivedFrom(kGlobalGameManagerClassID));
    EXPECT_TRUE(manager->IsDerivedFrom(kGameManagerClassID));
    EXPECT_FALSE(static_cast<GameManager*>(manager)->Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 10.0f, -1));
    DeleteObject(manager);
    EXPECT_TRUE(IsPlayModeActive());
}
