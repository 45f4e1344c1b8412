// Writes the fuzz corpus: every readable fixture of tools/NavTiles as a tile
// set. Usage: navtiles_seeds <corpus folder>.
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>

#include "tools/NavTiles/NavTilesWriter.h"

// Returns 2 for a wrong argument count and 1 when the fixture folder cannot be opened. One fixture
// that cannot be read also ends the run with 1, leaving the seeds already written in place.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: navtiles_seeds <corpus folder>\n");
        return 2;
    }
    DIR* dir = opendir(TAVRO_NAVTILES_FIXTURES);
    if (dir == nullptr)
        return 1;
    int written = 0;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        const std::string suffix = ".navtiles";
        // The length test runs first because the unsigned subtraction would wrap for a name
        // shorter than the suffix. A name that is only ".navtiles" is skipped too.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        navtiles::TileSetDesc set;
        std::string error;
        if (!navtiles::ReadTileSetFile(std::string(TAVRO_NAVTILES_FIXTURES) + "/" + name, set, error))
        {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        for (int tree = 0; tree < 2; ++tree)
        {
            // Overrides each tile's own setting, so a.navtiles gives a.navtiles.flat with the flag
            // off and a.navtiles.tree with it on.
            for (navtiles::TileDesc& tile : set.tiles)
                tile.bvTree = tree != 0;
            const std::vector<uint8_t> bytes = navtiles::WriteTileSet(set);
            std::ofstream out(std::string(argv[1]) + "/" + name + (tree ? ".tree" : ".flat"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            written++;
        }
    }
    closedir(dir);
    std::printf("%d seeds\n", written);
    return 0;
}
