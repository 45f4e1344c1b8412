/*
 * Picks a velocity for an agent by scoring candidates against nearby discs and walls and keeping
 * the one with the lowest penalty. Obstacles are gathered after Clear with AddDisc and AddWall; a
 * sampling call then stores the configuration, prepares the obstacles relative to the agent and
 * runs Score on each candidate. An optional debug record receives every scored candidate. The wall
 * boundary separately collects the nearest wall segments around a point from the navigation mesh.
 */
#include "External/Recast/Detour/Source/DetourAvoidance.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/DetourMath.h"

dtAvoidanceConfig dtDefaultAvoidanceConfig()
{
    dtAvoidanceConfig c;
    c.velocityBias = 0.7f;
    c.desiredWeight = 0.2f;
    c.currentWeight = 0.1f;
    c.sideWeight = 0.8f;
    c.impactWeight = 1.0f;
    c.targetWeight = 0.0f;
    c.horizon = 2.0f;
    c.gridSize = 0;
    c.ringDivisions = 7;
    c.rings = 3;
    c.depth = 3;
    return c;
}

dtAvoidanceDebugRecord::dtAvoidanceDebugRecord() : m_Capacity(0), m_Count(0), m_Velocities(nullptr), m_CellSizes(nullptr)
{
    // The destructor frees these pointers even if Initialize never ran, so they must start as
    // null.
    for (float*& p : m_Penalties)
        p = nullptr;
}

dtAvoidanceDebugRecord::~dtAvoidanceDebugRecord()
{
    dtFree(m_Velocities);
    dtFree(m_CellSizes);
    for (float* p : m_Penalties)
        dtFree(p);
}

bool dtAvoidanceDebugRecord::Initialize(int capacity)
{
    m_Capacity = capacity;
    m_Count = 0;
    m_Velocities = static_cast<float*>(dtAlloc(sizeof(float) * 3 * capacity));
    m_CellSizes = static_cast<float*>(dtAlloc(sizeof(float) * capacity));
    bool ok = m_Velocities != nullptr && m_CellSizes != nullptr;
    for (float*& p : m_Penalties)
    {
        p = static_cast<float*>(dtAlloc(sizeof(float) * capacity));
        ok = ok && p != nullptr;
    }
    // Zero capacity makes Add drop every candidate, so a partly allocated record is never written;
    // the destructor frees what was obtained.
    if (!ok)
        m_Capacity = 0;
    return ok;
}

void dtAvoidanceDebugRecord::Add(const float* velocity, float cellSize, float total, float desired, float current,
                                 float side, float impact)
{
    if (m_Count >= m_Capacity)
        return;
    dtVcopy(&m_Velocities[m_Count * 3], velocity);
    m_CellSizes[m_Count] = cellSize;
    // The order fixes the array indices, and Total reads index 0. The target penalty has no array
    // of its own and shows up only within the total.
    const float values[5] = {total, desired, current, side, impact};
    for (int k = 0; k < 5; ++k)
        m_Penalties[k][m_Count] = values[k];
    m_Count++;
}

// Rescales each penalty array by its own minimum and maximum, overwriting the raw values: 2, 4, 6
// become 0, 0.5, 1. Afterwards the arrays can no longer be compared with each other.
void dtAvoidanceDebugRecord::Normalize()
{
    for (float* p : m_Penalties)
    {
        if (m_Count == 0)
            return;
        float lo = p[0], hi = p[0];
        for (int i = 1; i < m_Count; ++i)
        {
            lo = std::min(lo, p[i]);
            hi = std::max(hi, p[i]);
        }
        const float range = hi - lo;
        // A nearly flat array is not stretched, which avoids dividing by zero and blowing up
        // noise; its values end up close to 0.
        const float s = range > 0.001f ? 1.0f / range : 1.0f;
        for (int i = 0; i < m_Count; ++i)
            p[i] = dtClampf((p[i] - lo) * s, 0.0f, 1.0f);
    }
}

dtAvoidanceSampler::dtAvoidanceSampler()
    : m_InvHorizon(0), m_MaxSpeed(0), m_InvMaxSpeed(0), m_DiscCapacity(0), m_Discs(nullptr), m_DiscCount(0),
      m_WallCapacity(0), m_Walls(nullptr), m_WallCount(0)
{
    m_Config = dtDefaultAvoidanceConfig();
}

dtAvoidanceSampler::~dtAvoidanceSampler()
{
    Release();
}

void dtAvoidanceSampler::Release()
{
    dtFree(m_Discs);
    dtFree(m_Walls);
    m_Discs = nullptr;
    m_Walls = nullptr;
    m_DiscCapacity = m_WallCapacity = m_DiscCount = m_WallCount = 0;
}

bool dtAvoidanceSampler::Initialize(int discCapacity, int wallCapacity)
{
    Release();
    // At least one element is requested even for zero capacity, so null means failure alone. The
    // stored capacity stays as given, and the add methods refuse entries beyond it.
    m_Discs = static_cast<Disc*>(dtAlloc(sizeof(Disc) * std::max(discCapacity, 1)));
    m_Walls = static_cast<Wall*>(dtAlloc(sizeof(Wall) * std::max(wallCapacity, 1)));
    if (m_Discs == nullptr || m_Walls == nullptr)
    {
        Release();
        return false;
    }
    m_DiscCapacity = discCapacity;
    m_WallCapacity = wallCapacity;
    return true;
}

void dtAvoidanceSampler::Clear()
{
    m_DiscCount = 0;
    m_WallCount = 0;
}

void dtAvoidanceSampler::AddDisc(const float* pos, float radius, float responsibility, const float* velocity,
                                 const float* desiredVelocity)
{
    // Discs beyond the capacity are ignored, so the order of adding decides which ones count.
    if (m_DiscCount >= m_DiscCapacity)
        return;
    Disc& d = m_Discs[m_DiscCount++];
    std::memset(&d, 0, sizeof(d));
    dtVcopy(d.pos, pos);
    d.radius = radius;
    d.responsibility = responsibility;
    dtVcopy(d.vel, velocity);
    dtVcopy(d.desired, desiredVelocity);
}

void dtAvoidanceSampler::AddWall(const float* start, const float* end, uint8_t kind)
{
    if (m_WallCount >= m_WallCapacity)
        return;
    Wall& w = m_Walls[m_WallCount++];
    dtVcopy(w.start, start);
    dtVcopy(w.end, end);
    w.kind = kind;
    w.touching = 0;
}

// Fills the fields that depend on the agent: the direction to each disc, the side to discourage,
// and whether a wall is being touched. It must run after the obstacles are added and before Score.
void dtAvoidanceSampler::Prepare(const float* pos, const float* desired)
{
    for (int i = 0; i < m_DiscCount; ++i)
    {
        Disc& d = m_Discs[i];
        dtVsub(d.dir, d.pos, pos);
        // A disc at the agent's own position has no direction, so x is used rather than
        // normalizing a zero vector.
        if (dtVlenSqr(d.dir) < 0.00001f)
            d.dir[0] = 1;
        dtVnormalize(d.dir);
        float dv[3];
        dtVsub(dv, d.desired, desired);
        // The sign tells which way the disc wants to drift across the line to it. For a disc
        // towards +x drifting to +z, a is negative and the normal is +z, so Score penalizes +z and
        // the agent tends to pass behind. Two agents meeting head-on both get a = 0 but have
        // opposite directions, hence opposite normals, and they yield to different sides.
        const float a = dv[0] * d.dir[2] - dv[2] * d.dir[0];
        if (a < 0.01f)
        {
            d.normal[0] = -d.dir[2];
            d.normal[1] = d.dir[0];
        }
        else
        {
            d.normal[0] = d.dir[2];
            d.normal[1] = -d.dir[0];
        }
    }
    for (int i = 0; i < m_WallCount; ++i)
    {
        Wall& w = m_Walls[i];
        float t;
        // The limit is squared, so touching means within 0.01 units in x-z.
        w.touching = dtDistPtSegSqr2D(pos, w.start, w.end, t) < 0.0001f ? 1 : 0;
    }
}

// Returns the weighted penalty of candidate vc; lower is better. It finds the earliest hit time
// over all obstacles, capped at the horizon, and adds terms for straying from the desired and
// current velocities, for the passing side and for a slower way to the target.
float dtAvoidanceSampler::Score(const float* vc, float cs, const float* pos, float radius, const float* velocity,
                                const float* desired, const float* target, dtAvoidanceDebugRecord* debug) const
{
    const float horizon = m_Config.horizon;
    float tmin = horizon;
    float side = 0;
    for (int i = 0; i < m_DiscCount; ++i)
    {
        const Disc& d = m_Discs[i];
        float vab[3];
        // Responsibility sets the velocity the candidate is measured against: at 1 it is the
        // disc's own, at 0.5 the mean of both, which leaves half of the avoiding to the other
        // agent.
        vab[0] = vc[0] - (velocity[0] + d.responsibility * (d.vel[0] - velocity[0]));
        vab[1] = 0;
        vab[2] = vc[2] - (velocity[2] + d.responsibility * (d.vel[2] - velocity[2]));
        const float dirDot = d.dir[0] * vab[0] + d.dir[2] * vab[2];
        const float normDot = d.normal[0] * vab[0] + d.normal[1] * vab[2];
        // The term counts only while moving to the discouraged side, and fades as the candidate
        // turns away from the disc. With dirDot 1 and normDot 0.2 it adds 0.4; a negative normDot
        // adds nothing.
        side += dtClampf(std::min(dirDot * 0.5f + 0.5f, normDot * 2.0f), 0.0f, 1.0f);
        const float vv = vab[0] * vab[0] + vab[2] * vab[2];
        // Without relative motion there is no hit time, and the divisions by vv below would fail.
        if (vv < 0.0001f)
            continue;
        const float r = d.radius + radius;
        const float s[3] = {d.pos[0] - pos[0], 0, d.pos[2] - pos[2]};
        // Solves vv*t*t - 2*b*t + c = 0 for the times at which the centres are r apart. A disc 5
        // ahead, summed radii 1 and relative speed 2 give c = 24, b = 10, disc = 4, so contact
        // lasts from t0 = 2 to t1 = 3.
        const float c = s[0] * s[0] + s[2] * s[2] - r * r;
        const float b = vab[0] * s[0] + vab[2] * s[2];
        const float disc = b * b - vv * c;
        if (disc < 0)
            continue;
        const float rd = std::sqrt(disc);
        float t0 = (b - rd) / vv;
        const float t1 = (b + rd) / vv;
        // The discs already overlap. Half the time since entry serves as the hit time, which
        // favours leaving: with centres 0.5 apart, r = 1 and speed 1, moving closer gives 0.25 and
        // moving away 0.75.
        if (t0 < 0 && t1 > 0)
            t0 = -t0 * 0.5f;
        if (t0 >= 0 && t0 < tmin)
            tmin = t0;
    }
    if (m_DiscCount > 0)
        side /= m_DiscCount;
    for (int i = 0; i < m_WallCount; ++i)
    {
        const Wall& w = m_Walls[i];
        float htmin;
        if (w.touching)
        {
            // The order of the wall's ends matters here. For a wall from (0,0) to (1,0) in x-z, a
            // candidate towards -z is ignored, while one towards +z or along the wall counts as an
            // immediate hit.
            const float dir[3] = {w.end[0] - w.start[0], 0, w.end[2] - w.start[2]};
            if (dir[0] * vc[2] - dir[2] * vc[0] < 0)
                continue;
            htmin = 0;
        }
        else
        {
            float to[3];
            // The tested segment is one time unit of travel, so sa is directly the hit time and
            // walls further off than that are not seen.
            dtVadd(to, pos, vc);
            float sa, sb;
            if (!dtSegmentsIntersect2D(pos, to, w.start, w.end, sa, sb))
                continue;
            if (sa < 0 || sa > 1 || sb < 0 || sb > 1)
                continue;
            htmin = sa;
        }
        // Doubling makes walls less urgent than discs: a wall hit at 0.4 competes as 0.8.
        htmin *= 2.0f;
        if (htmin < tmin)
            tmin = htmin;
    }
    float dv[3], cv[3];
    dtVsub(dv, vc, desired);
    dtVsub(cv, vc, velocity);
    // Dividing by the maximum speed makes the weights independent of how fast the agent is.
    const float desiredPenalty = m_Config.desiredWeight * dtVlen2D(dv) * m_InvMaxSpeed;
    const float currentPenalty = m_Config.currentWeight * dtVlen2D(cv) * m_InvMaxSpeed;
    const float sidePenalty = m_Config.sideWeight * side;
    // The 0.1 keeps the penalty finite. At weight 1 an immediate hit costs 10, and no hit within
    // the horizon about 0.91.
    const float impactPenalty = m_Config.impactWeight / (0.1f + tmin * m_InvHorizon);
    float targetPenalty = 0;
    const float v = dtVlen2D(desired);
    if (m_Config.targetWeight > 0 && v > 0.001f && target != nullptr)
    {
        // Applies only when the target lies beyond what the desired speed covers within the
        // horizon. With horizon 2, speed 1 and a target 10 away, heading straight for it gives 1.0
        // times the weight and standing still 1.1 times.
        const float dT = dtVdist2D(pos, target);
        if (dT > horizon * v)
        {
            float ahead[3];
            dtVmad(ahead, pos, vc, horizon);
            const float dR = dtVdist2D(ahead, target);
            const float vcLen2 = vc[0] * vc[0] + vc[2] * vc[2];
            targetPenalty = m_Config.targetWeight * (horizon * (1 + vcLen2 / (v * v)) + 2 * dR / v) / (2 * dT / v);
        }
    }
    const float total = desiredPenalty + currentPenalty + sidePenalty + impactPenalty + targetPenalty;
    if (debug != nullptr)
        debug->Add(vc, cs, total, desiredPenalty, currentPenalty, sidePenalty, impactPenalty);
    return total;
}

bool dtAvoidanceSampler::BeginSampling(const float* pos, float maxSpeed, const float* desired, float* result,
                                       const dtAvoidanceConfig& config, dtAvoidanceDebugRecord* debug)
{
    // Score reads the stored copy and the inverses, so this has to happen before any candidate is
    // scored. The horizon must not be zero.
    m_Config = config;
    m_InvHorizon = 1.0f / config.horizon;
    m_MaxSpeed = maxSpeed;
    m_InvMaxSpeed = 1.0f / std::max(maxSpeed, 0.00001f);
    dtVset(result, 0, 0, 0);
    if (m_DiscCount == 0 && m_WallCount == 0)
    {
        // Nothing to avoid: the desired velocity as it is.
        dtVcopy(result, desired);
        return false;
    }
    if (debug != nullptr)
        debug->Reset();
    Prepare(pos, desired);
    return true;
}

// Scores a square grid of velocities centred on the biased desired velocity and returns how many
// were scored. Maximum speed 2, bias 0.5 and grid 5 give a spacing of 0.5 and offsets from -1 to
// 1.
int dtAvoidanceSampler::SampleOnGrid(const float* pos, float radius, float maxSpeed, const float* velocity,
                                     const float* desired, const float* target, float* result,
                                     const dtAvoidanceConfig& config, dtAvoidanceDebugRecord* debug)
{
    if (!BeginSampling(pos, maxSpeed, desired, result, config, debug))
        return 0;
    const int grid = config.gridSize;
    // The spacing divides by grid - 1. The result stays at the zero velocity set by BeginSampling,
    // as happens with the default gridSize of 0.
    if (grid < 2)
        return 0;
    const float bias = config.velocityBias;
    const float cs = 2.0f * maxSpeed * (1 - bias) / (grid - 1);
    const float half = (grid - 1) * cs * 0.5f;
    float best = FLT_MAX;
    int scored = 0;
    for (int y = 0; y < grid; ++y)
    {
        for (int x = 0; x < grid; ++x)
        {
            const float vc[3] = {desired[0] * bias + x * cs - half, 0, desired[2] * bias + y * cs - half};
            // Cells up to half a spacing beyond the speed limit are allowed, so the result can
            // slightly exceed maxSpeed.
            if (vc[0] * vc[0] + vc[2] * vc[2] > (maxSpeed + cs / 2) * (maxSpeed + cs / 2))
                continue;
            const float penalty = Score(vc, cs, pos, radius, velocity, desired, target, debug);
            scored++;
            if (penalty < best)
            {
                best = penalty;
                dtVcopy(result, vc);
            }
        }
    }
    return scored;
}

// Searches coarse to fine: a pattern of rings is scored around a centre, then the best candidate
// becomes the centre of the next pass at half the radius. The default 7 divisions and 3 rings make
// 22 points, so three passes score at most 66.
int dtAvoidanceSampler::SampleByPattern(const float* pos, float radius, float maxSpeed, const float* velocity,
                                        const float* desired, const float* target, float* result,
                                        const dtAvoidanceConfig& config, dtAvoidanceDebugRecord* debug)
{
    if (!BeginSampling(pos, maxSpeed, desired, result, config, debug))
        return 0;

    // The configuration's counts are used within their documented ranges.
    const int divisions = std::max(1, std::min<int>(config.ringDivisions, 32));
    const int rings = std::max(1, std::min<int>(config.rings, 4));
    // Sized for the centre plus 32 points on each of 4 rings; raising the clamps above without
    // this would overrun it.
    float pattern[(1 + 32 * 4) * 2];
    int npat = 0;
    pattern[npat * 2 + 0] = 0;
    pattern[npat * 2 + 1] = 0;
    npat++;
    const float step = 2.0f * 3.14159265f / divisions;
    // Turning the pattern to the desired heading puts a sample exactly in that direction.
    const float dang = std::atan2(desired[2], desired[0]);
    for (int j = 0; j < rings; ++j)
    {
        // Rings run from the outside in, at radii 1, 2/3 and 1/3 for three rings; odd ones are
        // turned half a step so that their points fall between their neighbours'.
        const float r = static_cast<float>(rings - j) / rings;
        const float offset = (j & 1) ? step * 0.5f : 0.0f;
        for (int k = 0; k < divisions; ++k)
        {
            const float a = dang + offset + k * step;
            pattern[npat * 2 + 0] = std::cos(a) * r;
            pattern[npat * 2 + 1] = std::sin(a) * r;
            npat++;
        }
    }
    const float bias = config.velocityBias;
    float res[3] = {desired[0] * bias, 0, desired[2] * bias};
    // At maximum speed 2 and bias 0.7 the radii are 0.6, 0.3 and 0.15. For a desired speed of 2
    // the centre is at 1.4, so the outermost sample reaches the desired velocity itself.
    float cr = maxSpeed * (1 - bias);
    int scored = 0;
    for (int pass = 0; pass < config.depth; ++pass)
    {
        float best = FLT_MAX;
        // If every candidate of a pass is too fast, the next pass starts from standstill.
        float bestVel[3] = {0, 0, 0};
        for (int i = 0; i < npat; ++i)
        {
            const float vc[3] = {res[0] + pattern[i * 2 + 0] * cr, 0, res[2] + pattern[i * 2 + 1] * cr};
            if (vc[0] * vc[0] + vc[2] * vc[2] > (maxSpeed + 0.001f) * (maxSpeed + 0.001f))
                continue;
            const float penalty = Score(vc, cr / 10, pos, radius, velocity, desired, target, debug);
            scored++;
            if (penalty < best)
            {
                best = penalty;
                dtVcopy(bestVel, vc);
            }
        }
        dtVcopy(res, bestVel);
        cr *= 0.5f;
    }
    dtVcopy(result, res);
    return scored;
}

dtWallBoundary::dtWallBoundary() : m_Count(0)
{
    Clear();
}

void dtWallBoundary::Clear()
{
    // No real position is near FLT_MAX, so a cleared centre cannot be taken for a place.
    dtVset(m_Centre, FLT_MAX, FLT_MAX, FLT_MAX);
    m_Count = 0;
}

void dtWallBoundary::Insert(float distSqr, const float* start, const float* end, uint8_t kind)
{
    Segment* seg = nullptr;
    if (m_Count == 0)
        seg = &m_Segments[0];
    else if (distSqr >= m_Segments[m_Count - 1].distSqr)
    {
        // When full, a segment no nearer than the last one kept is dropped.
        if (m_Count >= kMaxSegments)
            return;
        seg = &m_Segments[m_Count];
    }
    else
    {
        int i = 0;
        while (i < m_Count && m_Segments[i].distSqr < distSqr)
            i++;
        // When full, the last segment falls off: with 8 kept and i = 2, five entries move from
        // 2..6 to 3..7.
        const int tail = m_Count - i - (m_Count >= kMaxSegments ? 1 : 0);
        if (tail > 0)
            std::memmove(&m_Segments[i + 1], &m_Segments[i], sizeof(Segment) * tail);
        seg = &m_Segments[i];
    }
    seg->distSqr = distSqr;
    dtVcopy(seg->start, start);
    dtVcopy(seg->end, end);
    seg->kind = kind;
    if (m_Count < kMaxSegments)
        m_Count++;
}

// Rebuilds the list from the walls of the polygons around centre. Polygon 0 means there is no
// place on the mesh and clears it.
void dtWallBoundary::Refresh(dtPolyId polygon, const float* centre, float range, dtMeshQuery* query,
                             const dtPolyFilter* filter)
{
    if (polygon == 0)
    {
        Clear();
        return;
    }
    dtVcopy(m_Centre, centre);
    dtPolyId polys[16];
    int n = 0;
    query->GatherLocalPolygons(polygon, centre, range, filter, polys, nullptr, &n, 16);
    m_Count = 0;
    const float rangeSqr = range * range;
    for (int i = 0; i < n; ++i)
    {
        float segs[18 * 6];
        dtPolyId refs[18];
        int ns = 0;
        query->PolygonWallSegments(polys[i], filter, segs, refs, &ns, 18);
        for (int k = 0; k < ns; ++k)
        {
            uint8_t kind;
            // An edge with no neighbour is kind 1, one whose neighbour the filter refuses is kind
            // 0, and an edge that can be crossed is no wall.
            if (refs[k] == 0)
                kind = 1;
            else if (!query->IsPolygonPassable(refs[k], filter))
                kind = 0;
            else
                continue;
            const float* s = &segs[k * 6];
            float t;
            const float d = dtDistPtSegSqr2D(centre, s, s + 3, t);
            // A gathered polygon can reach past the range, so each wall is checked by itself; both
            // sides are squared.
            if (d > rangeSqr)
                continue;
            Insert(d, s, s + 3, kind);
        }
    }
}
