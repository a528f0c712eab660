// What the fuzz targets check for one input, shared with the tests that
// replay the inputs the fuzzers once found (tests/data/fuzz/): the reader
// either refuses the input with its own error or returns a value that
// survives writing and reading back unchanged, and nothing on the way
// crashes or does anything undefined.
#pragma once

#include <string_view>

namespace quintrel::fuzz {

// A CPUID recording as --load reads it. Returns false when the reader
// refused it; aborts when a parsed recording does not read back the same.
bool CheckCpuidDump(std::string_view text);

// A run file. Returns false when the reader refused it; aborts when a parsed
// run does not read back the same; also makes the run's title, comparison
// and report page.
bool CheckRunFile(std::string_view text);

}  // namespace quintrel::fuzz
