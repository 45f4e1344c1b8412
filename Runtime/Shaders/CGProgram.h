#pragma once

// A text asset holding GPU program text. It stores nothing beyond the text
// asset's fields; its two strings are made at run time, and the second one
// names it where a text asset names its script class.

#include <string>

#include "Runtime/Scripting/TextAsset.h"

class CGProgram : public TextAsset
{
    REGISTER_DERIVED_CLASS(CGProgram, TextAsset)
    DECLARE_OBJECT_SERIALIZE(CGProgram)
public:
    CGProgram(MemLabelId label, ObjectCreationMode mode);

    const std::string& GetScriptClassName() const override { return m_ProgramName; }

    const std::string& GetProgramSource() const { return m_ProgramSource; }
    void SetProgramSource(const std::string& text) { m_ProgramSource = text; }
    void SetProgramName(const std::string& name) { m_ProgramName = name; }

private:
    std::string m_ProgramSource;
    std::string m_ProgramName;
};
