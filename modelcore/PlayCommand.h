// The play commands that the player sends through a show's items (HandleEvent of timeline items,
// animation controllers and drawables): each item answers those it knows and passes them on.
#pragma once

enum PlayCommand : int {
    // Notices off, cached pictures recorded, animations and effects restarted.
    PlayStart = 1,
    // Notices on again.
    PlayStop = 2,
    PlayPause = 3,
    PlayResume = 4,
    PlayRefresh = 5,
    // The drawables' pictures are to be made again.
    PlayMarkDirty = 6,
    // Cached pictures and effect targets dropped.
    PlayReset = 7,
};
