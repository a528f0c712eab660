#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "run/result_tables.h"

namespace quintrel {
namespace {

// Every kernel ran, with a distinct figure per slot: slot i took 1000 + i
// cycles and as many ticks per iteration.
KernelFiguresTable NumberedFigures() {
    KernelFiguresTable figures;
    for (std::size_t i = 0; i < kKernelSlotCount; ++i) {
        KernelFigures& kernel = figures.kernels[i];
        kernel.ran = true;
        kernel.cycles = static_cast<double>(1000 + i);
        kernel.ticks_per_iteration = kernel.cycles;
    }
    return figures;
}

// Every kernel ran at `ticks` ticks (and cycles) per iteration.
KernelFiguresTable UniformFigures(double ticks) {
    KernelFiguresTable figures;
    for (KernelFigures& kernel : figures.kernels) {
        kernel.ran = true;
        kernel.cycles = ticks;
        kernel.ticks_per_iteration = ticks;
    }
    return figures;
}

// The rows of one series, in order.
std::vector<ChartRow> RowsOf(const std::vector<ChartRow>& rows, std::string_view series) {
    std::vector<ChartRow> out;
    for (const ChartRow& row : rows) {
        if (row.series == series) {
            out.push_back(row);
        }
    }
    return out;
}

std::vector<std::string> LabelsOf(const std::vector<ChartRow>& rows, std::string_view series) {
    std::vector<std::string> labels;
    for (const ChartRow& row : RowsOf(rows, series)) {
        labels.emplace_back(row.label);
    }
    return labels;
}

std::vector<double> ValuesOf(const std::vector<ChartRow>& rows, std::string_view series) {
    std::vector<double> values;
    for (const ChartRow& row : RowsOf(rows, series)) {
        values.push_back(row.value);
    }
    return values;
}

// The series in the order their rows come, each with its number of rows: all
// rows of a series before the next series.
std::vector<std::pair<std::string, int>> SeriesRuns(const std::vector<ChartRow>& rows) {
    std::vector<std::pair<std::string, int>> runs;
    for (const ChartRow& row : rows) {
        if (runs.empty() || runs.back().first != row.series) {
            runs.emplace_back(std::string(row.series), 0);
        }
        ++runs.back().second;
    }
    return runs;
}

// The label each slot's kernel carries in the kernel table: an independent
// check that every row shows the slot its label names.
std::string SlotLabel(double value) {
    const auto slot = static_cast<std::size_t>(value) - 1000;
    return std::string(kKernelTable.at(slot).row);
}

TEST(LatencyRows, AppendSeriesOneAfterAnotherWithTheirRowCounts) {
    const auto rows = LatencyRows(NumberedFigures());
    EXPECT_EQ(rows.size(), 105u);
    const std::vector<std::pair<std::string, int>> expected{
        {"mmx_latency.current", 6},  {"mmx_latency.p4", 6},  {"mmx_latency.athlon", 6},  {"fpu_latency.current", 5},  {"fpu_latency.p4", 5},  {"fpu_latency.athlon", 5},
        {"sse_latency.current", 10}, {"sse_latency.p4", 10}, {"3dnow_latency.current", 7},  {"3dnow_latency.athlon", 7}, {"sse2_128_integer_latency.current", 6}, {"sse2_128_integer_latency.p4", 6},
        {"sse2_64_integer_latency.current", 3}, {"sse2_64_integer_latency.p4", 3}, {"sse2_double_latency.current", 10}, {"sse2_double_latency.p4", 10},
    };
    EXPECT_EQ(SeriesRuns(rows), expected);
}

TEST(LatencyRows, CurrentRowsShowTheSlotTheirLabelNamesInChartOrder) {
    const auto rows = LatencyRows(NumberedFigures());
    const std::map<std::string, std::vector<std::string>> expected{
        {"mmx_latency.current", {"PMULHW", "PMULLW", "PSUBUSW", "PSUBB", "PADDD", "PADDW"}},
        {"fpu_latency.current", {"FSQRT", "FDIV", "FMUL", "FSUB", "FADD"}},
        {"sse_latency.current", {"SQRTPS", "SQRTSS", "DIVPS", "DIVPSS", "MULPS", "MULSS", "SUBPS", "SUBSS", "ADDPS", "ADDSS"}},
        {"3dnow_latency.current", {"SQRT 24bit", "SQRT 15bit", "DIV 24bit", "DIV 14bit", "PFMUL", "PFSUB", "PFADD"}},
        {"sse2_128_integer_latency.current", {"PMULUDQ", "PMULHUW", "PSUBQ", "PSUBB", "PADDQ", "PADDB"}},
        {"sse2_64_integer_latency.current", {"PMULUDQ", "PSUBQ", "PADDQ"}},
        {"sse2_double_latency.current", {"SQRTSD", "SQRTPD", "DIVSD", "DIVPD", "MULSD", "MULPD", "SUBSD", "SUBPD", "ADDSD", "ADDPD"}},
    };
    std::set<double> slots_shown;
    for (const auto& [series, labels] : expected) {
        EXPECT_EQ(LabelsOf(rows, series), labels) << series;
        for (const ChartRow& row : RowsOf(rows, series)) {
            EXPECT_EQ(SlotLabel(row.value), row.label) << series;
            slots_shown.insert(row.value);
        }
    }
    EXPECT_EQ(slots_shown.size(), kKernelSlotCount) << "every slot has exactly one latency bar";

    // The two SSE2 integer charts show different kernels under the same labels.
    EXPECT_EQ(RowsOf(rows, "sse2_128_integer_latency.current")[0].value, 1000 + SlotIndex(KernelId::Sse2XmmPmuludq));
    EXPECT_EQ(RowsOf(rows, "sse2_64_integer_latency.current")[0].value, 1000 + SlotIndex(KernelId::Sse2MmxPmuludq));
}

TEST(LatencyRows, ReferenceSeriesHoldTheFixedFigures) {
    const auto rows = LatencyRows(NumberedFigures());
    const std::map<std::string, std::vector<double>> expected{
        {"mmx_latency.p4", {6, 6, 2, 2, 2, 2}},
        {"mmx_latency.athlon", {3, 3, 3, 2, 3, 3}},
        {"fpu_latency.p4", {61, 63, 5, 5, 4}},
        {"fpu_latency.athlon", {43, 20, 4, 4, 3}},
        {"sse_latency.p4", {39, 23, 39, 23, 6, 6, 4, 4, 4, 4}},
        {"sse2_128_integer_latency.p4", {6, 6, 4, 2, 4, 2}},
        {"sse2_64_integer_latency.p4", {6, 2, 2}},
        {"sse2_double_latency.p4", {38, 69, 38, 69, 6, 6, 4, 4, 4, 4}},
    };
    for (const auto& [series, values] : expected) {
        EXPECT_EQ(ValuesOf(rows, series), values) << series;
    }
}

TEST(LatencyRows, AthlonXpFiguresOfThe3DNowLoopsWhereTheyArePublished) {
    // The loops' dependency chains in the Athlon's instruction latencies;
    // no figure for the kernel-less DIV 24bit nor for DIV 14bit, whose
    // iterations do not wait for each other. Those rows keep their bar
    // position without a bar, so that the rows stay aligned with "Current".
    const auto reference = RowsOf(LatencyRows(NumberedFigures()), "3dnow_latency.athlon");
    ASSERT_EQ(reference.size(), 7u);
    const struct {
        const char* label;
        std::optional<double> cycles;
    } expected[] = {{"SQRT 24bit", 19}, {"SQRT 15bit", 7}, {"DIV 24bit", std::nullopt}, {"DIV 14bit", std::nullopt},
                    {"PFMUL", 4},       {"PFSUB", 4},      {"PFADD", 4}};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(reference[i].label, expected[i].label);
        EXPECT_EQ(reference[i].HasFigure(), expected[i].cycles.has_value());
        if (expected[i].cycles) {
            EXPECT_EQ(reference[i].value, *expected[i].cycles);
        }
    }
    // The chart has no Pentium 4 series: that processor has no 3DNow!.
    const LatencyTable& table = LatencyTables()[3];
    ASSERT_EQ(table.ReferenceSeries().size(), 1u);
    EXPECT_EQ(table.ReferenceSeries()[0].title, "Athlon XP (pm)");
    // As the text tables give them: no figure, not 0.
    const auto results = LatencyTableResults(NumberedFigures());
    EXPECT_FALSE(results[3].rows[3].references[0].cycles.has_value());
    EXPECT_EQ(results[3].rows[5].references[0].cycles, 4);
}

TEST(LatencyRows, ReferenceLabelsWhereTheyDifferFromCurrent) {
    const auto rows = LatencyRows(NumberedFigures());
    // Same labels as "Current".
    for (const auto& [current, reference] : std::vector<std::pair<std::string, std::string>>{
             {"mmx_latency.current", "mmx_latency.p4"}, {"mmx_latency.current", "mmx_latency.athlon"}, {"sse_latency.current", "sse_latency.p4"}, {"3dnow_latency.current", "3dnow_latency.athlon"},
             {"sse2_128_integer_latency.current", "sse2_128_integer_latency.p4"}, {"sse2_64_integer_latency.current", "sse2_64_integer_latency.p4"}}) {
        EXPECT_EQ(LabelsOf(rows, reference), LabelsOf(rows, current)) << reference;
    }
    const std::vector<std::string> fpu_reference{"sqrt", "div", "mul", "sub", "add"};
    EXPECT_EQ(LabelsOf(rows, "fpu_latency.p4"), fpu_reference);
    EXPECT_EQ(LabelsOf(rows, "fpu_latency.athlon"), fpu_reference);

    std::vector<std::string> sse2_reference = LabelsOf(rows, "sse2_double_latency.current");
    sse2_reference[8] = "ADDPS";
    EXPECT_EQ(LabelsOf(rows, "sse2_double_latency.p4"), sse2_reference);
}

TEST(LatencyRows, CurrentShowsCyclesToOneDecimalAndNoBarsForAChartThatDidNotRun) {
    KernelFiguresTable figures;
    for (const KernelEntry& entry : kKernelTable) {
        if (entry.family == KernelFamily::Fpu || entry.family == KernelFamily::Mmx) {
            figures[entry.id].ran = true;
            figures[entry.id].cycles = 3.0;
        }
    }
    figures[KernelId::MmxPaddd].cycles = 1.149;  // one cycle counting down, not 0
    figures[KernelId::FpuFsqrt].cycles = 20.96;
    const auto rows = LatencyRows(figures);
    EXPECT_EQ(ValuesOf(rows, "mmx_latency.current"), (std::vector<double>{3, 3, 3, 3, 1.1, 3}));
    EXPECT_EQ(ValuesOf(rows, "fpu_latency.current"), (std::vector<double>{21.0, 3, 3, 3, 3}));
    // SSE, 3DNow! and SSE2 did not run: their "Current" series get nothing
    // (a bar of 0 would read as the fastest), their reference series all rows.
    for (const char* series : {"sse_latency.current", "3dnow_latency.current", "sse2_128_integer_latency.current", "sse2_64_integer_latency.current", "sse2_double_latency.current"}) {
        EXPECT_TRUE(RowsOf(rows, series).empty()) << series;
    }
    EXPECT_EQ(RowsOf(rows, "sse_latency.p4").size(), 10u);
    EXPECT_EQ(rows.size(), 105u - 10 - 7 - 6 - 3 - 10);

    // 3DNow! ran: its chart has every bar, the kernel-less DIV 24bit at 0.
    for (const KernelEntry& entry : kKernelTable) {
        if (entry.family == KernelFamily::ThreeDNow && entry.run != nullptr) {
            figures[entry.id].ran = true;
            figures[entry.id].cycles = 4.04;
        }
    }
    EXPECT_EQ(ValuesOf(LatencyRows(figures), "3dnow_latency.current"), (std::vector<double>{4, 4, 0, 4, 4, 4, 4}));
}

TEST(LatencyTables, SeriesTitlesAsTheChartsShowThem) {
    const auto tables = LatencyTableResults(NumberedFigures());
    ASSERT_EQ(tables.size(), 7u);
    std::vector<std::string> reference_titles;
    for (const auto& table : tables) {
        EXPECT_EQ(table.current.title, "Current");
        for (const auto& series : table.reference_series) {
            reference_titles.push_back(std::string(table.chart) + " " + std::string(series.title));
        }
        EXPECT_TRUE(table.ran);
        for (const auto& row : table.rows) {
            EXPECT_EQ(row.references.size(), table.reference_series.size());
            EXPECT_EQ(SlotLabel(row.figures.cycles), row.label);
        }
    }
    EXPECT_EQ(reference_titles, (std::vector<std::string>{
                                    "mmx_latency P4 (512 Kb cache)", "mmx_latency Athlon XP (pm)", "fpu_latency P4 (512 kb cache)",
                                    "fpu_latency Athlon XP (pm)", "sse_latency P4 (512 Kb cache)", "3dnow_latency Athlon XP (pm)",
                                    "sse2_128_integer_latency P4 (512 Kb cache)", "sse2_64_integer_latency P4 (512 Kb cache)",
                                    "sse2_double_latency P4 (512 Kb cache)"}));
    EXPECT_EQ(tables[1].rows[0].label, "FSQRT");
    EXPECT_EQ(tables[1].rows[0].references[0].label, "sqrt");
    EXPECT_EQ(tables[1].rows[0].references[0].cycles, 61);
    EXPECT_EQ(tables[1].rows[0].references[1].cycles, 43);
}

TEST(ThroughputValue, TruncatesBothDivisionsAndNeverDividesByZero) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t tsc_per_second;
        std::int32_t result;
        std::int64_t value;
    };
    const Case cases[] = {
        {2'000'000'000, 3, 666},  // 666,666,666 per second
        {2'000'000'000, 1, 2000},  // the clock in MHz
        {2'000'000'000, 7, 285},
        {1'999'999, 1, 1},
        {999'999, 1, 0},
        {2'000'000'000, 0, 0},  // no result: no division
        {2'000'000'000, -3, 0},  // a counter that ran backwards
        {2'000'000'000, std::numeric_limits<std::int32_t>::min(), 0},
        {-2'000'000'000, 3, 0},
        {std::numeric_limits<std::int64_t>::min(), -1, 0},
        {kMax, 1, kMax / 1'000'000},
        {0, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThroughputValue(c.tsc_per_second, c.result), c.value)
            << c.tsc_per_second << " / " << c.result;
    }
}

TEST(ThroughputRows, ChartsOfPresentFamiliesInFillingOrder) {
    struct Case {
        FamilyFlags flags;
        std::vector<std::pair<std::string, int>> series;
    };
    const Case cases[] = {
        {{1, 1, 1, 1},
         {{"mmx_throughput.current", 6}, {"fpu_throughput.current", 5}, {"sse_throughput.current", 10}, {"sse2_64_integer_throughput.current", 3}, {"sse2_128_integer_throughput.current", 6}, {"sse2_double_throughput.current", 10},
          {"3dnow_throughput.current", 7}}},
        {{0, 0, 0, 0}, {{"fpu_throughput.current", 5}}},
        {{1, 0, 1, 1},
         {{"mmx_throughput.current", 6}, {"fpu_throughput.current", 5}, {"sse_throughput.current", 10}, {"sse2_64_integer_throughput.current", 3}, {"sse2_128_integer_throughput.current", 6}, {"sse2_double_throughput.current", 10}}},
        {{1, 1, 1, 0}, {{"mmx_throughput.current", 6}, {"fpu_throughput.current", 5}, {"sse_throughput.current", 10}, {"3dnow_throughput.current", 7}}},
        {{0, 1, 0, 0}, {{"fpu_throughput.current", 5}, {"3dnow_throughput.current", 7}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeriesRuns(ThroughputRows(2'000'000'000, c.flags, NumberedFigures())), c.series);
    }
    EXPECT_EQ(ThroughputRows(1, {1, 1, 1, 1}, NumberedFigures()).size(), 47u);
}

TEST(ThroughputRows, LabelsAndKernelsInTheirChartOrder) {
    // Slot i holds i + 1; at 10^12 ticks per second every slot's throughput,
    // 10^6 div (i + 1), is a different number, which names the slot.
    KernelFiguresTable slots;
    for (std::size_t i = 0; i < kKernelSlotCount; ++i) {
        slots.kernels[i].ran = true;
        slots.kernels[i].ticks_per_iteration = static_cast<double>(i + 1);
    }
    const std::int64_t tsc = 1'000'000'000'000;
    std::map<double, std::string> label_of_value;
    for (const KernelEntry& entry : kKernelTable) {
        label_of_value[static_cast<double>(ThroughputValue(tsc, slots[entry.id].ticks_per_iteration))] =
            std::string(entry.row);
    }
    ASSERT_EQ(label_of_value.size(), kKernelSlotCount);

    const auto rows = ThroughputRows(tsc, {1, 1, 1, 1}, slots);
    std::set<double> seen;
    for (const ChartRow& row : rows) {
        EXPECT_EQ(label_of_value[row.value], row.label) << row.series;
        seen.insert(row.value);
    }
    EXPECT_EQ(seen.size(), 47u) << "every slot has exactly one throughput bar";
    EXPECT_EQ(LabelsOf(rows, "mmx_throughput.current"),
              (std::vector<std::string>{"PMULLW", "PMULHW", "PSUBUSW", "PSUBB", "PADDW", "PADDD"}));
    EXPECT_EQ(LabelsOf(rows, "fpu_throughput.current"), (std::vector<std::string>{"FDIV", "FSQRT", "FMUL", "FSUB", "FADD"}));
    EXPECT_EQ(LabelsOf(rows, "sse_throughput.current"),
              (std::vector<std::string>{"SQRTPS", "SQRTSS", "DIVPS", "DIVPSS", "MULPS", "MULSS", "SUBPS", "SUBSS",
                                        "ADDPS", "ADDSS"}));
    EXPECT_EQ(LabelsOf(rows, "sse2_64_integer_throughput.current"), (std::vector<std::string>{"PMULUDQ", "PSUBQ", "PADDQ"}));
    EXPECT_EQ(LabelsOf(rows, "sse2_128_integer_throughput.current"),
              (std::vector<std::string>{"PMULUDQ", "PMULHUW", "PSUBQ", "PSUBB", "PADDQ", "PADDB"}));
    EXPECT_EQ(LabelsOf(rows, "sse2_double_throughput.current"),
              (std::vector<std::string>{"SQRTSD", "SQRTPD", "DIVSD", "DIVPD", "MULSD", "MULPD", "SUBSD", "SUBPD",
                                        "ADDSD", "ADDPD"}));
    EXPECT_EQ(LabelsOf(rows, "3dnow_throughput.current"), (std::vector<std::string>{"SQRT 24bit", "SQRT 15bit", "DIV 24bit",
                                                                    "DIV 14bit", "PFMUL", "PFSUB", "PFADD"}));
}

TEST(ThroughputRows, ExactTicksPerIterationNeverGiveZeroForAKernelThatRan) {
    KernelFiguresTable figures = UniformFigures(3);
    figures[KernelId::ThreeDNowDiv24].ran = false;          // no kernel fills it
    figures[KernelId::ThreeDNowDiv24].ticks_per_iteration = 0;
    figures[KernelId::FpuFmul].ticks_per_iteration = 0.72;   // faster than one tick per iteration
    figures[KernelId::FpuFsub].ticks_per_iteration = 2.5;    // truncated only after the division
    const auto rows = ThroughputRows(2'000'000'000, {1, 1, 1, 1}, figures);
    EXPECT_EQ(ValuesOf(rows, "3dnow_throughput.current"), (std::vector<double>{666, 666, 0, 666, 666, 666, 666}));
    EXPECT_EQ(ValuesOf(rows, "fpu_throughput.current"), (std::vector<double>{666, 666, 2777, 800, 666}));
    EXPECT_EQ(LabelsOf(rows, "fpu_throughput.current")[2], "FMUL");
}

TEST(ThroughputValue, ExactTicksDividedThenTruncatedToMillions) {
    EXPECT_EQ(ThroughputValue(2'600'000'000, 0.72), 3611);
    EXPECT_EQ(ThroughputValue(2'600'000'000, 1.0), 2600);
    EXPECT_EQ(ThroughputValue(2'600'000'000, 0.0), 0);
    EXPECT_EQ(ThroughputValue(2'600'000'000, -1.0), 0);
    EXPECT_EQ(ThroughputValue(0, 1.0), 0);
    EXPECT_EQ(ThroughputValue(999'999, 1.0), 0);
}

TEST(IndependentIterations, TheKernelsWhoseIterationsAreIndependent) {
    std::vector<std::string> names;
    for (const KernelEntry& entry : kKernelTable) {
        if (IndependentIterations(entry.id)) names.emplace_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"FpuFadd", "FpuFsub", "FpuFmul", "ThreeDNowDiv14", "SseSqrtps",
                                               "Sse2Sqrtpd"}));
}

}  // namespace
}  // namespace quintrel
