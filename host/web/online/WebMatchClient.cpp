// WebMatchClient: the session driven by the page's WebSocket events and an interval timer.
#include "host/web/online/WebMatchClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/director.h"
#include "host/desktop/online/OnlineMessages.h"
#include "server/protocol/Wire.h"

namespace online {

namespace {

// Handed to emscripten_set_interval as milliseconds, while the other times here are seconds; it
// also bounds how late a due retry or ping goes out.
constexpr double kTickMs = 250;
// Counted from the start of an attempt, not from its failure: after one begun at 10.0 s the next
// waits for the first pump at 11.0 s or later.
constexpr double kRetrySeconds = 1.0;
// The screen name the game reports when it builds an online round's HUD.
constexpr const char* kOnlineScreen = "SCREEN_MULTI";

// One text setting of the page (minegridSettings in index.html); "" when absent.
EM_JS(char*, pageSetting, (const char* key), {
    const settings = globalThis.minegridSettings || {};
    const value = settings[UTF8ToString(key)];
    return allocateUTF8(typeof value == "string" ? value : "");
});

// The page's side allocates the text on the module's heap, even for an absent setting, so it is
// copied here and must be freed.
std::string setting(const char* key) {
    char* value = pageSetting(key);
    std::string text = value;
    std::free(value);
    return text;
}

}  // namespace

std::unique_ptr<WebMatchClient> WebMatchClient::fromPageSettings(GameInbox& game) {
    Settings settings;
    settings.server = setting("matchServer");
    if (settings.server.empty()) return nullptr;
    const std::string name = setting("playerName");
    // A name that fails the check leaves the default "Player", which playerNamed takes as leave to
    // use the game's own name.
    if (wire::validName(name)) settings.playerName = name;
    settings.invitationCode = setting("matchCode");
    return std::make_unique<WebMatchClient>(game, std::move(settings));
}

// Members are built in the header's order: settings_ and inbox_ before the session that takes
// them, socket_ last. The session's callbacks only capture `this`, so they may name socket_ before
// it exists, as long as none runs during construction.
WebMatchClient::WebMatchClient(GameInbox& game, Settings settings)
    : settings_(std::move(settings)),
      inbox_(game),
      session_(inbox_, {settings_.playerName, settings_.graceSeconds},
               {[this] { return now(); }, [this] { socket_.close(); },
                [this](int msg) {
                    // Goes back in through send(int), so whether the message is stale is judged
                    // when the director runs it.
                    engine::Director::getInstance()->runOnMainThread([this, msg] { send(msg); });
                }}),
      socket_({[this] {
                   socketOpened_ = true;
                   session_.connected();
                   if (!session_.troubled()) lastPing_ = now();
                   pump();
               },
               [this](std::string_view text) {
                   if (const std::optional<Json::Value> reply = wire::parse(text)) {
                       session_.onReply(*reply);
                   }
                   pump();
               },
               [this] {
                   // A connection that never opened is a service out of reach.
                   if (socketOpened_) {
                       // The socket is already let go of when this runs, so the next tick's pump
                       // can open a new one if the session still wants it.
                       session_.connectionLost();
                   } else {
                       session_.connectFailed();
                   }
               }}) {
    session_.setInvitationCode(settings_.invitationCode);
}

WebMatchClient::~WebMatchClient() {
    // The interval holds a bare pointer to this object and must be gone before the members are.
    stopTicking();
}

double WebMatchClient::now() const {
    return emscripten_get_now() / 1000.0;
}

void WebMatchClient::playerNamed(const std::string& name) {
    if (!name.empty() && settings_.playerName == "Player") session_.setPlayerName(name);
}

void WebMatchClient::screenShown(const std::string& name) {
    if (name == kOnlineScreen) inbox_.roundShown = true;
}

// Example: gameStart clears roundShown, so a kMsgLost sent before SCREEN_MULTI is shown is
// dropped, while messages outside this list pass.
bool WebMatchClient::stale(int msg) const {
    const bool roundMessage = msg == kMsgGiveUp || msg == kMsgWon || msg == kMsgLost ||
                              msg == kMsgCounter || msg == kMsgMove;
    return roundMessage && !inbox_.roundShown;
}

void WebMatchClient::send(int msg) {
    if (stale(msg)) return;
    if (session_.send(msg)) pump();
}

void WebMatchClient::send(int msg, int a, int b) {
    if (stale(msg)) return;
    if (session_.send(msg, a, b)) pump();
}

void WebMatchClient::pump() {
    // The timer starts before the first attempt, since a failed attempt is only repeated by a
    // later tick.
    if (session_.wanted() && ticker_ == 0) {
        ticker_ = emscripten_set_interval(
            [](void* self) { static_cast<WebMatchClient*>(self)->tick(); }, kTickMs, this);
    }
    if (session_.wanted() && !socket_.active() && now() >= nextAttempt_) {
        nextAttempt_ = now() + kRetrySeconds;
        socketOpened_ = false;
        // A refusal at once raises no closed event, so the session is told here.
        if (!socket_.open(settings_.server)) session_.connectFailed();
    }
    // While connecting, the lines stay in the session: taken now, they would be lost in
    // MatchSocket::send. The opened event pumps again.
    if (!socket_.isOpen()) return;
    for (std::string& line : session_.takeOutgoing()) {
        // One request a message, without the line's newline.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        socket_.send(line);
    }
}

void WebMatchClient::tick() {
    // The session goes first, since its tick may end the wish for a connection that the next line
    // asks about.
    session_.tick(socket_.isOpen());
    if (!session_.wanted()) {
        socket_.close();
        return stopTicking();
    }
    if (socket_.isOpen() && now() - lastPing_ >= settings_.heartbeatSeconds) {
        lastPing_ = now();
        socket_.send("{\"op\":\"ping\"}");
    }
    pump();
}

void WebMatchClient::stopTicking() {
    if (ticker_ == 0) return;
    emscripten_clear_interval(ticker_);
    // Zero lets a later pump start a new timer.
    ticker_ = 0;
}

}  // namespace online
