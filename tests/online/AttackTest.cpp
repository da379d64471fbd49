// What a stranger with a client of its own can try against the match service, run against a real
// broker (the project's configuration, a fresh account) and a real service on free loopback
// ports: each row of the table is one attack and the outcome a sound service gives.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/protocol/Wire.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine; only a failing row waits it out.
constexpr auto kPatience = 15s;
constexpr int kPerAddress = 8;

// A child process, stopped and reaped when it goes.
class Process {
  public:
    // `files`: the process's descriptor limit (soft and hard), 0 for the inherited one.
    explicit Process(std::vector<std::string> args, const std::string& log, rlim_t files = 0) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        rlimit saved{};
        getrlimit(RLIMIT_NOFILE, &saved);
        if (files > 0) {
            const rlimit limited{files, files};
            setrlimit(RLIMIT_NOFILE, &limited);
        }
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        if (files > 0) setrlimit(RLIMIT_NOFILE, &saved);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // The exit code once it ended within the patience; -1 while it runs.
    int exitCode() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for a file to have content; its text or "".
std::string awaitFile(const std::filesystem::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = readFile(path);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(20ms);
    }
    return "";
}

// A raw line-protocol client, as a stranger would write one; `source` picks the address of
// 127/8 it connects from.
class Client {
  public:
    Client(int port, int source = 1) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | (2u << 16) | static_cast<unsigned>(source));
        bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    void send(const std::string& text) {
        [[maybe_unused]] const ssize_t n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
    }
    void line(const std::string& text) { send(text + "\n"); }
    // The next line whose op is `op` (others are skipped); null after the patience or the end.
    Json::Value await(const std::string& op, std::chrono::milliseconds patience = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            for (size_t end; (end = in_.find('\n')) != std::string::npos;) {
                const std::optional<Json::Value> got = wire::parse(in_.substr(0, end));
                in_.erase(0, end + 1);
                if (got && (*got)["op"].asString() == op) return *got;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                return Json::Value();
            }
            in_.append(buffer, static_cast<size_t>(n));
        }
        return Json::Value();
    }
    // Whether the service ended the stream within the patience.
    bool closedByService() {
        await("never sent");
        return closed_;
    }
    // A ping answered: the service still serves this connection.
    bool served() { return line(R"({"op":"ping"})"), !await("pong").isNull(); }

  private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string in_;
};

class AttackTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }

    void SetUp() override {
        const std::string dir = temp_.file("broker").string();
        ASSERT_EQ(std::system((std::string(MINEGRID_SOURCE_DIR) +
                               "/server/broker/make-credentials.sh " + dir)
                                  .c_str()),
                  0);
        broker_ = std::make_unique<Process>(
            std::vector<std::string>{NATS_SERVER, "-c", dir + "/broker.conf", "-p", "-1",
                                     "--ports_file_dir", dir},
            temp_.file("broker.log").string());
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (brokerUrl_.empty() && std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                if (entry.path().extension() != ".ports") continue;
                const std::string ports = readFile(entry.path());
                const size_t at = ports.find("nats://");
                if (at != std::string::npos) {
                    brokerUrl_ = ports.substr(at, ports.find('"', at) - at);
                }
            }
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_FALSE(brokerUrl_.empty()) << readFile(temp_.file("broker.log"));
        credentials_ = dir + "/service.credentials";
        service_ = startService({"--listen", "127.0.0.1:0"});
        port_ = std::atoi(awaitFile(temp_.file("port")).c_str());
        ASSERT_GT(port_, 0) << readFile(temp_.file("service.log"));
    }

    std::unique_ptr<Process> startService(std::vector<std::string> extra, rlim_t files = 0,
                                          const std::string& portFile = "port") {
        std::vector<std::string> args{MINEGRID_MATCH,
                                      "--nats",
                                      brokerUrl_,
                                      "--broker-credentials",
                                      credentials_,
                                      "--port-file",
                                      temp_.file(portFile).string(),
                                      "--grace",
                                      "3",
                                      "--max-per-address",
                                      std::to_string(kPerAddress)};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<Process>(args, temp_.file("service.log").string(), files);
    }

    static std::string quick(const std::string& name) {
        return R"({"op":"quick","mode":20,"name":")" + name + R"(","country":"kr"})";
    }
    // Two players paired with each other; their start messages.
    std::pair<Json::Value, Json::Value> pair(Client& a, Client& b) {
        a.line(quick("ann"));
        b.line(quick("bob"));
        return {a.await("start"), b.await("start")};
    }

    TempDir temp_;
    std::string brokerUrl_;
    std::string credentials_;
    std::unique_ptr<Process> broker_;
    std::unique_ptr<Process> service_;
    int port_ = 0;
};

TEST_F(AttackTest, EveryAttackOfAStrangerHasTheSoundOutcome) {
    struct Attack {
        const char* what;
        const char* sound;
        std::function<void()> run;
    };
    const Attack attacks[] = {
        {"predict seat tokens and match ids from one's own matches",
         "every secret is new and 128 bits; a token of one's own match takes no stranger's seat",
         [this] {
             std::set<std::string> seen;
             for (int i = 0; i < 5; ++i) {
                 Client a(port_, 10 + i), b(port_, 20 + i);
                 const auto [sa, sb] = pair(a, b);
                 ASSERT_FALSE(sa.isNull() || sb.isNull());
                 for (const Json::Value& s : {sa, sb}) {
                     EXPECT_EQ(s["token"].asString().size(), 32u);
                     EXPECT_TRUE(seen.insert(s["token"].asString()).second);
                 }
                 EXPECT_TRUE(seen.insert(sa["match"].asString()).second);
                 // The other seat, with one's own token.
                 Json::Value rejoin(Json::objectValue);
                 rejoin["op"] = "rejoin";
                 rejoin["match"] = sa["match"];
                 rejoin["seat"] = sb["seat"];
                 rejoin["token"] = sa["token"];
                 Client thief(port_, 30 + i);
                 thief.send(wire::line(rejoin));
                 EXPECT_FALSE(thief.await("nomatch").isNull());
             }
         }},
        {"rejoin with the right token while the owner is connected",
         "refused; the owner keeps the seat and plays on",
         [this] {
             Client a(port_, 40), b(port_, 41);
             const auto [sa, sb] = pair(a, b);
             Json::Value rejoin(Json::objectValue);
             rejoin["op"] = "rejoin";
             rejoin["match"] = sb["match"];
             rejoin["seat"] = sb["seat"];
             rejoin["token"] = sb["token"];
             Client thief(port_, 42);
             thief.send(wire::line(rejoin));
             EXPECT_FALSE(thief.await("seated").isNull());
             b.line(R"({"op":"move","round":1,"tool":1,"c":0,"r":0})");
             EXPECT_EQ(a.await("msg")["n"].asInt(), 6) << "b's flag still counts";
         }},
        {"claim a win, lives and counters at once after the start",
         "nothing reaches the opponent: the service decides from moves alone",
         [this] {
             Client a(port_, 50), b(port_, 51);
             pair(a, b);
             a.line(R"({"op":"msg","n":4,"round":1})");
             a.line(R"({"op":"msg","n":6,"round":1,"a":-9999,"b":3})");
             a.line(R"({"op":"msg","n":5,"round":1})");
             EXPECT_TRUE(b.await("msg", 1000ms).isNull());
         }},
        {"tap faster than a person", "the sender loses the round; the opponent wins",
         [this] {
             Client a(port_, 52), b(port_, 53);
             pair(a, b);
             for (int i = 0; i < 20; ++i) a.line(R"({"op":"move","round":1,"tool":1,"c":0,"r":0})");
             const Json::Value lost = a.await("msg");
             EXPECT_EQ(lost["n"].asInt(), 4);
             EXPECT_EQ(lost["forfeit"].asString(), "too fast");
             Json::Value won;
             while (!(won = b.await("msg")).isNull() && won["n"].asInt() == 6) {
             }
             EXPECT_EQ(won["n"].asInt(), 2);
         }},
        {"guess match codes from one address", "look-ups beyond ten a minute are refused",
         [this] {
             Client guesser(port_, 60);
             int limited = 0;
             for (int i = 0; i < 14; ++i) {
                 guesser.line(R"({"op":"lookup","code":"ABCDEFGH"})");
             }
             while (!guesser.await("limited", 1000ms).isNull()) ++limited;
             EXPECT_EQ(limited, 4);
         }},
        {"reach the broker", "it listens on loopback only and refuses a client without the account",
         [this] {
             EXPECT_TRUE(brokerUrl_.starts_with("nats://127.0.0.1:")) << brokerUrl_;
             const int port = std::atoi(brokerUrl_.substr(brokerUrl_.rfind(':') + 1).c_str());
             Client snoop(port, 70);
             snoop.line("CONNECT {\"verbose\":false}\r");
             snoop.line("SUB mg.> 1\r");
             snoop.line("PING\r");
             std::this_thread::sleep_for(300ms);
             EXPECT_TRUE(snoop.closedByService()) << "the broker hangs up on a stranger";
         }},
        {"a gateway for the world without TLS", "the service refuses to start",
         [this] {
             auto open = startService({"--listen", "0.0.0.0:0"}, 0, "open-port");
             EXPECT_EQ(open->exitCode(), 2);
         }},
        {"many connections from one address", "beyond the per-address limit they are refused",
         [this] {
             std::vector<std::unique_ptr<Client>> flood;
             for (int i = 0; i < kPerAddress + 4; ++i) {
                 flood.push_back(std::make_unique<Client>(port_, 80));
             }
             int served = 0;
             for (auto& c : flood) served += c->served() ? 1 : 0;
             EXPECT_EQ(served, kPerAddress);
             Client other(port_, 81);
             EXPECT_TRUE(other.served()) << "another address is served";
         }},
        {"connections that ask for a match and hang up at once",
         "never paired: two players who stay are paired with each other",
         [this] {
             for (int i = 0; i < 30; ++i) {
                 Client churn(port_, 90 + i % 4);
                 churn.line(quick("churn"));
             }
             Client a(port_, 100), b(port_, 101);
             const auto [sa, sb] = pair(a, b);
             EXPECT_EQ(sa["name"].asString(), "bob");
             EXPECT_EQ(sb["name"].asString(), "ann");
         }},
        {"more connections than the process has descriptors",
         "the extra ones are refused and the service goes on serving",
         [this] {
             auto small = startService({"--listen", "127.0.0.1:0", "--max-per-address", "1000"},
                                       160, "small-port");
             const int port = std::atoi(awaitFile(temp_.file("small-port")).c_str());
             ASSERT_GT(port, 0);
             std::vector<std::unique_ptr<Client>> flood;
             for (int i = 0; i < 150; ++i) flood.push_back(std::make_unique<Client>(port, 110));
             int served = 0;
             for (auto& c : flood) served += c->served() ? 1 : 0;
             EXPECT_GT(served, 0);
             EXPECT_LT(served, 150);
             flood.clear();
             // Once the service has seen the others go.
             bool servedAgain = false;
             for (int attempt = 0; attempt < 50 && !servedAgain; ++attempt) {
                 std::this_thread::sleep_for(100ms);
                 Client late(port, 111);
                 servedAgain = late.served();
             }
             EXPECT_TRUE(servedAgain) << "served again once others left";
         }},
        {"a stream without a newline", "the connection is closed past one line's length",
         [this] {
             Client c(port_, 120);
             c.send(std::string(64 * 1024, 'x'));
             EXPECT_TRUE(c.closedByService());
         }},
        {"names with nothing visible or with direction marks", "refused",
         [this] {
             for (const char* name : {"\\u200b\\u200c", "\\u3164", "ann\\u202egniw"}) {
                 Client c(port_, 130);
                 c.line(R"({"op":"quick","mode":20,"country":"kr","name":")" + std::string(name) +
                        "\"}");
                 EXPECT_FALSE(c.await("refused").isNull()) << name;
             }
         }},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(std::string(attack.what) + ": " + attack.sound);
        attack.run();
    }
}

}  // namespace
