/*
 * Tests the compute shader asset from stored bytes to dispatch, and the buffers it works on. The
 * shader tests build a shader, often through MakeFixture, act on it and then compare its constant
 * block, dirty mask and kernel tables, or the calls logged by the recording device. The fixture
 * saves the global DeviceCaps and installs that device, so a test may change the caps and leave no
 * trace for the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"
#include "Runtime/Shaders/Tests/SerializedBytes.h"
#include "Runtime/Threads/MainThreadReleases.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/Utilities/Word.h"

namespace
{
ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name = FastPropertyName(name);
    resource.bindPoint = bindPoint;
    return resource;
}

// Type, array size, rows and columns keep their defaults; the test that stores them sets them by
// hand.
ComputeShaderParam Param(const char* name, int offset)
{
    ComputeShaderParam param;
    param.name = FastPropertyName(name);
    param.offset = offset;
    return param;
}

ComputeShaderCB Buffer(const char* name, int byteSize, std::vector<ComputeShaderParam> params)
{
    ComputeShaderCB cb;
    cb.name = FastPropertyName(name);
    cb.byteSize = byteSize;
    cb.params = std::move(params);
    return cb;
}

float FloatAt(const std::vector<UInt8>& block, size_t offset)
{
    float value = 0;
    memcpy(&value, block.data() + offset, sizeof(value));
    return value;
}

class ComputeShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved first, since tests switch hasComputeShaders on and off.
        m_SavedCaps = DeviceCaps;
        SetGfxDevice(&device);
        Object::CleanupAllClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        // Shaders go while their class and the device still exist; the device is a member and is
        // unhooked before it dies with the fixture.
        for (ComputeShader* shader : m_Shaders)
            Object::DestroyAndFree(shader);
        Object::CleanupAllClasses();
        SetGfxDevice(nullptr);
        DeviceCaps = m_SavedCaps;
    }

    ComputeShader* NewShader()
    {
        ComputeShader* shader = Object::Produce<ComputeShader>();
        // The fixture owns every shader made here, so tests neither delete them nor leak them when
        // an ASSERT ends them early.
        m_Shaders.push_back(shader);
        return shader;
    }

    // Constant buffers "Params" (16 bytes) and "Extra" (32 bytes); kernels
    // "Blur" (both buffers, one of each resource), "Sharpen" (Extra only,
    // output "Result") and a second "Blur".
    ComputeShader* MakeFixture()
    {
        ComputeShader* shader = NewShader();
        shader->SetName("Fixture");
        ComputeShaderKernel blur;
        blur.name = FastPropertyName("Blur");
        // Unknown matches no constant buffer of the shader, so loading has to leave it out of the
        // kernel's table.
        blur.cbs = {Resource("Params", 0), Resource("Extra", 1), Resource("Unknown", 5)};
        blur.textures = {Resource("Source", 0)};
        ComputeShaderBuiltinSampler sampler;
        // Different values, so that the packed form, 2 in the upper 16 bits and 1 in the lower,
        // shows a swap.
        sampler.sampler = 2;
        sampler.bindPoint = 1;
        blur.builtinSamplers = {sampler};
        blur.inBuffers = {Resource("Points", 0)};
        blur.outBuffers = {Resource("Result", 1)};
        blur.code = {68, 88, 66, 67, 1};
        ComputeShaderKernel sharpen;
        sharpen.name = FastPropertyName("Sharpen");
        sharpen.cbs = {Resource("Extra", 0)};
        sharpen.outBuffers = {Resource("Result", 0)};
        ComputeShaderKernel again;
        again.name = FastPropertyName("Blur");
        shader->GetKernels() = {blur, sharpen, again};
        // The offsets probe the end of each buffer for the value tests. For a 4-byte value, edge
        // at 12 just fits the 16 bytes of Params while first at 16 does not; in Extra, edge at 30
        // would end at 34 of 32. Every name but weights and late is in both buffers.
        shader->GetConstantBuffers() = {
            Buffer("Params", 16, {Param("scale", 0), Param("edge", 12), Param("first", 16)}),
            Buffer("Extra", 32, {Param("scale", 4), Param("weights", 8), Param("late", 24), Param("edge", 30),
                                 Param("first", 0)})};
        // Lays the buffers end to end in one block, Params at 0 and Extra at 16, 48 bytes in all.
        shader->OnAwake(0);
        return shader;
    }

    GfxDeviceRecording device;

private:
    GfxDeviceCaps m_SavedCaps;
    std::vector<ComputeShader*> m_Shaders;
};
} // namespace

TEST_F(ComputeShaderTest, RegisteredAsANamedAsset)
{
    const ObjectClassInfo* info = Object::ClassIDToClassInfo(kComputeShaderClassID);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->className, "ComputeShader");
    ASSERT_NE(info->parent, nullptr);
    EXPECT_EQ(info->parent->classID, kNamedObjectClassID);
}

TEST_F(ComputeShaderTest, TheSerializedFormIsByteExactAndReadsBack)
{
    ComputeShader* shader = NewShader();
    shader->SetName("CS");
    ComputeShaderKernel kernel;
    kernel.name = FastPropertyName("Main");
    // The bind points and the sampler number all differ, so two fields written in the wrong order
    // change the bytes.
    kernel.cbs = {Resource("Params", 3)};
    kernel.textures = {Resource("Source", 4)};
    ComputeShaderBuiltinSampler sampler;
    sampler.sampler = 7;
    sampler.bindPoint = 2;
    kernel.builtinSamplers = {sampler};
    kernel.inBuffers = {Resource("Points", 5)};
    kernel.outBuffers = {Resource("Result", 6)};
    kernel.code = {1, 2, 3, 4, 5};
    shader->GetKernels() = {kernel};
    ComputeShaderParam param = Param("scale", 8);
    param.type = 1;
    param.arraySize = 2;
    param.rowCount = 3;
    param.colCount = 4;
    shader->GetConstantBuffers() = {Buffer("Params", 16, {param})};

    std::vector<UInt8> expected;
    PutString(expected, "CS");
    PutInt(expected, 1); // kernels
    PutString(expected, "Main");
    // Each list of named resources is stored as a count, then name and bind point per entry. Here
    // every list has one entry.
    auto putList = [&expected](const char* name, int point) {
        PutInt(expected, 1);
        PutString(expected, name);
        PutInt(expected, point);
    };
    putList("Params", 3);
    putList("Source", 4);
    // A sampler has no name: it is stored as two integers, sampler then bind point.
    PutInt(expected, 1); // samplers
    PutInt(expected, 7);
    PutInt(expected, 2);
    putList("Points", 5);
    putList("Result", 6);
    PutInt(expected, 5); // code, then padding to four bytes
    // Five code bytes plus three zeros make eight, which keeps the next count on a four-byte
    // boundary.
    expected.insert(expected.end(), {1, 2, 3, 4, 5, 0, 0, 0});
    PutInt(expected, 1); // constant buffers
    PutString(expected, "Params");
    PutInt(expected, 16);
    PutInt(expected, 1);
    PutString(expected, "scale");
    for (SInt32 value : {1, 8, 2, 3, 4})
        PutInt(expected, value);
    EXPECT_EQ(WriteObjectBytes(*shader), expected);

    // Reading the hand-built bytes and writing the result again shows that both directions agree
    // on the format.
    ComputeShader* read = NewShader();
    ASSERT_TRUE(ReadObjectBytes(*read, expected));
    read->OnAwake(0);
    EXPECT_STREQ(read->GetName(), "CS");
    EXPECT_EQ(read->FindKernel(FastPropertyName("Main")), 0);
    // Params is constant buffer 0, so its bind point 3 lands at index 0 of the table, matched by
    // name.
    EXPECT_EQ(read->GetKernelBindings(0).cbBindPoints[0], 3);
    EXPECT_EQ(read->GetConstantBufferSize(0), 16);
    EXPECT_EQ(WriteObjectBytes(*read), expected);
}

TEST_F(ComputeShaderTest, ATruncatedOrLyingFileLeavesNoHalfReadShader)
{
    ComputeShader* source = MakeFixture();
    const std::vector<UInt8> whole = WriteObjectBytes(*source);
    // The name "Fixture" takes bytes 0..11, the kernel count 12..15, the
    // first kernel's name 16..27 and its constant-buffer count 28..31.
    struct Case
    {
        const char* what;
        size_t patchAt; // a 32-bit value written there, or none
        SInt32 value;
        size_t keep; // bytes kept
    };
    // Every case leaves bytes 0 to 11 intact, so the asset's name is read before the damage and
    // the error can quote it.
    const Case cases[] = {
        {"a kernel count past the end", 12, 1000000, whole.size()},
        {"a list count past the end", 28, 1 << 28, whole.size()},
        {"a name length past the end", 16, 1 << 30, whole.size()},
        {"a negative count", 12, -1, whole.size()},
        {"cut inside the constant buffers", 0, 0, whole.size() - 20},
        {"cut inside a kernel", 0, 0, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<UInt8> bytes(whole.begin(), whole.begin() + c.keep);
        // Zero means no patch; no case needs to overwrite offset 0, where the name begins.
        if (c.patchAt != 0)
            memcpy(bytes.data() + c.patchAt, &c.value, 4);
        ConsoleCapture console;
        ComputeShader* read = NewShader();
        EXPECT_FALSE(ReadObjectBytes(*read, bytes));
        EXPECT_TRUE(console.Contains("Compute shader 'Fixture' could not be read: its data is truncated or damaged."))
            << console.Text();
        // Both lists must be empty even when the cut lies in the constant buffers, after all the
        // kernels were stored; waking the shader then works on empty lists.
        EXPECT_TRUE(read->GetKernels().empty());
        EXPECT_TRUE(read->GetConstantBuffers().empty());
        read->OnAwake(0);
        EXPECT_EQ(read->GetKernelCount(), 0);
        EXPECT_EQ(read->FindKernel(FastPropertyName("Blur")), -1);
    }
}

TEST_F(ComputeShaderTest, LoadingLaysOutTheBuffersAndTheKernelTables)
{
    ComputeShader* shader = MakeFixture();
    EXPECT_EQ(shader->GetKernelCount(), 3);
    ASSERT_EQ(shader->GetConstantBufferCount(), 2);
    EXPECT_EQ(shader->GetConstantBufferOffset(0), 0);
    EXPECT_EQ(shader->GetConstantBufferOffset(1), 16);
    EXPECT_EQ(shader->GetConstantData(), std::vector<UInt8>(48, 0));
    EXPECT_EQ(shader->GetDirtyMask(), 0u);

    const ComputeKernelBindings& blur = shader->GetKernelBindings(0);
    // The table is indexed by the shader's constant buffer and holds the kernel's bind point, -1
    // where the kernel does not use the buffer.
    EXPECT_EQ(blur.cbBindPoints[0], 0);
    EXPECT_EQ(blur.cbBindPoints[1], 1);
    for (int i = 2; i < kMaxComputeResources; i++)
        EXPECT_EQ(blur.cbBindPoints[i], -1) << "an entry naming no buffer is left out, index " << i;
    EXPECT_EQ(blur.textureCount, 1);
    EXPECT_EQ(blur.textureBindPoints[0], 0);
    EXPECT_EQ(blur.samplerCount, 1);
    EXPECT_EQ(blur.samplers[0], (2u << 16) | 1u);
    EXPECT_EQ(blur.inputCount, 1);
    EXPECT_EQ(blur.outputCount, 1);
    EXPECT_EQ(blur.outputBindPoints[0], 1u);
    EXPECT_EQ(blur.textures[0], 0);
    EXPECT_EQ(blur.inputs[0], 0);

    const ComputeKernelBindings& sharpen = shader->GetKernelBindings(1);
    // Sharpen lists only Extra, so buffer 0 is unused and buffer 1 sits at bind point 0.
    EXPECT_EQ(sharpen.cbBindPoints[0], -1);
    EXPECT_EQ(sharpen.cbBindPoints[1], 0);

    EXPECT_EQ(shader->FindKernel(FastPropertyName("Blur")), 0) << "the first of two kernels of one name";
    EXPECT_EQ(shader->FindKernel(FastPropertyName("Sharpen")), 1);
    EXPECT_EQ(shader->FindKernel(FastPropertyName("Missing")), -1);

    // A second load starts again from zeros.
    float one = 1;
    // Makes both buffers dirty, so that the reload has something to reset.
    shader->SetValue(FastPropertyName("scale"), 4, &one);
    shader->OnAwake(0);
    EXPECT_EQ(shader->GetConstantData(), std::vector<UInt8>(48, 0));
    EXPECT_EQ(shader->GetDirtyMask(), 0u);
}

TEST_F(ComputeShaderTest, ValuesGoToEveryParameterTheyFitUntilOneDoesNot)
{
    struct Case
    {
        const char* what;
        const char* name;
        size_t bytes;
        // Bit i stands for constant buffer i, so 3 means both and 2 only Extra.
        uint32_t dirty;
        std::vector<size_t> written; // block offsets that hold the value
    };
    // SetValue walks the buffers in order and stops at the first parameter the value overruns,
    // keeping what it wrote before. Extra begins at 16, so scale lands at 0 and 16 + 4 = 20. For
    // edge, 12 + 4 fits Params but 30 + 4 passes 32, which leaves dirty 1. For first, 16 + 4
    // passes the end of Params at once, so its valid place in Extra is not reached.
    const Case cases[] = {
        {"a float named in both buffers", "scale", 4, 3u, {0, 20}},
        {"four floats at offset 8 of 32 bytes", "weights", 16, 2u, {24, 28, 32, 36}},
        {"a vector at offset 24 of 32 bytes", "late", 16, 0u, {}},
        {"fits the first buffer, not the second", "edge", 4, 1u, {12}},
        {"the first parameter is past its buffer", "first", 4, 0u, {}},
        {"a byte count that wraps an offset sum", "scale", SIZE_MAX - 2, 0u, {}},
        {"a name no parameter has", "none", 4, 0u, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComputeShader* shader = MakeFixture();
        // The oversized count gets no storage at all, so SetValue has to refuse it before it
        // touches the data. Added to an offset of 4 the count would wrap around to 1 and look
        // small.
        std::vector<float> values(c.bytes <= 16 ? 4 : 0, 2.5F);
        shader->SetValue(FastPropertyName(c.name), c.bytes, values.data());
        EXPECT_EQ(shader->GetDirtyMask(), c.dirty);
        std::vector<UInt8> expected(48, 0);
        // Each listed offset holds one float of the value, so a four-float vector takes four
        // entries.
        for (size_t offset : c.written)
            memcpy(expected.data() + offset, &values[0], 4);
        EXPECT_EQ(shader->GetConstantData(), expected);
    }
    ComputeShader* shader = MakeFixture();
    float value = 3;
    shader->SetValue(FastPropertyName("scale"), 4, &value);
    EXPECT_FLOAT_EQ(FloatAt(shader->GetConstantData(), 20), 3.0F);
}

TEST_F(ComputeShaderTest, TexturesAndBuffersBindByNameIntoTheirSlots)
{
    ComputeShader* shader = MakeFixture();
    // A reference, not a copy: the checks below see each later binding.
    const ComputeKernelBindings& blur = shader->GetKernelBindings(0);
    shader->SetTexture(0, FastPropertyName("Source"), 41);
    shader->SetBuffer(0, FastPropertyName("Points"), 7);
    EXPECT_EQ(blur.textures[0], 41);
    EXPECT_EQ(blur.inputs[0], 7);

    // An output slot holds what was set last, and keeps both names.
    shader->SetTexture(0, FastPropertyName("Result"), 42);
    // The flag is combined with bind point 1 in one word and says that a texture was set last.
    EXPECT_EQ(blur.outputBindPoints[0], kComputeOutputIsTexture | 1u);
    shader->SetBuffer(0, FastPropertyName("Result"), 9);
    EXPECT_EQ(blur.outputBindPoints[0], 1u);
    EXPECT_EQ(blur.outputTextures[0], 42);
    EXPECT_EQ(blur.outputBuffers[0], 9);
    shader->SetTexture(0, FastPropertyName("Result"), 43);
    EXPECT_EQ(blur.outputBindPoints[0], kComputeOutputIsTexture | 1u);
    EXPECT_EQ(blur.outputBuffers[0], 9);

    // Other kernels, other names and kernel indexes outside the list change nothing.
    EXPECT_EQ(shader->GetKernelBindings(1).outputBuffers[0], 0);
    // Just below the range, just past the three kernels, and the largest int.
    for (int kernel : {-1, 3, INT_MAX})
    {
        shader->SetBuffer(kernel, FastPropertyName("Result"), 99);
        shader->SetTexture(kernel, FastPropertyName("Source"), 99);
    }
    shader->SetBuffer(0, FastPropertyName("Nothing"), 99);
    EXPECT_EQ(blur.outputBuffers[0], 9);
    EXPECT_EQ(blur.inputs[0], 7);
    EXPECT_EQ(blur.textures[0], 41);
    EXPECT_EQ(shader->GetKernelBindings(2).inputCount, 0);
}

TEST_F(ComputeShaderTest, ADispatchWithoutComputeSupportIsAnErrorAndNothingElse)
{
    ComputeShader* shader = MakeFixture();
    DeviceCaps.hasComputeShaders = false;
    float value = 1;
    shader->SetValue(FastPropertyName("scale"), 4, &value);
    // Setup calls are dropped from the log, so the counts cover the dispatch alone.
    device.log.clear();
    ConsoleCapture console;
    shader->DispatchComputeShader(0, 8, 8, 1);
    EXPECT_EQ(console.Count("Platform does not support compute shaders"), 1u);
    EXPECT_EQ(device.Count("UploadComputeConstants"), 0);
    EXPECT_EQ(device.Count("DispatchCompute"), 0);
    // The parameter scale is in both buffers, hence 3; a refused dispatch must not clear it.
    EXPECT_EQ(shader->GetDirtyMask(), 3u) << "values stay staged";
}

TEST_F(ComputeShaderTest, ADispatchSendsTheDirtyBuffersAndClearsThoseTheKernelBinds)
{
    ComputeShader* shader = MakeFixture();
    DeviceCaps.hasComputeShaders = true;
    float value = 1;
    shader->SetValue(FastPropertyName("scale"), 4, &value);
    device.log.clear();
    shader->DispatchComputeShader(1, 4, 2, 1);
    // The upload sends both dirty buffers with the full 48-byte block; the points -1 0 come from
    // Sharpen, which binds only Extra. Afterwards just Extra's bit is cleared, 3 without 2 leaving
    // 1, so Params stays marked for a later kernel that uses it.
    const std::vector<std::string> expected = {
        "UploadComputeConstants(2, dirty 3, 48 bytes, points -1 0)",
        "BindComputeResources(0 textures, 0 samplers, 0 inputs, 1 outputs)", "DispatchCompute(4, 2, 1)"};
    EXPECT_EQ(device.log, expected);
    EXPECT_EQ(shader->GetDirtyMask(), 1u) << "Sharpen binds only the second buffer";
    device.log.clear();
    shader->DispatchComputeShader(3, 1, 1, 1);
    EXPECT_TRUE(device.log.empty()) << "a kernel index past the list dispatches nothing";
}

TEST_F(ComputeShaderTest, ListsTheTablesCannotHoldAreRefusedAtLoad)
{
    struct Case
    {
        const char* what;
        void (*spoil)(ComputeShader&);
        const char* message;
    };
    const Case cases[] = {
        {"17 constant buffers",
         [](ComputeShader& s) {
             s.GetConstantBuffers().resize(17);
         },
         "it has 17 constant buffers (at most 16)"},
        {"17 textures in a kernel",
         [](ComputeShader& s) { s.GetKernels()[0].textures.resize(17); },
         "kernel 'Blur' lists 17 resources of one kind (at most 16)"},
        {"17 constant-buffer entries in a kernel",
         [](ComputeShader& s) { s.GetKernels()[1].cbs.resize(17); },
         "kernel 'Sharpen' lists 17 resources of one kind"},
        {"17 samplers in a kernel",
         [](ComputeShader& s) { s.GetKernels()[0].builtinSamplers.resize(17); }, "lists 17 resources"},
        {"17 output slots in a kernel",
         [](ComputeShader& s) { s.GetKernels()[2].outBuffers.resize(17); }, "lists 17 resources"},
        {"a negative parameter offset",
         [](ComputeShader& s) { s.GetConstantBuffers()[1].params[0].offset = -4; },
         "parameter 'scale' of constant buffer 'Extra' has a negative offset"},
        {"a negative buffer size",
         [](ComputeShader& s) { s.GetConstantBuffers()[0].byteSize = -16; },
         "constant buffer 'Params' has a negative size"},
        {"sizes past the int range together",
         [](ComputeShader& s) {
             // Each size is valid alone, but the sum passes INT_MAX by 16, so the total has to be
             // counted in a wider type.
             s.GetConstantBuffers()[0].byteSize = INT_MAX;
             s.GetConstantBuffers()[1].byteSize = 16;
         },
         "its constant buffers are larger than 2 GB together"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComputeShader* shader = MakeFixture();
        // The fixture has already loaded once; spoiling its lists and waking it again runs the
        // checks on a shader that holds valid tables, and these must be emptied too.
        c.spoil(*shader);
        ConsoleCapture console;
        shader->OnAwake(0);
        EXPECT_TRUE(console.Contains("Compute shader 'Fixture' cannot be loaded: ")) << console.Text();
        EXPECT_TRUE(console.Contains(c.message)) << console.Text();
        EXPECT_EQ(shader->GetKernelCount(), 0);
        EXPECT_EQ(shader->GetConstantBufferCount(), 0);
        EXPECT_TRUE(shader->GetKernels().empty());
        EXPECT_TRUE(shader->GetConstantData().empty());
        EXPECT_EQ(shader->FindKernel(FastPropertyName("Blur")), -1);
        // A refused shader must still take later calls: with no parameters and no kernels they
        // change nothing.
        float value = 1;
        shader->SetValue(FastPropertyName("scale"), 4, &value);
        shader->SetBuffer(0, FastPropertyName("Result"), 1);
        EXPECT_EQ(shader->GetDirtyMask(), 0u);
    }
    ComputeShader* full = MakeFixture();
    full->GetConstantBuffers().resize(16);
    full->GetKernels()[0].textures.resize(16);
    full->OnAwake(0);
    EXPECT_EQ(full->GetConstantBufferCount(), 16) << "sixteen of each still fit";
    EXPECT_EQ(full->GetKernelCount(), 3);
}

TEST_F(ComputeShaderTest, BuffersAreRefusedWithoutAPositiveStrideOrWithANegativeCount)
{
    struct Case
    {
        int count;
        int stride;
        bool made;
    };
    // A count of 0 is allowed, a stride of 0 is not.
    const Case cases[] = {{10, 16, true}, {0, 4, true}, {4, 0, false}, {4, -4, false}, {-1, 4, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.stride);
        const int live = GetLiveComputeBufferCount();
        device.log.clear();
        ComputeBuffer* buffer = ComputeBuffer::Create(c.count, c.stride, 0);
        EXPECT_EQ(buffer != nullptr, c.made);
        EXPECT_EQ(device.Count("NewComputeBuffer"), c.made ? 1 : 0);
        EXPECT_EQ(GetLiveComputeBufferCount(), live + (c.made ? 1 : 0));
        // Also called with the null of a refused buffer, which must free nothing.
        ComputeBuffer::Release(buffer);
        EXPECT_EQ(device.Count("FreeComputeBuffer"), c.made ? 1 : 0);
        EXPECT_EQ(GetLiveComputeBufferCount(), live);
    }
    ComputeBuffer* first = ComputeBuffer::Create(1, 4, 0);
    ComputeBuffer* second = ComputeBuffer::Create(1, 4, 0);
    EXPECT_GT(first->GetHandle(), 0);
    EXPECT_GT(second->GetHandle(), first->GetHandle()) << "names are never reused";
    ComputeBuffer::Release(first);
    ComputeBuffer::Release(second);
}

TEST_F(ComputeShaderTest, DataTransfersAreWholeElementsWithinTheBuffer)
{
    struct Case
    {
        size_t bytes;
        const char* passed; // "" when nothing reaches the device
    };
    // The buffer holds 10 elements of 16 bytes, 160 in all. 200 is cut to 160, 40 to two whole
    // elements or 32, and 15 to no element, which still reaches the device as 0; a request for 0
    // bytes does not.
    const Case cases[] = {{200, "160"}, {40, "32"}, {160, "160"}, {15, "0"}, {0, ""}};
    ComputeBuffer* buffer = ComputeBuffer::Create(10, 16, 0);
    std::vector<UInt8> data(200);
    const int handle = buffer->GetHandle();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        device.log.clear();
        buffer->SetData(data.data(), c.bytes);
        buffer->GetData(data.data(), c.bytes);
        std::vector<std::string> expected;
        // Tests for the empty string; the text 0 begins with a character and counts as passed.
        if (*c.passed != 0)
            expected = {FormatToString("SetComputeBufferData(%d, %s)", handle, c.passed),
                        FormatToString("GetComputeBufferData(%d, %s)", handle, c.passed)};
        EXPECT_EQ(device.log, expected);
    }
    device.log.clear();
    buffer->SetData(nullptr, 16);
    buffer->GetData(nullptr, 16);
    EXPECT_TRUE(device.log.empty());
    ComputeBuffer::Release(buffer);

    // The buffer's size is counted in 64 bits.
    ComputeBuffer* huge = ComputeBuffer::Create(INT_MAX, INT_MAX, 0);
    // The product needs 62 bits, so 32-bit arithmetic would overflow. In the next check, INT_MAX +
    // 5 bytes hold one element of INT_MAX bytes, and the 5 left over are dropped.
    EXPECT_EQ(huge->TransferSize(SIZE_MAX), size_t(INT_MAX) * size_t(INT_MAX));
    EXPECT_EQ(huge->TransferSize(size_t(INT_MAX) + 5), size_t(INT_MAX));
    ComputeBuffer::Release(huge);
}

TEST_F(ComputeShaderTest, CountsAreCopiedOnlyFromAppendAndCounterBuffers)
{
    struct Case
    {
        int sourceType;
        bool source;
        bool destination;
        bool copied;
    };
    // The type is tested by bits, not as a whole: 256 | 2 copies like 2. Types 0 and 1 do not
    // copy, and a null source or destination makes the call do nothing.
    const Case cases[] = {{0, true, true, false}, {1, true, true, false}, {2, true, true, true},
                          {4, true, true, true},  {256 | 2, true, true, true}, {2, false, true, false},
                          {2, true, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.sourceType << " source " << c.source << " destination "
                                        << c.destination);
        ComputeBuffer* source = c.source ? ComputeBuffer::Create(4, 4, c.sourceType) : nullptr;
        ComputeBuffer* destination = c.destination ? ComputeBuffer::Create(4, 4, 256) : nullptr;
        device.log.clear();
        ComputeBuffer::CopyCount(source, destination, 12);
        if (c.copied)
            EXPECT_EQ(device.log, std::vector<std::string>{FormatToString(
                                      "CopyComputeBufferCount(%d, %d, 12)", source->GetHandle(),
                                      destination->GetHandle())});
        else
            EXPECT_TRUE(device.log.empty());
        ComputeBuffer::Release(source);
        ComputeBuffer::Release(destination);
    }
}

TEST_F(ComputeShaderTest, BuffersLetGoOfOnAnotherThreadAreReleasedOnceOnTheMainThread)
{
    // Empties the queue of earlier requests, so the pending count below starts at zero.
    ProcessPendingMainThreadReleases();
    const int live = GetLiveComputeBufferCount();
    ComputeBuffer* buffer = ComputeBuffer::Create(4, 4, 0);
    const int handle = buffer->GetHandle();
    device.log.clear();
    std::thread finalizer([buffer] { ReleaseComputeBufferOnMainThread(buffer); });
    // Joined first, so the request is queued before the checks; the buffer then still counts as
    // live.
    finalizer.join();
    EXPECT_EQ(GetPendingComputeBufferReleaseCount(), 1);
    EXPECT_EQ(GetLiveComputeBufferCount(), live + 1);
    EXPECT_TRUE(device.log.empty()) << "the device is not called from the finalizer's thread";

    // Called twice to show that a request is taken off the queue once handled and the buffer is
    // freed only once.
    ProcessPendingMainThreadReleases();
    ProcessPendingMainThreadReleases();
    EXPECT_EQ(GetPendingComputeBufferReleaseCount(), 0);
    EXPECT_EQ(GetLiveComputeBufferCount(), live);
    EXPECT_EQ(device.log, std::vector<std::string>{FormatToString("FreeComputeBuffer(%d)", handle)});

    // On the main thread the release happens at once and leaves nothing in the queue.
    ComputeBuffer* onMain = ComputeBuffer::Create(4, 4, 0);
    ReleaseComputeBufferOnMainThread(onMain);
    EXPECT_EQ(GetPendingComputeBufferReleaseCount(), 0);
    EXPECT_EQ(GetLiveComputeBufferCount(), live);
}
