#pragma once

#include <string_view>

namespace fenwara::http_client {

// The public root certificates the client trusts, as PEM text: Debian's ca-certificates bundle
// (the Mozilla set), compiled in at build time. The system's certificate store is never read.
std::string_view built_in_root_certificates();

}  // namespace fenwara::http_client
