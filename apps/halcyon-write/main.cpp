/*
 * Passes the arguments after the program's name to `run` and returns its status.
 */
#include <string>
#include <vector>

#include "shell.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return halcyon_write::run(args);
}
