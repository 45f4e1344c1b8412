#pragma once
// Internal calls of TavroEngine.SocialPlatforms.GameCenter.GameCenterPlatform
// and GcLeaderboard.
void RegisterGameCenterBindings();
