#include "run/result_tables.h"

#include <cmath>
#include <cstdint>


namespace quintrel {

namespace {

using K = KernelId;

// ---- Latency charts: one line per bar position, the "Current" label and
// kernel first, then each reference series' label and clock cycles. ----

constexpr std::string_view kP4 = "P4 (512 Kb cache)";
constexpr std::string_view kAthlon = "Athlon XP (pm)";

constexpr LatencyTableRow kMmxLatency[] = {
    {"PMULHW", K::MmxPmulhw, {{{"PMULHW", 6}, {"PMULHW", 3}}}},
    {"PMULLW", K::MmxPmullw, {{{"PMULLW", 6}, {"PMULLW", 3}}}},
    {"PSUBUSW", K::MmxPsubusw, {{{"PSUBUSW", 2}, {"PSUBUSW", 3}}}},
    {"PSUBB", K::MmxPsubb, {{{"PSUBB", 2}, {"PSUBB", 2}}}},
    {"PADDD", K::MmxPaddd, {{{"PADDD", 2}, {"PADDD", 3}}}},
    {"PADDW", K::MmxPaddw, {{{"PADDW", 2}, {"PADDW", 3}}}},
};

constexpr LatencyTableRow kFpuLatency[] = {
    {"FSQRT", K::FpuFsqrt, {{{"sqrt", 61}, {"sqrt", 43}}}},
    {"FDIV", K::FpuFdiv, {{{"div", 63}, {"div", 20}}}},
    {"FMUL", K::FpuFmul, {{{"mul", 5}, {"mul", 4}}}},
    {"FSUB", K::FpuFsub, {{{"sub", 5}, {"sub", 4}}}},
    {"FADD", K::FpuFadd, {{{"add", 4}, {"add", 3}}}},
};

constexpr LatencyTableRow kSseLatency[] = {
    {"SQRTPS", K::SseSqrtps, {{{"SQRTPS", 39}}}},
    {"SQRTSS", K::SseSqrtss, {{{"SQRTSS", 23}}}},
    {"DIVPS", K::SseDivps, {{{"DIVPS", 39}}}},
    {"DIVPSS", K::SseDivss, {{{"DIVPSS", 23}}}},
    {"MULPS", K::SseMulps, {{{"MULPS", 6}}}},
    {"MULSS", K::SseMulss, {{{"MULSS", 6}}}},
    {"SUBPS", K::SseSubps, {{{"SUBPS", 4}}}},
    {"SUBSS", K::SseSubss, {{{"SUBSS", 4}}}},
    {"ADDPS", K::SseAddps, {{{"ADDPS", 4}}}},
    {"ADDSS", K::SseAddss, {{{"ADDSS", 4}}}},
};

// The Athlon XP figures of the 3DNow! loops come from AMD's "AMD Athlon
// Processor x86 Code Optimization Guide" (publication 22007), appendix
// "Instruction Dispatch and Execution Resources/Timing", whose tables give
// the latency of every 3DNow! and MMX instruction: PFADD, PFSUB, PFMUL,
// PFRSQIT1 and PFRCPIT2 4 cycles, PFRSQRT and PFRCP 3, PUNPCKLDQ and MOVQ
// between MMX registers 2. A loop's figure is the longest chain of dependent
// instructions through one iteration; the loop counter's instructions run
// beside it on the integer units. The Pentium 4 has no 3DNow! and no column
// here.
constexpr LatencyTableRow kThreeDNowLatency[] = {
    // pfrsqrt mm1, mm0 (3) -> pfmul mm1, mm1 (4) -> pfrsqit1 mm1, mm0 (4)
    // -> pfrcpit2 mm1, mm2 (4) -> pfmul mm0, mm1 (4), back into pfrsqrt;
    // movq and punpckldq run off that chain.
    {"SQRT 24bit", K::ThreeDNowSqrt24, {{{"SQRT 24bit", 19}}}},
    // pfrsqrt mm1, mm0 (3) -> pfmul mm0, mm1 (4); punpckldq (2) runs beside.
    {"SQRT 15bit", K::ThreeDNowSqrt15, {{{"SQRT 15bit", 7}}}},
    // No kernel measures a 24-bit divide.
    {"DIV 24bit", K::ThreeDNowDiv24, {{{"DIV 24bit", std::nullopt}}}},
    // The iterations do not depend on each other: the loop runs at an issue
    // rate that the guide does not publish, so there is no figure to show.
    {"DIV 14bit", K::ThreeDNowDiv14, {{{"DIV 14bit", std::nullopt}}}},
    {"PFMUL", K::ThreeDNowPfmul, {{{"PFMUL", 4}}}},  // pfmul mm0, mm1
    {"PFSUB", K::ThreeDNowPfsub, {{{"PFSUB", 4}}}},  // pfsub mm0, mm1
    {"PFADD", K::ThreeDNowPfadd, {{{"PFADD", 4}}}},  // pfadd mm0, mm1
};

constexpr LatencyTableRow kSse2XmmIntegerLatency[] = {
    {"PMULUDQ", K::Sse2XmmPmuludq, {{{"PMULUDQ", 6}}}},
    {"PMULHUW", K::Sse2XmmPmulhuw, {{{"PMULHUW", 6}}}},
    {"PSUBQ", K::Sse2XmmPsubq, {{{"PSUBQ", 4}}}},
    {"PSUBB", K::Sse2XmmPsubb, {{{"PSUBB", 2}}}},
    {"PADDQ", K::Sse2XmmPaddq, {{{"PADDQ", 4}}}},
    {"PADDB", K::Sse2XmmPaddb, {{{"PADDB", 2}}}},
};

constexpr LatencyTableRow kSse2MmxIntegerLatency[] = {
    {"PMULUDQ", K::Sse2MmxPmuludq, {{{"PMULUDQ", 6}}}},
    {"PSUBQ", K::Sse2MmxPsubq, {{{"PSUBQ", 2}}}},
    {"PADDQ", K::Sse2MmxPaddq, {{{"PADDQ", 2}}}},
};

// Row 9 of the reference series carries "ADDPS", not "ADDSD".
constexpr LatencyTableRow kSse2DoubleLatency[] = {
    {"SQRTSD", K::Sse2Sqrtsd, {{{"SQRTSD", 38}}}},
    {"SQRTPD", K::Sse2Sqrtpd, {{{"SQRTPD", 69}}}},
    {"DIVSD", K::Sse2Divsd, {{{"DIVSD", 38}}}},
    {"DIVPD", K::Sse2Divpd, {{{"DIVPD", 69}}}},
    {"MULSD", K::Sse2Mulsd, {{{"MULSD", 6}}}},
    {"MULPD", K::Sse2Mulpd, {{{"MULPD", 6}}}},
    {"SUBSD", K::Sse2Subsd, {{{"SUBSD", 4}}}},
    {"SUBPD", K::Sse2Subpd, {{{"SUBPD", 4}}}},
    {"ADDSD", K::Sse2Addsd, {{{"ADDPS", 4}}}},
    {"ADDPD", K::Sse2Addpd, {{{"ADDPD", 4}}}},
};

// In the order the series are filled.
constexpr LatencyTable kLatencyTables[] = {
    {"mmx_latency", "MMX", {"mmx_latency.current", "Current"}, {{{"mmx_latency.p4", kP4}, {"mmx_latency.athlon", kAthlon}}}, 2, kMmxLatency},
    {"fpu_latency", "FPU", {"fpu_latency.current", "Current"}, {{{"fpu_latency.p4", "P4 (512 kb cache)"}, {"fpu_latency.athlon", kAthlon}}}, 2,
     kFpuLatency},
    {"sse_latency", "SSE 64-bit Single-precision fpu", {"sse_latency.current", "Current"}, {{{"sse_latency.p4", kP4}}}, 1,
     kSseLatency},
    {"3dnow_latency", "3DNOW-Single-precision fpu", {"3dnow_latency.current", "Current"}, {{{"3dnow_latency.athlon", kAthlon}}}, 1,
     kThreeDNowLatency},
    {"sse2_128_integer_latency", "SSE2 128-bit Integer", {"sse2_128_integer_latency.current", "Current"}, {{{"sse2_128_integer_latency.p4", kP4}}}, 1,
     kSse2XmmIntegerLatency},
    {"sse2_64_integer_latency", "SSE2 64-bit Integer", {"sse2_64_integer_latency.current", "Current"}, {{{"sse2_64_integer_latency.p4", kP4}}}, 1,
     kSse2MmxIntegerLatency},
    {"sse2_double_latency", "SSE2 64-bit Double-precision fpu", {"sse2_double_latency.current", "Current"}, {{{"sse2_double_latency.p4", kP4}}}, 1,
     kSse2DoubleLatency},
};

// ---- Throughput charts: label and kernel of each bar, in appending order. ----

constexpr ThroughputTableRow kMmxThroughput[] = {
    {"PMULLW", K::MmxPmullw}, {"PMULHW", K::MmxPmulhw}, {"PSUBUSW", K::MmxPsubusw},
    {"PSUBB", K::MmxPsubb},   {"PADDW", K::MmxPaddw},   {"PADDD", K::MmxPaddd},
};

constexpr ThroughputTableRow kFpuThroughput[] = {
    {"FDIV", K::FpuFdiv}, {"FSQRT", K::FpuFsqrt}, {"FMUL", K::FpuFmul}, {"FSUB", K::FpuFsub}, {"FADD", K::FpuFadd},
};

constexpr ThroughputTableRow kSseThroughput[] = {
    {"SQRTPS", K::SseSqrtps}, {"SQRTSS", K::SseSqrtss}, {"DIVPS", K::SseDivps}, {"DIVPSS", K::SseDivss},
    {"MULPS", K::SseMulps},   {"MULSS", K::SseMulss},   {"SUBPS", K::SseSubps}, {"SUBSS", K::SseSubss},
    {"ADDPS", K::SseAddps},   {"ADDSS", K::SseAddss},
};

constexpr ThroughputTableRow kSse2MmxIntegerThroughput[] = {
    {"PMULUDQ", K::Sse2MmxPmuludq}, {"PSUBQ", K::Sse2MmxPsubq}, {"PADDQ", K::Sse2MmxPaddq},
};

constexpr ThroughputTableRow kSse2XmmIntegerThroughput[] = {
    {"PMULUDQ", K::Sse2XmmPmuludq}, {"PMULHUW", K::Sse2XmmPmulhuw}, {"PSUBQ", K::Sse2XmmPsubq},
    {"PSUBB", K::Sse2XmmPsubb},     {"PADDQ", K::Sse2XmmPaddq},     {"PADDB", K::Sse2XmmPaddb},
};

constexpr ThroughputTableRow kSse2DoubleThroughput[] = {
    {"SQRTSD", K::Sse2Sqrtsd}, {"SQRTPD", K::Sse2Sqrtpd}, {"DIVSD", K::Sse2Divsd}, {"DIVPD", K::Sse2Divpd},
    {"MULSD", K::Sse2Mulsd},   {"MULPD", K::Sse2Mulpd},   {"SUBSD", K::Sse2Subsd}, {"SUBPD", K::Sse2Subpd},
    {"ADDSD", K::Sse2Addsd},   {"ADDPD", K::Sse2Addpd},
};

// "DIV 24bit" shows the slot that no kernel fills: always 0.
constexpr ThroughputTableRow kThreeDNowThroughput[] = {
    {"SQRT 24bit", K::ThreeDNowSqrt24}, {"SQRT 15bit", K::ThreeDNowSqrt15}, {"DIV 24bit", K::ThreeDNowDiv24},
    {"DIV 14bit", K::ThreeDNowDiv14},   {"PFMUL", K::ThreeDNowPfmul},       {"PFSUB", K::ThreeDNowPfsub},
    {"PFADD", K::ThreeDNowPfadd},
};

using F = KernelFamily;

constexpr ThroughputTable kThroughputTables[] = {
    {"mmx_throughput", "MMX", "mmx_throughput.current", F::Mmx, kMmxThroughput},
    {"fpu_throughput", "FPU", "fpu_throughput.current", F::Fpu, kFpuThroughput},
    {"sse_throughput", "SSE 64-bit Single-precision fpu", "sse_throughput.current", F::Sse, kSseThroughput},
    {"sse2_64_integer_throughput", "SSE2 64-bit Integer", "sse2_64_integer_throughput.current", F::Sse2, kSse2MmxIntegerThroughput},
    {"sse2_128_integer_throughput", "SSE2 128-bit Integer", "sse2_128_integer_throughput.current", F::Sse2, kSse2XmmIntegerThroughput},
    {"sse2_double_throughput", "SSE2 64-bit Double-precision fpu", "sse2_double_throughput.current", F::Sse2, kSse2DoubleThroughput},
    {"3dnow_throughput", "3DNOW-Single-precision fpu", "3dnow_throughput.current", F::ThreeDNow, kThreeDNowThroughput},
};

constexpr std::int64_t kMillion = 1'000'000;

}  // namespace

bool FamilyFlags::Has(KernelFamily family) const {
    switch (family) {
        case KernelFamily::Mmx:
            return Mmx == 1;
        case KernelFamily::Fpu:
            return true;
        case KernelFamily::ThreeDNow:
            return ThreeDNow == 1;
        case KernelFamily::Sse:
            return Sse == 1;
        case KernelFamily::Sse2:
            return Sse2 == 1;
    }
    return false;
}

std::span<const LatencyTable> LatencyTables() { return kLatencyTables; }

std::span<const ThroughputTable> ThroughputTables() { return kThroughputTables; }

std::int64_t ThroughputValue(std::int64_t tsc_per_second, std::int32_t result) {
    if (result <= 0 || tsc_per_second < 0) {
        return 0;
    }
    return (tsc_per_second / result) / kMillion;
}

std::int64_t ThroughputValue(std::int64_t tsc_per_second, double ticks_per_iteration) {
    if (!(ticks_per_iteration > 0) || tsc_per_second <= 0) {
        return 0;
    }
    const double per_second = static_cast<double>(tsc_per_second) / ticks_per_iteration / kMillion;
    if (per_second >= 9.2e18) {
        return INT64_MAX;
    }
    return static_cast<std::int64_t>(per_second);
}

double LatencyValue(double cycles) { return std::round(cycles * 10) / 10; }

bool LatencyTableRan(const LatencyTable& table, const KernelFiguresTable& figures) {
    for (const LatencyTableRow& row : table.rows) {
        if (figures[row.kernel].ran) {
            return true;
        }
    }
    return false;
}

std::vector<ChartRow> LatencyRows(const KernelFiguresTable& figures) {
    std::vector<ChartRow> rows;
    for (const LatencyTable& table : kLatencyTables) {
        if (LatencyTableRan(table, figures)) {
            for (const LatencyTableRow& row : table.rows) {
                rows.push_back({table.current.name, row.label, LatencyValue(figures[row.kernel].cycles)});
            }
        }
        for (int r = 0; r < table.reference_count; ++r) {
            for (const LatencyTableRow& row : table.rows) {
                const ReferenceCell& cell = row.references[static_cast<std::size_t>(r)];
                rows.push_back({table.reference_series[static_cast<std::size_t>(r)].name, cell.label,
                                cell.cycles ? static_cast<double>(*cell.cycles) : kNoFigure});
            }
        }
    }
    return rows;
}

std::vector<ChartRow> ThroughputRows(std::int64_t tsc_per_second, const FamilyFlags& flags,
                                     const KernelFiguresTable& figures) {
    std::vector<ChartRow> rows;
    for (const ThroughputTable& table : kThroughputTables) {
        if (!flags.Has(table.family)) {
            continue;
        }
        for (const ThroughputTableRow& row : table.rows) {
            const KernelFigures& kernel = figures[row.kernel];
            const std::int64_t value = kernel.ran ? ThroughputValue(tsc_per_second, kernel.ticks_per_iteration) : 0;
            rows.push_back({table.series, row.label, static_cast<double>(value)});
        }
    }
    return rows;
}

std::vector<LatencyTableResult> LatencyTableResults(const KernelFiguresTable& figures) {
    std::vector<LatencyTableResult> tables;
    for (const LatencyTable& table : kLatencyTables) {
        LatencyTableResult out{table.chart, table.title, LatencyTableRan(table, figures), table.current, {}, {}};
        const auto references = table.ReferenceSeries();
        out.reference_series.assign(references.begin(), references.end());
        for (const LatencyTableRow& row : table.rows) {
            const KernelFigures& kernel = figures[row.kernel];
            LatencyResultRow line{row.label, row.kernel, SlotFigure(kernel.ticks, kernel.iterations), kernel, {}};
            line.references.assign(row.references.begin(), row.references.begin() + table.reference_count);
            out.rows.push_back(std::move(line));
        }
        tables.push_back(std::move(out));
    }
    return tables;
}

}  // namespace quintrel
