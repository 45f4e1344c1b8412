/*
 * Drives the Animation component through its public calls and checks the results in transforms,
 * renderer fields, recorded material writes, states and the manager's lists. A typical test makes
 * an animated object, adds clips, and starts states with Play or by setting enabled and weight.
 * UpdateAnimation then moves the states on in time and poses them, while Sample poses them at the
 * times they already have. The material tests install a writer that lives on the stack and remove
 * it before they return. The last tests compare two ways of blending bit for bit and check cached
 * world matrices.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/Animation/Tests/AnimationComponentTestSupport.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
Vector3f X(float x)
{
    return Vector3f(x, 0, 0);
}
} // namespace

TEST(AnimationWrapTime, MapsTimesIntoTheRangeByMode)
{
    struct Case
    {
        float t, start, stop;
        int mode;
        float expected;
    };
    // Loop carries -0.25 up by one whole range to 0.75. Ping-pong runs back after the end, so 1.25
    // gives 1 - 0.25 = 0.75, and 2.25 is 0.25 into the next round trip of length 2. Once and clamp
    // stop at the nearer end, while the default mode returns 3.0 untouched although it lies
    // outside the range.
    const Case cases[] = {
        {0.5f, 0, 1, kWrapModeLoop, 0.5f},      {1.25f, 0, 1, kWrapModeLoop, 0.25f},
        {-0.25f, 0, 1, kWrapModeLoop, 0.75f},   {1.25f, 0, 1, kWrapModePingPong, 0.75f},
        {2.25f, 0, 1, kWrapModePingPong, 0.25f}, {3.0f, 0, 1, kWrapModeOnce, 1.0f},
        {-1.0f, 0, 1, kWrapModeClampForever, 0.0f}, {3.0f, 0, 1, kWrapModeDefault, 3.0f},
        // A range of length 0 gives its start, never NaN.
        {3.0f, 2, 2, kWrapModeLoop, 2.0f},      {3.0f, 2, 2, kWrapModePingPong, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, WrapTime(c.t, c.start, c.stop, c.mode)) << c.t << " mode " << c.mode;
}

TEST_F(AnimationComponentTest, AComponentWithClipsJoinsTheManagerOnlyOnceItsStatesAreBuilt)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    // Adding a clip only stores it. The checks that follow must come before any call that asks for
    // a state, since such a call would build the states.
    animation.AddClip(*PositionClip("walk", "", X(0), X(2)));
    EXPECT_EQ(1, animation.GetClipCount());
    EXPECT_TRUE(animation.GetStatesInternal().empty());
    EXPECT_FALSE(animation.GetManagerNode().IsInList());
    // This lookup has a side effect the test relies on: it builds the states, and with them the
    // component links its node into the manager's frame list.
    ASSERT_NE(nullptr, animation.GetState("walk"));
    EXPECT_TRUE(animation.GetManagerNode().IsInList());
    EXPECT_FALSE(manager->GetFrameList().empty());
}

TEST_F(AnimationComponentTest, PlayingMovesTheTransformAlongTheClip)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    animation.AddClip(*PositionClip("walk", "", X(0), X(2)));
    animation.Play("walk", Animation::kStopSameLayer);
    // The first update gives the state its starting time; the second moves it on by the
    // difference. At 0.25 s of a 1 s clip from 0 to 2, x is 0.5.
    animation.UpdateAnimation(0.0);
    animation.UpdateAnimation(0.25);
    EXPECT_NEAR(0.5f, TransformOf(*go).GetLocalPosition().x, 1e-5f);
    // The object has no parent, so its world position must equal the local one. A sample that
    // wrote only the local value would fail here.
    EXPECT_NEAR(0.5f, TransformOf(*go).GetPosition().x, 1e-5f) << "the change reached the world matrix";
}

TEST_F(AnimationComponentTest, AOnceStateEndsStopsAndHoldsItsLastPose)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    AnimationClip* clip = PositionClip("walk", "", X(0), X(2));
    // Set before the clip is added, so the state built from it later ends by itself instead of
    // running on.
    clip->SetWrapMode(kWrapModeOnce);
    animation.AddClip(*clip);
    animation.Play("walk", Animation::kStopSameLayer);
    AnimationState* state = animation.GetState("walk");
    animation.UpdateAnimation(0.0);
    // One step jumps past the end of the 1 s clip. The state must still write the pose at 1.0,
    // where x is 2, in the same update that disables it and zeroes its weight.
    animation.UpdateAnimation(1.5);
    EXPECT_FALSE(state->GetEnabled());
    EXPECT_EQ(0.0f, state->GetWeight());
    // The time is the clamped end of the clip, not the 1.5 s the clock reached.
    EXPECT_FLOAT_EQ(1.0f, state->GetStoppedWrappedTime());
    EXPECT_NEAR(2.0f, TransformOf(*go).GetLocalPosition().x, 1e-5f);
    EXPECT_FALSE(animation.IsAnyPlaying());
}

// Two states of constant poses, x = 1 and x = 0: the blended x is the final
// weight of the first.
TEST_F(AnimationComponentTest, LayersTakeWeightFromTheTopAndTheResultSumsToOne)
{
    struct Case
    {
        int layerA;
        float weightA;
        int layerB;
        float weightB;
        float expectedX;
    };
    // The top layer is served first and the lower one shares what is left. In the second case
    // layer 1 takes 0.5 and layer 0 gets 0.5 * 1.0, so x = 0.5 * 1 + 0.5 * 0. In the last, both
    // share a layer and are divided by their sum: 0.5 / 0.75 = 2/3. A lone 0.3 becomes 0.3 / 0.3 =
    // 1.
    const Case cases[] = {
        {0, 0.3f, 0, 0.0f, 1.0f},     // alone, any weight drives fully
        {1, 0.5f, 0, 1.0f, 0.5f},     // the higher layer leaves half
        {1, 1.0f, 0, 1.0f, 1.0f},     // and nothing when it takes it all
        {0, 0.5f, 0, 0.25f, 2.0f / 3}, // one layer normalised
    };
    for (const Case& c : cases)
    {
        // A fresh object for each case, so no layer, weight or pose carries over from the one
        // before.
        Tavro::GameObject* go = MakeObject("blend", nullptr, true);
        Animation& animation = AnimationOf(*go);
        animation.AddClip(*PositionClip("a", "", X(1), X(1)));
        animation.AddClip(*PositionClip("b", "", X(0), X(0)));
        AnimationState* a = animation.GetState("a");
        AnimationState* b = animation.GetState("b");
        a->SetLayer(c.layerA);
        b->SetLayer(c.layerB);
        a->SetEnabled(true);
        b->SetEnabled(true);
        a->SetWeight(c.weightA);
        b->SetWeight(c.weightB);
        // Sampling moves no time on. The clips are constant, so the result depends on layers and
        // weights alone.
        animation.Sample();
        EXPECT_NEAR(c.expectedX, TransformOf(*go).GetLocalPosition().x, 1e-5f)
            << "layers " << c.layerA << "/" << c.layerB << " weights " << c.weightA << "/" << c.weightB;
    }
}

TEST_F(AnimationComponentTest, OppositeQuaternionsBlendAsOneRotation)
{
    Tavro::GameObject* go = MakeObject("turn", nullptr, true);
    Animation& animation = AnimationOf(*go);
    // Sine and cosine of 45 degrees, the half angle of a quarter turn about y.
    const float s = std::sqrt(0.5f);
    AnimationClip* a = NewClip("a");
    AnimationClip* b = NewClip("b");
    objects.push_back(a->GetInstanceID());
    objects.push_back(b->GetInstanceID());
    AddRotationCurve(*a, "", Quaternionf(0, s, 0, s));
    // Negating all four parts leaves the rotation the same. Added as they stand with equal
    // weights, the two would cancel to zero, so the blend has to bring them to one sign first.
    AddRotationCurve(*b, "", Quaternionf(0, -s, 0, -s));
    animation.AddClip(*a);
    animation.AddClip(*b);
    for (const char* name : {"a", "b"})
    {
        AnimationState* state = animation.GetState(name);
        state->SetEnabled(true);
        state->SetWeight(0.5f);
    }
    animation.Sample();
    const Quaternionf q = TransformOf(*go).GetLocalRotation();
    // The blend may return either sign. For unit quaternions an absolute dot product of 1 means
    // the same rotation.
    EXPECT_NEAR(1.0f, std::fabs(Dot(q, Quaternionf(0, s, 0, s))), 1e-5f);
}

TEST_F(AnimationComponentTest, AdditiveStatesAddTheirChangeFromTheFirstKeyClampedToFullWeight)
{
    Tavro::GameObject* go = MakeObject("add", nullptr, true);
    Animation& animation = AnimationOf(*go);
    animation.AddClip(*PositionClip("base", "", X(1), X(1)));
    animation.AddClip(*PositionClip("lift", "", Vector3f(0, 0, 0), Vector3f(0, 2, 0)));
    AnimationClip* keyless = NewClip("keyless");
    objects.push_back(keyless->GetInstanceID());
    Vector3Curve empty;
    // The record has an empty path, so it addresses the root transform like the other clips and
    // really reaches the blend, but its curve holds no keys.
    keyless->GetPositionCurves().push_back(empty);
    keyless->OnAwake(0);
    animation.AddClip(*keyless);
    AnimationState* base = animation.GetState("base");
    base->SetEnabled(true);
    base->SetWeight(1);
    AnimationState* lift = animation.GetState("lift");
    // Mode 1 makes the state additive: it contributes its value minus the value at its first key,
    // on top of the ordinary blend.
    lift->SetBlendMode(1);
    lift->SetEnabled(true);
    // Above 1 on purpose. Halfway through the clip y is 1 and the first key has 0, so the clamped
    // weight adds 1 * 1; an unclamped one would add 2.
    lift->SetWeight(2.0f);
    lift->SetTime(0.5f);
    // A curve without keys has no reference value: it adds nothing.
    AnimationState* none = animation.GetState("keyless");
    none->SetBlendMode(1);
    none->SetEnabled(true);
    none->SetWeight(1.0f);
    animation.Sample();
    // The base state alone supplies x. The additive change in x is 0, so it must not pull the
    // value away from 1.
    EXPECT_NEAR(1.0f, TransformOf(*go).GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(1.0f, TransformOf(*go).GetLocalPosition().y, 1e-5f);
}

TEST_F(AnimationComponentTest, CurvesThatBindToNothingAreSkippedAndTheOthersStillAnimate)
{
    Tavro::GameObject* root = MakeObject("root", nullptr, true);
    Tavro::GameObject* arm = MakeObject("arm", root);
    Animation& animation = AnimationOf(*root);
    AnimationClip* clip = PositionClip("wave", "arm", X(3), X(3));
    // No object is called "leg", so this curve's path leads nowhere.
    AddPositionCurve(*clip, "leg", X(5), X(5), 1.0f);
    // Here the path is found but the arm has no mesh renderer, so it is the component that is
    // missing.
    AddFloatCurve(*clip, "arm", kMeshRendererClassID, "m_LightmapTilingOffset.z", 1, 1);
    animation.AddClip(*clip);
    animation.Play("wave", 0);
    animation.Sample();
    EXPECT_FLOAT_EQ(3.0f, TransformOf(*arm).GetLocalPosition().x);
    // Only the arm's position curve found a target; failed curves leave no empty entry behind.
    EXPECT_EQ(1u, animation.GetBindings().size());
    ASSERT_EQ(1u, animation.GetAnimatedTransforms().size());
    EXPECT_EQ(&TransformOf(*arm), animation.GetAnimatedTransforms()[0]);
}

TEST_F(AnimationComponentTest, ComponentFieldsBindByTheirStoredNamesAndBoolsHaveADeadZone)
{
    Tavro::GameObject* go = MakeObject("lamp", nullptr, true);
    Tavro::Renderer* renderer =
        static_cast<Tavro::Renderer*>(AddComponentByClassIDDefault(*go, kMeshRendererClassID));
    ASSERT_NE(nullptr, renderer);
    Animation& animation = AnimationOf(*go);
    AnimationClip* clip = NewClip("flicker");
    objects.push_back(clip->GetInstanceID());
    // The attribute is the name the field is stored under, with the part of the vector after the
    // dot, not the name of a getter.
    AddFloatCurve(*clip, "", kMeshRendererClassID, "m_LightmapTilingOffset.z", 0.25f, 0.25f);
    // Not exactly zero, yet it has to read as false. A plain test against zero would switch the
    // renderer on.
    AddFloatCurve(*clip, "", kMeshRendererClassID, "m_Enabled", 0.0005f, 0.0005f);
    animation.AddClip(*clip);
    animation.Play("flicker", 0);
    animation.Sample();
    EXPECT_FLOAT_EQ(0.25f, renderer->GetLightmapTilingOffset().z);
    EXPECT_FALSE(renderer->GetEnabled());
}

TEST_F(AnimationComponentTest, DestroyingABoundComponentDropsTheBindingsAndTheNextSampleRebindsWithoutIt)
{
    Tavro::GameObject* go = MakeObject("lamp", nullptr, true);
    Tavro::Component* renderer = AddComponentByClassIDDefault(*go, kMeshRendererClassID);
    Animation& animation = AnimationOf(*go);
    AnimationClip* clip = PositionClip("glow", "", X(1), X(1));
    AddFloatCurve(*clip, "", kMeshRendererClassID, "m_LightmapTilingOffset.z", 0.5f, 0.5f);
    animation.AddClip(*clip);
    animation.Play("glow", 0);
    animation.Sample();
    // One binding for the position and one for the renderer's field.
    EXPECT_EQ(2u, animation.GetBindings().size());
    // The bindings refer to this component. Losing it empties the whole list, the position's
    // binding included, so that no sample can write through a dead target.
    DestroyObjectImmediate(renderer, false);
    EXPECT_TRUE(animation.GetBindings().empty());
    // With the list empty, the sample binds the clip's curves again. The float curve no longer
    // finds a renderer, which leaves the position alone.
    animation.Sample();
    EXPECT_EQ(1u, animation.GetBindings().size());
}

namespace
{
// One call to the writer with its packed kind word already taken apart, so the tests can compare
// plain numbers.
struct MaterialWrite
{
    int materialIndex;
    int kind;
    int propertyID;
    int component;
    float value;
};

// Takes the place of a real material writer: it notes each value in the order it arrives and
// leaves the renderer alone.
class RecordingMaterialWriter : public AnimationMaterialWriter
{
public:
    // The IDs only need to differ from each other and from 0. Every name other than "_Color" gets
    // 9, "_MainTex" among them.
    int PropertyNameToID(const std::string& name) override { return name == "_Color" ? 7 : 9; }
    void Write(Tavro::Renderer&, int materialIndex, UInt32 kindWord, float value) override
    {
        // The kind word packs the kind, the property's ID and the component together; the mask
        // keeps the kind alone.
        writes.push_back({materialIndex, int(kindWord & kBindKindMask), MaterialPropertyID(kindWord),
                          MaterialComponent(kindWord), value});
    }
    std::vector<MaterialWrite> writes;
};
} // namespace

TEST_F(AnimationComponentTest, MaterialAttributesNameTheMaterialThePropertyAndTheComponent)
{
    struct Case
    {
        const char* attribute;
        bool binds;
        int materialIndex, kind, propertyID, component;
    };
    // An optional "[n]." picks the material, 0 when absent, and a suffix picks the part of the
    // property. The colour letters r, g and a give components 0, 1 and 3. Scale and offset share
    // one set of four, with scale x at 0 and offset y at 3. A negative index, a missing dot after
    // the bracket and an unknown colour letter must all refuse to bind.
    const Case cases[] = {
        {"_Color", true, 0, kBindMaterialFloat, 7, 0},
        {"[1]._Color.a", true, 1, kBindMaterialColor, 7, 3},
        {"_Color.g", true, 0, kBindMaterialColor, 7, 1},
        {"_Color.r", true, 0, kBindMaterialColor, 7, 0},
        {"_MainTex.rotation", true, 0, kBindMaterialTextureRotation, 9, 0},
        {"_MainTex.offset.y", true, 0, kBindMaterialScaleOffset, 9, 3},
        {"_MainTex.scale.x", true, 0, kBindMaterialScaleOffset, 9, 0},
        {"[-1]._Color", false, 0, 0, 0, 0},
        {"[1]_Color", false, 0, 0, 0, 0},
        {"_Color.q", false, 0, 0, 0, 0},
    };
    RecordingMaterialWriter writer;
    // Installed before anything binds, because binding asks the writer to turn property names into
    // IDs. It is a local object, so it has to be taken out before this test returns.
    SetAnimationMaterialWriter(&writer);
    Tavro::GameObject* go = MakeObject("painted");
    // Materials are reached through a renderer, so the object needs one before its material curves
    // can bind.
    AddComponentByClassIDDefault(*go, kMeshRendererClassID);
    for (const Case& c : cases)
    {
        CurveBinding binding;
        bool bound = BindSingleCurve("", kMaterialClassID, c.attribute, nullptr, TransformOf(*go), binding);
        EXPECT_EQ(c.binds, bound) << c.attribute;
        // A wrong outcome was already reported above. The binding's fields mean something only
        // when a binding was both expected and made.
        if (!bound || !c.binds)
            continue;
        EXPECT_EQ(c.materialIndex, binding.targetIndex) << c.attribute;
        EXPECT_EQ(c.kind, int(binding.kind & kBindKindMask)) << c.attribute;
        EXPECT_EQ(c.propertyID, MaterialPropertyID(binding.kind)) << c.attribute;
        EXPECT_EQ(c.component, MaterialComponent(binding.kind)) << c.attribute;
    }
    // Sampled through the component, the write reaches the writer.
    Tavro::GameObject* animated = MakeObject("fading", nullptr, true);
    AddComponentByClassIDDefault(*animated, kMeshRendererClassID);
    AnimationClip* clip = NewClip("fade");
    objects.push_back(clip->GetInstanceID());
    // The curve addresses the alpha of the second material, so both a lost index and a lost
    // component would show up as 0 in the record.
    AddFloatCurve(*clip, "", kMaterialClassID, "[1]._Color.a", 0.75f, 0.75f);
    AnimationOf(*animated).AddClip(*clip);
    AnimationOf(*animated).Play("fade", 0);
    AnimationOf(*animated).Sample();
    // Taken out before the ASSERT, which returns from the test on failure and would otherwise
    // leave a pointer to a dead local.
    SetAnimationMaterialWriter(nullptr);
    // A single sample of one curve must reach the writer exactly once; the entries are read only
    // after this count has been checked.
    ASSERT_EQ(1u, writer.writes.size());
    EXPECT_EQ(1, writer.writes[0].materialIndex);
    EXPECT_EQ(3, writer.writes[0].component);
    EXPECT_FLOAT_EQ(0.75f, writer.writes[0].value);
}

namespace
{
// Records each batch the component hands over: one per material a sample
// writes to.
class BatchRecordingMaterialWriter : public RecordingMaterialWriter
{
public:
    void WriteAll(Tavro::Renderer& renderer, int materialIndex, const MaterialPropertyWrite* batch,
                  int count) override
    {
        // Notes the material and the number of values before the batch is split up, since the
        // split no longer shows which values came together.
        batches.push_back(std::make_pair(materialIndex, count));
        // The base version passes each value of the batch to Write, which fills the inherited list
        // as well. Without this call the checks on single values would find nothing.
        AnimationMaterialWriter::WriteAll(renderer, materialIndex, batch, count);
    }
    std::vector<std::pair<int, int>> batches;
};
} // namespace

TEST_F(AnimationComponentTest, ASampleWritesEachMaterialsValuesInOneBatchBesideItsTransforms)
{
    BatchRecordingMaterialWriter writer;
    SetAnimationMaterialWriter(&writer);
    Tavro::GameObject* animated = MakeObject("tinted", nullptr, true);
    AddComponentByClassIDDefault(*animated, kMeshRendererClassID);
    AnimationClip* clip = PositionClip("tint", "", X(0), X(2), 1.0f);
    // The curves are added in the order material 0, material 1, material 0. A writer fed strictly
    // in curve order would need three batches, so the expected two show that the values were
    // grouped.
    AddFloatCurve(*clip, "", kMaterialClassID, "_Color.r", 0.25f, 0.25f);
    AddFloatCurve(*clip, "", kMaterialClassID, "[1]._Color.a", 0.5f, 0.5f);
    AddFloatCurve(*clip, "", kMaterialClassID, "_Color.a", 0.75f, 0.75f);
    Animation& animation = AnimationOf(*animated);
    animation.AddClip(*clip);
    animation.Play("tint", 0);
    // Half of the 1 s clip, so that x comes to 1.0 and the position curve is seen to work beside
    // the material ones.
    animation.GetState("tint")->SetTime(0.5f);
    animation.Sample();
    SetAnimationMaterialWriter(nullptr);
    // Material 0 first (its first curve comes first), its two values together.
    ASSERT_EQ(2u, writer.batches.size());
    EXPECT_EQ(std::make_pair(0, 2), writer.batches[0]);
    EXPECT_EQ(std::make_pair(1, 1), writer.batches[1]);
    // Within material 0 the curve order is kept, red before alpha. The value of material 1 comes
    // last although its curve was added second.
    ASSERT_EQ(3u, writer.writes.size());
    EXPECT_FLOAT_EQ(0.25f, writer.writes[0].value);
    EXPECT_FLOAT_EQ(0.75f, writer.writes[1].value);
    EXPECT_EQ(1, writer.writes[2].materialIndex);
    EXPECT_NEAR(1.0f, TransformOf(*animated).GetLocalPosition().x, 1e-5f);
}

TEST_F(AnimationComponentTest, PlayKeepsAPlayingStatesTimeAndModeFourStopsTheOtherLayers)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    animation.AddClip(*PositionClip("walk", "", X(0), X(1), 2.0f));
    animation.AddClip(*PositionClip("wave", "", X(0), X(1), 2.0f));
    AnimationState* walk = animation.GetState("walk");
    AnimationState* wave = animation.GetState("wave");
    // On a layer of its own, so that playing "walk" with the same-layer mode leaves this state
    // running.
    wave->SetLayer(1);
    animation.Play("wave", Animation::kStopSameLayer);
    animation.Play("walk", Animation::kStopSameLayer);
    animation.UpdateAnimation(0.0);
    animation.UpdateAnimation(0.5);
    // The state is already playing, so this call must not rewind it: it stays at the 0.5 s it has
    // reached.
    animation.Play("walk", Animation::kStopSameLayer);
    EXPECT_FLOAT_EQ(0.5f, float(walk->GetTime()));
    EXPECT_TRUE(wave->GetEnabled()) << "mode 0 leaves other layers playing";
    animation.Play("walk", Animation::kStopAll);
    // Stopping all layers does more than disable the state: its time goes back to 0 as well.
    EXPECT_FALSE(wave->GetEnabled());
    EXPECT_EQ(0.0, wave->GetTime());
}

TEST_F(AnimationComponentTest, CrossFadesStopTheOthersAtOnceOrWhenTheyReachZero)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    // Looping keeps the 5 s clips from ending by themselves when the clock jumps to 10, so only
    // the fades can stop a state.
    animation.SetWrapMode(kWrapModeLoop);
    animation.AddClip(*PositionClip("a", "", X(0), X(1), 5.0f));
    animation.AddClip(*PositionClip("b", "", X(0), X(1), 5.0f));
    AnimationState* a = animation.GetState("a");
    AnimationState* b = animation.GetState("b");
    animation.Play("a", 0);
    // A fade this short counts as no fade at all. The other state is stopped and the new one has
    // full weight at once, without an update in between.
    animation.CrossFade("b", 0.0005f, 0);
    EXPECT_FALSE(a->GetEnabled());
    EXPECT_EQ(0.0f, a->GetWeight());
    EXPECT_EQ(1.0f, b->GetWeight());

    // Starts over from a clean position: "a" plays at full weight again and "b", on the same
    // layer, is stopped.
    animation.Play("a", 0);
    Advance(animation, 10.0);
    animation.CrossFade("b", 0.3f, 0);
    // Half of the 0.3 s fade has passed, so the weight has come down from 1 to 0.5 and the state
    // is still enabled.
    Advance(animation, 10.15);
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_NEAR(0.5f, a->GetWeight(), 1e-4f);
    // 0.4 s is past the end of the fade. The weight has to stop at exactly 0, and reaching it is
    // what disables the state.
    Advance(animation, 10.4);
    EXPECT_FALSE(a->GetEnabled());
    EXPECT_EQ(0.0f, a->GetWeight());
    // One more update makes sure the finished fade neither goes on below 0 nor brings the state
    // back.
    Advance(animation, 10.6);
    EXPECT_EQ(0.0f, a->GetWeight());
}

TEST_F(AnimationComponentTest, QueuedClonesWaitForTheirLayerAndGoOnceStopped)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    AnimationClip* looping = PositionClip("idle", "", X(0), X(1));
    looping->SetWrapMode(kWrapModeLoop);
    animation.AddClip(*looping);
    AnimationClip* once = PositionClip("jump", "", X(0), X(1));
    once->SetWrapMode(kWrapModeOnce);
    animation.AddClip(*once);
    animation.Play("idle", 0);
    AnimationState* first = animation.CrossFadeQueued("jump", 0.0f, 0, 0);
    // Two clones of one clip on one layer must run one after the other, not together.
    AnimationState* second = animation.CrossFadeQueued("jump", 0.0f, 0, 0);
    ASSERT_NE(nullptr, first);
    // Both clones carry the same name, so a lookup by name could not tell them apart. The test
    // keeps the returned pointers instead.
    EXPECT_EQ("jump - Queued Clone", first->GetName());
    EXPECT_EQ("jump - Queued Clone", second->GetName());
    Advance(animation, 0.0);
    Advance(animation, 5.0);
    EXPECT_FALSE(first->GetEnabled()) << "a looping state of the layer holds the queue";
    // A clone that is still waiting does not count as playing under the clip's name.
    EXPECT_FALSE(animation.IsPlaying("jump"));
    // Frees the layer: the looping state would never end by itself, so the queue could otherwise
    // wait forever.
    animation.Stop("idle");
    Advance(animation, 5.1);
    EXPECT_TRUE(first->GetEnabled());
    EXPECT_TRUE(animation.IsPlaying("jump")) << "a clone of that name plays";
    // The states of the two clips plus the two clones, one of them running and one waiting.
    EXPECT_EQ(4, animation.GetStateCount());
    // The first clone ends and goes; the second starts in that update.
    Advance(animation, 6.2);
    Advance(animation, 6.3);
    // The finished clone is removed together with its state, so the first pointer must not be used
    // from here on. The state the clip itself owns stays.
    EXPECT_EQ(3, animation.GetStateCount());
    EXPECT_TRUE(second->GetEnabled());
    // Stopping everything also has to empty the queue, or a waiting clone would start on the now
    // idle layer.
    animation.Stop();
    EXPECT_FALSE(animation.IsAnyPlaying());
    EXPECT_TRUE(animation.GetQueuedStates().empty());
}

TEST_F(AnimationComponentTest, AQueuedCloneStartsWhenItsFadeCoversWhatIsLeft)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    AnimationClip* once = PositionClip("a", "", X(0), X(1));
    once->SetWrapMode(kWrapModeOnce);
    animation.AddClip(*once);
    animation.AddClip(*PositionClip("b", "", X(0), X(1)));
    animation.Play("a", 0);
    // The fade of 0.5 s should end together with the 1 s clip before it, so the clone has to start
    // while "a" is still running.
    AnimationState* clone = animation.CrossFadeQueued("b", 0.5f, 0, 0);
    animation.UpdateAnimation(0.0);
    // 0.6 s of "a" are left, more than the fade needs, so the clone keeps waiting.
    animation.UpdateAnimation(0.4);
    EXPECT_FALSE(clone->GetEnabled());
    // Now only 0.4 s are left, which the 0.5 s fade covers, so the clone starts and begins to fade
    // in.
    animation.UpdateAnimation(0.6);
    EXPECT_TRUE(clone->GetEnabled());
    EXPECT_TRUE(clone->HasFlag(AnimationState::kFading));
    EXPECT_NEAR(2.0f, clone->GetFadeSpeed(), 1e-4f) << "weight 0 to 1 over 0.5 s";
}

TEST_F(AnimationComponentTest, SyncedLayersShareOneNormalizedTime)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    animation.AddClip(*PositionClip("short", "", X(0), X(1), 1.0f));
    animation.AddClip(*PositionClip("long", "", X(0), X(1), 2.0f));
    AnimationState* shortState = animation.GetState("short");
    AnimationState* longState = animation.GetState("long");
    for (AnimationState* state : {shortState, longState})
    {
        state->SetEnabled(true);
        state->SetWeight(1.0f);
        state->SetWrapMode(kWrapModeLoop);
    }
    // As fractions of their lengths these are 0.2 / 1 = 0.2 and 0.8 / 2 = 0.4. With equal weights
    // the shared time is their mean, 0.3, which gives 0.3 s in the short clip and 0.6 s in the
    // long one.
    shortState->SetTime(0.2f);
    longState->SetTime(0.8f);
    animation.SyncLayer(0);
    // Called twice on purpose: a layer already synced must not be listed a second time.
    animation.SyncLayer(0);
    EXPECT_EQ(1u, animation.GetSyncedLayers().size());
    // The states' last update time is the time they were enabled (0 here).
    animation.UpdateAnimation(0.0);
    EXPECT_NEAR(0.3f, float(shortState->GetTime()), 1e-5f);
    EXPECT_NEAR(0.6f, float(longState->GetTime()), 1e-5f);

    // A pose clip (keys at 0 only) in the layer has no normalized time and
    // does not disturb the others' sync.
    AnimationClip* pose = NewClip("pose");
    objects.push_back(pose->GetInstanceID());
    // A length of 0 is what makes this a pose: dividing its time by its length would give no
    // usable number, and that must not spread to the other states.
    AddRotationCurve(*pose, "", Quaternionf::identity(), 0.0f);
    animation.AddClip(*pose);
    AnimationState* poseState = animation.GetState("pose");
    // Fetched anew, because the added clip changes the set of states and the earlier pointers
    // should not be relied on after that.
    shortState = animation.GetState("short");
    longState = animation.GetState("long");
    poseState->SetEnabled(true);
    poseState->SetWeight(1.0f);
    shortState->SetTime(0.2f);
    longState->SetTime(0.8f);
    // No time passes in this update, so the times below come from the sync alone. Equal weights
    // would pull the mean away from 0.3 if the pose were counted in.
    animation.UpdateAnimation(0.0);
    EXPECT_NEAR(0.3f, float(shortState->GetTime()), 1e-5f);
    EXPECT_NEAR(0.6f, float(longState->GetTime()), 1e-5f);
    EXPECT_TRUE(std::isfinite(poseState->GetTime()));
    // The speed of the pose state must stay its own, since a speed derived from its length would
    // divide by 0.
    EXPECT_EQ(1.0f, poseState->GetEffectiveSpeed());
}

TEST_F(AnimationComponentTest, TheManagerUpdatesTheFixedListOnlyInFixedStepsAndMovesSwitchedComponents)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    animation.AddClip(*PositionClip("walk", "", X(0), X(1)));
    animation.Play("walk", 0);
    EXPECT_FALSE(manager->GetFrameList().empty());
    // The switch has to take effect while a state is playing: the component leaves the frame list
    // and joins the fixed one at once, and is never in both.
    animation.SetAnimatePhysics(true);
    EXPECT_TRUE(manager->GetFrameList().empty());
    EXPECT_FALSE(manager->GetFixedList().empty());
    animation.SetAnimatePhysics(false);
    EXPECT_FALSE(manager->GetFrameList().empty());
    // Disabled, the component leaves its list.
    animation.SetEnabled(false);
    EXPECT_TRUE(manager->GetFrameList().empty());
    animation.SetEnabled(true);
    EXPECT_FALSE(manager->GetFrameList().empty());
}

TEST_F(AnimationComponentTest, CullingByRenderersUpdatesOnlyWhileARendererIsVisible)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Tavro::Renderer* renderer =
        static_cast<Tavro::Renderer*>(AddComponentByClassIDDefault(*go, kMeshRendererClassID));
    Animation& animation = AnimationOf(*go);
    animation.AddClip(*PositionClip("walk", "", X(0), X(1)));
    animation.Play("walk", 0);
    // The renderer has not been reported visible yet, so changing the type alone already takes the
    // playing component out of its list.
    animation.SetCullingType(Animation::kCulling_BasedOnRenderers);
    EXPECT_FALSE(animation.GetManagerNode().IsInList()) << "nothing is visible";
    // Called by hand, as no rendering runs here. The component has to react to the notification
    // itself, without waiting for an update.
    renderer->RendererBecameVisible();
    EXPECT_TRUE(animation.GetManagerNode().IsInList());
    renderer->RendererBecameInvisible();
    EXPECT_FALSE(animation.GetManagerNode().IsInList());
    // The renderer is invisible at this point, so rejoining the list shows that visibility no
    // longer counts.
    animation.SetCullingType(Animation::kCulling_AlwaysAnimate);
    EXPECT_TRUE(animation.GetManagerNode().IsInList());
    // Setting the bounds changes the culling type as a side effect, with no call to
    // SetCullingType.
    animation.SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(Animation::kCulling_BasedOnUserBounds, animation.GetCullingType());
}

TEST_F(AnimationComponentTest, AddClipReplacesByNameAndCopiesUnderANewName)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    AnimationClip* walk = PositionClip("walk", "", X(0), X(1));
    animation.AddClip(*walk);
    EXPECT_EQ(walk, static_cast<AnimationClip*>(animation.GetClips()[0])) << "the clip itself, not a copy";
    // A name other than the clip's own makes the component create a copy under that name, and the
    // original keeps its name and place.
    animation.AddClip(*walk, "stroll", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
    ASSERT_EQ(2, animation.GetClipCount());
    AnimationClip* copy = animation.GetClips()[1];
    EXPECT_NE(walk, copy);
    // The component made this clip, not a helper of the fixture, so it has to be entered for
    // teardown here. The same goes for the second copy below.
    objects.push_back(copy->GetInstanceID());
    EXPECT_STREQ("stroll", copy->GetName());
    ASSERT_EQ(2, animation.GetStateCount());
    // The name is taken now, so the clip and its state are replaced and both counts stay at 2. The
    // new clip takes over slot 1.
    animation.AddClip(*walk, "stroll", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
    EXPECT_EQ(2, animation.GetClipCount());
    EXPECT_EQ(2, animation.GetStateCount());
    AnimationClip* second = animation.GetClips()[1];
    objects.push_back(second->GetInstanceID());
    EXPECT_NE(copy, second);
    EXPECT_EQ(second, animation.GetState("stroll")->GetClip()) << "its state was replaced";
    // An unknown name removes nothing and is no error.
    animation.RemoveClip("nothing");
    EXPECT_EQ(2, animation.GetStateCount());
    // Removing by clip takes that clip and its state only. The copy made from it is a separate
    // clip and stays.
    animation.RemoveClip(*walk);
    EXPECT_EQ(1, animation.GetClipCount());
    EXPECT_EQ(nullptr, animation.GetState("walk"));
}

TEST_F(AnimationComponentTest, ADestroyedClipLeavesItsStateWithoutAClip)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    AnimationClip* clip = PositionClip("walk", "", X(0), X(1));
    animation.AddClip(*clip);
    animation.Play("walk", 0);
    animation.Sample();
    // Held across the destruction of the clip: the state object itself must survive, with nothing
    // but its clip pointer cleared.
    AnimationState* state = animation.GetState("walk");
    DestroyObjectImmediate(clip, false);
    EXPECT_EQ(nullptr, state->GetClip());
    // The state is still enabled, so this update has to pass over a playing state that has no
    // clip.
    animation.UpdateAnimation(0.5);
    // The next sample rebinds without the destroyed clip's curves.
    animation.AddClip(*PositionClip("other", "", Vector3f(0, 7, 0), Vector3f(0, 7, 0)));
    animation.Play("other", 0);
    animation.Sample();
    EXPECT_EQ(1u, animation.GetBindings().size());
    EXPECT_FLOAT_EQ(7.0f, TransformOf(*go).GetLocalPosition().y);
}

TEST_F(AnimationComponentTest, TheComponentRoundTripsByteExact)
{
    Tavro::GameObject* go = MakeObject("mover", nullptr, true);
    Animation& animation = AnimationOf(*go);
    AnimationClip* clip = PositionClip("walk", "", X(0), X(1));
    animation.AddClip(*clip);
    animation.SetClip(clip);
    animation.SetWrapMode(kWrapModeLoop);
    // The two bools get different values, so that exchanging them in the stream would be noticed.
    animation.SetPlayAutomatically(false);
    animation.SetAnimatePhysics(true);
    animation.SetLocalBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    std::vector<UInt8> bytes = WriteObjectBytes(animation);
    // After the component's game object and the behaviour's enabled byte
    // (aligned): the default clip, the clip list of one, wrap mode, two
    // bools (aligned), culling type, the box.
    ASSERT_EQ(8u + 4u + 8u + 4u + 8u + 4u + 4u + 4u + 24u, bytes.size());
    // The offset is the sum of what comes before: 8 + 4 + 8 + 4 + 8 + 4 = 36. The first two bytes
    // are the bools and the other two pad them to four.
    const UInt8 bools[4] = {0, 1, 0, 0};
    EXPECT_TRUE(std::equal(bools, bools + 4, bytes.begin() + 36)) << "play automatically, animate physics";
    Animation* read = Object::Produce<Animation>();
    // The reader must consume the whole stream. A field read too short or too long shows up here
    // before the values are compared.
    EXPECT_EQ(long(bytes.size()),
              ReadTransfer(bytes, [read](BinaryTransferReader& transfer) { read->TransferRead(transfer); }));
    EXPECT_EQ(bytes, WriteObjectBytes(*read));
    EXPECT_EQ(kWrapModeLoop, read->GetWrapMode());
    EXPECT_TRUE(read->GetAnimatePhysics());
    // The type was never set directly. It changed when the bounds were set, and it has to survive
    // the round trip as well.
    EXPECT_EQ(Animation::kCulling_BasedOnUserBounds, read->GetCullingType());
    // This component belongs to no game object and is not in the list for teardown, so it is freed
    // here.
    Object::DestroyAndFree(read);
}

TEST_F(AnimationComponentTest, SampleAnimationWritesEveryCurveWithTwoKeysOnce)
{
    // No Animation component is needed: SampleAnimation takes the object and the clip directly.
    Tavro::GameObject* root = MakeObject("root");
    Tavro::GameObject* arm = MakeObject("arm", root);
    AnimationClip* clip = PositionClip("pose", "arm", X(0), X(4), 2.0f);
    // All zeros is no rotation and cannot be normalised, so the sampling has to fall back to the
    // identity.
    AddRotationCurve(*clip, "", Quaternionf(0, 0, 0, 0));
    AddPositionCurve(*clip, "missing", X(1), X(1), 1.0f);
    // One key: nothing changes.
    Vector3Curve single;
    single.path = "";
    KeyframeTpl<Vector3f> key(0.0f, Vector3f(0, 0, 9));
    // The key and one past it form a range of a single key.
    single.curve.Assign(&key, &key + 1);
    clip->GetScaleCurves().push_back(single);
    clip->OnAwake(0);
    // Starts half a turn away from the identity, so the later check shows that the rotation was
    // really written and not merely left alone.
    TransformOf(*root).SetLocalRotation(Quaternionf(0, 1, 0, 0));
    SampleAnimation(*root, *clip, 3.0f, kWrapModeLoop);
    // The curve runs from 0 to 4 in 2 s, so it is at 2 after 1 s.
    EXPECT_NEAR(2.0f, TransformOf(*arm).GetLocalPosition().x, 1e-5f) << "3 s loops to 1 s of 2";
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), TransformOf(*root).GetLocalRotation()) << "a zero rotation is the identity";
    // With its single key applied, the scale would have become (0, 0, 9).
    EXPECT_EQ(Vector3f(1, 1, 1), TransformOf(*root).GetLocalScale());
}

// Two states blending with a curve at every transform take the fast path;
// the same two beside 31 more states without curves (which share no
// binding, so weigh nothing there) take the general one. Both must pose the
// same bits, over more transforms than the fast path normalises at once.
TEST_F(AnimationComponentTest, TheFastBlendPosesTheSameBitsAsTheGeneralOne)
{
    const char* const paths[] = {"", "a", "b", "c", "d"};
    AnimationClip* walk = NewClip("walk");
    AnimationClip* turn = NewClip("turn");
    objects.push_back(walk->GetInstanceID());
    objects.push_back(turn->GetInstanceID());
    for (int i = 0; i < 5; i++)
    {
        // Gives each transform values of its own, so a result written to the wrong transform
        // cannot pass.
        const float f = float(i + 1);
        // Not of unit length (for f = 1 the squares sum to 0.9), so the blend has real normalising
        // to do.
        AddRotationCurve(*walk, paths[i], Quaternionf(0.1f * f, 0.7f, -0.2f, 0.6f));
        // The far side of the sum so far: added negated.
        AddRotationCurve(*turn, paths[i], Quaternionf(0.3f, -0.6f, 0.1f * f, -0.5f));
        AddPositionCurve(*walk, paths[i], Vector3f(f, 0, 1), Vector3f(2 * f, 3, -1), 1.0f);
        AddPositionCurve(*turn, paths[i], Vector3f(0, f, 0), Vector3f(-f, 1, 5), 2.0f);
    }
    Tavro::Transform* poses[2][5];
    for (int run = 0; run < 2; run++)
    {
        // Both runs share the two clips and differ only in the extra states: 2 states in the first
        // run, 33 in the second.
        Animation& animation = MakeBlendingFigure(*walk, *turn, run == 1, poses[run]);
        // The times are set after the figure is built and are the same in both runs, so any
        // difference comes from the blend path.
        animation.GetState("walk")->SetTime(0.37f);
        animation.GetState("turn")->SetTime(1.21f);
        animation.Sample();
    }
    for (int i = 0; i < 5; i++)
    {
        const Quaternionf fast = poses[0][i]->GetLocalRotation(), general = poses[1][i]->GetLocalRotation();
        // Compares bytes, not values within a tolerance: a different order of float operations
        // would show even in the last bit.
        EXPECT_EQ(0, std::memcmp(&fast, &general, sizeof(fast))) << "rotation of " << paths[i];
        const Vector3f fastPosition = poses[0][i]->GetLocalPosition(), generalPosition = poses[1][i]->GetLocalPosition();
        EXPECT_EQ(0, std::memcmp(&fastPosition, &generalPosition, sizeof(fastPosition))) << "position of " << paths[i];
        EXPECT_NEAR(1.0f, Magnitude(fast), 1e-5f);
    }
}

// Figures playing one pair of clips in step sample each curve at one time:
// the later figures read the samples the first left with the curves. All
// must pose the bits of the general blend, and keys replaced between two
// samples at one time must pose the new keys.
TEST_F(AnimationComponentTest, FiguresInStepPoseTheBitsOfTheGeneralBlendAndSeeReplacedKeys)
{
    const char* const paths[] = {"", "a", "b", "c", "d"};
    AnimationClip* walk = NewClip("walk");
    AnimationClip* turn = NewClip("turn");
    objects.push_back(walk->GetInstanceID());
    objects.push_back(turn->GetInstanceID());
    // Unlike AddRotationCurve, this makes values that change over time and have slopes, so a
    // sample kept from another time would give a different pose.
    auto addTurningCurve = [](AnimationClip& clip, const char* path, const Quaternionf& from, const Quaternionf& to) {
        QuaternionCurve record;
        record.path = path;
        KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, from), KeyframeTpl<Quaternionf>(2.0f, to)};
        keys[0].inSlope = keys[0].outSlope = Quaternionf(0.2f, -0.1f, 0.3f, 0.05f);
        keys[1].inSlope = keys[1].outSlope = Quaternionf(-0.3f, 0.2f, 0.1f, -0.1f);
        record.curve.Assign(keys, keys + 2);
        clip.GetRotationCurves().push_back(record);
        clip.OnAwake(0);
    };
    for (int i = 0; i < 5; i++)
    {
        const float f = float(i + 1);
        addTurningCurve(*walk, paths[i], Quaternionf(0.1f * f, 0.7f, -0.2f, 0.6f), Quaternionf(0.5f, 0.1f, 0.2f * f, 0.4f));
        addTurningCurve(*turn, paths[i], Quaternionf(0.3f, -0.6f, 0.1f * f, -0.5f), Quaternionf(-0.2f, 0.4f, 0.3f, f));
        AddPositionCurve(*walk, paths[i], Vector3f(f, 0, 1), Vector3f(2 * f, 3, -1), 1.0f);
        AddPositionCurve(*turn, paths[i], Vector3f(0, f, 0), Vector3f(-f, 1, 5), 2.0f);
    }
    // Figures 0 to 2 take the fast path; figure 3 has 31 more states without
    // curves and takes the general one.
    const int kFigures = 4;
    // The last row belongs to the figure on the general path and serves as the reference for all
    // the others.
    Tavro::Transform* poses[kFigures][5];
    Animation* animations[kFigures];
    for (int run = 0; run < kFigures; run++)
        animations[run] = &MakeBlendingFigure(*walk, *turn, run == kFigures - 1, poses[run]);
    // Every figure gets the same two times, and figure 0 goes first, so the ones after it can find
    // the samples it left.
    auto sampleAll = [&](float walkTime, float turnTime) {
        for (Animation* animation : animations)
        {
            animation->GetState("walk")->SetTime(walkTime);
            animation->GetState("turn")->SetTime(turnTime);
            animation->Sample();
        }
    };
    auto expectGeneralBits = [&](const char* when) {
        for (int run = 0; run < kFigures - 1; run++)
            for (int i = 0; i < 5; i++)
            {
                const Quaternionf fast = poses[run][i]->GetLocalRotation();
                const Quaternionf general = poses[kFigures - 1][i]->GetLocalRotation();
                EXPECT_EQ(0, std::memcmp(&fast, &general, sizeof(fast)))
                    << when << ": rotation of figure " << run << " at " << paths[i];
                const Vector3f fastPosition = poses[run][i]->GetLocalPosition();
                const Vector3f generalPosition = poses[kFigures - 1][i]->GetLocalPosition();
                EXPECT_EQ(0, std::memcmp(&fastPosition, &generalPosition, sizeof(fastPosition)))
                    << when << ": position of figure " << run << " at " << paths[i];
            }
    };
    sampleAll(0.37f, 1.21f);
    expectGeneralBits("in step");
    // A second round at unchanged times, in which even the first figure can meet samples that are
    // already there.
    sampleAll(0.37f, 1.21f);
    expectGeneralBits("again at the same times");
    // A copy taken before the keys change, needed for the last check.
    const Vector3f before = poses[0][1]->GetLocalPosition();

    // New keys for one curve, sampled again at the same times.
    KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(10, 20, 30)),
                                     KeyframeTpl<Vector3f>(1.0f, Vector3f(-10, 0, 5))};
    // Curve 1 was added for path "a", which is poses[...][1]. The keys are replaced directly and
    // the clip is not woken again, so the change has to be noticed from the curve itself.
    walk->GetPositionCurves()[1].curve.Assign(keys, keys + 2);
    sampleAll(0.37f, 1.21f);
    expectGeneralBits("after new keys");
    // The comparison above would also pass if all figures posed the same stale samples. This check
    // rules that out.
    EXPECT_NE(before.x, poses[0][1]->GetLocalPosition().x) << "the new keys are posed";
}

// Each animated transform's change reaches the world matrices already
// cached: its own when nothing hears it, and its children's.
TEST_F(AnimationComponentTest, ASampleRenewsTheCachedWorldMatricesOfAnimatedTransformsAndTheirChildren)
{
    Tavro::GameObject* root = MakeObject("root", nullptr, true);
    Tavro::GameObject* arm = MakeObject("arm", root);
    // The hand has no curve of its own, so it moves only if the change to its parent reaches it.
    // The leg has no children, which covers the other case.
    Tavro::GameObject* hand = MakeObject("hand", arm);
    Tavro::GameObject* leg = MakeObject("leg", root);
    AnimationClip* clip = PositionClip("move", "arm", X(0), X(2));
    AddPositionCurve(*clip, "leg", X(0), X(4), 1.0f);
    Animation& animation = AnimationOf(*root);
    animation.AddClip(*clip);
    AnimationState* state = animation.GetState("move");
    state->SetEnabled(true);
    state->SetWeight(1.0f);
    // Two rounds, since the second one starts with matrices cached after a sample and not only
    // with those from the start.
    for (float t : {0.25f, 0.75f})
    {
        // Cached before the sample.
        TransformOf(*hand).GetPosition();
        // Called for its effect alone: asking for the world position fills the cache that the
        // sample must renew.
        TransformOf(*leg).GetPosition();
        state->SetTime(t);
        animation.Sample();
        // The hand's world x is the arm's, 2 * t: 0.5 in the first round and 1.5 in the second. A
        // stale matrix would still show the value from before the sample.
        EXPECT_NEAR(2 * t, TransformOf(*hand).GetPosition().x, 1e-5f) << "the hand below the arm at " << t;
        EXPECT_NEAR(4 * t, TransformOf(*leg).GetPosition().x, 1e-5f) << "the leg at " << t;
    }
}
