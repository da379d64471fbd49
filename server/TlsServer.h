// TlsServer: the gateway's side of TLS: the service's certificate chain and key, loaded once,
// and a server session for each accepted socket.
#pragma once

#include <memory>
#include <string>

struct ssl_ctx_st;
struct ssl_st;

namespace server {

class TlsServer {
  public:
    // nullptr (and *error) when the certificate chain or the key cannot be used.
    static std::unique_ptr<TlsServer> load(const std::string& certificateFile,
                                           const std::string& keyFile, std::string* error);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // A session over the non-blocking socket `fd`, ready to accept the client's handshake;
    // nullptr when OpenSSL is out of memory.
    ssl_st* session(int fd) const;

  private:
    TlsServer() = default;
    ssl_ctx_st* context_ = nullptr;
};

}  // namespace server
