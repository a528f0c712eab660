#include "platform/executable_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quintrel {
namespace {

// The code starts a little way into its pages, behind INT3 bytes: a checked
// call through a function pointer (clang's -fsanitize=function) reads the
// bytes before the entry.
constexpr std::size_t kEntryOffset = 16;

}  // namespace

ExecutableCode::ExecutableCode(std::span<const std::uint8_t> code) : size_(code.size()) {
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t page_size = page > 0 ? static_cast<std::size_t>(page) : 4096;
    mapped_ = (kEntryOffset + code.size() + page_size - 1) / page_size * page_size;
    if (mapped_ == 0) {
        mapped_ = page_size;
    }
    void* pages = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        throw std::runtime_error(std::string("cannot map memory for generated code: ") + std::strerror(errno));
    }
    std::memset(pages, 0xCC, kEntryOffset);  // INT3
    if (!code.empty()) {
        std::memcpy(static_cast<std::uint8_t*>(pages) + kEntryOffset, code.data(), code.size());
    }
    if (mprotect(pages, mapped_, PROT_READ | PROT_EXEC) != 0) {
        const int error = errno;
        munmap(pages, mapped_);
        throw std::runtime_error(std::string("cannot make generated code executable: ") + std::strerror(error));
    }
    pages_ = pages;
}

const void* ExecutableCode::Entry() const { return static_cast<const std::uint8_t*>(pages_) + kEntryOffset; }

ExecutableCode::~ExecutableCode() {
    if (pages_ != nullptr) {
        munmap(pages_, mapped_);
    }
}

}  // namespace quintrel
