// Recorded CPUID answers in the common public text format:
//
//   # comment
//   CPUID 00000001: 00000686-00000001-00000000-0383F9FF [SL 00] [tag]
//
// the leaf, an optional colon, then EAX-EBX-ECX-EDX in hexadecimal; a UTF-8
// byte-order mark before the first line is ignored. "[SL nn]"
// names the sub-leaf asked for in ECX; other bracketed tags are comments. The
// first line of a leaf without a sub-leaf tag is its answer for ECX = 0. A leaf
// that the file does not list answers with four zeros.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cpuinfo/cpuid_source.h"

namespace quintrel {

class RecordedCpuid final : public CpuidSource {
public:
    using Key = std::pair<std::uint32_t, std::uint32_t>;  // leaf, sub-leaf

    bool Available() const override { return available_; }
    CpuidRegisters Query(std::uint32_t leaf, std::uint32_t subleaf) const override;

    // A recording of a processor without CPUID: Available() is false.
    void SetAvailable(bool available) { available_ = available; }
    // Sets an answer unless the leaf and sub-leaf already have one.
    void Add(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegisters& answer);
    // Sets or replaces an answer.
    void Set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegisters& answer);

    const std::map<Key, CpuidRegisters>& Answers() const { return answers_; }
    // The comment lines of the file, without their leading "#" and blank.
    const std::vector<std::string>& Comments() const { return comments_; }
    void AddComment(std::string comment) { comments_.push_back(std::move(comment)); }

private:
    bool available_ = true;
    std::map<Key, CpuidRegisters> answers_;
    std::vector<std::string> comments_;
};

// A file that cannot be read or does not follow the format. what() is one
// line naming the file and, where there is one, the line.
class CpuidDumpError : public std::runtime_error {
public:
    CpuidDumpError(const std::string& file, int line, const std::string& reason);
    const std::string& File() const { return file_; }
    int Line() const { return line_; }  // 0 when the fault is not on a line

private:
    std::string file_;
    int line_;
};

// Largest file LoadCpuidDump accepts; real recordings are a few kilobytes.
inline constexpr std::uintmax_t kMaxCpuidDumpBytes = 1024 * 1024;

// Parses text; `name` names the source in error messages. Throws CpuidDumpError.
RecordedCpuid ParseCpuidDump(std::string_view text, const std::string& name);

// Reads and parses a file: a regular file, or one read as a stream (a pipe,
// /dev/stdin). Throws CpuidDumpError for a missing, unreadable, oversized,
// empty or malformed file, and for a directory.
RecordedCpuid LoadCpuidDump(const std::filesystem::path& path);

// Reads and parses a stream (standard input) up to kMaxCpuidDumpBytes;
// `name` names it in error messages.
RecordedCpuid LoadCpuidDump(std::istream& in, const std::string& name);

// Writes answers in the same format, comments first; ParseCpuidDump reads it back.
std::string FormatCpuidDump(const RecordedCpuid& recording);

}  // namespace quintrel
