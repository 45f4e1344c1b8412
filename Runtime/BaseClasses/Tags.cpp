/*
 * Keeps program-wide maps between tag names and IDs and between layer names and indices, and saves
 * and loads them through TagManager::Transfer. Lookups and registrations go through Tables(),
 * which builds the tables on first use; CleanupTagsAndLayers frees them. A read first restores the
 * built-in entries and then registers the stored names on top, so on a clash the built-in entry
 * stays.
 */
#include "Runtime/BaseClasses/Tags.h"

#include <map>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectReferenceTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{

// The two tag maps are filled independently and may disagree. If stored tag 20003 is named
// "Player", TagIDToName(20003) gives "Player" while TagNameToID("Player") still gives 6.
struct TagTables
{
    std::map<std::string, int> tagNameToID;
    std::map<int, std::string> tagIDToName;
    std::map<std::string, int> layerNameToIndex;
    std::string layerNames[kNumLayers];
};

TagTables* gTables = nullptr;

TagTables& Tables()
{
    if (gTables == nullptr)
        gTables = new TagTables();
    return *gTables;
}

const std::string& EmptyString()
{
    // Callers receive references, so the empty name must outlive the call, and also the tables.
    static const std::string empty;
    return empty;
}

InstanceID TagManagerInstanceID()
{
    // Gives 0 when no tag manager is set, since registration is static and can run without one.
    Object* manager = GetContextManager(ManagerContext::kTagManager);
    return manager ? manager->GetInstanceID() : 0;
}

void LogRegistration(const std::string& text)
{
    TAVRO_REPORT(text, kLog, TagManagerInstanceID());
}

// Overload resolution prefers this plain function for a BinaryTransferReader; the template below
// takes the other transfer types, which count as never failed.
bool TransferFailed(BinaryTransferReader& transfer)
{
    return transfer.HasFailed();
}
template<class TransferFunction>
bool TransferFailed(TransferFunction&)
{
    return false;
}

} // namespace

IMPLEMENT_CLASS(TagManager, kTagManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TagTables& tables = Tables();

    std::vector<std::string> tags;
    std::string layers[kNumLayers];
    if (!transfer.IsReading())
    {
        // lower_bound skips the built-in IDs. Only names are stored, and a name's place in the
        // list becomes its ID on reading, so user IDs must run without gaps to survive a round
        // trip.
        std::map<int, std::string>::const_iterator i = tables.tagIDToName.lower_bound(kFirstUserTag);
        for (; i != tables.tagIDToName.end() && i->first <= kLastUserTag; ++i)
            tags.push_back(i->second);
        // The stored list always ends with an empty name.
        if (tags.empty() || !tags.back().empty())
            tags.push_back(std::string());
        for (int i = 0; i < kNumLayers; ++i)
            layers[i] = tables.layerNames[i];
    }

    transfer.Transfer(tags, "tags", 0x800);
    for (int i = 0; i < kNumLayers; ++i)
    {
        // The number is the layer index and does not restart: the first user layer is "User Layer
        // 8". Built-in names are transferred too, though reading drops them, so both directions
        // visit the same fields.
        std::string name = FormatToString(i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
        transfer.Transfer(layers[i], name.c_str(), i < kFirstUserLayer ? 0x10 : 0);
    }

    if (!transfer.IsReading())
        return;
    // Clearing has to come first because registration keeps existing entries: old project names
    // would otherwise win over those just read.
    RegisterDefaultTagsAndLayers();
    // A damaged list keeps only the built-in entries.
    if (TransferFailed(transfer))
        return;
    for (size_t i = 0; i < tags.size() && kFirstUserTag + i <= size_t(kLastUserTag); ++i)
        RegisterTag(UInt32(kFirstUserTag + i), tags[i]);
    // Data cannot rename the built-in layers.
    for (int i = kFirstUserLayer; i < kNumLayers; ++i)
        RegisterLayer(UInt32(i), layers[i]);
}

void TagManager::RegisterDefaultTagsAndLayers()
{
    TagTables& tables = Tables();
    tables.tagNameToID.clear();
    tables.tagIDToName.clear();
    tables.layerNameToIndex.clear();
    for (std::string& name : tables.layerNames)
        name.clear();

    RegisterTag(kUntagged, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
}

void TagManager::RegisterTag(UInt32 id, const std::string& name)
{
    TagTables& tables = Tables();
    // insert leaves an existing entry alone. Unused slots share the empty name, so a repeated one
    // is not reported.
    if (!tables.tagNameToID.insert(std::make_pair(name, int(id))).second && !name.empty())
        LogRegistration("Default GameObject Tag: " + name + " already registered");
    if (!tables.tagIDToName.insert(std::make_pair(int(id), name)).second)
        LogRegistration("Default GameObject Tag for name: " + name + " already registered");
}

void TagManager::RegisterLayer(UInt32 index, const std::string& name)
{
    if (index >= UInt32(kNumLayers))
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    TagTables& tables = Tables();
    if (!tables.layerNameToIndex.insert(std::make_pair(name, int(index))).second && !name.empty())
        LogRegistration("Default GameObject BitMask: " + name + " already registered");
    // An empty slot counts as free. Registering "Fire" at index 4 maps that name to 4, but the
    // slot keeps "Water".
    if (tables.layerNames[index].empty())
        tables.layerNames[index] = name;
    else
        LogRegistration("Default GameObject BitMask for name: " + name + " already registered");
}

int TagManager::TagNameToID(const std::string& name)
{
    TagTables& tables = Tables();
    std::map<std::string, int>::const_iterator found = tables.tagNameToID.find(name);
    return found == tables.tagNameToID.end() ? -1 : found->second;
}

const std::string& TagManager::TagIDToName(int id)
{
    TagTables& tables = Tables();
    std::map<int, std::string>::const_iterator found = tables.tagIDToName.find(id);
    // The reference points into the map entry and lasts until the tables are cleared or freed.
    return found == tables.tagIDToName.end() ? EmptyString() : found->second;
}

int TagManager::LayerNameToIndex(const std::string& name)
{
    TagTables& tables = Tables();
    std::map<std::string, int>::const_iterator found = tables.layerNameToIndex.find(name);
    return found == tables.layerNameToIndex.end() ? -1 : found->second;
}

const std::string& TagManager::LayerIndexToName(int index)
{
    // Mended: negative indices used to read before the name table.
    if (index < 0 || index >= kNumLayers)
    {
        ErrorString("Layer index out of bounds");
        return EmptyString();
    }
    return Tables().layerNames[index];
}

void TagManager::CleanupTagsAndLayers()
{
    delete gTables;
    // The null pointer lets a later call build new tables; those hold no built-in entries until
    // RegisterDefaultTagsAndLayers runs.
    gTables = nullptr;
}
