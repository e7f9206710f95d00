#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/permissions.h"

namespace fenwara {

using Bytes = std::vector<unsigned char>;

// What a command gives back: a JSON value, or raw bytes for commands that answer with bytes.
using Payload = std::variant<nlohmann::json, Bytes>;
using Answer = Result<Payload>;

inline Answer answer_null() { return Payload{nlohmann::json(nullptr)}; }

using Headers = std::map<std::string, std::string, std::less<>>;

// Settles one pending call of the page, at most once. Used on the main thread only; a
// responder dropped without an answer leaves the page's call unanswered (the page is gone).
class Responder {
 public:
  using Send = std::function<void(Answer)>;

  Responder() = default;
  explicit Responder(Send send) : send_(std::move(send)) {}
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  void operator()(Answer answer) {
    if (!send_) return;
    Send send = std::move(send_);
    send_ = nullptr;
    send(std::move(answer));
  }
  explicit operator bool() const { return static_cast<bool>(send_); }

 private:
  Send send_;
};

// One call of the page: either named JSON arguments or a raw body with header values.
struct Invocation {
  std::string command;
  nlohmann::json args = nlohmann::json::object();
  Bytes body;
  bool has_body = false;
  Headers headers;
  CallOrigin origin;
  Responder responder;
};

// A standard facility: dialogs, file access, opener, window.
class Facility {
 public:
  virtual ~Facility() = default;
  // The identifier in command names: "plugin:<name>|<operation>".
  virtual std::string_view name() const = 0;
  // Script the web view runs at document start, after the bridge script; may be empty.
  virtual std::string_view start_script() const { return {}; }
  // Takes the call over when the facility has `operation`; false means it has none.
  virtual bool handle(std::string_view operation, Invocation& invocation,
                      const std::vector<ScopeRule>& scopes) = 0;
};

// The rejection for arguments of the wrong shape; the page only logs it.
Failure invalid_argument(std::string_view command, std::string_view key, std::string_view reason);

// Reads a text argument, or explains why it is missing.
Result<std::string> text_argument(const nlohmann::json& args, std::string_view command,
                                  std::string_view key);

}  // namespace fenwara
