// minegrid-match: the match service. One process (an instance) holds the players' gateway and the
// match rules; they talk to each other through the NATS broker (the instance's lobby subject, one
// subject per match, one per player address). Any number of instances share one broker or a
// cluster of brokers: the lobby and every match's record live in JetStream buckets, each instance
// holds a lease under its own id, and the matches of an instance that dies are taken over by
// another within seconds.
#include <arpa/inet.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/Broker.h"
#include "server/Gateway.h"
#include "server/Instances.h"
#include "server/JetStreamBucket.h"
#include "server/Lobby.h"
#include "server/MatchCore.h"
#include "server/MatchRecord.h"
#include "server/MatchStore.h"
#include "server/RecordWriter.h"
#include "server/TlsServer.h"
#include "server/protocol/Wire.h"

namespace {

// Set by the signal handler and read by both the gateway loop and the timer thread.
std::atomic<bool> stopping{false};

// Only sets the flag, as little else is allowed inside a signal handler.
void onSignal(int) {
    stopping = true;
}

// Descriptors kept free for the broker connection, the pipes and the files the process opens.
constexpr std::size_t kReservedDescriptors = 64;

struct Options {
    std::string nats = "nats://127.0.0.1:4222";
    std::string credentials;
    std::string listen = "127.0.0.1:0";
    std::string tlsCertificate;
    std::string tlsKey;
    int threads = 0;
    long maxConnections = 50000;
    long maxPerAddress = 64;
    std::string portFile;
    std::string listenWeb;  // empty: no WebSocket listener
    std::string webOrigins;
    std::string webPortFile;
    double webHandshake = 5;
    std::string instance;  // a fresh one when not given
    int replicas = 1;
    double grace = 20;
    double silence = 15;
    long maxCodes = 20000;
};

void usage() {
    std::printf(
        "usage: minegrid-match [--nats URLS] [--broker-credentials FILE] [--listen HOST:PORT]\n"
        "                      [--tls-cert FILE --tls-key FILE] [--port-file FILE]\n"
        "                      [--instance NAME] [--replicas N] [--grace SECONDS]\n"
        "                      [--silence SECONDS] [--threads N] [--max-connections N]\n"
        "                      [--max-per-address N] [--listen-web HOST:PORT\n"
        "                      --web-origins LIST] [--web-port-file FILE]\n"
        "                      [--web-handshake-seconds SECONDS] [--max-codes N]\n"
        "  --nats URLS        the broker, or brokers of one cluster separated by commas\n"
        "                     (default nats://127.0.0.1:4222); it needs JetStream\n"
        "  --broker-credentials FILE\n"
        "                     the service's broker account: 'user = NAME' and\n"
        "                     'password = SECRET' lines in a file only its owner may read\n"
        "  --listen HOST:PORT where game hosts connect (default 127.0.0.1:0, any free port);\n"
        "                     an address other than loopback needs --tls-cert and --tls-key\n"
        "  --tls-cert FILE    the gateway's certificate chain (PEM), for TLS\n"
        "  --tls-key FILE     its private key (PEM)\n"
        "  --port-file FILE   write the port listened on to FILE once ready\n"
        "  --listen-web HOST:PORT\n"
        "                     where browsers connect over WebSocket (same TLS and rules as\n"
        "                     --listen); needs --web-origins\n"
        "  --web-origins LIST the pages that may connect there, separated by commas, as\n"
        "                     browsers name them (https://example.org,http://localhost:8080)\n"
        "  --web-port-file FILE\n"
        "                     write the WebSocket port to FILE once ready\n"
        "  --web-handshake-seconds SECONDS\n"
        "                     how long a browser's TLS and WebSocket handshake may take\n"
        "                     (default 5)\n"
        "  --instance NAME    this instance's id in addresses and match ids (a-z, 0-9, up to\n"
        "                     16; default: a fresh random id); refused while another holds it\n"
        "  --replicas N       copies of the lobby, the match records and the leases when it\n"
        "                     creates their buckets: 1 on one broker (default), 3 on a cluster\n"
        "                     of three nodes\n"
        "  --grace SECONDS    how long a dropped player may take to rejoin (default 20)\n"
        "  --threads N        gateway threads (default: one per core, at most 8)\n"
        "  --max-connections N  players connected at once (default 50000, fewer when the\n"
        "                     process may open fewer files)\n"
        "  --max-per-address N  players connected at once from one IP address (default 64)\n"
        "  --max-codes N      match codes this instance's players hold open at once\n"
        "                     (default 20000); a player asking for one more is told to wait\n");
}

bool loopback(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            usage();
            std::exit(0);
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--nats")
            options.nats = value;
        else if (arg == "--broker-credentials")
            options.credentials = value;
        else if (arg == "--tls-cert")
            options.tlsCertificate = value;
        else if (arg == "--tls-key")
            options.tlsKey = value;
        else if (arg == "--threads")
            options.threads = std::atoi(value.c_str());
        else if (arg == "--max-connections")
            options.maxConnections = std::atol(value.c_str());
        else if (arg == "--max-per-address")
            options.maxPerAddress = std::atol(value.c_str());
        else if (arg == "--max-codes")
            options.maxCodes = std::atol(value.c_str());
        else if (arg == "--listen")
            options.listen = value;
        else if (arg == "--port-file")
            options.portFile = value;
        else if (arg == "--listen-web")
            options.listenWeb = value;
        else if (arg == "--web-origins")
            options.webOrigins = value;
        else if (arg == "--web-port-file")
            options.webPortFile = value;
        else if (arg == "--web-handshake-seconds")
            options.webHandshake = std::atof(value.c_str());
        else if (arg == "--instance")
            options.instance = value;
        else if (arg == "--replicas")
            options.replicas = std::atoi(value.c_str());
        else if (arg == "--grace")
            options.grace = std::atof(value.c_str());
        else if (arg == "--silence")
            options.silence = std::atof(value.c_str());
        else
            return false;
    }
    const bool nameOk = options.instance.size() <= 16 &&
                        options.instance.find_first_not_of(
                            "abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
    return nameOk && options.replicas >= 1 && options.replicas <= 5 && options.grace > 0 &&
           options.silence > 0 && options.webHandshake > 0 && options.threads >= 0 &&
           options.maxConnections > 0 && options.maxPerAddress > 0 && options.maxCodes > 0 &&
           options.tlsCertificate.empty() == options.tlsKey.empty() &&
           options.listen.find(':') != std::string::npos &&
           (options.listenWeb.empty() ||
            (options.listenWeb.find(':') != std::string::npos && !options.webOrigins.empty()));
}

// The allowed origins of a comma-separated list, without spaces or a trailing slash (browsers
// send none).
std::vector<std::string> originsOf(const std::string& list) {
    std::vector<std::string> origins;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string origin = list.substr(start, comma - start);
        std::erase(origin, ' ');
        while (!origin.empty() && origin.back() == '/') origin.pop_back();
        if (!origin.empty()) origins.push_back(std::move(origin));
        start = comma + 1;
    }
    return origins;
}

void writePortFile(const std::string& path, int port) {
    if (path.empty()) return;
    const std::string temporary = path + ".tmp";
    std::ofstream(temporary) << port << "\n";
    std::rename(temporary.c_str(), path.c_str());
}

// Wall-clock seconds: a grace or a code's expiry started by one instance may end on another.
double secondsNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// How often the timers run, and how often orphaned matches are looked for when nobody was lost.
constexpr auto kTickInterval = std::chrono::milliseconds(200);
constexpr double kAdoptSeconds = 2;
// Attempts at a fresh generated id that a live instance holds already.
constexpr int kIdAttempts = 5;

std::unique_ptr<server::JetStreamBucket> openBucket(server::Broker& broker,
                                                    server::BucketSettings settings) {
    std::string error;
    std::unique_ptr<server::JetStreamBucket> bucket =
        server::JetStreamBucket::open(broker, settings, &error);
    if (!bucket) std::fprintf(stderr, "minegrid-match: %s\n", error.c_str());
    return bucket;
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
    std::signal(SIGPIPE, SIG_IGN);
    // Two sockets per match: take every descriptor the system allows this process.
    rlimit files{};
    std::size_t descriptors = static_cast<std::size_t>(options.maxConnections);
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        descriptors = files.rlim_cur;
    }

    std::string error;
    const size_t colon = options.listen.rfind(':');
    server::GatewaySettings gatewaySettings;
    gatewaySettings.host = options.listen.substr(0, colon);
    gatewaySettings.port = std::atoi(options.listen.c_str() + colon + 1);
    gatewaySettings.silenceSeconds = options.silence;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    gatewaySettings.threads =
        options.threads > 0 ? options.threads : static_cast<int>(std::min(cores, 8u));
    gatewaySettings.maxConnections =
        std::min(static_cast<std::size_t>(options.maxConnections),
                 descriptors > kReservedDescriptors ? descriptors - kReservedDescriptors : 1);
    gatewaySettings.maxPerAddress = static_cast<std::size_t>(options.maxPerAddress);
    if (!options.listenWeb.empty()) {
        const size_t webColon = options.listenWeb.rfind(':');
        gatewaySettings.webHost = options.listenWeb.substr(0, webColon);
        gatewaySettings.webPort = std::atoi(options.listenWeb.c_str() + webColon + 1);
        gatewaySettings.web.origins = originsOf(options.webOrigins);
        gatewaySettings.web.messageBytes = wire::kMaxLine;
        gatewaySettings.handshakeSeconds = options.webHandshake;
    }
    std::unique_ptr<server::TlsServer> tls;
    if (!options.tlsCertificate.empty()) {
        tls = server::TlsServer::load(options.tlsCertificate, options.tlsKey, &error);
        if (!tls) {
            std::fprintf(stderr, "minegrid-match: %s\n", error.c_str());
            return 1;
        }
    } else {
        // Tokens and match codes cross the network: only a loopback gateway may be plain.
        for (const std::string& host : {gatewaySettings.host, gatewaySettings.webHost}) {
            if (loopback(host)) continue;
            std::fprintf(stderr,
                         "minegrid-match: listening on %s needs TLS (--tls-cert and --tls-key)\n",
                         host.c_str());
            return 2;
        }
    }
    server::Broker::Credentials credentials;
    if (!options.credentials.empty()) {
        const auto read = server::Broker::readCredentials(options.credentials, &error);
        if (!read) {
            std::fprintf(stderr, "minegrid-match: %s\n", error.c_str());
            return 1;
        }
        credentials = *read;
    }

    // Set once the gateway exists; the broker's notices come on its own thread.
    std::atomic<server::Gateway*> gatewayForNotice{nullptr};
    std::unique_ptr<server::Broker> broker = server::Broker::connect(
        options.nats, "minegrid-match", credentials,
        [&gatewayForNotice](bool up) {
            std::fprintf(stderr, "minegrid-match: broker %s\n", up ? "back" : "lost");
            if (server::Gateway* gateway = gatewayForNotice.load()) gateway->brokerState(up);
        },
        &error);
    if (!broker) {
        std::fprintf(stderr, "minegrid-match: %s\n", error.c_str());
        return 1;
    }
    // Leases are renewed all the time, so they are kept in memory; the lobby and the matches
    // are kept on disk by every replica.
    const auto leases = openBucket(
        *broker, {"mg-instances", options.replicas, server::Instances::kLeaseSeconds, true});
    const auto state = openBucket(*broker, {"mg-state", options.replicas, 0, false});
    // The lobby's pools and codes and the owner keys live on compare and set; they are kept in
    // as many copies as the records, so the lobby goes on while a node is down.
    const auto lobbyBucket = openBucket(*broker, {"mg-lobby", options.replicas, 0, false});
    if (!leases || !state || !lobbyBucket) return 1;

    const bool named = !options.instance.empty();
    std::unique_ptr<server::Instances> instances;
    for (int attempt = 0; attempt < (named ? 1 : kIdAttempts) && !instances; ++attempt) {
        auto candidate = std::make_unique<server::Instances>(
            *leases, named ? options.instance : server::Instances::generateId());
        if (candidate->claim()) instances = std::move(candidate);
    }
    if (!instances) {
        std::fprintf(stderr,
                     named ? "minegrid-match: the instance id %s is held by a running instance\n"
                           : "minegrid-match: no free instance id%s\n",
                     options.instance.c_str());
        return 1;
    }
    const std::string self = instances->self();
    server::MatchStore store(*lobbyBucket, *state, self);
    if (!store.claimOwn()) {
        std::fprintf(stderr, "minegrid-match: cannot register the instance's matches\n");
        return 1;
    }

    server::Gateway gateway(
        gatewaySettings, self,
        [&broker](const std::string& subject, const std::string& reply, const std::string& data) {
            if (reply.empty()) {
                broker->publish(subject, data);
            } else {
                broker->publish(subject, reply, data);
            }
        },
        tls.get());
    if (!gateway.listen(&error)) {
        std::fprintf(stderr, "minegrid-match: %s\n", error.c_str());
        return 1;
    }

    // Everything below the core's lock: the core, the lobby's calls, the instances' readings.
    std::mutex coreMutex;
    const server::Lobby::Alive alive = [&instances](const std::string& address) {
        return instances->alive(server::instanceOfAddress(address));
    };
    server::Lobby lobby(*lobbyBucket, alive);
    server::CoreSettings coreSettings;
    coreSettings.graceSeconds = options.grace;
    coreSettings.inviteLimit = static_cast<std::size_t>(options.maxCodes);
    coreSettings.instance = self;
    // The records are written without waiting, and what the core tells players goes out once
    // the records it follows from are stored (RecordWriter).
    server::RecordWriter writer(
        [&state](const std::string& key, const std::string* value, std::uint64_t revision) {
            return state->writeAsync(key, value, revision);
        },
        [&state](const std::string& key, bool* reachable) {
            std::optional<server::KvEntry> entry = state->get(key);
            *reachable = !state->unreachable();
            return entry;
        },
        [&broker](const std::string& address, const std::string& line) {
            broker->publish(address, line);
        });
    if (!state->answerWrites(
            [&writer](const std::string& key, server::WriteResult result, std::uint64_t revision) {
                writer.acknowledged(key, result, revision);
            })) {
        std::fprintf(stderr, "minegrid-match: cannot write the match records\n");
        return 1;
    }
    server::MatchCore core(
        coreSettings,
        [&writer](const std::string& address, const Json::Value& object) {
            writer.hold(address, wire::line(object));
        },
        lobby);
    core.setPersist([&writer](const std::string& id, const Json::Value* record) {
        if (!record) return writer.save(server::MatchStore::recordKey(id), nullptr);
        const std::string text = server::recordText(*record);
        writer.save(server::MatchStore::recordKey(id), &text);
    });

    // Requests arrive wrapped by a gateway: {"from": address, "body": request}.
    const auto toCore = [&](std::string_view, std::string_view data) {
        const std::optional<Json::Value> envelope = wire::parse(data.substr(0, data.find('\n')));
        if (!envelope || !(*envelope)["body"].isObject()) return;
        const std::string from = wire::text(*envelope, "from");
        if (!from.starts_with("mg.gw.")) return;
        const std::lock_guard lock(coreMutex);
        core.handle(from, (*envelope)["body"], secondsNow());
        writer.commit();
    };
    const auto holdMatches = [&](const std::string& prefix) {
        return broker->subscribe(server::Gateway::matchSubject(prefix + ".*"), "", toCore);
    };
    bool subscribed =
        broker->subscribe(server::Gateway::lobbySubject(self), "", toCore) && holdMatches(self) &&
        broker->subscribe(server::Gateway::addressSubject(self), "",
                          [&gateway](std::string_view subject, std::string_view data) {
                              gateway.deliver(subject, data);
                          }) &&
        broker->subscribeBounces(server::Gateway::bounceSubject(self),
                                 [&gateway](std::string_view reply) { gateway.bounced(reply); });
    if (!subscribed) {
        std::fprintf(stderr, "minegrid-match: cannot subscribe on the broker\n");
        return 1;
    }
    broker->flush();
    gatewayForNotice = &gateway;

    std::atomic<bool> takenOver{false};
    std::thread timers([&] {
        std::vector<std::string> held = {self};  // the id prefixes whose matches this one holds
        double nextRenew = 0;
        double nextAdopt = 0;
        while (!stopping) {
            std::this_thread::sleep_for(kTickInterval);
            const double now = secondsNow();
            const std::lock_guard lock(coreMutex);
            core.tick(now);
            writer.commit();
            writer.retry();
            // Another instance wrote a record this one holds: it took the matches over while
            // this one was cut off, and nothing this one says of them reaches a player any more.
            if (writer.fenced()) {
                std::fprintf(stderr,
                             "minegrid-match: a match was taken over by another instance; "
                             "stopping\n");
                takenOver = true;
                stopping = true;
                break;
            }
            if (now < nextRenew) continue;
            nextRenew = now + server::Instances::kRenewSeconds;
            instances->renew();
            const std::set<std::string> lost = instances->refresh();
            for (const std::string& id : lost) {
                std::fprintf(stderr, "minegrid-match: instance %s lost\n", id.c_str());
            }
            if (!lost.empty()) core.gatewaysLost(alive, now);
            writer.commit();
            if (lost.empty() && now < nextAdopt) continue;
            nextAdopt = now + kAdoptSeconds;
            // An instance that was cut off long enough for its lease to run out has had its
            // matches taken over: serving them as well would split them in two, so it stops and
            // its players rejoin where the matches are held now.
            for (const std::string& prefix : held) {
                if (!store.takenFrom(prefix)) continue;
                std::fprintf(stderr,
                             "minegrid-match: the matches of %s were taken over; stopping\n",
                             prefix.c_str());
                takenOver = true;
                stopping = true;
            }
            if (stopping) break;
            // Prefixes taken over whose matches have all ended are given up again.
            std::erase_if(held, [&](const std::string& prefix) {
                return prefix != self && store.releaseIfDone(prefix);
            });
            const auto ownerAlive = [&](const std::string& id) { return instances->alive(id); };
            for (const server::MatchStore::Adopted& adopted : store.adoptOrphans(ownerAlive)) {
                for (std::size_t i = 0; i < adopted.records.size(); ++i) {
                    writer.known(
                        server::MatchStore::recordKey(wire::text(adopted.records[i], "id")),
                        adopted.revisions[i]);
                }
                const std::size_t taken = core.adopt(adopted.records, alive, now);
                writer.commit();
                held.push_back(adopted.prefix);
                lobby.dropCodesOf(adopted.prefix);
                if (!holdMatches(adopted.prefix)) {
                    std::fprintf(stderr, "minegrid-match: cannot hold the matches of %s\n",
                                 adopted.prefix.c_str());
                }
                std::fprintf(stderr, "minegrid-match: took over %zu matches of %s\n", taken,
                             adopted.prefix.c_str());
            }
        }
    });
    writePortFile(options.portFile, gateway.port());
    if (gateway.webPort() >= 0) writePortFile(options.webPortFile, gateway.webPort());
    std::fprintf(stderr, "minegrid-match: instance %s listening on %s:%d (%s, %d threads)\n",
                 self.c_str(), gatewaySettings.host.c_str(), gateway.port(),
                 tls ? "TLS" : "plain TCP", gatewaySettings.threads);
    if (gateway.webPort() >= 0) {
        std::fprintf(stderr, "minegrid-match: WebSocket listener on %s:%d (%s)\n",
                     gatewaySettings.webHost.c_str(), gateway.webPort(), tls ? "wss" : "ws");
    }
    const std::string lobbyLeader = lobbyBucket->leader();
    if (!lobbyLeader.empty()) {
        std::fprintf(stderr, "minegrid-match: the lobby's bucket is led by node %s\n",
                     lobbyLeader.c_str());
    }
    gateway.run(stopping);
    timers.join();
    gatewayForNotice = nullptr;
    // The core and the gateway are gone before the broker: no delivery may reach them then.
    broker->stopDeliveries();
    state->stopAnswers();
    return takenOver ? 1 : 0;
}
