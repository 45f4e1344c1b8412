#pragma once

// The index object of an asset bundle: which assets it holds under which
// lower-case paths, which objects must be read before each asset, its main
// asset and the class and script versions it was built against. At run time
// it also owns where its files came from, which unloading closes.

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Misc/AssetContainer.h"

class TavroWebStream;

struct AssetInfo
{
    DECLARE_SERIALIZE(AssetInfo)
    SInt32 preloadIndex = 0;
    SInt32 preloadSize = 0;
    PPtr<Object> asset;
};

struct AssetBundleScriptInfo
{
    DECLARE_SERIALIZE_NO_PPTR(AssetBundleScriptInfo)
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    UInt32 hash = 0;
};

// One serialized file stored inside an uncompressed bundle file.
struct AssetBundleFileEntry
{
    std::string name;
    SInt32 offset = 0;
    SInt32 size = 0;
};

class AssetBundle : public NamedObject
{
    REGISTER_DERIVED_CLASS(AssetBundle, NamedObject)
    DECLARE_OBJECT_SERIALIZE(AssetBundle)
public:
    typedef std::multimap<std::string, AssetInfo> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    // Releases the source stream; files on disk are closed by unloading.
    ~AssetBundle() override;
    // The unused-asset collection follows a loaded bundle's references, so
    // its assets stay loaded until the bundle is unloaded (as a leaf it let
    // them go while scripts could still load them from it).
    bool KeepWithoutFollowingReferences() const override { return false; }

    Range GetPathRange(const std::string& path) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }

    // The file sources. A stream is retained by the bundle.
    void SetSourceStream(TavroWebStream* stream);
    TavroWebStream* GetSourceStream() const { return m_SourceStream; }
    void SetSourceFiles(const std::vector<AssetBundleFileEntry>& files) { m_SourceFiles = files; }
    std::vector<AssetBundleFileEntry>& GetSourceFiles() { return m_SourceFiles; }
    // The serialized files the bundle opened, whatever their source.
    void SetOpenedPaths(const std::vector<std::string>& paths) { m_OpenedPaths = paths; }
    std::vector<std::string>& GetOpenedPaths() { return m_OpenedPaths; }

    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<SInt32, UInt32>> m_ClassCompatibility;

private:
    TavroWebStream* m_SourceStream;
    std::vector<AssetBundleFileEntry> m_SourceFiles;
    std::vector<std::string> m_OpenedPaths;
};
