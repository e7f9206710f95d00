// Build-time generator: turns the configuration file, the capability and the permission
// manifests into the compiled-in application description. The capability is resolved here,
// so the program only carries the resulting tables.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "generated_output.h"

namespace fs = std::filesystem;
using fenwara::tools::cpp_string_literal;
using fenwara::tools::write_output;
using nlohmann::json;

namespace {

[[noreturn]] void refuse(const std::string& what) { throw std::runtime_error(what); }

json read_json(const fs::path& path) {
  std::ifstream in(path);
  if (!in) refuse("cannot read " + path.string());
  try {
    return json::parse(in);
  } catch (const json::exception& error) {
    refuse(path.string() + ": " + error.what());
  }
}

void expect_keys(const json& object, const std::set<std::string>& known, const std::string& where) {
  if (!object.is_object()) refuse(where + " must be an object");
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) refuse(where + ": unsupported setting \"" + key + "\"");
  }
}

std::string lit(const std::string& text) { return cpp_string_literal(text); }

// ---- configuration ------------------------------------------------------------------------

struct WindowField {
  const char* config_key;
  const char* member;
  enum Kind { Text, Number, Flag, OptionalNumber, OptionalFlag } kind;
};

// Only fields that shape the window on this platform; the rest are refused, not ignored.
constexpr WindowField kWindowFields[] = {
    {"label", "label", WindowField::Text},
    {"url", "url", WindowField::Text},
    {"title", "title", WindowField::Text},
    {"width", "width", WindowField::Number},
    {"height", "height", WindowField::Number},
    {"x", "x", WindowField::OptionalNumber},
    {"y", "y", WindowField::OptionalNumber},
    {"center", "center", WindowField::Flag},
    {"minWidth", "min_width", WindowField::OptionalNumber},
    {"minHeight", "min_height", WindowField::OptionalNumber},
    {"maxWidth", "max_width", WindowField::OptionalNumber},
    {"maxHeight", "max_height", WindowField::OptionalNumber},
    {"resizable", "resizable", WindowField::Flag},
    {"closable", "closable", WindowField::Flag},
    {"fullscreen", "fullscreen", WindowField::Flag},
    {"maximized", "maximized", WindowField::Flag},
    {"focus", "focus", WindowField::Flag},
    {"visible", "visible", WindowField::Flag},
    {"decorations", "decorations", WindowField::Flag},
    {"alwaysOnTop", "always_on_top", WindowField::Flag},
    {"skipTaskbar", "skip_taskbar", WindowField::Flag},
    {"incognito", "incognito", WindowField::Flag},
    {"devtools", "devtools", WindowField::OptionalFlag},
};

std::string window_code(const json& window) {
  std::set<std::string> known;
  for (const auto& field : kWindowFields) known.insert(field.config_key);
  expect_keys(window, known, "window record");
  std::ostringstream code;
  code << "  {\n    WindowRecord window;\n";
  for (const auto& field : kWindowFields) {
    if (!window.contains(field.config_key)) continue;
    const json& value = window.at(field.config_key);
    const std::string where = std::string("window field ") + field.config_key;
    code << "    window." << field.member << " = ";
    switch (field.kind) {
      case WindowField::Text:
        if (!value.is_string()) refuse(where + " must be a text");
        code << lit(value.get<std::string>());
        break;
      case WindowField::Number:
      case WindowField::OptionalNumber:
        if (!value.is_number()) refuse(where + " must be a number");
        code << value.get<double>();
        break;
      case WindowField::Flag:
      case WindowField::OptionalFlag:
        if (!value.is_boolean()) refuse(where + " must be true or false");
        code << (value.get<bool>() ? "true" : "false");
        break;
    }
    code << ";\n";
  }
  code << "    configuration.windows.push_back(std::move(window));\n  }\n";
  return code.str();
}

std::string configuration_code(const json& config, const std::string& version) {
  expect_keys(config,
              {"productName", "identifier", "build", "application", "bundle", "plugins", "package"},
              "configuration");
  const json& build = config.at("build");
  expect_keys(build, {"devUrl", "frontendDist"}, "build");
  const json& application = config.at("application");
  expect_keys(application, {"windows", "security", "globalApiObject", "gtkApplicationId"},
              "application");
  const json& security = application.at("security");
  expect_keys(security, {"csp", "devCsp", "localFileProtocol", "capabilities"}, "security");
  if (!security.value("csp", json()).is_null() || !security.value("devCsp", json()).is_null()) {
    refuse("security: a content security policy is not supported by this host");
  }
  const json local_files = security.value("localFileProtocol", json::object());
  if (local_files.value("enable", false)) refuse("security: the local file protocol stays off");
  if (application.value("globalApiObject", false)) {
    refuse("application: the global API object is not supported by this host");
  }
  if (!config.at("plugins").empty()) refuse("plugins: no facility takes settings");
  const json& windows = application.at("windows");
  if (!windows.is_array() || windows.size() != 1) refuse("application: exactly one window");
  const json& bundle = config.at("bundle");
  expect_keys(bundle, {"active", "targets", "icon"}, "bundle");

  std::ostringstream code;
  code << "void describe_configuration(ApplicationConfiguration& configuration) {\n"
       << "  configuration.product_name = " << lit(config.at("productName")) << ";\n"
       << "  configuration.version = " << lit(version) << ";\n"
       << "  configuration.identifier = " << lit(config.at("identifier")) << ";\n"
       << "  configuration.dev_url = " << lit(build.at("devUrl")) << ";\n"
       << "  configuration.frontend_dist = " << lit(build.at("frontendDist")) << ";\n"
       << window_code(windows.at(0)) << "  configuration.security.local_file_protocol = false;\n";
  for (const auto& capability : security.value("capabilities", json::array())) {
    code << "  configuration.security.capabilities.push_back(" << lit(capability) << ");\n";
  }
  code << "  configuration.global_api_object = false;\n"
       << "  configuration.gtk_application_id = "
       << (application.value("gtkApplicationId", false) ? "true" : "false") << ";\n"
       << "  configuration.bundle.active = " << (bundle.at("active").get<bool>() ? "true" : "false")
       << ";\n"
       << "  configuration.bundle.targets = " << lit(bundle.at("targets")) << ";\n";
  for (const auto& icon : bundle.at("icon")) {
    code << "  configuration.bundle.icons.push_back(" << lit(icon) << ");\n";
  }
  code << "}\n\n";
  return code.str();
}

std::string package_code(const json& config, const std::string& version) {
  const json& package = config.at("package");
  expect_keys(package, {"authors", "description", "packageName"}, "package");
  std::ostringstream code;
  code << "PackageText package_text() {\n"
       << "  return PackageText{" << lit(config.at("productName")) << ", " << lit(version) << ", "
       << lit(package.at("authors")) << ", " << lit(package.at("description")) << ", "
       << lit(package.at("packageName")) << "};\n}\n\n";
  return code.str();
}

// ---- window icon --------------------------------------------------------------------------

std::string icon_code(const fs::path& png) {
  GError* error = nullptr;
  GdkPixbuf* loaded = gdk_pixbuf_new_from_file(png.c_str(), &error);
  if (loaded == nullptr) {
    const std::string message = error->message;
    g_error_free(error);
    refuse("icon " + png.string() + ": " + message);
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0);
  g_object_unref(loaded);
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  if (width != 32 || height != 32) {
    g_object_unref(pixbuf);
    refuse("icon " + png.string() + " must be 32 x 32");
  }
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  std::ostringstream code;
  code << "namespace {\nconstexpr unsigned char kWindowIcon[" << width * height * 4 << "] = {";
  for (int y = 0; y < height; ++y) {
    code << "\n   ";
    for (int x = 0; x < width * 4; ++x)
      code << " " << static_cast<int>(pixels[y * stride + x]) << ",";
  }
  code << "\n};\n}  // namespace\n\n"
       << "WindowIcon window_icon() { return WindowIcon{" << width << ", " << height
       << ", kWindowIcon}; }\n\n";
  g_object_unref(pixbuf);
  return code.str();
}

// ---- permissions --------------------------------------------------------------------------

struct Manifest {
  std::string name;
  std::string area;
  std::vector<std::string> default_set;
  json permissions;
  std::map<std::string, std::vector<std::string>> sets;
};

struct Grant {
  std::optional<std::uint32_t> scope_id;
};

struct Tables {
  std::map<std::string, std::vector<Grant>> allowed;
  std::map<std::string, std::vector<Grant>> denied;
  std::map<std::uint32_t, json> command_scopes;
  std::map<std::string, json> global_scopes;
};

std::map<std::string, Manifest> load_manifests(const fs::path& folder) {
  std::map<std::string, Manifest> manifests;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.path().extension() != ".json") continue;
    const json data = read_json(item.path());
    expect_keys(data, {"name", "area", "default", "permissions", "sets"}, item.path().string());
    Manifest manifest{
        data.at("name"), data.at("area"), data.at("default"), data.at("permissions"), {}};
    for (const auto& [set, members] : data.at("sets").items()) manifest.sets[set] = members;
    manifests[manifest.name] = std::move(manifest);
  }
  return manifests;
}

class Resolver {
 public:
  Resolver(std::map<std::string, Manifest> manifests) : manifests_(std::move(manifests)) {}

  Tables resolve(const json& capability) {
    expect_keys(capability, {"identifier", "windows", "webviews", "local", "permissions"},
                "capability");
    if (capability.at("windows") != json::array({"main"}) || !capability.at("webviews").empty() ||
        capability.at("local") != true) {
      refuse("capability: the host grants only to the local page of the window \"main\"");
    }
    std::uint32_t next_scope = 1;
    for (const json& grant : capability.at("permissions")) {
      if (grant.is_string()) {
        reach(grant.get<std::string>(), std::nullopt, 0);
        continue;
      }
      expect_keys(grant, {"identifier", "allow", "deny"}, "capability grant");
      const std::uint32_t id = next_scope++;
      tables_.command_scopes[id] = json{{"allow", grant.value("allow", json::array())},
                                        {"deny", grant.value("deny", json::array())}};
      reach(grant.at("identifier").get<std::string>(), id, 0);
    }
    return std::move(tables_);
  }

 private:
  void reach(const std::string& identifier, std::optional<std::uint32_t> scope_id, int depth) {
    if (depth > 16) refuse("permission sets nest too deeply at " + identifier);
    const auto colon = identifier.rfind(':');
    if (colon == std::string::npos) refuse("permission without manifest: " + identifier);
    const std::string manifest_name = identifier.substr(0, colon);
    const std::string name = identifier.substr(colon + 1);
    const auto found = manifests_.find(manifest_name);
    if (found == manifests_.end()) refuse("unknown permission manifest: " + manifest_name);
    const Manifest& manifest = found->second;
    auto qualified = [&](const std::string& member) {
      return member.find(':') == std::string::npos ? manifest_name + ":" + member : member;
    };
    if (name == "default") {
      for (const auto& member : manifest.default_set) reach(qualified(member), scope_id, depth + 1);
      return;
    }
    if (const auto set = manifest.sets.find(name); set != manifest.sets.end()) {
      for (const auto& member : set->second) reach(qualified(member), scope_id, depth + 1);
      return;
    }
    if (!manifest.permissions.contains(name)) refuse("unknown permission: " + identifier);
    const json& permission = manifest.permissions.at(name);
    expect_keys(permission, {"commands", "scope"}, identifier);
    const json commands = permission.value("commands", json::object());
    for (const auto& command : commands.value("allow", json::array())) {
      tables_.allowed[key(manifest, command)].push_back(Grant{scope_id});
    }
    for (const auto& command : commands.value("deny", json::array())) {
      tables_.denied[key(manifest, command)].push_back(Grant{scope_id});
    }
    if (permission.contains("scope")) {
      json& global = tables_.global_scopes[manifest.area];
      if (global.is_null()) global = json{{"allow", json::array()}, {"deny", json::array()}};
      for (const auto& entry : permission["scope"].value("allow", json::array())) {
        global["allow"].push_back(entry);
      }
      for (const auto& entry : permission["scope"].value("deny", json::array())) {
        global["deny"].push_back(entry);
      }
    }
  }

  static std::string key(const Manifest& manifest, const json& command) {
    return "plugin:" + manifest.area + "|" + command.get<std::string>();
  }

  std::map<std::string, Manifest> manifests_;
  Tables tables_;
};

std::string scope_entries_code(const json& entries) {
  std::ostringstream code;
  code << "{";
  for (const json& entry : entries) {
    if (!entry.is_object() || entry.size() != 1) refuse("scope entries have exactly one key");
    for (const auto& item : entry.items()) {
      if (item.key() != "path" && item.key() != "url")
        refuse("scope entry kind must be path or url");
      code << "{" << lit(item.key()) << ", " << lit(item.value().get<std::string>()) << "}, ";
    }
  }
  code << "}";
  return code.str();
}

std::string permissions_code(const Tables& tables) {
  std::ostringstream code;
  std::size_t grant_count = 0;
  code << "PermissionTables permission_tables() {\n  PermissionTables tables;\n";
  auto grants = [&](const char* table, const std::map<std::string, std::vector<Grant>>& map) {
    for (const auto& [key, list] : map) {
      for (const Grant& grant : list) {
        code << "  tables." << table << "[" << lit(key)
             << "].push_back(CommandGrant{{\"main\"}, {}, true, ";
        if (grant.scope_id) {
          code << *grant.scope_id << "u";
        } else {
          code << "std::nullopt";
        }
        code << "});\n";
        ++grant_count;
      }
    }
  };
  grants("allowed_commands", tables.allowed);
  grants("denied_commands", tables.denied);
  for (const auto& [id, rule] : tables.command_scopes) {
    code << "  tables.command_scopes[" << id << "u] = ScopeRule{"
         << scope_entries_code(rule.at("allow")) << ", " << scope_entries_code(rule.at("deny"))
         << "};\n";
  }
  for (const auto& [area, rule] : tables.global_scopes) {
    code << "  tables.global_scopes[" << lit(area) << "] = ScopeRule{"
         << scope_entries_code(rule.at("allow")) << ", " << scope_entries_code(rule.at("deny"))
         << "};\n";
  }
  code << "  return tables;\n}\n\n";
  std::cout << "permission tables: " << tables.allowed.size() << " command keys, " << grant_count
            << " grants\n";
  return code.str();
}

std::string arg(int argc, char** argv, const std::string& flag) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (argv[i] == flag) return argv[i + 1];
  }
  refuse("missing " + flag);
}

}  // namespace

int main(int argc, char** argv) try {
  const fs::path config_path = arg(argc, argv, "--config");
  const fs::path capability_path = arg(argc, argv, "--capability");
  const fs::path permissions_dir = arg(argc, argv, "--permissions");
  const std::string version = arg(argc, argv, "--version");
  const fs::path out = arg(argc, argv, "--out");

  const json config = read_json(config_path);
  const json& icons = config.at("bundle").at("icon");
  if (!icons.is_array() || icons.empty()) refuse("bundle: at least the 32 x 32 icon");
  const fs::path icon = config_path.parent_path() / icons.at(0).get<std::string>();

  Resolver resolver(load_manifests(permissions_dir));
  const Tables tables = resolver.resolve(read_json(capability_path));

  std::ostringstream code;
  code << "// Generated by gen_description from " << config_path.filename().string()
       << ", the capability and the permission manifests; do not edit.\n"
       << "#include \"core/application_context.h\"\n\n"
       << "namespace fenwara::generated {\n\n"
       << configuration_code(config, version) << package_code(config, version) << icon_code(icon)
       << permissions_code(tables) << "}  // namespace fenwara::generated\n";
  if (!write_output(out, code.str())) refuse("cannot write " + out.string());
  return 0;
} catch (const std::exception& error) {
  std::cerr << "gen_description: " << error.what() << "\n";
  return 1;
}
