// Shared fixture of the desktop host's tests: a headless screen with an empty scene, a fresh
// data directory and progress, a fixed clock, and a desktop host whose messages for the player
// are kept.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/TempDir.h"

class DesktopFixture : public ::testing::Test {
  protected:
    // 2024-05-01 12:00 UTC; the fixture sets TZ to UTC.
    static constexpr std::time_t kNow = 1714564800;

    void SetUp() override;
    void TearDown() override;

    // The stored progress of a first start: 5 hints, nothing cleared, no times, no flags.
    static void freshProgress();
    // A new host (as after a restart) with these settings, linked to the game.
    void restartHost(const HostSettings& settings = {});
    HostContext context();

    // The node of that name over the running scene, or null.
    engine::Node* screenNamed(const std::string& name) const;
    // Writes a screenshot to $MINEGRID_DESKTOP_SHOTS/NAME.png when that variable is set.
    void shot(const std::string& name);
    // True when some message for the player contains `part`.
    bool told(const std::string& part) const;

    TempDir temp;
    std::time_t now = kNow;
    std::vector<std::string> reports;
    std::unique_ptr<engine::HeadlessDriver> driver;
    std::unique_ptr<DesktopHost> host;
};
