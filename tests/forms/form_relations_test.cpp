// The forms measured on the machine that runs the tests. No exact figures:
// relations that hold on every x86-64 processor, loose enough for a busy
// machine (the median of three passes).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "forms/form_run.h"
#include "run/benchmark.h"

namespace quintrel {
namespace {

class FormRelations : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (std::string_view family : {"Scalar", "Memory", "SSE", "SSE2"}) {
            FormRunSettings settings;
            settings.family = family;
            settings.features = ThisProcessorFeatures();
            settings.facts = RunSettings::CurrentClockFacts();
            const FormRun run = RunInstructionForms(settings);
            for (const FormResult& row : run.rows) rows_[std::string(row.form->id)] = row;
        }
    }
    static const FormResult& Row(const std::string& id) { return rows_.at(id); }
    static std::map<std::string, FormResult> rows_;
};
std::map<std::string, FormResult> FormRelations::rows_;

TEST_F(FormRelations, EveryRowOfTheseFamiliesRanWithPositiveFigures) {
    for (const auto& [id, row] : rows_) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(row.ran) << row.missing;
        EXPECT_GT(row.latency.cycles, 0) << row.chain.min << "-" << row.chain.max;
        EXPECT_GT(row.throughput.cycles, 0);
        EXPECT_LE(row.latency.min, row.latency.cycles);
        EXPECT_GE(row.latency.max, row.latency.cycles);
    }
}

TEST_F(FormRelations, ADivideTakesAtLeastAsLongAsAnAdd) {
    const std::pair<const char*, const char*> pairs[] = {
        {"div-r64", "add-r64"}, {"div-r32", "add-r64"}, {"divps-xmm", "addps-xmm"},
        {"divsd-xmm", "addsd-xmm"}, {"sqrtsd-xmm", "addsd-xmm"}, {"imul-r64", "add-r64"},
    };
    for (const auto& [slow, fast] : pairs) {
        EXPECT_GE(Row(slow).latency.cycles, Row(fast).latency.cycles) << slow << " against " << fast;
    }
}

TEST_F(FormRelations, ThroughputIsNeverAboveLatencyForOneResultForms) {
    // Independent copies can only overlap, never wait longer than a chain.
    // 15 % and a tenth of a cycle for a busy machine's noise.
    for (const auto& [id, row] : rows_) {
        if (row.form->chain == ChainKind::Closer || row.form->independent != nullptr) continue;
        EXPECT_LE(row.throughput.cycles, row.latency.cycles * 1.15 + 0.1) << id;
    }
}

TEST_F(FormRelations, TheKernelLoopIsNeverFasterThanItsInstructionsThroughput) {
    for (const auto& [id, row] : rows_) {
        if (!row.kernel_loop) continue;
        EXPECT_GE(row.kernel_loop->cycles, row.throughput.cycles * 0.85) << id;
        EXPECT_FALSE(row.kernel_measured.empty()) << id;
    }
}

TEST_F(FormRelations, ThePointerChaseTakesAtLeastThreeCycles) {
    // Load-to-use latency of the first-level cache: 3 cycles on the
    // fastest processors, 4 or 5 on most.
    EXPECT_GE(Row("mov-r64-m64").latency.cycles, 2.9);
}

}  // namespace
}  // namespace quintrel
