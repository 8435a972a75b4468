// process.h — runs an external tool without a shell.
//
// The arguments go to the program as they are (no quoting, no expansion), so
// texts with quotes or dollars are safe. The program is looked up in PATH.
#pragma once
#include <string>
#include <vector>

namespace content {

struct ProcessResult {
  int exitCode = -1;    // -1: could not be started or was killed by a signal
  std::string output;   // standard output (and standard error), when captured
  bool Ok() const { return exitCode == 0; }
};

// Runs `argv` (argv[0] is the program) to its end. With `capture`, standard
// output and standard error are read into `output`; otherwise they are
// discarded. `workingDir` empty keeps the current folder.
ProcessResult RunProcess(const std::vector<std::string>& argv, bool capture = true,
                         const std::string& workingDir = {});

}  // namespace content
