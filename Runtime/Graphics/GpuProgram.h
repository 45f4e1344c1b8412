#pragma once

// GPU program objects and the parameter table of a program.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/ShaderErrors.h"

struct ValueParamEntry
{
    int32_t nameID;
    int32_t index; // uniform location
    int32_t arraySize;
    uint8_t rowCount;
    uint8_t columnCount;
};

struct ParamLookupEntry
{
    int32_t nameID;
    int16_t paramKind; // -1: value parameter
    uint16_t position;
};

struct TextureParamEntry
{
    int32_t nameID;
    int32_t index;
    int32_t samplerIndex;
    int32_t dimension;
};

struct BufferParamEntry
{
    int32_t nameID;
    int32_t index;
};

class GpuParamTable
{
public:
    enum Status
    {
        kNeedsLookup = 1,
        kReady = 2,
    };

    // Built-in instance names go to the built-in bindings, not the table.
    void AppendVector(int index, int dimension, const char* name);
    void AppendMatrix(int index, const char* name, int rows, int columns);
    void AppendTexture(int index, int samplerIndex, const char* name, int dimension);
    void AppendBuffer(int index, const char* name);
    void BuildLookup();
    GpuParamTable& Ready();
    const ValueParamEntry* LookupValue(int nameID);

    const std::vector<ValueParamEntry>& GetValueParams() const { return m_ValueParams; }
    const std::vector<ParamLookupEntry>& GetNameLookup() const { return m_NameLookup; }
    const std::vector<TextureParamEntry>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParamEntry>& GetBufferParams() const { return m_BufferParams; }
    const BuiltinParamBindings& GetBuiltinBindings() const { return m_BuiltinBindings; }
    int GetValuesSize() const { return m_ValuesSize; }
    int GetStatus() const { return m_Status; }
    void Clear();

    // Name-ID forms, for callers that hold IDs already.
    void AppendVectorByID(int index, int dimension, int nameID);

private:
    std::vector<ValueParamEntry> m_ValueParams;
    std::vector<ParamLookupEntry> m_NameLookup;
    std::vector<TextureParamEntry> m_TextureParams;
    std::vector<BufferParamEntry> m_BufferParams;
    BuiltinParamBindings m_BuiltinBindings;
    int m_ValuesSize = 0;
    int m_Status = kReady;
};

// A pass's program record: what the shader side hands to a program's
// constructor. It owns the channel binding and one parameter table per fog
// variant (4 on the ES 2.0 device).
struct GpuProgramRecord
{
    ChannelBinding channels;
    GpuParamTable paramTables[4];
    int paramTableCount = 4;
    GpuParamTable& GetParamTable(int variant) { return paramTables[variant < paramTableCount ? variant : 0]; }
};

class GpuProgram
{
public:
    GpuProgram() {}
    virtual ~GpuProgram() {}
    bool IsUsable() const { return !m_NotSupported; }
    GpuProgramKind GetKind() const { return m_Kind; }
    // The shader side found the program's parameters beyond what the
    // device can bind.
    void MarkNotSupported() { m_NotSupported = true; }

protected:
    GpuProgramKind m_Kind = kGpuProgramNone;
    bool m_NotSupported = false;
};

class GpuProgramGL : public GpuProgram
{
public:
    ~GpuProgramGL() override {}
    unsigned GetGLProgram(int fogVariant) const { return m_Programs[fogVariant]; }
    const std::string& GetSourceText() const { return m_SourceText; }

protected:
    std::string m_SourceText;
    unsigned m_Programs[4] = {0, 0, 0, 0};
};

// The prefix rules of program texts, for a device of the renderer kind
// (kGfxRenderer...): texts for desktop GL, for other platforms or for another
// renderer, and texts that are not programs, are refused; a device builds the
// texts the rules give it (GfxDevice::CreateGpuProgram).

// Whether a device of the renderer kind can use the text.
bool CanUseProgramText(const std::string& text, int renderer);
// Whether the text goes to the device of the renderer kind to be built
// ("!!GLES" on OpenGL ES 2.0). For a text refused, the rule's console line
// has been printed or its error (with no line) added to the shader's errors.
bool IsProgramTextForDevice(const std::string& text, int renderer, ShaderErrors& errors);
