/*
 * Runs a program under qemu-x86_64 through the shell, sending its standard output and standard
 * error to two temporary files named from one random number, then reads and deletes both. The
 * shell command appends "exit N" with the status to the error file, and RunUnderQemu cuts that
 * last part off to fill exit_code. Quoted single-quotes every word so spaces and quotes pass
 * through the shell unchanged.
 */
#include "support/emulation.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace quintrel::test {
namespace {

std::string ReadAndRemove(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(path);
    return text.str();
}

// 'text' for the shell, single quotes inside included.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
        // 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

bool QemuAvailable() { return std::system("command -v qemu-x86_64 > /dev/null 2>&1") == 0; }

EmulatedRun RunUnderQemu(const std::string& cpu, const std::string& program, const std::vector<std::string>& args) {
    const std::string stem = (std::filesystem::temp_directory_path() /
                              ("quintrel_emulated_" + std::to_string(std::random_device{}())))
                                 .string();
    const std::string output = stem + ".out";
    const std::string errors = stem + ".err";
    std::string command = "ulimit -c 0; qemu-x86_64 -cpu " + Quoted(cpu) + " " + Quoted(program);
    for (const std::string& arg : args) {
        command += " " + Quoted(arg);
    }
    // The echo follows a semicolon, so it runs even when qemu fails, and $? is then qemu's exit
    // status.
    command += " > " + Quoted(output) + " 2> " + Quoted(errors) + "; echo \"exit $?\" >> " + Quoted(errors);
    (void)std::system(command.c_str());

    EmulatedRun run;
    run.output = ReadAndRemove(output);
    run.errors = ReadAndRemove(errors);
    // rfind takes the last "exit ", so output of the program that contains the same word is not
    // mistaken for the status; without any, exit_code stays -1.
    const auto at = run.errors.rfind("exit ");
    if (at != std::string::npos) {
        run.exit_code = std::atoi(run.errors.c_str() + at + 5);
        run.errors.erase(at);
    }
    return run;
}

}  // namespace quintrel::test
