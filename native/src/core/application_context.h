#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "core/embedded_files.h"
#include "core/permissions.h"

namespace fenwara {

// The one window. Every field starts at the shell's own default; the configuration file
// overrides what it names.
struct WindowRecord {
  std::string label = "main";
  std::string url = "index.html";
  std::string title = "Fenwara Host";
  double width = 800;
  double height = 600;
  std::optional<double> x;
  std::optional<double> y;
  bool center = false;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool resizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool focus = true;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool incognito = false;
  std::optional<bool> devtools;
};

struct SecurityConfiguration {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool local_file_protocol = false;
  std::vector<std::string> capabilities;
};

struct BundleConfiguration {
  bool active = false;
  std::string targets;
  std::vector<std::string> icons;
};

struct ApplicationConfiguration {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowRecord> windows;
  SecurityConfiguration security;
  bool global_api_object = false;
  // Off: no application id, so every start is its own process.
  bool gtk_application_id = false;
  std::string dev_url;
  std::string frontend_dist;
  BundleConfiguration bundle;
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;
};

// "1.2.3", optionally with "-pre" and "+build" parts.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

struct PackageRecord {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct WindowIcon {
  int width = 0;
  int height = 0;
  // RGBA, 8 bits per channel, rows top to bottom.
  std::span<const unsigned char> rgba;
};

// Everything the host knows about the application without reading a file at run time.
// Built once at start, never changed afterwards.
struct ApplicationContext {
  ApplicationConfiguration configuration;
  EmbeddedFiles embedded_files;
  WindowIcon default_window_icon;
  PackageRecord package_record;
  PermissionAuthority permission_authority;
};

// Filled in by the code generated from the configuration and permission files.
namespace generated {
void describe_configuration(ApplicationConfiguration& configuration);
struct PackageText {
  std::string name;
  std::string version;
  std::string authors;
  std::string description;
  std::string package_name;
};
PackageText package_text();
PermissionTables permission_tables();
WindowIcon window_icon();
}  // namespace generated

}  // namespace fenwara
