#pragma once

// Fixtures of the asset-loading tests: the serialization test classes with
// the real AssetBundle, ResourceManager and PreloadData classes, a
// persistent manager and a folder per test, and a writer of uncompressed
// bundle files around serialized files.

#include <string>
#include <vector>

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetClassRegistration.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/Tests/SerializeObjectTestSupport.h"

inline void AppendU32(std::vector<UInt8>& out, UInt32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(UInt8(value >> shift));
}

inline void AppendText(std::vector<UInt8>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

struct BundleFilePart
{
    std::string name;
    std::vector<UInt8> bytes;
};

// The uncompressed bundle layout: a 43-byte fixed header, one level, the
// complete size and the directory size, then the directory and the files.
inline std::vector<UInt8> BuildRawBundleBytes(const std::vector<BundleFilePart>& files,
                                              const std::string& signature = "TavroRaw")
{
    std::vector<UInt8> directory;
    AppendU32(directory, UInt32(files.size()));
    size_t directorySize = 4;
    for (const BundleFilePart& file : files)
        directorySize += file.name.size() + 1 + 8;
    UInt32 offset = UInt32(directorySize);
    for (const BundleFilePart& file : files)
    {
        AppendText(directory, file.name);
        AppendU32(directory, offset);
        AppendU32(directory, UInt32(file.bytes.size()));
        offset += UInt32(file.bytes.size());
    }
    const UInt32 headerSize = 43 + 8 + 8;
    std::vector<UInt8> out;
    AppendText(out, signature);
    AppendU32(out, 3);
    AppendText(out, "3.x.x");
    AppendText(out, "2.1.3k5");
    AppendU32(out, 0);
    AppendU32(out, headerSize);
    AppendU32(out, 1);
    AppendU32(out, 1);
    AppendU32(out, headerSize + offset);
    AppendU32(out, headerSize + offset);
    AppendU32(out, headerSize + offset);
    AppendU32(out, UInt32(directory.size()));
    out.insert(out.end(), directory.begin(), directory.end());
    for (const BundleFilePart& file : files)
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    return out;
}

inline void RegisterAssetTestClasses()
{
    Object::CleanupAllClasses();
    RegisterMaximumClassID(kLargestEditorClassID);
    Object::RegisterClassCallbacks(kTextAssetClassID, AddSerializeTestClassRecords, nullptr, nullptr, nullptr);
    RegisterAssetClasses();
    Object::InitializeAllClasses();
}

class AssetFixture : public PersistentFixture
{
protected:
    void SetUp() override
    {
        PersistentFixture::SetUp();
        RegisterAssetTestClasses();
    }
    void TearDown() override
    {
        ReleasePreloadManager();
        PersistentFixture::TearDown();
    }

    // The serialized file of a bundle: the AssetBundle object at local ID 1
    // naming "Assets/Hero" (an asset at local ID 2 with a texture at 3 to
    // read first) as its main asset. Written, read back as bytes, and the
    // manager restarted so nothing of it stays loaded.
    std::vector<UInt8> WriteBundleFile(const std::string& name)
    {
        AssetBundle* bundle = Object::Produce<AssetBundle>();
        TestAsset* hero = Make<TestAsset>(7, "hero");
        TestTexture* skin = Make<TestTexture>(8, "skin");
        hero->m_Strong = PPtr<Object>(skin);
        AssetInfo info;
        info.preloadIndex = 0;
        info.preloadSize = 2;
        info.asset = PPtr<Object>(hero);
        bundle->m_PreloadTable = {PPtr<Object>(skin), PPtr<Object>(hero)};
        bundle->m_Container.insert(std::make_pair(std::string("assets/hero"), info));
        bundle->m_MainAsset = info;
        std::string path = PathIn(name);
        EXPECT_TRUE(Manager().MakeObjectPersistent(bundle->GetInstanceID(), path, 1));
        EXPECT_TRUE(Manager().MakeObjectPersistent(hero->GetInstanceID(), path, 2));
        EXPECT_TRUE(Manager().MakeObjectPersistent(skin->GetInstanceID(), path, 3));
        EXPECT_TRUE(Manager().WriteFile(path));
        std::vector<UInt8> bytes = ReadFileBytes(path);
        RestartManager();
        return bytes;
    }

    std::string WriteBundle(const std::string& fileName, const std::vector<BundleFilePart>& files)
    {
        std::string path = PathIn(fileName);
        WriteFileBytes(path, BuildRawBundleBytes(files));
        return path;
    }
};
