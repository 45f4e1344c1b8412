// The Game Center delivery queue with the simulated game-service kit, also
// built with ThreadSanitizer: the kit completes on its worker threads, the
// completions are handed to the main thread, and the main thread delivers
// one queued result per frame while workers keep posting.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/iPhonePlayer/GameCenterCallbackQueue.h"

namespace
{
typedef GameCenterCallbackQueue::Entry Entry;

std::string Describe(const Entry& entry)
{
    return std::string(entry.name) + "(" + std::to_string(entry.value) + ")";
}

// Gives each test a freshly configured kit and its own queue, with the test body acting as the
// main thread.
class GameCenterQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scores are listed lowest first, so a load that returns them by rank has to reorder
        // them.
        GameKitConfigure(nlohmann::json::parse(R"({"delay": 0.001,
            "localPlayer": {"playerID": "G:1", "alias": "Me"},
            "players": [{"playerID": "G:2", "friend": true, "photo": [2, 2]}],
            "achievements": [{"identifier": "a", "percentComplete": 30}],
            "leaderboards": [{"category": "main", "title": "Main",
                              "scores": [{"playerID": "G:2", "value": 5}, {"playerID": "G:1", "value": 9}]}]})"));
    }
    void TearDown() override
    {
        GameKitConfigure(nlohmann::json());
        // Work still posted may refer to locals of the test body, which are gone by now, so it
        // must not run any more.
        queue.Clear();
    }

    // One frame's delivery; the entry delivered, or "" for none.
    std::string Frame()
    {
        std::string delivered;
        // One call runs all the posted work first and then hands over at most one queued entry, so
        // an entry queued by posted work can arrive in the same frame.
        queue.DeliverOnce([&](const Entry& entry) { delivered = Describe(entry); });
        return delivered;
    }

    GameCenterCallbackQueue queue;
};
} // namespace

TEST_F(GameCenterQueueTest, OneEntryPerFrameFirstInFirstOut)
{
    queue.Queue("First", 1);
    // Without a value the entry carries -1000, which keeps it apart from an explicit 0 such as the
    // third one's.
    queue.Queue("Second");
    queue.Queue("Third", 0);
    EXPECT_EQ(Frame(), "First(1)");
    EXPECT_EQ(Frame(), "Second(-1000)");
    EXPECT_EQ(Frame(), "Third(0)");
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(queue.GetQueuedCount(), 0u);
}

TEST_F(GameCenterQueueTest, ACallbackMayQueueAgainWhileBeingDelivered)
{
    queue.Queue("Outer", 1);
    std::vector<std::string> heard;
    auto deliver = [&](const Entry& entry) {
        heard.push_back(Describe(entry));
        // The lock is not held here: this would wait on itself otherwise.
        if (std::string(entry.name) == "Outer")
            queue.Queue("Inner", 2);
    };
    // The first call delivers "Outer", which queues "Inner" behind it; the second delivers
    // "Inner", and the third finds nothing and returns false.
    EXPECT_TRUE(queue.DeliverOnce(deliver));
    EXPECT_TRUE(queue.DeliverOnce(deliver));
    EXPECT_FALSE(queue.DeliverOnce(deliver));
    EXPECT_EQ(heard, (std::vector<std::string>{"Outer(1)", "Inner(2)"}));
}

TEST_F(GameCenterQueueTest, KitCompletionsReachTheMainThreadInOrder)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> steps;
    // Written on the kit's worker and read here, hence atomic. The steps need no such care, as
    // only the main thread touches them.
    std::atomic<bool> workerThread{false};
    GKAchievementLoad([&](std::vector<GKAchievement> achievements, GKErrorPtr error) {
        workerThread = std::this_thread::get_id() != mainThread;
        // The results are captured by value because the completion's parameters are gone by the
        // time the main thread runs this.
        queue.PostToMainThread([&, achievements, error] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            steps.push_back("achievements " + std::to_string(achievements.size()) + (error ? " error" : ""));
            queue.Queue("AchievementsDone", int(achievements.size()));
        });
    });
    GameKitInjectError("reportScore", 4, "offline");
    GKScore score;
    score.category = "main";
    score.value = 3;
    GKScoreReport(score, [&](GKErrorPtr error) {
        queue.PostToMainThread([&, error] {
            steps.push_back(std::string("score ") + (error ? error->localizedDescription : "ok"));
            queue.Queue("ScoreDone", error ? 0 : 1);
        });
    });
    // Both completions must have posted their work before the counts below mean anything.
    GameKitWaitIdle();
    EXPECT_TRUE(workerThread);
    // Nothing ran on the main thread before its delivery.
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(queue.GetPostedCount(), 2u);
    // This one frame runs both posted closures, which queue two entries, and delivers the first;
    // the second waits for the next frame.
    EXPECT_EQ(Frame(), "AchievementsDone(1)");
    EXPECT_EQ(steps, (std::vector<std::string>{"achievements 1", "score offline"}));
    EXPECT_EQ(Frame(), "ScoreDone(0)");
    // The injected error was used once.
    EXPECT_EQ(GameKitScores("main").size(), 2u);
}

TEST_F(GameCenterQueueTest, ALeaderboardLoadsOnAWorkerAndKeepsItsResults)
{
    auto board = std::make_shared<GKLeaderboard>();
    board->setCategory(std::string("main"));
    std::atomic<bool> done{false};
    std::vector<GKScore> loaded;
    board->loadScores([&](std::optional<std::vector<GKScore>> scores, GKErrorPtr error) {
        EXPECT_FALSE(error);
        queue.PostToMainThread([&, scores] {
            loaded = *scores;
            done = true;
        });
    });
    // The load may already have finished by now, so either state is right: still loading, or its
    // result posted.
    EXPECT_TRUE(board->isLoading() || queue.GetPostedCount() == 1u);
    // The query lives on in its completion even when its owner lets go.
    std::weak_ptr<GKLeaderboard> watch = board;
    board.reset();
    GameKitWaitIdle();
    // No entry is queued here; the frame is needed only to run the posted closure.
    Frame();
    ASSERT_TRUE(done);
    ASSERT_EQ(loaded.size(), 2u);
    // The score of 9 comes first with rank 1, although the configuration lists the 5 before it.
    EXPECT_EQ(loaded[0].value, 9);
    EXPECT_EQ(loaded[0].rank, 1);
    EXPECT_EQ(loaded[1].rank, 2);
    // Once the load is complete nothing may keep the query alive, or each load would leak one.
    EXPECT_TRUE(watch.expired());
}

TEST_F(GameCenterQueueTest, WorkersPostWhileTheMainThreadDelivers)
{
    // Each of the 4 threads sends 200 items, the 100 even numbers as entries and the 100 odd ones
    // as posted work, 800 in all.
    const int kThreads = 4, kEach = 200;
    static const char* const kNames[kThreads] = {"T0", "T1", "T2", "T3"};
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; t++)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; i++)
            {
                if (i % 2 == 0)
                    queue.Queue(kNames[t], i);
                else
                    queue.PostToMainThread([&, t, i] { seen[size_t(t)].push_back(i); });
            }
        });
    std::vector<std::vector<int>> delivered(kThreads);
    // The digit in the name picks the poster's list: "T2" goes to list 2. Both sets of lists are
    // touched only on the main thread while the posters run, so they need no lock.
    auto deliver = [&](const Entry& entry) { delivered[size_t(entry.name[1] - '0')].push_back(entry.value); };
    int frames = 0;
    // At most 8000 frames, so lost items end in a failed check rather than an endless loop.
    while (frames < 10 * kThreads * kEach)
    {
        queue.DeliverOnce(deliver);
        frames++;
        size_t total = 0;
        for (int t = 0; t < kThreads; t++)
            total += delivered[size_t(t)].size() + seen[size_t(t)].size();
        if (total == size_t(kThreads * kEach))
            break;
    }
    for (std::thread& poster : posters)
        poster.join();
    // The loop above can run out of frames before the posters are done. After the joins nothing
    // new can arrive, so this empties the queue for good.
    while (queue.DeliverOnce(deliver))
    {
    }
    for (int t = 0; t < kThreads; t++)
    {
        ASSERT_EQ(delivered[size_t(t)].size(), size_t(kEach / 2));
        ASSERT_EQ(seen[size_t(t)].size(), size_t(kEach / 2));
        for (int i = 0; i < kEach / 2; i++)
        {
            // Order is promised only within one poster and one kind of item: at index 3 its
            // entries hold 6 and its posted work 7.
            EXPECT_EQ(delivered[size_t(t)][size_t(i)], 2 * i);
            EXPECT_EQ(seen[size_t(t)][size_t(i)], 2 * i + 1);
        }
    }
}

TEST_F(GameCenterQueueTest, ATouchThatEndsOnAViewClosesIt)
{
    bool finished = false;
    // With no view open the touch is not taken.
    EXPECT_FALSE(GameKitHandleTouch(3));
    GKPresentLeaderboardView(std::string("main"), 1, [&] { finished = true; });
    ASSERT_TRUE(GameKitModalView().has_value());
    EXPECT_EQ(GameKitModalView()->category.value_or(""), "main");
    // The open view takes this touch too but stays open; only the later one closes it.
    EXPECT_TRUE(GameKitHandleTouch(0));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(GameKitHandleTouch(3));
    // The finish callback has run by the time the touch call returns, so no waiting is needed.
    EXPECT_TRUE(finished);
    EXPECT_FALSE(GameKitModalView().has_value());
}
