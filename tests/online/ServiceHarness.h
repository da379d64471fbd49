// ServiceHarness: a real broker (the project's configuration, a fresh account) and a real match
// service on free loopback ports, and a raw line-protocol client, for tests that attack or play
// against the service from outside.
#pragma once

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

namespace service_harness {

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

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for a file to have content; its text or "".
inline std::string awaitFile(const std::filesystem::path& path) {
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
    int fd() const { return fd_; }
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

class ServiceTest : public ::testing::Test {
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
        service_ = startService(serviceArgs());
        port_ = std::atoi(awaitFile(temp_.file("port")).c_str());
        ASSERT_GT(port_, 0) << readFile(temp_.file("service.log"));
    }

    // The listeners of the service every test starts with.
    virtual std::vector<std::string> serviceArgs() const { return {"--listen", "127.0.0.1:0"}; }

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

}  // namespace service_harness
