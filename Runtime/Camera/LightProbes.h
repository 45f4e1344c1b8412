#pragma once

// The baked light-probe set of a level: probe positions with second-order
// spherical-harmonics lighting in three colour channels, a tetrahedral
// tessellation of the cloud and, outside its convex hull, open cells
// extruded along per-probe hull rays. A query finds the cell that holds a
// position by walking from a remembered cell and blends the cell's probes
// with barycentric weights into one set of 27 coefficients.

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"

namespace Tavro
{
class Renderer;
}

// 27 floats: element 3k + c is SH basis k, colour channel c.
struct LightProbeCoefficients
{
    float sh[27];

    static const char* GetTypeString() { return "LightmapData"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Column by column in memory (element e_rc at c * 3 + r); the stream holds
// the twelve floats row by row.
struct Matrix3x4f
{
    float m[12];

    float Get(int row, int column) const { return m[column * 3 + row]; }
    float& Get(int row, int column) { return m[column * 3 + row]; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Tetrahedron
{
    // An outer cell keeps a hull triangle in 0..2 and a negative fourth
    // index: -1 for a cubic extrusion, any other negative value quadratic.
    int indices[4];
    // neighbors[i]: the cell across the face opposite corner i.
    int neighbors[4];
    Matrix3x4f matrix;

    static const char* GetTypeString() { return "Tetrahedron"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightProbes : public NamedObject
{
    REGISTER_DERIVED_CLASS(LightProbes, NamedObject)
    DECLARE_OBJECT_SERIALIZE(LightProbes)
public:
    LightProbes(MemLabelId label, ObjectCreationMode mode);

    void OnAwake(int mode) override;

    // Replaces the data as a baker (or a test) gives it, checked as loaded
    // data is; false (and an empty set) when it does not hold together.
    bool SetData(const std::vector<Vector3f>& positions, const std::vector<LightProbeCoefficients>& coefficients,
                 const std::vector<Tetrahedron>& tetrahedra, const std::vector<Vector3f>& hullRays);
    // Refuses a count other than 27 × probes with an error.
    void SetBakedCoefficients(const float* coefficients, int count);

    void GetInterpolatedLightProbe(const Vector3f& position, Tavro::Renderer* renderer, float coefficients[27],
                                   int& cellIndex, float weights[4], float& t) const;
    // The walk from cellIndex; leaves the index of the cell found (outside
    // the cells when none holds the position).
    void FindTetrahedron(const Vector3f& position, int& cellIndex, float weights[4], float& t) const;
    // Every cell tested in turn: the first whose weights are all >= 0, or -1.
    int FindTetrahedronBruteForce(const Vector3f& position, float weights[4], float& t) const;
    void GetTetrahedronWeights(const Vector3f& position, int cellIndex, float weights[4], float& t) const;

    int GetProbeCount() const { return int(m_BakedPositions.size()); }
    int GetCellCount() const { return int(m_Tetrahedra.size()); }
    const std::vector<Vector3f>& GetPositions() const { return m_BakedPositions; }
    const std::vector<LightProbeCoefficients>& GetCoefficients() const { return m_BakedCoefficients; }
    const std::vector<Tetrahedron>& GetTetrahedra() const { return m_Tetrahedra; }

private:
    // Loaded arrays are checked once: a corner outside the probes, or a
    // coefficient or hull-ray count other than the probe count, is reported
    // and leaves the set empty, so no query reads outside the arrays.
    bool ValidateData();
    void GetHullCellWeights(const Vector3f& position, const Tetrahedron& cell, float weights[4], float& t) const;

    std::vector<Vector3f> m_BakedPositions;
    std::vector<LightProbeCoefficients> m_BakedCoefficients;
    std::vector<Tetrahedron> m_Tetrahedra;
    std::vector<Vector3f> m_HullRays;
};

// The light probes of the current level's lightmap settings, or null.
LightProbes* GetLevelLightProbes();
