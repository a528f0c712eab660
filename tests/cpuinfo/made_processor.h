// Hand-made CPUID answers for identification tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "cpuinfo/cpuid_dump.h"

namespace quintrel::test {

// Four register values from the first 16 bytes at `bytes`, each register least
// significant byte first (the layout of the brand leaves).
inline CpuidRegisters TextRegisters(const char* bytes) {
    std::uint32_t r[4] = {};
    std::memcpy(r, bytes, sizeof r);
    return {r[0], r[1], r[2], r[3]};
}

// Leaf 0 answering with `vendor` (12 characters; a shorter text is padded
// with NUL bytes) and highest standard leaf `max_leaf`.
inline CpuidRegisters VendorLeaf(const std::string& vendor, std::uint32_t max_leaf = 1) {
    char chars[12] = {};
    std::memcpy(chars, vendor.data(), vendor.size() < 12 ? vendor.size() : 12);
    std::uint32_t ebx = 0, edx = 0, ecx = 0;
    std::memcpy(&ebx, chars, 4);
    std::memcpy(&edx, chars + 4, 4);
    std::memcpy(&ecx, chars + 8, 4);
    return {max_leaf, ebx, ecx, edx};
}

// Leaf-1 signature EAX from its fields.
constexpr std::uint32_t Signature(std::uint32_t family, std::uint32_t model, std::uint32_t stepping,
                                  std::uint32_t extended_family = 0) {
    return (extended_family << 20) | (family << 8) | (model << 4) | stepping;
}

// A processor answering leaf 0 with `vendor` and leaf 1 with the given
// registers; no extended leaves.
inline RecordedCpuid MadeProcessor(const std::string& vendor, std::uint32_t eax1, std::uint32_t ebx1 = 0,
                                   std::uint32_t ecx1 = 0, std::uint32_t edx1 = 0) {
    RecordedCpuid cpu;
    cpu.Set(0, 0, VendorLeaf(vendor));
    cpu.Set(1, 0, {eax1, ebx1, ecx1, edx1});
    return cpu;
}

}  // namespace quintrel::test
