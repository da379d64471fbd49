// minegrid-match: the match service. One process holds the players' gateway and the match rules;
// they talk to each other through the NATS broker (the lobby subject for matchmaking, one
// subject per match, one per player address), so several such processes can share one broker.
#include <sys/resource.h>
#include <atomic>
#include <chrono>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "server/Broker.h"
#include "server/Gateway.h"
#include "server/MatchCore.h"
#include "server/protocol/Wire.h"

namespace {

// Set by the signal handler and read by both the gateway loop and the timer thread.
std::atomic<bool> stopping{false};

// Only sets the flag, as little else is allowed inside a signal handler.
void onSignal(int) {
    stopping = true;
}

// usage spells out the same defaults, so change both together.
struct Options {
    std::string nats = "nats://127.0.0.1:4222";
    std::string listen = "127.0.0.1:0";
    std::string portFile;
    std::string instance = "m0";
    double grace = 20;
    double silence = 15;
};

void usage() {
    std::printf(
        "usage: minegrid-match [--nats URL] [--listen HOST:PORT] [--port-file FILE]\n"
        "                      [--instance NAME] [--grace SECONDS] [--silence SECONDS]\n"
        "  --nats URL         the broker (default nats://127.0.0.1:4222)\n"
        "  --listen HOST:PORT where game hosts connect (default 127.0.0.1:0, any free port)\n"
        "  --port-file FILE   write the port listened on to FILE once ready\n"
        "  --instance NAME    this instance's name in match ids (a-z, 0-9; default m0)\n"
        "  --grace SECONDS    how long a dropped player may take to rejoin (default 20)\n"
        "  --silence SECONDS  a client that sends nothing for this long is dropped (default 15)\n");
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            usage();
            std::exit(0);
        }
        // Every option except --help takes a value, so a name standing last is an error.
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--nats")
            options.nats = value;
        else if (arg == "--listen")
            options.listen = value;
        else if (arg == "--port-file")
            options.portFile = value;
        else if (arg == "--instance")
            options.instance = value;
        else if (arg == "--grace")
            options.grace = std::atof(value.c_str());
        else if (arg == "--silence")
            options.silence = std::atof(value.c_str());
        else
            return false;
    }
    // The name becomes one part of broker subjects, where a dot would start a new part and * or >
    // would act as wildcards.
    const bool nameOk = !options.instance.empty() && options.instance.size() <= 16 &&
                        options.instance.find_first_not_of(
                            "abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
    // atof gives 0 for text it cannot read, so "--grace abc" is rejected here just like 0 or a
    // negative number.
    return nameOk && options.grace > 0 && options.silence > 0 &&
           options.listen.find(':') != std::string::npos;
}

// A steady clock does not jump when the system time is changed, so expiry times and silences
// measured with it stay right. Its values mean something only relative to each other.
double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "minegrid-match: bad arguments (see --help)\n");
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // Writing to a socket whose peer has closed would otherwise end the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    // Two sockets per match: take every descriptor the system allows this process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        // Raises the soft limit to the hard one. If that fails, the service simply runs on with
        // the limit it had.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Set once the gateway exists; the broker's notices come on its own thread.
    std::atomic<server::Gateway*> gatewayForNotice{nullptr};
    std::string error;
    std::unique_ptr<server::Broker> broker = server::Broker::connect(
        options.nats, "minegrid-match " + options.instance,
        [&gatewayForNotice](bool up) {
            std::fprintf(stderr, "minegrid-match: broker %s\n", up ? "back" : "lost");
            // Null until the start-up steps below are done; until then a notice is only logged.
            if (server::Gateway* gateway = gatewayForNotice.load()) gateway->brokerState(up);
        },
        &error);
    if (!broker) {
        std::fprintf(stderr, "minegrid-match: %s\n", error.c_str());
        return 1;
    }

    server::GatewaySettings gatewaySettings;
    const size_t colon = options.listen.rfind(':');
    gatewaySettings.host = options.listen.substr(0, colon);
    gatewaySettings.port = std::atoi(options.listen.c_str() + colon + 1);
    gatewaySettings.silenceSeconds = options.silence;
    server::Gateway gateway(gatewaySettings, options.instance,
                            [&broker](const std::string& subject, const std::string& data) {
                                broker->publish(subject, data);
                            });
    // Binding comes before the subscriptions, so a process that cannot get its port ends without
    // having taken any requests.
    if (!gateway.listen(&error)) {
        std::fprintf(stderr, "minegrid-match: %s\n", error.c_str());
        return 1;
    }

    server::CoreSettings coreSettings;
    coreSettings.graceSeconds = options.grace;
    coreSettings.instance = options.instance;
    // MatchCore has no lock of its own; toCore and the timer thread both hold this one around
    // their calls.
    std::mutex coreMutex;
    server::MatchCore core(
        coreSettings,
        [&broker](const std::string& address, const Json::Value& object) {
            // A player's address is itself a broker subject, so a reply is published straight to
            // it.
            broker->publish(address, wire::line(object));
        },
        std::random_device{}() | (static_cast<std::uint64_t>(std::random_device{}()) << 32));

    // Requests arrive wrapped by a gateway: {"from": address, "body": request}.
    const auto toCore = [&](std::string_view, std::string_view data) {
        // Reads up to the first newline, or the whole message if it has none.
        const std::optional<Json::Value> envelope = wire::parse(data.substr(0, data.find('\n')));
        if (!envelope || !(*envelope)["body"].isObject()) return;
        const std::string from = wire::text(*envelope, "from");
        // The core publishes its replies to this address, so the prefix keeps them on gateway
        // subjects. Other instances' addresses pass as well, since a lobby request may come from
        // any gateway.
        if (!from.starts_with("mg.gw.")) return;
        const std::lock_guard lock(coreMutex);
        core.handle(from, (*envelope)["body"], secondsNow());
    };
    // In NATS the members of a queue group share messages, so each lobby request goes to one
    // process. Match and address subjects carry the instance name and so belong to this process.
    // The first failure skips the remaining subscriptions.
    bool subscribed =
        broker->subscribe(server::Gateway::kLobbySubject, "mg-lobby", toCore) &&
        broker->subscribe("mg.match." + options.instance + ".*", "", toCore) &&
        broker->subscribe(server::Gateway::addressSubject(options.instance), "",
                          [&gateway](std::string_view subject, std::string_view data) {
                              gateway.deliver(subject, data);
                          });
    if (!subscribed) {
        std::fprintf(stderr, "minegrid-match: cannot subscribe on the broker\n");
        return 1;
    }
    broker->flush();
    gatewayForNotice = &gateway;

    // Ticks about every 200 ms, so a grace period or code may end that much late. The sleep is
    // outside the lock so that requests are not held up.
    std::thread timers([&] {
        while (!stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::lock_guard lock(coreMutex);
            core.tick(secondsNow());
        }
    });
    if (!options.portFile.empty()) {
        // Written under another name and then renamed, so a program waiting for the file never
        // reads a half-written port. The stream is a temporary, closed at the end of its statement
        // and thus before the rename.
        const std::string temporary = options.portFile + ".tmp";
        std::ofstream(temporary) << gateway.port() << "\n";
        std::rename(temporary.c_str(), options.portFile.c_str());
    }
    std::fprintf(stderr, "minegrid-match: listening on %s:%d\n", gatewaySettings.host.c_str(),
                 gateway.port());
    // Holds the main thread until a stop is signalled.
    gateway.run(stopping);
    // The timer thread uses core and coreMutex by reference, so it must end before they are
    // destroyed.
    timers.join();
    // The gateway is destroyed on return, before the broker, which was declared earlier; a notice
    // that comes after this line finds null.
    gatewayForNotice = nullptr;
    return 0;
}
