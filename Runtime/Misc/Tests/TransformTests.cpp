/*
 * Builds small father and child hierarchies of game objects and checks what Transform computes,
 * stores, announces and refuses on them. The fixture registers the classes and the message table
 * before each test; Make and Listen then create the objects, and TearDown deletes them while their
 * classes are still registered. Change messages travel from a transform's setters through the
 * message handler into the global list gChanges, so tests clear that list just before the step
 * they measure. Expected values are worked out by hand or by a second route, and the ExpectNear
 * overloads absorb rounding.
 */
#include "Runtime/Misc/Transform.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace TransformTest
{
// (game object name, flags) of every "OnTransformChanged" received.
std::vector<std::pair<std::string, int>> gChanges;

// Its class ID, 210, must match the one SetUp passes to RegisterMessageCallback, or OnChanged is
// not called for it.
class ChangeListener : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(ChangeListener, Component)
public:
    ChangeListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    // The cast from void* holds because the callback is registered for class 210 alone. GetInt
    // matches the kMessageParameterInt given at registration.
    static void OnChanged(void* receiver, int, MessageData& data)
    {
        ChangeListener* self = static_cast<ChangeListener*>(receiver);
        gChanges.push_back({self->GetGameObject().GetName(), data.GetInt()});
    }
};
IMPLEMENT_CLASS(ChangeListener, 210)

// Re-parents a transform while its game object is being deactivated.
Transform* gToMove = nullptr;
// Starts as true so that a later false shows that SetParent was really called and refused.
bool gMoved = true;

// Deactivate runs in the middle of the game object's own deactivation, which is the moment the
// test needs. With gToMove null it does nothing, so other deactivations are unaffected.
class Reparenter : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Reparenter, Component)
public:
    Reparenter(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    void Deactivate(DeactivateOperation) override
    {
        if (gToMove != nullptr)
            gMoved = gToMove->SetParent(nullptr);
    }
};
IMPLEMENT_CLASS(Reparenter, 211)
} // namespace TransformTest

using TransformTest::ChangeListener;
using TransformTest::gChanges;
using TransformTest::gMoved;
using TransformTest::gToMove;
using TransformTest::Reparenter;

namespace
{
class TransformTest : public ::testing::Test
{
protected:
    // The order matters: classes are registered before InitializeAllClasses, and the message
    // callback is registered before BuildMessageHandler builds the table from it.
    void SetUp() override
    {
        // Tests of other fixtures in this program may leave their registry.
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        ChangeListener::RegisterClass();
        Reparenter::RegisterClass();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        RegisterMessageCallback(210, kTransformChanged, ChangeListener::OnChanged, kMessageParameterInt);
        BuildMessageHandler();
        // Static, because its address is handed out and has to stay valid after SetUp returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        gChanges.clear();
    }
    void TearDown() override
    {
        // Components are detached before they are deleted, so the game object does not hold a
        // pointer to a deleted one. Taking index 0 until the count is zero needs no index
        // bookkeeping while the list shrinks.
        for (GameObject* go : made)
        {
            while (go->GetComponentCount() > 0)
            {
                Tavro::Component* c = go->GetComponentPtrAtIndex(0);
                go->RemoveComponentAtIndex(0);
                DeleteObject(c);
            }
            DeleteObject(go);
        }
        // These transforms were produced without a game object from Make, so the loop above does
        // not reach them.
        for (Transform* t : loose)
            DeleteObject(t);
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }

    // Returns the transform; its game object goes into made, and TearDown deletes both. The father
    // is set with flag 0, which keeps the local values, and activation comes last, so the object
    // wakes up already in its place in the hierarchy.
    Transform* Make(const char* name, Transform* father = nullptr, bool active = false)
    {
        GameObject* go = Object::Produce<GameObject>();
        go->Reset();
        go->SetName(name);
        Transform* t = Object::Produce<Transform>();
        t->Reset();
        go->AddComponentInternal(t);
        made.push_back(go);
        if (father != nullptr)
        {
            EXPECT_TRUE(t->SetParent(father, 0));
        }
        if (active)
            go->Activate();
        return t;
    }

    // The listener becomes a component of the game object, so the component loop in TearDown
    // deletes it.
    void Listen(Transform* t) { t->GetGameObject().AddComponentInternal(Object::Produce<ChangeListener>()); }

    std::vector<GameObject*> made;
    std::vector<Transform*> loose;
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Both arguments must have unit length. The dot product is then the cosine of half the angle
// between the rotations, so a tolerance of 1e-5 lets through a difference of about 0.009 radians,
// or half a degree.
void ExpectNear(const Quaternionf& expected, const Quaternionf& actual)
{
    // q and -q are one rotation.
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected, actual)), 1e-5f);
}

void ExpectNear(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(expected.m_Data[i], actual.m_Data[i], tolerance) << "element " << i;
}

const float kHalfPi = 1.5707963f;

// Gives a braced list a concrete type, and its parentheses keep the commas of the list from
// splitting the arguments of EXPECT_EQ.
std::vector<std::pair<std::string, int>> Changes(std::initializer_list<std::pair<std::string, int>> list)
{
    return std::vector<std::pair<std::string, int>>(list);
}
} // namespace

TEST_F(TransformTest, WorldValuesComposeUpTheFatherChain)
{
    Transform* root = Make("root");
    root->SetLocalPosition(Vector3f(10, 0, 0));
    root->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kHalfPi));
    root->SetLocalScale(Vector3f(2, 2, 2));
    Transform* child = Make("child", root);
    child->SetLocalPosition(Vector3f(1, 0, 0));

    // A quarter turn about y takes +x to -z; the father's scale doubles it.
    ExpectNear(Vector3f(10, 0, -2), child->GetPosition());
    // The local point moves by the child's position first, 1 + 1 = 2, and is then doubled by the
    // father to 4, turned to -z and shifted by 10 in x.
    ExpectNear(Vector3f(10, 0, -4), child->TransformPoint(Vector3f(1, 0, 0)));
    ExpectNear(Vector3f(1, 0, 0), child->InverseTransformPoint(child->TransformPoint(Vector3f(1, 0, 0))));
    // Directions are rotated but neither scaled nor moved, so the length stays 1 despite the
    // father's scale of 2.
    ExpectNear(Vector3f(0, 0, -1), child->TransformDirection(Vector3f(1, 0, 0)));
    ExpectNear(Vector3f(1, 0, 0), child->InverseTransformDirection(Vector3f(0, 0, -1)));
    ExpectNear(Vector3f(2, 2, 2), child->GetWorldScaleLossy());

    Matrix4x4f m = child->GetLocalToWorldMatrix();
    ExpectNear(child->TransformPoint(Vector3f(0.5f, 2, 3)), m.MultiplyPoint3(Vector3f(0.5f, 2, 3)));
    Matrix4x4f identity;
    identity.SetIdentity();
    ExpectNear(identity, child->GetWorldToLocalMatrix() * m);

    // World values are set under a turned, scaled and shifted father. Reading them back unchanged
    // shows that they were converted into the father's space on the way in.
    child->SetPosition(Vector3f(0, 5, 0));
    ExpectNear(Vector3f(0, 5, 0), child->GetPosition());
    Quaternionf turn = AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5f);
    child->SetRotationNormalized(turn);
    ExpectNear(turn, child->GetRotation());
    EXPECT_EQ(1, child->CountAncestors());
    EXPECT_EQ(root, child->GetRoot());
}

TEST_F(TransformTest, ScaleKindsFollowTheLocalScale)
{
    struct Case
    {
        Vector3f scale;
        int kind;
    };
    // 0 is no scale, within a small tolerance, 1 is uniform and 2 is non-uniform; 4 is added for
    // an odd number of negative axes. A uniform negative scale counts as non-uniform, so (-2, -2,
    // -2) gives 2 + 4 = 6, while the two minus signs of (-1, -2, 3) cancel and leave 2.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},        {Vector3f(1.00002f, 0.99999f, 1), 0}, {Vector3f(2, 2, 2), 1},
        {Vector3f(-2, -2, -2), 6},     {Vector3f(2, 3, 1), 2},               {Vector3f(2, 3, -1), 6},
        {Vector3f(-1, -2, 3), 2},
    };
    Transform* t = Make("scaled");
    for (const Case& c : cases)
    {
        t->SetLocalScale(c.scale);
        EXPECT_EQ(c.kind, t->GetScaleKind()) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformTest, CachedTypeCombinesScaleKindsAndNegativeParity)
{
    struct Case
    {
        Vector3f upper, lower;
        int type;
    };
    // Non-uniform wins over uniform: kinds 1 and 2 give 2, not 3. The negative bit is a parity: in
    // the fourth case both levels have kind 6, the two 4 bits cancel and 2 remains.
    const Case cases[] = {
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0},
        {Vector3f(2, 2, 2), Vector3f(1, 1, 1), 1},
        {Vector3f(-2, -2, -2), Vector3f(1, 1, 1), 2 | 4},
        {Vector3f(-2, -2, -2), Vector3f(2, 3, -1), 2},
        {Vector3f(3, 3, 3), Vector3f(1, 2, 3), 2},
    };
    Transform* upper = Make("upper");
    Transform* lower = Make("lower", upper);
    for (const Case& c : cases)
    {
        upper->SetLocalScale(c.upper);
        lower->SetLocalScale(c.lower);
        Matrix4x4f m;
        EXPECT_EQ(c.type, lower->CalculateTransformMatrix(m));
        EXPECT_EQ(c.type, lower->CalculateTransformMatrix(m)) << "from the cache";
        Vector3f position;
        Quaternionf rotation;
        // This route returns position and rotation instead of a matrix, and has to report the same
        // type.
        EXPECT_EQ(c.type, lower->GetPositionAndRotationWithTransformType(position, rotation));
    }
}

TEST_F(TransformTest, DeepChainsComposeLikeTheProductOfLocalMatricesAndCacheTheFirst32Levels)
{
    // Forty levels are more than the 32 that get cached, so the result has to join cached and
    // uncached levels.
    std::vector<Transform*> chain;
    for (int i = 0; i < 40; i++)
    {
        Transform* t = Make(("level" + std::to_string(i)).c_str(), chain.empty() ? nullptr : chain.back());
        // Every fifth level has a slightly non-uniform scale, so the chain cannot be reduced to
        // rotations and positions.
        t->SetLocalRotationPositionScale(AxisAngleToQuaternion(Normalize(Vector3f(1, 2, float(i % 3))), 0.1f * i),
                                         Vector3f(0.5f, -0.25f * (i % 4), 1), i % 5 == 0 ? Vector3f(1, 1.01f, 1)
                                                                                         : Vector3f(1, 1, 1));
        chain.push_back(t);
    }
    Matrix4x4f expected;
    expected.SetIdentity();
    // Multiplies from the root down, father on the left, without using the cache. This is the
    // reference for the cached result.
    for (Transform* t : chain)
    {
        Matrix4x4f local;
        t->CalculateLocalMatrix(local);
        expected = expected * local;
    }
    Transform* deepest = chain.back();
    // This call also fills the caches examined below. The tolerance is wider because rounding
    // errors add up over 40 products.
    ExpectNear(expected, deepest->GetLocalToWorldMatrix(), 1e-3f);
    // The transform, its 30 nearest ancestors and the 31st are cached, the
    // levels above are not.
    for (int level = 0; level < 40; level++)
        EXPECT_EQ(level >= 8, chain[size_t(level)]->HasValidMatrixCache()) << "level " << level;
    ExpectNear(deepest->TransformPoint(Vector3f(1, 2, 3)), deepest->GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(1, 2, 3)),
               1e-3f);

    // A change invalidates the transform and what lies below it. Level 19 does not depend on level
    // 20, so its matrix stays valid.
    chain[20]->SetLocalPosition(Vector3f(0, 0, 0));
    EXPECT_TRUE(chain[19]->HasValidMatrixCache());
    EXPECT_FALSE(chain[20]->HasValidMatrixCache());
    EXPECT_FALSE(deepest->HasValidMatrixCache());
    ExpectNear(deepest->TransformPoint(Vector3f(1, 2, 3)), deepest->GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(1, 2, 3)),
               1e-3f);
}

TEST_F(TransformTest, QuietMovesStillRefreshTheCachedMatrices)
{
    Transform* body = Make("body");
    Transform* part = Make("part", body);
    part->SetLocalPosition(Vector3f(0, 1, 0));
    Listen(body);
    // Fills the caches before the move; without this read, a stale matrix could not show up
    // afterwards.
    ExpectNear(Vector3f(0, 1, 0), part->GetLocalToWorldMatrix().GetPosition());
    gChanges.clear();

    // Quiet suppresses the messages but not the invalidation: the part, at local (0, 1, 0), has to
    // follow the body to (5, 1, 0).
    body->SetPositionAndRotationQuiet(Vector3f(5, 0, 0), Quaternionf(0, 0, 0, 1));
    EXPECT_TRUE(gChanges.empty());
    ExpectNear(Vector3f(5, 1, 0), part->GetLocalToWorldMatrix().GetPosition());
    ExpectNear(Vector3f(5, 0, 0), body->GetLocalToWorldMatrix().GetPosition());
}

// The number sent is a set of bits: 1 for position, 2 for rotation, 8 for scale and 32 for a new
// father. The middle transform has no listener and so leaves no entry, but the message still
// passes through it to the grandchild.
TEST_F(TransformTest, ChangesNotifyTheListenersOfTheWholeSubTree)
{
    Transform* father = Make("father");
    Transform* child = Make("child", father);
    Transform* grandchild = Make("grandchild", child);
    Listen(father);
    Listen(grandchild);
    // Adding a listener changes no pose.
    gChanges.clear();

    father->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(Changes({{"father", 1}, {"grandchild", 1}}), gChanges);
    gChanges.clear();
    father->SetLocalScale(Vector3f(2, 2, 2));
    // A scale change is sent as 1 + 2 + 8 = 11 to both listeners.
    EXPECT_EQ(Changes({{"father", 11}, {"grandchild", 11}}), gChanges);
    gChanges.clear();
    father->SetLocalRotation(Quaternionf(0, 0, 0, 1));
    // Turning the father leaves its own position alone, but swings its descendants around it, so
    // the grandchild gets 2 + 1 = 3.
    EXPECT_EQ(Changes({{"father", 2}, {"grandchild", 3}}), gChanges);
    gChanges.clear();

    // Keeping the world pose: rotation, position, scale, then the father.
    Transform* other = Make("other");
    other->SetLocalPosition(Vector3f(0, 3, 0));
    other->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), kHalfPi));
    Vector3f position = grandchild->GetPosition();
    Quaternionf rotation = grandchild->GetRotation();
    gChanges.clear();
    // The old world pose is restored in separate steps, and each step notifies the sub-tree,
    // father first. The final 32 becomes 33 for the grandchild, because the position bit is added
    // for descendants.
    ASSERT_TRUE(father->SetParent(other, Transform::kWorldPositionStays));
    EXPECT_EQ(Changes({{"father", 2}, {"grandchild", 3}, {"father", 1}, {"grandchild", 1}, {"father", 11},
                       {"grandchild", 11}, {"father", 32}, {"grandchild", 33}}),
              gChanges);
    ExpectNear(position, grandchild->GetPosition());
    ExpectNear(rotation, grandchild->GetRotation());
    ExpectNear(Vector3f(2, 2, 2), father->GetWorldScaleLossy());

    gChanges.clear();
    // Flag 0 keeps the local values, so the world pose may change in every respect. One message
    // per listener carries 32 + 8 + 2 + 1 = 43.
    ASSERT_TRUE(father->SetParent(nullptr, 0));
    EXPECT_EQ(Changes({{"father", 43}, {"grandchild", 43}}), gChanges);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValuesAndRefusesCycles)
{
    Transform* a = Make("a");
    a->SetLocalPosition(Vector3f(5, 0, 0));
    Transform* b = Make("b");
    b->SetLocalPosition(Vector3f(1, 2, 3));

    ASSERT_TRUE(b->SetParent(a, Transform::kWorldPositionStays));
    ExpectNear(Vector3f(1, 2, 3), b->GetPosition());
    // Local x is 1 - 5 = -4, which keeps the world position at (1, 2, 3).
    ExpectNear(Vector3f(-4, 2, 3), b->GetLocalPosition());
    ASSERT_EQ(1, a->GetChildrenCount());
    EXPECT_EQ(b, a->GetChild(0));

    // With flag 0 the local (-4, 2, 3) is kept and becomes the world position once the father is
    // gone.
    ASSERT_TRUE(b->SetParent(nullptr, 0));
    ExpectNear(Vector3f(-4, 2, 3), b->GetPosition());
    EXPECT_EQ(0, a->GetChildrenCount());

    Transform* c = Make("c", b);
    // c is below b, so this would close a loop, as would making b its own father. A refused call
    // returns false and leaves both links as they were.
    EXPECT_FALSE(b->SetParent(c));
    EXPECT_FALSE(b->SetParent(b));
    EXPECT_EQ(nullptr, b->GetParent());
    EXPECT_EQ(b, c->GetParent());
    EXPECT_TRUE(c->IsChildOrSame(b));
    EXPECT_TRUE(c->IsChildOrSame(c));
    EXPECT_FALSE(b->IsChildOrSame(c));

    // A game object on its way out is not moved.
    Transform* d = Make("d");
    d->GetGameObject().WillDestroyGameObject();
    EXPECT_FALSE(d->SetParent(a));
    // A game object being destroyed is refused as a new father too, not just as the one to move.
    EXPECT_FALSE(c->SetParent(d));
    EXPECT_EQ(b, c->GetParent());
}

TEST_F(TransformTest, ReparentingDuringADeactivationIsRefusedWithItsMessage)
{
    Transform* table = Make("table", nullptr, true);
    Transform* tile = Make("tile", table, true);
    // Added to the father and not to the tile, so the attempt to move the tile comes while its
    // father is being deactivated.
    table->GetGameObject().AddComponentInternal(Object::Produce<Reparenter>());
    gToMove = tile;
    gMoved = true;
    {
        ConsoleCapture console;
        table->GetGameObject().Deactivate(kNormalDeactivate);
        EXPECT_TRUE(console.Contains("Cannot change GameObject hierarchy while activating or deactivating the parent."));
    }
    // Cleared so that a later deactivation does not try to move a transform that TearDown has
    // deleted.
    gToMove = nullptr;
    EXPECT_FALSE(gMoved);
    EXPECT_EQ(table, tile->GetParent());
    EXPECT_EQ(1, table->GetChildrenCount());
}

TEST_F(TransformTest, ChildOrderSurvivesRemovalReparentingAndDetaching)
{
    Transform* table = Make("Table");
    Transform* tiles = Make("Tiles", table);
    Transform* lights = Make("Lights", table);
    Transform* seats = Make("Seats", table);

    // Removal closes the gap without reordering: Lights, Seats. A returning child is appended:
    // Lights, Seats, Tiles. Setting the father of Lights again then gives Seats, Tiles, Lights.
    ASSERT_TRUE(tiles->SetParent(nullptr));
    ASSERT_EQ(2, table->GetChildrenCount());
    EXPECT_EQ(lights, table->GetChild(0));
    EXPECT_EQ(seats, table->GetChild(1));
    ASSERT_TRUE(tiles->SetParent(table));
    EXPECT_EQ(tiles, table->GetChild(2));
    // Setting the same father again moves the child to the end.
    ASSERT_TRUE(lights->SetParent(table));
    EXPECT_EQ(seats, table->GetChild(0));
    EXPECT_EQ(tiles, table->GetChild(1));
    EXPECT_EQ(lights, table->GetChild(2));
    EXPECT_EQ(1, table->FindChild(tiles));
    EXPECT_EQ(-1, table->FindChild(table));
    // An index past the end or below zero gives null, so callers may probe without checking the
    // count first.
    EXPECT_EQ(nullptr, table->GetChild(3));
    EXPECT_EQ(nullptr, table->GetChild(-1));

    table->SetLocalPosition(Vector3f(0, 0, 7));
    // Detaching keeps world positions: Seats had local zero under a father at z = 7 and stays at 7
    // as a root.
    table->DetachChildren();
    EXPECT_EQ(0, table->GetChildrenCount());
    EXPECT_EQ(nullptr, seats->GetParent());
    ExpectNear(Vector3f(0, 0, 7), seats->GetPosition());
}

TEST_F(TransformTest, PathsFollowNamesFathersAndRootSearches)
{
    Transform* table = Make("Table", nullptr, true);
    Transform* firstA = Make("a", table, true);
    Transform* secondA = Make("a", table, true);
    Transform* b = Make("b", secondA, true);
    Transform* unnamed = Make("", table, true);
    Make("Cube", nullptr, true);

    // The first "a" has no "b": the search goes on with the next "a".
    EXPECT_EQ(b, table->FindByPath("a/b"));
    // Among children of the same name the first in child order wins.
    EXPECT_EQ(firstA, table->FindByPath("a"));
    EXPECT_EQ(secondA, b->FindByPath(".."));
    EXPECT_EQ(table, b->FindByPath("../.."));
    // Two steps up lead from b to Table, and the search then goes down again to the first "a".
    EXPECT_EQ(firstA, b->FindByPath("../../a"));
    // Going above a root finds nothing instead of staying at the root.
    EXPECT_EQ(nullptr, table->FindByPath(".."));
    EXPECT_EQ(nullptr, table->FindByPath("../a"));
    EXPECT_EQ(unnamed, table->FindByPath(""));
    EXPECT_EQ(nullptr, table->FindByPath("a/c"));
    EXPECT_EQ(nullptr, table->FindByPath(nullptr));

    // A leading "/" searches the active roots, whoever asks.
    EXPECT_EQ(b, b->FindByPath("/Table/a/b"));
    EXPECT_EQ(table, FindGameObjectByPath("/Table"));
    EXPECT_EQ(b, FindGameObjectByPath("Table/a/b"));
    // The first name has to be that of a root; "a" exists but is a child of Table.
    EXPECT_EQ(nullptr, FindGameObjectByPath("/a"));
    EXPECT_EQ(nullptr, FindGameObjectByPath("/"));
    // Names are compared whole: neither a longer nor a shorter name than "Cube" matches it.
    EXPECT_EQ(nullptr, FindGameObjectByPath("Cubes/x"));
    EXPECT_EQ(nullptr, FindGameObjectByPath("Cub"));
    EXPECT_NE(nullptr, FindGameObjectByPath("Cube"));

    // Inactive game objects are not found from the roots.
    b->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, FindGameObjectByPath("/Table/a/b"));
    // A search relative to a transform ignores the active state, unlike the search from the roots.
    EXPECT_EQ(b, table->FindByPath("a/b"));
}

TEST_F(TransformTest, PathSearchNestedTooDeeplyFindsNothing)
{
    Transform* root = Make("root");
    Transform* at = root;
    std::string path;
    // Builds 2001 nested names, one more than the search follows.
    for (int i = 0; i < 2001; i++)
    {
        at = Make("n", at);
        path += i == 0 ? "n" : "/n";
    }
    EXPECT_EQ(nullptr, root->FindByPath(path.c_str()));
    // Cutting the last "/n" leaves 2000 names, which is still found; the result is the father of
    // the deepest transform.
    std::string shorter = path.substr(0, path.size() - 2);
    EXPECT_EQ(at->GetParent(), root->FindByPath(shorter.c_str()));
}

TEST_F(TransformTest, InverseTransformsCollapseZeroScaleAxes)
{
    Transform* flat = Make("flat");
    flat->SetLocalScale(Vector3f(0, 2, 2));
    // The y and z axes are divided by 2, giving 4 / 2 = 2 and 6 / 2 = 3. The zero axis yields 0
    // instead of a division by zero, and the matrix below has to agree.
    Vector3f local = flat->InverseTransformPoint(Vector3f(3, 4, 6));
    ExpectNear(Vector3f(0, 2, 3), local);
    Vector3f viaMatrix = flat->GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(3, 4, 6));
    ExpectNear(Vector3f(0, 2, 3), viaMatrix);
}

TEST_F(TransformTest, RotationsAboutAxesAndNearZeroAxesAreIgnored)
{
    Transform* father = Make("father");
    father->SetLocalRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPi));
    Transform* t = Make("t", father);

    // An axis of zero length, or of length 0.001 in the local case, gives no usable direction, so
    // the rotation stays as it was.
    t->RotateAround(Vector3f(0, 0, 0), 1.0f);
    t->RotateAroundLocalAxis(Vector3f(0.001f, 0, 0), 1.0f);
    ExpectNear(Quaternionf(0, 0, 0, 1), t->GetLocalRotation());

    // A world turn about y is a local turn about the father's -z... here the
    // world y axis is the local -z axis after the father's quarter turn.
    t->RotateAround(Vector3f(0, 3, 0), kHalfPi);
    ExpectNear(Vector3f(0, 0, -1), t->TransformDirection(Vector3f(1, 0, 0)));
    t->SetLocalRotation(Quaternionf(0, 0, 0, 1));
    t->RotateAroundLocalAxis(Vector3f(0, 0, 5), kHalfPi);
    ExpectNear(AxisAngleToQuaternion(Vector3f(0, 0, 1), kHalfPi), t->GetLocalRotation());

    // Euler angles are in degrees, while the axis rotations above take radians.
    t->SetLocalEulerAngles(Vector3f(0, 90, 0));
    ExpectNear(Vector3f(0, 90, 0), t->GetLocalEulerAngles(), 1e-3f);
    // Kept as given, this quaternion would have a dot product of 1e-7 with the identity and fail
    // the comparison, so it must be brought to unit length or replaced.
    t->SetLocalRotation(Quaternionf(0, 0, 0, 1e-7f));
    ExpectNear(Quaternionf(0, 0, 0, 1), t->GetLocalRotation());
}

TEST_F(TransformTest, ScaleMatricesSplitNonUniformScale)
{
    Transform* father = Make("father");
    father->SetLocalScale(Vector3f(1, 2, 3));
    father->SetLocalPosition(Vector3f(4, 0, 0));
    Transform* t = Make("t", father);
    t->SetLocalScale(Vector3f(2, 2, 2));

    Matrix4x4f matrix, scale;
    // Starts at 0 so that the 1.0 below proves the call wrote it.
    float uniform = 0;
    // With type 2 the scale goes into its own matrix and the uniform factor is 1. The diagonal,
    // elements 0, 5 and 10, holds the product of both levels: (1, 2, 3) times 2 is (2, 4, 6).
    EXPECT_EQ(2, t->CalculateTransformMatrixWithUniformScale(matrix, scale, uniform));
    EXPECT_EQ(1.0f, uniform);
    ExpectNear(Vector3f(2, 4, 6), Vector3f(scale.m_Data[0], scale.m_Data[5], scale.m_Data[10]));
    ExpectNear(Vector3f(4, 0, 0), matrix.GetPosition());
    Matrix4x4f worldScale;
    EXPECT_EQ(2, t->GetWorldScaleMatrix(worldScale));
    ExpectNear(scale, worldScale);

    father->SetLocalScale(Vector3f(3, 3, 3));
    // With a uniform father the roles swap: the factor is 3 * 2 = 6 and the scale matrix is the
    // identity.
    EXPECT_EQ(1, t->CalculateTransformMatrixWithUniformScale(matrix, scale, uniform));
    EXPECT_FLOAT_EQ(6.0f, uniform);
    Matrix4x4f identity;
    identity.SetIdentity();
    ExpectNear(identity, scale);
}

// Replaces the first aligned 32-bit word of the stored bytes.
void ReplaceWord(std::vector<UInt8>& data, UInt32 from, UInt32 to)
{
    // Stops at the first match, so the word looked for must not occur earlier in the record with
    // another meaning.
    for (size_t at = 0; at + 4 <= data.size(); at += 4)
    {
        UInt32 word;
        memcpy(&word, &data[at], 4);
        if (word == from)
        {
            memcpy(&data[at], &to, 4);
            return;
        }
    }
    // Without a match the test would go on with unchanged data and prove nothing, so this is a
    // failure.
    ADD_FAILURE() << "word not found";
}

UInt32 FloatBits(float value)
{
    UInt32 bits;
    memcpy(&bits, &value, 4);
    return bits;
}

TEST_F(TransformTest, StoredFormKeepsThePoseAndTheLinksUnlessOwnerLinksAreSkipped)
{
    Transform* father = Make("father");
    Transform* child = Make("child", father);
    father->SetLocalRotationPositionScale(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f), Vector3f(1, 2, 3),
                                          Vector3f(2, 3, 1));
    std::vector<UInt8> data;
    ASSERT_TRUE(WriteObjectToVector(*father, data));
    // The copy has no game object. It lists the same child as the original, while the child still
    // names the original as its father.
    Transform* copy = Object::Produce<Transform>();
    loose.push_back(copy);
    ASSERT_TRUE(ReadObjectFromVector(*copy, data));
    ExpectNear(father->GetLocalPosition(), copy->GetLocalPosition());
    ExpectNear(father->GetLocalRotation(), copy->GetLocalRotation());
    ExpectNear(Vector3f(2, 3, 1), copy->GetLocalScale());
    // The scale kind is correct after reading, without a call to SetLocalScale.
    EXPECT_EQ(2, copy->GetScaleKind());
    ASSERT_EQ(1, copy->GetChildrenCount());
    EXPECT_EQ(child, copy->GetChild(0));
    EXPECT_EQ(nullptr, copy->GetParent());

    std::vector<UInt8> pose;
    ASSERT_TRUE(WriteObjectToVector(*child, pose, kSkipOwnerReferences));
    // Four for the rotation, three each for position and scale: 10 * 4 = 40 bytes.
    EXPECT_EQ(40u, pose.size()) << "ten floats, no links";
    Transform* clone = Object::Produce<Transform>();
    loose.push_back(clone);
    ASSERT_TRUE(ReadObjectFromVector(*clone, pose, kSkipOwnerReferences));
    EXPECT_EQ(nullptr, clone->GetParent());
}

TEST_F(TransformTest, ConsistencyCheckRepairsValuesAndDropsBrokenChildLinks)
{
    Transform* father = Make("father");
    Transform* child = Make("child", father);
    // An unusual value that ReplaceWord can find in the stored bytes.
    father->SetLocalPosition(Vector3f(12345.0f, 0, 0));
    std::vector<UInt8> data;
    ASSERT_TRUE(WriteObjectToVector(*father, data));

    Transform* copy = Object::Produce<Transform>();
    loose.push_back(copy);
    ConsoleCapture console;
    // The stored child names a transform whose father is elsewhere.
    std::vector<UInt8> stored = data;
    ReplaceWord(stored, FloatBits(12345.0f), FloatBits(std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(ReadObjectFromVector(*copy, stored));
    // The copy stands alone; the stored owner is the original's.
    copy->SetGameObjectInternal(nullptr);
    copy->CheckConsistency();
    EXPECT_EQ(0, copy->GetChildrenCount());
    // The NaN was replaced by 0, so it cannot spread into world positions.
    EXPECT_EQ(0.0f, copy->GetLocalPosition().x);
    EXPECT_EQ(1u, console.Count("CheckConsistency: Transform child has another parent"));

    // A child that cannot be loaded.
    stored = data;
    // Starts from the unchanged data again, so the child's ID is the one thing that differs this
    // time.
    ReplaceWord(stored, UInt32(child->GetInstanceID()), 123456u);
    ASSERT_TRUE(ReadObjectFromVector(*copy, stored));
    copy->SetGameObjectInternal(nullptr);
    copy->CheckConsistency();
    EXPECT_EQ(0, copy->GetChildrenCount());
    EXPECT_EQ(1u, console.Count("CheckConsistency: Transform child can't be loaded"));

    // A father that does not list its child takes it back.
    child->RemoveFromParent();
    EXPECT_EQ(0, father->GetChildrenCount());
    child->CheckConsistency();
    ASSERT_EQ(1, father->GetChildrenCount());
    EXPECT_EQ(child, father->GetChild(0));
}

TEST_F(TransformTest, ConsistencyCheckCutsAStoredFatherCycle)
{
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    std::vector<UInt8> data;
    ASSERT_TRUE(WriteObjectToVector(*a, data));
    // a's stored father becomes its own child: the last pair of the record.
    SInt32 childID = b->GetInstanceID();
    memcpy(&data[data.size() - 8], &childID, 4);
    ASSERT_TRUE(ReadObjectFromVector(*a, data));
    // Reading accepts the cycle as stored; cutting it is left to CheckConsistency.
    ASSERT_EQ(b, a->GetParent());

    ConsoleCapture console;
    a->CheckConsistency();
    EXPECT_TRUE(console.Contains("Transform hierarchy has a cycle")) << console.Text();
    // The cut is made at the transform being checked: a becomes a root, while b keeps a as its
    // father.
    EXPECT_EQ(nullptr, a->GetParent());
    EXPECT_EQ(a, b->GetParent());
    EXPECT_EQ(0, b->GetChildrenCount());
    // Walking up from b now ends at a; with the cycle in place the walk would have no end.
    EXPECT_EQ(1, b->CountAncestors());
}
