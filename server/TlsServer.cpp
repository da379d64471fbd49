// TlsServer: TLS 1.2 or later, partial writes, buffers released while a connection is idle (a
// gateway holds tens of thousands of mostly quiet connections).
#include "server/TlsServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace server {

namespace {

std::string lastError() {
    char text[256];
    // Takes the oldest entry off this thread's OpenSSL error queue; a longer text is cut to fit
    // the buffer and still ends in a null.
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

}  // namespace

std::unique_ptr<TlsServer> TlsServer::load(const std::string& certificateFile,
                                           const std::string& keyFile, std::string* error) {
    // The object owns the context from here on, so each early return below frees it through the
    // destructor.
    std::unique_ptr<TlsServer> server(new TlsServer());
    server->context_ = SSL_CTX_new(TLS_server_method());
    if (server->context_ == nullptr) {
        *error = "cannot create the TLS context: " + lastError();
        return nullptr;
    }
    SSL_CTX* context = server->context_;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // A write may finish with only part of the data taken, and a retry may pass the same bytes
    // from another address, as when the caller's buffer has been reallocated.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                                  SSL_MODE_RELEASE_BUFFERS);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    // Sessions are not resumed: a reconnecting player makes a full handshake.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_num_tickets(context, 0);
    if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1) {
        *error = "cannot use the certificate " + certificateFile + ": " + lastError();
        return nullptr;
    }
    // The check compares the key with the certificate loaded above, so the certificate has to come
    // first.
    if (SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        *error = "cannot use the key " + keyFile + ": " + lastError();
        return nullptr;
    }
    return server;
}

TlsServer::~TlsServer() {
    // OpenSSL counts references: sessions still open keep the context alive, and a null context is
    // ignored.
    SSL_CTX_free(context_);
}

SSL* TlsServer::session(int fd) const {
    SSL* ssl = SSL_new(context_);
    if (ssl == nullptr) return nullptr;
    // The descriptor stays the caller's: SSL_free does not close a socket attached this way.
    if (SSL_set_fd(ssl, fd) != 1) {
        SSL_free(ssl);
        return nullptr;
    }
    // Only chooses the server's side; the handshake itself runs later, with the caller's first
    // handshake, read or write call.
    SSL_set_accept_state(ssl);
    return ssl;
}

}  // namespace server
