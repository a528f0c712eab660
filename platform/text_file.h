// Reading the small text files through which Linux reports its facts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quintrel {

// The whole file, or nothing when it is missing, cannot be read, is not a
// regular file, or holds more than `limit` bytes. Files under /proc report a
// size of 0, so the size is never trusted: the file is read to its end.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        std::size_t limit = 1 << 20);

// `root` / `absolute` with the leading slash of `absolute` dropped, so that
// "/etc/os-release" under the root "/" is the real file and under a test's
// directory tree is that tree's copy.
std::filesystem::path UnderRoot(const std::filesystem::path& root, const std::string& absolute);

}  // namespace quintrel
