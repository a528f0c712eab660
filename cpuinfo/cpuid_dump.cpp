/*
 * Reads and writes text recordings of CPUID answers. LoadCpuidDump(path) checks what the path
 * names and its size, then passes a stream to LoadCpuidDump(istream). That reads at most
 * kMaxCpuidDumpBytes and hands the text to ParseCpuidDump, which keeps "#" lines as comments and
 * turns each leaf line, through ParseLeafLine, into a RecordedCpuid answer. Every failure is
 * thrown as a CpuidDumpError with the name and a line number, 0 when it concerns the whole input.
 * FormatCpuidDump writes comments and leaf lines in the form the parser reads back.
 */
#include "cpuinfo/cpuid_dump.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <istream>
#include <sstream>
#include <system_error>

namespace quintrel {
namespace {

// The cast to unsigned char keeps std::isspace defined for bytes above 127. Trimming also removes
// the '\r' that ends CRLF lines.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Exactly eight hexadecimal digits.
bool ParseHex32(std::string_view digits, std::uint32_t& value) {
    if (digits.size() != 8) return false;
    for (char c : digits) {
        // Rejects what std::from_chars would stop short at, so "0000001G" fails here. Eight hex
        // digits never overflow 32 bits.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return ec == std::errc() && end == digits.data() + digits.size();
}

struct ParsedLine {
    std::uint32_t leaf = 0;
    std::uint32_t subleaf = 0;
    // Set by the first SL tag. Any later SL tag is skipped without a check.
    bool has_subleaf_tag = false;
    CpuidRegisters answer;
};

// Returns an empty reason on success.
std::string ParseLeafLine(std::string_view line, ParsedLine& out) {
    // Example: "CPUID 00000007: 00000000-00000001-00000002-00000003 [SL 01]" gives leaf 7,
    // sub-leaf 1 and EAX 0 through EDX 3. Without a tag the sub-leaf stays 0. The prefix test is
    // case-sensitive.
    constexpr std::string_view kPrefix = "CPUID";
    if (line.substr(0, kPrefix.size()) != kPrefix) return "expected a line starting with CPUID";
    line.remove_prefix(kPrefix.size());
    line = Trim(line);
    // The leaf number runs up to the colon or the first blank.
    std::size_t leaf_end = 0;
    while (leaf_end < line.size() && line[leaf_end] != ':' &&
           !std::isspace(static_cast<unsigned char>(line[leaf_end]))) {
        ++leaf_end;
    }
    if (!ParseHex32(line.substr(0, leaf_end), out.leaf)) return "bad leaf number (expected 8 hex digits)";
    line.remove_prefix(leaf_end);
    // The colon is optional, so a blank alone may separate the leaf from the registers.
    if (!line.empty() && line.front() == ':') line.remove_prefix(1);
    line = Trim(line);

    std::array<std::uint32_t, 4> regs{};
    for (std::size_t i = 0; i < regs.size(); ++i) {
        // A rest shorter than eight characters fails here, before remove_prefix, so the removal
        // never runs past the line.
        if (!ParseHex32(line.substr(0, 8), regs[i])) return "bad register value (expected 8 hex digits)";
        line.remove_prefix(8);
        if (i + 1 < regs.size()) {
            if (line.empty() || line.front() != '-') return "expected EAX-EBX-ECX-EDX";
            line.remove_prefix(1);
        }
    }
    out.answer = {regs[0], regs[1], regs[2], regs[3]};

    // Trailing tags: [SL nn] gives the sub-leaf; everything else after the
    // first "[" is comment (some recordings put free text between tags).
    line = Trim(line);
    // Any text after the registers must start with a tag: "... 00000003 x" is refused.
    if (!line.empty() && line.front() != '[') return "unexpected text after the registers";
    for (std::size_t open = line.find('['); open != std::string_view::npos; open = line.find('[', open + 1)) {
        std::string_view tag = line.substr(open + 1);
        // Tags that do not begin with "SL " are comments. Once a sub-leaf is set, later SL tags
        // are skipped, even unclosed ones.
        if (tag.substr(0, 3) != "SL " || out.has_subleaf_tag) continue;
        const std::size_t close = tag.find(']');
        if (close == std::string_view::npos) return "unclosed sub-leaf tag";
        std::string_view number = Trim(tag.substr(3, close - 3));
        std::uint32_t subleaf = 0;
        // Read as hexadecimal, matching what FormatCpuidDump writes. "[SL  1A ]" gives 1Ah after
        // trimming, and a number too large for 32 bits gives an error code and is refused.
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), subleaf, 16);
        if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
            return "bad sub-leaf tag";
        }
        out.subleaf = subleaf;
        out.has_subleaf_tag = true;
    }
    return {};
}

}  // namespace

CpuidRegisters RecordedCpuid::Query(std::uint32_t leaf, std::uint32_t subleaf) const {
    auto it = answers_.find({leaf, subleaf});
    // A leaf and sub-leaf pair that was never recorded answers four zeros.
    return it == answers_.end() ? CpuidRegisters{} : it->second;
}

void RecordedCpuid::Add(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegisters& answer) {
    // try_emplace keeps the first answer for a key, so a repeated line in a dump is dropped
    // without notice. Set, below, overwrites.
    answers_.try_emplace({leaf, subleaf}, answer);
}

void RecordedCpuid::Set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegisters& answer) {
    answers_[{leaf, subleaf}] = answer;
}

namespace {
std::string ErrorText(const std::string& file, int line, const std::string& reason) {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason;
}
}  // namespace

CpuidDumpError::CpuidDumpError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(ErrorText(file, line, reason)), file_(file), line_(line) {}

RecordedCpuid ParseCpuidDump(std::string_view text, const std::string& name) {
    RecordedCpuid recording;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Stripped only at the very start of the text.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int line_number = 0;
    bool any_leaf = false;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Counted before blank and comment lines are skipped, so the numbers match the lines of
        // the file.
        ++line_number;

        // Checked before trimming, so a NUL anywhere in the line is caught.
        if (line.find('\0') != std::string_view::npos) {
            throw CpuidDumpError(name, line_number, "binary data in a text file");
        }
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == '#') {
            std::string_view comment = line.substr(1);
            // Drops one blank after "#", the counterpart of the "# " that FormatCpuidDump writes.
            // Any further blanks stay.
            if (!comment.empty() && comment.front() == ' ') comment.remove_prefix(1);
            recording.AddComment(std::string(comment));
            continue;
        }
        ParsedLine parsed;
        const std::string reason = ParseLeafLine(line, parsed);
        if (!reason.empty()) throw CpuidDumpError(name, line_number, reason);
        recording.Add(parsed.leaf, parsed.subleaf, parsed.answer);
        any_leaf = true;
    }
    // Also reached by a file that holds only comments and blank lines.
    if (!any_leaf) throw CpuidDumpError(name, 0, "no CPUID lines (empty or not a CPUID recording)");
    return recording;
}

RecordedCpuid LoadCpuidDump(std::istream& in, const std::string& name) {
    // One byte more than the limit tells a stream that is too large.
    std::string content(kMaxCpuidDumpBytes + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // Reaching end of file early sets eofbit and failbit but not badbit, so a short stream passes;
    // only a real read error stops here.
    if (in.bad()) throw CpuidDumpError(name, 0, "read error");
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (content.size() > kMaxCpuidDumpBytes) {
        throw CpuidDumpError(name, 0, "too large for a CPUID recording (more than " +
                                          std::to_string(kMaxCpuidDumpBytes) + " bytes)");
    }
    return ParseCpuidDump(content, name);
}

RecordedCpuid LoadCpuidDump(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A name that cannot be looked up for another reason than its absence
    // (a chain of links that goes round, a folder the user may not enter)
    // says so: "no such file" would send the user looking for a typing error.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        std::string reason = ec.message();
        // Lowercases the first letter of the system message so it reads as the rest of the
        // sentence after "name: ".
        if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        throw CpuidDumpError(name, 0, reason);
    }
    if (ec || !std::filesystem::exists(status)) throw CpuidDumpError(name, 0, "no such file");
    if (std::filesystem::is_directory(status)) throw CpuidDumpError(name, 0, "is a directory, not a file");
    // std::filesystem::file_size reports sizes only for regular files; other kinds rely on the
    // read limit in the stream overload.
    if (std::filesystem::is_regular_file(status)) {
        // A regular file too large is refused by its size, before anything is read.
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) throw CpuidDumpError(name, 0, "cannot read: " + ec.message());
        if (size > kMaxCpuidDumpBytes) {
            throw CpuidDumpError(name, 0, "too large for a CPUID recording (" + std::to_string(size) + " bytes)");
        }
    }
    // Anything else that can be read (a pipe, /dev/stdin, a process
    // substitution) is read up to the limit.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CpuidDumpError(name, 0, "cannot open for reading");
    return LoadCpuidDump(in, name);
}

std::string FormatCpuidDump(const RecordedCpuid& recording) {
    std::string out;
    for (const std::string& comment : recording.Comments()) {
        out += "# " + comment + "\n";
    }
    // Leaves with more than one recorded sub-leaf carry [SL nn] tags.
    std::map<std::uint32_t, int> subleaf_count;
    // A first pass counts sub-leaves per leaf, so the second pass knows which leaves need tags.
    for (const auto& [key, answer] : recording.Answers()) ++subleaf_count[key.first];
    // Large enough for the longest leaf line, 51 characters, and the longest tag, 14.
    char line[96];
    for (const auto& [key, answer] : recording.Answers()) {
        int n = std::snprintf(line, sizeof line, "CPUID %08X: %08X-%08X-%08X-%08X", key.first, answer.eax,
                              answer.ebx, answer.ecx, answer.edx);
        out.append(line, static_cast<std::size_t>(n));
        // Example: leaf 4 with sub-leaves 0 and 1 prints "[SL 00]" and "[SL 01]". A lone sub-leaf
        // 0 prints no tag and still parses back as sub-leaf 0, while a lone sub-leaf 3 is tagged.
        if (subleaf_count[key.first] > 1 || key.second != 0) {
            n = std::snprintf(line, sizeof line, " [SL %02X]", key.second);
            out.append(line, static_cast<std::size_t>(n));
        }
        out += "\n";
    }
    return out;
}

}  // namespace quintrel
