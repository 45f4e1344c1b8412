/*
 * Turns a human pose's look-at target and limb goals into joint rotations. HumanApplyIK turns the
 * spine, chest, neck, head and eyes first, then solves the limb positions, then the end bone
 * rotations, so later steps start from where earlier ones moved the body. The local pose carries
 * the result; turning one bone leaves the globals below it stale until LocalToGlobalChain runs
 * again. The twist functions change an upper bone while keeping the lower bone's rotation, and
 * overwrite their scratch pose as they work.
 */
#include "Runtime/kinetrel/human/HumanIK.h"

#include <cmath>

#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

namespace kinetrel
{
namespace human
{
using namespace math;
using namespace skeleton;

namespace
{
const float4 kIdentityQ(0.0f, 0.0f, 0.0f, 1.0f);
const float kDegreesToRadians = 0.017453292f;

float Clamp01(float x)
{
    // fmax drops a NaN weight to 0, so it skips its step.
    return std::fmin(1.0f, std::fmax(0.0f, x));
}

float Length(const float4& v)
{
    return std::sqrt(Dot(v, v));
}

float4 Cross(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

int Parent(const Skeleton* s, int node)
{
    return s->m_Node[(size_t)node].m_ParentId;
}

float4 PostQ(const Skeleton* s, int node)
{
    const Axes* axes = NodeAxes(s, node);
    return axes != nullptr ? axes->m_PostQ : kIdentityQ;
}

// A bone's global rotation in its axes frame.
float4 AxesRotation(const Skeleton* s, const SkeletonPose* global, int node)
{
    return Normalize(QuatMul(global->m_X[(size_t)node].q, PostQ(s, node)));
}

bool HasAxes(const Skeleton* s, int node)
{
    // The sign test comes first, so a missing bone's negative index never reaches m_Node.
    return node >= 0 && s->m_Node[(size_t)node].m_AxesId >= 0;
}

// Blends q0 toward q by w, q first taken into q0's hemisphere.
float4 BlendRotation(const float4& q0, const float4& q, float w)
{
    // q and -q are the same rotation; picking the nearer sign makes the straight-line blend take
    // the shorter way round.
    float4 r = std::signbit(Dot(q, q0)) ? -q : q;
    return Normalize(q0 + w * (r - q0));
}
} // namespace

// Scales bone a's twist muscle and lets b absorb the rest: b's rotation is saved, a is rebuilt,
// and b's local rotation is then derived from the saved one. With fraction.x 0.5, a twist muscle
// of 0.8 becomes 0.4 on a, while b still faces as before.
void HumanDistributeSegmentTwist(const Human& human, SkeletonPose* L, SkeletonPose* G, int a, int b,
                                 const float4& fraction)
{
    const Skeleton* S = human.m_Skeleton.Get();
    int A = HumanBoneNode(human, a), B = HumanBoneNode(human, b);
    if (B < 0 || !HasAxes(S, A))
        return;
    int parentA = Parent(S, A);
    // An identity parent makes the chain below relative to a's parent. That is enough here, since
    // only the rotation between a and b matters, but it leaves G unusable as a real global pose.
    if (parentA >= 0)
        G->m_X[(size_t)parentA].q = kIdentityQ;
    LocalToGlobalRotationChain(S, L, G, B, A);
    float4 qA = L->m_X[(size_t)A].q;
    float4 gB = G->m_X[(size_t)B].q;
    float4 m = RotationToMuscle(S, L, A);
    m.x = fraction.x * m.x;
    MuscleToRotation(S, L, m, A);
    AlignBoneAxis(S, qA, L->m_X[(size_t)A].q, A);
    LocalToGlobalRotationChain(S, L, G, B, A);
    G->m_X[(size_t)B].q = gB;
    GlobalToLocalRotationChain(S, G, L, B, B);
}

void HumanDistributeTwist(const Human& human, SkeletonPose* L, SkeletonPose* G)
{
    // Entry i belongs to row i of kTwistSegments, so the two must be reordered together.
    const float fractions[8] = {human.m_ForeArmTwist, human.m_ArmTwist,      human.m_ForeArmTwist,
                                human.m_ArmTwist,     human.m_LegTwist,      human.m_UpperLegTwist,
                                human.m_LegTwist,     human.m_UpperLegTwist};
    for (int step = 0; step < 8; step++)
    {
        float f = fractions[step];
        HumanDistributeSegmentTwist(human, L, G, kTwistSegments[step][0], kTwistSegments[step][1],
                                    float4(f, f, f, f));
    }
}

// With the muscles of both bones at zero, rB is where the end bone would point. Turning the middle
// bone by gB times the inverse of rB would bring that relaxed end bone onto its wanted rotation
// gB. AlignBoneAxis then works against the old rotation qA, and the end bone's local rotation is
// recomputed so that it still lands on gB.
void HumanMoveEndTwist(const Human& human, SkeletonPose* L, SkeletonPose* W, int middleBone, int endBone)
{
    const Skeleton* S = human.m_Skeleton.Get();
    int A = HumanBoneNode(human, middleBone), B = HumanBoneNode(human, endBone);
    if (B < 0 || !HasAxes(S, A))
        return;
    int parentA = Parent(S, A);
    if (parentA >= 0)
        W->m_X[(size_t)parentA].q = kIdentityQ;
    LocalToGlobalRotationChain(S, L, W, B, A);
    float4 qA = L->m_X[(size_t)A].q;
    float4 gB = W->m_X[(size_t)B].q;
    MuscleToRotation(S, L, float4(), A);
    MuscleToRotation(S, L, float4(), B);
    float4 zA = L->m_X[(size_t)A].q;
    LocalToGlobalRotationChain(S, L, W, B, A);
    float4 rB = W->m_X[(size_t)B].q;
    // The parent is identity in W, so this global turn can be applied directly to the local
    // rotation.
    L->m_X[(size_t)A].q = Normalize(QuatMul(QuatMul(gB, QuatConj(rB)), zA));
    AlignBoneAxis(S, qA, L->m_X[(size_t)A].q, A);
    LocalToGlobalRotationChain(S, L, W, B, A);
    W->m_X[(size_t)B].q = gB;
    GlobalToLocalRotationChain(S, W, L, B, B);
}

void HumanSetGoalEndRotation(const Human& human, const float4& rotation, int goalIndex, SkeletonPose* L,
                             const SkeletonPose* G, SkeletonPose* W)
{
    const Skeleton* S = human.m_Skeleton.Get();
    // The range test must precede the shift, and the support bit stands in for a check that the
    // limb's bones exist.
    if (goalIndex < 0 || goalIndex > 3 || (HumanBoneSupport(human) & (kSupportLimb0 << goalIndex)) == 0)
        return;
    int E = HumanBoneNode(human, kLimbBones[goalIndex][2]);
    int parent = Parent(S, E);
    float4 parentQ = parent >= 0 ? G->m_X[(size_t)parent].q : kIdentityQ;
    // Global to local: G must hold the parent's current rotation, or the end bone misses the
    // requested one.
    L->m_X[(size_t)E].q = Normalize(QuatMul(QuatConj(parentQ), rotation));
    HumanMoveEndTwist(human, L, W, kLimbBones[goalIndex][1], kLimbBones[goalIndex][2]);
}

void StretchLimb(const Skeleton*, int topIndex, int middleIndex, int endIndex, const float4& goal, float amount,
                 SkeletonPose* localPose, const SkeletonPose* globalPose)
{
    const xform* g = globalPose->m_X.Get();
    float4 a = g[topIndex].t, b = g[middleIndex].t, c = g[endIndex].t;
    float length = Length(b - a) + Length(c - b);
    if (!(length > 0.0f))
        return; // a limb of no length has nothing to stretch
    float r = Length(goal - a) * Rcp(length);
    if (!(r > 1.0f - amount))
        return;
    // Stretching starts at r = 1 - amount and is full at r = 1 + amount. With amount 0.1 and r =
    // 1, k is 0.5 and f is 1.025, so the limb stays slightly longer than the goal distance and
    // keeps some bend; at r = 1.1, f is 1.1 and just reaches. An amount of 0 makes k clamp to 1,
    // which still gives f = 1.
    float k = std::fmin(1.0f, std::fmax(0.0f, (r - (1.0f - amount)) / (2.0f * amount)));
    float f = 1.0f + amount * k * k;
    localPose->m_X[(size_t)middleIndex].t = localPose->m_X[(size_t)middleIndex].t * f;
    localPose->m_X[(size_t)endIndex].t = localPose->m_X[(size_t)endIndex].t * f;
}

// Solves the middle joint's angle by the law of cosines, then swings the top joint so the end
// points at the goal. The global positions must be current on entry, and weight must lie in 0 to
// 1. On return the limb's globals lag behind its locals, so the caller has to rebuild them before
// reading them.
void SolveTwoBone(const Skeleton* skeleton, int topIndex, int middleIndex, int endIndex, const float4& goal,
                  float weight, SkeletonPose* localPose, SkeletonPose* globalPose)
{
    xform* g = globalPose->m_X.Get();
    xform* l = localPose->m_X.Get();
    // Segment lengths do not depend on the rotations: a segment of no length
    // has no joint angle to solve for.
    float lu = Length(g[middleIndex].t - g[topIndex].t), lv = Length(g[endIndex].t - g[middleIndex].t);
    if (!(lu > 0.0f) || !(lv > 0.0f) || !std::isfinite(lu * lv))
        return;
    float4 qTop0 = l[topIndex].q, qMid0 = l[middleIndex].q;
    // Share of the old top rotation that is kept; it falls much faster than the middle joint's
    // linear blend. Weight 0.5 keeps 0.0625 of it.
    float f = std::pow(1.0f - weight, 4.0f);

    // The solve starts with the middle joint's y muscle at zero and its z muscle at nine tenths;
    // the twist in x is kept. The globals must follow before the positions are read.
    float4 m = RotationToMuscle(skeleton, localPose, middleIndex) * float4(1.0f, 0.0f, 0.9f, 0.0f);
    MuscleToRotation(skeleton, localPose, m, middleIndex);
    LocalToGlobalChain(skeleton, localPose, globalPose, endIndex, middleIndex);

    float4 a = g[topIndex].t, b = g[middleIndex].t, c = g[endIndex].t;
    float4 u = b - a, v = c - b, e = c - a, d = goal - a;
    lu = Length(u);
    lv = Length(v);
    float uv = lu * lv;
    float cosNow = std::fmin(1.0f, std::fmax(-1.0f, 0.5f * (lu * lu + lv * lv - Dot(e, e)) / uv));
    float cosGoal = std::fmin(1.0f, std::fmax(-1.0f, 0.5f * (lu * lu + lv * lv - Dot(d, d)) / uv));
    // Half of the angle change, as the quaternion needs. With both segments 1 long, the end at
    // distance √3 gives 120 degrees and a goal at √2 gives 90, so h is 15 degrees and the joint
    // closes by 30. A goal out of reach clamps to a straight limb.
    float h = 0.5f * (std::acos(cosNow) - std::acos(cosGoal));

    float4 axis = Cross(u, v);
    float axisLength = Dot(axis, axis);
    // Collinear segments leave the bend axis undefined: no bend, aim only.
    if (axisLength > 1e-12f * uv * uv)
    {
        axis = axis * Rsqrt(axisLength);
        float sh = std::sin(h);
        float4 r(axis.x * sh, axis.y * sh, axis.z * sh, std::cos(h));
        g[middleIndex].q = Normalize(QuatMul(r, g[middleIndex].q));
        GlobalToLocalChain(skeleton, globalPose, localPose, middleIndex, middleIndex);
    }
    l[middleIndex].q = BlendRotation(qMid0, l[middleIndex].q, weight);

    // The weighted middle rotation has moved the end, so its position is rebuilt before the arc to
    // the goal is measured.
    LocalToGlobalChain(skeleton, localPose, globalPose, endIndex, topIndex);
    float4 arc = QuatArc(g[endIndex].t - a, d);
    g[topIndex].q = Normalize(QuatMul(arc, g[topIndex].q));
    GlobalToLocalChain(skeleton, globalPose, localPose, topIndex, topIndex);
    float4 q = l[topIndex].q;
    float4 back = std::signbit(Dot(q, qTop0)) ? -qTop0 : qTop0;
    l[topIndex].q = Normalize(q + f * (back - q));
}

namespace
{
// The point the head looks from: midway between the eyes of the reference pose, carried by the
// head's current transform. Without both eyes or a reference pose it is the head's own position.
float4 HeadPoint(const Human& human, const SkeletonPose* G, int head)
{
    const xform& h = G->m_X[(size_t)head];
    int e21 = HumanBoneNode(human, kLeftEye), e22 = HumanBoneNode(human, kRightEye);
    const SkeletonPose* reference = human.m_SkeletonPose.Get();
    if (e21 < 0 || e22 < 0 || reference == nullptr)
        return h.t;
    float4 e = (reference->m_X[(size_t)e21].t + reference->m_X[(size_t)e22].t) * 0.5f;
    float4 p = h.t + QuatRotate(h.q, h.s * e);
    p.w = h.t.w + h.s.w * e.w;
    return p;
}

// R(q, a) = 2 w² a + 2 w (u × a) + 2 (u · a) u − a: a rotation formula that
// is applied to the unnormalised clamp rotation on purpose.
float4 ClampRotate(const float4& q, const float4& a)
{
    float4 u(q.x, q.y, q.z, 0.0f);
    float4 ua = Cross(u, a);
    float dot = u.x * a.x + u.y * a.y + u.z * a.z;
    float4 r = 2.0f * q.w * q.w * a + 2.0f * q.w * ua + 2.0f * dot * u - a;
    return r;
}

// Applies r in global space, then derives the node's local rotation from its parent's global one,
// which must be current.
void TurnGlobal(const Skeleton* S, SkeletonPose* G, SkeletonPose* L, int node, const float4& r)
{
    G->m_X[(size_t)node].q = Normalize(QuatMul(r, G->m_X[(size_t)node].q));
    GlobalToLocalRotationChain(S, G, L, node, node);
}

// The weights are x for the clamp, y for the body, z for the head and w for the eyes. Spine and
// head must exist, which the caller's support test covers; chest, neck and eyes are optional. The
// axis handed to HumanComputeLookAtRotation is the opposite of the gaze: the head looks along -y
// and passes +y.
void LookAt(const Human& human, const HumanPose& pose, SkeletonPose* L, SkeletonPose* G)
{
    const Skeleton* S = human.m_Skeleton.Get();
    const float4& weights = pose.m_LookAtWeight;
    float wc = Clamp01(weights.x), wb = Clamp01(weights.y), wh = Clamp01(weights.z), we = Clamp01(weights.w);
    float4 T = pose.m_LookAtPosition;
    int Hd = HumanBoneNode(human, kHead), Sp = HumanBoneNode(human, kSpine);
    int Ch = HumanBoneNode(human, kChest), Nk = HumanBoneNode(human, kNeck);
    const float4 kLookAxis(0.0f, 1.0f, 0.0f, 0.0f);

    if (wc != 0.0f)
    {
        float4 from = HeadPoint(human, G, Hd);
        float4 v = T - from;
        float4 a = Length(v) * QuatRotate(AxesRotation(S, G, Hd), float4(0.0f, -1.0f, 0.0f, 0.0f));
        float4 r = QuatArc(a, v);
        if (r.w < 0.0f)
            r = -r;
        // Cosine of half the largest allowed turn: a clamp weight of 0.5 allows 90 degrees, so c
        // is about 0.707.
        float c = std::cos(((1.0f - wc) * 180.0f) * kDegreesToRadians * 0.5f);
        if (r.w < c)
        {
            // Past the limit the turn eases back instead of stopping. k is 0 at the limit and 1
            // for a target straight behind, where the turn becomes zero and the target moves
            // straight ahead.
            float k = (c - r.w) / c;
            r = float4(r.x * (1.0f - k), r.y * (1.0f - k), r.z * (1.0f - k), c + (1.0f - c) * k);
            float w = from.w;
            T = from + ClampRotate(r, a);
            T.w = w;
        }
    }
    if (wb > 0.0f)
    {
        // With a chest, the spine takes half the weight first and the chest then applies the full
        // weight to what the refreshed pose still lacks.
        float ws = Ch >= 0 ? wb * 0.5f : wb;
        float4 r = HumanComputeLookAtRotation(G->m_X[(size_t)Sp].t, G->m_X[(size_t)Hd].t, AxesRotation(S, G, Hd),
                                              kLookAxis, T, float4(ws, ws, ws, ws));
        TurnGlobal(S, G, L, Sp, r);
        if (Ch >= 0)
        {
            LocalToGlobalChain(S, L, G, Hd, Sp);
            r = HumanComputeLookAtRotation(G->m_X[(size_t)Ch].t, G->m_X[(size_t)Hd].t, AxesRotation(S, G, Hd),
                                           kLookAxis, T, float4(wb, wb, wb, wb));
            TurnGlobal(S, G, L, Ch, r);
        }
    }
    if (wh > 0.0f)
    {
        LocalToGlobalChain(S, L, G, Hd, Sp);
        if (Nk >= 0)
        {
            float wn = 0.5f * wh;
            float4 r = HumanComputeLookAtRotation(G->m_X[(size_t)Nk].t, HeadPoint(human, G, Hd),
                                                  AxesRotation(S, G, Hd), kLookAxis, T, float4(wn, wn, wn, wn));
            TurnGlobal(S, G, L, Nk, r);
        }
        float w2 = wh * wh;
        // Turning the head also moves the point it looks from, so one turn does not settle the
        // aim; the rotation is worked out again from the updated head.
        for (int i = 0; i < 3; i++)
        {
            float4 r = HumanComputeLookAtRotation(G->m_X[(size_t)Hd].t, HeadPoint(human, G, Hd),
                                                  AxesRotation(S, G, Hd), kLookAxis, T, float4(w2, w2, w2, w2));
            TurnGlobal(S, G, L, Hd, r);
            LocalToGlobalChain(S, L, G, Hd, Hd);
        }
    }
    if (we > 0.0f)
    {
        for (int bone : {kLeftEye, kRightEye})
        {
            int Ey = HumanBoneNode(human, bone);
            if (Ey < 0)
                continue;
            LocalToGlobalChain(S, L, G, Ey, Sp);
            // The eye looks along the +x axis of its axes frame.
            float4 r = HumanComputeLookAtRotation(G->m_X[(size_t)Ey].t, G->m_X[(size_t)Ey].t, AxesRotation(S, G, Ey),
                                                  float4(-1.0f, 0.0f, 0.0f, 0.0f), T, float4(we, we, we, we));
            TurnGlobal(S, G, L, Ey, r);
        }
    }
}
} // namespace

// L and G must agree on entry, and W must be a separate pose, because the twist step overwrites it
// while G is still needed.
void HumanApplyIK(const Human& human, const HumanPose& pose, SkeletonPose* L, SkeletonPose* G, SkeletonPose* W)
{
    const Skeleton* S = human.m_Skeleton.Get();
    if (S == nullptr)
        return;
    UInt32 support = HumanBoneSupport(human);
    if (support & kSupportLookAt)
        LookAt(human, pose, L, G);
    int hips = HumanBoneNode(human, kHips);
    for (int i = 0; i < 4; i++)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        if (!(goal.m_WeightT > 0.0f) || (support & (kSupportLimb0 << i)) == 0)
            continue;
        int Tp = HumanBoneNode(human, kLimbBones[i][0]), M = HumanBoneNode(human, kLimbBones[i][1]);
        int En = HumanBoneNode(human, kLimbBones[i][2]);
        LocalToGlobalChain(S, L, G, En, hips);
        float w = Clamp01(goal.m_WeightT);
        // The weighted target serves the stretch alone. SolveTwoBone gets the full goal and
        // applies w itself, so the weight does not count twice.
        float4 target = G->m_X[(size_t)En].t + w * (goal.m_X.t - G->m_X[(size_t)En].t);
        float amount = w * (i < 2 ? human.m_LegStretch : human.m_ArmStretch);
        StretchLimb(S, Tp, M, En, target, amount, L, G);
        // The stretch changed local translations only, and the solver measures its segments from
        // the globals.
        LocalToGlobalChain(S, L, G, En, Tp);
        SolveTwoBone(S, Tp, M, En, goal.m_X.t, w, L, G);
    }
    for (int i = 0; i < 4; i++)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        if (!(goal.m_WeightR > 0.0f) || (support & (kSupportLimb0 << i)) == 0)
            continue;
        int En = HumanBoneNode(human, kLimbBones[i][2]);
        // The position solves left this limb's globals behind, so they are rebuilt from the hips
        // before the end rotation is read.
        LocalToGlobalChain(S, L, G, En, hips);
        float wr = Clamp01(goal.m_WeightR);
        float4 q = BlendRotation(AxesRotation(S, G, En), goal.m_X.q, wr);
        // Goal rotations are in the axes frame; the inverse of PostQ takes the blend back to the
        // node's own frame.
        float4 qEnd = Normalize(QuatMul(q, QuatConj(PostQ(S, En))));
        HumanSetGoalEndRotation(human, qEnd, i, L, G, W);
    }
}

} // namespace human
} // namespace kinetrel
