#pragma once

// A fixed-depth stack of matrices; the scripting API saves the device's
// world, view and projection matrices on it around its matrix push and pop.

#include "Runtime/Math/Matrix4x4.h"

class MatrixStack
{
public:
    enum
    {
        kMaxDepth = 16
    };

    MatrixStack() { Reset(); }
    // Depth 1 with the identity on top.
    void Reset();
    // Stores m as the top and grows the stack; at full depth an error and
    // no change.
    void Push(const Matrix4x4f& m);
    void Pop();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kMaxDepth];
    int m_Depth;
};
