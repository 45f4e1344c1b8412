using TavroEngine;
using TavroTest;
using WidgetTests;

namespace TavroGameTests
{
    /// The hall level of the player's data build, loaded beside a message hub
    /// as the player loads it before each test, and gone again after it with
    /// what the test brought.
    public abstract class HallLevelFixture
    {
        // The hall of the player's data folder (the test host's): its fifth level.
        protected const string LevelFile = "level3";
        protected const string LevelName = "Hall Level Under Test";

        internal HubFixture hub;
        internal SceneRoots roots;

        [SetUp]
        public void LoadHall()
        {
            hub = new HubFixture();
            roots = new SceneRoots();
            Assert.IsTrue(WidgetHost.OfferScene(LevelFile, LevelName), "the data build made \"" + LevelFile + "\"");
            Application.LoadLevelAdditive(LevelName);
            // Past the level's probe, which opens the room list and a notice.
            BehaviourHost.RunFrames(6, 0.02f);
            Assert.IsNotNull(ScreenBase.Find(HallController.HallScreenName), "the level's hall registered");
        }

        [TearDown]
        public void UnloadHall()
        {
            roots.DestroyBrought();
            NetDataCache.listsLoaded = false;
            NetDataCache.matchesKind2.Clear();
            MessageLogic.Phase = 0;
            hub.Dispose();
        }
    }
}
