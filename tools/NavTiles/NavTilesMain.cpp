// navtiles <description> <tile set>: writes the tile set a readable
// description names.
#include <cstdio>
#include <fstream>

#include "tools/NavTiles/NavTilesWriter.h"

int main(int argc, char** argv)
{
    // Exit status 2 means wrong usage; 1 means the description could not be read or the output
    // could not be written.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: navtiles <description> <tile set>\n");
        return 2;
    }
    navtiles::TileSetDesc set;
    std::string error;
    if (!navtiles::ReadTileSetFile(argv[1], set, error))
    {
        std::fprintf(stderr, "navtiles: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The output is opened only after parsing succeeds, so a bad description leaves an existing
    // file as it was.
    const std::vector<uint8_t> bytes = navtiles::WriteTileSet(set);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also puts the stream in a failed state, so one test covers both.
    if (!out)
    {
        std::fprintf(stderr, "navtiles: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
