// Module cachedesc: cache and TLB descriptor decoding.
//
// Three decoders turn what the processor reports about its caches into texts
// and sizes for the processor page:
//
//   DecodeLeaf2Descriptors  leaf 2, the one-byte cache and TLB descriptors
//   DecodeAmdL1Info         leaf 80000005h, L1 caches and L1 TLBs (AMD layout)
//   DecodeAmdL2Info         leaf 80000006h, L2 cache and L2 TLB (AMD layout)
//
// Each executes CPUID itself through ExecuteCpuid, takes no arguments and
// leaves its results in a module-level record that the caller reads right
// after the call. None of them checks that the leaf is implemented: the caller
// picks the decoders by vendor.
//
// The records start empty (texts) or zero (L3KB) and are never reset. A call
// overwrites every numeric field it extracts and sets L3KB every time; a text
// that comes from a lookup (descriptor texts, L1CodeKB, L1DataKB, L2KB,
// associativity texts) changes only when a key matches and otherwise keeps the
// value of the previous call.
//
// Texts are 8-bit Windows-1252 strings; the only non-ASCII character is "µ",
// the byte B5h.
//
// Not thread-safe: the decoders write unsynchronised module-level state and
// run on the GUI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quintrel {

// Leaf 2. Descriptor bytes 1 to 7 are EAX bits 31-24, 23-16, 15-8 and EDX bits
// 31-24, 23-16, 15-8, 7-0. EAX bits 7-0 (the repeat count), EBX and ECX are not
// decoded, and bit 31 (register holds no descriptors) is not tested.
struct Leaf2Record {
    // Description of descriptor byte n from the descriptor table. When byte 5
    // is an L2 cache descriptor, DescriptorText1 holds byte 5's text instead.
    std::string DescriptorText1{};
    std::string DescriptorText2{};
    std::string DescriptorText3{};
    std::string DescriptorText4{};
    std::string DescriptorText5{};
    std::string DescriptorText6{};
    std::string DescriptorText7{};
    std::string L1CodeKB{};  // "8", "16", "12" or "32" (trace caches count K micro-ops); last match wins
    std::string L1DataKB{};  // "8", "16" or "32"; last match wins
    std::string L2KB{};      // "128" .. "2048"; last match wins
    std::int32_t L3KB = 0;   // first match wins; 0 when no byte is an L3 descriptor

    friend bool operator==(const Leaf2Record&, const Leaf2Record&) = default;
};

// Leaf 80000005h. Every numeric field is the decimal text of one register byte,
// "0" to "255", listed from EAX bits 31-24 to EDX bits 7-0.
struct AmdL1Record {
    std::string L1DtlbLargeAssoc{};    // EAX 31-24
    std::string L1DtlbLargeEntries{};  // EAX 23-16
    std::string L1ItlbLargeAssoc{};    // EAX 15-8
    std::string L1ItlbLargeEntries{};  // EAX 7-0
    std::string L1DtlbAssoc{};         // EBX 31-24
    std::string L1DtlbEntries{};       // EBX 23-16
    std::string L1ItlbAssoc{};         // EBX 15-8
    std::string L1ItlbEntries{};       // EBX 7-0
    std::string L1DataSizeKB{};        // ECX 31-24
    std::string L1DataAssoc{};         // ECX 23-16
    std::string L1DataLinesPerTag{};   // ECX 15-8
    std::string L1DataLineSize{};      // ECX 7-0
    std::string L1CodeSizeKB{};        // EDX 31-24
    std::string L1CodeAssoc{};         // EDX 23-16
    std::string L1CodeLinesPerTag{};   // EDX 15-8
    std::string L1CodeLineSize{};      // EDX 7-0
    std::string L1DataAssocText{};     // from L1DataAssoc, L1 data column of the associativity table
    std::string L1CodeAssocText{};     // from L1CodeAssoc, L1 code column

    friend bool operator==(const AmdL1Record&, const AmdL1Record&) = default;
};

// Leaf 80000006h. Numeric fields are decimal texts of the unsigned field value.
// EAX (L2 TLB for large pages) and EDX are not decoded.
struct AmdL2Record {
    std::string L2DtlbAssoc{};      // EBX 31-28, associativity code
    std::string L2DtlbEntries{};    // EBX 27-16
    std::string L2ItlbAssoc{};      // EBX 15-12, associativity code
    std::string L2ItlbEntries{};    // EBX 11-0
    std::string L2SizeKB{};         // ECX 31-16
    std::string L2Assoc{};          // ECX 15-12, associativity code
    std::string L2LinesPerTag{};    // ECX 11-8
    std::string L2LineSize{};       // ECX 7-0
    std::string L2DtlbAssocText{};  // L2 column of the associativity table
    std::string L2ItlbAssocText{};
    std::string L2AssocText{};

    friend bool operator==(const AmdL2Record&, const AmdL2Record&) = default;
};

// The module-level records, filled by the decoders below.
extern Leaf2Record Leaf2Result;
extern AmdL1Record AmdL1Result;
extern AmdL2Record AmdL2Result;

// Executes CPUID with EAX = 2 once and updates Leaf2Result.
void DecodeLeaf2Descriptors();

// Executes CPUID with EAX = 80000005h and updates AmdL1Result.
void DecodeAmdL1Info();

// Executes CPUID with EAX = 80000006h and updates AmdL2Result.
void DecodeAmdL2Info();

// The text read as unsigned hexadecimal digits (either case, no sign, no
// prefix, no blanks). 0 when the text is empty, holds any other character, or
// names a value beyond 7FFFFFFFh, which a signed 32-bit result cannot hold.
std::int32_t ParseHexOrZero(std::string_view text);

// One row of the descriptor table: what a descriptor byte contributes. An
// empty text or size means the byte has none; l3_kb 0 means not an L3 cache.
struct CacheDescriptorRow {
    std::uint8_t byte;
    std::string_view l1_code_kb;
    std::string_view l1_data_kb;
    std::string_view l2_kb;
    std::int32_t l3_kb;
    std::string_view text;
};

// The descriptor table the leaf-2 decoder reads, one row per byte value in
// ascending order.
std::span<const CacheDescriptorRow> CacheDescriptorTable();

// One row of the associativity table: the text each column gives a field
// value. An empty text means the value leaves the text field unchanged, as
// does any value the table does not list. The L1 columns read the value as a
// number of ways; the L2 column reads the 4-bit code (6 = 8 ways, 8 = 16 ways).
struct AssociativityRow {
    std::uint32_t value;
    std::string_view l1_data;  // L1DataAssocText
    std::string_view l1_code;  // L1CodeAssocText
    std::string_view l2;       // L2AssocText, L2DtlbAssocText, L2ItlbAssocText
};

std::span<const AssociativityRow> AssociativityTable();

}  // namespace quintrel
