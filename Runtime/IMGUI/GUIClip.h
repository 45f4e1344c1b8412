#pragma once

// The clip stack of nested GUI areas (groups, scroll views, windows). Each
// entry moves the origin to its rectangle's corner, shifts the contents by a
// scroll offset and cuts the visible area to what lies inside the enclosing
// entry; the event's mouse position and delta follow into the new
// coordinates. The GUI matrix sits above the whole stack. On repaint every
// change of the topmost entry reloads the device projection and points the
// clip texture at the visible rectangle.

#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

struct GUIEventRecord;

struct GUIClipEntry
{
    Rectf absRect;
    Rectf rect;
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

class GUIClipState
{
public:
    GUIClipState();

    void BeginOnGUI(GUIEventRecord& event);
    void EndOnGUI(GUIEventRecord& event);
    void EndThroughException();
    void Push(GUIEventRecord& event, const Rectf& rect, Vector2f scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(GUIEventRecord& event);
    void Reapply(GUIEventRecord& event);
    void Apply(GUIEventRecord& event, const GUIClipEntry& entry);
    void SetMatrix(GUIEventRecord& event, const Matrix4x4f& matrix);
    void CalculateMouseValues(GUIEventRecord& event);

    Vector2f Clip(const Vector2f& point) const;
    Vector2f Unclip(const Vector2f& point) const;
    Rectf ClipRect(const Rectf& rect) const;
    Rectf UnclipRect(const Rectf& rect) const;
    Rectf GetTopRect() const;
    Rectf GetTopmostRect() const;
    static void LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix);

    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool GetEnabled() const { return m_MouseInside != 0; }
    size_t GetCount() const { return m_Stack.size(); }

private:
    std::vector<GUIClipEntry> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteMouseStart;
    Rectf m_VisibleRect;
    SInt32 m_MouseInside;
};

// Points the clip texture's matrix ("_GUIClipTextureMatrix") at the
// rectangle: sampled through it the clip texture reads 0 outside and 255
// inside.
void SetGUIClipRect(const Rectf& rect);
// The clip matrix as SetGUIClipRect builds it.
Matrix4x4f CalculateGUIClipMatrix(const Rectf& rect);
