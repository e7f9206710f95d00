/*
 * Turns a message from the page into an Invocation and an Answer back into text, with the base64
 * coding both directions use for raw bytes. The functions share only a constant alphabet, so they
 * can be called in any order. Bad input comes back as a failure, and decode_invocation then
 * returns that failure instead of a half-filled invocation.
 */
#include "core/envelope.h"

#include <array>

namespace fenwara {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string base64_encode(const Bytes& bytes) {
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out += {kAlphabet[v >> 18], kAlphabet[v >> 12 & 63], kAlphabet[v >> 6 & 63], kAlphabet[v & 63]};
  }
  // One byte left over fills two characters and the rest is padding: the byte 77 gives the digits
  // 19 and 16, so "TQ==".
  if (i + 1 == bytes.size()) {
    const unsigned v = bytes[i] << 16;
    out += {kAlphabet[v >> 18], kAlphabet[v >> 12 & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = bytes[i] << 16 | bytes[i + 1] << 8;
    out += {kAlphabet[v >> 18], kAlphabet[v >> 12 & 63], kAlphabet[v >> 6 & 63], '='};
  }
  return out;
}

Result<Bytes> base64_decode(std::string_view text) {
  std::array<int, 256> value{};
  // -1 marks bytes outside the alphabet, "=" among them, so a "=" that is not counted as padding
  // below is refused.
  value.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    value[static_cast<unsigned char>(kAlphabet[i])] = i;
  if (text.size() % 4 != 0) return fail("bad base64 body");
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group. "TQ==" has pad 2: the digits 19, 16, 0, 0 rebuild 77
    // << 16, and one byte is stored.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int digit = k >= 4 - static_cast<std::size_t>(pad)
                            ? 0
                            : value[static_cast<unsigned char>(text[i + k])];
      if (digit < 0) return fail("bad base64 body");
      v = v << 6 | static_cast<unsigned>(digit);
    }
    out.push_back(static_cast<unsigned char>(v >> 16));
    if (pad < 2) out.push_back(static_cast<unsigned char>(v >> 8 & 255));
    if (pad < 1) out.push_back(static_cast<unsigned char>(v & 255));
  }
  return out;
}

Result<Invocation> decode_invocation(std::string_view message) {
  // With exceptions turned off, a syntax error yields a discarded value, tested on the next line,
  // instead of a throw.
  const nlohmann::json envelope = nlohmann::json::parse(message, nullptr, false);
  if (envelope.is_discarded() || !envelope.is_object()) return fail("malformed call from the page");
  const auto command = envelope.find("cmd");
  if (command == envelope.end() || !command->is_string()) {
    return fail("malformed call from the page: no command name");
  }
  Invocation invocation;
  invocation.command = command->get<std::string>();
  if (const auto headers = envelope.find("headers"); headers != envelope.end()) {
    if (!headers->is_object()) return fail("malformed call from the page: bad headers");
    for (const auto& [name, value] : headers->items()) {
      if (!value.is_string()) return fail("malformed call from the page: bad header " + name);
      invocation.headers.emplace(name, value.get<std::string>());
    }
  }
  // "bytes" wins when "args" is there too. has_body is kept apart from the body so that an empty
  // body still counts as one.
  if (const auto bytes = envelope.find("bytes"); bytes != envelope.end()) {
    if (!bytes->is_string()) return fail("malformed call from the page: bad body");
    auto decoded = base64_decode(bytes->get_ref<const std::string&>());
    if (!decoded) return decoded.failure();
    invocation.body = std::move(decoded).value();
    invocation.has_body = true;
  } else if (const auto args = envelope.find("args"); args != envelope.end()) {
    invocation.args = *args;
  }
  return invocation;
}

std::string encode_answer(const Answer& answer) {
  nlohmann::json envelope;
  if (!answer.ok()) {
    envelope["err"] = answer.error();
  } else if (const auto* bytes = std::get_if<Bytes>(&answer.value())) {
    envelope["bytes"] = base64_encode(*bytes);
  } else {
    envelope["ok"] = std::get<nlohmann::json>(answer.value());
  }
  // Replacing bad UTF-8 keeps a failure text built from a path from breaking the answer.
  return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace fenwara
