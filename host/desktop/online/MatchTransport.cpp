// MatchTransport: a non-blocking socket, the TLS handshake driven by poll, and the checks of the
// server's certificate.
#include "host/desktop/online/MatchTransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace online {

namespace {

// Opens one non-blocking connection to the match server and moves bytes over it, through TLS or
// over the bare socket. open resolves the address, keeps the first candidate that connects, and
// then runs handshake unless the peer is on loopback and neither a CA file nor a pin is set. fd_,
// context_ and ssl_ are the shared state: close releases all three, and a null ssl_ is what sends
// send and receive down the plain path. Both return -1 for "try again later" and 0 for a finished
// connection, so callers must keep the two apart.
constexpr std::string_view kPinPrefix = "sha256:";

// For IPv4 the address is put in host order and its top byte compared, so the whole 127 block
// counts; for IPv6 only the single loopback address does.
bool isLoopback(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

bool isAddressLiteral(const std::string& host) {
    unsigned char scratch[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), scratch) == 1 ||
           inet_pton(AF_INET6, host.c_str(), scratch) == 1;
}

// The pin of the certificate's public key, in the form the settings give it.
std::string pinOf(X509* certificate) {
    // A null pointer makes i2d_PUBKEY allocate the buffer itself, which is why it has to go back
    // through OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(X509_get0_pubkey(certificate), &der);
    // An empty result stands for failure. It cannot equal a configured pin, because handshake
    // compares pins only when tls.pin is not empty.
    if (length <= 0) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const bool hashed = EVP_Digest(der, static_cast<size_t>(length), digest, &digestLength,
                                   EVP_sha256(), nullptr) == 1;
    OPENSSL_free(der);
    if (!hashed) return "";
    // Base64 takes 4 characters for each 3 bytes begun, plus the terminating NUL that
    // EVP_EncodeBlock writes: the 32 bytes of a SHA-256 give 44 characters, well within the 89
    // reserved for the longest digest.
    unsigned char text[4 * EVP_MAX_MD_SIZE / 3 + 4];
    const int textLength = EVP_EncodeBlock(text, digest, static_cast<int>(digestLength));
    return std::string(kPinPrefix) +
           std::string(reinterpret_cast<char*>(text), static_cast<size_t>(textLength));
}

// True means only that poll reported something: errors and hang-ups count as well as the events
// asked for, so the caller still has to check how the operation went. A timeout or an interrupted
// poll gives false.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

}  // namespace

MatchTransport::~MatchTransport() {
    close();
}

// The SSL object does not own the descriptor given to SSL_set_fd, so it is closed separately.
// Resetting the members makes a second call harmless, which open and the destructor rely on.
void MatchTransport::close() {
    if (ssl_ != nullptr) SSL_free(ssl_);
    if (context_ != nullptr) SSL_CTX_free(context_);
    if (fd_ >= 0) ::close(fd_);
    ssl_ = nullptr;
    context_ = nullptr;
    fd_ = -1;
}

bool MatchTransport::open(const std::string& server, const TlsSettings& tls, int timeoutMs,
                          std::string* error) {
    close();
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:7000"
    // gives "[::1]" and "7000", and the brackets are then dropped for getaddrinfo.
    const size_t colon = server.rfind(':');
    if (colon == std::string::npos) {
        *error = "no port in the match server's address";
        return false;
    }
    std::string host = server.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string port = server.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
        *error = "cannot find the match server " + host;
        return false;
    }
    bool local = false;
    // Candidates are tried in the resolver's order until one sets fd_; each gets the full
    // timeoutMs for its own connection attempt.
    for (addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int failure = 0;
        socklen_t length = sizeof failure;
        // A non-blocking connect normally returns EINPROGRESS. The socket turns writable on
        // failure as well as on success, so SO_ERROR tells which it was.
        if ((::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) ||
            !waitFor(fd, POLLOUT, timeoutMs) ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        local = isLoopback(a->ai_addr);
    }
    freeaddrinfo(found);
    if (fd_ < 0) {
        *error = "cannot connect to the match server";
        return false;
    }
    const int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Plain TCP never leaves this machine; anything else, or a configured check, takes TLS.
    if (local && tls.caFile.empty() && tls.pin.empty()) return true;
    if (!handshake(host, tls, timeoutMs, error)) {
        close();
        return false;
    }
    return true;
}

bool MatchTransport::handshake(const std::string& host, const TlsSettings& tls, int timeoutMs,
                               std::string* error) {
    context_ = SSL_CTX_new(TLS_client_method());
    if (context_ == nullptr) {
        *error = "cannot set up TLS";
        return false;
    }
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    // SSL_write may then accept part of the data, and a repeated write may pass the same bytes
    // from another address, as happens when the caller's buffer has moved.
    SSL_CTX_set_mode(context_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const bool pinned = !tls.pin.empty();
    // With a pin, the authorities and the server's name are not consulted: the handshake completes
    // whatever the certificate, and the key comparison after the loop decides.
    if (!pinned) {
        const bool trusted = tls.caFile.empty() ? SSL_CTX_set_default_verify_paths(context_) == 1
                                                : SSL_CTX_load_verify_locations(
                                                      context_, tls.caFile.c_str(), nullptr) == 1;
        if (!trusted) {
            *error = "cannot read the certificate authorities " + tls.caFile;
            return false;
        }
        SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    }
    ssl_ = SSL_new(context_);
    if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1) {
        *error = "cannot set up TLS";
        return false;
    }
    if (!pinned) {
        // The certificate must name the server the settings name.
        X509_VERIFY_PARAM* check = SSL_get0_param(ssl_);
        const bool named = isAddressLiteral(host)
                               ? X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str()) == 1
                               : X509_VERIFY_PARAM_set1_host(check, host.c_str(), 0) == 1;
        if (!named) {
            *error = "cannot check the match server's name";
            return false;
        }
    }
    // The server name extension carries host names only, so it is left out for an IP address.
    if (!isAddressLiteral(host)) SSL_set_tlsext_host_name(ssl_, host.c_str());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // SSL_get_error also looks at this thread's error queue, so an entry left by an earlier
        // call could be taken for a failure of this one.
        ERR_clear_error();
        const int done = SSL_connect(ssl_);
        if (done == 1) break;
        const int why = SSL_get_error(ssl_, done);
        // The time left is worked out anew each round, so the many small waits of one handshake
        // share a single timeoutMs.
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
        if ((why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) || left <= 0 ||
            !waitFor(fd_, why == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, left)) {
            // A failed certificate check ends SSL_connect like any other error; the verify result
            // is what lets the message name the cause.
            const long verified = SSL_get_verify_result(ssl_);
            *error = verified != X509_V_OK
                         ? std::string("the match server's certificate is not trusted: ") +
                               X509_verify_cert_error_string(verified)
                         : "the secure connection to the match server failed";
            return false;
        }
    }
    // This must come before success is reported, as nothing else has checked the peer in pinned
    // mode. The certificate is an owned reference and is freed on both outcomes; X509_free accepts
    // null.
    if (pinned) {
        X509* certificate = SSL_get1_peer_certificate(ssl_);
        const bool matches = certificate != nullptr && pinOf(certificate) == tls.pin;
        X509_free(certificate);
        if (!matches) {
            *error = "the match server's key is not the pinned one";
            return false;
        }
    }
    return true;
}

ssize_t MatchTransport::send(const char* data, std::size_t size) {
    if (ssl_ == nullptr) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n >= 0) return n == 0 ? -1 : n;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : 0;
    }
    ERR_clear_error();
    const int n = SSL_write(ssl_, data, static_cast<int>(size));
    if (n > 0) return n;
    const int why = SSL_get_error(ssl_, n);
    // TLS may need to read before it can write, and the reverse, so either want means "later" here
    // and in receive.
    return why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE ? -1 : 0;
}

ssize_t MatchTransport::receive(char* buffer, std::size_t size) {
    if (ssl_ == nullptr) {
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        // A recv of 0 is the peer's orderly end of stream, which already is this method's value
        // for a finished connection.
        if (n >= 0) return n;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : 0;
    }
    ERR_clear_error();
    const int n = SSL_read(ssl_, buffer, static_cast<int>(size));
    if (n > 0) return n;
    const int why = SSL_get_error(ssl_, n);
    return why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE ? -1 : 0;
}

}  // namespace online
