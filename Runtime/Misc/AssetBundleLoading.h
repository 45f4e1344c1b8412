#pragma once

// Opening asset bundles: uncompressed bundle files on disk ("TavroRaw"),
// bytes in memory through a web stream (an operation of the preload
// manager), and finished web streams. Each opened bundle's serialized files
// are registered with the persistent manager; a bundle that fails any check
// leaves none of them registered.

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/PreloadManager.h"

class TavroWebStream;

// Null without a message when the file cannot be opened; null with an
// engine error for everything else that is wrong with it.
AssetBundle* CreateAssetBundleFromFile(const std::string& path);
AssetBundle* CreateAssetBundleFromStream(TavroWebStream* stream, const std::string& name);

// The directory of an uncompressed bundle, parsed from its header and
// checked against the file's size; false with the error text otherwise (an
// empty text: the header is malformed and no message is due).
bool ReadAssetBundleFileDirectory(const std::string& path, std::vector<AssetBundleFileEntry>& entries,
                                  std::string& error);
bool IsValidAssetBundleDirectory(const std::vector<std::string>& names);

class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    // Copies the bytes into a web stream at once.
    AssetBundleCreateRequest(const UInt8* data, size_t size);
    ~AssetBundleCreateRequest() override;

    float GetProgress() override;
    void LoadOnThread() override;
    void FinishOnMainThread() override;
    bool NeedsMainThreadFinish() override { return true; }

    InstanceID GetAssetBundleInstanceID() const { return m_AssetBundle; }
    // Whether the request went to the preload manager.
    bool IsQueued() const { return m_Stream != nullptr; }

private:
    TavroWebStream* m_Stream;
    InstanceID m_AssetBundle;
};

// Starts a request and queues it; one reference for the caller.
AssetBundleCreateRequest* StartAssetBundleCreateRequest(const UInt8* data, size_t size);

// Compares a bundle's class hashes with the build settings' (manager slot
// 11); a class the build has no hash for passes.
bool CheckClassCompatibility(const std::vector<std::pair<SInt32, UInt32>>& classes);
bool CheckScriptCompatibility(const std::vector<AssetBundleScriptInfo>& scripts);

Object* GetAssetBundleMainAsset(AssetBundle& bundle);
void LoadAssetBundlePreloadRange(AssetBundle& bundle, const AssetInfo& info);

// Closes the bundle's files; with unloadAllLoadedObjects their loaded
// objects are destroyed, otherwise they stay as objects without a file. The
// bundle object itself is destroyed.
void UnloadAssetBundleFiles(AssetBundle& bundle, bool unloadAllLoadedObjects);
