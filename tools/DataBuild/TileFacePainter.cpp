/*
 * Draws the picture of one tile face onto a canvas from a design description. PaintTileFace
 * bundles the canvas, the font path and two scale factors into a FacePainter and calls Draw, which
 * picks the kind of picture from the first design field that is set. Positions are given in grid
 * units and turned into pixels by X and Y, one scale per axis, while radii and text sizes use the
 * smaller scale so that round shapes stay round. Shapes are painted back to front, so the order of
 * the canvas calls decides what covers what. Failure can come only from drawing text.
 */
#include "tools/DataBuild/TileFacePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The colours of the engraved faces.
const PaintColor kBlue(28, 68, 168), kGreen(18, 124, 62), kRed(204, 32, 32), kInk(24, 28, 40);

// The face area is a canvas of `w` x `h` pixels; designs are laid out on a
// 90 x 128 grid and scaled to it.
struct FacePainter
{
    // Both references belong to the caller of PaintTileFace; the painter lives for that one call
    // and keeps nothing afterwards.
    PaintCanvas& canvas;
    const std::string& font;
    // Pixels per grid unit along each axis: a canvas of 180 x 256 pixels gives 2 and 2.
    float sx, sy;
    float X(float x) const { return x * sx; }
    float Y(float y) const { return y * sy; }

    // One pip is a coloured disc, then a pale ring and a pale centre painted over it. With r = 14
    // at scale 1 the disc has radius 14, the ring sits at 9.52 and the centre has radius 3.08.
    void Pip(float x, float y, float r, PaintColor c)
    {
        // On a canvas of 180 x 128 pixels sx is 2 and sy is 1, so the radius is scaled by 1 and
        // the pip stays a circle that fits the tighter axis.
        const float s = std::min(sx, sy);
        canvas.Circle(X(x), Y(y), r * s, c);
        canvas.Ring(X(x), Y(y), r * s * 0.68f, r * s * 0.2f, PaintColor(250, 246, 232));
        canvas.Circle(X(x), Y(y), r * s * 0.22f, PaintColor(250, 246, 232));
    }

    // Each count from 2 up fills `pips` and a radius, and the loop at the end paints them; 1
    // paints its own design and returns early. A count above 8 gets the layout of nine.
    void Dots(int n)
    {
        struct P { float x, y; PaintColor c; };
        std::vector<P> pips;
        float r = 14;
        switch (n)
        {
        // The circles go from large to small (34, 28, 20, 13, 5), because each one paints over the
        // middle of those before it.
        case 1:
        {
            const float s = std::min(sx, sy);
            canvas.Circle(X(45), Y(64), 34 * s, kGreen);
            canvas.Ring(X(45), Y(64), 28 * s, 4 * s, PaintColor(250, 246, 232));
            canvas.Circle(X(45), Y(64), 20 * s, kRed);
            canvas.Ring(X(45), Y(64), 13 * s, 3 * s, PaintColor(250, 246, 232));
            canvas.Circle(X(45), Y(64), 5 * s, PaintColor(250, 246, 232));
            return;
        }
        case 2: r = 19; pips = std::vector<P>{{45, 36, kGreen}, {45, 92, kBlue}}; break;
        case 3: r = 15; pips = std::vector<P>{{23, 26, kBlue}, {45, 64, kRed}, {67, 102, kGreen}}; break;
        case 4: r = 17; pips = std::vector<P>{{25, 36, kBlue}, {65, 36, kGreen}, {25, 92, kGreen}, {65, 92, kBlue}}; break;
        case 5:
            r = 14.5f;
            pips = std::vector<P>{{23, 28, kBlue}, {67, 28, kGreen}, {45, 64, kRed}, {23, 100, kGreen}, {67, 100, kBlue}};
            break;
        case 6:
            r = 13.5f;
            pips = std::vector<P>{{26, 24, kGreen}, {64, 24, kGreen}, {26, 68, kRed}, {64, 68, kRed}, {26, 104, kRed}, {64, 104, kRed}};
            break;
        // Three green pips step down a diagonal above a block of four red ones. Neighbours on the
        // diagonal are about 27.8 units apart (24 across, 14 down), so a radius of 11.5 keeps them
        // from touching.
        case 7:
            r = 11.5f;
            pips = std::vector<P>{{21, 18, kGreen}, {45, 32, kGreen}, {69, 46, kGreen}, {27, 78, kRed},
                    {63, 78, kRed},   {27, 107, kRed},  {63, 107, kRed}};
            break;
        case 8:
            r = 12;
            // Gives columns at x 27 and 63 and rows at y 19, 49, 79 and 109.
            for (int row = 0; row < 4; row++)
                for (int col = 0; col < 2; col++)
                    pips.push_back({27.f + 36 * col, 19.f + 30 * row, kBlue});
            break;
        // Columns stand at x 20, 45 and 70, rows at y 26, 64 and 102, coloured by row. A radius of
        // 12 leaves one unit between neighbours in a row.
        default:
            r = 12;
            for (int row = 0; row < 3; row++)
                for (int col = 0; col < 3; col++)
                    pips.push_back({20.f + 25 * col, 26.f + 38 * row, row == 0 ? kBlue : row == 1 ? kRed : kGreen});
            break;
        }
        for (const P& p : pips)
            Pip(p.x, p.y, r, p.c);
    }

    // One bamboo stick between y0 and y1 at x, with its joints.
    void Stick(float x, float y0, float y1, float r, PaintColor c)
    {
        const float s = std::min(sx, sy);
        const PaintColor dark(c.r * 0.55f, c.g * 0.55f, c.b * 0.55f);
        // The sum is capped because a strong channel would leave the byte range: the red of kRed
        // is 204, and 204 + 70 = 274 becomes 255.
        const PaintColor light(std::min(255.f, c.r + 70), std::min(255.f, c.g + 70), std::min(255.f, c.b + 70));
        // The ends are pulled in by r so that the round caps finish at y0 and y1. For y0 = 12, y1
        // = 60 and r = 8 the axis runs from 20 to 52.
        canvas.Capsule(X(x), Y(y0 + r), X(x), Y(y1 - r), r * s, dark);
        canvas.Capsule(X(x), Y(y0 + r), X(x), Y(y1 - r), r * s * 0.7f, c);
        // The thin highlight lies a quarter radius left of the middle and must follow the body
        // colour, which would cover it.
        canvas.Capsule(X(x - r * 0.25f), Y(y0 + r * 1.2f), X(x - r * 0.25f), Y(y1 - r * 1.2f), r * s * 0.18f, light);
        const float mid = (y0 + y1) / 2;
        canvas.Capsule(X(x - r * 0.9f), Y(mid), X(x + r * 0.9f), Y(mid), r * s * 0.28f, dark);
    }

    // Works like Dots: the cases collect sticks for the loop at the end, 1 paints itself and
    // returns, and a count above 8 gets the layout of nine.
    void Bamboo(int n)
    {
        struct S { float x, y0, y1; PaintColor c; };
        std::vector<S> sticks;
        float r = 8;
        // The y ranges of the upper and lower row, with 8 units free between 60 and 68.
        const float top[2] = {12, 60}, bottom[2] = {68, 116};
        switch (n)
        {
        case 1:
        {
            // The one of bamboo: a single tall stalk with red joints.
            r = 11;
            Stick(45, 10, 118, r, kGreen);
            const float s = std::min(sx, sy);
            canvas.Circle(X(45), Y(14), 9 * s, kRed);
            canvas.Capsule(X(34), Y(64), X(56), Y(64), 4 * s, kRed);
            return;
        }
        case 2: sticks = std::vector<S>{{45, top[0], top[1], kGreen}, {45, bottom[0], bottom[1], kBlue}}; break;
        case 3: sticks = std::vector<S>{{45, top[0], top[1], kGreen}, {28, bottom[0], bottom[1], kBlue}, {62, bottom[0], bottom[1], kBlue}}; break;
        case 4:
            // The colours swap between the two columns, so sticks on the same diagonal match:
            // green at top left and bottom right, blue on the other two.
            for (float x : {28.f, 62.f})
                sticks.push_back({x, top[0], top[1], x < 45 ? kGreen : kBlue}), sticks.push_back({x, bottom[0], bottom[1], x < 45 ? kBlue : kGreen});
            break;
        case 5:
            for (float x : {19.f, 71.f})
                sticks.push_back({x, top[0], top[1], kGreen}), sticks.push_back({x, bottom[0], bottom[1], kBlue});
            // The red stick bridges the gap between the rows; at x 45 it clears the outer columns
            // at 19 and 71 by 10 units on each side.
            sticks.push_back({45, 40, 88, kRed});
            break;
        case 6:
            for (float x : {20.f, 45.f, 70.f})
                sticks.push_back({x, top[0], top[1], kGreen}), sticks.push_back({x, bottom[0], bottom[1], kBlue});
            break;
        // Three rows have to fit here, so the sticks are shorter (32, 35 and 35 units) and thinner
        // than in the two-row layouts.
        case 7:
            r = 7;
            sticks.push_back({45, 8, 40, kRed});
            for (float x : {20.f, 45.f, 70.f})
                sticks.push_back({x, 45, 80, kGreen}), sticks.push_back({x, 84, 119, kBlue});
            break;
        case 8:
            r = 6.5f;
            for (float x : {15.f, 35.f, 55.f, 75.f})
                sticks.push_back({x, top[0], top[1], kGreen}), sticks.push_back({x, bottom[0], bottom[1], kBlue});
            break;
        default:
            r = 7.5f;
            for (float x : {20.f, 45.f, 70.f})
            {
                // Comparing floats exactly works because x is a copy of the same literal 45.f. The
                // colour goes by column here, while nine dots are coloured by row.
                const PaintColor c = x == 45.f ? kRed : kGreen;
                // Rows of 34 units start at 8, 47 and 86 and end at 42, 81 and 120, leaving 5
                // units between them.
                for (float y : {8.f, 47.f, 86.f})
                    sticks.push_back({x, y, y + 34, c});
            }
            break;
        }
        for (const S& s : sticks)
            Stick(s.x, s.y0, s.y1, r, s.c);
    }

    // The box is scaled per axis, the letter size and boldness by the smaller scale. The canvas's
    // answer is passed up unchanged and becomes the result of PaintTileFace.
    bool Text(const std::string& text, float x0, float y0, float x1, float y1, float size, PaintColor c, float bold)
    {
        const float s = std::min(sx, sy);
        return canvas.Text(font, text, X(x0), Y(y0), X(x1), Y(y1), size * s, c, bold * s);
    }

    bool Flower()
    {
        const float s = std::min(sx, sy);
        canvas.Capsule(X(45), Y(64), X(45), Y(112), 3 * s, kGreen);
        canvas.Ellipse(X(34), Y(98), 9 * s, 4.5f * s, kGreen);
        canvas.Ellipse(X(56), Y(90), 9 * s, 4.5f * s, kGreen);
        for (int i = 0; i < 5; i++)
        {
            // Starts a quarter turn back, so petal 0 points straight up (y grows downwards); the
            // others follow in steps of 72 degrees.
            const float a = float(M_PI) * 2 * i / 5 - float(M_PI) / 2;
            // The offset from the centre uses s on both axes, which keeps the ring of petals round
            // on an unevenly scaled canvas.
            canvas.Circle(X(45) + 15 * s * std::cos(a), Y(48) + 15 * s * std::sin(a), 11 * s, PaintColor(214, 54, 110));
        }
        // The petals begin 4 units from the centre (15 - 11), and this disc of radius 8 covers the
        // hole they leave.
        canvas.Circle(X(45), Y(48), 8 * s, PaintColor(250, 196, 40));
        return Text("花", 4, 4, 30, 30, 20, kRed, 0.5f);
    }

    bool Season()
    {
        const float s = std::min(sx, sy);
        canvas.Star(X(45), Y(52), 30 * s, 20 * s, 12, PaintColor(236, 120, 20));
        canvas.Circle(X(45), Y(52), 17 * s, PaintColor(250, 190, 30));
        canvas.Ellipse(X(30), Y(104), 14 * s, 6 * s, kGreen);
        canvas.Ellipse(X(60), Y(104), 14 * s, 6 * s, kGreen);
        return Text("季", 4, 4, 30, 30, 20, kBlue, 0.5f);
    }

    // Four nested rectangles, each covering the middle of the one before, leave two blue frames:
    // an outer one 5 units wide and an inner one 3 units wide at the sides, with 4 pale units
    // between.
    bool WhiteDragon()
    {
        const float s = std::min(sx, sy);
        const PaintColor face(250, 246, 232);
        canvas.Rect(X(16), Y(18), X(74), Y(110), 6 * s, kBlue);
        canvas.Rect(X(21), Y(23), X(69), Y(105), 4 * s, face);
        canvas.Rect(X(25), Y(27), X(65), Y(101), 3 * s, kBlue);
        canvas.Rect(X(28), Y(30), X(62), Y(98), 2 * s, face);
        return true;
    }

    // The tests run in order of precedence: a design with both dots and a numeral shows the dots
    // alone. Dots and Bamboo return nothing, so the comma expression supplies their success.
    bool Draw(const TileFaceDesign& d)
    {
        if (d.dots > 0)
            return Dots(d.dots), true;
        if (d.bamboo > 0)
            return Bamboo(d.bamboo), true;
        // The suit is drawn only after the numeral succeeded, and a failure of either fails the
        // face.
        if (!d.numeral.empty())
            return Text(d.numeral, 6, 8, 84, 56, 46, kInk, 1.2f) && Text(d.suit, 6, 60, 84, 122, 58, kRed, 1.0f);
        if (d.picture == "flower")
            return Flower();
        if (d.picture == "season")
            return Season();
        if (d.picture == "white")
            return WhiteDragon();
        // A design with nothing set leaves the canvas as it was and counts as success. A picture
        // name that matches none of the above also arrives here and is treated as text.
        if (d.text.empty())
            return true;
        // Plain text faces: one large character, or lines stacked.
        std::vector<std::string> lines;
        size_t start = 0;
        // The loop goes one past the last character so that the final line is stored too; the size
        // test comes first and keeps the index in range. "a\nb" gives two lines, and a trailing
        // newline adds an empty one.
        for (size_t i = 0; i <= d.text.size(); i++)
            if (i == d.text.size() || d.text[i] == '\n')
                lines.push_back(d.text.substr(start, i - start)), start = i + 1;
        // `lines` holds at least one entry here, so the division is defined. One line gets 116
        // units and its size is capped at 76; two lines get 58 units each and a size of 46.4.
        const float step = 116.f / lines.size();
        for (size_t i = 0; i < lines.size(); i++)
            if (!Text(lines[i], 6, 6 + step * i, 84, 6 + step * (i + 1), std::min(76.f, step * 0.8f), d.color,
                      lines.size() == 1 ? 1.8f : 1.f))
                return false;
        return true;
    }
};

} // namespace

bool PaintTileFace(PaintCanvas& face, const TileFaceDesign& design, const std::string& fontFile)
{
    FacePainter painter{face, fontFile, face.Width() / 90.f, face.Height() / 128.f};
    return painter.Draw(design);
}
