/*
 * Runs a TLS client session with mbedTLS over a TcpSocket that it owns. The constructor does the
 * whole setup and handshake, so an object that exists has a verified peer; later `read` and
 * `write` pass plain bytes through the library, which calls back into the socket for the encrypted
 * ones. The callbacks may not throw through C code, so they return error codes and note a time-out
 * in `timedOut_`, which the calling method turns into an exception. Failures during construction
 * go through `release`, since the destructor does not run for an object whose constructor throws.
 */
#include "platform/net/TlsSocket.hpp"

#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>

#include <cerrno>
#include <string>

#include "runtime/Throw.hpp"

namespace platform::net {

namespace {

std::string errorText(int code) {
  char buf[200];
  mbedtls_strerror(code, buf, sizeof buf);
  return buf;
}

// The verification flags as one line: "The certificate is not correctly
// signed by the trusted CA; The certificate Common Name (CN) does not match ...".
std::string verifyText(uint32_t flags) {
  char buf[512];
  int n = mbedtls_x509_crt_verify_info(buf, sizeof buf, "", flags);
  std::string text = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("unknown reason");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // The search resumes at the replaced spot; the inserted text holds no line break, so the loop
  // moves on and ends.
  for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos;) text.replace(i, 1, "; ");
  return text;
}

}  // namespace

TlsSocket::TlsSocket(std::unique_ptr<TcpSocket> tcp, const std::string& serverName,
                     std::shared_ptr<const TlsTrust> trust)
    : tcp_(std::move(tcp)), trust_(std::move(trust)) {
  // All four contexts are initialised before the first step that can fail, so `release` can free
  // them whatever stage was reached.
  mbedtls_entropy_init(&entropy_);
  mbedtls_ctr_drbg_init(&drbg_);
  mbedtls_ssl_config_init(&config_);
  mbedtls_ssl_init(&ssl_);

  static const char kPersonal[] = "cragmere tls client";
  int r = mbedtls_ctr_drbg_seed(&drbg_, mbedtls_entropy_func, &entropy_,
                                reinterpret_cast<const unsigned char*>(kPersonal), sizeof kPersonal - 1);
  if (r != 0) fail("TLS setup failed", r);
  r = mbedtls_ssl_config_defaults(&config_, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                  MBEDTLS_SSL_PRESET_DEFAULT);
  if (r != 0) fail("TLS setup failed", r);
  // Major 3, minor 3 is the protocol's own number for TLS 1.2, the lowest version accepted.
  mbedtls_ssl_conf_min_version(&config_, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
  // With this mode a certificate that does not verify ends the handshake with an error.
  mbedtls_ssl_conf_authmode(&config_, MBEDTLS_SSL_VERIFY_REQUIRED);
  // The configuration keeps a pointer to the chain, not a copy; the `trust_` member keeps it alive
  // as long as the session.
  mbedtls_ssl_conf_ca_chain(&config_, trust_->chain(), nullptr);
  mbedtls_ssl_conf_rng(&config_, mbedtls_ctr_drbg_random, &drbg_);
  r = mbedtls_ssl_setup(&ssl_, &config_);
  if (r != 0) fail("TLS setup failed", r);
  // Sets the name for SNI and for the certificate's name check.
  r = mbedtls_ssl_set_hostname(&ssl_, serverName.c_str());
  if (r != 0) fail("TLS setup failed", r);
  // The library stores `this` and hands it to both callbacks, so the object must not move while
  // the session lives.
  mbedtls_ssl_set_bio(&ssl_, this, &TlsSocket::sendCallback, &TlsSocket::recvCallback, nullptr);

  while ((r = mbedtls_ssl_handshake(&ssl_)) != 0) {
    if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
    if (r == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED) {
      // The flags live in the session context and must be read before `release` wipes it.
      uint32_t flags = mbedtls_ssl_get_verify_result(&ssl_);
      release();
      rt::throwString("Certificate verification failed: " + verifyText(flags));
    }
    fail("TLS handshake failed", r);
  }
}

TlsSocket::~TlsSocket() {
  // The notice goes out through `sendCallback`, so the socket must still be there. With a time-out
  // of 0, a full send buffer gives up at once.
  if (tcp_) {
    // Best effort and without waiting: a peer that is gone or slow does not hold us up.
    tcp_->setTimeout(0);
    mbedtls_ssl_close_notify(&ssl_);
  }
  release();
}

// The session goes before the configuration it points to, and the random generator before the
// entropy source it draws on. The socket goes last and is closed by its own destructor.
void TlsSocket::release() noexcept {
  mbedtls_ssl_free(&ssl_);
  mbedtls_ssl_config_free(&config_);
  mbedtls_ctr_drbg_free(&drbg_);
  mbedtls_entropy_free(&entropy_);
  // Freed contexts are zeroed by mbedTLS, so a second release is harmless.
  mbedtls_ssl_init(&ssl_);
  mbedtls_ssl_config_init(&config_);
  mbedtls_ctr_drbg_init(&drbg_);
  mbedtls_entropy_init(&entropy_);
  tcp_.reset();
}

void TlsSocket::fail(const char* what, int code) {
  // Both facts are taken before `release`, which drops the socket that knows the deadline.
  bool timedOut = timedOut_;
  bool late = tcp_ && tcp_->pastDeadline();
  release();
  if (timedOut) rt::throwString(late ? kDeadlinePassed : "Read timed out");
  rt::throwString(std::string(what) + ": " + errorText(code));
}

int TlsSocket::sendCallback(void* ctx, const unsigned char* buf, size_t len) {
  auto* self = static_cast<TlsSocket*>(ctx);
  size_t done = 0;
  switch (self->tcp_->writeSome(buf, len, done)) {
    // A partial send is fine: the library calls again with the rest.
    case TcpSocket::Io::Ok: return static_cast<int>(done);
    case TcpSocket::Io::Timeout: self->timedOut_ = true; return MBEDTLS_ERR_SSL_TIMEOUT;
    case TcpSocket::Io::Eof:
    case TcpSocket::Io::Error: break;
  }
  // `writeSome` leaves the failed call's errno in place, so nothing may come between that call and
  // this test.
  return errno == EPIPE || errno == ECONNRESET ? MBEDTLS_ERR_NET_CONN_RESET : MBEDTLS_ERR_NET_SEND_FAILED;
}

int TlsSocket::recvCallback(void* ctx, unsigned char* buf, size_t len) {
  auto* self = static_cast<TlsSocket*>(ctx);
  size_t done = 0;
  switch (self->tcp_->readSome(buf, len, done)) {
    case TcpSocket::Io::Ok: return static_cast<int>(done);
    // Returning 0 tells the library that the stream has ended, which `read` then reports as an end
    // instead of an error.
    case TcpSocket::Io::Eof: return 0;
    case TcpSocket::Io::Timeout: self->timedOut_ = true; return MBEDTLS_ERR_SSL_TIMEOUT;
    case TcpSocket::Io::Error: break;
  }
  return errno == ECONNRESET ? MBEDTLS_ERR_NET_CONN_RESET : MBEDTLS_ERR_NET_RECV_FAILED;
}

size_t TlsSocket::read(uint8_t* out, size_t n) {
  if (!tcp_) return 0;
  for (;;) {
    // Cleared for each attempt, so that a time-out noted by an earlier call is not taken for the
    // cause of a new failure.
    timedOut_ = false;
    int r = mbedtls_ssl_read(&ssl_, out, n);
    if (r > 0) return static_cast<size_t>(r);
    if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
    // A clean close_notify and a plain TCP close both end the stream; the
    // HTTP layer checks the body against its declared length.
    if (r == 0 || r == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || r == MBEDTLS_ERR_SSL_CONN_EOF) return 0;
    // The flag is tested beside the code, so a time-out is recognised even if the library reports
    // it under another code.
    if (r == MBEDTLS_ERR_SSL_TIMEOUT || timedOut_) rt::throwString(tcp_->pastDeadline() ? kDeadlinePassed : "Read timed out");
    rt::throwString("TLS read failed: " + errorText(r));
  }
}

void TlsSocket::write(const uint8_t* data, size_t n) {
  if (!tcp_) rt::throwString("TLS write failed: connection closed");
  while (n > 0) {
    timedOut_ = false;
    // One call may take only part of the data, since a TLS record has a size limit, so the loop
    // advances by what was accepted.
    int r = mbedtls_ssl_write(&ssl_, data, n);
    if (r > 0) {
      data += r;
      n -= static_cast<size_t>(r);
      continue;
    }
    // The library requires a repeated write to come with the same arguments, so `data` and `n`
    // stay unchanged here.
    if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
    if (r == MBEDTLS_ERR_SSL_TIMEOUT || timedOut_) rt::throwString(tcp_->pastDeadline() ? kDeadlinePassed : "Write timed out");
    rt::throwString("TLS write failed: " + errorText(r));
  }
}

}  // namespace platform::net
