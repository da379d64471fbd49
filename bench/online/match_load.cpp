// match_load: many bot matches at once through the match service. Each bot connects to a gateway
// (bot i to the i-th of the ports given, in turn), asks for a quick match and, once paired, sends
// its mine counter at a human rate plus the heartbeat: with the "move" protocol by reporting a flag
// put on and taken off again (the service replays it and tells the opponent the counter), with the
// "counter" protocol by sending message 6 itself (the service of earlier builds relayed it). The
// bots measure the latency from one player's send to its opponent's receipt of the new counter,
// first in, first out. FLOOD more connections meanwhile send match-code look-ups as fast as a
// client may, from many addresses. A bot
// whose gateway goes away connects to the next one and rejoins its match, as the game does; the
// matches that end for it (left, or no such match any more) are counted as lost.
// Usage: match_load PORT[,PORT...] MATCHES SECONDS [RATE] [move|counter] [FLOOD]
// Several load processes measure one window together: with MATCH_LOAD_GO=FILE a process whose
// matches are all held goes on playing unmeasured until FILE exists (for up to ten minutes).
// MATCH_LOAD_SAMPLES=FILE writes every latency measured, in milliseconds, one a line, so that
// the processes' figures can be taken together.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "server/protocol/Wire.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayersPerAddress = 8;
constexpr int kFloodPerAddress = 16;
// Look-ups per second of one flooding connection: the per-client request rate of the gateway.
constexpr int kFloodRate = 20;

// Read against the steady clock, so a change of the wall clock cannot bend the schedule or the
// latencies.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Bot {
    int fd = -1;
    std::size_t gateway = 0;  // index of the port it is connected to
    int seat = 0;
    std::string token;
    double reconnectAt = -1;  // dropped: when to connect to the next gateway
    double rejoinAt = -1;     // the seat was still held: when to ask again
    bool away = false;        // dropped and not rejoined yet
    bool lost = false;
    std::string in;
    std::string out;
    bool matched = false;
    int round = 1;
    int partner = -1;  // bot index of the opponent (found through the shared match id)
    std::string match;
    double nextSend = 0;
    double nextPing = 0;
    bool flagged = false;
    std::deque<double> sentAt;  // counter changes on their way to the opponent, oldest first
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: match_load PORT MATCHES SECONDS [RATE] [move|counter] [FLOOD]\n");
        return 2;
    }
    std::vector<int> ports;
    for (const char* p = argv[1]; *p != '\0';) {
        ports.push_back(std::atoi(p));
        while (*p != '\0' && *p != ',') ++p;
        if (*p == ',') ++p;
    }
    const int matches = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    const double rate = argc > 4 ? std::atof(argv[4]) : 0.5;
    const bool moves = argc <= 5 || std::string(argv[5]) != "counter";
    const int floods = argc > 6 ? std::atoi(argv[6]) : 0;
    const int players = matches * 2;
    const char* const go = std::getenv("MATCH_LOAD_GO");
    const char* const samples = std::getenv("MATCH_LOAD_SAMPLES");
    std::vector<Bot> bots(static_cast<size_t>(players));
    const int epoll = epoll_create1(0);
    const Clock::time_point start = Clock::now();
    std::mt19937 random(1);

    // Connects the bot to its gateway; false when the gateway cannot be reached.
    const auto open = [&](int i) {
        Bot& bot = bots[static_cast<size_t>(i)];
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(ports[bot.gateway]));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        bot.fd = socket(AF_INET, SOCK_STREAM, 0);
        // Players come from many addresses (all of 127/8 is this machine), a few per address,
        // as the gateway's per-address limit expects.
        sockaddr_in source{};
        source.sin_family = AF_INET;
        const int host = i / kPlayersPerAddress;
        source.sin_addr.s_addr =
            htonl((127u << 24) | (1u << 16) | (static_cast<unsigned>(host / 250) << 8) |
                  static_cast<unsigned>(host % 250 + 1));
        bind(bot.fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
        if (connect(bot.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(bot.fd);
            bot.fd = -1;
            return false;
        }
        const int yes = 1;
        setsockopt(bot.fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(epoll, EPOLL_CTL_ADD, bot.fd, &event);
        bot.in.clear();
        bot.out.clear();
        return true;
    };
    const auto rejoin = [&](Bot& bot) {
        bot.out += "{\"op\":\"rejoin\",\"match\":\"" + bot.match +
                   "\",\"seat\":" + std::to_string(bot.seat) + ",\"token\":\"" + bot.token +
                   "\"}\n";
    };
    for (int i = 0; i < players; ++i) {
        Bot& bot = bots[static_cast<size_t>(i)];
        bot.gateway = static_cast<std::size_t>(i) % ports.size();
        if (!open(i)) {
            std::fprintf(stderr, "match_load: connect %d failed\n", i);
            return 1;
        }
        const std::string quick = "{\"op\":\"quick\",\"mode\":20,\"name\":\"bot" +
                                  std::to_string(i) + "\",\"country\":\"kr\"}\n";
        [[maybe_unused]] ssize_t ignored = write(bot.fd, quick.data(), quick.size());
        bot.nextPing = secondsSince(start) + 4;
    }
    std::vector<int> flood;
    for (int i = 0; i < floods; ++i) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(ports[0]));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        const int host = i / kFloodPerAddress;
        source.sin_addr.s_addr =
            htonl((127u << 24) | (3u << 16) | (static_cast<unsigned>(host / 250) << 8) |
                  static_cast<unsigned>(host % 250 + 1));
        bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            continue;
        }
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u32 = static_cast<uint32_t>(players + static_cast<int>(flood.size()));
        epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
        flood.push_back(fd);
    }
    long lookups = 0;
    double nextFlood = 0;
    std::vector<std::pair<std::string, int>> firstOfMatch;  // match id -> the bot that saw it first
    std::vector<double> latencies;
    long relayed = 0;
    long sent = 0;
    std::set<std::string> lost;  // ids of the matches that ended for a bot
    int rejoined = 0;
    double measuringFrom = -1;
    bool held = false;
    int matched = 0;
    std::vector<epoll_event> events(1024);
    std::uniform_real_distribution<double> jitter(0.5, 1.5);
    const double holdLimit = go ? 600 : 60;
    while (secondsSince(start) < seconds + (measuringFrom < 0 ? holdLimit : measuringFrom)) {
        const double now = secondsSince(start);
        if (!held && matched == players) {
            held = true;
            std::fprintf(stderr, "match_load: %d matches held after %.1f s\n", matches, now);
        }
        if (held && measuringFrom < 0 && (!go || access(go, F_OK) == 0)) measuringFrom = now;
        const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 5);
        for (int e = 0; e < n; ++e) {
            char buffer[8192];
            if (events[e].data.u32 >= static_cast<uint32_t>(players)) {
                // The flood's answers are read and dropped.
                const int fd = flood[events[e].data.u32 - static_cast<uint32_t>(players)];
                while (read(fd, buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer)) {
                }
                continue;
            }
            Bot& bot = bots[events[e].data.u32];
            const ssize_t got = read(bot.fd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                // The gateway went away: the next one, half a second later.
                close(bot.fd);
                bot.fd = -1;
                bot.reconnectAt = now + 0.5;
                bot.away = true;
                continue;
            }
            if (got <= 0) continue;
            bot.in.append(buffer, static_cast<size_t>(got));
            for (size_t end; (end = bot.in.find('\n')) != std::string::npos;) {
                const std::optional<Json::Value> reply = wire::parse(bot.in.substr(0, end));
                bot.in.erase(0, end + 1);
                if (!reply) continue;
                const std::string op = wire::text(*reply, "op");
                if (op == "rejoined") {
                    if (bot.away) ++rejoined;
                    bot.away = false;
                    bot.rejoinAt = -1;
                } else if (op == "seated") {
                    bot.rejoinAt = now + 1;
                } else if ((op == "left" || op == "nomatch") && bot.matched && !bot.lost) {
                    bot.lost = true;
                    lost.insert(bot.match);
                } else if (op == "start") {
                    bot.matched = true;
                    bot.match = wire::text(*reply, "match");
                    bot.seat = wire::integer(*reply, "seat", 0, 1).value_or(0);
                    bot.token = wire::text(*reply, "token");
                    bot.nextSend = now + jitter(random) / rate;
                    bot.nextPing = now + 4;
                    ++matched;
                    const int self = static_cast<int>(events[e].data.u32);
                    auto found = std::find_if(firstOfMatch.begin(), firstOfMatch.end(),
                                              [&](const auto& p) { return p.first == bot.match; });
                    if (found == firstOfMatch.end()) {
                        firstOfMatch.emplace_back(bot.match, self);
                    } else {
                        bot.partner = found->second;
                        bots[static_cast<size_t>(found->second)].partner = self;
                        firstOfMatch.erase(found);
                    }
                } else if (op == "msg" && bot.partner >= 0 && wire::integer(*reply, "n", 6, 6)) {
                    Bot& sender = bots[static_cast<size_t>(bot.partner)];
                    if (sender.sentAt.empty()) continue;
                    if (measuringFrom >= 0 && sender.sentAt.front() >= measuringFrom) {
                        latencies.push_back(now - sender.sentAt.front());
                        ++relayed;
                    }
                    sender.sentAt.pop_front();
                }
            }
        }
        for (std::size_t i = 0; i < bots.size(); ++i) {
            Bot& bot = bots[i];
            if (!bot.matched) {
                // Waiting to be paired: the heartbeat keeps the gateway from closing a quiet
                // connection while a large crowd is paired.
                if (bot.fd >= 0 && now >= bot.nextPing) {
                    bot.nextPing = now + 4;
                    const std::string ping = "{\"op\":\"ping\"}\n";
                    [[maybe_unused]] ssize_t ignored = write(bot.fd, ping.data(), ping.size());
                }
                continue;
            }
            if (bot.fd < 0) {
                if (now < bot.reconnectAt) continue;
                bot.gateway = (bot.gateway + 1) % ports.size();
                bot.reconnectAt = now + 0.5;
                if (!open(static_cast<int>(i))) continue;
                rejoin(bot);
            }
            if (bot.rejoinAt >= 0 && now >= bot.rejoinAt) {
                bot.rejoinAt = -1;
                rejoin(bot);
            }
            if (now >= bot.nextSend) {
                bot.nextSend += jitter(random) / rate;
                bot.sentAt.push_back(now);
                bot.flagged = !bot.flagged;
                bot.out +=
                    moves
                        ? std::string("{\"op\":\"move\",\"round\":1,\"tool\":1,\"c\":0,\"r\":0}\n")
                        : "{\"op\":\"msg\",\"n\":6,\"round\":1,\"a\":" +
                              std::to_string(bot.flagged ? 10 : 11) + ",\"b\":3}\n";
                if (measuringFrom >= 0) ++sent;
            }
            if (now >= bot.nextPing) {
                bot.nextPing += 4;
                bot.out += "{\"op\":\"ping\"}\n";
            }
            if (!bot.out.empty()) {
                const ssize_t w = write(bot.fd, bot.out.data(), bot.out.size());
                if (w > 0) bot.out.erase(0, static_cast<size_t>(w));
            }
        }
        if (!flood.empty() && now >= nextFlood) {
            // Each flooding connection sends its share of a tenth of a second at once.
            nextFlood = now + 0.1;
            std::string burst;
            for (int i = 0; i < kFloodRate / 10; ++i)
                burst += "{\"op\":\"lookup\",\"code\":\"ABCDEFGH\"}\n";
            for (const int fd : flood) {
                if (write(fd, burst.data(), burst.size()) > 0 && measuringFrom >= 0) {
                    lookups += kFloodRate / 10;
                }
            }
        }
    }
    if (measuringFrom < 0) {
        std::fprintf(stderr, "match_load: only %d of %d players matched\n", matched, players);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    if (samples) {
        if (FILE* out = std::fopen(samples, "w")) {
            for (const double latency : latencies) std::fprintf(out, "%.3f\n", latency * 1000);
            std::fclose(out);
        }
    }
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
    };
    const double measured = secondsSince(start) - measuringFrom;
    std::printf(
        "matches %d\nseconds %.1f\nsent_per_second %.0f\nrelayed_per_second %.0f\n"
        "latency_p50_ms %.2f\nlatency_p99_ms %.2f\nmatches_lost %d\nplayers_rejoined %d\n"
        "flood_connections %zu\nflood_lookups_per_second %.0f\n",
        matches, measured, sent / measured, relayed / measured, at(0.5) * 1000, at(0.99) * 1000,
        static_cast<int>(lost.size()), rejoined, flood.size(), lookups / measured);
    return 0;
}
