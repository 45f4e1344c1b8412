// Internal calls of the tree component's data property. A missing tree
// raises a NullReferenceException; a tree carries no data object, so the
// getter answers null and the setter changes nothing.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"
#include "Runtime/Terrain/Tree.h"

namespace
{
ScriptingObjectPtr Tree_get_data(ScriptingObjectPtr self)
{
    Tree* tree = ScriptingObjectToObjectOrThrow<Tree>(self);
    if (tree == nullptr)
        return nullptr;
    Object* data = tree->GetTreeData();
    return data != nullptr ? GetOrCreateScriptingObject(data) : nullptr;
}

void Tree_set_data(ScriptingObjectPtr self, ScriptingObjectPtr data)
{
    Tree* tree = ScriptingObjectToObjectOrThrow<Tree>(self);
    if (tree == nullptr)
        return;
    Object* native = ScriptingObjectToObject<Object>(data);
    tree->SetTreeData(PPtr<Object>(native != nullptr ? native->GetInstanceID() : 0));
}
} // namespace

void RegisterTreeBindings()
{
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Tree::get_data", (const void*)&Tree_get_data},
        {"TavroEngine.Tree::set_data", (const void*)&Tree_set_data},
    };
    RegisterInternalCalls(entries);
}
