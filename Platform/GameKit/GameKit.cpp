/*
 * Plays a game service inside the process, answering from one state that GameKitConfigure fills
 * from JSON. A request copies its arguments into a job, which Later posts to a single worker
 * thread after the configured delay. The job takes gMutex, looks for a planned error, reads or
 * changes the state, releases the lock and calls the completion, so completions run on the worker
 * thread. Modal views bypass the worker: they are stored at once, and their callback runs on the
 * thread that dismisses them.
 */
#include "Platform/GameKit/GameKit.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

const char* const GKErrorDomain = "GKErrorDomain";

namespace
{
// Steady, so setting the system time neither hurries nor delays a queued job.
typedef std::chrono::steady_clock Clock;

// Completions run here, off the main thread, once they are due: one at a
// time, in the order they fall due (two due at once in the order they were
// made), so a test's requests complete in a known order.
class CompletionWorkers
{
public:
    // Joins the thread, since destroying a std::thread that is still joinable ends the process. A
    // running job finishes first; jobs still queued are dropped.
    ~CompletionWorkers() { Stop(); }

    // Starts the thread on first use and files the job under its due time. The worker is woken
    // each time because the new job may be due before the one it sleeps for: a job posted with
    // 0.01 s overtakes one just posted with 0.05 s.
    void Post(double delaySeconds, std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Threads.empty())
            m_Threads.emplace_back([this] { Run(); });
        Clock::time_point due =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delaySeconds));
        // The sequence number also keeps the keys unique; with the time alone, emplace would drop
        // a second job due at the same instant.
        m_Jobs.emplace(std::make_pair(due, m_Sequence++), std::move(job));
        m_Wake.notify_all();
    }

    // Returns once nothing is queued and nothing runs. A job that posts another prolongs the wait,
    // as the new one is in the map before the old one stops counting as running. Must not be
    // called from a job or completion, which would wait for its own end.
    void WaitIdle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return m_Jobs.empty() && m_Running == 0; });
    }

    // The lock is released before the join, because Run has to take it again to wake up and see
    // the flag. The flag is cleared after the join, so that a later Post can start a fresh thread.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
            m_Wake.notify_all();
        }
        for (std::thread& thread : m_Threads)
            thread.join();
        m_Threads.clear();
        m_Stopping = false;
    }

private:
    // Holds the mutex except while it waits or runs a job. After each wait it starts the loop
    // again instead of trusting the wake-up, so a stop, an earlier job or a spurious wake-up is
    // handled by the same checks.
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Stopping)
        {
            if (m_Jobs.empty())
            {
                m_Wake.wait(lock);
                continue;
            }
            auto first = m_Jobs.begin();
            if (first->first.first > Clock::now())
            {
                m_Wake.wait_until(lock, first->first.first);
                continue;
            }
            // The job leaves the map under the lock but runs without it, so that it can post
            // further jobs. m_Running stands for it meanwhile; otherwise WaitIdle would take the
            // empty map for idle.
            std::function<void()> job = std::move(first->second);
            m_Jobs.erase(first);
            m_Running++;
            lock.unlock();
            job();
            lock.lock();
            m_Running--;
            if (m_Jobs.empty() && m_Running == 0)
                m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::map<std::pair<Clock::time_point, uint64_t>, std::function<void()>> m_Jobs;
    uint64_t m_Sequence = 0;
    int m_Running = 0;
    bool m_Stopping = false;
    std::vector<std::thread> m_Threads;
};

struct PlayerEntry
{
    GKPlayer player;
    // Width and height only, as the pixels are made on request. Empty when the player has no
    // photo.
    std::optional<std::pair<int, int>> photo;
};

struct DescriptionEntry
{
    GKAchievementDescription description;
    std::optional<std::pair<int, int>> image;
};

struct LeaderboardEntry
{
    std::string category;
    std::optional<std::string> title;
    // Kept in the order they were added; ranks are worked out anew at each load.
    std::vector<GKScore> scores;
};

// All that the kit knows, guarded by gMutex. A default one describes a system without the service,
// as present stays false until GameKitConfigure is given an object.
struct GameKitState
{
    bool present = false;
    std::string systemVersion = "6.0";
    // Seconds between a request and its job.
    double delay = 0.05;
    std::string localID;
    std::optional<std::string> localAlias;
    bool underage = false;
    std::optional<std::pair<int, int>> localPhoto;
    bool authenticated = false;
    std::vector<PlayerEntry> players;
    std::vector<DescriptionEntry> descriptions;
    std::vector<GKAchievement> achievements;
    std::vector<LeaderboardEntry> leaderboards;
    // Keyed by operation name, such as "loadScores", and given on each request for it.
    std::map<std::string, GKError> errors;
    // Given once, ahead of an entry in errors.
    std::map<std::string, GKError> injected;
    std::optional<GKModalView> view;
    std::function<void()> viewDidFinish;
    bool touchOnView = false;
};

// Guards the state. It is not recursive: TakeError, FindPlayer, IsFriendOrLocal and the
// leaderboard's Load expect it to be held already, and callbacks are called after it is released.
std::mutex gMutex;

// Never destroyed: a completion still running while the process exits
// (the workers are joined then) reads it.
GameKitState& State()
{
    static GameKitState* state = new GameKitState();
    return *state;
}

CompletionWorkers& Workers()
{
    static CompletionWorkers workers;
    return workers;
}

double SecondsSince1970()
{
    using namespace std::chrono;
    // Wall clock time with fractions, unlike Clock, as these dates are stored in achievements and
    // scores.
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

// The error the operation gives now (kit lock held); an injected one is
// used once.
GKErrorPtr TakeError(const std::string& operation)
{
    GameKitState& state = State();
    auto injected = state.injected.find(operation);
    // With both kinds set for one operation, the first request gets the injected error and the
    // second the configured one.
    if (injected != state.injected.end())
    {
        GKErrorPtr error = std::make_shared<GKError>(injected->second);
        state.injected.erase(injected);
        return error;
    }
    auto configured = state.errors.find(operation);
    return configured != state.errors.end() ? std::make_shared<GKError>(configured->second) : nullptr;
}

// The delay is fixed at the time of the call, so GameKitSetDelay does not move jobs already
// queued. The kit lock is dropped before posting and is not held while the worker's own mutex is
// taken.
void Later(std::function<void()> job)
{
    double delay;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        delay = State().delay;
    }
    Workers().Post(delay, std::move(job));
}

// A missing key and a value of another type, such as null or a number, both count as no text.
std::optional<std::string> OptionalText(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Accepts just an array of two integers: [64, 48] gives a size, while [0, 48], [2000, 48] and [64]
// give none.
std::optional<std::pair<int, int>> Size(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
        !(*it)[1].is_number_integer())
        return std::nullopt;
    int width = (*it)[0].get<int>(), height = (*it)[1].get<int>();
    // Pictures of the size a device would hand out, never a huge allocation.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return std::nullopt;
    return std::make_pair(width, height);
}

GKScore ScoreFrom(const std::string& category, const nlohmann::json& entry)
{
    GKScore score;
    score.category = category;
    score.value = entry.value("value", int64_t(0));
    score.date = entry.value("date", 0.0);
    score.playerID = OptionalText(entry, "playerID");
    score.formattedValue = OptionalText(entry, "formattedValue");
    // A score without a text of its own shows its plain number, 1500 as "1500".
    if (!score.formattedValue)
        score.formattedValue = std::to_string(score.value);
    return score;
}

// With duplicate IDs the first entry wins. The pointer leads into the state's vector, so it is
// good only while the lock is held and the list unchanged.
const PlayerEntry* FindPlayer(const std::string& id)
{
    for (const PlayerEntry& entry : State().players)
        if (entry.player.playerID == id)
            return &entry;
    return nullptr;
}

bool IsFriendOrLocal(const std::optional<std::string>& id)
{
    if (!id)
        return false;
    // Tested by ID first, because the local player need not be in the list of players.
    if (*id == State().localID)
        return true;
    const PlayerEntry* player = FindPlayer(*id);
    return player != nullptr && player->player.isFriend;
}

// The picture a photo or image request answers; none without a size.
GKImagePtr PictureOfSize(const std::optional<std::pair<int, int>>& size)
{
    // Size never yields a zero width, so 0 here can only mean that there was no size.
    std::pair<int, int> wh = size.value_or(std::make_pair(0, 0));
    return wh.first > 0 ? GameKitTestImage(wh.first, wh.second) : nullptr;
}

// The platform's answer for a player or achievement without a picture.
GKErrorPtr MissingPicture(const std::optional<std::pair<int, int>>& size, const char* description)
{
    // The counterpart of PictureOfSize: for the same size, one of the two gives a result and the
    // other null.
    return size ? nullptr : std::make_shared<GKError>(GKError{GKErrorDomain, 3, description});
}

void ResetState(GameKitState& state)
{
    state = GameKitState();
}
} // namespace

// Writes the leaderboard's results on the worker thread, under the kit's
// lock.
struct GKLeaderboardAccess
{
    // Picks the board, filters its scores, ranks what is left and only then cuts out the requested
    // range. Ranks and m_MaxRange therefore count all the filtered scores: ranks 3 and 4 of ten
    // keep those numbers, and the maximum is 10. An unknown category gives an empty list, not an
    // error.
    static std::optional<std::vector<GKScore>> Load(GKLeaderboard& board)
    {
        GameKitState& state = State();
        const LeaderboardEntry* entry = nullptr;
        // There is no early exit, so among boards of the same category the last one is used.
        for (const LeaderboardEntry& candidate : state.leaderboards)
            if (board.m_Category && candidate.category == *board.m_Category)
                entry = &candidate;
        // The default leaderboard is the first one.
        if (!board.m_Category && !state.leaderboards.empty())
            entry = &state.leaderboards.front();
        // Cleared before the lookup result is checked, so that a board loaded earlier does not
        // keep old results when its category is not found.
        board.m_LocalPlayerScore.reset();
        board.m_MaxRange = 0;
        board.m_Title.reset();
        if (entry == nullptr)
            return std::vector<GKScore>();
        board.m_Title = entry->title;
        std::vector<GKScore> ranked;
        for (const GKScore& score : entry->scores)
        {
            // An explicit list of players replaces the scope test below, and a score without a
            // player ID cannot match it.
            if (board.m_HasPlayerIDs && (!score.playerID || std::find(board.m_PlayerIDs.begin(), board.m_PlayerIDs.end(),
                                                                     *score.playerID) == board.m_PlayerIDs.end()))
                continue;
            if (!board.m_HasPlayerIDs && board.m_PlayerScope == 1 && !IsFriendOrLocal(score.playerID))
                continue;
            ranked.push_back(score);
        }
        // Highest value first. The sort is stable, so equal values stay in stored order, and they
        // don't share a rank: 300, 200, 200 become 1, 2 and 3.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const GKScore& a, const GKScore& b) { return a.value > b.value; });
        for (size_t i = 0; i < ranked.size(); i++)
        {
            ranked[i].rank = int(i + 1);
            // The list is sorted by now, so the first hit is the local player's best score. It is
            // found even when it lies outside the requested range.
            if (ranked[i].playerID && *ranked[i].playerID == state.localID && !board.m_LocalPlayerScore)
                board.m_LocalPlayerScore = ranked[i];
        }
        board.m_MaxRange = uint32_t(ranked.size());
        std::vector<GKScore> window;
        // Locations count from 1, and anything lower is taken as 1. Location 3 with length 2
        // visits indices 2 and 3, which are ranks 3 and 4; with only three scores it stops after
        // rank 3.
        int first = std::max(board.m_RangeLocation, 1);
        for (int i = first - 1; i >= 0 && i < int(ranked.size()) && i < first - 1 + board.m_RangeLength; i++)
            window.push_back(ranked[size_t(i)]);
        return window;
    }
};

bool GKLocalPlayerClassExists()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return State().present;
}

std::string GameKitSystemVersion()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return State().systemVersion;
}

bool GKLocalPlayerIsAuthenticated()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return State().authenticated;
}

std::optional<std::string> GKLocalPlayerAlias()
{
    std::lock_guard<std::mutex> lock(gMutex);
    // The configured alias stays hidden until authentication has succeeded.
    return State().authenticated ? State().localAlias : std::nullopt;
}

std::optional<std::string> GKLocalPlayerPlayerID()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!State().authenticated)
        return std::nullopt;
    return State().localID;
}

bool GKLocalPlayerIsUnderage()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return State().authenticated && State().underage;
}

// The outcome is settled when the job runs; until then the previous sign-in state holds.
void GKLocalPlayerAuthenticate(std::function<void(GKErrorPtr)> completion)
{
    Later([completion] {
        GKErrorPtr error;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("authenticate");
            // A failed attempt also signs out a player who was signed in before.
            State().authenticated = error == nullptr;
        }
        // Called outside the lock's block, because a completion that asks
        // GKLocalPlayerIsAuthenticated takes the same lock.
        completion(error);
    });
}

void GKLocalPlayerLoadFriends(std::function<void(std::optional<std::vector<std::string>>, GKErrorPtr)> completion)
{
    Later([completion] {
        GKErrorPtr error;
        std::optional<std::vector<std::string>> ids;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("loadFriends");
            // A planned error takes precedence over this check.
            if (!error && !State().authenticated)
                error = std::make_shared<GKError>(GKError{GKErrorDomain, 6, "The local player is not authenticated."});
            if (!error)
            {
                // From here an empty list means no friends, while a failure leaves the optional
                // empty.
                ids.emplace();
                for (const PlayerEntry& entry : State().players)
                    if (entry.player.isFriend)
                        ids->push_back(entry.player.playerID);
            }
        }
        completion(ids, error);
    });
}

// Answers in the order of the request and skips unknown IDs without an error: asking for A, X and
// B when X is unknown gives A and B. The local player is found only if also listed among the
// players.
void GKPlayerLoadPlayers(const std::vector<std::string>& ids,
                         std::function<void(std::optional<std::vector<GKPlayer>>, GKErrorPtr)> completion)
{
    Later([ids, completion] {
        GKErrorPtr error;
        std::optional<std::vector<GKPlayer>> players;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("loadPlayers");
            if (!error)
            {
                players.emplace();
                for (const std::string& id : ids)
                    if (const PlayerEntry* entry = FindPlayer(id))
                        players->push_back(entry->player);
            }
        }
        completion(players, error);
    });
}

void GKPlayerLoadPhoto(const std::string& playerID, std::function<void(GKImagePtr, GKErrorPtr)> completion)
{
    Later([playerID, completion] {
        GKErrorPtr error;
        std::optional<std::pair<int, int>> size;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("loadPhoto");
            if (playerID == State().localID)
                size = State().localPhoto;
            else if (const PlayerEntry* entry = FindPlayer(playerID))
                size = entry->photo;
        }
        // A planned error comes without a picture, a known size gives a picture without an error,
        // and anything else, an unknown player included, gives error 3. The pixels are made after
        // the lock is released.
        completion(error ? nullptr : PictureOfSize(size), error ? error : MissingPicture(size, "The player has no photo."));
    });
}

void GKAchievementDescriptionLoad(std::function<void(std::vector<GKAchievementDescription>, GKErrorPtr)> completion)
{
    Later([completion] {
        GKErrorPtr error;
        std::vector<GKAchievementDescription> descriptions;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("loadAchievementDescriptions");
            if (!error)
                for (const DescriptionEntry& entry : State().descriptions)
                    descriptions.push_back(entry.description);
        }
        completion(descriptions, error);
    });
}

void GKAchievementDescriptionLoadImage(const std::string& identifier,
                                       std::function<void(GKImagePtr, GKErrorPtr)> completion)
{
    Later([identifier, completion] {
        GKErrorPtr error;
        std::optional<std::pair<int, int>> size;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("loadAchievementImage");
            // The last entry with this identifier decides, as the loop does not stop at a match.
            for (const DescriptionEntry& entry : State().descriptions)
                if (entry.description.identifier == identifier)
                    size = entry.image;
        }
        completion(error ? nullptr : PictureOfSize(size), error ? error : MissingPicture(size, "The achievement has no image."));
    });
}

// On an error the list handed over is empty, so the caller has to look at the error to tell this
// from no achievements.
void GKAchievementLoad(std::function<void(std::vector<GKAchievement>, GKErrorPtr)> completion)
{
    Later([completion] {
        GKErrorPtr error;
        std::vector<GKAchievement> achievements;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("loadAchievements");
            if (!error)
                achievements = State().achievements;
        }
        completion(achievements, error);
    });
}

// Replaces the stored record with the same identifier or adds a new one. Progress is not compared:
// reporting 50 percent after 80 stores 50.
void GKAchievementReport(const GKAchievement& achievement, std::function<void(GKErrorPtr)> completion)
{
    Later([achievement, completion] {
        GKErrorPtr error;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("reportAchievement");
            if (!error)
            {
                std::vector<GKAchievement>& all = State().achievements;
                auto it = std::find_if(all.begin(), all.end(), [&](const GKAchievement& a) {
                    return a.identifier == achievement.identifier;
                });
                // A copy, since values captured by this lambda are const. Its date becomes the
                // time the job runs, whatever the caller set.
                GKAchievement reported = achievement;
                reported.lastReportedDate = SecondsSince1970();
                if (it != all.end())
                    *it = reported;
                else
                    all.push_back(reported);
            }
        }
        completion(error);
    });
}

void GKAchievementResetAll(std::function<void(GKErrorPtr)> completion)
{
    Later([completion] {
        GKErrorPtr error;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("resetAchievements");
            if (!error)
                State().achievements.clear();
        }
        completion(error);
    });
}

// Adds an entry on each report and replaces none, so a player can hold several ranks on one board.
void GKScoreReport(const GKScore& score, std::function<void(GKErrorPtr)> completion)
{
    Later([score, completion] {
        GKErrorPtr error;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("reportScore");
            if (!error)
            {
                GKScore reported = score;
                reported.date = SecondsSince1970();
                // The score is filed under the local player, whatever ID the caller filled in.
                reported.playerID = State().localID;
                if (!reported.formattedValue)
                    reported.formattedValue = std::to_string(reported.value);
                LeaderboardEntry* entry = nullptr;
                for (LeaderboardEntry& candidate : State().leaderboards)
                    if (score.category && candidate.category == *score.category)
                        entry = &candidate;
                // An unknown category gets a board without a title. It goes at the end, so it
                // becomes the default board only if there was none before.
                if (entry == nullptr)
                {
                    State().leaderboards.push_back(LeaderboardEntry{score.category.value_or(""), std::nullopt, {}});
                    // Fetched after the push_back, which may move the vector's elements.
                    entry = &State().leaderboards.back();
                }
                entry->scores.push_back(reported);
            }
        }
        completion(error);
    });
}

void GKLeaderboard::loadScores(std::function<void(std::optional<std::vector<GKScore>>, GKErrorPtr)> completion)
{
    // Counts the load from the call until just before its completion, which therefore no longer
    // sees its own load as pending.
    m_Loads++;
    // Keeps the board alive until the job has run, even if the caller lets go of it. This requires
    // the board to be owned by a shared_ptr.
    std::shared_ptr<GKLeaderboard> self = shared_from_this();
    Later([self, completion] {
        GKErrorPtr error;
        std::optional<std::vector<GKScore>> scores;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            error = TakeError("loadScores");
            if (!error)
                scores = GKLeaderboardAccess::Load(*self);
        }
        self->m_Loads--;
        completion(scores, error);
    });
}

// A view presented while another is up takes its place, and the earlier callback is then not
// called.
void GKPresentAchievementView(std::function<void()> didFinish)
{
    std::lock_guard<std::mutex> lock(gMutex);
    State().view = GKModalView{"achievements", std::nullopt, 0};
    State().viewDidFinish = std::move(didFinish);
}

void GKPresentLeaderboardView(const std::optional<std::string>& category, int timeScope,
                              std::function<void()> didFinish)
{
    std::lock_guard<std::mutex> lock(gMutex);
    State().view = GKModalView{"leaderboard", category, timeScope};
    State().viewDidFinish = std::move(didFinish);
}

// Tells whether a view took the touch: true in every phase while one is up, including the ended
// phase that closes it. The check has its own block because GameKitDismissModalView locks the
// mutex again.
bool GameKitHandleTouch(int phase)
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!State().view)
            return false;
    }
    // The touch phases: 3 ended, 4 cancelled.
    if (phase == 3)
        GameKitDismissModalView();
    return true;
}

// Clears the view and takes its callback under the lock, then calls it without the lock, so the
// callback can present another view. A second dismissal finds no view and returns false.
bool GameKitDismissModalView()
{
    std::function<void()> didFinish;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!State().view)
            return false;
        State().view.reset();
        didFinish = std::move(State().viewDidFinish);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        State().viewDidFinish = nullptr;
    }
    if (didFinish)
        didFinish();
    return true;
}

std::optional<GKModalView> GameKitModalView()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return State().view;
}

// Waits first, so that queued requests finish against the old settings, and locks only afterwards,
// since those jobs need the lock. Settings that are not an object, such as null, leave the kit
// absent with its defaults.
void GameKitConfigure(const nlohmann::json& settings)
{
    Workers().WaitIdle();
    std::lock_guard<std::mutex> lock(gMutex);
    GameKitState& state = State();
    ResetState(state);
    if (!settings.is_object())
        return;
    state.present = true;
    state.systemVersion = settings.value("systemVersion", std::string("6.0"));
    double delay = settings.value("delay", 0.05);
    // A delay of 0 is kept, while -1 or 60 falls back to 0.05.
    state.delay = delay >= 0.0 && delay < 60.0 ? delay : 0.05;
    const nlohmann::json local = settings.value("localPlayer", nlohmann::json::object());
    if (local.is_object())
    {
        state.localID = local.value("playerID", std::string("G:0"));
        state.localAlias = OptionalText(local, "alias");
        state.underage = local.value("underage", false);
        state.localPhoto = Size(local, "photo");
    }
    else
    {
        state.localID = "G:0";
    }
    // The list is a copy that the range-for keeps alive for the whole loop. Entries that are not
    // objects are skipped.
    for (const nlohmann::json& entry : settings.value("players", nlohmann::json::array()))
        if (entry.is_object())
            state.players.push_back(PlayerEntry{GKPlayer{entry.value("playerID", std::string()),
                                                         OptionalText(entry, "alias"), entry.value("friend", false)},
                                                Size(entry, "photo")});
    for (const nlohmann::json& entry : settings.value("achievementDescriptions", nlohmann::json::array()))
        if (entry.is_object())
            state.descriptions.push_back(DescriptionEntry{
                GKAchievementDescription{entry.value("identifier", std::string()), OptionalText(entry, "title"),
                                         OptionalText(entry, "achievedDescription"),
                                         OptionalText(entry, "unachievedDescription"), entry.value("hidden", false),
                                         entry.value("maximumPoints", 0)},
                Size(entry, "image")});
    for (const nlohmann::json& entry : settings.value("achievements", nlohmann::json::array()))
        if (entry.is_object())
        {
            GKAchievement achievement;
            achievement.identifier = entry.value("identifier", std::string());
            achievement.percentComplete = entry.value("percentComplete", 0.0);
            achievement.hidden = entry.value("hidden", false);
            achievement.lastReportedDate = entry.value("lastReportedDate", 0.0);
            state.achievements.push_back(achievement);
        }
    for (const nlohmann::json& entry : settings.value("leaderboards", nlohmann::json::array()))
        if (entry.is_object())
        {
            LeaderboardEntry board{entry.value("category", std::string()), OptionalText(entry, "title"), {}};
            for (const nlohmann::json& score : entry.value("scores", nlohmann::json::array()))
                if (score.is_object())
                    board.scores.push_back(ScoreFrom(board.category, score));
            state.leaderboards.push_back(board);
        }
    // Held in a variable because begin and end must come from the same object, and each call of
    // value returns a new copy.
    const nlohmann::json errors = settings.value("errors", nlohmann::json::object());
    if (errors.is_object())
        for (auto it = errors.begin(); it != errors.end(); ++it)
            if (it->is_object())
                state.errors[it.key()] =
                    GKError{GKErrorDomain, it->value("code", 1), it->value("description", std::string("Failed."))};
}

// The error waits for the next job of that operation to run, which may be one already queued.
// Injecting again before then replaces it.
void GameKitInjectError(const std::string& operation, int code, const std::string& description)
{
    std::lock_guard<std::mutex> lock(gMutex);
    State().injected[operation] = GKError{GKErrorDomain, code, description};
}

void GameKitSetDelay(double seconds)
{
    std::lock_guard<std::mutex> lock(gMutex);
    State().delay = seconds;
}

// Completions run inside their jobs, so they have returned as well by the time this does.
void GameKitWaitIdle()
{
    Workers().WaitIdle();
}

std::vector<GKAchievement> GameKitReportedAchievements()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return State().achievements;
}

// Gives the scores as stored, in the order added. Load ranks copies, so the ranks it assigns do
// not show up here.
std::vector<GKScore> GameKitScores(const std::string& category)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (const LeaderboardEntry& entry : State().leaderboards)
        if (entry.category == category)
            return entry.scores;
    return {};
}

GKImagePtr GameKitTestImage(int width, int height)
{
    auto image = std::make_shared<GKImage>();
    image->width = width;
    image->height = height;
    image->pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            // The colour follows from the position, so a flipped or shifted picture can be told
            // apart. Pixel (5, 3) has red 5, green 3 and blue 5 ^ 3 = 6, stored as 0xFF060305. The
            // pattern repeats every 256 pixels.
            uint32_t r = uint32_t(x) & 255, g = uint32_t(y) & 255, b = uint32_t(x ^ y) & 255;
            // Bytes in memory order R, G, B, A.
            image->pixels[size_t(y) * size_t(width) + size_t(x)] = r | (g << 8) | (b << 16) | (0xFFu << 24);
        }
    return image;
}
