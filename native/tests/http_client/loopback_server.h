#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "test_pki.h"

namespace http_test {

struct Request {
  std::string method;
  std::string target;
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received
};

class LoopbackServer;

// The server's side of one accepted connection, handed to the handler.
class Connection {
 public:
  Connection(int fd, SSL* tls, LoopbackServer& server) : fd_(fd), tls_(tls), server_(server) {}

  bool send(std::string_view bytes);
  // Sends nothing until the test calls release(), the client goes away or the server stops.
  void hold();

  // Reads until a blank line; false when the client left first.
  bool read_head(std::string& head);

 private:
  // Bytes read, 0 when the peer closed or the server is stopping.
  long read_some(char* buffer, std::size_t size);

  int fd_;
  SSL* tls_;
  LoopbackServer& server_;
};

using Handler = std::function<void(const Request&, Connection&)>;

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port (or the one given), one thread per
// connection; with an identity it speaks TLS 1.2 or newer.
class LoopbackServer {
 public:
  explicit LoopbackServer(Handler handler, const Identity* identity = nullptr,
                          std::uint16_t port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url(std::string_view path) const;

  int connections() const { return connections_.load(); }
  std::vector<Request> requests() const;
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const;
  // ALPN protocol names the last TLS client offered.
  std::vector<std::string> alpn_offers() const;

  // Lets every held connection go on.
  void release();

 private:
  friend class Connection;
  struct SslCtxFree {
    void operator()(SSL_CTX* context) const noexcept { SSL_CTX_free(context); }
  };

  void accept_loop();
  void serve(int fd);
  static int select_alpn(SSL* ssl, const unsigned char** out, unsigned char* out_length,
                         const unsigned char* in, unsigned int in_length, void* self);

  Handler handler_;
  std::unique_ptr<SSL_CTX, SslCtxFree> tls_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Request> requests_;
  std::vector<std::string> alpn_offers_;
  bool released_ = false;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

// A complete response with Content-Length and Connection: close.
std::string http_response(int status, std::string_view body, std::string_view extra_headers = "");

// A port on 127.0.0.1 where nothing listens.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  std::uint16_t port_ = 0;
  int fd_;
};

}  // namespace http_test
