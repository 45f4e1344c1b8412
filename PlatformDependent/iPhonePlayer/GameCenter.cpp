/*
 * Connects the scripts' social platform class to GameKit: each request starts an asynchronous load
 * or report, and its completion is posted to the main thread, where results become managed
 * records, textures and arrays. Data is handed to the scripts by direct static calls, while most
 * closing callbacks go into a queue that DeliverGameCenterCallbacks empties later, so scripts find
 * the data in place when they are told. One GameCenterState holds availability, the local player's
 * image and the achievement cache. Leaderboard loads started by a managed object keep a native
 * record in a field of that object, through which they can be cancelled.
 */
#include "PlatformDependent/iPhonePlayer/GameCenter.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/iPhonePlayer/GameCenterCallbackQueue.h"
#include "PlatformDependent/iPhonePlayer/NativeReleaseQueue.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Names the field of the managed leaderboard object that stores a GcLeaderboardNative pointer.
// Starting, asking and disposing all go through it and must agree on the name.
const char* const kLeaderboardField = "m_NativeRecord";

struct GameCenterState
{
    // Set by the first GetGameCenterState call, so `available` is worked out once and then kept
    // until ResetGameCenter.
    bool initialized = false;
    bool available = false;
    // The local player's image; a native texture, looked up again on use.
    PPtr<Texture2D> localPlayerImage;
    // Filled by the first successful achievement load.
    std::optional<std::map<std::string, GKAchievement>> achievementCache;
    // Copied into achievements that ReportProgress adds to the cache; those already cached keep
    // their own setting.
    bool defaultAchievementBanner = false;
};

// Gives the state without working out availability. FillCache, SetLocalPlayerImage and
// ResetGameCenter use it because they only store values.
GameCenterState& RawState()
{
    static GameCenterState state;
    return state;
}

// Dotted version texts compared number by number ("4.10" is above "4.9"),
// as the platform's numeric comparison does.
std::vector<long> VersionParts(const std::string& text)
{
    std::vector<long> parts;
    size_t start = 0;
    // With <= a text that ends in a dot still yields a last, empty part: "5." becomes 5 and 0.
    // strtol reads leading digits and gives 0 when there are none, so odd texts never fail.
    while (start <= text.size())
    {
        size_t dot = text.find('.', start);
        std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        parts.push_back(std::strtol(part.c_str(), nullptr, 10));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

bool VersionAtLeast(const std::string& version, const char* wanted)
{
    std::vector<long> have = VersionParts(version), want = VersionParts(wanted);
    for (size_t i = 0; i < have.size() || i < want.size(); i++)
    {
        // Missing parts count as 0, which makes "5" equal to "5.0". The first difference decides:
        // for "4.10" against "4.9" the 4s match and 10 > 9 gives true.
        long a = i < have.size() ? have[i] : 0, b = i < want.size() ? want[i] : 0;
        if (a != b)
            return a > b;
    }
    return true;
}

bool SystemVersionAtLeast(const char* version)
{
    return VersionAtLeast(GameKitSystemVersion(), version);
}

GameCenterState& GetGameCenterState()
{
    GameCenterState& state = RawState();
    if (!state.initialized)
    {
        // Marked before the check, so the warning is printed once and not on each call.
        state.initialized = true;
        state.available = GKLocalPlayerClassExists() && SystemVersionAtLeast("4.1");
        if (!state.available)
            ConsolePrintf("Warning, GameCenter is not supported on this device\n");
    }
    return state;
}

// Every step below runs on the main thread: the kit's completions come
// through here.
template<class F>
void OnMainThread(F&& step)
{
    // The steps passed in capture by value, since the completion's own arguments may be gone by
    // the time the step runs.
    GetGameCenterCallbackQueue().PostToMainThread(std::forward<F>(step));
}

// Stores a call by name for DeliverGameCenterCallbacks. The names are string literals, so they
// last until delivery. kNoArgument selects the method without parameters and cannot be sent as a
// real value.
void Queue(const char* name, int value = GameCenterCallbackQueue::kNoArgument)
{
    GetGameCenterCallbackQueue().Queue(name, value);
}

// ---- Managed side -----------------------------------------------------------

ScriptingClassPtr PlatformClass()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses().gameCenterPlatform : nullptr;
}

void Invoke(ScriptingClassPtr klass, ScriptingObjectPtr target, const char* method, void** arguments, int count)
{
    // With no scripting manager there is no class, and the call is quietly dropped. A missing
    // method or a managed exception is logged instead, so one failing call does not stop the loops
    // that deliver records.
    if (klass == nullptr)
        return;
    BackendMethod backend = FindBackendMethod(klass, method, count);
    if (backend == nullptr)
    {
        ErrorString(FormatToString("Couldn't call method %s in class %s because it wasn't found.", method,
                                   GetClassName(klass)));
        return;
    }
    ScriptingExceptionPtr exception = nullptr;
    InvokeBackendMethod(backend, target, arguments, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}

void InvokeStatic(const char* method, void** arguments, int count)
{
    Invoke(PlatformClass(), nullptr, method, arguments, count);
}

void InvokeInt(const char* method, int value)
{
    // The address of the local copy is enough, because the method runs before this function
    // returns.
    void* arguments[] = {&value};
    InvokeStatic(method, arguments, 1);
}

void InvokeObject(const char* method, void* object)
{
    void* arguments[] = {object};
    InvokeStatic(method, arguments, 1);
}

void InvokeObjectAt(const char* method, ScriptingObjectPtr object, int index)
{
    void* arguments[] = {object, &index};
    InvokeStatic(method, arguments, 2);
}

// A boxed record passes by the address of its value.
void InvokeRecordAt(const char* method, ScriptingObjectPtr record, int index)
{
    // A record is null when its managed class is unavailable; unboxing needs a real object.
    if (record == nullptr)
        return;
    void* arguments[] = {UnboxScriptingObject(record), &index};
    InvokeStatic(method, arguments, 2);
}

// Objects and arrays pass by reference, values by their address.
void CallOwner(ScriptingObjectPtr owner, const char* method, void* argument)
{
    void* arguments[] = {argument};
    Invoke(GetClassOfObject(owner), owner, method, arguments, 1);
}

// A record of one of the platform's value types, its fields set by name.
class Record
{
public:
    // The object is created without running a constructor, so the code that fills a record sets
    // its fields one by one. With a null class it stays null: the setters do nothing and object()
    // returns null, which callers must allow for.
    explicit Record(ScriptingClassPtr klass)
        : m_Class(klass), m_Object(klass != nullptr ? NewScriptingObject(klass, false) : nullptr)
    {
    }
    ScriptingObjectPtr object() const { return m_Object; }

    void Text(const char* name, const std::optional<std::string>& text)
    {
        // An absent text is stored as a null string, which a script can tell from an empty one.
        Object(name, text ? (ScriptingObjectPtr)ScriptingStringFromStdString(*text) : nullptr);
    }
    void Object(const char* name, ScriptingObjectPtr value)
    {
        if (ScriptingFieldPtr field = Field(name))
            SetScriptingFieldObject(m_Object, field, value);
    }
    template<class T>
    void Value(const char* name, T value)
    {
        // Only the address is passed on, without a size, so T must be exactly as wide as the
        // managed field. That is why callers spell out int32_t, even for flags.
        if (ScriptingFieldPtr field = Field(name))
            SetScriptingFieldValue(m_Object, field, &value);
    }

private:
    ScriptingFieldPtr Field(const char* name)
    {
        if (m_Object == nullptr)
            return nullptr;
        ScriptingFieldPtr field = GetScriptingField(m_Class, name);
        if (field == nullptr)
            ErrorString(FormatToString("%s has no field %s", GetClassName(m_Class), name));
        return field;
    }

    ScriptingClassPtr m_Class;
    ScriptingObjectPtr m_Object;
};

const CommonScriptingClasses* Classes()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Dates cross as whole seconds since 1970 in a signed 32-bit field (the
// records' layout), truncated.
int32_t RecordDate(double secondsSince1970)
{
    // Clamped before the cast, because converting a double outside the int32_t range is undefined
    // in C++. 4000000000.0 becomes INT32_MAX and 1000000000.9 becomes 1000000000.
    if (secondsSince1970 >= 2147483647.0)
        return INT32_MAX;
    if (secondsSince1970 <= -2147483648.0)
        return INT32_MIN;
    return int32_t(secondsSince1970);
}

ScriptingObjectPtr ScoreRecord(const GKScore& score)
{
    const CommonScriptingClasses* classes = Classes();
    Record record(classes != nullptr ? classes->gcScoreData : nullptr);
    record.Text("m_Category", score.category);
    record.Value<int64_t>("m_Value", score.value);
    record.Value<int32_t>("m_Date", RecordDate(score.date));
    record.Text("m_FormattedValue", score.formattedValue);
    record.Text("m_PlayerID", score.playerID);
    record.Value<int32_t>("m_Rank", score.rank);
    return record.object();
}

ScriptingArrayPtr ScoreArray(const std::vector<GKScore>& scores, size_t length)
{
    const CommonScriptingClasses* classes = Classes();
    if (classes == nullptr || classes->gcScoreData == nullptr)
        return nullptr;
    ScriptingArrayPtr array = NewScriptingArray(classes->gcScoreData, length);
    // Stops at the shorter of the two lengths. Elements beyond the given scores keep the zeroed
    // state of a new managed array.
    for (size_t i = 0; i < scores.size() && i < length; i++)
        SetScriptingArrayValue(array, i, ScoreRecord(scores[i]));
    return array;
}

// ---- Images -----------------------------------------------------------------

Texture2D* NewTexture(int width, int height)
{
    Texture2D* texture = Object::Produce<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    if (!texture->InitTexture(width, height, kTexFormatARGB32, 0, 1))
    {
        // A texture whose storage could not be set up is deleted here, so callers get either a
        // usable texture or null. OnAwake is left to them, since pixels may have to go in first.
        DeleteObject(texture);
        return nullptr;
    }
    return texture;
}

ScriptingObjectPtr TextureFromImage(const GKImagePtr& image)
{
    if (!image)
        return nullptr;
    Texture2D* texture = NewTexture(image->width, image->height);
    if (texture == nullptr)
        return nullptr;
    std::vector<ColorRGBA32> colors(image->pixels.size());
    for (size_t i = 0; i < colors.size(); i++)
        colors[i] = ColorRGBA32(image->pixels[i]);
    // The pixels are written and applied before OnAwake, and the managed object is asked for last,
    // so a script never receives a half-filled texture.
    texture->SetPixels32(0, colors.data(), int(colors.size()));
    texture->Apply(false, false);
    texture->OnAwake(4);
    return GetOrCreateScriptingObject(texture);
}

// Unlike TextureFromImage, this writes no pixels.
Texture2D* CreatePlaceholderTexture()
{
    Texture2D* texture = NewTexture(76, 76);
    if (texture != nullptr)
        texture->OnAwake(4);
    return texture;
}

ScriptingObjectPtr CreatePlaceholderUserImage()
{
    Texture2D* texture = CreatePlaceholderTexture();
    return texture != nullptr ? GetOrCreateScriptingObject(texture) : nullptr;
}

// An error without a photo gives the placeholder, and an error that still brings a photo uses that
// photo. No error and no photo gives null, through TextureFromImage.
ScriptingObjectPtr ImageFromPhotoResult(const GKImagePtr& photo, const GKErrorPtr& error)
{
    if (error)
    {
        ConsolePrintf("Failed to download image: %s\n", error->localizedDescription.c_str());
        if (error->domain == GKErrorDomain && error->code == 3)
            ConsolePrintf("The user probably does not have a profile photo set up\n");
        if (!photo)
            return CreatePlaceholderUserImage();
        ConsolePrintf("Using cached image\n");
    }
    return TextureFromImage(photo);
}

void SetLocalPlayerImage(ScriptingObjectPtr image)
{
    // Null clears the stored image, and GameCenterLocalPlayerImage then makes a placeholder.
    RawState().localPlayerImage = image != nullptr ? ScriptingObjectToObject<Texture2D>(image) : nullptr;
}

// ---- Players ----------------------------------------------------------------

// Each load counts its own answers: overlapping friend and user loads do
// not share a count.
struct AnswerCounter
{
    explicit AnswerCounter(size_t expected) : expected(expected) {}
    // True exactly once, on the answer that reaches `expected`: with 2, the first call gives false
    // and the second true. With 0 it is never true, so callers handle empty lists themselves. No
    // lock is needed because answers are counted only in main-thread steps.
    bool Answer() { return ++answered == expected; }
    size_t expected;
    size_t answered = 0;
};

// The friends callback takes a success value and the users callback takes none. A 0 for friends is
// sent only by GameCenterLoadFriends, when nobody is signed in.
void TriggerCallback(bool isFriends)
{
    if (isFriends)
        Queue("TriggerFriendsCallbackWrapper", 1);
    else
        Queue("TriggerUsersCallbackWrapper");
}

void ProcessUsers(const std::vector<GKPlayer>& players, bool isFriends)
{
    const size_t n = players.size();
    // Called before the records and with their number, because the calls below fill the indexes
    // from 0 to n - 1.
    InvokeInt(isFriends ? "ClearFriends" : "ClearUsers", int(n));
    // From 5.0 on, photos are loaded one by one and follow the records. On earlier systems each
    // record carries a placeholder from the start and nothing is loaded.
    const bool photos = SystemVersionAtLeast("5.0");
    // Created with the full count before the first photo request, so an early answer cannot
    // complete it too soon. The lambdas share it and keep it alive until the last one is done.
    auto counter = std::make_shared<AnswerCounter>(n);
    const CommonScriptingClasses* classes = Classes();
    for (size_t i = 0; i < n; i++)
    {
        const GKPlayer& player = players[i];
        Record record(classes != nullptr ? classes->gcUserProfileData : nullptr);
        record.Text("m_UserName", player.alias);
        record.Text("m_UserID", player.playerID);
        record.Value<int32_t>("m_IsFriend", player.isFriend ? 1 : 0);
        record.Object("m_Image", photos ? nullptr : CreatePlaceholderUserImage());
        InvokeRecordAt(isFriends ? "SetFriends" : "SetUser", record.object(), int(i));
        if (!photos)
            continue;
        const int index = int(i);
        GKPlayerLoadPhoto(player.playerID, [counter, index, isFriends](GKImagePtr photo, GKErrorPtr error) {
            OnMainThread([counter, index, isFriends, photo, error] {
                // The image is handed over before the answer is counted, so the closing callback
                // is queued only after the last image is in place. A failed photo counts as well,
                // or the callback would never come.
                InvokeObjectAt(isFriends ? "SetFriendImage" : "SetUserImage", ImageFromPhotoResult(photo, error),
                               index);
                if (counter->Answer())
                    TriggerCallback(isFriends);
            });
        });
    }
    // In these two cases no photo answer will arrive to trigger the callback.
    if (n == 0 || !photos)
        TriggerCallback(isFriends);
}

void LoadUsers(const std::optional<std::vector<std::string>>& ids, bool isFriends)
{
    // No list at all goes straight to the callback, without clearing what the scripts hold. An
    // empty list is still sent to the kit.
    if (!ids)
    {
        TriggerCallback(isFriends);
        return;
    }
    GKPlayerLoadPlayers(*ids, [isFriends](std::optional<std::vector<GKPlayer>> players, GKErrorPtr error) {
        OnMainThread([isFriends, players, error] {
            if (players && !error)
            {
                ProcessUsers(*players, isFriends);
                return;
            }
            ConsolePrintf("Error while loading user list\n");
            TriggerCallback(isFriends);
        });
    });
}

bool LocalPlayerAuthenticated()
{
    // Availability is tested first, so the kit is not asked about the player on a system without
    // support.
    return GetGameCenterState().available && GKLocalPlayerIsAuthenticated();
}

// ---- Achievements -----------------------------------------------------------

void FillCache(const std::vector<GKAchievement>& achievements, bool logAdded)
{
    // Built aside and then moved in, so the cache is replaced as a whole. If an identifier occurs
    // twice, the later achievement stays.
    std::map<std::string, GKAchievement> cache;
    for (const GKAchievement& achievement : achievements)
    {
        if (logAdded)
            ConsolePrintf("Adding to cache %s - %f\n", achievement.identifier.c_str(), achievement.percentComplete);
        cache[achievement.identifier] = achievement;
    }
    RawState().achievementCache = std::move(cache);
}

void ReportAchievement(const GKAchievement& achievement)
{
    // Sends the achievement and queues 1 for success or 0 for an error when the answer comes. The
    // caller has already stored the new progress in the cache by then.
    ConsolePrintf("Reporting achievement %s, with %f\n", achievement.identifier.c_str(), achievement.percentComplete);
    GKAchievementReport(achievement, [](GKErrorPtr error) {
        OnMainThread([error] { Queue("ProgressCallbackWrapper", error ? 0 : 1); });
    });
}

void ReportProgress(double progress, const std::string& id)
{
    GameCenterState& state = GetGameCenterState();
    // Tests whether a load has ever succeeded, not whether there are entries: an empty map still
    // counts as filled, and the achievement is then added as new.
    if (state.achievementCache)
    {
        std::map<std::string, GKAchievement>& cache = *state.achievementCache;
        ConsolePrintf("Looking for %s, cache count is %d\n", id.c_str(), int(cache.size()));
        auto entry = cache.find(id);
        if (entry != cache.end())
        {
            // Progress can only rise. With 40 cached, a report of 25 is answered with 0 and not
            // sent, while 60 is stored and sent. The test against 100 also stops values above it:
            // once at 100, a report of 120 goes no further.
            if (entry->second.percentComplete >= 100.0 || entry->second.percentComplete >= progress)
            {
                ConsolePrintf("Already reported %s\n", id.c_str());
                Queue("ProgressCallbackWrapper", 0);
                return;
            }
            entry->second.percentComplete = progress;
            ReportAchievement(entry->second);
            return;
        }
        GKAchievement achievement;
        achievement.identifier = id;
        achievement.percentComplete = progress;
        // Only a newly added achievement gets the default here, and only from 5.0 on.
        if (SystemVersionAtLeast("5.0"))
            achievement.showsCompletionBanner = state.defaultAchievementBanner;
        cache[achievement.identifier] = achievement;
        ReportAchievement(achievement);
        return;
    }
    // With no cache yet, the achievements are loaded first and the report is tried again. The
    // second pass cannot come back here, because FillCache sets the cache even for an empty list.
    GKAchievementLoad([progress, id](std::vector<GKAchievement> achievements, GKErrorPtr error) {
        OnMainThread([progress, id, achievements, error] {
            if (error)
            {
                ConsolePrintf("Failed to populate achievement cache\n");
                // The script still hears that its report did not go out.
                Queue("ProgressCallbackWrapper", 0);
                return;
            }
            FillCache(achievements, true);
            ReportProgress(progress, id);
        });
    });
}

void LoadAchievementDescriptions()
{
    GKAchievementDescriptionLoad([](std::vector<GKAchievementDescription> descriptions, GKErrorPtr error) {
        OnMainThread([descriptions, error] {
            if (error)
            {
                ConsolePrintf("Failed to load achievement descriptions %s\n", error->localizedDescription.c_str());
                // Both calls are queued, the clearing one first, so the callback that follows
                // finds no descriptions left from an earlier load.
                Queue("ClearAchievementDescriptions", 0);
                Queue("TriggerAchievementDescriptionCallback");
                return;
            }
            const size_t n = descriptions.size();
            InvokeInt("ClearAchievementDescriptions", int(n));
            // A counter that expects 0 answers never reports the last one, so the callback is
            // queued here.
            if (n == 0)
            {
                ConsolePrintf("Achievement description loading was successful but none were returned\n");
                Queue("TriggerAchievementDescriptionCallback");
                return;
            }
            auto counter = std::make_shared<AnswerCounter>(n);
            const CommonScriptingClasses* classes = Classes();
            for (size_t i = 0; i < n; i++)
            {
                const GKAchievementDescription& description = descriptions[i];
                Record record(classes != nullptr ? classes->gcAchievementDescriptionData : nullptr);
                record.Text("m_Identifier", description.identifier);
                record.Text("m_Title", description.title);
                // Stays null until the image arrives in a later step, and for good if loading it
                // fails.
                record.Object("m_Image", nullptr);
                record.Text("m_AchievedDescription", description.achievedDescription);
                record.Text("m_UnachievedDescription", description.unachievedDescription);
                record.Value<int32_t>("m_Hidden", description.hidden ? 1 : 0);
                record.Value<int32_t>("m_Points", description.maximumPoints);
                InvokeRecordAt("SetAchievementDescription", record.object(), int(i));
                const int index = int(i);
                GKAchievementDescriptionLoadImage(description.identifier, [counter, index](GKImagePtr image,
                                                                                           GKErrorPtr imageError) {
                    OnMainThread([counter, index, image, imageError] {
                        // Counted for failures too, so one missing image does not hold back the
                        // callback. Queueing comes after the image is handed over, so the scripts
                        // have every loaded image by then.
                        bool last = counter->Answer();
                        if (imageError)
                            ConsolePrintf("Failed to load achievement image nr %d\n", index);
                        else
                            InvokeObjectAt("SetAchievementDescriptionImage", TextureFromImage(image), index);
                        if (last)
                            Queue("TriggerAchievementDescriptionCallback");
                    });
                });
            }
        });
    });
}

void LoadAchievements()
{
    GKAchievementLoad([](std::vector<GKAchievement> achievements, GKErrorPtr error) {
        OnMainThread([achievements, error] {
            const CommonScriptingClasses* classes = Classes();
            if (classes == nullptr || classes->gcAchievementData == nullptr)
                return;
            if (error)
            {
                ConsolePrintf("Failed to load achievements %s\n", error->localizedDescription.c_str());
                // Scripts get an empty array on failure. The array goes out by a direct call
                // because the queue carries nothing but an integer.
                InvokeObject("AchievementCallbackWrapper", NewScriptingArray(classes->gcAchievementData, 0));
                return;
            }
            const size_t n = achievements.size();
            ScriptingArrayPtr array = NewScriptingArray(classes->gcAchievementData, n);
            ConsolePrintf("Achievements loaded %d\n", int(n));
            // Refreshes the cache that ReportProgress compares against, so a report made after
            // this load needs no load of its own.
            FillCache(achievements, false);
            for (size_t i = 0; i < n; i++)
            {
                const GKAchievement& achievement = achievements[i];
                ConsolePrintf("Nr %d: %s - %d - %.0f\n", int(i), achievement.identifier.c_str(),
                              achievement.isCompleted() ? 1 : 0, achievement.lastReportedDate);
                // Built once per achievement and stored by index, so the array keeps the order in
                // which the kit returned them.
                Record record(classes->gcAchievementData);
                record.Text("m_Identifier", achievement.identifier);
                record.Value<double>("m_PercentCompleted", achievement.percentComplete);
                record.Value<int32_t>("m_Completed", achievement.isCompleted() ? 1 : 0);
                record.Value<int32_t>("m_Hidden", achievement.hidden ? 1 : 0);
                record.Value<int32_t>("m_LastReportedDate", RecordDate(achievement.lastReportedDate));
                SetScriptingArrayValue(array, i, record.object());
            }
            InvokeObject("AchievementCallbackWrapper", array);
        });
    });
}

// ---- Leaderboards -----------------------------------------------------------

// One load that a managed GcLeaderboard started. The owner is held by a
// weak handle (the collector moves and may free it); a disposed record, or a
// second load on the same object, cancels the load, so its completion
// touches nothing of the record and calls no owner method.
struct LeaderboardLoad
{
    ScriptingGCHandle owner = 0;
    bool cancelled = false;
    // Set on the main thread when the answer is handed over: the kit ends
    // its load on its own thread before that, and until the answer is in
    // the board is still loading for its scripts.
    bool answered = false;
};

struct GcLeaderboardNative
{
    // Held by shared pointers because a running load's completion keeps copies of both. Deleting
    // the record during a load therefore leaves them valid until the completion has run.
    std::shared_ptr<GKLeaderboard> leaderboard;
    std::shared_ptr<LeaderboardLoad> load;
};

// Main thread: the handle is freed where the completions read it.
void FreeLeaderboardRecord(GcLeaderboardNative* record)
{
    if (record->load)
    {
        // The completion tests this flag before it reads the handle, so after a cancel it never
        // touches the freed handle.
        record->load->cancelled = true;
        ScriptingGCHandleFree(record->load->owner);
        record->load->owner = 0;
    }
    delete record;
}

void ReleaseLeaderboardRecord(GcLeaderboardNative* record)
{
    // Null is allowed, which spares GameCenterStartLeaderboardLoad a test on an object's first
    // load.
    if (record == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
        FreeLeaderboardRecord(record);
    else
        ReleaseOnMainThread([record] { FreeLeaderboardRecord(record); });
}

void DeliverLeaderboardDetails(ScriptingObjectPtr owner, const GKLeaderboard& leaderboard)
{
    // Without a local score SetLocalScore is not called at all, so the managed object keeps what
    // it had.
    if (leaderboard.localPlayerScore())
    {
        ScriptingObjectPtr record = ScoreRecord(*leaderboard.localPlayerScore());
        // The score is a value type and passes by the address inside its box, like the range
        // below; the title is an object and passes as the reference itself, null when there is
        // none.
        if (record != nullptr)
            CallOwner(owner, "SetLocalScore", UnboxScriptingObject(record));
    }
    else
    {
        ConsolePrintf("No local player score found\n");
    }
    uint32_t maxRange = leaderboard.maxRange();
    CallOwner(owner, "SetMaxRange", &maxRange);
    ScriptingStringPtr title =
        leaderboard.title() ? ScriptingStringFromStdString(*leaderboard.title()) : (ScriptingStringPtr) nullptr;
    CallOwner(owner, "SetTitle", title);
}

// Takes the answer of both kinds of load. With a `load` the results go to the owning managed
// object and the callback gets 0 or 1; without one, as from GameCenterLoadScores, the array itself
// goes to the score loader's callback.
void OnLeaderboardScoresLoaded(const GKLeaderboard& leaderboard, const std::shared_ptr<LeaderboardLoad>& load,
                               const std::optional<std::vector<GKScore>>& scores, const GKErrorPtr& error)
{
    // Set even for a cancelled load and before any early return, so every answered load stops
    // counting as loading.
    if (load)
        load->answered = true;
    if (load && load->cancelled)
        return;
    const size_t n = scores ? scores->size() : 0;
    if (error)
    {
        ConsolePrintf("Failed to load scores %s\n", error->localizedDescription.c_str());
        if (load)
            Queue("LeaderboardCallbackWrapper", 0);
        else
            InvokeObject("ScoreLoaderCallbackWrapper", ScoreArray({}, n));
        return;
    }
    for (size_t i = 0; i < n; i++)
    {
        const GKScore& score = (*scores)[i];
        ConsolePrintf("Nr %d: %s - %s - %.0f\n", int(i), score.playerID.value_or("").c_str(),
                      score.formattedValue.value_or("").c_str(), score.date);
    }
    ScriptingArrayPtr array = ScoreArray(scores ? *scores : std::vector<GKScore>(), n);
    if (!load)
    {
        InvokeObject("ScoreLoaderCallbackWrapper", array);
        return;
    }
    ScriptingObjectPtr owner = ScriptingGCHandleGetTarget(load->owner);
    // The weak handle gives null once the owner has been collected. The results are then dropped,
    // but the callback below is still queued.
    if (owner != nullptr)
    {
        // Called at once, while the callback is only queued, so the scores are in the object
        // before the script hears of success.
        CallOwner(owner, "SetScores", array);
        DeliverLeaderboardDetails(owner, leaderboard);
    }
    Queue("LeaderboardCallbackWrapper", 1);
}

void LoadLeaderboardScores(const std::shared_ptr<GKLeaderboard>& leaderboard,
                           const std::shared_ptr<LeaderboardLoad>& load)
{
    // The lambda holds the leaderboard itself, because the step reads its details after loading
    // and the managed object's record may be deleted by then.
    leaderboard->loadScores([leaderboard, load](std::optional<std::vector<GKScore>> scores, GKErrorPtr error) {
        OnMainThread(
            [leaderboard, load, scores, error] { OnLeaderboardScoresLoaded(*leaderboard, load, scores, error); });
    });
}

} // namespace

void GameCenterStartLeaderboardLoad(ScriptingObjectPtr owner, const std::shared_ptr<GKLeaderboard>& leaderboard,
                                    const std::optional<std::string>& category, int from, int count, int playerScope,
                                    int timeScope)
{
    // A second load on one object replaces the first record.
    ReleaseLeaderboardRecord((GcLeaderboardNative*)GetNativePointerField(owner, kLeaderboardField));
    auto record = new GcLeaderboardNative();
    record->leaderboard = leaderboard;
    // A fresh flag block for each load, so cancelling the previous one cannot affect this one.
    record->load = std::make_shared<LeaderboardLoad>();
    record->load->owner = ScriptingGCHandleNewWeak(owner);
    // Stored before the load starts, so GameCenterLeaderboardLoading answers true from here on.
    SetNativePointerField(owner, record, kLeaderboardField);
    // The query is set completely before LoadLeaderboardScores starts it.
    leaderboard->setCategory(category);
    leaderboard->setTimeScope(timeScope);
    leaderboard->setPlayerScope(playerScope);
    leaderboard->setRange(from, count);
    LoadLeaderboardScores(leaderboard, record->load);
}

bool GameCenterLeaderboardLoading(ScriptingObjectPtr owner)
{
    auto record = (GcLeaderboardNative*)GetNativePointerField(owner, kLeaderboardField);
    // False before the first load and after disposal, when there is no record. A failed load
    // counts as answered, so this turns false after an error too.
    return record != nullptr && record->load && !record->load->answered;
}

void GameCenterDisposeLeaderboard(ScriptingObjectPtr owner)
{
    auto record = (GcLeaderboardNative*)GetNativePointerField(owner, kLeaderboardField);
    if (record == nullptr)
        return;
    // The field is cleared before the record is released, so a second dispose finds null and
    // nothing is freed twice.
    SetNativePointerField(owner, nullptr, kLeaderboardField);
    ReleaseLeaderboardRecord(record);
}

void GameCenterAuthenticate()
{
    GameCenterState& state = GetGameCenterState();
    // The two early answers are direct calls made before this function returns, so a script can be
    // called back while it is still asking. Answers that need the kit are queued.
    if (!state.available)
    {
        InvokeInt("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (GKLocalPlayerIsAuthenticated())
    {
        InvokeInt("AuthenticateCallbackWrapper", 1);
        return;
    }
    GKLocalPlayerAuthenticate([](GKErrorPtr error) {
        OnMainThread([error] {
            // The player's state decides, not the error, which only supplies text for the log.
            if (!GKLocalPlayerIsAuthenticated())
            {
                ConsolePrintf("Failed to authenticate local user %s\n",
                              error ? error->localizedDescription.c_str() : "");
                Queue("AuthenticateCallbackWrapper", 0);
                return;
            }
            if (!SystemVersionAtLeast("5.0"))
            {
                ConsolePrintf("User authenticated\n");
                SetLocalPlayerImage(CreatePlaceholderUserImage());
                Queue("AuthenticateCallbackWrapper", 1);
                return;
            }
            ConsolePrintf("User authenticated (>iOS5)\n");
            // Success is reported only after the photo has been answered, so the image is already
            // stored when the script's callback runs. A failed photo does not turn the sign-in
            // into a failure: the callback still gets 1.
            GKPlayerLoadPhoto(GKLocalPlayerPlayerID().value_or(""), [](GKImagePtr photo, GKErrorPtr photoError) {
                OnMainThread([photo, photoError] {
                    SetLocalPlayerImage(ImageFromPhotoResult(photo, photoError));
                    Queue("AuthenticateCallbackWrapper", 1);
                });
            });
        });
    });
}

bool GameCenterAvailable()
{
    return GetGameCenterState().available;
}

bool GameCenterLocalPlayerAuthenticated()
{
    return LocalPlayerAuthenticated();
}

ScriptingObjectPtr GameCenterLocalPlayerImage()
{
    GameCenterState& state = GetGameCenterState();
    if (LocalPlayerAuthenticated())
        if (Texture2D* image = state.localPlayerImage)
            return GetOrCreateScriptingObject(image);
    Texture2D* placeholder = CreatePlaceholderTexture();
    // Kept so that a signed-in player gets the same texture next time. While nobody is signed in,
    // the stored image is passed over and replaced by a new placeholder.
    state.localPlayerImage = placeholder;
    return placeholder != nullptr ? GetOrCreateScriptingObject(placeholder) : nullptr;
}

void GameCenterLoadFriends()
{
    // Checked before the kit is asked, and answered by a direct call, so the script hears 0 before
    // this function returns.
    if (!LocalPlayerAuthenticated())
    {
        ConsolePrintf("Must authenticate first\n");
        InvokeInt("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    // The request's error is not looked at: no list answers success with no
    // friends.
    GKLocalPlayerLoadFriends([](std::optional<std::vector<std::string>> ids, GKErrorPtr) {
        // Friends arrive in two stages: this list holds only identifiers, and LoadUsers then
        // fetches the players for them.
        OnMainThread([ids] { LoadUsers(ids, true); });
    });
}

void GameCenterLoadUsers(const std::optional<std::vector<std::string>>& ids)
{
    LoadUsers(ids, false);
}

void GameCenterLoadAchievementDescriptions()
{
    LoadAchievementDescriptions();
}

void GameCenterLoadAchievements()
{
    LoadAchievements();
}

void GameCenterReportProgress(const std::string& id, double progress)
{
    // The arguments change places here: the helper takes the progress first.
    ReportProgress(progress, id);
}

void GameCenterResetAllAchievements()
{
    GKAchievementResetAll([](GKErrorPtr error) {
        OnMainThread([error] { Queue("TriggerResetAchievementCallback", error ? 0 : 1); });
    });
}

void GameCenterShowDefaultAchievementBanner(bool show)
{
    // Applies to achievements that enter the cache through a later report, and only on 5.0 and
    // above.
    GetGameCenterState().defaultAchievementBanner = show;
}

void GameCenterReportScore(int64_t value, const std::optional<std::string>& category)
{
    // Only the category and value are filled in; the remaining fields keep their defaults.
    GKScore score;
    score.category = category;
    score.value = value;
    GKScoreReport(score, [](GKErrorPtr error) {
        OnMainThread([error] { Queue("ScoreCallbackWrapper", error ? 0 : 1); });
    });
}

void GameCenterLoadScores(const std::optional<std::string>& category)
{
    auto leaderboard = std::make_shared<GKLeaderboard>();
    leaderboard->setCategory(category);
    leaderboard->setTimeScope(2);
    // The range asks for a single entry, starting at 1. No player scope is set, unlike in
    // GameCenterStartLeaderboardLoad.
    leaderboard->setRange(1, 1);
    // The null load marks a request without a managed owner. It cannot be cancelled, and its
    // answer goes to the score loader's callback.
    LoadLeaderboardScores(leaderboard, nullptr);
}


void DeliverGameCenterCallbacks()
{
    GetGameCenterCallbackQueue().DeliverOnce([](const GameCenterCallbackQueue::Entry& entry) {
        // The sentinel picks between two managed signatures, since Invoke looks methods up by
        // parameter count as well as by name. Queue("TriggerUsersCallbackWrapper") runs the one
        // without parameters, while a queued 0 is a real argument.
        if (entry.value == GameCenterCallbackQueue::kNoArgument)
            InvokeStatic(entry.name, nullptr, 0);
        else
            InvokeInt(entry.name, entry.value);
    });
}

void ResetGameCenter()
{
    // Callbacks still waiting are dropped, so scripts do not hear of requests made before the
    // reset.
    GetGameCenterCallbackQueue().Clear();
    // A default state forgets the image, the banner setting and the achievement cache.
    // Availability is worked out anew on the next use, and the next progress report loads the
    // achievements again.
    RawState() = GameCenterState();
}
