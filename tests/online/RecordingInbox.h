// RecordingInbox: a game inbox that keeps what an online service delivered, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/desktop/online/GameInbox.h"

// One delivery from an online service to the game, and below it the inbox that records them in
// order. Each receiving method appends an entry whose kind tells which method was called, with
// unused fields zero or empty. Tests read the log directly or through outcomes() and starts(),
// which pick entries by kind, so counter reports never count as outcomes.
struct Delivery {
    enum class Kind { Data, DataII, Text, Start };
    Kind kind = Kind::Data;
    int code = 0;
    int a = 0;
    int b = 0;
    std::string text;
    std::vector<std::int8_t> bytes;
};

class RecordingInbox : public online::GameInbox {
  public:
    void receiveData(int code) override {
        log.push_back({Delivery::Kind::Data, code, 0, 0, {}, {}});
    }
    void receiveDataII(int code, int a, int b) override {
        log.push_back({Delivery::Kind::DataII, code, a, b, {}, {}});
    }
    void receiveDataString(int code, const std::string& text) override {
        log.push_back({Delivery::Kind::Text, code, 0, 0, text, {}});
    }
    void gameStart(const std::vector<std::int8_t>& bytes) override {
        log.push_back({Delivery::Kind::Start, 0, 0, 0, "", bytes});
    }
    int getMode() override { return mode; }
    int getMapLevel() override { return mapLevel; }

    // Codes of the plain deliveries (2, 4, 5), in order.
    std::vector<int> outcomes() const {
        std::vector<int> codes;
        for (const Delivery& d : log) {
            if (d.kind == Delivery::Kind::Data) codes.push_back(d.code);
        }
        return codes;
    }
    int starts() const {
        int n = 0;
        for (const Delivery& d : log) n += d.kind == Delivery::Kind::Start ? 1 : 0;
        return n;
    }

    // What the inbox answers when asked for the game's mode and map level. Tests change them
    // before the quick match request.
    int mode = 20;
    int mapLevel = 3;
    std::vector<Delivery> log;
};
