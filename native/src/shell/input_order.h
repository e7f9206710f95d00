#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "core/gobject_ptr.h"
#include "shell/input_ledger.h"

namespace fenwara {

// Keeps the user's keys and clicks in the order they were given.
//
// The web view hands the page one key at a time, the next only once the page has handled the last,
// while button presses go to the page on their own: when the page is slower with a key than the
// user is with the next one (a long chain in a large window), a click on another field overtook
// the keys still queued, and they landed in that field. The window sees both in the user's order,
// so it holds a button press (and the releases, motion, wheel and focus changes after it, in
// order) while keys handed to the view have not reached the page, and gives it to the view once
// the page has caught up; the window's close waits the same way, so the page stores the keys when
// it is asked to close. Keys typed after a held press wait behind it too, until the page has had
// the press. A page that has said nothing for kLongestHold holds no click any longer, so none is
// ever lost; and nothing held goes to the view while one of the program's dialogs holds the input.
class InputOrder {
 public:
  InputOrder(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* manager);
  InputOrder(const InputOrder&) = delete;
  InputOrder& operator=(const InputOrder&) = delete;
  ~InputOrder();

  static constexpr std::chrono::milliseconds kLongestHold{4000};
  // Held pointer events go to the view one at a time, each once the page has had the one before
  // or after this long: given all at once, the engine merges the moves of a drag into one (the
  // row is never dropped) and lets a wheel overtake the release before it.
  static constexpr std::chrono::milliseconds kPointerPace{150};

 private:
  using Clock = std::chrono::steady_clock;
  struct EventFree {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
  };
  struct Held {
    std::unique_ptr<GdkEvent, EventFree> event;
    Clock::time_point since;
  };

  bool for_page(GdkEvent* event) const;
  bool take(GdkEvent* event);
  bool hold(GdkEvent* event);
  void give_on();
  void hand(GdkEvent* event);
  void look_again();
  bool dialog_over_window() const;

  static void on_event(GdkEvent* event, gpointer self);
  static void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  GtkWindow* window_;
  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<WebKitUserContentManager> manager_;
  InputLedger ledger_;
  std::deque<Held> held_;
  // The type of the event handed last, to tell a double click's own press from one given again.
  std::optional<GdkEventType> last_handed_;
  // When a held pointer event was handed whose page event has not been reported yet.
  std::optional<Clock::time_point> pointer_on_its_way_;
  std::optional<Timeout> recheck_;
  std::vector<SignalConnection> signals_;
};

}  // namespace fenwara
