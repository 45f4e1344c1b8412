/*
 * Copies a managed GUI content object into one native record shared by all calls: the text and
 * tooltip are borrowed from the managed strings, and the image is kept as an instance ID. The
 * fields are found by name and remembered between calls. Since the next conversion overwrites the
 * record, a caller must be done with the returned reference before converting again, and the
 * unlocked statics require calls to stay on one thread.
 */
#include "Runtime/ExportGenerated/GUIContentConversion.h"

#include "Runtime/ExportGenerated/BindingsSupport.h"

namespace
{
struct ContentFields
{
    ScriptingFieldPtr text = nullptr;
    ScriptingFieldPtr image = nullptr;
    ScriptingFieldPtr tooltip = nullptr;
};

// Looked up for the content's own class: scripts may derive from it.
bool FindFields(ScriptingObjectPtr content, ContentFields& fields)
{
    static ScriptingClassPtr cachedClass = nullptr;
    static ContentFields cached;
    ScriptingClassPtr klass = GetClassOfObject(content);
    // The cache remembers only the last class seen. Alternating between two classes stays correct
    // but repeats the lookup each time.
    if (klass != cachedClass)
    {
        ScriptingClassPtr declaring = FindEngineClass("GUIContent", true);
        if (declaring == nullptr)
            return false;
        cached.text = GetScriptingField(declaring, "m_Text");
        cached.image = GetScriptingField(declaring, "m_Image");
        cached.tooltip = GetScriptingField(declaring, "m_Tooltip");
        cachedClass = klass;
    }
    fields = cached;
    return fields.text != nullptr && fields.image != nullptr && fields.tooltip != nullptr;
}

void BorrowString(UTF16Text& text, ScriptingStringPtr string)
{
    int length = 0;
    const uint16_t* characters = GetScriptingStringUTF16(string, length);
    // An empty string is borrowed as a null pointer with length 0.
    text.Borrow(length > 0 ? characters : nullptr, length);
}
} // namespace

GUIContent& ConvertToTempGUIContent(ScriptingObjectPtr content)
{
    static GUIContent record;
    // Cleared before the early return below, so a null content does not show the previous call's
    // texts or image.
    record.m_Text.Borrow(nullptr, 0);
    record.m_Tooltip.Borrow(nullptr, 0);
    record.m_Image = 0;
    ContentFields fields;
    if (content == nullptr || !FindFields(content, fields))
        return record;
    ScriptingStringPtr text = nullptr, tooltip = nullptr;
    ScriptingObjectPtr image = nullptr;
    GetScriptingFieldValue(content, fields.text, &text);
    GetScriptingFieldValue(content, fields.tooltip, &tooltip);
    GetScriptingFieldValue(content, fields.image, &image);
    BorrowString(record.m_Text, text);
    BorrowString(record.m_Tooltip, tooltip);
    record.m_Image = GetInstanceIDFromScriptingObject(image);
    return record;
}
