/*
 * Maintains a stack of nested clip areas and keeps the event's mouse values, the visible rectangle
 * and the device projection in step with its top entry. BeginOnGUI saves the absolute mouse and
 * pushes a root entry, Push and Pop nest areas between, and EndOnGUI removes the root and restores
 * the event. Push, Pop and SetMatrix end in Apply, which recomputes the mouse from the saved
 * absolute values, so rounding does not build up over nested areas. Device state is touched on
 * repaint events alone.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIEvent.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Index of "_GUIClipTextureMatrix" among the device's built-in matrices.
const int kGUIClipTextureMatrixParam = 13;

Vector2f TransformPoint(const Matrix4x4f& m, const Vector2f& p)
{
    float w = m[3] * p.x + m[7] * p.y + m[15];
    // A point whose w is nearly 0 has no finite image, so it maps to the origin instead of being
    // divided by w.
    if (std::fabs(w) <= 1e-7F)
        return Vector2f(0.0F, 0.0F);
    return Vector2f((m[0] * p.x + m[4] * p.y + m[12]) / w, (m[1] * p.x + m[5] * p.y + m[13]) / w);
}

// Group rectangles come from scripts and may lie beyond the int range or be NaN, where
// converting a float to int is undefined: such values are clamped (NaN gives 0).
int ToPixel(float v)
{
    if (std::isnan(v))
        return 0;
    return (int)std::max(-1.0e9F, std::min(1.0e9F, v));
}

bool Contains(const Rectf& r, const Vector2f& p)
{
    // The far edges are excluded, so two rectangles sharing an edge do not both claim a point on
    // it, and an empty rectangle contains nothing.
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

GUIClipEntry RootEntry()
{
    GUIClipEntry root;
    // The corner at -10000 and the scroll offset of 10000 cancel out, so root coordinates equal
    // absolute ones. The area spans -10000 to 30000, which leaves room for groups placed at
    // negative positions.
    root.absRect = Rectf(-10000.0F, -10000.0F, 40000.0F, 40000.0F);
    root.rect = root.absRect;
    root.scrollOffset = Vector2f(10000.0F, 10000.0F);
    return root;
}
} // namespace

GUIClipState::GUIClipState() : m_MouseInside(0)
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

void GUIClipState::BeginOnGUI(GUIEventRecord& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // The start point is rebuilt from the delta so that both ends of the movement can later be
    // converted into an entry's coordinates. Both must be set before Apply, which reads them.
    m_AbsoluteMouseStart = event.mousePosition - event.delta;
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Stack.clear();
    m_Stack.push_back(RootEntry());
    Apply(event, m_Stack.back());
}

void GUIClipState::EndOnGUI(GUIEventRecord& event)
{
    // Used and ignored events are exempt from the balance check. Entries left over after the
    // single pop below are cleared by the next BeginOnGUI.
    if (m_Stack.size() != 1 && event.type != kGUIIgnore && event.type != kGUIUsed)
    {
        if (m_Stack.size() >= 2)
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
        else
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
    }
    if (!m_Stack.empty())
        m_Stack.pop_back();
    // Undoes the rewriting done by Apply, so the event leaves with the absolute values it came in
    // with.
    event.delta = m_AbsoluteMousePosition - m_AbsoluteMouseStart;
    event.mousePosition = m_AbsoluteMousePosition;
}

void GUIClipState::EndThroughException()
{
    m_Stack.clear();
}

void GUIClipState::Push(GUIEventRecord& event, const Rectf& r, Vector2f s, const Vector2f& ro, bool resetOffset)
{
    if (m_Stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    // p points into m_Stack, and push_back may move the storage, so everything needed from the
    // parent is read before the push.
    const GUIClipEntry& p = m_Stack.back();
    float x = r.x + p.absRect.x + p.scrollOffset.x;
    float y = r.y + p.absRect.y + p.scrollOffset.y;
    // A part cut off at the near edge goes into the scroll offset, which keeps the contents in
    // place. With the parent at 0 and the group at -20, x becomes 0 and s.x drops by 20.
    if (x < p.absRect.x)
    {
        s.x += x - p.absRect.x;
        x = p.absRect.x;
    }
    if (y < p.absRect.y)
    {
        s.y += y - p.absRect.y;
        y = p.absRect.y;
    }
    float xMax = std::min(r.x + r.width + p.absRect.x + p.scrollOffset.x, p.absRect.x + p.absRect.width);
    float yMax = std::min(r.y + r.height + p.absRect.y + p.scrollOffset.y, p.absRect.y + p.absRect.height);

    GUIClipEntry entry;
    // A group lying wholly past the parent's far edge would get a negative size; the max turns
    // that into 0.
    entry.absRect = Rectf(x, y, std::max(xMax, x) - x, std::max(yMax, y) - y);
    entry.rect = r;
    entry.scrollOffset = s;
    entry.globalScrollOffset = p.globalScrollOffset + s;
    // A reset takes the offset from this entry's own content origin plus ro; otherwise ro adds to
    // what the parent has gathered.
    entry.renderOffset = resetOffset ? Vector2f(x + s.x + ro.x, y + s.y + ro.y) : p.renderOffset + ro;
    m_Stack.push_back(entry);
    Apply(event, m_Stack.back());
}

void GUIClipState::Pop(GUIEventRecord& event)
{
    // The root entry cannot be popped here; it is left for EndOnGUI, so there is still a top entry
    // to apply after the pop.
    if (m_Stack.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event, m_Stack.back());
}

void GUIClipState::Reapply(GUIEventRecord& event)
{
    if (!m_Stack.empty())
        Apply(event, m_Stack.back());
}

void GUIClipState::SetMatrix(GUIEventRecord& event, const Matrix4x4f& matrix)
{
    // Inverting into a local leaves both stored matrices as they were when the inversion fails, so
    // the pair stays matched.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                    "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Stack.empty())
        Apply(event, m_Stack.back());
}

void GUIClipState::CalculateMouseValues(GUIEventRecord& event)
{
    if (m_Stack.empty())
        return;
    const GUIClipEntry& top = m_Stack.back();
    event.mousePosition = Clip(m_AbsoluteMousePosition);
    m_MouseInside = Contains(top.absRect, TransformPoint(m_InverseMatrix, m_AbsoluteMousePosition)) ? 1 : 0;
    // Both ends go through Clip, so the delta follows the matrix: under a scale of 2, a move of 10
    // pixels becomes 5. A wheel event keeps its delta as delivered.
    if (event.type != kGUIScrollWheel)
        event.delta = event.mousePosition - Clip(m_AbsoluteMouseStart);
}

Vector2f GUIClipState::Clip(const Vector2f& point) const
{
    if (m_Stack.empty())
        return Vector2f(0.0F, 0.0F);
    const GUIClipEntry& top = m_Stack.back();
    // The matrix is undone first because it lies above the stack, then the content origin is
    // subtracted. With no matrix, a corner at 100 and a scroll offset of -20, point 130 becomes
    // 50.
    return TransformPoint(m_InverseMatrix, point) -
           Vector2f(top.absRect.x + top.scrollOffset.x, top.absRect.y + top.scrollOffset.y);
}

Vector2f GUIClipState::Unclip(const Vector2f& point) const
{
    if (m_Stack.empty())
        return Vector2f(0.0F, 0.0F);
    const GUIClipEntry& top = m_Stack.back();
    return TransformPoint(m_Matrix, point) +
           Vector2f(top.absRect.x + top.scrollOffset.x, top.absRect.y + top.scrollOffset.y);
}

Rectf GUIClipState::ClipRect(const Rectf& r) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClipEntry& top = m_Stack.back();
    return Rectf(r.x - top.globalScrollOffset.x - top.absRect.x, r.y - top.globalScrollOffset.y - top.absRect.y,
                 r.width, r.height);
}

Rectf GUIClipState::UnclipRect(const Rectf& r) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClipEntry& top = m_Stack.back();
    return Rectf(r.x + top.scrollOffset.x + top.absRect.x, r.y + top.scrollOffset.y + top.absRect.y, r.width,
                 r.height);
}

Rectf GUIClipState::GetTopRect() const
{
    return m_Stack.empty() ? Rectf() : m_Stack.back().rect;
}

Rectf GUIClipState::GetTopmostRect() const
{
    return m_Stack.empty() ? Rectf() : m_Stack.back().absRect;
}

void GUIClipState::Apply(GUIEventRecord& event, const GUIClipEntry& e)
{
    CalculateMouseValues(event);
    // Expressed in the contents' own coordinates: a scroll offset of -20 on an area 200 wide makes
    // 20 to 220 visible.
    m_VisibleRect = Rectf(-e.scrollOffset.x, -e.scrollOffset.y, e.absRect.width, e.absRect.height);
    if (event.type != kGUIRepaint || !IsGfxDevice())
        return;

    // Adding 0.5 before floor rounds to the nearest pixel, for negative positions too.
    int rx = ToPixel(std::floor(e.absRect.x - e.renderOffset.x + 0.5F));
    int ry = ToPixel(std::floor(e.absRect.y - e.renderOffset.y + 0.5F));
    int rw = ToPixel(std::max(0.0F, e.absRect.width) + 0.5F);
    int rh = ToPixel(std::max(0.0F, e.absRect.height) + 0.5F);
    float width, height;
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        width = (float)target->GetDataWidth();
        height = (float)target->GetDataHeight();
    }
    else
    {
        width = (float)GetScreenManager().GetWidth();
        height = (float)GetScreenManager().GetHeight();
    }
    // The divisions below need a target with a real size.
    if (width <= 0.0F || height <= 0.0F)
        return;
    // The share of the target that the area covers: 200 pixels of 800 give 0.25.
    Vector3f scale(rw / width, rh / height, 1.0F);
    Vector2f q = TransformPoint(m_Matrix, Vector2f((float)rx, (float)ry));
    Matrix4x4f local;
    local.SetScale(scale);
    local.SetPosition(Vector3f(q.x * scale.x, q.y * scale.y, 0.0F));
    GetGfxDevice().SetViewport(0, 0, (int)width, (int)height);
    Vector2f o = TransformPoint(m_Matrix, Vector2f(-e.scrollOffset.x, -e.scrollOffset.y));
    Matrix4x4f r = local * m_Matrix;
    // The larger y is passed as bottom, so y grows downwards on screen.
    LoadPixelMatrix(o.x * scale.x, std::floor(e.absRect.width + 0.5F) + o.x * scale.x,
                    std::floor(e.absRect.height + 0.5F) + o.y * scale.y, o.y * scale.y, r);
    SetGUIClipRect(m_VisibleRect);
}

void GUIClipState::LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    projection.SetOrtho(left, right, bottom, top, -1.0F, 100.0F);
    projection.MultiplyInPlace(matrix);
    if (device.UsesHalfTexelOffset())
    {
        // Half a pixel of the viewport, in clip space.
        int viewport[4];
        device.GetViewport(viewport);
        if (viewport[2] > 0 && viewport[3] > 0)
        {
            // Clip space is 2 units wide, so half a pixel is 1 / width, or 0.00125 at 800 pixels.
            projection.Get(0, 3) += -1.0F / viewport[2];
            projection.Get(1, 3) += 1.0F / viewport[3];
        }
    }
    device.LoadProjectionMatrix(projection);
    // The matrix is already part of the projection, so the view is set to identity to keep an
    // earlier view from being applied as well.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadViewMatrix(identity);
}

Matrix4x4f CalculateGUIClipMatrix(const Rectf& rect)
{
    const float infinity = std::numeric_limits<float>::infinity();
    float sx = rect.width > 0.0F ? 0.875F / rect.width : infinity;
    float sy = rect.height > 0.0F ? 0.875F / rect.height : infinity;
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = sx;
    m.Get(1, 1) = sy;
    m.Get(2, 2) = 0.0F;
    m.Get(0, 3) = 0.0625F - sx * rect.x;
    m.Get(1, 3) = 0.0625F - sy * rect.y;
    m.Get(2, 3) = 1.0F;
    m.Get(3, 3) = 1.0F;
    return m;
}

void SetGUIClipRect(const Rectf& rect)
{
    if (!IsGfxDevice())
        return;
    GetGfxDevice().GetBuiltinParamValues().matrices[kGUIClipTextureMatrixParam] = CalculateGUIClipMatrix(rect);
}
