using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    // The host's offer of a data-folder scene as a streamed level.
    static class WidgetHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool OfferScene(string file, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TavroEngine.Object LoadDataAsset(string file, int localID);

        // Under its name in the shader registry, as the player's data lists it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterShader(TavroEngine.Shader shader);
    }
}

namespace NavigationApiTests
{
    [TestGroup("NavigationApi")]
    public class NavigationApiTests
    {
        List<Object> made = new List<Object>();

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
            BehaviourHost.AdoptLevelNavMeshSettings(false);
        }

        static float Flat(Vector3 a, Vector3 b)
        {
            return Mathf.Sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
        }

        [Test]
        public void WithoutALevelMeshQueriesMissQuietly()
        {
            NavMeshHit hit;
            BehaviourHost.BeginLogCapture();
            Assert.IsFalse(NavMesh.SamplePosition(new Vector3(1, 0, 1), out hit, 5, -1));
            Assert.IsTrue(float.IsPositiveInfinity(hit.distance), "distance");
            Assert.IsTrue(float.IsPositiveInfinity(hit.position.x), "position");
            Assert.IsFalse(hit.hit);
            Assert.IsFalse(NavMesh.Raycast(new Vector3(0, 0, 0), new Vector3(3, 0, 4), out hit, -1));
            Assert.AreEqual(5.0f, hit.distance);
            Assert.AreEqual(3.0f, hit.position.x);
            NavMeshPath path = new NavMeshPath();
            Assert.IsFalse(NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, path));
            Assert.AreEqual(0, path.corners.Length);
            Vector3[] vertices;
            int[] indices;
            NavMesh.Triangulate(out vertices, out indices);
            Assert.AreEqual(0, vertices.Length);
            Assert.AreEqual(0, indices.Length);
            Assert.AreEqual("", BehaviourHost.EndLogCapture());
        }

        [Test]
        public void AnAgentOffTheMeshReportsItsCallsAndAnswersQuietly()
        {
            GameObject go = new GameObject("stray");
            made.Add(go);
            BehaviourHost.BeginLogCapture();
            NavMeshAgent agent = go.AddComponent<NavMeshAgent>();
            agent.destination = new Vector3(1, 0, 1);
            Assert.IsFalse(agent.SetDestination(new Vector3(2, 0, 2)));
            agent.Stop();
            string log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("Failed to create agent because there is no valid NavMesh"), log);
            Assert.IsTrue(log.Contains("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."), log);
            Assert.IsTrue(log.Contains("\"Stop\" can only be called"), log);
            Assert.IsFalse(agent.hasPath);
            Assert.AreEqual(NavPathStatus.Invalid, agent.pathStatus);
            Assert.IsTrue(float.IsPositiveInfinity(agent.remainingDistance));
            Assert.AreEqual(0, agent.path.corners.Length);
            bool raised = false;
            try { agent.SetPath(null); }
            catch (NullReferenceException) { raised = true; }
            Assert.IsTrue(raised, "a null path");
            raised = false;
            try { NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, null); }
            catch (NullReferenceException) { raised = true; }
            Assert.IsTrue(raised, "a null path to fill");
        }

        [Test]
        public void LayersByNameAndCost()
        {
            Assert.AreEqual(2, NavMesh.GetNavMeshLayerFromName("Jump"));
            Assert.AreEqual(-1, NavMesh.GetNavMeshLayerFromName("jump"));
            float before = NavMesh.GetLayerCost(2);
            NavMesh.SetLayerCost(2, 7);
            Assert.AreEqual(7.0f, NavMesh.GetLayerCost(2));
            NavMesh.SetLayerCost(2, before);
            BehaviourHost.BeginLogCapture();
            Assert.AreEqual(0.0f, NavMesh.GetLayerCost(32));
            NavMesh.SetLayerCost(-1, 3);
            string log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("Index out of bounds"), log);
        }

        [Test]
        public void APathWhoseRecordIsGoneRaisesInsteadOfReadingIt()
        {
            NavMeshPath path = new NavMeshPath();
            Assert.AreEqual(NavPathStatus.Invalid, path.status);
            FieldInfo pointer = typeof(NavMeshPath).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);
            pointer.SetValue(path, IntPtr.Zero);
            bool raised = false;
            try { NavPathStatus status = path.status; }
            catch (NullReferenceException) { raised = true; }
            Assert.IsTrue(raised, "status of a path without its record");
            raised = false;
            try { path.ClearCorners(); }
            catch (NullReferenceException) { raised = true; }
            Assert.IsTrue(raised, "clearing a path without its record");
        }

        static void DropPaths()
        {
            for (int i = 0; i < 50; i++)
                new NavMeshPath();
        }

        [Test]
        public void FinalisedPathsAreFreedOnTheMainThread()
        {
            BehaviourHost.ProcessReleases();
            DropPaths();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.IsTrue(BehaviourHost.PendingNavMeshPathReleases() > 0, "the finalizer thread queued its frees");
            BehaviourHost.ProcessReleases();
            Assert.AreEqual(0, BehaviourHost.PendingNavMeshPathReleases());
        }

        [Test]
        public void AnAgentWalksTheLevelAndCrossesTheLinkAScriptActivates()
        {
            Assert.IsTrue(WidgetTests.WidgetHost.OfferScene("example navigation", "Navigation Example"),
                          "the data build made \"example navigation\"");
            Application.LoadLevelAdditive("Navigation Example");
            BehaviourHost.RunFrames(2, 0.02f);
            // An additive load keeps the current level's managers: the scene's
            // settings (after its mesh) are loaded from its file and adopted.
            WidgetTests.WidgetHost.LoadDataAsset("example navigation", 2);
            Assert.IsTrue(BehaviourHost.AdoptLevelNavMeshSettings(true), "the level's navigation settings");
            GameObject linkObject = GameObject.Find("Gap Link");
            Assert.IsTrue(linkObject != null, "the level's link");
            made.Add(linkObject);
            OffMeshLink link = linkObject.GetComponent<OffMeshLink>();
            Assert.IsFalse(link.activated, "baked switched off");

            // The level's mesh answers queries.
            NavMeshHit hit;
            Assert.IsTrue(NavMesh.SamplePosition(new Vector3(5, 0.2f, 1), out hit, 1, -1));
            Assert.AreEqual(0.0f, hit.position.y);
            NavMeshPath path = new NavMeshPath();
            Assert.IsTrue(NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(11, 0, 4), -1, path));
            Assert.AreEqual(NavPathStatus.Complete, path.status);
            Vector3[] corners = path.corners;
            Assert.AreEqual(3, corners.Length);
            Assert.IsTrue(ReferenceEquals(corners, path.corners), "the corners are kept");
            path.ClearCorners();
            Assert.AreEqual(0, path.corners.Length);

            GameObject walker = new GameObject("walker");
            made.Add(walker);
            walker.transform.position = new Vector3(1, 0, 1);
            NavMeshAgent agent = walker.AddComponent<NavMeshAgent>();
            agent.speed = 4;
            Vector3 goal = new Vector3(11, 0, 11);
            Assert.IsTrue(agent.SetDestination(goal));
            BehaviourHost.RunFrames(200, 0.033f);
            // The connection is off: the agent waits before the gap.
            Assert.IsTrue(walker.transform.position.z < 5.01f, "held at the gap: " + walker.transform.position);
            Assert.IsTrue(walker.transform.position.z > 2.5f, "came round the corner: " + walker.transform.position);

            link.activated = true;
            Assert.IsTrue(agent.SetDestination(goal));
            bool crossed = false;
            for (int frame = 0; frame < 300 && !crossed; frame++)
            {
                BehaviourHost.RunFrames(1, 0.033f);
                if (agent.isOnOffMeshLink)
                {
                    crossed = true;
                    Assert.IsTrue(agent.currentOffMeshLinkData.valid);
                    Assert.AreEqual(2, agent.currentOffMeshLinkData.linkType);
                    Assert.IsTrue(agent.currentOffMeshLinkData.offMeshLink == link, "the link's owner");
                    Assert.IsTrue(link.occupied, "occupied while crossed");
                }
            }
            Assert.IsTrue(crossed, "the agent crossed the link");
            BehaviourHost.RunFrames(200, 0.033f);
            Assert.IsTrue(Flat(walker.transform.position, goal) < 0.3f, "at the goal: " + walker.transform.position);
            Assert.IsFalse(link.occupied);
            Assert.IsTrue(agent.remainingDistance < 0.3f);
            agent.Stop();
            BehaviourHost.BeginLogCapture();
            agent.SetLayerCost(32, 1);
            Assert.IsTrue(BehaviourHost.EndLogCapture().Contains("Index out of bounds"));
        }
    }
}
