// Running a program of this build under qemu-user, as another processor.
#pragma once

#include <string>
#include <vector>

namespace quintrel::test {

struct EmulatedRun {
    std::string output;  // the program's standard output
    std::string errors;  // qemu's and the program's standard error
    int exit_code = -1;  // -1 when the shell could not tell
};

// Whether qemu-x86_64 (Debian package qemu-user) can be started.
bool QemuAvailable();

// Runs `program` with `args` under `qemu-x86_64 -cpu <cpu>`, with core files
// off (an unexpected fault would otherwise leave hundreds of MB), and waits
// for it to end.
EmulatedRun RunUnderQemu(const std::string& cpu, const std::string& program, const std::vector<std::string>& args);

}  // namespace quintrel::test
