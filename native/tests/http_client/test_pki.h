#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace http_test {

struct EvpPkeyFree {
  void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct X509Free {
  void operator()(X509* certificate) const noexcept { X509_free(certificate); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using CertificatePtr = std::unique_ptr<X509, X509Free>;

// A server certificate with its key.
struct Identity {
  KeyPtr key;
  CertificatePtr certificate;
};

// A certificate authority made afresh for each test run; nothing is written to disk.
class TestAuthority {
 public:
  explicit TestAuthority(const std::string& name);

  // PEM text of the authority's certificate, for the client to trust.
  std::string certificate_pem() const;

  // A server certificate whose subjectAltName lists the given names ("DNS:x", "IP:1.2.3.4").
  Identity issue(const std::string& subject_alt_names) const;

 private:
  KeyPtr key_;
  CertificatePtr certificate_;
};

}  // namespace http_test
