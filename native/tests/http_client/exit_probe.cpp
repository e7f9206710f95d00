// Starts one call on the process-wide pool, waits for a line on standard input and then returns
// from main with the call still pending, as the host does when its window closes.
#include <cstdlib>
#include <iostream>
#include <string>

#include "http_client/request_pool.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const bool accepted =
      app_lib::http_get_json(argv[1], [](const app_lib::http_client::Answer&) { std::_Exit(3); });
  if (!accepted) return 4;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}
