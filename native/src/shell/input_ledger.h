#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace fenwara {

// Keeps count of the key presses and button presses handed to the web view and of those the page
// says it has handled, so that the window knows what is still on its way to the page. Plain
// counting, without GTK, for InputOrder (input_order.h), which says why it exists.
class InputLedger {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Channel : std::size_t { keys, presses };

  // Some of what is handed never reaches the page's listeners (a key an input method keeps, a
  // press on a scroll bar): a page that has been free this long, and three times as long as it
  // has taken between reports while catching up, with nothing handed to it meanwhile, has had all
  // it will get. The engine paints between one key and the next (~70 ms a key in a large window
  // with a long chain, several times that on a loaded machine). A question to the page does not
  // tell: its answer can overtake keys the engine still holds.
  static constexpr std::chrono::milliseconds kSettled{1000};

  void handed(Channel channel, Clock::time_point now);
  // The page has begun to handle a key or a press.
  void began(Clock::time_point now);
  // The page is done with a key (its text is in its field) or a press (the focus has moved).
  void handled(Channel channel, Clock::time_point now);
  // Whether something of the channel handed to the view has not reached the page yet. Once the
  // page has settled, what it never reported is forgotten.
  bool outstanding(Channel channel, Clock::time_point now);
  // A new page: what was on its way went with the old one.
  void reset();
  // When the page last reported.
  Clock::time_point last_word() const { return last_word_; }

 private:
  struct Count {
    std::uint64_t handed = 0;
    std::uint64_t handled = 0;
  };
  Count& count(Channel channel) { return counts_[static_cast<std::size_t>(channel)]; }

  void heard(Clock::time_point now);

  std::array<Count, 2> counts_{};
  std::uint64_t begun_ = 0;
  std::uint64_t finished_ = 0;
  Clock::time_point last_news_{};
  Clock::time_point last_word_{};
  // The longest time the page took to report, since the last report or hand-over, while catching
  // up.
  Clock::duration pace_{};
};

}  // namespace fenwara
