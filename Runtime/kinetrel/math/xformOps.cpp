#include "Runtime/kinetrel/math/xformOps.h"

namespace kinetrel
{
namespace math
{
namespace
{
struct EstimateTables
{
    uint32_t rcp[256];
    uint32_t rsqrt[512];

    EstimateTables()
    {
        // Each entry is the value at the middle of its mantissa interval,
        // kept in [0.5, 1) so that its exponent is fixed.
        for (int i = 0; i < 256; i++)
        {
            double m = 1.0 + (i + 0.5) / 256.0;
            rcp[i] = FloatBits((float)(1.0 / m)) & 0x7FFFFF;
            rsqrt[i] = FloatBits((float)(1.0 / std::sqrt(m))) & 0x7FFFFF;
            rsqrt[256 + i] = FloatBits((float)(1.0 / std::sqrt(2.0 * m))) & 0x7FFFFF;
        }
    }
};

const EstimateTables& Tables()
{
    static const EstimateTables tables;
    return tables;
}
} // namespace

const uint32_t* const kRcpEstimateTable = Tables().rcp;
const uint32_t* const kRsqrtEstimateTable = Tables().rsqrt;

} // namespace math
} // namespace kinetrel
