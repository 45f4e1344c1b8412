// A renderer that uses light probes gets the level's probes interpolated
// at its position added to its spherical-harmonics lighting; one that does
// not keeps the ambient term alone.

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/LightmapSettings.h"

namespace
{
// Checks how light probes enter the spherical harmonics that SelectForwardLights stores for an
// object. The fixture builds one tetrahedron of four probes and publishes it through the lightmap
// settings manager, which it empties again before the base tear-down. The test then runs the same
// renderer and position with probes off and on, so the difference between the two results is the
// probes' share alone.
void RegisterProbeLightingClasses()
{
    RegisterRenderLoopTestClasses();
    LightmapSettings::RegisterClass();
    LightProbes::RegisterClass();
}

class LightProbeLightingTest : public RenderLoopFixture
{
protected:
    void (*ClassRegistration())() override { return RegisterProbeLightingClasses; }
    void SetUp() override
    {
        RenderLoopFixture::SetUp();
        // One inner cell: probes at the origin and on the three unit axes,
        // probe k lit by k + 1 in every red coefficient.
        std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                           Vector3f(0, 0, 1)};
        std::vector<LightProbeCoefficients> coefficients(4);
        // The 27 floats are nine coefficients with red, green and blue interleaved, so i % 3 == 0
        // picks red; probe 2 holds 3 in all nine.
        for (int k = 0; k < 4; k++)
            for (int i = 0; i < 27; i++)
                coefficients[size_t(k)].sh[i] = i % 3 == 0 ? float(k + 1) : 0.0f;
        Tetrahedron cell = {};
        // Turns an offset from the last probe into the weights of the first three. The cell's
        // centre is (0.25, 0.25, -0.75) from probe 3, which gives 0.25, 0.25 and 0.25 and leaves
        // 0.25 for probe 3.
        const float rows[3][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; i++)
        {
            cell.indices[i] = i;
            cell.neighbors[i] = -1;
        }
        for (int r = 0; r < 3; r++)
        {
            for (int c = 0; c < 3; c++)
                cell.matrix.Get(r, c) = rows[r][c];
            cell.matrix.Get(r, 3) = 0.0f;
        }
        m_Probes = Object::Produce<LightProbes>();
        m_Assets.push_back(m_Probes);
        ASSERT_TRUE(m_Probes->SetData(positions, coefficients, {cell}, std::vector<Vector3f>(4, Vector3f(0, 0, 1))));
        m_Settings = Object::Produce<LightmapSettings>();
        m_Assets.push_back(m_Settings);
        m_Settings->SetLightProbes(m_Probes);
        SetContextManager(ManagerContext::kLightmapSettings, m_Settings);
    }
    void TearDown() override
    {
        SetContextManager(ManagerContext::kLightmapSettings, nullptr);
        RenderLoopFixture::TearDown();
    }

    LightProbes* m_Probes = nullptr;
    LightmapSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(LightProbeLightingTest, AProbeLitRendererAddsTheInterpolatedProbes)
{
    Tavro::GameObject* go = MakeObject("Lit", "MeshRenderer", Vector3f(0, 0, 0));
    Tavro::MeshRenderer* renderer = go->QueryComponent<Tavro::MeshRenderer>();
    // Sampled at the centre of the cell: a quarter of each probe.
    VisibleEntry entry = Visible(*renderer, Vector3f(0.25f, 0.25f, 0.25f));
    const ColorRGBAf ambient(0.1f, 0, 0, 1);
    struct Case
    {
        bool useProbes;
        float red0;
    };
    // The probes add (1 + 2 + 3 + 4) / 4 = 2.5 to the ambient part of about 0.354.
    const Case cases[] = {{false, 0.1f * 3.5449078f}, {true, 0.1f * 3.5449078f + 2.5f}};
    for (const Case& c : cases)
    {
        renderer->SetUseLightProbes(c.useProbes);
        ForwardLightStorage storage;
        std::vector<LightScoreEntry> scratch;
        SelectForwardLights(*GetLightRegistry(), entry, false, false, false, 4, false, ambient, storage, scratch);
        ASSERT_EQ(1u, storage.records.size());
        EXPECT_NEAR(c.red0, storage.records[0].sh[0], 1e-5f) << "probes " << c.useProbes;
        // Index 3 is the red of the second coefficient, which the ambient does not reach, so it
        // shows the probes alone. Index 4 is green and stays zero.
        EXPECT_NEAR(c.useProbes ? 2.5f : 0.0f, storage.records[0].sh[3], 1e-5f) << "probes " << c.useProbes;
        EXPECT_EQ(0.0f, storage.records[0].sh[4]);
    }
    EXPECT_EQ(0, renderer->GetLightProbeTetrahedronHint()) << "the renderer remembers its cell";
}
