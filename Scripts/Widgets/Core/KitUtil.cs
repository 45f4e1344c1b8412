using System.Text;
using TavroEngine;

/// Pure arithmetic of the toolkit: angles, colour packing, pixel and texture
/// coordinate rectangles, the half-pixel shift and frame-rate independent
/// springs. Nothing here keeps state.
public static class KitUtil
{
    const string kBitGroupSeparator = " ";

    public static float NormalizeAngle(float a)
    {
        while (a > 180f)
            a -= 360f;
        while (a < -180f)
            a += 360f;
        return a;
    }

    public static int HexDigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return 15;
    }

    /// The channels as bytes r, g, b, a from the top; they are not clamped,
    /// so an out-of-range channel spills into its neighbour as it always did.
    public static int PackColor(Color c)
    {
        int value = Mathf.RoundToInteger(c.r * 255f) << 24;
        value |= Mathf.RoundToInteger(c.g * 255f) << 16;
        value |= Mathf.RoundToInteger(c.b * 255f) << 8;
        value |= Mathf.RoundToInteger(c.a * 255f);
        return value;
    }

    public static Color UnpackColor(int v)
    {
        const float inv = 1f / 255f;
        Color c;
        c.r = inv * ((v >> 24) & 0xFF);
        c.g = inv * ((v >> 16) & 0xFF);
        c.b = inv * ((v >> 8) & 0xFF);
        c.a = inv * (v & 0xFF);
        return c;
    }


    public static string BitString(int value, int bits)
    {
        StringBuilder text = new StringBuilder(bits + 4);
        for (int i = bits; i > 0; --i)
        {
            if (i == 24 || i == 16 || i == 8)
                text.Append(kBitGroupSeparator);
            text.Append(((value >> (i - 1)) & 1) != 0 ? '1' : '0');
        }
        return text.ToString();
    }

    public static Rect PixelsToTexCoords(Rect r, int width, int height)
    {
        if (width == 0 || height == 0)
            return r;
        float xMin = r.x / width;
        float xMax = (r.x + r.width) / width;
        float yMin = 1f - (r.y + r.height) / height;
        float yMax = 1f - r.y / height;
        return new Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    }

    public static Rect TexCoordsToPixels(Rect r, int width, int height, bool round)
    {
        float xMin = r.x * width;
        float xMax = (r.x + r.width) * width;
        float yMin = (1f - (r.y + r.height)) * height;
        float yMax = (1f - r.y) * height;
        if (round)
        {
            xMin = Mathf.RoundToInteger(xMin);
            xMax = Mathf.RoundToInteger(xMax);
            yMin = Mathf.RoundToInteger(yMin);
            yMax = Mathf.RoundToInteger(yMax);
        }
        return new Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    }

    public static Rect RoundRect(Rect r)
    {
        float xMin = Mathf.RoundToInteger(r.x);
        float yMin = Mathf.RoundToInteger(r.y);
        float xMax = Mathf.RoundToInteger(r.x + r.width);
        float yMax = Mathf.RoundToInteger(r.y + r.height);
        return new Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    }

    public static Rect RoundTexRect(Rect r, int width, int height)
    {
        Rect pixels = RoundRect(TexCoordsToPixels(r, width, height, true));
        return PixelsToTexCoords(pixels, width, height);
    }

    /// Platforms whose rasteriser samples pixel corners instead of centres.
    static bool ShiftsHalfPixel()
    {
        int platform = (int)Application.platform;
        return platform == 2 || platform == 5 || platform == 7;
    }

    public static Vector3 HalfPixelShift(Vector3 p)
    {
        if (ShiftsHalfPixel())
        {
            p.x -= 0.5f;
            p.y += 0.5f;
        }
        return p;
    }

    public static Vector3 HalfPixelShift(Vector3 p, Vector3 size)
    {
        if (ShiftsHalfPixel())
        {
            int w = Mathf.RoundToInteger(size.x);
            int h = Mathf.RoundToInteger(size.y);
            if (w == 2 * Mathf.RoundToInteger(size.x * 0.5f))
                p.x -= 0.5f;
            if (h == 2 * Mathf.RoundToInteger(size.y * 0.5f))
                p.y += 0.5f;
        }
        return p;
    }

    public static Vector2 FitRectOffset(Vector2 rectMin, Vector2 rectMax, Vector2 areaMin, Vector2 areaMax)
    {
        Vector2 offset = Vector2.zero;
        Vector2 content = rectMax - rectMin;
        Vector2 area = areaMax - areaMin;
        if (area.x < content.x)
        {
            float diff = content.x - area.x;
            areaMin.x -= diff;
            areaMax.x += diff;
        }
        if (area.y < content.y)
        {
            float diff = content.y - area.y;
            areaMin.y -= diff;
            areaMax.y += diff;
        }
        if (rectMin.x < areaMin.x)
            offset.x += areaMin.x - rectMin.x;
        if (rectMax.x > areaMax.x)
            offset.x -= rectMax.x - areaMax.x;
        if (rectMin.y < areaMin.y)
            offset.y += areaMin.y - rectMin.y;
        if (rectMax.y > areaMax.y)
            offset.y -= rectMax.y - areaMax.y;
        return offset;
    }

    /// Whole milliseconds in the delta, halves to even: the springs step in
    /// fixed 1 ms steps so that they do not depend on the frame rate.
    static int StepCount(float deltaTime)
    {
        return Mathf.RoundToInteger(deltaTime * 1000f);
    }

    public static Vector3 DampedStep(ref Vector3 velocity, float strength, float deltaTime)
    {
        float damping = 1f - strength * 0.001f;
        int steps = StepCount(deltaTime);
        Vector3 offset = Vector3.zero;
        for (int i = 0; i < steps; ++i)
        {
            offset += velocity * 0.06f;
            velocity *= damping;
        }
        return offset;
    }

    public static Vector2 DampedStep(ref Vector2 velocity, float strength, float deltaTime)
    {
        float damping = 1f - strength * 0.001f;
        int steps = StepCount(deltaTime);
        Vector2 offset = Vector2.zero;
        for (int i = 0; i < steps; ++i)
        {
            offset += velocity * 0.06f;
            velocity *= damping;
        }
        return offset;
    }

    public static float SpringFactor(float strength, float deltaTime)
    {
        float k = strength * 0.001f;
        int steps = StepCount(deltaTime);
        float f = 0f;
        for (int i = 0; i < steps; ++i)
            f = Mathf.Lerp(f, 1f, k);
        return f;
    }

    public static float SpringBlend(float from, float to, float strength, float deltaTime)
    {
        float k = strength * 0.001f;
        int steps = StepCount(deltaTime);
        for (int i = 0; i < steps; ++i)
            from = Mathf.Lerp(from, to, k);
        return from;
    }

    public static Vector2 SpringBlend(Vector2 from, Vector2 to, float strength, float deltaTime)
    {
        return Vector2.InterpolateClamped(from, to, SpringFactor(strength, deltaTime));
    }

    public static Vector3 SpringBlend(Vector3 from, Vector3 to, float strength, float deltaTime)
    {
        return Vector3.InterpolateClamped(from, to, SpringFactor(strength, deltaTime));
    }

    public static Quaternion SpringBlend(Quaternion from, Quaternion to, float strength, float deltaTime)
    {
        return Quaternion.Slerp(from, to, SpringFactor(strength, deltaTime));
    }

    public static float TurnTowards(float from, float to, float maxStep)
    {
        float d = NormalizeAngle(to - from);
        if (Mathf.Abs(d) > maxStep)
            d = maxStep * Mathf.Sign(d);
        return from + d;
    }
}
