#pragma once
// The certificates a TLS client trusts. The system set is read once from the
// CA bundle folder (/etc/ssl/certs) and shared by every connection after; it
// is only read after parsing, so threads may use it at the same time. Other
// sets (a private service's own authority, tests) come from PEM text.

#include <memory>
#include <string_view>

#include <mbedtls/x509_crt.h>

namespace platform::net {

class TlsTrust {
 public:
  // The system's trusted authorities. Throws "No trusted certificates found
  // in /etc/ssl/certs" when the folder yields none.
  static std::shared_ptr<const TlsTrust> system();
  // Certificates from PEM text (one or more). Throws "Invalid certificate: <reason>".
  static std::shared_ptr<const TlsTrust> fromPem(std::string_view pem);

  TlsTrust();
  ~TlsTrust();
  TlsTrust(const TlsTrust&) = delete;
  TlsTrust& operator=(const TlsTrust&) = delete;

  // For mbedtls_ssl_conf_ca_chain; mbedTLS takes a non-const pointer but only reads it.
  mbedtls_x509_crt* chain() const { return &chain_; }

 private:
  mutable mbedtls_x509_crt chain_;
};

}  // namespace platform::net
