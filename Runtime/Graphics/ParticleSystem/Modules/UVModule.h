#pragma once

// Steps the particles' texture through the tiles of a sheet.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdint>

class UVModule : public ParticleSystemModule
{
public:
    UVModule() : ParticleSystemModule(false), tilesX(1), tilesY(1), animationType(0), rowIndex(0), cycles(1.0f), randomRow(true) {}

    MinMaxCurve frameOverTime;
    SInt32 tilesX;
    SInt32 tilesY;
    SInt32 animationType;
    SInt32 rowIndex;
    float cycles;
    bool randomRow;

    static constexpr uint32_t kFrameRandomOffset = 0x13740583u;
    static constexpr uint32_t kRowRandomOffset = 0xAF502044u;
    void GetTiles(int& outTilesX, int& outTilesY) const
    {
        outTilesX = tilesX;
        outTilesY = tilesY;
    }
    // The frame values of particles [first, end): the share of the sheet's
    // tiles each particle has reached, in [0, 1); the renderer picks the tile.
    void Update(const ParticleSystemParticles& particles, float* frames, size_t first, size_t end) const;

    // Whether the sheet's tile count (each count at least 1) fits an int.
    static bool TileCountFits(SInt32 x, SInt32 y)
    {
        return int64_t(std::max<SInt32>(x, 1)) * int64_t(std::max<SInt32>(y, 1)) <= int64_t(INT32_MAX);
    }

    static const char* GetTypeString() { return "UVModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        const SInt32 previousX = tilesX, previousY = tilesY;
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        // The renderer and the row share multiply the two counts as ints: a
        // sheet whose tile count does not fit is refused and the module keeps
        // its sheet.
        if (transfer.IsReading() && !TileCountFits(tilesX, tilesY))
        {
            ErrorString(FormatToString("Texture sheet of %d x %d tiles has more tiles than the particle system counts; "
                                       "the sheet stays %d x %d.",
                                       int(tilesX), int(tilesY), int(previousX), int(previousY)));
            tilesX = previousX;
            tilesY = previousY;
        }
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
    void CheckConsistency()
    {
        animationType = std::min(std::max(animationType, 0), 1);
        tilesX = std::max(tilesX, 1);
        tilesY = std::max(tilesY, 1);
        float whole = std::trunc(cycles);
        cycles = whole > 1.0f ? whole : 1.0f;
        rowIndex = std::min(std::max(rowIndex, 0), tilesY - 1);
        frameOverTime.scalar = ClampFloat(frameOverTime.scalar, 0.0f, 1.0f);
        frameOverTime.BuildCompactCurves();
    }
};
