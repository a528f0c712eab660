// Run files: one benchmark run of one machine as a JSON document, so that
// runs can be kept, copied to another machine and shown beside its own.
//
//   RunRecord run = LoadRunFile("other-machine.json");   // throws RunFileError
//   SaveRunFile("mine.json", RunRecordOf(...));           // atomic replace
//
// A run file holds the format name and version, the processor (vendor,
// signature, brand string, name, codename, microarchitecture, hypervisor), the clock
// figures and where the cycles came from, the date, the program and its
// version, and per kernel whether it ran, its core cycles per iteration (with
// the spread of repeated runs) and its counter ticks per iteration. The
// reader trusts nothing: a file that is not a run file, comes from a newer
// format, is cut short, is too large or holds a figure no processor gives is
// refused with one line naming the file and the fault.
//
// Texts inside the record are the program's Windows-1252 texts; the file
// holds UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "measure/kernels.h"
#include "platform/atomic_file.h"

namespace quintrel {

// The "format" value of every run file, and the newest version this program
// writes and reads. A later program that changes the meaning of a key
// raises the version; it may add keys without doing so, and this reader
// ignores keys it does not know.
inline constexpr std::string_view kRunFileFormat = "quintrel-run";
inline constexpr int kRunFileVersion = 1;

// Largest run file the reader accepts; a real one is about 10 KB.
inline constexpr std::uintmax_t kMaxRunFileBytes = 1024 * 1024;

// Limits of the figures a run file may hold. A processor that takes a
// million cycles for one iteration of a single-instruction loop does not
// exist; a larger figure is a damaged or made-up file.
inline constexpr double kMaxRunCycles = 1e6;
inline constexpr double kMaxRunMhz = 1e6;
inline constexpr int kMaxRunRepeats = 1000;
inline constexpr std::size_t kMaxRunTextLength = 256;
inline constexpr std::size_t kMaxRunKernels = 256;

// Where the cycle figures came from. kCounterTicks: the counter's ticks
// taken as cycles, unconverted (a run of a program that did not convert).
inline constexpr std::string_view kCycleSourceCoreClock = "core clock";
inline constexpr std::string_view kCycleSourceCalibrated = "calibrated";
inline constexpr std::string_view kCycleSourceCycleCounter = "cycle counter";
inline constexpr std::string_view kCycleSourceCounterTicks = "counter ticks";

struct RunProcessor {
    std::string vendor;             // "GenuineIntel"
    std::string signature;          // leaf 1 EAX as 7 hex digits: "0000F24"; may be empty
    std::string brand;              // the brand string, trimmed; may be empty
    std::string name;               // the page's "Porcessor:" value
    std::string codename;           // the page's "Codename;" value
    std::string microarchitecture;  // may be empty
    // The hypervisor the processor ran under ("KVM", "VMware"); empty where
    // it said it runs under none (or the writer did not say).
    std::string hypervisor;

    friend bool operator==(const RunProcessor&, const RunProcessor&) = default;
};

struct RunClock {
    std::optional<double> core_mhz;        // the core clock found; nullopt when not known
    std::optional<double> tsc_mhz;         // the counter's rate
    std::string cycle_source;              // one of the kCycleSource texts
    std::optional<std::int64_t> tsc_per_second;

    friend bool operator==(const RunClock&, const RunClock&) = default;
};

// One kernel of a run. A kernel that did not run has no figures.
struct KernelRecord {
    std::string kernel;  // the kernel's id text: "MmxPaddd"
    std::string family;  // "MMX", "FPU", "3DNow!", "SSE", "SSE2" as the writer had it
    std::string label;   // the row label of the writer's tables: "PADDD"
    bool ran = false;
    std::optional<double> cycles;      // core cycles per iteration (median of repeats)
    std::optional<double> cycles_min;  // with repeats: the spread
    std::optional<double> cycles_max;
    std::optional<double> ticks;       // counter ticks per iteration
    // How the kernel was measured (absent in files of earlier programs): the
    // 10th and 90th percentiles of its undisturbed samples, the samples
    // taken and left out, the two-speed note ("" for none).
    std::optional<double> spread_low;
    std::optional<double> spread_high;
    std::optional<std::int64_t> samples;
    std::optional<std::int64_t> left_out;
    std::string note;

    friend bool operator==(const KernelRecord&, const KernelRecord&) = default;
};

// One instruction form of a run (quintrel-cli --instructions): its latency
// and throughput in core cycles, with the smallest and largest of the
// passes. A form that did not run has no figures.
struct FormRecord {
    std::string form;      // the form's id: "vaddps-ymm"
    std::string family;    // "AVX"
    std::string mnemonic;  // "vaddps"
    std::string operands;  // "ymm, ymm, ymm"
    bool ran = false;
    std::optional<double> latency, latency_min, latency_max;
    std::optional<double> throughput, throughput_min, throughput_max;

    friend bool operator==(const FormRecord&, const FormRecord&) = default;
};

// At most this many forms in a run file.
inline constexpr std::size_t kMaxRunForms = 1024;

struct RunRecord {
    int version = kRunFileVersion;  // the format version the record was read from
    std::string program;            // "quintrel" or "quintrel-cli"
    std::string program_version;    // "0.17"
    std::string date;               // "2026-12-12T20:15:03Z" (UTC)
    RunProcessor processor;
    RunClock clock;
    int runs = 1;  // runs the figures aggregate (--repeat)
    // What may have made the figures too high: the run could not raise its
    // priority, or another process took the processor during it.
    bool priority_raised = true;
    bool busy = false;
    // The logical processor the run kept its thread on and its kind of core
    // ("performance", "efficient" or ""); what went wrong in the measurement
    // (the cycle counter's failure, kernels without a figure).
    std::optional<int> logical_processor;
    std::string core_type;
    std::vector<std::string> measurement_warnings;
    std::vector<KernelRecord> kernels;
    // The instruction forms, where the run measured them; none otherwise.
    // Files without the key "forms" (every version-1 file of earlier
    // programs) read as none: a key added without changing another's meaning.
    std::vector<FormRecord> forms;

    // The entry of a kernel, or nullptr when the run has none.
    const KernelRecord* Find(std::string_view kernel) const;
    const KernelRecord* Find(KernelId id) const;
    // Cycles per iteration of a kernel that ran and has them; nullopt otherwise.
    std::optional<double> Cycles(KernelId id) const;

    friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

// A name for the run in a legend or a column heading: the brand string, else
// the processor name and codename, else the vendor; at most `width`
// characters, shortened with "..." in the middle of a word-free cut (a width
// of 0: the whole name).
std::string RunTitle(const RunRecord& run, std::size_t width = 24);

// A run file that cannot be read or is not valid. what() is one line:
// "FILE: what is wrong".
class RunFileError : public std::runtime_error {
public:
    RunFileError(const std::string& file, const std::string& reason);
    const std::string& File() const { return file_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string file_;
    std::string reason_;
};

// The run as a JSON document (UTF-8, two-space indent, ending in a newline).
std::string FormatRunFile(const RunRecord& run);

// Parses and checks a run file's text; `name` names it in errors. The
// document quintrel-cli --benchmark --json writes is read as the run file it
// holds under "benchmark". Throws RunFileError.
RunRecord ParseRunFile(std::string_view text, const std::string& name);

// Reads and parses a file. Throws RunFileError for a missing, unreadable,
// oversized or invalid file, or a chain of links that goes round.
RunRecord LoadRunFile(const std::filesystem::path& path);

// The same for a stream (standard input), read up to the size limit; `name`
// names it in errors.
RunRecord LoadRunFile(std::istream& in, const std::string& name);

// Writes the run to `path` through the atomic file writer: an earlier file
// of that name stays as it was when the write fails. `naming` says who chose
// the name (platform/atomic_file.h). Throws FileWriteError.
void SaveRunFile(const std::string& path, const RunRecord& run, FileNaming naming = FileNaming::Program);

// The current time in UTC as the run files give it: "2026-12-12T20:15:03Z".
std::string RunDateNow();

}  // namespace quintrel
