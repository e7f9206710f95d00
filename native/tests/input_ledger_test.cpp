#include "shell/input_ledger.h"

#include <gtest/gtest.h>

namespace fenwara {
namespace {

using Channel = InputLedger::Channel;
using std::chrono::milliseconds;

class InputLedgerTest : public ::testing::Test {
 protected:
  InputLedger::Clock::time_point at(int ms) const { return start_ + milliseconds(ms); }

  InputLedger ledger_;
  InputLedger::Clock::time_point start_ = InputLedger::Clock::now();
};

TEST_F(InputLedgerTest, KeysAreOutstandingUntilThePageHasHandledEachOfThem) {
  for (int key = 0; key < 3; ++key) ledger_.handed(Channel::keys, at(key * 15));
  for (int key = 0; key < 3; ++key) {
    EXPECT_TRUE(ledger_.outstanding(Channel::keys, at(100 + key * 70))) << key;
    ledger_.began(at(100 + key * 70));
    ledger_.handled(Channel::keys, at(160 + key * 70));
  }
  EXPECT_FALSE(ledger_.outstanding(Channel::keys, at(300)));
  // The two channels are counted apart: a press waits on keys, a key on presses.
  EXPECT_FALSE(ledger_.outstanding(Channel::presses, at(300)));
  ledger_.handed(Channel::presses, at(310));
  EXPECT_TRUE(ledger_.outstanding(Channel::presses, at(311)));
  EXPECT_FALSE(ledger_.outstanding(Channel::keys, at(311)));
}

// A key the page never hears of (an input method kept it) must not hold clicks for ever, but
// while the page works on a key, or has just had news, nothing is forgotten however long it takes.
TEST_F(InputLedgerTest, WhatThePageNeverReportsIsForgottenOnceThePageHasSettled) {
  ledger_.handed(Channel::keys, at(0));
  ledger_.handed(Channel::keys, at(10));
  ledger_.began(at(20));
  // Busy with the first key far longer than the settling time: still waited for.
  EXPECT_TRUE(ledger_.outstanding(Channel::keys, at(20 + 3 * InputLedger::kSettled.count())));
  const int done = 2000;
  ledger_.handled(Channel::keys, at(done));
  // The second key, kept by an input method, is never reported.
  EXPECT_TRUE(ledger_.outstanding(Channel::keys, at(done + 1)));
  EXPECT_TRUE(ledger_.outstanding(Channel::keys, at(done + InputLedger::kSettled.count() - 1)));
  EXPECT_FALSE(ledger_.outstanding(Channel::keys, at(done + InputLedger::kSettled.count())));
  // Forgotten for good: a late report does not make a later key look handled.
  ledger_.began(at(done + 600));
  ledger_.handled(Channel::keys, at(done + 610));
  ledger_.handed(Channel::keys, at(done + 620));
  EXPECT_TRUE(ledger_.outstanding(Channel::keys, at(done + 630)));
}

TEST_F(InputLedgerTest, ANewPageOwesNothing) {
  ledger_.handed(Channel::keys, at(0));
  ledger_.handed(Channel::presses, at(5));
  ledger_.began(at(10));
  ledger_.reset();
  EXPECT_FALSE(ledger_.outstanding(Channel::keys, at(11)));
  EXPECT_FALSE(ledger_.outstanding(Channel::presses, at(11)));
  // The old page's unfinished event does not keep the new one busy.
  ledger_.handed(Channel::keys, at(20));
  EXPECT_FALSE(ledger_.outstanding(Channel::keys, at(20 + InputLedger::kSettled.count())));
}

TEST(HandedKeys, TellsAKeyGivenBackFromOneTypedAgain) {
  HandedKeys keys;
  const KeyStamp shift{8, 1000, 50, 0};
  const KeyStamp letter{8, 1015, 38, 1};
  keys.note(shift);
  keys.note(letter);
  struct Case {
    const char* what;
    KeyStamp stamp;
    bool returned;
  };
  const Case cases[] = {
      {"the same key later", {8, 1040, 38, 1}, false},
      {"its release", {9, 1015, 38, 1}, false},
      {"another key at that time", {8, 1015, 39, 1}, false},
      {"with another modifier state", {8, 1015, 38, 0}, false},
      {"the page's unhandled Shift", shift, true},
      {"that Shift once more", shift, false},
      {"the letter", letter, true},
  };
  for (const Case& c : cases) EXPECT_EQ(keys.returned(c.stamp), c.returned) << c.what;
}

TEST(HandedKeys, RemembersAsManyKeysAsTheViewHoldsBack) {
  HandedKeys keys;
  // Press and release of a long burst of typing, all waiting on a slow page.
  for (std::uint32_t i = 0; i < 200; ++i)
    keys.note(KeyStamp{8 + static_cast<int>(i % 2), i, 30, 0});
  EXPECT_TRUE(keys.returned(KeyStamp{8, 0, 30, 0}));
  EXPECT_TRUE(keys.returned(KeyStamp{9, 199, 30, 0}));
}

}  // namespace
}  // namespace fenwara
