#include "Runtime/Misc/Transform.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        for (GameObject* go : made)
        {
            Transform* t = go->QueryComponent<Transform>();
            go->RemoveComponentAtIndex(0);
            DeleteObject(t);
            DeleteObject(go);
        }
        Object::CleanupAllClasses();
    }

    Transform* Make(const char* name, Transform* father = nullptr)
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
        return t;
    }

    std::vector<GameObject*> made;
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

const float kHalfPi = 1.5707963f;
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
    ExpectNear(Vector3f(10, 0, -4), child->TransformPoint(Vector3f(1, 0, 0)));
    ExpectNear(Vector3f(1, 0, 0), child->InverseTransformPoint(child->TransformPoint(Vector3f(1, 0, 0))));
    ExpectNear(Vector3f(0, 0, -1), child->TransformDirection(Vector3f(1, 0, 0)));

    Matrix4x4f m = child->GetLocalToWorldMatrix();
    ExpectNear(child->TransformPoint(Vector3f(0.5f, 2, 3)), m.MultiplyPoint3(Vector3f(0.5f, 2, 3)));

    child->SetPosition(Vector3f(0, 5, 0));
    ExpectNear(Vector3f(0, 5, 0), child->GetPosition());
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
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},        {Vector3f(1.00005f, 1, 1), 0}, {Vector3f(3, 3, 3), 1},
        {Vector3f(-2, -2, -2), 6},     {Vector3f(1, 2, 3), 2},        {Vector3f(-1, 2, 3), 6},
        {Vector3f(-1, -2, 3), 2},
    };
    Transform* t = Make("scaled");
    for (const Case& c : cases)
    {
        t->SetLocalScale(c.scale);
        EXPECT_EQ(c.kind, t->GetScaleKind()) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValuesAndRefusesCycles)
{
    Transform* a = Make("a");
    a->SetLocalPosition(Vector3f(5, 0, 0));
    Transform* b = Make("b");
    b->SetLocalPosition(Vector3f(1, 2, 3));

    ASSERT_TRUE(b->SetParent(a, Transform::kWorldPositionStays));
    ExpectNear(Vector3f(1, 2, 3), b->GetPosition());
    ExpectNear(Vector3f(-4, 2, 3), b->GetLocalPosition());
    ASSERT_EQ(1, a->GetChildrenCount());
    EXPECT_EQ(b, a->GetChild(0));

    ASSERT_TRUE(b->SetParent(nullptr, 0));
    ExpectNear(Vector3f(-4, 2, 3), b->GetPosition());
    EXPECT_EQ(0, a->GetChildrenCount());

    Transform* c = Make("c", b);
    EXPECT_FALSE(b->SetParent(c));
    EXPECT_FALSE(b->SetParent(b));
    EXPECT_EQ(nullptr, b->GetParent());
    EXPECT_TRUE(c->IsChildOrSame(b));
    EXPECT_FALSE(b->IsChildOrSame(c));
}

TEST_F(TransformTest, ChildOrderSurvivesRemovalAndPathsFindChildrenByName)
{
    Transform* table = Make("Table");
    Transform* tiles = Make("Tiles", table);
    Transform* lights = Make("Lights", table);
    Transform* tile = Make("Tile 1", tiles);
    Make("Tile 2", tiles);

    EXPECT_EQ(tile, table->FindByPath("Tiles/Tile 1"));
    EXPECT_EQ(tile, table->FindByPath("Tiles//Tile 1/"));
    EXPECT_EQ(lights, table->FindByPath("Lights"));
    EXPECT_EQ(nullptr, table->FindByPath("Tiles/Tile 3"));
    EXPECT_EQ(nullptr, table->FindByPath(nullptr));

    ASSERT_TRUE(tiles->SetParent(nullptr));
    ASSERT_EQ(1, table->GetChildrenCount());
    EXPECT_EQ(lights, table->GetChild(0));
    ASSERT_TRUE(tiles->SetParent(table));
    EXPECT_EQ(tiles, table->GetChild(1));
}
