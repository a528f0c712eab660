// Running a check as an ordinary user, for the behaviour that root's right to
// write any file hides (a read-only file, a folder without write permission).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quintrel::test {

struct OrdinaryUserRun {
    // The check ran as a user without root's rights; otherwise `skipped` says
    // why it could not.
    bool ran = false;
    std::string skipped;
    // What the check found wrong ("" when nothing), or the exception it threw.
    std::string failure;
};

// Runs `check` in a child process. Run as root, the child first gives
// `folder` (and what is in it) to the user "nobody" and then becomes that
// user, so that it holds no capability; run as anyone else, it runs as it
// is. The child's failure text comes back to the caller.
OrdinaryUserRun RunAsOrdinaryUser(const std::filesystem::path& folder, const std::function<std::string()>& check);

}  // namespace quintrel::test
