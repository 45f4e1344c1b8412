using System;
using System.Collections.Generic;
using System.Threading;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace PhysicsApiTests
{
    public class CameraStandIn : MonoBehaviour
    {
    }

    [TestGroup("PhysicsApi")]
    public class PhysicsQueryTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                Object.DestroyImmediate(o);
        }

        BoxCollider Box(string name, Vector3 position, Vector3 size)
        {
            var go = new GameObject(name);
            made.Add(go);
            go.transform.position = position;
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.size = size;
            return box;
        }

        [Test]
        public void CameraRaysThroughScreenPointsPickTheRightTileOfARow()
        {
            // As the table lays out its hand: a scaled row parent, tiles as
            // children with box colliders sized by script.
            var row = new GameObject("row");
            made.Add(row);
            row.transform.position = new Vector3(0, -1, 10);
            row.transform.localScale = new Vector3(0.5f, 0.5f, 0.5f);
            var tiles = new List<GameObject>();
            for (int i = 0; i < 8; i++)
            {
                var tile = new GameObject("tile" + i);
                tile.transform.parent = row.transform;
                tile.transform.localScale = Vector3.one;
                tile.transform.localPosition = new Vector3((i - 3.5f) * 2.0f, 0, 0);
                BoxCollider box = tile.AddComponent<BoxCollider>();
                box.size = new Vector3(1.8f, 2.6f, 1.0f);
                box.center = new Vector3(0, 0.2f, 0);
                tiles.Add(tile);
            }
            var owner = new GameObject("camera").AddComponent<CameraStandIn>();
            made.Add(owner.gameObject);
            var camera = new TestRayCamera(owner, Vector3.zero, new Rect(0, 0, 480, 320));
            for (int i = 0; i < 8; i++)
            {
                Vector3 screen = camera.WorldToScreenPoint(tiles[i].transform.position);
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(camera.ScreenPointToRay(screen), out hit), "tile " + i);
                Assert.AreEqual("tile" + i, hit.collider.gameObject.name);
                Assert.AreNear(10.0 - 0.25, hit.point.z, 5e-3);
                Assert.AreEqual(tiles[i], camera.Raycast(screen, 100.0f, -5));
            }
            // Between two tiles nothing is hit.
            Vector3 gap = camera.WorldToScreenPoint((tiles[2].transform.position + tiles[3].transform.position) * 0.5f);
            Assert.IsNull(camera.Raycast(gap, 100.0f, -5));
        }

        [Test]
        public void AZeroDirectionAnswersNothingAndAMissClearsOnlyTheCollider()
        {
            Box("box", new Vector3(0, 0, 5), Vector3.one);
            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out hit));
            Assert.IsNotNull(hit.collider);
            Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.zero, out hit));
            Assert.IsNull(hit.collider);
            Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 7), out hit));
            Vector3 point = hit.point;
            Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.up, out hit));
            Assert.IsNull(hit.collider);
            Assert.AreEqual(point, hit.point);
            Assert.AreEqual(0, Physics.RaycastAll(Vector3.zero, Vector3.zero).Length);
            Assert.AreEqual(0, Physics.CapsuleCastAll(Vector3.zero, Vector3.up, 0.5f, Vector3.zero).Length);
            // A direction whose squared length overflows a float is still a
            // direction; one that is not a finite vector answers nothing.
            Vector3[] far = { new Vector3(0, 0, 1e20f), new Vector3(1e-3f, 1e-3f, 3e38f) };
            foreach (Vector3 direction in far)
            {
                Assert.IsTrue(Physics.Raycast(Vector3.zero, direction, out hit), direction.ToString());
                Assert.AreNear(4.5, hit.distance, 1e-3);
                Assert.IsTrue(Physics.Raycast(Vector3.zero, direction), direction.ToString());
                Assert.AreEqual(1, Physics.RaycastAll(Vector3.zero, direction).Length);
                Assert.IsTrue(Physics.SphereCast(Vector3.zero, 0.1f, direction, out hit), direction.ToString());
            }
            Vector3[] broken = { new Vector3(0, 0, float.PositiveInfinity), new Vector3(0, float.NaN, 1) };
            foreach (Vector3 direction in broken)
            {
                Assert.IsFalse(Physics.Raycast(Vector3.zero, direction, out hit), direction.ToString());
                Assert.IsNull(hit.collider);
                Assert.IsFalse(Physics.Raycast(Vector3.zero, direction), direction.ToString());
                Assert.AreEqual(0, Physics.RaycastAll(Vector3.zero, direction).Length);
                Assert.IsFalse(Physics.SphereCast(Vector3.zero, 0.1f, direction, out hit), direction.ToString());
            }
        }

        [Test]
        public void QueryFamiliesAndTheirDefaults()
        {
            BoxCollider near = Box("near", new Vector3(0, 0, 5), Vector3.one);
            Box("far", new Vector3(0, 0, 10), Vector3.one);
            BoxCollider hidden = Box("hidden", new Vector3(0, 0, 2), Vector3.one);
            hidden.gameObject.layer = 2;
            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(new Ray(Vector3.zero, new Vector3(0, 0, 1)), out hit));
            Assert.AreEqual(near, hit.collider);
            Assert.AreNear(4.5, hit.distance, 1e-3);
            Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), 100.0f, -1));
            Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out hit, 100.0f, -1));
            Assert.AreEqual(hidden, hit.collider);
            Assert.AreEqual(2, Physics.RaycastAll(new Ray(Vector3.zero, new Vector3(0, 0, 1))).Length);
            Assert.AreEqual(3, Physics.RaycastAll(Vector3.zero, new Vector3(0, 0, 1), 100.0f, -1).Length);
            Assert.IsFalse(Physics.Linecast(Vector3.zero, new Vector3(0, 0, 4.4f)));
            Assert.IsTrue(Physics.Linecast(Vector3.zero, new Vector3(0, 0, 4.6f)));
            Assert.IsFalse(Physics.Linecast(Vector3.one, Vector3.one));
            RaycastHit sphere, capsule;
            Assert.IsTrue(Physics.SphereCast(Vector3.zero, 0.25f, new Vector3(0, 0, 1), out sphere));
            Assert.IsTrue(Physics.CapsuleCast(Vector3.zero, Vector3.zero, 0.25f, new Vector3(0, 0, 1), out capsule));
            Assert.AreEqual(sphere.collider, capsule.collider);
            Assert.AreNear(capsule.distance, sphere.distance, 1e-4);
            Assert.AreEqual(near, sphere.collider);
            // OverlapSphere takes every layer by default, CheckSphere not layer 2.
            Assert.AreEqual(1, Physics.OverlapSphere(new Vector3(0, 0, 2), 0.2f).Length);
            Assert.IsFalse(Physics.CheckSphere(new Vector3(0, 0, 2), 0.2f));
            Assert.IsTrue(Physics.CheckCapsule(new Vector3(0, 0, 4), new Vector3(0, 0, 6), 0.1f));
        }

        [Test]
        public void SettingsClampAndRoundTrip()
        {
            int count = Physics.solverIterationCount;
            Physics.solverIterationCount = 0;
            Assert.AreEqual(1, Physics.solverIterationCount);
            Physics.solverIterationCount = 1000;
            Assert.AreEqual(100, Physics.solverIterationCount);
            Physics.solverIterationCount = count;
            float sleep = Physics.sleepVelocity;
            Physics.sleepVelocity = -2.0f;
            Assert.AreEqual(2.0f, Physics.sleepVelocity);
            Physics.sleepVelocity = sleep;
            Physics.penetrationPenaltyForce = 5.0f;
            Assert.AreEqual(0.0f, Physics.penetrationPenaltyForce);
            Physics.bounceTreshold = 3.0f;
            Assert.AreEqual(3.0f, Physics.bounceThreshold);
            Vector3 gravity = Physics.gravity;
            Physics.gravity = new Vector3(0, -1, 0);
            Assert.AreEqual(new Vector3(0, -1, 0), Physics.gravity);
            Physics.gravity = gravity;
            Physics.IgnoreLayerCollision(8, 9);
            Assert.IsTrue(Physics.GetIgnoreLayerCollision(9, 8));
            Physics.IgnoreLayerCollision(8, 9, false);
            Assert.IsFalse(Physics.GetIgnoreLayerCollision(8, 9));
        }

        [Test]
        public void IgnoreCollisionWithANullColliderRaises()
        {
            BoxCollider box = Box("box", Vector3.zero, Vector3.one);
            bool raised = false;
            try
            {
                Physics.IgnoreCollision(null, box);
            }
            catch (NullReferenceException)
            {
                raised = true;
            }
            Assert.IsTrue(raised);
        }

        [Test]
        public void BoxColliderMembersAndTheColliderShortcut()
        {
            BoxCollider box = Box("box", Vector3.zero, new Vector3(1, 2, 3));
            Assert.AreEqual(box, box.gameObject.collider);
            Assert.AreEqual(box, box.transform.collider);
            Assert.AreEqual(new Vector3(0.5f, 1, 1.5f), box.halfSize);
            box.halfSize = new Vector3(1, 2, 3);
            Assert.AreEqual(new Vector3(2, 4, 6), box.size);
            box.center = new Vector3(0, 1, 0);
            Assert.AreEqual(new Vector3(0, 1, 0), box.center);
            Assert.IsNull(box.attachedRigidbody);
            Assert.AreNear(3.0, box.bounds.extents.z, 1e-4);
            Assert.AreEqual(new Vector3(0, 1, 3), box.ClosestPointOnBounds(new Vector3(0, 1, 10)));
            RaycastHit hit;
            Assert.IsTrue(box.Raycast(new Ray(new Vector3(0, 1, -10), new Vector3(0, 0, 1)), out hit, 100.0f));
            Assert.AreEqual(box, hit.collider);
            Assert.AreEqual(box.transform, hit.transform);
            Assert.AreEqual(Vector2.zero, hit.textureCoord);
            hit.barycentricCoordinate = new Vector3(0.25f, 0.5f, 9);
            Assert.AreEqual(new Vector3(0.25f, 0.25f, 0.5f), hit.barycentricCoordinate);
            box.enabled = false;
            Assert.IsFalse(Physics.Raycast(new Ray(new Vector3(0, 1, -10), new Vector3(0, 0, 1))));
            box.enabled = true;
            box.isTrigger = true;
            Assert.IsTrue(box.isTrigger);
        }

        [Test]
        public void ScriptMadeMaterialsAndTheCollidersOwnCopy()
        {
            var plain = new PhysicMaterial();
            made.Add(plain);
            Assert.AreEqual("", plain.name);
            Assert.AreEqual(0.4f, plain.dynamicFriction);
            Assert.AreEqual(0.4f, plain.staticFriction);
            Assert.AreEqual(0.0f, plain.bounciness);
            Assert.AreEqual(PhysicMaterialCombine.Average, plain.frictionCombine);
            Assert.AreEqual(Vector3.zero, plain.frictionDirection2);

            var ice = new PhysicMaterial("Ice");
            made.Add(ice);
            ice.staticFriction = 0.05f;
            ice.bounciness = 2.0f;
            Assert.AreEqual(2.0f, ice.bouncyness);
            ice.bounceCombine = PhysicMaterialCombine.Maximum;
            ice.frictionDirection = new Vector3(0, 0, 3);
            Assert.AreEqual(new Vector3(0, 0, 3), ice.frictionDirection2);

            BoxCollider box = Box("box", Vector3.zero, Vector3.one);
            Assert.IsNull(box.sharedMaterial);
            PhysicMaterial own = box.material;
            made.Add(own);
            Assert.AreEqual("Default (Instance)", own.name);
            Assert.AreEqual(own, box.material);

            box.sharedMaterial = ice;
            PhysicMaterial copy = box.material;
            made.Add(copy);
            Assert.AreEqual("Ice (Instance)", copy.name);
            Assert.AreEqual(0.05f, copy.staticFriction);
            Assert.AreEqual(2.0f, copy.bounciness);
            Assert.AreEqual(PhysicMaterialCombine.Maximum, copy.bounceCombine);
            Assert.AreEqual(new Vector3(0, 0, 3), copy.frictionDirection2);
            Assert.AreEqual(copy, box.sharedMaterial);

            Object.DestroyImmediate(plain);
            bool raised = false;
            try
            {
                plain.dynamicFriction = 1.0f;
            }
            catch (NullReferenceException)
            {
                raised = true;
            }
            Assert.IsTrue(raised);
        }

        [Test]
        public void PrimitivesGetTheirColliders()
        {
            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            made.Add(cube);
            BoxCollider box = cube.GetComponent<BoxCollider>();
            Assert.IsNotNull(box);
            Assert.AreEqual(Vector3.one, box.size);
            GameObject capsule = GameObject.CreatePrimitive(PrimitiveType.Capsule);
            made.Add(capsule);
            Assert.AreEqual(2.0f, capsule.GetComponent<CapsuleCollider>().height);
            GameObject cylinder = GameObject.CreatePrimitive(PrimitiveType.Cylinder);
            made.Add(cylinder);
            Assert.AreEqual(2.0f, cylinder.GetComponent<CapsuleCollider>().height);
            GameObject sphere = GameObject.CreatePrimitive(PrimitiveType.Sphere);
            made.Add(sphere);
            Assert.AreEqual(0.5f, sphere.GetComponent<SphereCollider>().radius);
        }

        [Test]
        public void RaycastAllHitsKeepTheirCollidersWhileCollectionsMoveObjects()
        {
            var boxes = new HashSet<Collider>();
            for (int i = 0; i < 200; i++)
                boxes.Add(Box("box" + i, new Vector3(0, 0, 2 + i * 2), Vector3.one));
            bool stop = false;
            var collector = new Thread(() => {
                while (!Volatile.Read(ref stop))
                {
                    GC.Collect();
                    Thread.Sleep(0);
                }
            });
            collector.Start();
            try
            {
                for (int round = 0; round < 30; round++)
                {
                    // Garbage between rounds, so that collections move things.
                    var garbage = new List<object>();
                    for (int g = 0; g < 2000; g++)
                        garbage.Add(new byte[64]);
                    RaycastHit[] hits = Physics.RaycastAll(Vector3.zero, new Vector3(0, 0, 1));
                    Assert.AreEqual(200, hits.Length);
                    foreach (RaycastHit hit in hits)
                    {
                        Assert.IsNotNull(hit.collider);
                        Assert.IsTrue(boxes.Contains(hit.collider));
                        Assert.IsTrue(hit.collider is BoxCollider);
                    }
                }
            }
            finally
            {
                Volatile.Write(ref stop, true);
                collector.Join();
            }
        }
    }

    [TestGroup("PhysicsApi")]
    public class MeshColliderTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                Object.DestroyImmediate(o);
        }

        // A unit square in the xz plane facing up: triangle 0 is the x < z
        // half, triangle 1 the x > z half; its texture coordinates are the
        // corners' x and z mapped to 0..1.
        Mesh Square()
        {
            var mesh = new Mesh();
            made.Add(mesh);
            mesh.vertices = new Vector3[] {
                new Vector3(-1, 0, -1), new Vector3(-1, 0, 1), new Vector3(1, 0, 1), new Vector3(1, 0, -1)
            };
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        MeshCollider Collider(string name, Mesh mesh, Vector3 position, Vector3 scale)
        {
            var go = new GameObject(name);
            made.Add(go);
            go.transform.position = position;
            go.transform.localScale = scale;
            MeshCollider collider = go.AddComponent<MeshCollider>();
            collider.sharedMesh = mesh;
            return collider;
        }

        [Test]
        public void TheLightmapCoordinateIsTheSecondSetPlacedByTheRenderer()
        {
            Mesh mesh = Square();
            mesh.uv2 = new Vector2[] { new Vector2(0, 0), new Vector2(0, 0.5f), new Vector2(0.5f, 0.5f), new Vector2(0.5f, 0) };
            MeshCollider bare = Collider("bare", mesh, new Vector3(0, 0, 0), Vector3.one);
            MeshCollider lit = Collider("lit", mesh, new Vector3(10, 0, 0), Vector3.one);
            MeshRenderer renderer = lit.gameObject.AddComponent<MeshRenderer>();
            renderer.lightmapTilingOffset = new Vector4(0.5f, 0.25f, 0.1f, 0.2f);

            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(new Vector3(0.25f, 5, -0.25f), Vector3.down, out hit));
            Assert.AreEqual(bare, hit.collider);
            Vector2 second = hit.textureCoord2;
            // Half of the first set's (0.625, 0.375).
            Assert.AreNear(0.3125f, second.x, 1e-4f);
            Assert.AreNear(0.1875f, second.y, 1e-4f);
            Assert.AreEqual(second, hit.lightmapCoord, "no renderer: the coordinate as it is");

            Assert.IsTrue(Physics.Raycast(new Vector3(10.25f, 5, -0.25f), Vector3.down, out hit));
            Assert.AreEqual(lit, hit.collider);
            Vector2 placed = hit.lightmapCoord;
            Assert.AreNear(0.3125f * 0.5f + 0.1f, placed.x, 1e-4f);
            Assert.AreNear(0.1875f * 0.25f + 0.2f, placed.y, 1e-4f);
        }

        [Test]
        public void RaysHitScaledMirroredAndConvexMeshColliders()
        {
            Mesh mesh = Square();
            MeshCollider scaled = Collider("scaled", mesh, new Vector3(0, 0, 0), new Vector3(3, 1, 3));
            MeshCollider mirrored = Collider("mirrored", mesh, new Vector3(10, 0, 0), new Vector3(-1, 1, 1));
            MeshCollider hull = Collider("convex", mesh, new Vector3(20, 0, 0), Vector3.one);
            hull.convex = true;
            Assert.IsTrue(hull.convex);
            Assert.AreEqual(mesh, scaled.sharedMesh);
            Assert.AreEqual(mesh, mirrored.meshAlias);

            RaycastHit hit;
            // Past the unscaled square's edge, inside the scaled one.
            Assert.IsTrue(Physics.Raycast(new Vector3(2.5f, 5, 0.5f), Vector3.down, out hit));
            Assert.AreEqual(scaled, hit.collider);
            Assert.AreNear(0.0f, hit.point.y, 1e-4f);
            Assert.AreNear(5.0f, hit.distance, 1e-4f);
            Assert.AreNear(1.0f, hit.normal.y, 1e-4f);
            Assert.AreEqual(1, hit.triangleIndex);
            // Mesh (0.833, 0.167) of the x > z half: its texture coordinate.
            Vector2 uv = hit.textureCoord;
            Assert.AreNear(2.5f / 6 + 0.5f, uv.x, 1e-4f);
            Assert.AreNear(0.5f / 6 + 0.5f, uv.y, 1e-4f);
            Assert.IsFalse(Physics.Raycast(new Vector3(3.5f, 5, 0), Vector3.down, out hit, 100, 1));

            // Mirrored in x: world x 10.5 is mesh x -0.5, the x < z half at z 0.
            Assert.IsTrue(Physics.Raycast(new Vector3(10.5f, 5, 0.25f), Vector3.down, out hit));
            Assert.AreEqual(mirrored, hit.collider);
            Assert.AreEqual(0, hit.triangleIndex);
            Assert.AreNear(1.0f, hit.normal.y, 1e-4f, "mirrored triangles are turned to face up again");
            uv = hit.textureCoord;
            Assert.AreNear(0.25f, uv.x, 1e-4f);
            Assert.AreNear(0.625f, uv.y, 1e-4f);
            // Triangle surfaces are one-sided for rays: from below, mirrored or
            // not, a ray passes their backs.
            Assert.IsFalse(Physics.Raycast(new Vector3(10.5f, -5, 0.25f), Vector3.up, out hit));
            Assert.IsFalse(Physics.Raycast(new Vector3(2.5f, -5, 0.5f), Vector3.up, out hit));

            Assert.IsTrue(Physics.Raycast(new Vector3(20.5f, 5, -0.5f), Vector3.down, out hit));
            Assert.AreEqual(hull, hit.collider);
            Assert.AreNear(0.0f, hit.point.y, 0.02f);
            Assert.IsFalse(Physics.Raycast(new Vector3(21.5f, 5, 0), Vector3.down, out hit));

            // Without a mesh there is nothing to hit.
            scaled.sharedMesh = null;
            Assert.IsNull(scaled.sharedMesh);
            Assert.IsFalse(Physics.Raycast(new Vector3(2.5f, 5, 0.5f), Vector3.down, out hit));
        }

        [Test]
        public void MembersOfADestroyedColliderRaise()
        {
            MeshCollider collider = Collider("gone", Square(), Vector3.zero, Vector3.one);
            Object.DestroyImmediate(collider);
            Assert.Throws<NullReferenceException>(() => { bool c = collider.convex; });
            Assert.Throws<NullReferenceException>(() => collider.sharedMesh = null);
            Assert.Throws<NullReferenceException>(() => collider.smoothSphereCollisions = true);
        }

        [Test]
        public void APlanePrimitiveGetsAMeshColliderOnItsMesh()
        {
            GameObject plane = GameObject.CreatePrimitive(PrimitiveType.Plane);
            made.Add(plane);
            MeshCollider collider = plane.GetComponent<MeshCollider>();
            Assert.IsNotNull(collider);
            Mesh mesh = plane.GetComponent<MeshFilter>().sharedMesh;
            Assert.IsNotNull(mesh);
            Assert.AreEqual(mesh, collider.sharedMesh);
            Assert.IsFalse(collider.convex);
            plane.transform.position = new Vector3(0, -3, 40);
            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(new Vector3(0.5f, 10, 40.5f), Vector3.down, out hit));
            Assert.AreEqual(collider, hit.collider);
            Assert.AreNear(-3.0f, hit.point.y, 1e-3f);
        }
    }
}
