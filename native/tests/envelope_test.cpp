/*
 * Checks both directions of the JSON messages: decode_invocation turns a call into a command, body
 * and headers, and encode_answer turns a result into text, with bytes carried as base64.
 */
#include <gtest/gtest.h>

#include "core/envelope.h"

namespace fenwara {
namespace {

using nlohmann::json;

TEST(Envelope, BytesSurviveTheTripAtEveryPaddingLength) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<unsigned char>(i));
  // Base64 works in groups of three bytes: 1 and 256 leave one over and need two padding signs, 2
  // needs one, 3 and 255 need none. Length 0 must still count as having a body.
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
    const Bytes bytes(all.begin(), all.begin() + length);
    const std::string message = json{{"cmd", "plugin:fs|write_file"},
                                     {"bytes", base64_encode(bytes)},
                                     {"headers", {{"path", "%2Fhome%2Fu%2Fa.pdf"}}}}
                                    .dump();
    auto invocation = decode_invocation(message);
    ASSERT_TRUE(invocation.ok()) << invocation.error();
    EXPECT_TRUE(invocation.value().has_body);
    EXPECT_EQ(invocation.value().body, bytes) << length;
    // Header values come through still percent-encoded.
    EXPECT_EQ(invocation.value().headers.at("path"), "%2Fhome%2Fu%2Fa.pdf");

    const json answer = json::parse(encode_answer(Payload{bytes}));
    EXPECT_EQ(base64_decode(answer.at("bytes").get<std::string>()).value(), bytes);
  }
}

TEST(Envelope, RefusesMalformedCallsAndKeepsFailuresAsText) {
  for (const char* bad : {"", "[]", R"({"args":{}})", R"({"cmd":5})", R"({"cmd":"x","bytes":"a"})",
                          R"({"cmd":"x","bytes":"@@@@"})", R"({"cmd":"x","headers":{"a":1}})"}) {
    EXPECT_FALSE(decode_invocation(bad).ok()) << bad;
  }
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(json::parse(encode_answer(fail("Command x not found"))),
            (json{{"err", "Command x not found"}}));
  EXPECT_EQ(json::parse(encode_answer(answer_null())), (json{{"ok", nullptr}}));
}

}  // namespace
}  // namespace fenwara
