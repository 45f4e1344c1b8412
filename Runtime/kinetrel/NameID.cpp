/*
 * Computes name IDs through a byte-wise CRC-32 table and keeps the predefined names with their
 * IDs, both tables being built on first use. GetPredefinedNameID and GetPredefinedName share one
 * index range. The float damper at the end uses none of this.
 */
#include "Runtime/kinetrel/NameID.h"

#include <cmath>
#include <cstring>

namespace kinetrel
{
namespace
{
struct CRCTable
{
    UInt32 entries[256];
    CRCTable()
    {
        for (UInt32 i = 0; i < 256; i++)
        {
            // Entry i is the remainder of byte i after eight shifts. For i = 128 seven shifts
            // bring the bit down to 1 and the eighth yields 0xEDB88320.
            UInt32 c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
    }
};

const UInt32* Table()
{
    static const CRCTable table;
    return table.entries;
}

// The position is the index callers use, so the order must agree with the header's constants: 43
// is GravityWeight, 92 PositionX, 101 ScaleZ. An entry short would leave a null pointer for
// strlen.
const char* const kNames[kPredefinedNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB",
    "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime",
    "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX",
    "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT",
    "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT",
    "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX",
    "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY",
    "ScaleZ",
};

struct PredefinedNameTable
{
    UInt32 ids[kPredefinedNameCount];
    PredefinedNameTable()
    {
        for (int i = 0; i < kPredefinedNameCount; i++)
            ids[i] = NameID(kNames[i]);
    }
};
} // namespace

UInt32 CRC32(const void* bytes, size_t length, UInt32 crc)
{
    const UInt32* table = Table();
    const UInt8* p = static_cast<const UInt8*>(bytes);
    // Undoes the final complement of an earlier call, so passing the CRC of one piece continues it
    // over the next. Length 0 returns crc unchanged.
    crc = ~crc;
    for (size_t i = 0; i < length; i++)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

UInt32 NameID(const char* name)
{
    return CRC32(name, std::strlen(name));
}

UInt32 GetPredefinedNameID(int index)
{
    // Built once, on first use; static initialisation is thread-safe.
    static const PredefinedNameTable table;
    return index >= 0 && index < kPredefinedNameCount ? table.ids[index] : 0;
}

const char* GetPredefinedName(int index)
{
    return index >= 0 && index < kPredefinedNameCount ? kNames[index] : "";
}

void Damper::Evaluate(float target, float deltaTime)
{
    // The absolute value makes a negative step approach the target too. With damp time 0.3, step
    // 0.1, value 0 and target 8 the share is 0.25 and the value becomes 2.
    float d = std::fabs(deltaTime);
    if (m_DampTime > 0.0f)
        m_Value += (target - m_Value) * d / (m_DampTime + d);
    else
        m_Value = target;
}

} // namespace kinetrel
