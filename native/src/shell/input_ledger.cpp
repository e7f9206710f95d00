/*
 * Balances what went to the page against what came back, per channel, and judges when a difference
 * no longer means anything. The reporting calls bring their own times, which together set how long
 * outstanding() waits before it writes the remainder off.
 */
#include "shell/input_ledger.h"

#include <algorithm>

namespace fenwara {

void InputLedger::handed(Channel channel, Clock::time_point now) {
  count(channel).handed += 1;
  last_news_ = now;
}

void InputLedger::began(Clock::time_point now) {
  begun_ += 1;
  heard(now);
}

void InputLedger::handled(Channel channel, Clock::time_point now) {
  Count& counted = count(channel);
  // A report beyond what was handed is of an event the window did not see go: nothing waits on it.
  counted.handled = std::min(counted.handled + 1, counted.handed);
  finished_ = std::min(finished_ + 1, begun_);
  heard(now);
}

void InputLedger::heard(Clock::time_point now) {
  const bool catching_up = std::any_of(counts_.begin(), counts_.end(), [](const Count& counted) {
    return counted.handled < counted.handed;
  });
  if (catching_up) {
    pace_ = std::max(pace_, now - last_news_);
  } else {
    pace_ = {};
  }
  last_word_ = now;
  last_news_ = now;
}

bool InputLedger::outstanding(Channel channel, Clock::time_point now) {
  if (count(channel).handled == count(channel).handed) return false;
  const bool busy = finished_ < begun_;
  // After a longest gap of 400 ms the wait is 1200 ms; after 200 ms kSettled's 1000 ms stands.
  // While the page is in the middle of an event, silence does not count.
  const Clock::duration settled = std::max<Clock::duration>(kSettled, 3 * pace_);
  if (busy || now - last_news_ < settled) return true;
  reset();
  return false;
}

void InputLedger::reset() {
  for (Count& counted : counts_) counted.handled = counted.handed;
  finished_ = begun_;
  pace_ = {};
}

}  // namespace fenwara
