/*
 * Tests two parts of GPU program handling: the table that maps property IDs to program parameters,
 * and the rules that sort program texts by prefix. One list of texts serves two tests, first
 * against the rule functions and then against the recording device's factory, so both must give
 * the same console lines and error entries. ConsoleText redirects the console to a temporary file
 * for as long as it lives, and the most recently built one receives the output.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
class ConsoleText
{
public:
    ConsoleText() : m_File(tmpfile()) { SetConsoleStream(m_File); }
    ~ConsoleText()
    {
        // The console must let go of the file before it is closed, or the next log line would
        // write to a closed stream.
        SetConsoleStream(nullptr);
        fclose(m_File);
    }
    std::string Read()
    {
        // Pushes out buffered text first; C streams also need a flush or a seek between writing
        // and reading.
        fflush(m_File);
        std::string text;
        rewind(m_File);
        // An int, so that EOF stays distinct from every byte value.
        int c;
        while ((c = fgetc(m_File)) != EOF)
            text += char(c);
        return text;
    }

private:
    FILE* m_File;
};
} // namespace

TEST(GpuParamTable, LookupIsSortedByNameIDAndValuesSizeCountsEachKind)
{
    GpuParamTable table;
    // The IDs are requested in the order A, B, C, and the sorted result expected below relies on
    // them rising that way.
    const int a = FastPropertyName("_TableTestA").index;
    const int b = FastPropertyName("_TableTestB").index;
    const int c = FastPropertyName("_TableTestC").index;
    // Appended out of ID order: C, A, B.
    table.AppendVector(30, 4, "_TableTestC");
    table.AppendVector(10, 4, "_TableTestA");
    table.AppendVector(20, 2, "_TableTestB");
    EXPECT_EQ(table.GetStatus(), GpuParamTable::kNeedsLookup);
    // Three vectors at 16 bytes each; the one with two columns still takes a full 16.
    EXPECT_EQ(table.GetValuesSize(), 48);
    table.BuildLookup();
    EXPECT_EQ(table.GetStatus(), GpuParamTable::kReady);
    const std::vector<ParamLookupEntry>& lookup = table.GetNameLookup();
    ASSERT_EQ(lookup.size(), 3u);
    const int ids[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lookup[i].nameID, ids[i]);
        EXPECT_EQ(lookup[i].paramKind, -1);
        EXPECT_EQ(lookup[i].position, i);
        // Building the lookup sorts the parameter array itself, which is why position equals i
        // although C was appended first.
        EXPECT_EQ(table.GetValueParams()[i].nameID, ids[i]);
    }
    const ValueParamEntry* found = table.LookupValue(b);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->index, 20);
    EXPECT_EQ(found->columnCount, 2);
    // A name with no parameter gives null, not the nearest entry.
    EXPECT_EQ(table.LookupValue(FastPropertyName("_TableTestMissing").index), nullptr);

    table.AppendMatrix(40, "_TableTestM", 4, 4);
    table.AppendTexture(1, -1, "_TableTestTex", kTexDim2D);
    table.AppendBuffer(2, "_TableTestBuffer");
    EXPECT_EQ(table.GetValuesSize(), 48 + 68 + 80 + 4);
    // A later value parameter makes the next lookup rebuild.
    EXPECT_EQ(table.GetStatus(), GpuParamTable::kNeedsLookup);
    // The lookup rebuilds the table by itself when it is stale, so no BuildLookup call is needed
    // after an append.
    ASSERT_NE(table.LookupValue(FastPropertyName("_TableTestM").index), nullptr);
    EXPECT_EQ(table.GetStatus(), GpuParamTable::kReady);
}

TEST(GpuParamTable, BuiltinInstanceNamesGoToTheBindings)
{
    // These names are diverted while appending: they leave no value entry and no size, and the
    // index passed in becomes the location of the binding. The 3x3 normal matrix keeps its own
    // column count.
    GpuParamTable table;
    table.AppendVector(5, 4, "tavro_Scale");
    table.AppendMatrix(6, "glstate_matrix_mvp", 4, 4);
    table.AppendMatrix(7, "_glesNormalMatrix", 3, 3);
    EXPECT_TRUE(table.GetValueParams().empty());
    EXPECT_EQ(table.GetValuesSize(), 0);
    EXPECT_EQ(table.GetBuiltinBindings().instanceVector.location, 5);
    EXPECT_EQ(table.GetBuiltinBindings().instanceMatrices[kShaderInstanceMatMVP].location, 6);
    EXPECT_EQ(table.GetBuiltinBindings().instanceMatrices[kShaderInstanceMatNormalMatrix].cols, 3);
}

// One program text with the answers expected for it. Being usable and being meant for the device
// differ: a text can be usable and still yield no program, only a message.
struct ProgramTextCase
{
    const char* text;
    bool usableOnES2;
    bool usableOnES1;
    const char* console; // expected console line, "" for none
    const char* error;   // expected error-list entry, "" for none
};

// Formats of other platforms are unusable but silent, apart from the ATI one. Empty and unknown
// texts pass as usable and are reported when creation is tried, quoting at most ten characters:
// "hello world!" becomes "hello worl ...".
const ProgramTextCase kProgramTextCases[] = {
    {"!!ARBvp1.0 x", false, false, "", ""},
    {"3.0-!!ARBfp1.0 x", false, false, "", ""},
    {"!!GLSL x", false, false, "", ""},
    {"!!GLES#ifdef VERTEX", true, false, "", ""},
    {"!!ATIfs1.0", false, false, "@TODO: found ATIfs1.0 shader; those are not supported anymore\n", ""},
    {"vs_2_0 dcl", false, false, "", ""},
    {"ps_4_0_level_9 x", false, false, "", ""},
    {"agal_ps", false, false, "", ""},
    {"!!error", true, true, "Shader had programs with errors, disabling subshader\n", ""},
    {"", true, true, "", "Empty program string"},
    {"hello world!", true, true, "", "Unrecognized program string: hello worl ..."},
    {"short", true, true, "", "Unrecognized program string: short ..."},
};

void ExpectRuleOutput(const ProgramTextCase& c, const std::string& console, const ShaderErrors& errors)
{
    // An exact comparison, so an unexpected extra line fails as well as a missing one.
    EXPECT_EQ(console, c.console) << c.text;
    if (c.error[0] == 0)
        EXPECT_TRUE(errors.IsEmpty()) << c.text;
    else
    {
        ASSERT_EQ(errors.GetEntries().size(), 1u) << c.text;
        const ShaderErrors::Entry& entry = *errors.GetEntries().begin();
        EXPECT_EQ(entry.message, c.error);
        // These messages concern the whole text, so they carry no line.
        EXPECT_EQ(entry.line, -1);
        EXPECT_TRUE(entry.file.empty());
        EXPECT_FALSE(entry.warning);
        EXPECT_TRUE(errors.HasErrors());
    }
}

TEST(GpuProgramFactory, ProgramTextsAreSortedByTheirPrefix)
{
    for (int renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES})
    {
        for (const ProgramTextCase& c : kProgramTextCases)
        {
            const bool es2 = renderer == kGfxRendererOpenGLES20;
            // Catches whatever CanUseProgramText prints; its contents are not checked.
            ConsoleText console;
            EXPECT_EQ(CanUseProgramText(c.text, renderer), es2 ? c.usableOnES2 : c.usableOnES1) << c.text;
            std::string text = c.text;
            // Six characters are enough to tell "!!GLES" from "!!GLSL", which differ from the
            // fifth on.
            const bool forDevice = es2 && text.compare(0, 6, "!!GLES") == 0;
            ShaderErrors errors;
            // Takes the console over from the capture above, so it holds the output of the next
            // call alone.
            ConsoleText creation;
            EXPECT_EQ(IsProgramTextForDevice(text, renderer, errors), forDevice) << c.text;
            ExpectRuleOutput(c, creation.Read(), errors);
        }
    }
}

TEST(GpuProgramFactory, TheDeviceBuildsOnlyTheTextsTheRulesGiveIt)
{
    GfxDeviceRecording* device = new GfxDeviceRecording();
    SetGfxDevice(device);
    for (int renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES})
    {
        device->SetRenderer(renderer);
        for (const ProgramTextCase& c : kProgramTextCases)
        {
            std::string text = c.text;
            const bool forDevice = renderer == kGfxRendererOpenGLES20 && text.compare(0, 6, "!!GLES") == 0;
            // Cleared for each text, so the counts below belong to a single creation.
            device->log.clear();
            ShaderErrors errors;
            GpuProgramRecord record;
            ConsoleText creation;
            GpuProgram* program = device->CreateGpuProgram(record, text, errors);
            if (forDevice)
            {
                // Must stop the test on null, because the following lines use the program.
                ASSERT_NE(program, nullptr) << c.text;
                EXPECT_TRUE(program->IsUsable());
                EXPECT_EQ(program->GetKind(), kGpuProgramGLES);
                EXPECT_EQ(device->Count("CreateGpuProgram"), 1);
                // Returned to the device that made it before the next text is tried.
                device->FreeProgram(program);
            }
            else
            {
                EXPECT_EQ(program, nullptr) << c.text;
                // A refused text must not even reach the device's own creation step.
                EXPECT_EQ(device->Count("CreateGpuProgram"), 0) << c.text;
            }
            // The factory must report just what the rules report: once, and with the same words.
            ExpectRuleOutput(c, creation.Read(), errors);
        }
    }
    DestroyGfxDevice();
}
