/*
 * Each function here is the native end of one script call: it converts the managed arguments and
 * passes them to the Game Center functions or straight to the kit. Strings and arrays are copied
 * into standard library types before the call, so the requests hold no managed text of the caller.
 * Questions such as the user name answer through the return value, while loads and reports return
 * nothing and answer later through the platform's static methods. No state is kept here, and the
 * scripts can reach these functions only after RegisterGameCenterBindings has run.
 */
#include "PlatformDependent/iPhonePlayer/GameCenterBindings.h"

#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
// Keeps null apart from empty: a null string gives no value, while "" gives a value that holds an
// empty string. Callers use this for the category, where no value means that none was named.
std::optional<std::string> OptionalString(ScriptingStringPtr text)
{
    if (text == nullptr)
        return std::nullopt;
    return ScriptingStringToStdString(text);
}

// A null element becomes an empty ID.
std::vector<std::string> StringList(ScriptingArrayPtr array)
{
    std::vector<std::string> list;
    // A null array gives an empty list, so a caller that must tell the two apart has to test for
    // null first, as Internal_LoadUsers does.
    if (array == nullptr)
        return list;
    int count = GetScriptingArraySize(array);
    for (int i = 0; i < count; i++)
    {
        ScriptingStringPtr text = (ScriptingStringPtr)GetScriptingArrayObject(array, size_t(i));
        // Pushing an empty string for null keeps size and positions: {"a", null, "b"} becomes
        // {"a", "", "b"}.
        list.push_back(text != nullptr ? ScriptingStringToStdString(text) : std::string());
    }
    return list;
}

void GameCenterPlatform_Internal_Authenticate()
{
    GameCenterAuthenticate();
}

ScriptingBool GameCenterPlatform_Internal_Authenticated()
{
    return GameCenterLocalPlayerAuthenticated();
}

ScriptingStringPtr GameCenterPlatform_Internal_UserName()
{
    // Availability is tested first, so the kit is not asked on a device without Game Center. That
    // case and a player without an alias both end as empty text.
    return ScriptingStringFromStdString(GameCenterAvailable() ? GKLocalPlayerAlias().value_or("") : "");
}

ScriptingStringPtr GameCenterPlatform_Internal_UserID()
{
    // Same order as for the name: the kit is asked only when it is available, and a missing ID
    // becomes empty text.
    return ScriptingStringFromStdString(GameCenterAvailable() ? GKLocalPlayerPlayerID().value_or("") : "");
}

ScriptingBool GameCenterPlatform_Internal_Underage()
{
    // The && stops before the kit call when Game Center is absent, so such a device reports false.
    return GameCenterAvailable() && GKLocalPlayerIsUnderage();
}

ScriptingObjectPtr GameCenterPlatform_Internal_UserImage()
{
    return GameCenterLocalPlayerImage();
}

void GameCenterPlatform_Internal_LoadFriends()
{
    GameCenterLoadFriends();
}

void GameCenterPlatform_Internal_LoadUsers(ScriptingArrayPtr userIDs)
{
    // Null and an empty array take different paths: null is passed as no list, which is answered
    // at once, while an empty array is passed as a list with no IDs.
    if (userIDs == nullptr)
        GameCenterLoadUsers(std::nullopt);
    else
        GameCenterLoadUsers(StringList(userIDs));
}

void GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    GameCenterLoadAchievementDescriptions();
}

void GameCenterPlatform_Internal_LoadAchievements()
{
    GameCenterLoadAchievements();
}

void GameCenterPlatform_Internal_ReportProgress(ScriptingStringPtr id, double progress)
{
    // The request takes a plain string, so a null ID is sent on as an empty one, unlike the
    // category of a score, which can stay absent.
    GameCenterReportProgress(id != nullptr ? ScriptingStringToStdString(id) : std::string(), progress);
}

void GameCenterPlatform_Internal_ResetAllAchievements()
{
    GameCenterResetAllAchievements();
}

// Managed bools are one byte: only the low byte of the register is theirs.
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(ScriptingBool value)
{
    GameCenterShowDefaultAchievementBanner((value & 0xFF) != 0);
}

void GameCenterPlatform_Internal_ReportScore(int64_t value, ScriptingStringPtr category)
{
    // The score keeps its full 64 bits; a null category travels on as no category.
    GameCenterReportScore(value, OptionalString(category));
}

void GameCenterPlatform_Internal_LoadScores(ScriptingStringPtr category)
{
    GameCenterLoadScores(OptionalString(category));
}

void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    // The callback is empty, so nothing is reported to the scripts through it.
    GKPresentAchievementView([] {});
}

// The default leaderboard: no category, and the view's own time scope.
void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    GKPresentLeaderboardView(std::nullopt, 2, [] {});
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr category, int timeScope)
{
    // A null category reaches the view as no category, just as in Internal_ShowLeaderboardUI, but
    // here the time scope is the caller's.
    GKPresentLeaderboardView(OptionalString(category), timeScope, [] {});
}

void GcLeaderboard_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category, int from, int count,
                                       int playerScope, int timeScope)
{
    // Every load gets a fresh kit object, so an earlier load of the same owner shares no kit state
    // with it. The shared pointer lets the load hold the object after this function has returned.
    GameCenterStartLeaderboardLoad(self, std::make_shared<GKLeaderboard>(), OptionalString(category), from, count,
                                   playerScope, timeScope);
}

void GcLeaderboard_Internal_LoadScoresWithUsers(ScriptingObjectPtr self, ScriptingStringPtr category, int timeScope,
                                                ScriptingArrayPtr userIDs)
{
    // The scripts give no range or player scope on this path, so 1, 10 and 0 are filled in for
    // from, count and playerScope. The players come from the ID list instead, and a null array
    // counts as an empty list.
    GameCenterStartLeaderboardLoad(self, std::make_shared<GKLeaderboard>(StringList(userIDs)),
                                   OptionalString(category), 1, 10, 0, timeScope);
}

ScriptingBool GcLeaderboard_Loading(ScriptingObjectPtr self)
{
    // The managed object itself is the key: the state asked for is that of the record belonging to
    // this owner.
    return GameCenterLeaderboardLoading(self);
}

void GcLeaderboard_Dispose(ScriptingObjectPtr self)
{
    GameCenterDisposeLeaderboard(self);
}
} // namespace

// Ties the managed method names to the functions above. The casts to const void* drop the
// signatures, so the compiler can't check them: parameter types and order must be kept equal to
// the managed declarations by hand.
void RegisterGameCenterBindings()
{
// The prefixes join with the literal that follows, so GC_LEADERBOARD "Loading" becomes one name
// ending in "GcLeaderboard::Loading". Both are undefined again after the table.
#define GC_PLATFORM "TavroEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define GC_LEADERBOARD "TavroEngine.SocialPlatforms.GameCenter.GcLeaderboard::"
    // Static, so the table outlives this call.
    static const InternalCallEntry kCalls[] = {
        {GC_PLATFORM "Internal_Authenticate", (const void*)&GameCenterPlatform_Internal_Authenticate},
        {GC_PLATFORM "Internal_Authenticated", (const void*)&GameCenterPlatform_Internal_Authenticated},
        {GC_PLATFORM "Internal_UserName", (const void*)&GameCenterPlatform_Internal_UserName},
        {GC_PLATFORM "Internal_UserID", (const void*)&GameCenterPlatform_Internal_UserID},
        {GC_PLATFORM "Internal_Underage", (const void*)&GameCenterPlatform_Internal_Underage},
        {GC_PLATFORM "Internal_UserImage", (const void*)&GameCenterPlatform_Internal_UserImage},
        {GC_PLATFORM "Internal_LoadFriends", (const void*)&GameCenterPlatform_Internal_LoadFriends},
        {GC_PLATFORM "Internal_LoadUsers", (const void*)&GameCenterPlatform_Internal_LoadUsers},
        {GC_PLATFORM "Internal_LoadAchievementDescriptions",
         (const void*)&GameCenterPlatform_Internal_LoadAchievementDescriptions},
        {GC_PLATFORM "Internal_LoadAchievements", (const void*)&GameCenterPlatform_Internal_LoadAchievements},
        {GC_PLATFORM "Internal_ReportProgress", (const void*)&GameCenterPlatform_Internal_ReportProgress},
        {GC_PLATFORM "Internal_ResetAllAchievements", (const void*)&GameCenterPlatform_Internal_ResetAllAchievements},
        {GC_PLATFORM "Internal_ShowDefaultAchievementBanner",
         (const void*)&GameCenterPlatform_Internal_ShowDefaultAchievementBanner},
        {GC_PLATFORM "Internal_ReportScore", (const void*)&GameCenterPlatform_Internal_ReportScore},
        {GC_PLATFORM "Internal_LoadScores", (const void*)&GameCenterPlatform_Internal_LoadScores},
        {GC_PLATFORM "Internal_ShowAchievementsUI", (const void*)&GameCenterPlatform_Internal_ShowAchievementsUI},
        {GC_PLATFORM "Internal_ShowLeaderboardUI", (const void*)&GameCenterPlatform_Internal_ShowLeaderboardUI},
        {GC_PLATFORM "Internal_ShowSpecificLeaderboardUI",
         (const void*)&GameCenterPlatform_Internal_ShowSpecificLeaderboardUI},
        {GC_LEADERBOARD "Internal_LoadScores", (const void*)&GcLeaderboard_Internal_LoadScores},
        {GC_LEADERBOARD "Internal_LoadScoresWithUsers", (const void*)&GcLeaderboard_Internal_LoadScoresWithUsers},
        {GC_LEADERBOARD "Loading", (const void*)&GcLeaderboard_Loading},
        {GC_LEADERBOARD "Dispose", (const void*)&GcLeaderboard_Dispose},
    };
#undef GC_PLATFORM
#undef GC_LEADERBOARD
    RegisterInternalCalls(kCalls);
}
