// HostNotice: a short line the host shows at the bottom of the screen for a few seconds ("Copied
// to the clipboard"), without taking touches from the game.
#pragma once

#include <memory>
#include <string>

#include "engine/scene.h"

class HostNotice : public engine::Layer {
  public:
    static constexpr const char* kName = "host.notice";
    static constexpr float kSeconds = 3.0f;

    // Shows the text over the running scene, replacing a notice already shown; null without a
    // running scene.
    static HostNotice* show(const std::string& text);

    // Centred on a screen wider than the design.
    void onDesignSize(engine::Size design) override;

  private:
    explicit HostNotice(const std::string& text);
};
