// The light-probe set: the walk through its cells, the weights in inner
// and hull cells, the blend of the probes' coefficients, and the checks
// of loaded data.

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Probes at the origin and on the three unit axes. Cell 0 is the inner
// tetrahedron; cell 1 the open cell under its face z = 0 (opposite corner
// 3), extruded straight down along every hull ray, so its extrusion is the
// linear case of the quadratic cell.
void RegisterLightProbeTestClasses()
{
    RegisterCameraTestClasses();
    LightProbes::RegisterClass();
}

// Each test starts with sound data in the vectors but an empty probe set, because SetUp runs
// MakeData and not Load. A test may change the vectors first and then call Load to hand them over.
class LightProbesTest : public CameraFixture
{
public:
    TestClassRegistration TestClasses() override { return RegisterLightProbeTestClasses; }
    void SetUp() override
    {
        CameraFixture::SetUp();
        MakeData();
    }
    void TearDown() override
    {
        Object::DestroyAndFree(m_Probes);
        CameraFixture::TearDown();
    }
    void MakeData()
    {
        if (m_Probes != nullptr)
            Object::DestroyAndFree(m_Probes);
        m_Probes = Object::Produce<LightProbes>();
        m_Coefficients.clear();
        m_Positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        for (int p = 0; p < 4; p++)
        {
            LightProbeCoefficients c;
            // Each value tells where it came from: 213 is coefficient 13 of probe 2. A blend of a
            // wrong probe or a shifted index therefore gives a clearly different number.
            for (int i = 0; i < 27; i++)
                c.sh[i] = float(p * 100 + i);
            m_Coefficients.push_back(c);
        }
        Tetrahedron inner = {};
        const int innerIndices[4] = {0, 1, 2, 3};
        // Neighbour i lies across the face opposite corner i, and -1 means there is none. Only the
        // face opposite corner 3, the one at z = 0, leads on, to cell 1.
        const int innerNeighbors[4] = {-1, -1, -1, 1};
        // d = P - corner 3 maps to w0 = -dx - dy - dz, w1 = dx, w2 = dy.
        const float rows[3][4] = {{-1, -1, -1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
        // Three rows give three weights; the fourth is what is left of 1. For (0.25, 0.25, 0.25),
        // d is (0.25, 0.25, -0.75), so w0 = -0.25 - 0.25 + 0.75 = 0.25, w1 = w2 = 0.25, and 0.25
        // remains for probe 3.
        SetCell(inner, innerIndices, innerNeighbors, rows);
        Tetrahedron hull = {};
        // A negative fourth index marks an open cell and selects the form of its equation; the
        // first three are the probes of the hull face.
        const int hullIndices[4] = {0, 1, 2, -2};
        const int hullNeighbors[4] = {-1, -1, -1, 0};
        // a t² + b t + c with a = 0, b = 1, c = z: the plane z = -t.
        const float hullRows[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}};
        SetCell(hull, hullIndices, hullNeighbors, hullRows);
        m_Cells = {inner, hull};
        // One ray for each probe, also for probe 3, which is no corner of the hull face: SetData
        // refuses a ray count that differs from the probe count.
        m_Rays.assign(4, Vector3f(0, 0, -1));
    }

    static void SetCell(Tetrahedron& cell, const int indices[4], const int neighbors[4], const float rows[3][4])
    {
        for (int i = 0; i < 4; i++)
        {
            cell.indices[i] = indices[i];
            cell.neighbors[i] = neighbors[i];
        }
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 4; c++)
                cell.matrix.Get(r, c) = rows[r][c];
    }
    bool Load() { return m_Probes->SetData(m_Positions, m_Coefficients, m_Cells, m_Rays); }
    float Blend(const float w[4], int i) const
    {
        float sum = 0.0f;
        for (int k = 0; k < 4; k++)
            sum += w[k] * m_Coefficients[size_t(k)].sh[i];
        return sum;
    }

    LightProbes* m_Probes = nullptr;
    std::vector<Vector3f> m_Positions;
    std::vector<LightProbeCoefficients> m_Coefficients;
    std::vector<Tetrahedron> m_Cells;
    std::vector<Vector3f> m_Rays;
};
} // namespace

TEST_F(LightProbesTest, WeightsInsideTheTessellationBlendTheFourProbes)
{
    ASSERT_TRUE(Load());
    struct Case
    {
        Vector3f position;
        float weights[4];
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), {1, 0, 0, 0}},                  // at probe 0
        {Vector3f(0, 0, 1), {0, 0, 0, 1}},                  // at probe 3
        {Vector3f(0.25f, 0.25f, 0.25f), {0.25f, 0.25f, 0.25f, 0.25f}},
        {Vector3f(0.5f, 0.5f, 0), {0, 0.5f, 0.5f, 0}},      // on the face shared with the hull cell
    };
    for (const Case& c : cases)
    {
        float coefficients[27], weights[4], t = 0;
        int cell = -1;
        m_Probes->GetInterpolatedLightProbe(c.position, nullptr, coefficients, cell, weights, t);
        EXPECT_EQ(0, cell) << "the walk stops in the first cell that holds the position";
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(c.weights[k], weights[k], 1e-6f) << "weight " << k;
        for (int i : {0, 13, 26})
            EXPECT_NEAR(Blend(c.weights, i), coefficients[i], 1e-3f) << "coefficient " << i;
    }
}

TEST_F(LightProbesTest, APositionOutsideTheHullBlendsTheThreeProbesOfAHullCell)
{
    ASSERT_TRUE(Load());
    float coefficients[27], weights[4], t = 0;
    // Starting in the inner cell makes the walk cross the hull face: there d is (0.2, 0.2, -2),
    // the weights are 1.6, 0.2, 0.2 and -1, and the negative one belongs to corner 3, whose
    // neighbour is cell 1.
    int cell = 0;
    m_Probes->GetInterpolatedLightProbe(Vector3f(0.2f, 0.2f, -1.0f), nullptr, coefficients, cell, weights, t);
    EXPECT_EQ(1, cell);
    // c = z = -1 gives t = 1. The face moved down by 1 has corners (0, 0, -1), (1, 0, -1) and (0,
    // 1, -1), and the position splits among them as 0.6, 0.2 and 0.2.
    EXPECT_NEAR(1.0f, t, 1e-6f);
    EXPECT_NEAR(0.6f, weights[0], 1e-5f);
    EXPECT_NEAR(0.2f, weights[1], 1e-5f);
    EXPECT_NEAR(0.2f, weights[2], 1e-5f);
    EXPECT_EQ(0.0f, weights[3]);
    EXPECT_NEAR(0.6f * 0 + 0.2f * 100 + 0.2f * 200, coefficients[0], 1e-3f);
    // The brute-force search finds the same cell.
    float bruteWeights[4], bruteT;
    EXPECT_EQ(1, m_Probes->FindTetrahedronBruteForce(Vector3f(0.2f, 0.2f, -1.0f), bruteWeights, bruteT));
}

// The hull cell's extrusion equations, each with the root t = -z (the
// plane z = -t the rays reach): a cubic (t + z)(t² + 1) and a quadratic
// (t + z)(t + 1) whose other root the formula must not pick.
TEST_F(LightProbesTest, HullCellsSolveTheirCubicOrQuadraticForTheExtrusion)
{
    struct Case
    {
        const char* what;
        int kind;
        float rows[3][4];
        Vector3f position;
        float t;
        float weights[3];
    };
    // The rows multiply (x, y, z, 1) into the coefficients of the equation. The cubic rows give t³
    // + z t² + t + z. The quadratic rows give t² + (z + 1) t + z, which for z = -1.5 has the roots
    // 1.5 and -1; only the first lies on the outer side of the face.
    const Case cases[] = {
        {"cubic", -1, {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}}, Vector3f(0.2f, 0.2f, -1.0f), 1.0f, {0.6f, 0.2f, 0.2f}},
        {"cubic", -1, {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}}, Vector3f(0.1f, 0.3f, -2.5f), 2.5f, {0.6f, 0.1f, 0.3f}},
        {"quadratic", -3, {{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 0}}, Vector3f(0.2f, 0.2f, -1.5f), 1.5f,
         {0.6f, 0.2f, 0.2f}},
        {"quadratic", -3, {{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 0}}, Vector3f(0.5f, 0.25f, -4.0f), 4.0f,
         {0.25f, 0.5f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        const int indices[4] = {0, 1, 2, c.kind};
        const int neighbors[4] = {-1, -1, -1, 0};
        SetCell(m_Cells[1], indices, neighbors, c.rows);
        ASSERT_TRUE(Load()) << c.what;
        float coefficients[27], weights[4], t = 0;
        int cell = 0;
        m_Probes->GetInterpolatedLightProbe(c.position, nullptr, coefficients, cell, weights, t);
        EXPECT_EQ(1, cell) << c.what;
        EXPECT_NEAR(c.t, t, 1e-5f) << c.what;
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(c.weights[k], weights[k], 1e-5f) << c.what << " weight " << k;
        EXPECT_EQ(0.0f, weights[3]) << c.what;
        float bruteWeights[4], bruteT;
        EXPECT_EQ(1, m_Probes->FindTetrahedronBruteForce(c.position, bruteWeights, bruteT)) << c.what;
    }
}

TEST_F(LightProbesTest, AWalkThatLeavesTheCellsGivesZero)
{
    ASSERT_TRUE(Load());
    float coefficients[27], weights[4], t = 0;
    // Beside the tessellation towards -x: the walk leaves through a face
    // with no neighbour.
    int cell = 1;
    // In cell 0 this position has w1 = x = -5, the weight of corner 1, and across that face the
    // neighbour is -1.
    m_Probes->GetInterpolatedLightProbe(Vector3f(-5, 0.2f, 0.2f), nullptr, coefficients, cell, weights, t);
    EXPECT_EQ(-1, cell);
    for (float c : coefficients)
        EXPECT_EQ(0.0f, c);
}

TEST_F(LightProbesTest, AnEmptySetGivesZeroAndNoCell)
{
    // The weights and the cell start with wrong values, so the zeros and the -1 below can only
    // come from the call. The cell number 3 passed in names no cell of an empty set.
    float coefficients[27], weights[4] = {1, 1, 1, 1}, t = 0;
    int cell = 3;
    m_Probes->GetInterpolatedLightProbe(Vector3f(0, 0, 0), nullptr, coefficients, cell, weights, t);
    EXPECT_EQ(-1, cell);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(0.0f, weights[k]);
    EXPECT_EQ(0.0f, coefficients[0]);
}

TEST_F(LightProbesTest, DataThatDoesNotHoldTogetherIsRefusedAndLeavesTheSetEmpty)
{
    struct Case
    {
        const char* what;
        std::function<void(LightProbesTest&)> spoil;
        const char* error;
    };
    // The fourth index of an open cell may be negative, the first three may not, hence the -7 at
    // index 1 of cell 1. Three coefficient sets of 27 make the 81 in the third message.
    const Case cases[] = {
        {"corner outside the probes", [](LightProbesTest& f) { f.m_Cells[0].indices[2] = 4; }, "outside the 4 probes"},
        {"negative inner corner", [](LightProbesTest& f) { f.m_Cells[1].indices[1] = -7; }, "outside the 4 probes"},
        {"coefficient sets short", [](LightProbesTest& f) { f.m_Coefficients.pop_back(); }, "81 coefficients for 4"},
        {"hull rays short", [](LightProbesTest& f) { f.m_Rays.pop_back(); }, "3 hull rays for 4 probes"},
    };
    for (const Case& c : cases)
    {
        // Spoiling changes the fixture's own vectors, so each case needs fresh ones, or the damage
        // of earlier cases would add up.
        MakeData();
        c.spoil(*this);
        ConsoleCapture console;
        EXPECT_FALSE(Load()) << c.what;
        EXPECT_TRUE(console.Contains(c.error)) << c.what << ": " << console.Text();
        EXPECT_EQ(0, m_Probes->GetProbeCount()) << c.what;
        EXPECT_EQ(0, m_Probes->GetCellCount()) << c.what;
        float coefficients[27], weights[4], t = 0;
        int cell = 0;
        m_Probes->GetInterpolatedLightProbe(Vector3f(0.25f, 0.25f, 0.25f), nullptr, coefficients, cell, weights, t);
        EXPECT_EQ(-1, cell) << c.what;
    }
}

TEST_F(LightProbesTest, ASetRoundTripsAndIsCheckedWhenItAwakes)
{
    ASSERT_TRUE(Load());
    const std::vector<UInt8> bytes = WriteObjectBytes(*m_Probes);
    LightProbes* copy = Object::Produce<LightProbes>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    copy->OnAwake(0);
    EXPECT_EQ(4, copy->GetProbeCount());
    EXPECT_EQ(2, copy->GetCellCount());
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));
    Object::DestroyAndFree(copy);

    // A file whose first cell names probe 9: refused when it awakes.
    ASSERT_EQ(708u, bytes.size());
    std::vector<UInt8> spoiled = bytes;
    // The corner sits after 4 leading bytes, a count with four vectors of 12 bytes, a count with
    // four sets of 27 floats, and the cell count: 4 + 52 + 436 + 4 = 496. The remaining 212 bytes
    // are two cells of 80 bytes and another array of 52. The corner held 0, so changing its lowest
    // byte makes it 9.
    const size_t firstCorner = 4 + (4 + 4 * 12) + (4 + 4 * 108) + 4;
    spoiled[firstCorner] = 9;
    LightProbes* bad = Object::Produce<LightProbes>();
    // Reading accepts the bytes; the check happens in OnAwake, so a set that was read must awake
    // before its cells are used.
    ASSERT_TRUE(ReadObjectBytes(*bad, spoiled));
    ConsoleCapture console;
    bad->OnAwake(0);
    EXPECT_TRUE(console.Contains("cell 0 has corner 9 outside the 4 probes"));
    EXPECT_EQ(0, bad->GetCellCount());
    EXPECT_EQ(0, bad->GetProbeCount());
    Object::DestroyAndFree(bad);
}

TEST_F(LightProbesTest, CoefficientsOfAnotherCountAreRefused)
{
    ASSERT_TRUE(Load());
    // 104 floats hold three full sets of 27 with 23 left over, so the message counts 3.
    std::vector<float> values(26 * 4, 1.0f);
    {
        ConsoleCapture console;
        m_Probes->SetBakedCoefficients(values.data(), int(values.size()));
        EXPECT_TRUE(console.Contains(
            "Number of coefficient sets (3) has to be equal to current light probe count (4)."));
    }
    // Probe 1 still starts with 100; had the refused values been copied, this would be 0.01.
    EXPECT_EQ(1.0f, m_Probes->GetCoefficients()[1].sh[0] / 100.0f);
    values.assign(27 * 4, 7.0f);
    m_Probes->SetBakedCoefficients(values.data(), int(values.size()));
    EXPECT_EQ(7.0f, m_Probes->GetCoefficients()[3].sh[26]);
}
