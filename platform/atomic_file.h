// Writing a file so that a failure never damages what was there before.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quintrel {

// A file that could not be written. what() names the file and the reason.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `content` to `path`, replacing any file of that name only once the new
// content is complete: the bytes go to a new temporary file in the same
// directory, which is flushed to disk and then renamed over `path`. On failure
// the temporary file is removed, an earlier file of that name stays as it was,
// and FileWriteError is thrown. A symbolic link planted under `path` is replaced
// by the new file, never written through.
void WriteFileReplacing(const std::string& path, std::string_view content);

}  // namespace quintrel
