// RoundFile: the round in progress kept on disk, so that a round survives the process being
// killed (a phone ends background applications without notice). One small little-endian file in
// the writable directory, replaced whole through a temporary file at each move, with a checksum
// so that a damaged file is never resumed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_write.h"
#include "engine/result.h"
#include "game/board/MineCell.h"

class RoundFile {
  public:
    static constexpr std::string_view kFileName = "round.dat";

    // A stage or time-attack round as it stood after a move.
    struct Round {
        int mode = 0;   // the session's game mode: stage or time attack
        int level = 0;  // the current level: the stage, or 10 to 13 for the time-attack classes
        int columns = 0;
        int rows = 0;
        int minesLeft = 0;
        int lives = 0;
        int hintsUsed = 0;
        float playTime = 0.f;
        // Column by column (index = column × rows + row): mine, state and hit mark; the numbers
        // follow from the mines.
        std::vector<MineCell> cells;
        bool operator==(const Round&) const;
    };

    // The file's bytes.
    static std::string encode(const Round& round);
    // The round, or nullopt when the bytes are not one whole round this game can play: wrong
    // length or checksum, a mode, level or size that does not go together, an unknown state.
    static std::optional<Round> decode(std::string_view bytes);

    // The game's file, in the engine's writable directory.
    static RoundFile* Instance();
    // A file in the given directory (ending in '/'); empty means the writable directory.
    explicit RoundFile(std::string directory = {});

    // Replaces the file with the round. Sync::None at each move: a killed process loses nothing
    // written, only a power cut can.
    engine::Status write(const Round& round, engine::Sync sync);
    // The kept round; nullopt when there is none. A file that is not a whole round is kept
    // aside (said on stderr) and removed.
    std::optional<Round> read();
    // The round is over or was left: its file goes.
    void remove();

  private:
    std::string path() const;

    std::string directory_;
};
