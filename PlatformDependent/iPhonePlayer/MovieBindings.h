#pragma once
// Internal calls of the full-screen movie: TavroEngine.Handheld's
// PlayFullScreenMovie and TavroEngine.iPhoneUtils' PlayMovie and PlayMovieURL.
void RegisterMovieBindings();
