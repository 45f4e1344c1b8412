/*
 * Tests resource lookup by path, the loading of dependencies, and built-in resources found by
 * class and name. Most tests write objects to a file, restart the persistent manager and read
 * back, so that an object absent from the ID map before a call and present after it was loaded by
 * that call. Pointers made before the restart are not used after it; IDs are worked out again from
 * the file path and local ID. The fixture rebuilds the class registry, because the built-in tests
 * need material, font and mesh classes.
 */
#include "Runtime/Misc/ResourceManager.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/Tests/AssetLoadingTestSupport.h"

namespace
{
// One template under three class IDs: the types behave alike, so a lookup can tell them apart by
// class ID alone.
typedef SerTestObject<kMaterialClassID> TestMaterial;
typedef SerTestObject<kFontClassID> TestFont;
typedef SerTestObject<kMeshClassID> TestMesh;

// Registers the usual serialization test classes first, then the three extra ones as children of
// the named object class.
void AddBuiltinTestClasses()
{
    AddSerializeTestClassRecords();
    Object::AddClassToRegistry(kMaterialClassID, kNamedObjectClassID, "Material", int(sizeof(TestMaterial)),
                               &TestMaterial::Produce, false);
    Object::AddClassToRegistry(kFontClassID, kNamedObjectClassID, "Font", int(sizeof(TestFont)), &TestFont::Produce,
                               false);
    Object::AddClassToRegistry(kMeshClassID, kNamedObjectClassID, "Mesh", int(sizeof(TestMesh)), &TestMesh::Produce,
                               false);
}

class ResourceManagerTests : public AssetFixture
{
protected:
    void SetUp() override
    {
        AssetFixture::SetUp();
        // The base SetUp has already filled the registry. It has to be emptied before callbacks
        // are registered again, and InitializeAllClasses comes last because it works from what was
        // registered.
        Object::CleanupAllClasses();
        RegisterMaximumClassID(kLargestEditorClassID);
        // The callback slot of one class is used to add the records of several, so the extra types
        // need no registration calls of their own.
        Object::RegisterClassCallbacks(kTextAssetClassID, AddBuiltinTestClasses, nullptr, nullptr, nullptr);
        RegisterAssetClasses();
        Object::InitializeAllClasses();
    }
};
} // namespace

TEST_F(ResourceManagerTests, ContainersKeepStoredOrderUnderEqualPathsThroughAFile)
{
    TestTexture* texture = Make<TestTexture>(1, "texture");
    TestAsset* other = Make<TestAsset>(2, "other");
    ResourceManager* manager = Object::Produce<ResourceManager>();
    // The first two paths differ by case alone and count as equal, so their stored order, texture
    // before other, is what the file must preserve.
    manager->AddResource("Tiles/East", texture);
    manager->AddResource("tiles/east", other);
    manager->AddResource("tiles/west", other);
    manager->AddDependencies(other->GetInstanceID(), {texture->GetInstanceID()});
    std::string path = PathIn("mainData");
    ASSERT_TRUE(Manager().MakeObjectPersistent(manager->GetInstanceID(), path, 15));
    ASSERT_TRUE(Manager().MakeObjectPersistent(texture->GetInstanceID(), path, 20));
    ASSERT_TRUE(Manager().MakeObjectPersistent(other->GetInstanceID(), path, 21));
    ASSERT_TRUE(Manager().WriteFile(path));
    RestartManager();

    ResourceManager* read =
        dynamic_cast<ResourceManager*>(LoadPersistentObject(Manager().PathAndLocalIDToInstanceID(path, 15)));
    ASSERT_NE(nullptr, read);
    // A third spelling finds both entries. Local ID 20 must come before 21, the order in which
    // they were added.
    ResourceManager::Range range = read->GetPathRange("TILES/east");
    ASSERT_EQ(2, std::distance(range.first, range.second));
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID(path, 20), range.first->second.GetInstanceID());
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID(path, 21), std::next(range.first)->second.GetInstanceID());
    EXPECT_EQ(3, std::distance(read->GetAll().first, read->GetAll().second));
    // An extension is not stripped: "tiles/east.png" gives an empty range, although "tiles/east"
    // has two entries.
    range = read->GetPathRange("tiles/east.png");
    EXPECT_EQ(range.first, range.second);

    // Dependencies load on request, and only then.
    SInt32 textureID = Manager().PathAndLocalIDToInstanceID(path, 20);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(textureID));
    read->PreloadDependencies(Manager().PathAndLocalIDToInstanceID(path, 21));
    EXPECT_NE(nullptr, LookUpObjectInIDMap(textureID));
}

TEST_F(ResourceManagerTests, DependencyCyclesLoadEachOnce)
{
    TestAsset* a = Make<TestAsset>(1);
    TestAsset* b = Make<TestAsset>(2);
    ResourceManager* manager = Object::Produce<ResourceManager>();
    manager->AddDependencies(a->GetInstanceID(), {b->GetInstanceID(), 0});
    manager->AddDependencies(b->GetInstanceID(), {a->GetInstanceID()});
    // The two assets need each other, and one list also holds a 0. Returning at all shows that the
    // cycle is broken; the next call shows that an ID without dependencies is harmless.
    manager->PreloadDependencies(a->GetInstanceID());
    manager->PreloadDependencies(12345);
    EXPECT_EQ(2u, manager->GetDependentAssets().size());
    // The entries are kept in rising order of instance ID.
    EXPECT_LT(manager->GetDependentAssets()[0].m_Object.GetInstanceID(),
              manager->GetDependentAssets()[1].m_Object.GetInstanceID());
}

// Dependencies load depth first in their stored order, each once, the asset
// itself too when a cycle leads back to it while it is not in memory.
TEST_F(ResourceManagerTests, DependenciesLoadDepthFirstInStoredOrder)
{
    std::string path = PathIn("mainData");
    ResourceManager* manager = Object::Produce<ResourceManager>();
    ASSERT_TRUE(Manager().MakeObjectPersistent(manager->GetInstanceID(), path, 15));
    std::vector<TestAsset*> assets;
    for (SInt32 local = 1; local <= 5; local++)
    {
        assets.push_back(Make<TestAsset>(local));
        ASSERT_TRUE(Manager().MakeObjectPersistent(assets.back()->GetInstanceID(), path, local));
    }
    // Local IDs start at 1 and the vector at 0, so id(1) reads assets[0]. It follows the object
    // pointers, so it may be used only before the restart.
    auto id = [&](int local) { return assets[local - 1]->GetInstanceID(); };
    // 1 needs 2, 3 and 4; 2 needs 5; 3 leads back to 1.
    manager->AddDependencies(id(1), {id(2), id(3), id(4)});
    manager->AddDependencies(id(2), {id(5)});
    manager->AddDependencies(id(3), {id(1)});
    ASSERT_TRUE(Manager().WriteFile(path));
    RestartManager();
    ResourceManager* read =
        dynamic_cast<ResourceManager*>(LoadPersistentObject(Manager().PathAndLocalIDToInstanceID(path, 15)));
    ASSERT_NE(nullptr, read);
    // Reading the manager can log an awake of its own, which must not count among the
    // dependencies.
    AwakeLog().clear();
    read->PreloadDependencies(Manager().PathAndLocalIDToInstanceID(path, 1));
    std::vector<SInt32> loaded;
    for (const AwakeRecord& record : AwakeLog())
        loaded.push_back(record.instanceID);
    std::vector<SInt32> expected;
    // Asset 1 is not loaded for being asked about. Its list brings 2, then 5 through 2, then 3,
    // then 1 itself through 3, and last 4.
    for (SInt32 local : {2, 5, 3, 1, 4})
        expected.push_back(Manager().PathAndLocalIDToInstanceID(path, local));
    EXPECT_EQ(expected, loaded);
}

// A shared beginning is not enough: "tilesets/a" starts with "tiles" but lies outside it, since
// the folder name must be followed by a slash or the end of the key. Case is ignored.
TEST_F(ResourceManagerTests, FolderMatchesTheFolderAndBelowOnly)
{
    const struct
    {
        const char* key;
        const char* folder;
        bool inside;
    } cases[] = {
        {"tiles", "tiles", true},       {"tiles/east", "tiles", true}, {"tilesets/a", "tiles", false},
        {"anything", "", true},         {"til", "tiles", false},       {"Tiles/East", "tiles/east", true},
        {"tiles/east/x", "tiles/east", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, ResourcePathIsInFolder(c.key, c.folder)) << c.key << " in " << c.folder;
}

TEST_F(ResourceManagerTests, BuiltinResourcesByClassAndName)
{
    // Before InitializeResources a lookup returns null and stays silent.
    BuiltinResourceManager early;
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, early.GetResource(kFontClassID, "Arial.ttf"));
        EXPECT_EQ("", console.Text());
    }

    std::string file = PathIn("default resources");
    // The objects are made without the names asked for below, so the lookup depends on their local
    // IDs in the file; with other numbers they would not be found.
    ASSERT_TRUE(Manager().MakeObjectPersistent(Make<TestMaterial>(1)->GetInstanceID(), file, 10100));
    ASSERT_TRUE(Manager().MakeObjectPersistent(Make<TestFont>(2)->GetInstanceID(), file, 10102));
    ASSERT_TRUE(Manager().MakeObjectPersistent(Make<TestTexture>(3)->GetInstanceID(), file, 10103));
    ASSERT_TRUE(Manager().WriteFile(file));
    RestartManager();
    // Points the built-in path at the test's own file, and has to be in place before resources are
    // asked for.
    Manager().SetPathRemap(kBuiltinResourcesPath, file);

    BuiltinResourceManager builtin;
    builtin.InitializeResources();
    ConsoleCapture console;
    // One name stands for three resources, so the class has to take part in the lookup.
    Object* font = builtin.GetResource(kFontClassID, "Arial.ttf");
    Object* material = builtin.GetResource(kMaterialClassID, "Arial.ttf");
    Object* texture = builtin.GetResource(kTexture2DClassID, "Arial.ttf");
    ASSERT_NE(nullptr, font);
    ASSERT_NE(nullptr, material);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(kFontClassID, font->GetClassID());
    EXPECT_EQ(kMaterialClassID, material->GetClassID());
    EXPECT_NE(static_cast<void*>(texture), static_cast<void*>(font));
    EXPECT_EQ(font, builtin.GetResource(kFontClassID, "Arial.ttf"));
    // A known name under the wrong class, or in the wrong case, gives null without a message. Case
    // counts here, unlike in the resource paths above.
    EXPECT_EQ(nullptr, builtin.GetResource(kMeshClassID, "Arial.ttf"));
    EXPECT_EQ(nullptr, builtin.GetResource(kFontClassID, "arial.ttf"));
    EXPECT_EQ("", console.Text());
    // In the table, not in the file.
    EXPECT_EQ(nullptr, builtin.GetResource(kMeshClassID, "Cube.fbx"));
    EXPECT_NE(std::string::npos, console.Text().find("The resource Cube.fbx could not be loaded from the resource file!"));
}
