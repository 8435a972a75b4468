/*
 * Builds one OpenSSL server context from the certificate files and makes a session from it for
 * each connection. The object owns the context and frees it when destroyed; sessions belong to
 * whoever asked for them.
 */
#include "server/tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace spl::server {

std::unique_ptr<TlsContext> TlsContext::Load(const std::string& certFile,
                                             const std::string& keyFile, std::string* error) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  bool ok = ctx != nullptr && SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1 &&
            SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) == 1 &&
            SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
            SSL_CTX_check_private_key(ctx) == 1;
  // OpenSSL keeps errors in a queue per thread; leftovers could make a later SSL_get_error on this
  // thread misreport.
  ERR_clear_error();
  if (!ok) {
    SSL_CTX_free(ctx);
    if (error != nullptr) *error = "cannot load the certificate or the key";
    return nullptr;
  }
  SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  return std::unique_ptr<TlsContext>(new TlsContext(ctx));
}

TlsContext::~TlsContext() { SSL_CTX_free(ctx_); }

SSL* TlsContext::NewSession(int fd) const {
  SSL* ssl = SSL_new(ctx_);
  if (ssl == nullptr) return nullptr;
  if (SSL_set_fd(ssl, fd) != 1) {
    // Frees the session only; the descriptor stays open and remains the caller's.
    SSL_free(ssl);
    return nullptr;
  }
  SSL_set_accept_state(ssl);
  return ssl;
}

}  // namespace spl::server
