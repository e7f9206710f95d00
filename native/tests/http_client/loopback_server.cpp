#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace http_test {

namespace {

// The longest single poll in milliseconds: an idle loop looks at its stop flag about 50 times a
// second.
constexpr int kPollMs = 20;

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time, perhaps after its number had been given
  // to another socket.
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct SslFree {
  void operator()(SSL* ssl) const noexcept { SSL_free(ssl); }
};

// Binds the given port, or a free one for 0; `port` then holds the port bound.
int bind_loopback(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  // A fixed port may still have old connections in TIME_WAIT, which would make bind fail. With 0
  // the kernel picks a free port, so the option isn't needed.
  if (port != 0) {
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // getsockname overwrites address with what was really bound, which is how a port given as 0
  // becomes the kernel's choice.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  port = ntohs(address.sin_port);
  return fd;
}

std::string reason_of(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Splits the request line at its first two spaces: in "GET /a HTTP/1.1" they are at 3 and 6, so
// the target is the 2 characters from index 4. Header lines follow up to the empty one; a line
// without a colon is skipped, and spaces before a value are dropped.
Request parse_head(const std::string& head) {
  Request request;
  std::size_t line_end = head.find("\r\n");
  const std::string first = head.substr(0, line_end);
  const auto space1 = first.find(' ');
  const auto space2 = first.find(' ', space1 + 1);
  request.method = first.substr(0, space1);
  request.target = first.substr(space1 + 1, space2 - space1 - 1);
  request.version = first.substr(space2 + 1);
  while (line_end != std::string::npos) {
    const std::size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    const std::string line = head.substr(start, line_end - start);
    const auto colon = line.find(':');
    if (line.empty()) break;
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    request.headers.emplace_back(line.substr(0, colon), value);
  }
  return request;
}

}  // namespace

long Connection::read_some(char* buffer, std::size_t size) {
  for (;;) {
    if (server_.stopping_.load()) return 0;
    // Bytes that OpenSSL has already decrypted no longer make the socket readable, so polling for
    // them could wait in vain.
    if (tls_ == nullptr || SSL_pending(tls_) == 0) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, kPollMs) <= 0) continue;
    }
    const long got = tls_ != nullptr ? SSL_read(tls_, buffer, static_cast<int>(size))
                                     : ::recv(fd_, buffer, size, 0);
    return got > 0 ? got : 0;
  }
}

// Searches the whole text after each read, so a blank line split between two reads is still found.
// Bytes that arrive after it stay in head.
bool Connection::read_head(std::string& head) {
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const long got = read_some(buffer, sizeof buffer);
    if (got == 0) return false;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// One write may take just part of the data, so the sent part is cut off and the rest tried again.
// MSG_NOSIGNAL turns a closed peer into an error return; SSL_write has no such flag and relies on
// the process ignoring SIGPIPE.
bool Connection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const long sent = tls_ != nullptr
                          ? SSL_write(tls_, bytes.data(), static_cast<int>(bytes.size()))
                          : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void Connection::hold() {
  for (;;) {
    {
      // released_ is a plain bool, so it is read under the lock. The lock ends before the poll, or
      // release() would have to wait for it.
      std::lock_guard lock(server_.mutex_);
      if (server_.released_ || server_.stopping_.load()) return;
    }
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, kPollMs) > 0) {
      char scratch[256];
      // The client closing its end (after its own timeout or abort) ends the hold.
      const long got = tls_ != nullptr ? SSL_read(tls_, scratch, sizeof scratch)
                                       : ::recv(fd_, scratch, sizeof scratch, 0);
      if (got <= 0) return;
    }
  }
}

LoopbackServer::LoopbackServer(Handler handler, const Identity* identity, std::uint16_t port)
    : handler_(std::move(handler)), port_(port) {
  if (identity != nullptr) {
    tls_.reset(SSL_CTX_new(TLS_server_method()));
    if (!tls_ || SSL_CTX_set_min_proto_version(tls_.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(tls_.get(), identity->certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(tls_.get(), identity->key.get()) != 1) {
      throw std::runtime_error("TLS context");
    }
    SSL_CTX_set_alpn_select_cb(tls_.get(), &LoopbackServer::select_alpn, this);
  }
  listener_ = bind_loopback(port_);
  // The destructor doesn't run when a constructor throws, so the listener is closed by hand here.
  if (::listen(listener_, 64) != 0) {
    ::close(listener_);
    throw std::runtime_error("listen");
  }
  // Started last because the thread uses the other members. The socket already listens, so a
  // client may connect as soon as the constructor returns.
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  stopping_.store(true);
  changed_.notify_all();
  // The acceptor goes first since it appends to threads_; after this join the list can be walked
  // without the lock. A handler that blocks outside Connection would hold up the joins below.
  acceptor_.join();
  for (auto& thread : threads_) thread.join();
  ::close(listener_);
}

std::string LoopbackServer::url(std::string_view path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         std::string(path);
}

std::vector<Request> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool LoopbackServer::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // Counts requests since the server started, not since this call: with one already recorded,
  // waiting for 1 returns true at once.
  return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

std::vector<std::string> LoopbackServer::alpn_offers() const {
  std::lock_guard lock(mutex_);
  return alpn_offers_;
}

void LoopbackServer::release() {
  std::lock_guard lock(mutex_);
  // Stays set, so later holds return at once too. No notification is needed because hold() polls
  // the flag.
  released_ = true;
}

void LoopbackServer::accept_loop() {
  while (!stopping_.load()) {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted before any handshake or read, so a client that connects and sends nothing counts
    // here but not in requests_.
    ++connections_;
    std::lock_guard lock(mutex_);
    threads_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackServer::serve(int raw_fd) {
  // Declared before the SSL object so that it is destroyed after it: the session is freed while
  // its descriptor is still open.
  const UniqueFd fd(raw_fd);
  std::unique_ptr<SSL, SslFree> tls;
  if (tls_) {
    tls.reset(SSL_new(tls_.get()));
    if (!tls || SSL_set_fd(tls.get(), fd.get()) != 1 || SSL_accept(tls.get()) != 1) return;
  }
  Connection connection(fd.get(), tls.get(), *this);
  std::string head;
  if (!connection.read_head(head)) return;
  const Request request = parse_head(head);
  {
    // Recorded before the handler runs, so a test can wait for a request whose handler is still
    // holding.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  changed_.notify_all();
  handler_(request, connection);
  if (tls) SSL_shutdown(tls.get());
}

int LoopbackServer::select_alpn(SSL*, const unsigned char** out, unsigned char* out_length,
                                const unsigned char* in, unsigned int in_length, void* self) {
  auto& server = *static_cast<LoopbackServer*>(self);
  std::vector<std::string> offers;
  int chosen = -1;
  // Each offer is a length byte followed by the name. For 2 "h2" 8 "http/1.1", i goes 0, 3, 12;
  // chosen becomes 3, so the result starts at index 4 with length 8. It points into the client's
  // list because offers is gone after the return.
  for (unsigned int i = 0; i < in_length; i += 1 + in[i]) {
    offers.emplace_back(reinterpret_cast<const char*>(in + i + 1), in[i]);
    if (offers.back() == "http/1.1") chosen = static_cast<int>(i);
  }
  {
    std::lock_guard lock(server.mutex_);
    server.alpn_offers_ = offers;
  }
  if (chosen < 0) return SSL_TLSEXT_ERR_NOACK;
  *out = in + chosen + 1;
  *out_length = in[chosen];
  return SSL_TLSEXT_ERR_OK;
}

std::string http_response(int status, std::string_view body, std::string_view extra_headers) {
  std::string response = "HTTP/1.1 " + std::to_string(status) + " " + reason_of(status) + "\r\n";
  // Inserted as it stands, so each extra header must bring its own "\r\n".
  response += extra_headers;
  if (status != 204 && status != 304) {
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  response += "Connection: close\r\n\r\n";
  response += body;
  return response;
}

// Bound but not listening: connections are refused, and nobody else can take the port.
ClosedPort::ClosedPort() : fd_(bind_loopback(port_)) {}

ClosedPort::~ClosedPort() { ::close(fd_); }

}  // namespace http_test
