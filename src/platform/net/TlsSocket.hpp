#pragma once
// A TLS client session (mbedTLS, TLS 1.2) over a connected TCP socket. The
// server's certificate chain must lead to one of the trusted authorities and
// must be issued for `serverName` (its subject alternative names, else its
// common name); otherwise the handshake fails with "Certificate verification
// failed: <reasons>". Reads and writes keep the socket's time-out.

#include <memory>
#include <string>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/ssl.h>

#include "platform/net/Connection.hpp"
#include "platform/net/TcpSocket.hpp"
#include "platform/net/TlsTrust.hpp"

namespace platform::net {

class TlsSocket : public Connection {
 public:
  // Runs the handshake; throws on failure (the socket is closed then).
  TlsSocket(std::unique_ptr<TcpSocket> tcp, const std::string& serverName, std::shared_ptr<const TlsTrust> trust);
  ~TlsSocket() override;

  size_t read(uint8_t* out, size_t n) override;
  void write(const uint8_t* data, size_t n) override;
  void setTimeout(double seconds) override { tcp_->setTimeout(seconds); }
  void setDeadline(std::chrono::steady_clock::time_point deadline) override { tcp_->setDeadline(deadline); }

 private:
  static int sendCallback(void* ctx, const unsigned char* buf, size_t len);
  static int recvCallback(void* ctx, unsigned char* buf, size_t len);
  [[noreturn]] void fail(const char* what, int code);
  void release() noexcept;

  std::unique_ptr<TcpSocket> tcp_;
  std::shared_ptr<const TlsTrust> trust_;
  mbedtls_entropy_context entropy_;
  mbedtls_ctr_drbg_context drbg_;
  mbedtls_ssl_config config_;
  mbedtls_ssl_context ssl_;
  bool timedOut_ = false;  // the last transfer under mbedTLS ran out of time
};

}  // namespace platform::net
