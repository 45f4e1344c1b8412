/*
 * Loads, checks and queries a set of baked light probes. Loaded data and data given to SetData
 * both go through ValidateData, which empties the whole set on a mismatch; the query code indexes
 * the arrays without further checks and depends on this. GetInterpolatedLightProbe walks from cell
 * to cell with FindTetrahedron, guided by the signs of the barycentric weights, and then sums the
 * corner probes by those weights. Outside the hull the weights come from a triangle extruded along
 * the hull rays, whose offset is the root of a cubic or quadratic.
 */
#include "Runtime/Camera/LightProbes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char kSourceFile[] = "Runtime/Camera/LightProbes";

void ReportProbeError(const std::string& message, int line)
{
    ReportMessageString(message, 0, kSourceFile, line, kError, 0);
}

// The real cube root, for negative values too.
double CubeRoot(double s)
{
    // std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
    // first: -8 gives -2.
    return s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
}

// The real root of t³ + a t² + b t + c = 0, in double precision.
float SolveCubic(float a, float b, float c)
{
    // With t = x - F the equation becomes x³ + 3Qx + 2R = 0, and the sign of D tells how many real
    // roots it has. For t³ - 8 = 0, Q is 0, R is -4 and D is 16, so S is the cube root of 8 and t
    // is 2.
    const double F = double(a) / 3.0;
    const double Q = double(b) / 3.0 - F * F;
    const double R = F * F * F - F * double(b) / 2.0 + double(c) / 2.0;
    const double D = Q * Q * Q + R * R;
    if (D >= 0.0)
    {
        const double S = CubeRoot(std::sqrt(D) - R);
        // S = 0 only when Q = 0 too: then t + F is the triple root.
        if (S == 0.0)
            return float(-F);
        return float(S - Q / S - F);
    }
    // D < 0 means three real roots. It also forces Q < 0 and |R| < root, which keeps the square
    // root and acos in their domains. The angle theta / 3 picks the largest root: t³ - 7t + 6 = 0
    // has roots -3, 1 and 2 and gives 2.
    const double root = std::sqrt(-Q * Q * Q);
    const double theta = std::acos(-R / root);
    const double L = std::pow(root, 1.0 / 3.0);
    return float((L - Q / L) * std::cos(theta / 3.0) - F);
}

// The root of a t² + b t + c = 0; 0 (the hull face) when there is none to use.
float SolveQuadratic(float a, float b, float c)
{
    // A vanishing leading term would divide by almost zero below, so the equation is solved as a
    // linear one.
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0.0f;
    // For a positive a this is the larger root: t² - 3t + 2 = 0 gives (1 + 3) * 0.5 = 2.
    return (std::sqrt(disc) - b) * (0.5f / a);
}

// Twice the signed area of the triangle. The factor 2 cancels because callers only use ratios of
// these values.
float SignedArea(float ax, float ay, float bx, float by, float cx, float cy)
{
    return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}
} // namespace

template<class TransferFunction>
void LightProbeCoefficients::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[27] = {"sh[0]",  "sh[1]",  "sh[2]",  "sh[3]",  "sh[4]",  "sh[5]",  "sh[6]",
                                           "sh[7]",  "sh[8]",  "sh[9]",  "sh[10]", "sh[11]", "sh[12]", "sh[13]",
                                           "sh[14]", "sh[15]", "sh[16]", "sh[17]", "sh[18]", "sh[19]", "sh[20]",
                                           "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
    for (int i = 0; i < 27; i++)
        transfer.Transfer(sh[i], kNames[i]);
}

template<class TransferFunction>
void Matrix3x4f::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[3][4] = {
        {"e00", "e01", "e02", "e03"}, {"e10", "e11", "e12", "e13"}, {"e20", "e21", "e22", "e23"}};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            transfer.Transfer(Get(r, c), kNames[r][c]);
}

template<class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    // All four indices precede the neighbors in the stream; merging the two loops would change the
    // layout.
    for (int i = 0; i < 4; i++)
        transfer.Transfer(indices[i], kIndices[i]);
    for (int i = 0; i < 4; i++)
        transfer.Transfer(neighbors[i], kNeighbors[i]);
    transfer.Transfer(matrix, "matrix");
}

IMPLEMENT_CLASS(LightProbes, kLightProbesClassID)
IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

LightProbes::LightProbes(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BakedPositions, "bakedPositions");
    transfer.Transfer(m_BakedCoefficients, "bakedCoefficients");
    transfer.Transfer(m_Tetrahedra, "tetrahedra");
    transfer.Transfer(m_HullRays, "hullRays");
}

void LightProbes::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Runs after loading and before queries, which do no range checks on corners.
    ValidateData();
}

bool LightProbes::ValidateData()
{
    const size_t probes = m_BakedPositions.size();
    std::string error;
    // Sizes count coefficient sets, while the message counts floats: 9 sets for 10 probes read as
    // 243 coefficients. Hull rays matter only when there are cells to extrude.
    if (m_BakedCoefficients.size() != probes)
        error = "Light probes: " + std::to_string(m_BakedCoefficients.size() * 27) +
                " coefficients for " + std::to_string(probes) + " probes (27 per probe)";
    else if (!m_Tetrahedra.empty() && m_HullRays.size() != probes)
        error = "Light probes: " + std::to_string(m_HullRays.size()) + " hull rays for " + std::to_string(probes) +
                " probes";
    for (size_t i = 0; i < m_Tetrahedra.size() && error.empty(); i++)
    {
        const Tetrahedron& cell = m_Tetrahedra[i];
        // An outer cell has three real corners; its negative fourth index is a marker. Neighbors
        // are not checked here, because FindTetrahedron tests each one before stepping into it.
        const int corners = cell.indices[3] >= 0 ? 4 : 3;
        for (int k = 0; k < corners; k++)
            if (cell.indices[k] < 0 || size_t(cell.indices[k]) >= probes)
                error = "Light probes: cell " + std::to_string(i) + " has corner " + std::to_string(cell.indices[k]) +
                        " outside the " + std::to_string(probes) + " probes";
    }
    if (error.empty())
        return true;
    ReportProbeError(error + "; the light probes are not used.", __LINE__);
    // All four arrays go together, so the cell count becomes 0 and queries return zero
    // coefficients.
    m_BakedPositions.clear();
    m_BakedCoefficients.clear();
    m_Tetrahedra.clear();
    m_HullRays.clear();
    return false;
}

bool LightProbes::SetData(const std::vector<Vector3f>& positions,
                          const std::vector<LightProbeCoefficients>& coefficients,
                          const std::vector<Tetrahedron>& tetrahedra, const std::vector<Vector3f>& hullRays)
{
    m_BakedPositions = positions;
    m_BakedCoefficients = coefficients;
    m_Tetrahedra = tetrahedra;
    m_HullRays = hullRays;
    return ValidateData();
}

void LightProbes::SetBakedCoefficients(const float* coefficients, int count)
{
    const int probes = GetProbeCount();
    // The count is in floats: 4 probes need 108. On refusal the old coefficients stay.
    if (coefficients == nullptr || count != probes * 27)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Number of coefficient sets (%i) has to be equal to current light probe count (%i).", count / 27,
                      probes);
        ReportProbeError(message, __LINE__);
        return;
    }
    m_BakedCoefficients.resize(size_t(probes));
    // One flat copy works because LightProbeCoefficients holds nothing but its 27 floats.
    std::memcpy(m_BakedCoefficients.data(), coefficients, sizeof(float) * size_t(count));
}

void LightProbes::GetHullCellWeights(const Vector3f& P, const Tetrahedron& cell, float weights[4], float& t) const
{
    const Vector3f& H0 = m_BakedPositions[size_t(cell.indices[0])];
    const Vector3f& H1 = m_BakedPositions[size_t(cell.indices[1])];
    const Vector3f& H2 = m_BakedPositions[size_t(cell.indices[2])];
    // The sign tells on which side of the hull face the point lies; negative is the inner side.
    const float u = Dot(P - H0, Cross(H2 - H0, H1 - H0));
    if (u < 0.0f)
    {
        // On the inner side of the hull face: back into the tessellation.
        weights[0] = weights[1] = weights[2] = 0.0f;
        // The only negative weight, so FindTetrahedron leaves through neighbors[3], across the
        // hull face.
        weights[3] = -1.0f;
        t = u;
        return;
    }
    const Matrix3x4f& m = cell.matrix;
    // The matrix turns the position into the polynomial's coefficients. Its root t is how far the
    // hull triangle must move along its three rays for its plane to pass through P.
    const float a = m.Get(0, 0) * P.x + m.Get(0, 1) * P.y + m.Get(0, 2) * P.z + m.Get(0, 3);
    const float b = m.Get(1, 0) * P.x + m.Get(1, 1) * P.y + m.Get(1, 2) * P.z + m.Get(1, 3);
    const float c = m.Get(2, 0) * P.x + m.Get(2, 1) * P.y + m.Get(2, 2) * P.z + m.Get(2, 3);
    t = cell.indices[3] == -1 ? SolveCubic(a, b, c) : SolveQuadratic(a, b, c);

    const Vector3f E0 = H0 + m_HullRays[size_t(cell.indices[0])] * t;
    const Vector3f E1 = H1 + m_HullRays[size_t(cell.indices[1])] * t;
    const Vector3f E2 = H2 + m_HullRays[size_t(cell.indices[2])] * t;
    const Vector3f n = Cross(E1 - E0, E2 - E0);
    // Project onto the coordinate plane the triangle faces most.
    int x = 1, y = 2;
    if (std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z))
        x = 1, y = 2;
    else if (std::fabs(n.y) >= std::fabs(n.z))
        x = 0, y = 2;
    else
        x = 0, y = 1;
    // Projection scales all areas in the plane alike, so the ratios below remain barycentric
    // weights. A normal of (0, 0.2, 0.9) drops z and uses x and y.
    const float area = SignedArea(E0[x], E0[y], E1[x], E1[y], E2[x], E2[y]);
    if (area == 0.0f)
    {
        // A collapsed triangle would divide by zero. All-zero weights pass the >= 0 tests, so the
        // search stops at this cell and blends to zero.
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    weights[0] = SignedArea(P[x], P[y], E1[x], E1[y], E2[x], E2[y]) / area;
    weights[1] = SignedArea(E0[x], E0[y], P[x], P[y], E2[x], E2[y]) / area;
    weights[2] = 1.0f - weights[0] - weights[1];
    // There is no fourth probe in an outer cell; 0 keeps the containment test to the three hull
    // corners.
    weights[3] = 0.0f;
}

void LightProbes::GetTetrahedronWeights(const Vector3f& P, int cellIndex, float weights[4], float& t) const
{
    const Tetrahedron& cell = m_Tetrahedra[size_t(cellIndex)];
    if (cell.indices[3] < 0)
    {
        GetHullCellWeights(P, cell, weights, t);
        return;
    }
    // The matrix maps the offset from the fourth corner to the first three weights. At that corner
    // the offset is zero, giving weights 0, 0, 0, 1. An inner cell leaves t untouched.
    const Vector3f d = P - m_BakedPositions[size_t(cell.indices[3])];
    const Matrix3x4f& m = cell.matrix;
    weights[0] = m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    weights[1] = m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    weights[2] = m.Get(2, 0) * d.x + m.Get(2, 1) * d.y + m.Get(2, 2) * d.z;
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
}

void LightProbes::FindTetrahedron(const Vector3f& P, int& cellIndex, float weights[4], float& t) const
{
    const int cells = GetCellCount();
    if (cellIndex < 0 || cellIndex >= cells)
        cellIndex = 0;
    // The step limit ends a walk that would otherwise circle through the same cells.
    for (int step = 0; step < cells; step++)
    {
        GetTetrahedronWeights(P, cellIndex, weights, t);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        const Tetrahedron& cell = m_Tetrahedra[size_t(cellIndex)];
        int next;
        // Leaves through the face opposite the smallest weight. On a tie the later corner wins:
        // (0.5, -0.2, 0.9, -0.2) goes to neighbors[3].
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            next = cell.neighbors[0];
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            next = cell.neighbors[1];
        else if (weights[2] < weights[3])
            next = cell.neighbors[2];
        else
            next = cell.neighbors[3];
        cellIndex = next;
        // Must come before the next GetTetrahedronWeights, which does not check its index. The
        // caller sees the out-of-range index, while the weights still belong to the last cell
        // tested.
        if (next < 0 || next >= cells)
            return;
    }
    // As many steps as cells without a containing one (a tessellation that
    // does not hold together): no cell, so the query blends nothing.
    cellIndex = -1;
}

int LightProbes::FindTetrahedronBruteForce(const Vector3f& P, float weights[4], float& t) const
{
    // Uses no neighbor links, so it finds a containing cell even where the walk cannot reach it.
    for (int i = 0; i < GetCellCount(); i++)
    {
        GetTetrahedronWeights(P, i, weights, t);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return i;
    }
    return -1;
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Tavro::Renderer* renderer,
                                            float coefficients[27], int& cellIndex, float weights[4],
                                            float& t) const
{
    // Zeroed first, so an exit without a cell leaves zero coefficients.
    for (int i = 0; i < 27; i++)
        coefficients[i] = 0.0f;
    const int cells = GetCellCount();
    if (cells == 0)
    {
        cellIndex = -1;
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    // A valid index from the caller wins over the renderer's hint. A hint out of range is reset to
    // cell 0 by FindTetrahedron.
    if ((cellIndex < 0 || cellIndex >= cells) && renderer != nullptr)
        cellIndex = renderer->GetLightProbeTetrahedronHint();
    FindTetrahedron(position, cellIndex, weights, t);
    if (cellIndex < 0 || cellIndex >= cells)
        return;
    // Stored only after a successful walk, so a failed query does not overwrite the last good
    // hint.
    if (renderer != nullptr)
        renderer->SetLightProbeTetrahedronHint(cellIndex);
    const Tetrahedron& cell = m_Tetrahedra[size_t(cellIndex)];
    const int corners = cell.indices[3] >= 0 ? 4 : 3;
    for (int k = 0; k < corners; k++)
    {
        const float* sh = m_BakedCoefficients[size_t(cell.indices[k])].sh;
        for (int i = 0; i < 27; i++)
            coefficients[i] += weights[k] * sh[i];
    }
}

LightProbes* GetLevelLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    // The cast also gives null when the settings hold no probes or an object of another type.
    return settings != nullptr ? dynamic_cast<LightProbes*>(settings->GetLightProbes()) : nullptr;
}
