# Writes the certificates of a folder of PEM files (sorted by name) into a C++ source as one raw
# string literal: the HTTP client's built-in trust anchors.
# Usage: cmake -DOUTPUT=file.cpp -DBUNDLE_DIR=folder -DSOURCE="text" -P embed_root_certificates.cmake
file(GLOB certificate_files "${BUNDLE_DIR}/*.crt")
list(SORT certificate_files)
set(pem "")
foreach(path IN LISTS certificate_files)
  file(READ "${path}" certificate)
  string(APPEND pem "${certificate}")
endforeach()
string(FIND "${pem}" ")fenwara_roots\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${BUNDLE_DIR} contains the raw string delimiter")
endif()
file(WRITE "${OUTPUT}"
  "// Generated from ${SOURCE}; do not edit.\n"
  "#include \"http_client/built_in_roots.h\"\n\n"
  "namespace fenwara::http_client {\n\n"
  "std::string_view built_in_root_certificates() {\n"
  "  static constexpr std::string_view kRoots = R\"fenwara_roots(${pem})fenwara_roots\";\n"
  "  return kRoots;\n"
  "}\n\n"
  "}  // namespace fenwara::http_client\n")
