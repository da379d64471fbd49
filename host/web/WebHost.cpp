// WebHost: the start-up answers and the free store.
#include "host/web/WebHost.h"

#include <emscripten.h>

#include <utility>

#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineService.h"

namespace {

// Only web addresses open; the page itself decides nothing else about them.
EM_JS(void, openInNewTab, (const char* url), {
    const address = UTF8ToString(url);
    if (address.startsWith("https:") || address.startsWith("http:")) {
        window.open(address, "_blank", "noopener");
    }
});

// The page keeps the last messages the game sent (Module.minegridMessages), for the browser test
// and for a look in the console.
EM_JS(void, noteMessage, (int msg), {
    const messages = Module.minegridMessages || (Module.minegridMessages = []);
    messages.push(msg);
    if (messages.length > 256) messages.shift();
});

}  // namespace

WebHost::WebHost(std::string language, std::string country)
    : language_(std::move(language)), country_(std::move(country)) {}

void WebHost::openUrl(const std::string& url) {
    openInNewTab(url.c_str());
}

void WebHost::send(int msg) {
    noteMessage(msg);
    if (online::isOnlineMessage(msg)) {
        if (online_) online_->send(msg);
        return;
    }
    switch (msg) {
        case host_out::kVersionQuery:
            NativeBridge::receiveDataString(host_in::kVersion, MINEGRID_VERSION);
            return;
        case host_out::kCountryQuery:
            NativeBridge::receiveDataString(host_in::kCountry,
                                            country_.empty() ? "none" : country_.c_str());
            return;
        case host_out::kLanguageQuery:
            NativeBridge::receiveDataString(host_in::kLanguage, language_.c_str());
            return;
        case host_out::kPriceQuery:
            NativeBridge::receiveDataString(host_in::kPrices, kPrices);
            return;
        case host_out::kSignIn:
            NativeBridge::receiveData(online_ ? host_in::kSignedIn : host_in::kSignedOut);
            return;
        case host_out::kSignOut:
            NativeBridge::receiveData(host_in::kSignedOut);
            return;
        default:
            return;
    }
}

void WebHost::send(int msg, int a, int b) {
    noteMessage(msg);
    if (online::isOnlineMessage(msg)) {
        if (online_) online_->send(msg, a, b);
        return;
    }
    // Id 0: an unnumbered grant, taken each time it is given.
    if (msg == host_out::kPurchase) NativeBridge::receiveDataII(host_in::kPurchased, a, 0);
}

void WebHost::send(int msg, const std::string& text) {
    noteMessage(msg);
    if (online_ && msg == host_out::kScreenName) online_->screenShown(text);
}

void WebHost::send(int msg, const std::string&, const std::string&, const std::string&) {
    noteMessage(msg);
}
