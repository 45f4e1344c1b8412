// Combiner words to GL_COMBINE texture-environment state on the ES 1.1
// device, against the recording GL table.

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Feeds combiner words and shader stages to the ES 1.1 device and compares the GL calls that the
// recording table writes to m_Log. The parameterised test hands words straight to
// ApplyCombinerWords and checks the exact sequence of TexEnv calls: mode first, then the RGB
// function with its arguments and scale, then the same for alpha. The fixture tests go through
// CreateCombiners, which answers nullptr for a pass it refuses, and SetCombiners, which binds a
// handle with a property sheet; DeleteCombiners ends a handle's life. Clearing the log between
// steps makes a count cover the latest step alone.
std::vector<std::string> TexEnvCalls(const GLCallLog& log)
{
    std::vector<std::string> calls;
    for (const std::string& call : log.calls)
        if (call.compare(0, 6, "TexEnv") == 0)
            calls.push_back(call);
    return calls;
}
} // namespace

struct CombinerCase
{
    const char* name;
    uint32_t colorWord;
    uint32_t alphaWord;
    // Compared element by element, so the order of the strings and their number formatting must
    // match the recorder's output exactly.
    std::vector<std::string> expected;
};

class CombinerWordTest : public RecordedGLESDeviceTest, public ::testing::WithParamInterface<CombinerCase>
{
};

// GL values: GL_TEXTURE_ENV 8960, GL_TEXTURE_ENV_MODE 8704, GL_COMBINE 34160,
// GL_COMBINE_RGB 34161, GL_COMBINE_ALPHA 34162, sources 34176.., operands
// 34192.., GL_RGB_SCALE 34163, GL_ALPHA_SCALE 3356; GL_TEXTURE 5890,
// GL_PREVIOUS 34168, GL_CONSTANT 34166, GL_PRIMARY_COLOR 34167; GL_SRC_COLOR
// 768, GL_ONE_MINUS_SRC_COLOR 769, GL_SRC_ALPHA 770, GL_ONE_MINUS_SRC_ALPHA 771.
TEST_P(CombinerWordTest, TheWordBecomesItsTexEnvParameters)
{
    const CombinerCase c = GetParam();
    // A freshly reset unit remembers no words, so the first apply has to send the full state,
    // including the GL_COMBINE mode.
    TextureUnitStateGLES unit;
    unit.Reset();
    GfxDeviceGLES::ApplyCombinerWords(unit, c.colorWord, c.alphaWord);
    EXPECT_EQ(TexEnvCalls(m_Log), c.expected) << m_Log.Joined();
    EXPECT_EQ(unit.combinerColor, c.colorWord);
    // This holds for the dot-3 case too, where no alpha parameter reaches GL: the unit still
    // remembers the alpha word, and the repeat below stays silent.
    EXPECT_EQ(unit.combinerAlpha, c.alphaWord);
    // The same words again program nothing.
    m_Log.Clear();
    GfxDeviceGLES::ApplyCombinerWords(unit, c.colorWord, c.alphaWord);
    EXPECT_TRUE(m_Log.calls.empty());
}

// Argument n has its own enums: RGB source 34176 + n and operand 34192 + n, alpha source 34184 + n
// and operand 34200 + n. An alpha operand can read nothing but alpha, so in the second case's
// alpha word the one-minus-colour modifier becomes 771 and the plain colour modifier 770. A
// replace word still programs its second argument, as the interpolate case's alpha half shows with
// 34185 and 34201.
INSTANTIATE_TEST_SUITE_P(
    Words, CombinerWordTest,
    ::testing::Values(
        CombinerCase{"ModulateTextureByPrevious",
                     kModulateTexturePrevious,
                     kModulateTexturePrevious,
                     {"TexEnvi(8960, 8704, 34160)", "TexEnvi(8960, 34161, 8448)", "TexEnvi(8960, 34176, 5890)",
                      "TexEnvi(8960, 34192, 768)", "TexEnvi(8960, 34177, 34168)", "TexEnvi(8960, 34193, 768)",
                      "TexEnvf(8960, 34163, 1)", "TexEnvi(8960, 34162, 8448)", "TexEnvi(8960, 34184, 5890)",
                      "TexEnvi(8960, 34200, 770)", "TexEnvi(8960, 34185, 34168)", "TexEnvi(8960, 34201, 770)",
                      "TexEnvf(8960, 3356, 1)"}},
        CombinerCase{"AddSignedOfAlphasScaledByFour",
                     MakeCombinerWord(kCombinerAddSigned, kCombinerSourceConstant, kCombinerModifierAlpha,
                                      kCombinerSourcePrimary, kCombinerModifierOneMinusAlpha, 4),
                     MakeCombinerWord(kCombinerSubtract, kCombinerSourceTexture, kCombinerModifierOneMinusColor,
                                      kCombinerSourcePrevious, kCombinerModifierColor, 2),
                     {"TexEnvi(8960, 8704, 34160)", "TexEnvi(8960, 34161, 34164)", "TexEnvi(8960, 34176, 34166)",
                      "TexEnvi(8960, 34192, 770)", "TexEnvi(8960, 34177, 34167)", "TexEnvi(8960, 34193, 771)",
                      "TexEnvf(8960, 34163, 4)", "TexEnvi(8960, 34162, 34023)", "TexEnvi(8960, 34184, 5890)",
                      "TexEnvi(8960, 34200, 771)", "TexEnvi(8960, 34185, 34168)", "TexEnvi(8960, 34201, 770)",
                      "TexEnvf(8960, 3356, 2)"}},
        // Three-argument interpolate: the factor is one minus the constant's alpha.
        CombinerCase{"InterpolateByOneMinusConstantAlpha",
                     MakeCombinerBlendWord(kCombinerBlendInterpolate, kCombinerSourceTexture, 0,
                                           kCombinerSourcePrevious, 0, kCombinerSourceConstant, true),
                     kReplaceTexture,
                     {"TexEnvi(8960, 8704, 34160)", "TexEnvi(8960, 34161, 34165)", "TexEnvi(8960, 34176, 5890)",
                      "TexEnvi(8960, 34192, 768)", "TexEnvi(8960, 34177, 34168)", "TexEnvi(8960, 34193, 768)",
                      "TexEnvi(8960, 34178, 34166)", "TexEnvi(8960, 34194, 771)", "TexEnvf(8960, 34163, 1)",
                      "TexEnvi(8960, 34162, 7681)", "TexEnvi(8960, 34184, 5890)", "TexEnvi(8960, 34200, 770)",
                      "TexEnvi(8960, 34185, 34168)", "TexEnvi(8960, 34201, 770)", "TexEnvf(8960, 3356, 1)"}},
        // Dot-3 writes all channels: the alpha combiner is left alone.
        CombinerCase{"Dot3LeavesTheAlphaCombiner",
                     MakeCombinerWord(kCombinerDot3, kCombinerSourceTexture, 0, kCombinerSourcePrimary, 0),
                     kModulateTexturePrevious,
                     {"TexEnvi(8960, 8704, 34160)", "TexEnvi(8960, 34161, 34478)", "TexEnvi(8960, 34176, 5890)",
                      "TexEnvi(8960, 34192, 768)", "TexEnvi(8960, 34177, 34167)", "TexEnvi(8960, 34193, 768)",
                      "TexEnvf(8960, 34163, 1)"}}),
    [](const ::testing::TestParamInfo<CombinerCase>& info) { return std::string(info.param.name); });

TEST_F(RecordedGLESDeviceTest, APassWithMoreStagesThanUnitsOrAnUnsupportedFunctionGetsNoCombiners)
{
    ShaderTexStage stages[3];
    EXPECT_EQ(m_Device->CreateCombiners(3, stages, nullptr, false, false), nullptr); // two units
    // GL_COMBINE on ES 1.1 has no multiply-add function, so this one word refuses the pass
    // although a single stage would fit the units.
    stages[0].colorCombiner = MakeCombinerBlendWord(kCombinerBlendMultiplyAdd, kCombinerSourceTexture, 0,
                                                    kCombinerSourcePrevious, 0, kCombinerSourceConstant, false);
    EXPECT_EQ(m_Device->CreateCombiners(1, stages, nullptr, false, false), nullptr);
    // Stage 1 keeps the words ShaderTexStage starts with; the device has to accept those as well
    // for the count to be 2.
    stages[0].colorCombiner = kModulateTexturePrevious;
    TextureCombinersHandle* combiners = m_Device->CreateCombiners(2, stages, nullptr, false, false);
    ASSERT_NE(combiners, nullptr);
    EXPECT_EQ(combiners->count, 2);
    // DeleteCombiners also nulls the variable it is given, which the next line checks; another
    // copy of the pointer would keep its old value.
    m_Device->DeleteCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
}

TEST_F(RecordedGLESDeviceTest, AStageSamplingACubeMapOrAVolumeGetsNoCombinersWithoutThem)
{
    // The stage's texture property in the sheet decides what it samples.
    struct Case
    {
        int dimension;
        bool refused;
    } cases[] = {{kTexDim2D, false}, {kTexDimCUBE, true}, {kTexDim3D, true}};
    for (const Case& c : cases)
    {
        Lumerka::PropertySheet sheet;
        const int mainTex = FastPropertyName("_MainTex").index;
        // Texture 40 never has to exist: there is no GL context behind the recording table, and
        // the dimension stored with the ID is what varies here.
        sheet.SetTextureID(mainTex, 40, c.dimension);
        ShaderTexStage stage;
        stage.textureNameID = mainTex;
        stage.colorCombiner = stage.alphaCombiner = kModulateTexturePrevious;
        // The sheet is passed at creation because it holds the dimension that decides the refusal;
        // with nullptr in its place, as in other tests here, there is no dimension to judge by.
        TextureCombinersHandle* combiners = m_Device->CreateCombiners(1, &stage, &sheet, true, false);
        EXPECT_EQ(combiners == nullptr, c.refused) << c.dimension;
        if (combiners != nullptr)
            m_Device->DeleteCombiners(combiners);
    }
}

TEST_F(RecordedGLESDeviceTest, ASingleStageDisablesTheHigherUnitsAndLeavesUnitZeroActive)
{
    Lumerka::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTextureID(mainTex, 40, kTexDim2D);
    ShaderTexStage stages[2];
    stages[0].textureNameID = stages[1].textureNameID = mainTex;
    stages[0].colorCombiner = stages[0].alphaCombiner = kModulateTexturePrevious;
    stages[1].colorCombiner = stages[1].alphaCombiner = kModulateTexturePrevious;
    // Both handles come from the same array, so they differ just in how many stages they take from
    // it.
    TextureCombinersHandle* both = m_Device->CreateCombiners(2, stages, nullptr, false, false);
    TextureCombinersHandle* one = m_Device->CreateCombiners(1, stages, nullptr, false, false);
    m_Device->SetCombiners(both, &sheet);
    EXPECT_TRUE(m_Device->GetTextureUnit(1).enabled);
    m_Log.Clear();
    m_Device->SetCombiners(one, &sheet);
    EXPECT_FALSE(m_Device->GetTextureUnit(1).enabled);
    // 3553 is GL_TEXTURE_2D. One disable is expected, for unit 1; unit 0 stays in use by the
    // shorter set.
    EXPECT_EQ(m_Log.Count("Disable(3553)"), 1) << m_Log.Joined();
    EXPECT_EQ(m_Device->GetActiveUnit(), 0);
    // Disabling unit 1 means selecting it first, so unit 0 (GL_TEXTURE0, 33984) has to be selected
    // again as the last call. Otherwise GL and the index from GetActiveUnit would disagree, and
    // later texture calls would land on the wrong unit.
    EXPECT_EQ(m_Log.calls.back(), "ActiveTexture(33984)");
    m_Device->DeleteCombiners(both);
    m_Device->DeleteCombiners(one);
}

TEST_F(RecordedGLESDeviceTest, TheReuseSwitchSkipsAnUnchangedSetUntilTheCachesAreReset)
{
    Lumerka::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTextureID(mainTex, 40, kTexDim2D);
    ShaderTexStage stage;
    stage.textureNameID = mainTex;
    stage.colorCombiner = stage.alphaCombiner = kModulateTexturePrevious;
    // The constant colour serves as the marker for a set that was really processed: unlike the
    // words, it is sent again whenever the device looks at the set.
    stage.hasConstantColor = true;
    stage.constantColor = Vector4f(1.0F, 0.5F, 0.25F, 1.0F);
    TextureCombinersHandle* combiners = m_Device->CreateCombiners(1, &stage, nullptr, false, false);
    // A global switch, off by default in these tests; the fixture's TearDown turns it off again so
    // that it can't leak into the next one.
    renderLoopStateReuse = true;
    m_Device->SetCombiners(combiners, &sheet);
    EXPECT_EQ(m_Log.Count("TexEnvfv(8960, 8705, ptr)"), 1); // the constant colour
    m_Log.Clear();
    m_Device->SetCombiners(combiners, &sheet);
    EXPECT_EQ(m_Log.Count("TexEnv"), 0) << m_Log.Joined();
    // The handle is the same as before, so without this reset the next SetCombiners would be
    // skipped as unchanged.
    m_Device->ResetCachedBuffers();
    m_Device->SetCombiners(combiners, &sheet);
    EXPECT_EQ(m_Log.Count("TexEnvfv(8960, 8705, ptr)"), 1);
    // Without the switch the set is looked at every time (the words are
    // still cached per unit).
    renderLoopStateReuse = false;
    m_Log.Clear();
    m_Device->SetCombiners(combiners, &sheet);
    EXPECT_EQ(m_Log.Count("TexEnvfv(8960, 8705, ptr)"), 1);
    EXPECT_EQ(m_Log.Count("TexEnvi("), 0);
    m_Device->DeleteCombiners(combiners);
}
