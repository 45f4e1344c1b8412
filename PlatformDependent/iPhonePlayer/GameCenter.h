#pragma once
// The native side of the scripts' Game Center platform on the game-service
// kit (Platform/GameKit): the internal calls of
// TavroEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard,
// and the delivery of their results to static methods of GameCenterPlatform
// (and to the leaderboard that asked). Every result reaches managed code on
// the main thread: the kit's completions are handed over through the
// callback queue, where the records are filled and the textures made; the
// results the scripts hear through their callbacks are queued and delivered
// one per frame.

// The player loop's step, once per frame on the main thread.
void DeliverGameCenterCallbacks();

// Forgets the state, the achievement cache and everything queued (the
// device kits call it when they are configured again).
void ResetGameCenter();

void RegisterGameCenterBindings();
