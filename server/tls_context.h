// tls_context.h — the server's TLS settings: certificate, key, protocols.
//
//   auto tls = TlsContext::Load(certFile, keyFile, &error);  // null on failure
//   SSL* ssl = tls->NewSession(fd);   // server side, for a non-blocking socket
//
// TLS 1.2 and newer. Writes may be partial and may be retried from another
// buffer, as the serving threads write in pieces on non-blocking sockets.
#pragma once
#include <memory>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace spl::server {

class TlsContext {
 public:
  // The PEM certificate chain and private key; null (with `*error`) when
  // either cannot be read or they do not belong together.
  static std::unique_ptr<TlsContext> Load(const std::string& certFile, const std::string& keyFile,
                                          std::string* error);
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  // A session that waits for the client's hello on `fd`; null when OpenSSL
  // cannot make one. The caller frees it with SSL_free.
  SSL* NewSession(int fd) const;

 private:
  explicit TlsContext(SSL_CTX* ctx) : ctx_(ctx) {}
  SSL_CTX* ctx_;
};

}  // namespace spl::server
