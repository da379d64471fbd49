// RecordNotice: the line that tells the player a round goes into no record, and why, on a dark
// strip so it reads over the board and over the result's dimmer.
#pragma once

#include <memory>

#include "engine/node.h"
#include "game/progress/RoundRecord.h"

namespace engine {
class Label;
}

class RecordNotice : public engine::Node {
  public:
    static constexpr float kWidth = 440.f;

    // The notice of an unrecorded round, centred on its position; nullptr for a recorded one.
    static std::unique_ptr<RecordNotice> create(RoundRecord record, float fontSize);

    // The text-table key of the notice, or nullptr for a recorded round.
    static const char* textKey(RoundRecord record);

    engine::Label* getLabel() const { return label_; }

  private:
    RecordNotice() = default;

    engine::Label* label_ = nullptr;
};
