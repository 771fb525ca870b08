#include "platform/net/TlsTrust.hpp"

#include <mbedtls/error.h>

#include <mutex>
#include <string>

#include "runtime/Throw.hpp"

namespace platform::net {

namespace {
constexpr const char* kSystemCertFolder = "/etc/ssl/certs";
}

TlsTrust::TlsTrust() { mbedtls_x509_crt_init(&chain_); }
TlsTrust::~TlsTrust() { mbedtls_x509_crt_free(&chain_); }

std::shared_ptr<const TlsTrust> TlsTrust::system() {
  // Parsed once: the folder holds a few hundred certificates, too many to read per request.
  static std::once_flag once;
  static std::shared_ptr<const TlsTrust> shared;
  std::call_once(once, [] {
    auto t = std::make_shared<TlsTrust>();
    // A positive result counts files that did not parse; the rest still count.
    int r = mbedtls_x509_crt_parse_path(t->chain(), kSystemCertFolder);
    if (r >= 0 && t->chain()->version != 0) shared = std::move(t);
  });
  if (!shared) rt::throwString(std::string("No trusted certificates found in ") + kSystemCertFolder);
  return shared;
}

std::shared_ptr<const TlsTrust> TlsTrust::fromPem(std::string_view pem) {
  auto t = std::make_shared<TlsTrust>();
  std::string text(pem);  // mbedTLS wants the PEM text NUL-terminated, counted with its NUL
  int r = mbedtls_x509_crt_parse(t->chain(), reinterpret_cast<const unsigned char*>(text.c_str()), text.size() + 1);
  if (r != 0) {
    char buf[160];
    mbedtls_strerror(r, buf, sizeof buf);
    rt::throwString(std::string("Invalid certificate: ") + buf);
  }
  return t;
}

}  // namespace platform::net
