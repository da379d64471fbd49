// RoundRecord: whether a finished round may go into the player's records, and if not, why.
#pragma once

enum class RoundRecord {
    // Clears, best times, achievements and leaderboard scores as usual.
    kRecorded,
    // Resumed with a continue: a stage clear still counts, but the time is never a best time, a
    // leaderboard score or an achievement's time.
    kContinued,
    // A stage or class not yet open, started from the command line: nothing is recorded.
    kNotOpen,
};
