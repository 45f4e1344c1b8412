/*
 * Turns the text description of a navigation tile set into a TileSetDesc, reading a line at a time
 * and letting the first word choose the record. A tile line opens a tile, and the geometry lines
 * after it add to that tile until the next one; detail lines go one level deeper, to the latest
 * polygon. Parse failures carry the line number in the error string, whether found by a check or
 * thrown by a number conversion. References, neighbours and link counts left out of the text are
 * derived later by the writer.
 */
#include <fstream>
#include <sstream>

#include "tools/NavTiles/NavTilesWriter.h"

namespace navtiles
{
namespace
{
// Stops at the first value that is missing or not a number, with earlier ones already written, so
// the array is complete only on true.
bool ReadFloats(std::istringstream& in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(in >> out[i]))
            return false;
    return true;
}

// Encodes an edge's neighbour: - is 0 for none, p4 becomes 5 because polygon indices are stored
// one higher, and b2 becomes 0x8002, the high bit marking a tile border. Any other token is taken
// as the raw code in decimal, hex or octal. Text without a number leaves as an exception, which
// ParseTileSet catches.
bool ParseNeighbour(const std::string& token, uint16_t& code)
{
    if (token == "-")
        code = 0;
    else if (token.size() > 1 && token[0] == 'p')
        code = static_cast<uint16_t>(std::stoi(token.substr(1)) + 1);
    else if (token.size() > 1 && token[0] == 'b')
        code = static_cast<uint16_t>(0x8000 | std::stoi(token.substr(1)));
    else
        code = static_cast<uint16_t>(std::stoul(token, nullptr, 0));
    return true;
}
}

bool ParseTileSet(const std::string& text, TileSetDesc& out, std::string& error)
{
    // Nothing from an earlier parse survives; on failure the set keeps what was read before the
    // bad line.
    out = TileSetDesc();
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    // Points into out.tiles, whose growth can move the elements, so it is set again after each
    // emplace_back.
    TileDesc* tile = nullptr;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    try
    {
        while (std::getline(lines, line))
        {
            lineNo++;
            // A # cuts the line wherever it stands. Lines left blank are skipped but still
            // counted, which keeps error numbers true to the text.
            const size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.resize(hash);
            std::istringstream in(line);
            std::string word;
            if (!(in >> word))
                continue;
            if (word == "tileset")
            {
                std::string key;
                while (in >> key)
                {
                    // A key whose value does not read falls through the remaining tests to the
                    // fail below, so an unknown key and a bad value give the same message.
                    if (key == "origin" && ReadFloats(in, out.origin, 3))
                        continue;
                    if (key == "size" && (in >> out.tileWidth >> out.tileDepth))
                        continue;
                    if (key == "maxtiles" && (in >> out.maxTiles))
                        continue;
                    if (key == "maxpolys" && (in >> out.maxPolys))
                        continue;
                    return fail("bad tileset field '" + key + "'");
                }
            }
            else if (word == "tile")
            {
                out.tiles.emplace_back();
                tile = &out.tiles.back();
                if (!(in >> tile->x >> tile->y))
                    return fail("tile needs x and y");
                std::string key;
                while (in >> key)
                {
                    if (key == "layer" && (in >> tile->layer))
                        continue;
                    // A nonzero reference is written as given; with zero, TileReference computes
                    // one.
                    if (key == "ref" && (in >> tile->ref))
                        continue;
                    if (key == "bvtree")
                    {
                        tile->bvTree = true;
                        continue;
                    }
                    if (key == "heightmesh")
                    {
                        tile->tileFlags |= 1;
                        continue;
                    }
                    if (key == "climb" && (in >> tile->walkableClimb))
                        continue;
                    if (key == "radius" && (in >> tile->walkableRadius))
                        continue;
                    // Only a positive count is used as given; otherwise WriteTile estimates one
                    // from the edges.
                    if (key == "links" && (in >> tile->linkCount))
                        continue;
                    if (key == "quant" && (in >> tile->quantFactor))
                        continue;
                    return fail("bad tile field '" + key + "'");
                }
            }
            else if (tile == nullptr)
                return fail("'" + word + "' before any tile");
            else if (word == "bounds")
            {
                if (!ReadFloats(in, tile->bmin, 3) || !ReadFloats(in, tile->bmax, 3))
                    return fail("bounds needs six numbers");
                // Explicit bounds also let the writer detect border edges, which it does not
                // attempt with bounds it computes itself.
                tile->hasBounds = true;
            }
            else if (word == "vert")
            {
                float v[3];
                if (!ReadFloats(in, v, 3))
                    return fail("vert needs three numbers");
                // Polygons refer to vertices by their order within the tile, counting from 0, with
                // three floats to a vertex.
                tile->verts.insert(tile->verts.end(), v, v + 3);
            }
            else if (word == "poly")
            {
                PolyDesc p;
                std::string token;
                while (in >> token)
                {
                    if (token == "flags")
                    {
                        // Read as text so that stoul can take 0x10 as well as 16.
                        std::string v;
                        in >> v;
                        p.flags = static_cast<uint32_t>(std::stoul(v, nullptr, 0));
                    }
                    else if (token == "area")
                    {
                        // Read through an int, since extracting into a uint8_t would take a single
                        // character.
                        int a;
                        in >> a;
                        p.area = static_cast<uint8_t>(a);
                    }
                    else if (token == "nei")
                    {
                        // Takes the rest of the line, so flags, area and vertex indices have to
                        // come before nei.
                        while (in >> token)
                        {
                            uint16_t code;
                            ParseNeighbour(token, code);
                            p.neighbours.push_back(code);
                        }
                    }
                    else
                        p.verts.push_back(static_cast<uint16_t>(std::stoi(token)));
                }
                if (p.verts.size() < 3)
                    return fail("poly needs three vertices");
                tile->polys.push_back(p);
            }
            else if (word == "dvert" || word == "dtri")
            {
                if (tile->polys.empty())
                    return fail(word + " before any poly");
                // The latest polygon owns the detail, so dvert and dtri lines must follow their
                // own poly line.
                PolyDesc& p = tile->polys.back();
                if (word == "dvert")
                {
                    float v[3];
                    if (!ReadFloats(in, v, 3))
                        return fail("dvert needs three numbers");
                    p.detailVerts.insert(p.detailVerts.end(), v, v + 3);
                }
                else
                {
                    int a, b, c;
                    if (!(in >> a >> b >> c))
                        return fail("dtri needs three indices");
                    p.detailTris.insert(p.detailTris.end(), {static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                                                             static_cast<uint16_t>(c)});
                }
            }
            else if (word == "offmesh")
            {
                OffMeshDesc o;
                if (!ReadFloats(in, o.start, 3) || !ReadFloats(in, o.end, 3))
                    return fail("offmesh needs start and end points");
                std::string key;
                while (in >> key)
                {
                    int v;
                    if (key == "radius" && (in >> o.radius))
                        continue;
                    if (key == "bidir")
                    {
                        o.bidirectional = true;
                        continue;
                    }
                    if (key == "side" && (in >> v))
                    {
                        o.side = static_cast<uint8_t>(v);
                        continue;
                    }
                    if (key == "type" && (in >> v))
                    {
                        o.type = static_cast<uint16_t>(v);
                        continue;
                    }
                    // Read in decimal, unlike the flags of a poly line.
                    if (key == "flags" && (in >> v))
                    {
                        o.flags = static_cast<uint32_t>(v);
                        continue;
                    }
                    if (key == "area" && (in >> v))
                    {
                        o.area = static_cast<uint8_t>(v);
                        continue;
                    }
                    return fail("bad offmesh field '" + key + "'");
                }
                tile->offMesh.push_back(o);
            }
            else
                return fail("unknown keyword '" + word + "'");
        }
    }
    catch (const std::exception&)
    {
        // stoi and stoul throw on text without digits and on values out of their range. lineNo
        // lives outside the try block, so the message still names the line.
        return fail("bad number");
    }
    return true;
}

// An empty file succeeds and gives a set without tiles. Only a failed open reports the path here;
// parse errors name just the line.
bool ReadTileSetFile(const std::string& path, TileSetDesc& out, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return ParseTileSet(text.str(), out, error);
}
}
