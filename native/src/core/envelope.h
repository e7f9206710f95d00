#pragma once

#include <string>
#include <string_view>

#include "core/command.h"

namespace fenwara {

// The page and the host exchange one JSON text per call and per answer; raw bytes travel
// as base64 inside it, since the message channel carries text.
//   call:   {"cmd": name, "args": {...}} or {"cmd": name, "bytes": base64, "headers": {...}}
//   answer: {"ok": value} or {"bytes": base64} or {"err": text}
Result<Invocation> decode_invocation(std::string_view message);
std::string encode_answer(const Answer& answer);

std::string base64_encode(const Bytes& bytes);
Result<Bytes> base64_decode(std::string_view text);

}  // namespace fenwara
