// GameInbox: where an online service delivers what the game receives (the opponent, the start of
// a round). The default one calls the game's entry points; tests record instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace online {

class GameInbox {
  public:
    virtual ~GameInbox() = default;
    virtual void receiveData(int code) = 0;
    virtual void receiveDataII(int code, int a, int b) = 0;
    virtual void receiveDataString(int code, const std::string& text) = 0;
    virtual void gameStart(const std::vector<std::int8_t>& bytes) = 0;
    // The game's own mode and map level answers (the host asks them before it matches).
    virtual int getMode() = 0;
    virtual int getMapLevel() = 0;
};

// Delivers to NativeBridge, from any thread.
class NativeGameInbox : public GameInbox {
  public:
    void receiveData(int code) override;
    void receiveDataII(int code, int a, int b) override;
    void receiveDataString(int code, const std::string& text) override;
    void gameStart(const std::vector<std::int8_t>& bytes) override;
    int getMode() override;
    int getMapLevel() override;
};

}  // namespace online
