/*
 * Stores the project's navigation layers, serializes them and answers look-ups by index or name.
 * Reset sets the defaults, and Transfer writes or reads each layer in place through a small record
 * that marks locked fields as not editable. SetLayerCost stores a cost and then passes it to the
 * navigation manager, which updates the agents already in the crowd.
 */
#include "Runtime/NavMesh/NavMeshLayers.h"

#include <cstdio>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(NavMeshLayers, kNavMeshLayersClassID)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

namespace
{
// Type-tree flag of a field that may not be edited.
const int kNotEditableFlag = 16;

// One layer as stored: name, cost, edit type.
struct LayerRecord
{
    // Points into m_Layers, so a reading transfer fills the layer directly and nothing has to be
    // copied back.
    NavMeshLayers::NavMeshLayerData* layer;
    static const char* GetTypeString() { return "NavMeshLayerData"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Taken before the transfers, because a reading transfer overwrites layer->editType. With
        // editType 2 the name is marked not editable and the cost stays editable.
        const int editType = layer->editType;
        transfer.Transfer(layer->name, "name", (editType & 1) ? kNoTransferFlags : kNotEditableFlag);
        transfer.Transfer(layer->cost, "cost", (editType & 2) ? kNoTransferFlags : kNotEditableFlag);
        transfer.TransferWithTypeString(layer->editType, "editType", "int", kNotEditableFlag | kHideInEditorMask);
    }
};
} // namespace

NavMeshLayers::NavMeshLayers(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void NavMeshLayers::Reset()
{
    Super::Reset();
    // Names are left alone in this loop; only the three built-in layers get one below.
    for (int i = 0; i < kLayerCount; i++)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = 3;
    }
    m_Layers[0].name = "Not Walkable";
    // Neither name nor cost may be edited; the other two built-in layers allow the cost only.
    m_Layers[0].editType = 0;
    m_Layers[1].name = "Default";
    m_Layers[1].editType = 2;
    m_Layers[2].name = "Jump";
    m_Layers[2].cost = 2.0f;
    m_Layers[2].editType = 2;
}

template<class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int i = 0; i < kLayerCount; i++)
    {
        char name[32];
        // The index decides the field's name: 2 gives "Built-in Layer 2", 3 gives "User Layer 0"
        // and 31 gives "User Layer 28". These names label the stored fields, so changing them
        // changes the stored layout.
        if (i < 3)
            std::snprintf(name, sizeof(name), "Built-in Layer %d", i);
        else
            std::snprintf(name, sizeof(name), "User Layer %d", i - 3);
        LayerRecord record = {&m_Layers[i]};
        transfer.Transfer(record, name);
    }
}

float NavMeshLayers::GetLayerCost(int index) const
{
    if (index < 0 || index >= kLayerCount)
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}

void NavMeshLayers::SetLayerCost(int index, float cost)
{
    if (index < 0 || index >= kLayerCount)
    {
        ErrorString("Index out of bounds");
        return;
    }
    m_Layers[index].cost = cost;
    // Without a manager the cost is only stored.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UpdateLayerCost(index, cost);
}

int NavMeshLayers::GetNavMeshLayerFromName(const std::string& name) const
{
    // The comparison is exact, including case. An empty name is not special: it matches the first
    // layer that has no name.
    for (int i = 0; i < kLayerCount; i++)
        if (m_Layers[i].name == name)
            return i;
    return -1;
}

NavMeshLayers* GetNavMeshLayersPtr()
{
    return static_cast<NavMeshLayers*>(GetContextManager(ManagerContext::kNavMeshLayers));
}
