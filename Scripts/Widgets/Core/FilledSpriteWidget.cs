using TavroEngine;

/// How a filled sprite is cut.
public enum FillDirection
{
    Horizontal = 0,
    Vertical = 1,
    QuarterRadial = 2,
    HalfRadial = 3,
    FullRadial = 4,
}

/// A sprite that shows only part of itself: a bar filled from one side, or a
/// pie cut around a corner, an edge's middle or the centre.
public class FilledSpriteWidget : SpriteWidget
{
    // Set by the scene data; code goes through the properties, so the amount
    // stays within 0..1 and every change redraws the widget.
    [SerializeField] FillDirection fillDirection = FillDirection.FullRadial;
    [SerializeField] float fillAmount = 1f;
    [SerializeField] bool invertFill;

    // The four quadrants of the unit square as (x from, x to, y from, y to),
    // each with the square's centre at the corner its pie piece turns about,
    // so that the four pieces together sweep the whole square.
    static readonly float[] kQuadrants =
    {
        0.5f, 1f, 0f, 0.5f,
        0.5f, 1f, 0.5f, 1f,
        0f, 0.5f, 0.5f, 1f,
        0f, 0.5f, 0f, 0.5f,
    };

    const float kHalfPi = 1.5707964f;

    readonly Vector2[] xy = new Vector2[4];
    readonly Vector2[] uv = new Vector2[4];
    readonly Vector2[] pieceXY = new Vector2[4];
    readonly Vector2[] pieceUV = new Vector2[4];

    public FillDirection Direction
    {
        get { return fillDirection; }
        set
        {
            if (fillDirection != value)
            {
                fillDirection = value;
                isDirty = true;
            }
        }
    }

    public float FillAmount
    {
        get { return fillAmount; }
        set
        {
            float v = Mathf.ClampToUnit(value);
            if (fillAmount != v)
            {
                fillAmount = v;
                isDirty = true;
            }
        }
    }

    public bool InvertFill
    {
        get { return invertFill; }
        set
        {
            if (invertFill != value)
            {
                invertFill = value;
                isDirty = true;
            }
        }
    }

    public override void FillGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        Rect r = outerTexRect;
        float uMin = r.x, vMin = r.y, uMax = r.x + r.width, vMax = r.y + r.height;
        float left = 0f, right = 1f, top = 0f, bottom = -1f;

        if (fillDirection == FillDirection.Horizontal)
        {
            float du = (uMax - uMin) * fillAmount;
            if (invertFill)
            {
                left = 1f - fillAmount;
                uMin = uMax - du;
            }
            else
            {
                right = fillAmount;
                uMax = uMin + du;
            }
        }
        else if (fillDirection == FillDirection.Vertical)
        {
            float dv = (vMax - vMin) * fillAmount;
            if (invertFill)
            {
                bottom = -fillAmount;
                vMin = vMax - dv;
            }
            else
            {
                top = -(1f - fillAmount);
                vMax = vMin + dv;
            }
        }

        xy[0] = new Vector2(right, top);
        xy[1] = new Vector2(right, bottom);
        xy[2] = new Vector2(left, bottom);
        xy[3] = new Vector2(left, top);
        uv[0] = new Vector2(uMax, vMax);
        uv[1] = new Vector2(uMax, vMin);
        uv[2] = new Vector2(uMin, vMin);
        uv[3] = new Vector2(uMin, vMax);

        if (fillDirection == FillDirection.QuarterRadial)
        {
            if (!CutQuarter(xy, uv, fillAmount, invertFill))
                return;
        }
        else if (fillDirection == FillDirection.HalfRadial)
        {
            FillHalf(vertices, uvs, colors);
            return;
        }
        else if (fillDirection == FillDirection.FullRadial)
        {
            FillFull(vertices, uvs, colors);
            return;
        }

        for (int i = 0; i < 4; i++)
        {
            vertices.Add(new Vector3(xy[i].x, xy[i].y, 0f));
            uvs.Add(uv[i]);
            colors.Add(color);
        }
    }

    void FillHalf(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        for (int side = 0; side < 2; side++)
        {
            ResetPiece();
            bool rotate = invertFill ? side == 1 : side == 0;
            if (rotate)
            {
                RotateCorners(pieceXY, 1);
                RotateCorners(pieceUV, 1);
            }
            float a, b;
            if ((side == 0) != invertFill)
            {
                a = 0.5f;
                b = 1f;
            }
            else
            {
                a = 1f;
                b = 0.5f;
            }
            for (int i = 1; i <= 2; i++)
            {
                pieceXY[i].y = Mathf.Lerp(a, b, pieceXY[i].y);
                pieceUV[i].y = Mathf.Lerp(a, b, pieceUV[i].y);
            }
            bool odd = (side & 1) == 1;
            if (CutQuarter(pieceXY, pieceUV, fillAmount * 2f - side, !odd))
            {
                if (invertFill)
                    odd = !odd;
                AddPiece(vertices, uvs, colors, odd);
            }
        }
    }

    void FillFull(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        for (int corner = 0; corner < 4; corner++)
        {
            ResetPiece();
            int turns = invertFill ? corner : 3 - corner;
            if (turns > 0)
            {
                RotateCorners(pieceXY, turns);
                RotateCorners(pieceUV, turns);
            }
            int k = invertFill ? 3 - corner : corner;
            for (int i = 0; i < 4; i++)
            {
                pieceXY[i] = IntoQuadrant(pieceXY[i], k);
                pieceUV[i] = IntoQuadrant(pieceUV[i], k);
            }
            bool odd = (corner & 1) == 1;
            if (CutQuarter(pieceXY, pieceUV, fillAmount * 4f - corner, !odd))
            {
                if (invertFill)
                    odd = !odd;
                AddPiece(vertices, uvs, colors, odd);
            }
        }
    }

    static Vector2 IntoQuadrant(Vector2 p, int k)
    {
        return new Vector2(Mathf.Lerp(kQuadrants[4 * k], kQuadrants[4 * k + 1], p.x),
                           Mathf.Lerp(kQuadrants[4 * k + 2], kQuadrants[4 * k + 3], p.y));
    }

    void ResetPiece()
    {
        pieceXY[0] = pieceUV[0] = new Vector2(0f, 0f);
        pieceXY[1] = pieceUV[1] = new Vector2(0f, 1f);
        pieceXY[2] = pieceUV[2] = new Vector2(1f, 1f);
        pieceXY[3] = pieceUV[3] = new Vector2(1f, 0f);
    }

    // Maps the unit-square piece into the sprite's quad and adds it, its
    // corners forwards or backwards so that every quad keeps one winding.
    void AddPiece(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors, bool forwards)
    {
        for (int n = 0; n < 4; n++)
        {
            int i = forwards ? n : 3 - n;
            Vector2 p = pieceXY[i];
            Vector2 q = pieceUV[i];
            vertices.Add(new Vector3(Mathf.Lerp(xy[0].x, xy[2].x, p.x), Mathf.Lerp(xy[0].y, xy[2].y, p.y), 0f));
            uvs.Add(new Vector2(Mathf.Lerp(uv[0].x, uv[2].x, q.x), Mathf.Lerp(uv[0].y, uv[2].y, q.y)));
            colors.Add(color);
        }
    }

    /// Each corner moves one place on and its coordinates swap, times times.
    public static void RotateCorners(Vector2[] v, int times)
    {
        for (int n = 0; n < times; n++)
        {
            Vector2 t = v[3];
            v[3] = new Vector2(v[2].y, v[2].x);
            v[2] = new Vector2(v[1].y, v[1].x);
            v[1] = new Vector2(v[0].y, v[0].x);
            v[0] = new Vector2(t.y, t.x);
        }
    }

    /// Cuts the quad along a ray from corner 2; false when nothing remains.
    public static bool CutQuarter(Vector2[] xy, Vector2[] uv, float fill, bool invert)
    {
        if (fill < 0.001f)
            return false;
        if (!invert && fill > 0.999f)
            return true;
        float a = Mathf.ClampToUnit(fill);
        if (!invert)
            a = 1f - a;
        a *= kHalfPi;
        float s = Mathf.Sin(a), c = Mathf.Cos(a);
        if (c > s)
        {
            s /= c;
            c = 1f;
            if (invert)
            {
                xy[0].x = Mathf.Lerp(xy[2].x, xy[0].x, s);
                xy[1].x = xy[0].x;
                uv[0].x = Mathf.Lerp(uv[2].x, uv[0].x, s);
                uv[1].x = uv[0].x;
            }
        }
        else if (s > c)
        {
            c /= s;
            s = 1f;
            if (!invert)
            {
                xy[0].y = Mathf.Lerp(xy[2].y, xy[0].y, c);
                xy[3].y = xy[0].y;
                uv[0].y = Mathf.Lerp(uv[2].y, uv[0].y, c);
                uv[3].y = uv[0].y;
            }
        }
        else
        {
            s = 1f;
            c = 1f;
        }
        if (!invert)
        {
            xy[3].x = Mathf.Lerp(xy[2].x, xy[0].x, s);
            uv[3].x = Mathf.Lerp(uv[2].x, uv[0].x, s);
        }
        else
        {
            xy[1].y = Mathf.Lerp(xy[2].y, xy[0].y, c);
            uv[1].y = Mathf.Lerp(uv[2].y, uv[0].y, c);
        }
        return true;
    }
}
