/*
 * Wires the program together and runs it: facilities, the command handler and the hooks go into
 * the builder, the application context is built on a separate thread that is joined at once, and
 * the shell then runs on the calling thread with that context. A failed context build or shell run
 * ends the process instead of returning.
 */
#include "app/run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/dispatch.h"
#include "app/other_windows.h"
#include "app/run_inner.h"
#include "core/fs_facility.h"
#include "core/opener_facility.h"
#include "core/panic.h"
#include "shell/dialog_facility.h"

namespace fenwara {
namespace generated {
// The interface's build output, generated at build time and linked into the program.
const EmbeddedTable& dist_files();
}  // namespace generated

namespace app {
namespace {

constexpr std::size_t kStartupStackSize = 8 * 1024 * 1024;
// Linux allows 15 characters for a thread name, and this one uses all 15.
constexpr const char* kStartupThreadName = "gen-app-context";

// Lives on the stack of the starting thread, which joins the worker before it reads the context or
// returns; an empty context after the join means that the build failed.
struct StartupJob {
  EmbeddedFiles files;
  std::optional<ApplicationContext> context;
};

void* build_context(void* data) {
  auto* job = static_cast<StartupJob*>(data);
  set_thread_name(kStartupThreadName);
  // An exception that left a thread's start function would terminate the process before any
  // report, so it is reported here and the context stays empty.
  try {
    job->context.emplace(run_inner(std::move(job->files)));
  } catch (const std::exception& error) {
    report_panic(error.what());
  } catch (...) {
    report_panic("unknown failure");
  }
  return nullptr;
}

ApplicationContext build_context_on_startup_thread(EmbeddedFiles files) {
  StartupJob job{files, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStartupStackSize);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, build_context, &job);
  pthread_attr_destroy(&attributes);
  // pthread_create returns the error number and does not set errno. The size in the text repeats
  // kStartupStackSize by hand, so the two must change together.
  if (created != 0) {
    panic(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created));
  }
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fputs("the generated application context panicked during creation\n", stderr);
    exit_with_panic_status();
  }
  return std::move(*job.context);
}

}  // namespace

void run() { run_with({}); }

void run_with(ShellHooks hooks) {
  ShellBuilder builder;
  builder
      .register_facility([](const FacilityContext& shell) {
        return std::make_unique<DialogFacility>(shell.window, shell.file_scope);
      })
      .register_facility([](const FacilityContext& shell) {
        return std::make_unique<FsFacility>(
            shell.file_scope, LastSaveFolder(shell.data_directory + "/last-save-folder"));
      })
      .register_facility([](const FacilityContext& shell) {
        return std::make_unique<OpenerFacility>(shell.file_scope, launch_with_default_handler);
      });
  builder.invoke_handler([](const FacilityContext& shell) -> ApplicationCommands {
    CommandBodies bodies;
    bodies.data_directory = shell.data_directory;
    // Held for the window's whole life: the commands live as long as the window does.
    auto lock = InstanceLock::take(shell.data_directory + "/" + kInstanceLockFileName);
    // A window without the lock still opens; its other_windows command then answers null for
    // "others".
    if (!lock) {
      std::fprintf(stderr, "fenwara: other windows on the data folder cannot be told: %s\n",
                   lock.error().c_str());
    }
    // Shared, so that copies of the bodies use one lock and one record of the note already left.
    bodies.other_windows = std::make_shared<OtherWindows>(
        shell.data_directory,
        lock ? std::optional<InstanceLock>(std::move(lock).value()) : std::nullopt);
    return [bodies = std::move(bodies)](Invocation& invocation, AsyncRuntime& runtime) {
      return dispatch_command(invocation, runtime, bodies);
    };
  });
  builder.setup([](GtkApplication*) -> Result<void> { return {}; });
  builder.hooks(std::move(hooks));

  EmbeddedFiles files(generated::dist_files());
  ApplicationContext context = build_context_on_startup_thread(files);

  if (auto ran = builder.run(std::move(context)); !ran) {
    panic("error while running the application: " + ran.error());
  }
  // Reached once the shell has run without an error; exiting here keeps the [[noreturn]] promise.
  std::exit(0);
}

}  // namespace app
}  // namespace fenwara
