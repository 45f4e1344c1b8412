#pragma once
// The native side of the scripts' Game Center platform on the game-service
// kit (Platform/GameKit). Results go to static methods of
// TavroEngine.SocialPlatforms.GameCenter.GameCenterPlatform (and to the
// GcLeaderboard that asked) by name, always on the main thread: the kit's
// completions are handed over through the callback queue, where the records
// are filled and the textures made; the answers the scripts hear through
// their callbacks are queued and delivered one per frame. The internal
// calls are in GameCenterBindings.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingTypes.h"

class GKLeaderboard;

// The player loop's step, once per frame on the main thread.
void DeliverGameCenterCallbacks();

// Forgets the state, the achievement cache and everything queued (the
// device kits call it when they are configured again).
void ResetGameCenter();

// Whether the device has Game Center (the kit exists, system 4.1 or later).
bool GameCenterAvailable();
bool GameCenterLocalPlayerAuthenticated();
// The local player's image: the photo once authenticated, else a new
// placeholder.
ScriptingObjectPtr GameCenterLocalPlayerImage();

// Requests; each answers through the platform's static methods.
void GameCenterAuthenticate();
void GameCenterLoadFriends();
// None: the users callback comes at once.
void GameCenterLoadUsers(const std::optional<std::vector<std::string>>& ids);
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
void GameCenterReportProgress(const std::string& id, double progress);
void GameCenterResetAllAchievements();
void GameCenterShowDefaultAchievementBanner(bool show);
void GameCenterReportScore(int64_t value, const std::optional<std::string>& category);
// The best score of a category, to ScoreLoaderCallbackWrapper.
void GameCenterLoadScores(const std::optional<std::string>& category);

// The loads of a managed GcLeaderboard (its native record in
// "m_NativeRecord"): a new load replaces the object's earlier record,
// and a disposed record's load ends without touching its owner.
void GameCenterStartLeaderboardLoad(ScriptingObjectPtr owner, const std::shared_ptr<GKLeaderboard>& leaderboard,
                                    const std::optional<std::string>& category, int from, int count, int playerScope,
                                    int timeScope);
bool GameCenterLeaderboardLoading(ScriptingObjectPtr owner);
void GameCenterDisposeLeaderboard(ScriptingObjectPtr owner);
