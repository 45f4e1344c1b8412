/*
 * Registers the class; its constructor hands Object only the label.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

IMPLEMENT_CLASS(EditorExtension, kEditorExtensionClassID)

EditorExtension::EditorExtension(MemLabelId label, ObjectCreationMode) : Object(label)
{
}
