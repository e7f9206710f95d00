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

// A key the page never hears of (an input method kept it) must not hold clicks for ever; but
// nothing is forgotten while the page works on a key, or while it has not been free for longer than
// it has been taking between reports, however slow the machine.
TEST_F(InputLedgerTest, WhatThePageNeverReportsIsForgottenOnceThePageHasSettled) {
  const int settled = static_cast<int>(InputLedger::kSettled.count());
  struct Case {
    const char* what;
    int report_every_ms;
    int forgotten_after_ms;
  };
  const Case cases[] = {
      {"a page quick with each key", 70, settled},
      // Half a second from a key to its report, and as long again to the next key.
      {"a page on a loaded machine", 1000, 3 * 500},
  };
  for (const Case& c : cases) {
    InputLedger ledger;
    // Three keys typed at once; the page reports two, the third it never hears of.
    for (int key = 0; key < 3; ++key) ledger.handed(Channel::keys, at(key));
    int now = 2;
    for (int key = 0; key < 2; ++key) {
      ledger.began(at(now += c.report_every_ms / 2));
      ledger.handled(Channel::keys, at(now += c.report_every_ms / 2));
    }
    EXPECT_TRUE(ledger.outstanding(Channel::keys, at(now + c.forgotten_after_ms - 1))) << c.what;
    EXPECT_FALSE(ledger.outstanding(Channel::keys, at(now + c.forgotten_after_ms))) << c.what;
    // Forgotten for good: a late report does not make a later key look handled.
    now += c.forgotten_after_ms;
    ledger.began(at(now + 10));
    ledger.handled(Channel::keys, at(now + 20));
    ledger.handed(Channel::keys, at(now + 30));
    EXPECT_TRUE(ledger.outstanding(Channel::keys, at(now + 40))) << c.what;
  }

  // Busy with a key far longer than the settling time: still waited for.
  ledger_.handed(Channel::keys, at(0));
  ledger_.began(at(20));
  EXPECT_TRUE(ledger_.outstanding(Channel::keys, at(20 + 3 * settled)));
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

}  // namespace
}  // namespace fenwara
