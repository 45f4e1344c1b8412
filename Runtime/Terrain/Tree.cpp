/*
 * Turns the message sent before a draw into a shader property: the registered callback forwards to
 * the component, which samples the summed wind at its renderer's box and replaces the renderer's
 * property block. InitializeClass must have run first, as it both names the property and registers
 * the callback.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Terrain/Wind/Wind.h"

IMPLEMENT_CLASS(Tree, kTreeClassID)
IMPLEMENT_OBJECT_SERIALIZE(Tree)

namespace
{
// Shared by all trees, so the name is looked up once and not at every draw.
FastPropertyName s_WindProperty;

void TreeWillRenderObject(void* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
} // namespace

Tree::Tree(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

template<class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void Tree::InitializeClass()
{
    s_WindProperty.InitByName("_Wind");
    RegisterMessageCallback(kTreeClassID, kOnWillRenderObject, TreeWillRenderObject, 0);
}

void Tree::OnWillRenderObject()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    Tavro::MeshRenderer* renderer = static_cast<Tavro::MeshRenderer*>(go->FindComponentOfExactClass(kMeshRendererClassID));
    if (renderer == nullptr)
        return;
    const Vector4f wind = ComputeWindAtBounds(GetActiveWindZones(), renderer->GetWorldAABB());
    MaterialPropertyBlock block;
    // Passes the address of the first of four consecutive floats, x to w.
    block.AddPropertyVector(s_WindProperty, &wind.x);
    renderer->SetPropertyBlock(block);
}
