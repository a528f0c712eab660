// Kernels that record instead of measuring, for tests of the benchmark run.
//
//   test::KernelRecorder recorder;             // clears the log
//   auto table = recorder.Table();             // kKernelTable with recorders
//   RunSettings settings;
//   settings.kernels = KernelTable(table);
//   ... run ...
//   recorder.Log()                             // the ids in the order called
//
// A recorder appends its id to the log, calls the hook, if one is set (to
// look at the windows mid-run, or to throw), and returns its planned result
// times the iterations as its ticks, so that its slot receives the result.
// The driver calls a kernel several times for one measurement (rounds):
// calls right after one of the same kernel are not logged again. Nothing of the processor's instruction set
// is executed, so every family can run on any machine.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "measure/kernels.h"

namespace quintrel::test {

class KernelRecorder {
public:
    KernelRecorder() {
        State() = Shared{};
        for (std::size_t i = 0; i < kKernelSlotCount; ++i) {
            State().results[i] = static_cast<std::int32_t>(i) + 1;
        }
    }
    ~KernelRecorder() { State() = Shared{}; }
    KernelRecorder(const KernelRecorder&) = delete;
    KernelRecorder& operator=(const KernelRecorder&) = delete;

    // kKernelTable with every kernel replaced by its recorder; entries without
    // a kernel stay without one.
    static std::array<KernelEntry, kKernelSlotCount> Table() {
        auto table = kKernelTable;
        const auto recorders = Recorders(std::make_index_sequence<kKernelSlotCount>{});
        for (KernelEntry& entry : table) {
            if (entry.run != nullptr) {
                entry.run = recorders[SlotIndex(entry.id)];
            }
        }
        return table;
    }

    // The ids of the recorders called since construction (or Clear), in order.
    const std::vector<KernelId>& Log() const { return State().log; }
    void Clear() {
        State().log.clear();
        State().last = -1;
    }

    // The result the recorder of `id` stores; slot index + 1 unless set.
    void SetResult(KernelId id, std::int32_t result) { State().results[SlotIndex(id)] = result; }
    // Called by every recorder after it stored its result.
    void SetHook(std::function<void(KernelId)> hook) { State().hook = std::move(hook); }

private:
    struct Shared {
        std::vector<KernelId> log;
        std::array<std::int32_t, kKernelSlotCount> results{};
        std::function<void(KernelId)> hook;
        int last = -1;  // the slot of the previous call
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }

    template <std::size_t Slot>
    static std::uint64_t Record(std::uint64_t iterations) {
        constexpr auto id = static_cast<KernelId>(Slot);
        if (State().last != static_cast<int>(Slot)) {
            State().last = static_cast<int>(Slot);
            State().log.push_back(id);
            if (State().hook) {
                State().hook(id);
            }
        }
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(State().results[Slot])) * iterations;
    }

    template <std::size_t... Slots>
    static std::array<KernelFunction, kKernelSlotCount> Recorders(std::index_sequence<Slots...>) {
        return {&Record<Slots>...};
    }
};

}  // namespace quintrel::test
