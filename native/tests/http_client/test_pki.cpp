/*
 * Makes a throwaway certificate authority and server certificates in memory for TLS tests. An
 * authority signs itself on construction, and issue() then returns a fresh key with a certificate
 * signed by that authority. Both paths fill the basic fields, set the issuer, add extensions and
 * sign last, because the signature covers everything before it. An OpenSSL call that fails in
 * these steps ends in an exception through require().
 */
#include "test_pki.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace http_test {

namespace {

struct BioFree {
  void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};
struct ExtensionFree {
  void operator()(X509_EXTENSION* extension) const noexcept { X509_EXTENSION_free(extension); }
};

// Test set-up that cannot go on; GoogleTest reports the exception as a failure.
void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

KeyPtr new_key() {
  KeyPtr key(EVP_EC_gen("P-256"));
  require(key != nullptr, "key generation");
  return key;
}

CertificatePtr new_certificate(const std::string& common_name, EVP_PKEY* subject_key) {
  // Shared by all authorities and atomic, so certificates made in one process get different serial
  // numbers, even from several threads.
  static std::atomic<long> serial{1};
  CertificatePtr certificate(X509_new());
  require(certificate != nullptr, "X509_new");
  X509* x = certificate.get();
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  require(X509_set_version(x, 2) == 1, "version");
  require(ASN1_INTEGER_set(X509_get_serialNumber(x), serial++) == 1, "serial");
  // Valid from one hour ago to 24 hours ahead, in seconds; the hour back tolerates small clock
  // differences.
  require(X509_gmtime_adj(X509_getm_notBefore(x), -3600) != nullptr, "notBefore");
  require(X509_gmtime_adj(X509_getm_notAfter(x), 86400) != nullptr, "notAfter");
  require(X509_set_pubkey(x, subject_key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(x);
  require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>(common_name.c_str()),
                                     -1, -1, 0) == 1,
          "subject");
  return certificate;
}

void add_extension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Gives OpenSSL both certificates, from which it works out values such as "hash" and "keyid".
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, ExtensionFree> extension(
      X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
  require(extension != nullptr, "extension");
  // Stores a copy at the end of the list, so the local extension is still freed here.
  require(X509_add_ext(certificate, extension.get(), -1) == 1, "add extension");
}

}  // namespace

// The certificate needs the key, so key_ must be declared before certificate_ in the class:
// members are initialised in that order.
TestAuthority::TestAuthority(const std::string& name)
    : key_(new_key()), certificate_(new_certificate(name, key_.get())) {
  X509* x = certificate_.get();
  require(X509_set_issuer_name(x, X509_get_subject_name(x)) == 1, "issuer");
  add_extension(x, x, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(x, x, NID_key_usage, "critical,keyCertSign,cRLSign");
  // issue() refers to this identifier through "keyid:always", which fails if the authority has
  // none.
  add_extension(x, x, NID_subject_key_identifier, "hash");
  require(X509_sign(x, key_.get(), EVP_sha256()) > 0, "sign authority");
}

std::string TestAuthority::certificate_pem() const {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  require(bio != nullptr && PEM_write_bio_X509(bio.get(), certificate_.get()) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // data points into the BIO's own memory, so the text is copied before the BIO is freed.
  return std::string(data, static_cast<std::size_t>(size));
}

Identity TestAuthority::issue(const std::string& subject_alt_names) const {
  Identity identity{new_key(), nullptr};
  identity.certificate = new_certificate("loopback test server", identity.key.get());
  X509* x = identity.certificate.get();
  require(X509_set_issuer_name(x, X509_get_subject_name(certificate_.get())) == 1, "issuer");
  add_extension(x, certificate_.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(x, certificate_.get(), NID_ext_key_usage, "serverAuth");
  add_extension(x, certificate_.get(), NID_subject_alt_name, subject_alt_names);
  add_extension(x, certificate_.get(), NID_authority_key_identifier, "keyid:always");
  // Signed with the authority's key, not the new one. X509_sign returns the signature's size,
  // hence the test for more than 0.
  require(X509_sign(x, key_.get(), EVP_sha256()) > 0, "sign server certificate");
  return identity;
}

}  // namespace http_test
