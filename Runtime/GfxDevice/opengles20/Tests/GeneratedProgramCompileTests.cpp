// Every program the fixed-function generator can produce must compile and
// link on Mesa's ES 2.0 compiler. The key space is far too large to walk, so
// a seeded sample covers every field value many times over.

#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include <random>

#include "Runtime/GfxDevice/opengles20/FixedFunctionProgramGLES20.h"

namespace
{
// Packs one four-bit combiner argument: source in bits 0 and 1, modifier in bits 2 and 3.
uint32_t RandomArgument(std::mt19937& random)
{
    return uint32_t(random() % 4) | (uint32_t(random() % 4) << 2);
}

// About a third of the words take the three-argument form, marked by bit 15. The rest carry a
// function from 0 to 9, which ends at bit 11 and so cannot set that mark.
uint32_t RandomCombinerWord(std::mt19937& random)
{
    static const uint32_t kScales[3] = {1, 2, 4};
    uint32_t word = (kScales[random() % 3] << 24) | (RandomArgument(random) << 16) | RandomArgument(random);
    if (random() % 3 == 0)
    {
        // Three-argument form: factor source, one-minus bit, bit 12, function.
        word |= 0x8000u | (uint32_t(random() % 4) << 8) | (uint32_t(random() % 2) << 11) |
                (uint32_t(random() % 2) << 12) | (uint32_t(random() % 4) << 13);
    }
    else
        word |= uint32_t(random() % 10) << 8;
    return word;
}

FixedFunctionKey RandomKey(std::mt19937& random)
{
    FixedFunctionKey key;
    ResetFixedFunctionKey(key);
    key.lighting = random() % 2 == 0;
    if (key.lighting)
    {
        const int lights = int(random() % 5);
        key.allDirectional = lights == 0 || random() % 2 == 0;
        // Lights that are not all directional come in blocks of four: (1 + 3) & ~3 and (4 + 3) &
        // ~3 both give 4. Zero lights count as directional above, so this branch never yields 0.
        key.lightCount = int8_t(key.allDirectional ? lights : ((lights + 3) & ~3));
        key.specular = random() % 2 == 0;
        // One draw decides both flags, so they are not set together.
        const int colorMaterial = int(random() % 3);
        key.emissionFromVertex = colorMaterial == 1;
        key.ambientDiffuseFromVertex = colorMaterial == 2;
    }
    key.useConstantColour = random() % 2 == 0;
    key.fogMode = int8_t(random() % 4);
    key.alphaFunc = int8_t(random() % 9);
    key.stageCount = int(random() % 9);
    for (int i = 0; i < key.stageCount; ++i)
    {
        key.cubeMap[i] = random() % 4 == 0;
        static const int kCubeGen[3] = {0, 4, 5};
        // Cube stages draw from modes 0, 4 and 5, the others from 0 to 3.
        key.texGen[i] = key.cubeMap[i] ? kCubeGen[random() % 3] : int(random() % 4);
        key.colourCombiner[i] = RandomCombinerWord(random);
        // Two random words seldom match, so a third are copied to reach the single RGBA statement.
        key.alphaCombiner[i] = random() % 3 == 0 ? key.colourCombiner[i] : RandomCombinerWord(random);
    }
    return key;
}
} // namespace

// The constant seed repeats the same samples, so a failing one can be found again. Only the first
// three failures print their sources. Requiring more than 450 programs from 500 samples leaves
// room for keys that repeat or differ only in unused fields.
TEST_F(GLES20DeviceTest, EveryGeneratedProgramCompilesAndLinks)
{
    std::mt19937 random(20261215u);
    int failures = 0;
    for (int sample = 0; sample < 500; ++sample)
    {
        const FixedFunctionKey key = RandomKey(random);
        // A new capture for each sample ties the console text to that sample.
        ConsoleCapture capture;
        FixedFunctionProgram* program = GetFixedFunctionProgram(key);
        const std::string console = capture.Text();
        if (program->program == 0 || console.find("GLSL error") != std::string::npos)
        {
            if (++failures <= 3)
                ADD_FAILURE() << "sample " << sample << " did not build:\n"
                              << console << "\n--- vertex\n"
                              << GenerateVertexShader(key) << "\n--- fragment\n"
                              << GenerateFragmentShader(key);
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(GetFixedFunctionProgramCacheSize(), 450u);
    ClearFixedFunctionCaches();
    EXPECT_EQ(GetFixedFunctionProgramCacheSize(), 0u);
    EXPECT_EQ(GetFixedFunctionVertexShaderCacheSize(), 0u);
}

// The combiner words are 0x01010000 and 0x02010100, a difference only the fragment shader sees, so
// the two programs share one vertex shader.
TEST_F(GLES20DeviceTest, ProgramsShareShadersAndAreRebuiltAfterTheCachesAreCleared)
{
    FixedFunctionKey a;
    ResetFixedFunctionKey(a);
    a.stageCount = 1;
    a.colourCombiner[0] = a.alphaCombiner[0] = (1u << 24) | (1u << 16);
    FixedFunctionKey b = a;
    b.colourCombiner[0] = b.alphaCombiner[0] = (2u << 24) | (1u << 16) | (1u << 8);
    FixedFunctionProgram* first = GetFixedFunctionProgram(a);
    FixedFunctionProgram* second = GetFixedFunctionProgram(b);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->vertexShader, second->vertexShader);
    EXPECT_NE(first->fragmentShader, second->fragmentShader);
    EXPECT_EQ(GetFixedFunctionVertexShaderCacheSize(), 1u);
    EXPECT_EQ(GetFixedFunctionProgram(a), first);

    // The rebuild empties the caches, so first and second must not be used from here on.
    GetDevice().RebuildGpuObjects();
    EXPECT_EQ(GetFixedFunctionProgramCacheSize(), 0u);
    FixedFunctionProgram* rebuilt = GetFixedFunctionProgram(a);
    EXPECT_NE(rebuilt->program, 0u);
    EXPECT_EQ(GetFixedFunctionVertexShaderCacheSize(), 1u);
}
