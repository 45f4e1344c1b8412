/*
 * Runs shaders and the shader registry against a recording device, so parsing, sub-shader choice,
 * fallbacks and stored bytes are checked without a GL context. Make parses a text and, unless told
 * otherwise, enters the shader in the mapper, where later parses look up their fallbacks by name.
 * The order of Make calls therefore decides which fallbacks a first parse can find. Messages are
 * checked through a ConsoleCapture, which a test creates just before the step whose output
 * matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/Tests/LumerkaTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"
#include "Runtime/Shaders/Tests/SerializedBytes.h"
#include "Runtime/Utilities/LogAssert.h"

#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
template<class T>
std::vector<UInt8> Write(T& object)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

// Gives false when the transfer failed, but leaves the object as the failed read left it, so that
// a test can check what was kept.
template<class T>
bool Read(T& object, const std::vector<UInt8>& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryTransferReader transfer;
    transfer.InitRead(reader, 0, bytes.size(), 0);
    object.TransferRead(transfer);
    return !transfer.HasFailed();
}

class ShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // DeviceCaps is global and decides which shaders can run, so it is saved here and put back
        // in TearDown for tests outside this fixture.
        m_SavedCaps = DeviceCaps;
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 8;
        DeviceCaps.hasBlendSrcColorFactors = DeviceCaps.hasSeparateAlphaBlend = true;
        device.SetRenderer(kGfxRendererOpenGLES20);
        SetGfxDevice(&device);
        Object::CleanupAllClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
        InitializeManagerContextClassIDs();
        mapper = Object::Produce<ScriptMapper>();
        // Fallback names are resolved through this manager, so it must be in place before the
        // first Make.
        SetContextManager(ManagerContext::kScriptMapper, mapper);
    }
    void TearDown() override
    {
        for (Shader* shader : m_Shaders)
            Object::DestroyAndFree(shader);
        // The manager slot is cleared before the mapper is freed, so no lookup can reach a dead
        // registry.
        SetContextManager(ManagerContext::kScriptMapper, nullptr);
        Object::DestroyAndFree(mapper);
        // Unloads "Default" and the shader library with the device still in place.
        Object::CleanupAllClasses();
        SetGfxDevice(nullptr);
        DeviceCaps = m_SavedCaps;
    }

    // The script is set before the shader is registered, because its name comes from the parsed
    // text. While its own text is first parsed, a shader is thus not yet in the registry. Shaders
    // made here belong to the fixture and are destroyed in TearDown.
    Shader* Make(const std::string& text, bool registered = true)
    {
        Shader* shader = Object::Produce<Shader>();
        shader->Reset();
        shader->SetScript(text);
        if (registered)
            mapper->AddShader(shader, shader->GetShaderName());
        m_Shaders.push_back(shader);
        return shader;
    }

    GfxDeviceRecording device;
    ScriptMapper* mapper = nullptr;

private:
    GfxDeviceCaps m_SavedCaps;
    std::vector<Shader*> m_Shaders;
};
} // namespace

TEST_F(ShaderTest, ATextThatIsNoShaderDrawsWithDefault)
{
    ConsoleCapture log;
    Shader* shader = Make("Bogus", false);
    EXPECT_FALSE(shader->IsSupported());
    // An unusable shader borrows the parsed form of "Default" itself, hence the comparison of
    // pointers.
    EXPECT_EQ(shader->GetIntShader(), Shader::GetDefaultIntShader());
    EXPECT_EQ(shader->GetActivePassCount(), 1);
    EXPECT_NE(log.Text().find("Unsupported: "), std::string::npos);
    // "Default" itself parses cleanly and draws a magenta constant.
    EXPECT_EQ(log.Text().find("Default Shader has errors"), std::string::npos);
    const Lumerka::TextureStage& stage =
        Shader::GetDefaultIntShader()->GetSubShader(0).GetPass(0)->GetStages()[0];
    EXPECT_FLOAT_EQ(stage.constantColor.components[0].value, 1.0F);
    EXPECT_FLOAT_EQ(stage.constantColor.components[1].value, 0.0F);
    EXPECT_FLOAT_EQ(stage.constantColor.components[2].value, 1.0F);
    EXPECT_EQ(Shader::GetDefault()->GetHideFlags(), 13);
}

TEST_F(ShaderTest, AnUnrunnableSubShaderPrintsUnsupportedWithTheShaderName)
{
    ConsoleCapture log;
    // An ARB assembly program cannot run on the ES 2.0 renderer, and "Fallback Off" leaves no
    // other sub-shader to choose. Unlike a text that does not parse, this one still yields its
    // name for the message.
    Shader* shader = Make("Shader \"Only/Desktop\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { "
                          "\"!!ARBvp1.0 END\" } } } } Fallback Off }");
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetShaderName(), "Only/Desktop");
    EXPECT_NE(log.Text().find("Unsupported: Only/Desktop\n"), std::string::npos);
}

TEST_F(ShaderTest, ShadowPassesAreFoundInAnyCase)
{
    // Both the tag's name and its value vary in case. The first pass has no tags, so finding
    // passes 1 and 2 shows that the tag decides and not the position.
    Shader* shader = Make("Shader \"S\" { SubShader { Pass { } Pass { Tags { \"LightMode\" = \"shadowcaster\" } } "
                          "Pass { Tags { \"LIGHTMODE\" = \"ShadowCollector\" } } } }");
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_NE(shader->GetShadowCasterPass(), nullptr);
    EXPECT_EQ(shader->GetShadowCasterPass(), shader->GetIntShader()->GetSubShader(0).GetPass(1));
    EXPECT_EQ(shader->GetShadowCollectorPass(), shader->GetIntShader()->GetSubShader(0).GetPass(2));
    // Cleared so that the count covers only what ApplyShadowCasterPass sends to the device.
    device.log.clear();
    EXPECT_NE(shader->ApplyShadowCasterPass(nullptr), nullptr);
    EXPECT_GT(device.Count("SetCombiners"), 0);
}

TEST_F(ShaderTest, FallbacksResolveThroughTheRegistryAndAreRecorded)
{
    Shader* base = Make("Shader \"Base\" { SubShader { Pass { Name \"P\" } } }");
    Shader* shader = Make("Shader \"Top\" { SubShader { LOD 500 Pass { } } Fallback \"Base\" }");
    // The sub-shaders of the fallback are added after the shader's own: one from "Top" and one
    // from "Base" make 2.
    ASSERT_EQ(shader->GetIntShader()->GetSubShaderCount(), 2);
    ASSERT_EQ(shader->GetDependencies().size(), 1u);
    EXPECT_EQ(shader->GetDependencies()[0].GetInstanceID(), base->GetInstanceID());
    // Baked: only the recorded dependencies are searched, old names too.
    std::vector<PPtr<Shader>> baked{PPtr<Shader>(Make("Shader \"VertexLit\" { SubShader { Pass { } } }", false))};
    EXPECT_NE(Shader::FindDependencyShader(" VertexLit", baked, true), nullptr);
    // "Base" is in the registry but not in the list, so null shows that the baked lookup does not
    // go on to the registry.
    EXPECT_EQ(Shader::FindDependencyShader("Base", baked, true), nullptr);
}

TEST_F(ShaderTest, ShadersFallingBackToEachOtherSurviveAReload)
{
    // "B" does not exist yet when A is first parsed, so the cycle closes only once both are
    // registered.
    Shader* a = Make("Shader \"A\" { SubShader { LOD 300 Pass { } } Fallback \"B\" }");
    Shader* b = Make("Shader \"B\" { SubShader { LOD 200 Pass { } } Fallback \"A\" }");
    // A reparse of A (through B's fallback lookup) finds B now, and B finds
    // A being parsed: it takes the not-found path instead of recursing.
    a->SetScript(a->GetScript());
    // Capturing starts after the parses above, so the message checked below can come only from the
    // reload.
    ConsoleCapture log;
    Shader::ReloadAllShaders();
    EXPECT_TRUE(a->IsSupported());
    EXPECT_TRUE(b->IsSupported());
    EXPECT_FALSE(a->NeedsParsing());
    EXPECT_FALSE(b->NeedsParsing());
    EXPECT_NE(log.Text().find("fallback shader 'A' not found"), std::string::npos);
    // Unloading drops the parsed form but keeps the script. Until ParseIfNeeded builds it again,
    // GetIntShader is null and ApplyPass must answer null instead of reaching into it.
    Shader::UnloadAllShaders();
    EXPECT_TRUE(a->NeedsParsing());
    EXPECT_EQ(a->GetIntShader(), nullptr);
    device.log.clear();
    EXPECT_EQ(a->ApplyPass(0, 0, nullptr), nullptr);
    a->ParseIfNeeded();
    EXPECT_TRUE(a->IsSupported());
}

// A reload parses every shader again, also one that drew with "Default":
// its fallback, missing at its first parse, is found now.
TEST_F(ShaderTest, AReloadParsesAgainAShaderThatFellBackToDefault)
{
    ConsoleCapture log;
    // The only sub-shader cannot run here and "Late/Base" is not registered yet, so this first
    // parse ends with "Default".
    Shader* shader = Make("Shader \"Late/User\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { "
                          "\"!!ARBvp1.0 END\" } } } } Fallback \"Late/Base\" }");
    ASSERT_FALSE(shader->IsSupported());
    Make("Shader \"Late/Base\" { SubShader { Pass { } } }");
    Shader::ReloadAllShaders();
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_NE(shader->GetIntShader(), Shader::GetDefaultIntShader());
    // The default object itself keeps "Default".
    EXPECT_EQ(Shader::GetDefault()->GetIntShader(), Shader::GetDefaultIntShader());
}

TEST_F(ShaderTest, LevelOfDetailReselects)
{
    // The first sub-shader whose LOD is within the limit is chosen: under 150, LOD 300 is passed
    // over and LOD 100 taken, which is index 1.
    Shader* shader = Make("Shader \"L\" { SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } } }");
    EXPECT_EQ(shader->GetIntShader()->GetActiveSubShaderIndex(), 0);
    shader->SetMaximumLOD(150);
    EXPECT_EQ(shader->GetIntShader()->GetActiveSubShaderIndex(), 1);
    // A limit of -1 means the shader has none of its own, so the global one decides.
    shader->SetMaximumLOD(-1);
    Shader::SetGlobalMaximumLOD(150);
    EXPECT_EQ(shader->GetIntShader()->GetActiveSubShaderIndex(), 1);
    // The global limit is static and outlives the fixture; left at 150 it would change the choice
    // in later tests.
    Shader::SetGlobalMaximumLOD(INT_MAX);
    EXPECT_EQ(shader->GetIntShader()->GetActiveSubShaderIndex(), 0);
}

TEST_F(ShaderTest, StoredFormIsTheTextAssetThenDependenciesAndTheBakedFlag)
{
    Shader* shader = Make("Shader \"W\" { SubShader { Pass { } } }", false);
    shader->SetName("W");
    shader->SetDependencies({PPtr<Shader>(7), PPtr<Shader>(9)});
    shader->SetShaderIsBaked(true);
    std::vector<UInt8> bytes = Write(*shader);
    // A text asset with the same name and script supplies the expected start of the record, so the
    // test spells out only what a shader adds to it.
    TextAsset* text = Object::Produce<TextAsset>();
    text->SetName("W");
    text->SetScript(shader->GetScript());
    std::vector<UInt8> expected = Write(*text);
    Object::DestroyAndFree(text);
    // The count comes first, then two words for each reference, the instance ID and a 0. The flag
    // is one byte, padded to four.
    PutInt(expected, 2);
    PutInt(expected, 7);
    PutInt(expected, 0);
    PutInt(expected, 9);
    PutInt(expected, 0);
    expected.insert(expected.end(), {1, 0, 0, 0});
    EXPECT_EQ(bytes, expected);

    Shader* read = Make("", false);
    EXPECT_TRUE(Read(*read, bytes));
    ASSERT_EQ(read->GetDependencies().size(), 2u);
    EXPECT_EQ(read->GetDependencies()[1].GetInstanceID(), 9);
    EXPECT_TRUE(read->GetShaderIsBaked());

    // A count the data cannot hold: an error, and no dependency is kept.
    std::vector<UInt8> lying(bytes.begin(), bytes.end() - 20);
    // The 20 bytes cut off are two references of 8 bytes and the padded flag, so the count of 2
    // stays in place. The single word added here follows it, 4 bytes where the references need 16.
    PutInt(lying, 1000);
    ConsoleCapture log;
    Shader* damaged = Make("", false);
    EXPECT_FALSE(Read(*damaged, lying));
    EXPECT_TRUE(damaged->GetDependencies().empty());
    EXPECT_NE(log.Text().find("truncated or damaged"), std::string::npos);
}

TEST_F(ShaderTest, RegistryStoredFormReadsTheFirstEntryOfAReference)
{
    Shader* shader = Make("Shader \"R\" { SubShader { Pass { } } }", false);
    ScriptMapper* written = Object::Produce<ScriptMapper>();
    written->AddShader(shader, "R");
    std::vector<UInt8> bytes = Write(*written);
    std::vector<UInt8> expected;
    PutInt(expected, 1);
    PutInt(expected, shader->GetInstanceID());
    PutInt(expected, 0);
    PutString(expected, "R");
    EXPECT_EQ(bytes, expected);
    Object::DestroyAndFree(written);

    // Two entries name the same shader. References are the keys of the registry, so only one entry
    // can stay, and the name read first wins.
    std::vector<UInt8> twice;
    PutInt(twice, 2);
    PutInt(twice, shader->GetInstanceID());
    PutInt(twice, 0);
    PutString(twice, "First");
    PutInt(twice, shader->GetInstanceID());
    PutInt(twice, 0);
    PutString(twice, "Second");
    ScriptMapper* read = Object::Produce<ScriptMapper>();
    EXPECT_TRUE(Read(*read, twice));
    ASSERT_EQ(read->GetEntries().size(), 1u);
    EXPECT_EQ(read->GetEntries().begin()->second, "First");
    EXPECT_EQ(read->FindShader("First"), shader);
    EXPECT_EQ(read->FindShader("Second"), nullptr);

    // Truncated in its second entry: an error, and nothing registered.
    std::vector<UInt8> truncated(twice.begin(), twice.end() - 6);
    ConsoleCapture log;
    EXPECT_FALSE(Read(*read, truncated));
    // The same object held "First" from the read before, so a failed read must also drop the older
    // entries.
    EXPECT_TRUE(read->GetEntries().empty());
    EXPECT_EQ(read->FindShader("First"), nullptr);
    EXPECT_NE(log.Text().find("ScriptMapper: the stored shader names are truncated or damaged"), std::string::npos);
    Object::DestroyAndFree(read);
}

TEST_F(ShaderTest, RegistryLookups)
{
    // The leading space asks for an old name: " Glossy" leads to "Specular", while plain "Glossy"
    // is looked up as it stands and not found.
    Shader* specular = Make("Shader \"Specular\" { SubShader { Pass { } } }");
    EXPECT_EQ(mapper->FindShader(" Glossy"), specular);
    EXPECT_EQ(mapper->FindShader("Glossy"), nullptr);
    EXPECT_EQ(mapper->FindShader("Nothing"), nullptr);

    // Two shaders may share a name in the registry. The hidden one was added first, yet the
    // visible one is preferred.
    Shader* hidden = Make("Shader \"Diffuse\" { SubShader { Pass { } } }");
    hidden->SetHideFlags(13);
    Shader* visible = Make("Shader \"Diffuse\" { SubShader { Pass { } } }");
    EXPECT_EQ(mapper->FindShader("Diffuse"), visible);
    // Both hidden: the first in the index, which follows the references.
    visible->SetHideFlags(13);
    // Entries are ordered by instance ID and not by when they were added, so the expected shader
    // is worked out from the IDs.
    Shader* first = hidden->GetInstanceID() < visible->GetInstanceID() ? hidden : visible;
    EXPECT_EQ(mapper->FindShader("Diffuse"), first);
    EXPECT_EQ(mapper->FindShader(" Diffuse"), first);

    // An entry whose shader is gone is passed over without a message.
    mapper->AddShader(Object::Produce<Shader>(), "Gone");
    std::vector<InstanceID> ids;
    // This shader was not created by Make, so TearDown will not free it a second time. Its ID is
    // taken from the registry entry, which holds only a reference and does not keep the shader
    // alive.
    const InstanceID goneID = [&]() {
        for (const auto& entry : mapper->GetEntries())
            if (entry.second == "Gone")
                return entry.first.GetInstanceID();
        return 0;
    }();
    Object::DestroyAndFree(LookUpObjectInIDMap(goneID));
    ConsoleCapture log;
    EXPECT_EQ(mapper->FindShader("Gone"), nullptr);
    EXPECT_TRUE(log.Text().empty());
}
