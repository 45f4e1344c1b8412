#pragma once
// Our simulated game-service kit in place of the platform's GameKit: the
// local player, friends and other players, achievements and their
// descriptions, leaderboards, photos and the two service views. It answers
// from the "gameCenter" section of the device kits' settings file:
//
//   "gameCenter": {
//     "systemVersion": "6.0", "delay": 0.05,
//     "localPlayer": {"playerID": "G:1", "alias": "Me", "underage": false,
//                     "photo": [64, 64]},
//     "players": [{"playerID": "G:2", "alias": "Ann", "friend": true,
//                  "photo": [32, 32]}],
//     "achievementDescriptions": [{"identifier": "first", "title": "...",
//         "achievedDescription": "...", "unachievedDescription": "...",
//         "hidden": false, "maximumPoints": 10, "image": [16, 16]}],
//     "achievements": [{"identifier": "first", "percentComplete": 50,
//                       "hidden": false, "lastReportedDate": 1300000000}],
//     "leaderboards": [{"category": "main", "title": "...",
//         "scores": [{"playerID": "G:2", "value": 300, "date": 1300000000}]}],
//     "errors": {"loadScores": {"code": 3, "description": "..."}}}
//
// Without the section the class "GKLocalPlayer" does not exist. Every
// request completes on the kit's worker thread, "delay" seconds after it
// was made, in the order the completions fall due;
// an operation named in "errors" (or given one by GameKitInjectError) fails
// with that error. Photos and images are generated RGBA pictures of the
// size given (none without one). The views are a modal overlay over the
// game's view, closed by a touch on it or by GameKitDismissModalView; their
// delegates hear the close on the main thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The domain of the kit's own errors.
extern const char* const GKErrorDomain;

struct GKError
{
    std::string domain;
    int code;
    std::string localizedDescription;
};
typedef std::shared_ptr<const GKError> GKErrorPtr;

// A picture as 32-bit RGBA rows, bottom row first.
struct GKImage
{
    int width;
    int height;
    std::vector<uint32_t> pixels;
};
typedef std::shared_ptr<const GKImage> GKImagePtr;

struct GKPlayer
{
    std::string playerID;
    std::optional<std::string> alias;
    bool isFriend;
};

struct GKAchievementDescription
{
    std::string identifier;
    std::optional<std::string> title;
    std::optional<std::string> achievedDescription;
    std::optional<std::string> unachievedDescription;
    bool hidden;
    int maximumPoints;
};

struct GKAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    // Seconds since 1970-01-01 UTC.
    double lastReportedDate = 0.0;
    bool showsCompletionBanner = false;
    bool isCompleted() const { return percentComplete >= 100.0; }
};

struct GKScore
{
    std::optional<std::string> category;
    int64_t value = 0;
    // Seconds since 1970-01-01 UTC.
    double date = 0.0;
    std::optional<std::string> formattedValue;
    std::optional<std::string> playerID;
    int rank = 0;
};

// Whether the class "GKLocalPlayer" exists; the system version the device
// reports.
bool GKLocalPlayerClassExists();
std::string GameKitSystemVersion();

// The local player. Reads are answered from the main thread's view of the
// player; authentication changes it when its completion is made.
bool GKLocalPlayerIsAuthenticated();
std::optional<std::string> GKLocalPlayerAlias();
std::optional<std::string> GKLocalPlayerPlayerID();
bool GKLocalPlayerIsUnderage();
void GKLocalPlayerAuthenticate(std::function<void(GKErrorPtr)> completion);
// The friends' player IDs; none (nil) on an error.
void GKLocalPlayerLoadFriends(std::function<void(std::optional<std::vector<std::string>>, GKErrorPtr)> completion);

// Players by ID, in the order asked (unknown IDs are left out); none on an
// error.
void GKPlayerLoadPlayers(const std::vector<std::string>& ids,
                         std::function<void(std::optional<std::vector<GKPlayer>>, GKErrorPtr)> completion);
// The player's small photo; none with an error (code 3: no photo set up).
void GKPlayerLoadPhoto(const std::string& playerID, std::function<void(GKImagePtr, GKErrorPtr)> completion);

void GKAchievementDescriptionLoad(std::function<void(std::vector<GKAchievementDescription>, GKErrorPtr)> completion);
void GKAchievementDescriptionLoadImage(const std::string& identifier,
                                       std::function<void(GKImagePtr, GKErrorPtr)> completion);
void GKAchievementLoad(std::function<void(std::vector<GKAchievement>, GKErrorPtr)> completion);
void GKAchievementReport(const GKAchievement& achievement, std::function<void(GKErrorPtr)> completion);
void GKAchievementResetAll(std::function<void(GKErrorPtr)> completion);
void GKScoreReport(const GKScore& score, std::function<void(GKErrorPtr)> completion);

// One leaderboard query. Its settings are made on the main thread before
// `loadScores`; the results are set before the completion runs and stay
// with the leaderboard, which the completion holds until it has run.
class GKLeaderboard : public std::enable_shared_from_this<GKLeaderboard>
{
public:
    GKLeaderboard() {}
    explicit GKLeaderboard(const std::vector<std::string>& playerIDs) : m_PlayerIDs(playerIDs), m_HasPlayerIDs(true)
    {
    }

    void setCategory(const std::optional<std::string>& category) { m_Category = category; }
    void setTimeScope(int scope) { m_TimeScope = scope; }
    void setPlayerScope(int scope) { m_PlayerScope = scope; }
    void setRange(int location, int length)
    {
        m_RangeLocation = location;
        m_RangeLength = length;
    }
    const std::optional<std::string>& category() const { return m_Category; }
    int timeScope() const { return m_TimeScope; }
    int playerScope() const { return m_PlayerScope; }
    int rangeLocation() const { return m_RangeLocation; }
    int rangeLength() const { return m_RangeLength; }
    bool isLoading() const { return m_Loads.load() > 0; }

    void loadScores(std::function<void(std::optional<std::vector<GKScore>>, GKErrorPtr)> completion);

    // Results of the last load.
    const std::optional<GKScore>& localPlayerScore() const { return m_LocalPlayerScore; }
    uint32_t maxRange() const { return m_MaxRange; }
    const std::optional<std::string>& title() const { return m_Title; }

private:
    friend struct GKLeaderboardAccess;
    std::optional<std::string> m_Category;
    int m_TimeScope = 2;
    int m_PlayerScope = 0;
    int m_RangeLocation = 1;
    int m_RangeLength = 10;
    std::vector<std::string> m_PlayerIDs;
    bool m_HasPlayerIDs = false;
    std::atomic<int> m_Loads{0};
    std::optional<GKScore> m_LocalPlayerScore;
    uint32_t m_MaxRange = 0;
    std::optional<std::string> m_Title;
};

// The service views, shown modally over the game's view; the finish
// function runs on the main thread when the view is closed.
struct GKModalView
{
    std::string kind; // "achievements" or "leaderboard"
    std::optional<std::string> category;
    int timeScope;
};
void GKPresentAchievementView(std::function<void()> didFinish);
void GKPresentLeaderboardView(const std::optional<std::string>& category, int timeScope,
                              std::function<void()> didFinish);
// A touch in the window; true when a modal view took it (a touch that ends
// on the overlay closes the view).
bool GameKitHandleTouch(int phase);

// The kit's settings (the "gameCenter" section); replaces earlier ones and
// waits for the requests under way.
void GameKitConfigure(const nlohmann::json& settings);

// Test controls.
// The next request of that operation ("authenticate", "loadFriends",
// "loadPlayers", "loadPhoto", "loadAchievementDescriptions",
// "loadAchievementImage", "loadAchievements", "reportAchievement",
// "resetAchievements", "reportScore", "loadScores") fails with this error.
void GameKitInjectError(const std::string& operation, int code, const std::string& description);
// Seconds between a request and its completion.
void GameKitSetDelay(double seconds);
// Waits until every completion made so far has run.
void GameKitWaitIdle();
// The view on screen; none without one.
std::optional<GKModalView> GameKitModalView();
// Closes the view on screen, as a touch on it does; false without one.
bool GameKitDismissModalView();
// What the service holds now.
std::vector<GKAchievement> GameKitReportedAchievements();
std::vector<GKScore> GameKitScores(const std::string& category);
// The test picture of that size: at (x, y), red = x & 255, green = y & 255,
// blue = (x ^ y) & 255, alpha 255.
GKImagePtr GameKitTestImage(int width, int height);
