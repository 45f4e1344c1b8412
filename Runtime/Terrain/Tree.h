#pragma once

// The component of a game object that is a tree. Each time a camera is about
// to draw the game object's mesh renderer, it puts the wind of all active
// wind zones at the renderer's world box into the renderer's property block
// as "_Wind" (direction x strength in x, y, z, turbulence in w), so tree
// shaders can sway the mesh. The block is rewritten every time: whatever else
// was in it is gone. A tree carries no data object.

#include "Runtime/BaseClasses/GameObject.h"

class Tree : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Tree, Component)
    DECLARE_OBJECT_SERIALIZE(Tree)
public:
    Tree(MemLabelId label, ObjectCreationMode mode);

    // Names "_Wind" and registers the tree's "OnWillRenderObject" handler.
    static void InitializeClass();

    // Announces the handler of "OnWillRenderObject".
    UInt32 GetSupportedMessages() override { return 16; }

    // Nothing without a MeshRenderer of exactly that class on the game object.
    void OnWillRenderObject();

    PPtr<Object> GetTreeData() const { return PPtr<Object>(); }
    void SetTreeData(PPtr<Object> data) { (void)data; }
};
