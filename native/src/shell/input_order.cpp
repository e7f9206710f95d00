#include "shell/input_order.h"

#include <algorithm>
#include <string_view>

#include "core/start_scripts.h"
#include "shell/page_settings.h"

namespace fenwara {
namespace {

constexpr const char* kMessageHandler = "fenwaraInput";
// How often a hold looks again beyond the page's reports, for its time running out or the page
// having settled.
constexpr std::chrono::milliseconds kLookAgain{25};

using Channel = InputLedger::Channel;

bool is_press(GdkEventType type) {
  return type == GDK_BUTTON_PRESS || type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS;
}

// The events the page hears as a pointer event of its own (pointerdown, pointerup, pointermove,
// wheel).
bool is_pointer(GdkEventType type) {
  return is_press(type) || type == GDK_BUTTON_RELEASE || type == GDK_MOTION_NOTIFY ||
         type == GDK_SCROLL;
}

// A press while another button is down is no pointerdown for the page, only a pointermove: the
// page never reports it.
bool chorded(const GdkEvent* event) {
  constexpr auto kButtons =
      GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;
  return (event->button.state & kButtons) != 0;
}

// GDK follows the second press of a double click with a press of its own type, and the web view
// drops the plain press it finds so followed: that press never reaches the page.
bool followed_by_click_of_its_own(GdkEventType type) {
  if (type != GDK_BUTTON_PRESS) return false;
  GdkEvent* next = gdk_event_peek();
  if (next == nullptr) return false;
  const GdkEventType next_type = gdk_event_get_event_type(next);
  gdk_event_free(next);
  return next_type == GDK_2BUTTON_PRESS || next_type == GDK_3BUTTON_PRESS;
}

}  // namespace

InputOrder::InputOrder(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* manager)
    : window_(window), view_(retain(view)), manager_(retain(manager)) {
  signals_.emplace_back(manager, "script-message-received::fenwaraInput", G_CALLBACK(on_message),
                        this);
  webkit_user_content_manager_register_script_message_handler(manager, kMessageHandler);
  add_start_script(manager, scripts::kInputOrder);
  signals_.emplace_back(view, "load-changed", G_CALLBACK(on_load_changed), this);
  // Ahead of GTK itself: the view takes keys before its own key signals run, and only here are
  // keys, presses and focus changes all seen in the order they came. The keys the page leaves
  // unhandled, which the view gives back to GTK's handlers, do not come here a second time.
  gdk_event_handler_set(on_event, this, nullptr);
}

InputOrder::~InputOrder() {
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr,
                        nullptr);
  signals_.clear();
  webkit_user_content_manager_unregister_script_message_handler(manager_.get(), kMessageHandler);
}

void InputOrder::on_event(GdkEvent* event, gpointer self) {
  if (!static_cast<InputOrder*>(self)->take(event)) gtk_main_do_event(event);
}

// Whether the event is one for the page: a key while the view has the window's focus, a pointer
// event on the view, a focus change of the window.
bool InputOrder::for_page(GdkEvent* event) const {
  GtkWidget* target = gtk_get_event_widget(event);
  if (target == nullptr) return false;
  GtkWidget* view = GTK_WIDGET(view_.get());
  switch (gdk_event_get_event_type(event)) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
      return gtk_widget_get_toplevel(target) == GTK_WIDGET(window_) &&
             gtk_window_get_focus(window_) == view;
    case GDK_FOCUS_CHANGE:
    case GDK_DELETE:
      return target == GTK_WIDGET(window_);
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
      return target == view;
    default:
      return false;
  }
}

// True when the event is held: it goes to GTK, and so to the view, once it is handed over again.
bool InputOrder::take(GdkEvent* event) {
  if (!for_page(event)) return false;
  // Under a dialog's grab GTK gives the view no press or key: counted, they would never be
  // reported, and the next click or key after the dialog would wait for them.
  if (held_.empty() && dialog_over_window()) return false;
  const GdkEventType type = gdk_event_get_event_type(event);
  const Clock::time_point now = Clock::now();
  if (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE) {
    const bool behind_press = type == GDK_KEY_PRESS && ledger_.outstanding(Channel::presses, now);
    if (!held_.empty() || behind_press) return hold(event);
    if (type == GDK_KEY_PRESS) ledger_.handed(Channel::keys, now);
  } else if (is_press(type) || type == GDK_DELETE) {
    // The window's close too: the page stores what it holds when asked to close, and keys still
    // on their way would be lost with it.
    if (!held_.empty() || ledger_.outstanding(Channel::keys, now)) return hold(event);
    if (is_press(type) && !chorded(event) && !followed_by_click_of_its_own(type)) {
      ledger_.handed(Channel::presses, now);
    }
  } else if (!held_.empty()) {
    return hold(event);
  }
  last_handed_ = type;
  return false;
}

bool InputOrder::hold(GdkEvent* event) {
  held_.push_back(Held{std::unique_ptr<GdkEvent, EventFree>(gdk_event_copy(event)), Clock::now()});
  look_again();
  return true;
}

// Hands the held events to the view, in order, as far as the page has caught up.
void InputOrder::give_on() {
  while (!held_.empty()) {
    // The dialog has the input now; what tells where the focus and the pointer are still counts.
    if (dialog_over_window()) {
      for (const Held& held : held_) {
        const GdkEventType type = gdk_event_get_event_type(held.event.get());
        if (type == GDK_FOCUS_CHANGE || type == GDK_ENTER_NOTIFY || type == GDK_LEAVE_NOTIFY) {
          gtk_main_do_event(held.event.get());
        }
      }
      held_.clear();
      break;
    }
    const Held& front = held_.front();
    const GdkEventType type = gdk_event_get_event_type(front.event.get());
    const Clock::time_point now = Clock::now();
    // A page that goes on reporting is caught up with, however long it takes; one that has said
    // nothing for this long does not hold the click any longer.
    const bool overdue = now - std::max(front.since, ledger_.last_word()) >= kLongestHold;
    if (!overdue) {
      if (type == GDK_KEY_PRESS && ledger_.outstanding(Channel::presses, now)) break;
      if ((is_press(type) || type == GDK_DELETE) && ledger_.outstanding(Channel::keys, now)) {
        break;
      }
    }
    if (is_pointer(type) && pointer_on_its_way_ && now - *pointer_on_its_way_ < kPointerPace) {
      break;
    }
    auto event = std::move(held_.front().event);
    held_.pop_front();
    hand(event.get());
  }
  if (held_.empty()) {
    pointer_on_its_way_.reset();
    recheck_.reset();
    return;
  }
  look_again();
}

void InputOrder::hand(GdkEvent* event) {
  const GdkEventType type = gdk_event_get_event_type(event);
  // Handed again, the press before it reached the view without its double click queued behind it,
  // so the view has counted that press as the second click already: this one would make a third.
  if ((type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS) &&
      last_handed_ == GDK_BUTTON_PRESS) {
    last_handed_ = type;
    return;
  }
  if (type == GDK_KEY_PRESS) {
    ledger_.handed(Channel::keys, Clock::now());
  } else if (is_press(type) && !chorded(event)) {
    ledger_.handed(Channel::presses, Clock::now());
  }
  if (is_pointer(type)) pointer_on_its_way_ = Clock::now();
  last_handed_ = type;
  gtk_main_do_event(event);
}

void InputOrder::look_again() {
  if (recheck_) return;
  recheck_.emplace(kLookAgain, [this] {
    recheck_.reset();
    give_on();
  });
}

bool InputOrder::dialog_over_window() const {
  GtkWidget* grab = gtk_grab_get_current();
  return grab != nullptr && gtk_widget_get_toplevel(grab) != GTK_WIDGET(window_);
}

void InputOrder::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                            gpointer self) {
  auto* order = static_cast<InputOrder*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  GCharPtr text(jsc_value_to_string(value));
  const std::string_view word(text.get());
  if (word == "began") {
    order->ledger_.began(Clock::now());
  } else if (word == "key") {
    order->ledger_.handled(Channel::keys, Clock::now());
  } else if (word == "press") {
    order->ledger_.handled(Channel::presses, Clock::now());
    order->pointer_on_its_way_.reset();
  } else if (word == "pointer") {
    order->pointer_on_its_way_.reset();
  }
  if (!order->held_.empty()) order->give_on();
}

void InputOrder::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* order = static_cast<InputOrder*>(self);
  if (event != WEBKIT_LOAD_COMMITTED) return;
  order->ledger_.reset();
  if (!order->held_.empty()) order->give_on();
}

}  // namespace fenwara
