// The client's trust anchors: the roots compiled in, and nothing from the system's store.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <glib.h>

#include "http_client/built_in_roots.h"
#include "loopback_server.h"
#include "test_pki.h"

namespace {

namespace fs = std::filesystem;
using http_test::Connection;
using http_test::LoopbackServer;
using http_test::Request;

struct BioFree {
  void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};

// The certificates of a PEM text, in order.
std::vector<http_test::CertificatePtr> certificates_of(std::string_view pem) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  std::vector<http_test::CertificatePtr> certificates;
  while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    certificates.emplace_back(certificate);
  }
  return certificates;
}

TEST(BuiltInRoots, AreTheAuthoritiesOfDebiansBundle) {
  const auto roots = certificates_of(fenwara::http_client::built_in_root_certificates());
  std::size_t bundle_files = 0;
  for (const auto& entry : fs::directory_iterator("/usr/share/ca-certificates/mozilla")) {
    bundle_files += entry.path().extension() == ".crt";
  }
  EXPECT_GT(roots.size(), 100u);
  EXPECT_EQ(roots.size(), bundle_files);
  for (const auto& root : roots) {
    EXPECT_EQ(X509_check_ca(root.get()), 1)
        << X509_NAME_oneline(X509_get_subject_name(root.get()), nullptr, 0);
  }
}

// An authority that a copy of the system's store holds, in the bundle file and as a hashed link
// (the two places libcurl and OpenSSL look), is not trusted by the client; a client with
// libcurl's defaults accepts the same server, which shows that the copy is where it looks.
TEST(BuiltInRoots, AnAuthorityOnlyInTheSystemStoreIsNotTrusted) {
  const http_test::TestAuthority added("Authority added to the system store");
  const http_test::Identity identity = added.issue("DNS:localhost,IP:127.0.0.1");
  LoopbackServer server(
      [](const Request&, Connection& connection) {
        connection.send(http_test::http_response(200, R"({"trusted":true})"));
      },
      &identity);

  char pattern[] = "/tmp/fenwara-store-XXXXXX";
  const fs::path store = mkdtemp(pattern);
  if (fs::exists("/etc/ssl/certs")) {
    fs::copy("/etc/ssl/certs", store,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  const std::string pem = added.certificate_pem();
  std::ofstream(store / "fenwara-added-authority.pem") << pem;
  std::ofstream(store / "ca-certificates.crt", std::ios::app) << pem;
  const auto parsed = certificates_of(pem);
  ASSERT_EQ(parsed.size(), 1u);
  char hash[16];
  std::snprintf(hash, sizeof hash, "%08lx.0", X509_subject_name_hash(parsed[0].get()));
  fs::remove(store / hash);
  fs::create_symlink("fenwara-added-authority.pem", store / hash);

  g_auto(GStrv) env = g_get_environ();
  env = g_environ_setenv(env, "FENWARA_PROBE_STORE", store.c_str(), TRUE);
  env = g_environ_setenv(env, "FENWARA_PROBE_URL", server.url("/").c_str(), TRUE);
  const char* argv[] = {SYSTEM_STORE_PROBE, nullptr};
  g_autofree char* output = nullptr;
  gint status = 0;
  g_autoptr(GError) error = nullptr;
  const bool ran = g_spawn_sync(nullptr, const_cast<char**>(argv), env, G_SPAWN_DEFAULT, nullptr,
                                nullptr, &output, nullptr, &status, &error);
  fs::remove_all(store);
  ASSERT_TRUE(ran) << error->message;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << output;
  ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << output;
  EXPECT_EQ(std::string(output), "curl defaults: No error\nclient: NETWORK_ERROR\n");
}

}  // namespace
