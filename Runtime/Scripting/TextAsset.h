#pragma once

// An asset holding one block of text or raw bytes (m_Script) and the path it
// was made from. Scripts read it as text or bytes; the game's data tables are
// parsed from such assets. Base class of the script asset and the shaders.

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializationTypes.h"

class TextAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TextAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE(TextAsset)
public:
    TextAsset(MemLabelId label, ObjectCreationMode mode);

    // Stores the text. Unless keepAsIs is set, text that is not valid UTF-8
    // is rebuilt from its bytes 0 to 126 only, so that scripts always get a
    // readable string. Always true.
    virtual bool SetScriptText(const std::string& text, bool keepAsIs);
    virtual bool SetScriptTextChecked(const std::string& text) { return SetScriptText(text, false); }
    // Empty for a plain text asset; the script asset names its class.
    virtual const std::string& GetScriptClassName() const;

    // Stores the text without any check (the shader assets).
    void SetScript(const std::string& text) { m_Script = text; }
    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

protected:
    // The named-object part of the stored form: the name, before any field
    // of a derived class.
    template<class TransferFunction>
    void TransferName(TransferFunction& transfer)
    {
        std::string name(m_Name.c_str(), m_Name.size());
        transfer.Transfer(name, "m_Name", kHideInEditorMask);
        if (transfer.IsReading())
            m_Name.assign(name.c_str(), name.size());
    }

    std::string m_PathName;
    std::string m_Script;
};

// Whether the text up to its first NUL byte is well-formed UTF-8, the test the
// runtime applies when a managed string is made from it.
bool IsRuntimeAcceptedUTF8(const std::string& text);
