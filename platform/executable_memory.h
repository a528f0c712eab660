// Machine code made at run time, placed where the processor may execute it.
//
// The bytes are copied into pages of their own, which are then made
// read-only and executable: the code is never writable while it can run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quintrel {

class ExecutableCode {
public:
    // Copies `code` into new executable pages. Throws std::runtime_error
    // naming the system's reason when the pages cannot be had.
    explicit ExecutableCode(std::span<const std::uint8_t> code);
    ~ExecutableCode();
    ExecutableCode(const ExecutableCode&) = delete;
    ExecutableCode& operator=(const ExecutableCode&) = delete;

    // The first byte of the code.
    const void* Entry() const;
    std::size_t Size() const { return size_; }

private:
    void* pages_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t size_ = 0;
};

}  // namespace quintrel
