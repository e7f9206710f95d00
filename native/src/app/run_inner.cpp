/*
 * Gathers the generated constants into one ApplicationContext after checking the development
 * address, the package version and the window patterns. A failed check throws, so a context is
 * returned only when all three have passed.
 */
#include "app/run_inner.h"

#include <gio/gio.h>

#include <stdexcept>

namespace fenwara::app {

ApplicationContext run_inner(EmbeddedFiles embedded_files) {
  ApplicationConfiguration configuration;
  generated::describe_configuration(configuration);

  // The compiled-in values cannot fail these checks; if one ever did, start-up must stop.
  if (!g_uri_is_valid(configuration.dev_url.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    throw std::runtime_error("the development address is not a URL: " + configuration.dev_url);
  }
  const generated::PackageText text = generated::package_text();
  auto version = parse_semantic_version(text.version);
  if (!version)
    throw std::runtime_error("package version " + text.version + ": " + version.error());
  PermissionTables tables = generated::permission_tables();
  // Checked before the tables move into the PermissionAuthority below; one empty pattern in any
  // grant stops the start, and the message names the key it stands under.
  for (const auto& [key, grants] : tables.allowed_commands) {
    for (const CommandGrant& grant : grants) {
      for (const std::string& pattern : grant.windows) {
        if (pattern.empty()) throw std::runtime_error("empty window pattern for " + key);
      }
    }
  }

  // The configuration, version and tables are moved from here, so checks that read them belong
  // above.
  return ApplicationContext{
      std::move(configuration),
      embedded_files,
      generated::window_icon(),
      PackageRecord{text.name, std::move(version).value(), text.authors, text.description,
                    text.package_name},
      PermissionAuthority(std::move(tables)),
  };
}

}  // namespace fenwara::app
