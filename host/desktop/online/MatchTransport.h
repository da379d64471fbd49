// MatchTransport: the desktop's connection to the match service's gateway: TCP, wrapped in TLS
// unless both ends are on this machine. The service's certificate is checked against a CA file,
// a pinned public key, or else the system's trusted authorities, with the server's name.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

struct ssl_ctx_st;
struct ssl_st;

namespace online {

struct TlsSettings {
    std::string caFile;  // PEM file of the authorities to trust instead of the system's
    // "sha256:" and the base64 of the SHA-256 of the server's public key (DER): trusted
    // whoever signed the certificate.
    std::string pin;
};

class MatchTransport {
  public:
    MatchTransport() = default;
    ~MatchTransport();
    MatchTransport(const MatchTransport&) = delete;
    MatchTransport& operator=(const MatchTransport&) = delete;

    // Connects to `server` ("host:port") within about `timeoutMs` per stage; false and *error
    // when it cannot be reached or its certificate does not hold.
    bool open(const std::string& server, const TlsSettings& tls, int timeoutMs, std::string* error);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool secure() const { return ssl_ != nullptr; }
    int fd() const { return fd_; }

    // Bytes written; -1 when the socket takes nothing now; 0 when the connection failed.
    ssize_t send(const char* data, std::size_t size);
    // Bytes read; -1 when nothing more is there now; 0 when the stream ended or failed.
    ssize_t receive(char* buffer, std::size_t size);

  private:
    bool handshake(const std::string& host, const TlsSettings& tls, int timeoutMs,
                   std::string* error);

    int fd_ = -1;
    ssl_ctx_st* context_ = nullptr;
    ssl_st* ssl_ = nullptr;
};

}  // namespace online
