/*
 * A plain rectangle of four floats whose far edges are worked out from corner plus size on each
 * call, with a function that clips one rectangle to another in place. Nothing rejects a negative
 * size; IsEmpty counts it as empty.
 */
#pragma once

// Rectangle: x, y, width, height (float) in memory order (serialized as
// "Rectf"). x, y is the minimum corner.

struct Rectf
{
    float x, y, width, height;

    Rectf() : x(0.0F), y(0.0F), width(0.0F), height(0.0F) {}
    Rectf(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    float GetXMin() const { return x; }
    float GetYMin() const { return y; }
    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    float GetRight() const { return x + width; }
    float GetBottom() const { return y + height; }
    bool IsEmpty() const { return width <= 0.0F || height <= 0.0F; }
    // Half-open, so rectangles that only share an edge never both hold a point: (0, 0, 10, 10)
    // contains (0, 0) but not (10, 5).
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    void Set(float inX, float inY, float inWidth, float inHeight) { x = inX; y = inY; width = inWidth; height = inHeight; }

    bool operator==(const Rectf& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const Rectf& o) const { return !(*this == o); }

    static const char* GetTypeString() { return "Rectf"; }
    static bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

// this becomes the overlap of the two (width and height 0 when they are disjoint).
inline void IntersectRects(Rectf& self, const Rectf& other)
{
    // All edges go into locals first, because right and bottom still need self's old corner.
    float x = self.x > other.x ? self.x : other.x;
    float y = self.y > other.y ? self.y : other.y;
    float right = self.x + self.width < other.x + other.width ? self.x + self.width : other.x + other.width;
    float bottom = self.y + self.height < other.y + other.height ? self.y + self.height : other.y + other.height;
    float w = right - x;
    float h = bottom - y;
    self.x = x;
    self.y = y;
    // Each axis is clamped by itself: (0, 0, 2, 2) with (5, 0, 2, 2) gives x 5, width 0 and height
    // 2, which IsEmpty reports as empty.
    self.width = w > 0.0F ? w : 0.0F;
    self.height = h > 0.0F ? h : 0.0F;
}
