// The TLS client against a loopback mbedTLS server whose self-signed
// certificate (EC P-256, CN=127.0.0.1) is made here at start.

#include "platform/net/TlsSocket.hpp"

#include <gtest/gtest.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "platform/net/HttpClient.hpp"
#include "platform/net/LoopbackServer.hpp"
#include "platform/net/TcpSocket.hpp"
#include "platform/net/TlsTrust.hpp"
#include "runtime/Throw.hpp"
#include "support/ThrownText.hpp"

using namespace platform::net;
using testnet::LoopbackServer;

namespace {

// Key and self-signed certificate, made once for the whole test program.
struct Identity {
  // Both strings stay empty when any step of make fails, so an empty certPem means that there is
  // no identity to test with.
  std::string certPem;
  std::string keyPem;

  // The local static is built on the first call, once even if several threads get here together,
  // so the server's certificate and the one a test trusts are the same.
  static const Identity& get() {
    static Identity id = make("CN=127.0.0.1,O=Cragmere Test");
    return id;
  }

  static Identity make(const char* subject) {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_pk_context key;
    mbedtls_x509write_cert crt;
    mbedtls_mpi serial;
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    mbedtls_pk_init(&key);
    mbedtls_x509write_crt_init(&crt);
    mbedtls_mpi_init(&serial);

    Identity id;
    unsigned char buf[4096];
    // The order matters: the key generator draws from the seeded drbg, and mbedtls_pk_ec needs a
    // key already set up as an EC key. The chain stops at the first failure.
    bool ok = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0) == 0 &&
              mbedtls_pk_setup(&key, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)) == 0 &&
              mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key), mbedtls_ctr_drbg_random, &drbg) == 0;
    if (ok) {
      mbedtls_x509write_crt_set_version(&crt, MBEDTLS_X509_CRT_VERSION_3);
      mbedtls_x509write_crt_set_md_alg(&crt, MBEDTLS_MD_SHA256);
      mbedtls_x509write_crt_set_subject_key(&crt, &key);
      // The same key and, below, the same name serve as subject and issuer. That makes the
      // certificate self-signed, so a client can be given it as its own trust root.
      mbedtls_x509write_crt_set_issuer_key(&crt, &key);
      mbedtls_mpi_lset(&serial, 1);
      ok = mbedtls_x509write_crt_set_subject_name(&crt, subject) == 0 &&
           mbedtls_x509write_crt_set_issuer_name(&crt, subject) == 0 &&
           mbedtls_x509write_crt_set_serial(&crt, &serial) == 0 &&
           mbedtls_x509write_crt_set_validity(&crt, "20200101000000", "20991231235959") == 0 &&
           mbedtls_x509write_crt_set_basic_constraints(&crt, 1, 0) == 0 &&
           mbedtls_x509write_crt_pem(&crt, buf, sizeof buf, mbedtls_ctr_drbg_random, &drbg) == 0;
    }
    // The PEM writer ends its text with a NUL, so buf reads as a C string. It has to be copied
    // here because the key is written into the same buffer next.
    if (ok) id.certPem = reinterpret_cast<const char*>(buf);
    if (ok && mbedtls_pk_write_key_pem(&key, buf, sizeof buf) == 0) id.keyPem = reinterpret_cast<const char*>(buf);

    // Each context was initialised before the first step that can fail, so this one clean-up path
    // serves success and failure alike.
    mbedtls_mpi_free(&serial);
    mbedtls_x509write_crt_free(&crt);
    mbedtls_pk_free(&key);
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
    return id;
  }
};

// Server-side send without SIGPIPE when the client has hung up.
int sendNoSignal(void* ctx, const unsigned char* buf, size_t len) {
  ssize_t r = ::send(static_cast<mbedtls_net_context*>(ctx)->fd, buf, len, MSG_NOSIGNAL);
  // mbedTLS expects a byte count or one of its own negative codes, so the -1 of send is
  // translated. A short count is fine: the library offers the rest again.
  return r >= 0 ? static_cast<int>(r) : MBEDTLS_ERR_NET_SEND_FAILED;
}

// Runs a TLS server session on an accepted socket: handshake, read one
// request head, then `answer` writes the reply. Handshake failures (the
// client refusing the certificate) just end the session.
void serveTls(int fd, const std::function<void(mbedtls_ssl_context&)>& answer) {
  const Identity& id = Identity::get();
  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context drbg;
  mbedtls_ssl_config conf;
  mbedtls_ssl_context ssl;
  mbedtls_x509_crt cert;
  mbedtls_pk_context key;
  mbedtls_entropy_init(&entropy);
  mbedtls_ctr_drbg_init(&drbg);
  mbedtls_ssl_config_init(&conf);
  mbedtls_ssl_init(&ssl);
  mbedtls_x509_crt_init(&cert);
  mbedtls_pk_init(&key);
  // This only borrows the descriptor. It is never given to mbedtls_net_free, so closing the socket
  // is left to the caller.
  mbedtls_net_context net;
  net.fd = fd;

  // For PEM input the parsers want the terminating NUL counted in the length, hence size() + 1 for
  // both certificate and key.
  bool ok = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0) == 0 &&
            mbedtls_x509_crt_parse(&cert, reinterpret_cast<const unsigned char*>(id.certPem.c_str()),
                                   id.certPem.size() + 1) == 0 &&
            mbedtls_pk_parse_key(&key, reinterpret_cast<const unsigned char*>(id.keyPem.c_str()), id.keyPem.size() + 1,
                                 nullptr, 0) == 0 &&
            mbedtls_ssl_config_defaults(&conf, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                        MBEDTLS_SSL_PRESET_DEFAULT) == 0;
  if (ok) {
    mbedtls_ssl_conf_rng(&conf, mbedtls_ctr_drbg_random, &drbg);
    // In milliseconds. It takes effect through the mbedtls_net_recv_timeout callback set below, so
    // a client that falls silent cannot hold this session forever.
    mbedtls_ssl_conf_read_timeout(&conf, 5000);
    ok = mbedtls_ssl_conf_own_cert(&conf, &cert, &key) == 0 && mbedtls_ssl_setup(&ssl, &conf) == 0;
  }
  if (ok) {
    mbedtls_ssl_set_bio(&ssl, &net, sendNoSignal, nullptr, mbedtls_net_recv_timeout);
    int r;
    while ((r = mbedtls_ssl_handshake(&ssl)) == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) {
    }
    ok = r == 0;
  }
  if (ok) {
    std::string got;
    unsigned char buf[2048];
    // The blank line that ends the head may be split over two reads, so the search runs over
    // everything gathered so far. A close, error or time-out also ends the loop, and answer still
    // runs.
    while (got.find("\r\n\r\n") == std::string::npos) {
      int r = mbedtls_ssl_read(&ssl, buf, sizeof buf);
      if (r <= 0) break;
      got.append(reinterpret_cast<char*>(buf), static_cast<size_t>(r));
    }
    answer(ssl);
  }
  mbedtls_pk_free(&key);
  mbedtls_x509_crt_free(&cert);
  mbedtls_ssl_free(&ssl);
  mbedtls_ssl_config_free(&conf);
  mbedtls_ctr_drbg_free(&drbg);
  mbedtls_entropy_free(&entropy);
}

// One mbedtls_ssl_write may take only part of the data, so off advances by what was taken. An
// error, such as a client that has hung up, ends the writing without a report; the test judges by
// what the client saw.
void writeAll(mbedtls_ssl_context& ssl, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    int r = mbedtls_ssl_write(&ssl, reinterpret_cast<const unsigned char*>(data.data()) + off, data.size() - off);
    if (r <= 0) return;
    off += static_cast<size_t>(r);
  }
}

// The handler outlives this call and so keeps its own copy of reply. The inner lambda can refer to
// that copy because serveTls runs it before returning. The closing notify marks a proper end of
// the stream.
LoopbackServer::Handler tlsReply(std::string reply) {
  return [reply](int fd, const testnet::ReceivedRequest&, LoopbackServer&) {
    serveTls(fd, [&reply](mbedtls_ssl_context& ssl) {
      writeAll(ssl, reply);
      mbedtls_ssl_close_notify(&ssl);
    });
  };
}

// Collects what the TLS layer sends, to be sent in large batches.
int appendToBatch(void* ctx, const unsigned char* buf, size_t len) {
  // Reporting the full length makes the TLS layer count the record as sent, though it reaches the
  // socket only when the test sends the batch.
  static_cast<std::string*>(ctx)->append(reinterpret_cast<const char*>(buf), len);
  return static_cast<int>(len);
}

using testsupport::failure;

HttpClient::Request httpsGet(uint16_t port, std::shared_ptr<const TlsTrust> trust) {
  HttpClient::Request r;
  r.url = "https://127.0.0.1:" + std::to_string(port) + "/secure";
  r.connectTimeout = 5;
  r.readTimeout = 5;
  r.trust = std::move(trust);
  return r;
}

}  // namespace

TEST(TlsSocket, HttpsExchangeWithTrustedCertificate) {
  ASSERT_FALSE(Identity::get().certPem.empty());
  // The body is one chunk of 6 bytes, "secret", ended by the chunk of size 0, so the exchange
  // checks chunked decoding over TLS as well.
  LoopbackServer server(tlsReply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nsecret\r\n0\r\n\r\n"), 1, 20,
                        false);
  HttpResponse r = HttpClient::send(httpsGet(server.port(), TlsTrust::fromPem(Identity::get().certPem)));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "secret");
}

// A server that answers a head and then sends warning alerts without pause
// (records the TLS layer skips and reads on past by itself, never handing
// the HTTP reader a byte) is still cut off by the total deadline. The
// alerts go out in large batches, faster than the client takes them in.
TEST(TlsSocket, TotalDeadlineEndsAFloodOfSkippedRecords) {
  LoopbackServer server(
      [](int fd, const testnet::ReceivedRequest&, LoopbackServer&) {
        serveTls(fd, [fd](mbedtls_ssl_context& ssl) {
          // The head promises 10 body bytes and none follow, which keeps the client reading while
          // the alerts arrive.
          writeAll(ssl, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
          std::string batch;
          // From here on the session's records collect in batch instead of going to the socket. No
          // receive callback is needed, as the server reads nothing more.
          mbedtls_ssl_set_bio(&ssl, &batch, appendToBatch, nullptr, nullptr);
          // Bounds the flood if the client never gives up; the client's own limit is 1 second.
          const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
          while (std::chrono::steady_clock::now() < end) {
            batch.clear();
            for (int i = 0; i < 20000; ++i)
              mbedtls_ssl_send_alert_message(&ssl, MBEDTLS_SSL_ALERT_LEVEL_WARNING, MBEDTLS_SSL_ALERT_MSG_USER_CANCELED);
            size_t off = 0;
            while (off < batch.size()) {
              const ssize_t r = ::send(fd, batch.data() + off, batch.size() - off, MSG_NOSIGNAL);
              if (r <= 0) return;  // the client has gone
              off += static_cast<size_t>(r);
            }
          }
        });
      },
      1, 20, false);
  HttpClient::Request r = httpsGet(server.port(), TlsTrust::fromPem(Identity::get().certPem));
  // Shorter than the 5 second read time-out, and the expected text differs from the "Read timed
  // out" of a single slow read, so the test can tell which limit ended the request.
  r.totalTimeout = 1;
  EXPECT_EQ(failure([&] { HttpClient::send(r); }), "Request timed out");
}

TEST(TlsSocket, UnknownAuthorityIsRefused) {
  // The system's authorities do not know the test's own certificate.
  LoopbackServer server(tlsReply("HTTP/1.1 200 OK\r\n\r\n"), 1, 20, false);
  std::string e = failure([&] { HttpClient::send(httpsGet(server.port(), TlsTrust::system())); });
  // rfind with position 0 can match only at the start, so this checks the prefix; the next line
  // checks the reason that follows it.
  EXPECT_EQ(e.rfind("Certificate verification failed: ", 0), 0u) << e;
  EXPECT_NE(e.find("not correctly signed by the trusted CA"), std::string::npos) << e;
}

TEST(TlsSocket, WrongHostNameIsRefused) {
  LoopbackServer server(tlsReply("HTTP/1.1 200 OK\r\n\r\n"), 1, 20, false);
  std::string e = failure([&] {
    auto tcp = TcpSocket::connect("127.0.0.1", server.port(), 5);
    TlsSocket tls(std::move(tcp), "saves.example.net", TlsTrust::fromPem(Identity::get().certPem));
  });
  EXPECT_EQ(e.rfind("Certificate verification failed: ", 0), 0u) << e;
  EXPECT_NE(e.find("Common Name (CN) does not match"), std::string::npos) << e;
}

TEST(TlsSocket, HandshakeTimesOutAgainstSilentServer) {
  LoopbackServer server([](int, const testnet::ReceivedRequest&, LoopbackServer& s) { s.waitForStop(10); }, 1, 20,
                        false);
  auto tcp = TcpSocket::connect("127.0.0.1", server.port(), 5);
  // Must be set before the socket is moved into TlsSocket, whose constructor runs the handshake.
  // The server accepts but never answers, so the wait ends after 0.2 seconds.
  tcp->setTimeout(0.2);
  std::string e = failure([&] { TlsSocket tls(std::move(tcp), "127.0.0.1", TlsTrust::fromPem(Identity::get().certPem)); });
  EXPECT_EQ(e, "Read timed out");
}

// The BEGIN and END lines are well formed and only the body is bad; fromPem itself must throw,
// before any connection exists.
TEST(TlsTrust, BadPemIsRefused) {
  std::string e = failure([] { TlsTrust::fromPem("-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n"); });
  EXPECT_EQ(e.rfind("Invalid certificate: ", 0), 0u) << e;
}
