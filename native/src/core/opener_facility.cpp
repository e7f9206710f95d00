/*
 * Answers open_url and open_path by checking the argument against the caller's scopes and handing
 * an address to the launcher given at construction. A path becomes a file URI first, so both
 * operations end in open(), which answers once the launcher reports. Refusals are answered at once
 * and still make handle() return true; false means that the operation is neither of the two.
 */
#include "core/opener_facility.h"

#include <gio/gio.h>

#include "core/gobject_ptr.h"
#include "core/start_scripts.h"

namespace fenwara {
namespace {

struct LaunchCall {
  std::function<void(Result<void>)> done;
};

Failure refuse_program_choice() { return fail("opening with a chosen program is not supported"); }

}  // namespace

void launch_with_default_handler(const std::string& uri, std::function<void(Result<void>)> done) {
  // Ownership crosses the C callback as a raw pointer: release() lets go of the call here, and the
  // lambda takes it back into a unique_ptr, which frees it on success and on failure alike.
  auto call = std::make_unique<LaunchCall>(LaunchCall{std::move(done)});
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<LaunchCall> call(static_cast<LaunchCall*>(data));
        g_autoptr(GError) error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) {
          call->done({});
        } else {
          call->done(fail(error->message));
        }
      },
      call.release());
}

OpenerFacility::OpenerFacility(std::shared_ptr<const FileScope> file_scope, UriLauncher launcher)
    : file_scope_(std::move(file_scope)), launcher_(std::move(launcher)) {}

std::string_view OpenerFacility::start_script() const { return scripts::kLinkClick; }

void OpenerFacility::open(std::string uri, Responder responder) {
  // std::function demands a copyable target; behind a shared_ptr the lambda can be copied without
  // copying the responder.
  auto shared = std::make_shared<Responder>(std::move(responder));
  launcher_(uri, [shared](Result<void> outcome) {
    (*shared)(outcome ? answer_null() : Answer(outcome.failure()));
  });
}

bool OpenerFacility::handle(std::string_view operation, Invocation& invocation,
                            const std::vector<ScopeRule>& scopes) {
  if (operation != "open_url" && operation != "open_path") return false;
  const std::string command(operation);
  if (invocation.args.is_object() && invocation.args.contains("with")) {
    invocation.responder(refuse_program_choice());
    return true;
  }
  if (operation == "open_url") {
    auto url = text_argument(invocation.args, command, "url");
    // The NUL test has to come before c_str(): GLib stops at the first NUL, so it would examine
    // and open only the front part of the text that the scopes were matched against.
    if (!url) {
      invocation.responder(url.failure());
    } else if (url.value().find('\0') != std::string::npos || !url_allowed(scopes, url.value()) ||
               !g_uri_is_valid(url.value().c_str(), G_URI_FLAGS_NONE, nullptr)) {
      invocation.responder(fail("Not allowed to open url " + url.value()));
    } else {
      open(url.value(), std::move(invocation.responder));
    }
    return true;
  }
  auto path = text_argument(invocation.args, command, "path");
  if (!path) {
    invocation.responder(path.failure());
    return true;
  }
  const std::string& requested = path.value();
  if (requested.empty() || requested.front() != '/' || requested.find('\0') != std::string::npos ||
      !path_allowed(scopes, requested, file_scope_->home())) {
    invocation.responder(fail("Not allowed to open path " + requested));
    return true;
  }
  GCharPtr uri(g_filename_to_uri(requested.c_str(), nullptr, nullptr));
  if (!uri) {
    invocation.responder(fail("Not allowed to open path " + requested));
    return true;
  }
  open(uri.get(), std::move(invocation.responder));
  return true;
}

}  // namespace fenwara
