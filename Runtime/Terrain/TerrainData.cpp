/*
 * Ties together the splat, tree, detail and heightmap parts of a terrain asset and tells its users
 * when something changed. Users are kept as instance IDs, and NotifyUsers sends each one that
 * still resolves a kTerrainChanged message with the change flags. A load on the loading thread is
 * split: ThreadAwake does the heavy mixing, and OnAwake completes it.
 */
#include "Runtime/Terrain/TerrainData.h"

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Terrain/TerrainManager.h"

IMPLEMENT_CLASS(TerrainData, kTerrainDataClassID)
IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

TerrainData::TerrainData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SplatDatabase(*this), m_TreeDatabase(*this),
      m_DetailDatabase(*this, m_TreeDatabase), m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    // Users hear of the destruction before any part is gone.
    NotifyUsers(kTerrainWillBeDestroyed);
    m_Users.clear();
}

template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kHideInEditorMask);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kHideInEditorMask);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kHideInEditorMask);
    // Counts that disagree with the sizes would be read out of bounds later.
    if constexpr (TransferFunction::IsReading())
        m_Heightmap.ValidateLoaded();
}

// The terrain manager lives from here to CleanupClass, which deletes it and clears the pointer.
void TerrainData::InitializeClass()
{
    SetITerrainManager(new TerrainManager());
}

void TerrainData::CleanupClass()
{
    delete GetITerrainManager();
    SetITerrainManager(nullptr);
}

// Bit 1 of the mode tells the two load paths apart. After a loading-thread load the base map is
// already mixed and only needs uploading. Otherwise AwakeFromLoad marks it dirty, and the last
// call mixes and uploads it, so AwakeFromLoad has to come first.
void TerrainData::OnAwake(int mode)
{
    Super::OnAwake(mode);
    const bool loadedOnLoadingThread = (mode & 2) != 0;
    m_SplatDatabase.AwakeFromLoad(mode);
    m_DetailDatabase.SetDirty();
    if (loadedOnLoadingThread)
        m_DetailDatabase.RefreshPrototypesIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    NotifyUsers(kTerrainChangedEverything);
    m_Heightmap.RefreshPhysics();
    if (loadedOnLoadingThread)
        m_SplatDatabase.UploadBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::ThreadAwake()
{
    // Mixes without uploading; OnAwake does the upload later.
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDirty();
    m_DetailDatabase.PreloadTextureAtlas();
}

void TerrainData::AddUser(Tavro::GameObject* user)
{
    // A null user is entered as ID 0, matching RemoveUser and HasUser.
    m_Users.insert(user != nullptr ? user->GetInstanceID() : 0);
}

void TerrainData::RemoveUser(Tavro::GameObject* user)
{
    m_Users.erase(user != nullptr ? user->GetInstanceID() : 0);
}

bool TerrainData::HasUser(Tavro::GameObject* user) const
{
    return m_Users.count(user != nullptr ? user->GetInstanceID() : 0) != 0;
}

void TerrainData::NotifyUsers(int flags)
{
    // Handlers may add or remove users while the message goes round: walk a
    // copy, and skip users removed on the way.
    const std::vector<SInt32> users(m_Users.begin(), m_Users.end());
    for (SInt32 id : users)
    {
        if (m_Users.count(id) == 0)
            continue;
        // Going through the ID yields null for a game object that no longer exists, so a user that
        // never removed itself is passed over.
        Tavro::GameObject* gameObject = PPtr<Tavro::GameObject>(id);
        if (gameObject == nullptr)
            continue;
        MessageData data;
        data.SetInt(flags);
        gameObject->SendMessageToComponents(kTerrainChanged, data);
    }
}
