// One flag per bit of a CPUID register.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quintrel {

// The flags of bits 0 to N-1 of one register, indexed by bit number:
// flags[23] is bit 23, whatever order the register was read in. Each flag is
// a signed 32-bit value holding 0 or 1; all start at 0.
template <std::size_t N>
class RegisterFlags {
    static_assert(N >= 1 && N <= 32);

public:
    static constexpr std::size_t kBits = N;

    // The flag of `bit`; a bit outside 0..N-1 throws std::out_of_range.
    std::int32_t operator[](std::size_t bit) const {
        if (bit >= N) {
            throw std::out_of_range("register flag bit " + std::to_string(bit) + " outside 0.." +
                                    std::to_string(N - 1));
        }
        return flags_[bit];
    }

    // Sets every flag from the matching bit of `reg`; bits N and above are not kept.
    void Load(std::uint32_t reg) {
        for (std::size_t bit = 0; bit < N; ++bit) {
            flags_[bit] = static_cast<std::int32_t>((reg >> bit) & 1u);
        }
    }

    // Sets one flag, 0 or 1.
    void Set(std::size_t bit, bool on) {
        if (bit >= N) {
            throw std::out_of_range("register flag bit " + std::to_string(bit) + " outside 0.." +
                                    std::to_string(N - 1));
        }
        flags_[bit] = on ? 1 : 0;
    }

    // The flags packed back into a register value (bit b = flag b).
    std::uint32_t Bits() const {
        std::uint32_t reg = 0;
        for (std::size_t bit = 0; bit < N; ++bit) {
            reg |= static_cast<std::uint32_t>(flags_[bit] & 1) << bit;
        }
        return reg;
    }

    friend bool operator==(const RegisterFlags&, const RegisterFlags&) = default;

private:
    std::array<std::int32_t, N> flags_{};
};

}  // namespace quintrel
