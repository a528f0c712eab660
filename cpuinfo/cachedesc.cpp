/*
 * Decodes processor cache information from CPUID into three global records. Leaf 2 descriptor
 * bytes are looked up in a descriptor table. The bit fields of the extended leaves 80000005h and
 * 80000006h are stored as decimal text, with associativity wording from a second table. Each
 * Decode function executes its own leaf and writes into its own global record. Fields filled from
 * a lookup are overwritten only when the lookup gives a value, so they can keep text from an
 * earlier call. ParseHexOrZero turns hexadecimal text into a non-negative int, with 0 for anything
 * it cannot read.
 */
#include "cpuinfo/cachedesc.h"

#include <array>
#include <limits>

#include "cpuinfo/cpuid_source.h"

namespace quintrel {

// Shared results, written by DecodeLeaf2Descriptors, DecodeAmdL1Info and DecodeAmdL2Info
// respectively. Nothing here resets them between calls.
Leaf2Record Leaf2Result;
AmdL1Record AmdL1Result;
AmdL2Record AmdL2Result;

namespace {

constexpr std::uint32_t kLeafDescriptors = 2;
constexpr std::uint32_t kLeafAmdL1 = 0x80000005;
constexpr std::uint32_t kLeafAmdL2 = 0x80000006;

// clang-format off
// Descriptor bytes known to the decoder. Sizes are in KB (trace caches: K
// micro-ops); 88h to 8Bh are known only as L3 sizes and have no text.
constexpr CacheDescriptorRow kDescriptors[] = {
//  byte   L1 code  L1 data  L2      L3    text
    {0x01, "",      "",      "",     0,    "01 Code TLB, 4K pages, 4 ways, 32 entries"},
    {0x02, "",      "",      "",     0,    "02 Code TLB, 4M pages, fully, 2 entries"},
    {0x03, "",      "",      "",     0,    "03 Data TLB, 4K pages, 4 ways, 64 entries"},
    {0x04, "",      "",      "",     0,    "04 Data TLB, 4M pages, 4 ways, 8 entries"},
    {0x06, "8",     "",      "",     0,    "06h Code L1 cache, 8 KB, 4 ways, 32 byte lines"},
    {0x08, "16",    "",      "",     0,    "08h Code L1 cache, 16 KB, 4 ways, 32 byte lines"},
    {0x0A, "",      "8",     "",     0,    "0Ah Data L1 cache, 8 KB, 2 ways, 32 byte lines"},
    {0x0C, "",      "16",    "",     0,    "0Ch Data L1 cache, 16 KB, 4 ways, 32 byte lines"},
    {0x22, "",      "",      "",     512,  "22h Code and data L3 cache, 512 KB, 4 ways (!), 64 byte lines, sectored "},
    {0x23, "",      "",      "",     1024, "23h Code and data L3 cache, 1024 KB, 8 ways, 64 byte lines, sectored "},
    {0x25, "",      "",      "",     2048, "25h Code and data L3 cache, 2048 KB, 8 ways, 64 byte lines, sectored"},
    {0x29, "",      "",      "",     4096, "29h Code and data L3 cache, 4096 KB, 8 ways, 64 byte lines, sectored"},
    {0x40, "",      "",      "",     0,    "40h No integrated L2 cache (P6 core) or L3 cache (P4 core)"},
    {0x41, "",      "",      "128",  0,    "41h Code and data L2 cache, 128 KB, 4 ways, 32 byte lines"},
    {0x42, "",      "",      "256",  0,    "42h Code and data L2 cache, 256 KB, 4 ways, 32 byte lines"},
    {0x43, "",      "",      "512",  0,    "43h Code and data L2 cache, 512 KB, 4 ways, 32 byte lines"},
    {0x44, "",      "",      "1024", 0,    "44h Code and data L2 cache, 1024 KB, 4 ways, 32 byte lines"},
    {0x45, "",      "",      "2048", 0,    "45h Code and data L2 cache, 2048 KB, 4 ways, 32 byte lines"},
    {0x50, "",      "",      "",     0,    "50h Code TLB, 4K/4M/2M pages, fully, 64 entries"},
    {0x51, "",      "",      "",     0,    "51h Code TLB, 4K/4M/2M pages, fully, 128 entries"},
    {0x52, "",      "",      "",     0,    "52h Code TLB, 4K/4M/2M pages, fully, 256 entries"},
    {0x5B, "",      "",      "",     0,    "5Bh Data TLB, 4K/4M pages, fully, 64 entries"},
    {0x5C, "",      "",      "",     0,    "5Ch Data TLB, 4K/4M pages, fully, 128 entries"},
    {0x5D, "",      "",      "",     0,    "5Dh Data TLB, 4K/4M pages, fully, 256 entries"},
    {0x66, "",      "8",     "",     0,    "66h Data L1 cache, 8 KB, 4 ways, 64 byte lines, sectored"},
    {0x67, "",      "16",    "",     0,    "67h Data L1 cache, 16 KB, 4 ways, 64 byte lines, sectored"},
    {0x68, "",      "32",    "",     0,    "68h Data L1 cache, 32 KB, 4 ways, 64 byte lines, sectored"},
    {0x70, "12",    "",      "",     0,    "70h Trace L1 cache, 12 K\xB5" "OPs, 4 ways"},
    {0x71, "16",    "",      "",     0,    "71h Trace L1 cache, 16 K\xB5" "OPs, 4 ways"},
    {0x72, "32",    "",      "",     0,    "72h Trace L1 cache, 32 K\xB5" "OPs, 4 ways"},
    {0x79, "",      "",      "128",  0,    "79h Code and data L2 cache, 128 KB, 8 ways, 64 byte lines, sectored"},
    {0x7A, "",      "",      "256",  0,    "7Ah Code and data L2 cache, 256 KB, 8 ways, 64 byte lines, sectored"},
    {0x7B, "",      "",      "512",  0,    "7bh Code and Data L2 cache, 512 KB, 8 ways, 64 byte lines, sectored"},
    {0x7C, "",      "",      "1024", 0,    "7Ch Code and data L2 cache, 1024 KB, 8 ways, 64 byte lines, sectored"},
    {0x81, "",      "",      "128",  0,    "81h Code and data L2 cache, 128 KB, 8 ways, 32 byte lines"},
    {0x82, "",      "",      "256",  0,    "82h Code and data L2 cache, 256 KB, 8 ways, 32 byte lines"},
    {0x83, "",      "",      "512",  0,    "83h Code and data L2 cache, 512 KB, 8 ways, 32 byte lines"},
    {0x84, "",      "",      "1024", 0,    "84h Code and data L2 cache, 1024 KB, 8 ways, 32 byte lines"},
    {0x85, "",      "",      "2048", 0,    "85h Code and data L2 cache, 2048 KB, 8 ways, 32 byte lines"},
    {0x88, "",      "",      "",     2048, ""},
    {0x89, "",      "",      "",     4096, ""},
    {0x8A, "",      "",      "",     8192, ""},
    {0x8B, "",      "",      "",     3096, ""},  // reported as 3096, not 3072
};

// Associativity field values with a text; other values leave the text as it is.
constexpr AssociativityRow kAssociativity[] = {
//  value  L1 data      L1 code      L2 cache and L2 TLBs
    {0,    "",          "Disabled",  "L2 Off"},
    {1,    "",          "",          "Direct mapped"},
    {2,    "2-Way",     "2-Way",     "2-Way"},
    {4,    "4-Way",     "4-Way",     "4-Way"},
    {6,    "6-Way",     "6-Way",     "8-Way"},
    {8,    "8-Way",     "8-Way",     "16-Way"},
    {15,   "Full-Way",  "Full-Way",  "Full-Way"},
};
// clang-format on

// A bit field of one CPUID register, stored as decimal text in a record field.
template <typename Record>
struct RegisterField {
    // Member pointer to the register that holds the field.
    std::uint32_t CpuidRegisters::*reg;
    int low_bit;
    // Field width in bits; at most 16 in the tables below, so the mask shift in Bits stays below
    // 32.
    int width;
    // Member pointer to the record's string that receives the field as decimal text.
    std::string Record::*field;
};

// clang-format off
constexpr RegisterField<AmdL1Record> kAmdL1Fields[] = {
    {&CpuidRegisters::eax, 24, 8, &AmdL1Record::L1DtlbLargeAssoc},
    {&CpuidRegisters::eax, 16, 8, &AmdL1Record::L1DtlbLargeEntries},
    {&CpuidRegisters::eax,  8, 8, &AmdL1Record::L1ItlbLargeAssoc},
    {&CpuidRegisters::eax,  0, 8, &AmdL1Record::L1ItlbLargeEntries},
    {&CpuidRegisters::ebx, 24, 8, &AmdL1Record::L1DtlbAssoc},
    {&CpuidRegisters::ebx, 16, 8, &AmdL1Record::L1DtlbEntries},
    {&CpuidRegisters::ebx,  8, 8, &AmdL1Record::L1ItlbAssoc},
    {&CpuidRegisters::ebx,  0, 8, &AmdL1Record::L1ItlbEntries},
    {&CpuidRegisters::ecx, 24, 8, &AmdL1Record::L1DataSizeKB},
    {&CpuidRegisters::ecx, 16, 8, &AmdL1Record::L1DataAssoc},
    {&CpuidRegisters::ecx,  8, 8, &AmdL1Record::L1DataLinesPerTag},
    {&CpuidRegisters::ecx,  0, 8, &AmdL1Record::L1DataLineSize},
    {&CpuidRegisters::edx, 24, 8, &AmdL1Record::L1CodeSizeKB},
    {&CpuidRegisters::edx, 16, 8, &AmdL1Record::L1CodeAssoc},
    {&CpuidRegisters::edx,  8, 8, &AmdL1Record::L1CodeLinesPerTag},
    {&CpuidRegisters::edx,  0, 8, &AmdL1Record::L1CodeLineSize},
};

// Reads only EBX and ECX. ECX 02004140h, for example, gives L2SizeKB "512", L2Assoc "4",
// L2LinesPerTag "1" and L2LineSize "64".
constexpr RegisterField<AmdL2Record> kAmdL2Fields[] = {
    {&CpuidRegisters::ebx, 28,  4, &AmdL2Record::L2DtlbAssoc},
    {&CpuidRegisters::ebx, 16, 12, &AmdL2Record::L2DtlbEntries},
    {&CpuidRegisters::ebx, 12,  4, &AmdL2Record::L2ItlbAssoc},
    {&CpuidRegisters::ebx,  0, 12, &AmdL2Record::L2ItlbEntries},
    {&CpuidRegisters::ecx, 16, 16, &AmdL2Record::L2SizeKB},
    {&CpuidRegisters::ecx, 12,  4, &AmdL2Record::L2Assoc},
    {&CpuidRegisters::ecx,  8,  4, &AmdL2Record::L2LinesPerTag},
    {&CpuidRegisters::ecx,  0,  8, &AmdL2Record::L2LineSize},
};
// clang-format on

// Leaf-2 descriptor bytes 1 to 7 and the record field holding each one's text.
struct DescriptorByte {
    std::uint32_t CpuidRegisters::*reg;
    int low_bit;
    std::string Leaf2Record::*text;
};

// The seven bytes are EAX bits 24, 16 and 8 and all four bytes of EDX. The lowest byte of EAX, EBX
// and ECX are not read. Entry n feeds DescriptorText(n+1).
constexpr DescriptorByte kDescriptorBytes[] = {
    {&CpuidRegisters::eax, 24, &Leaf2Record::DescriptorText1},
    {&CpuidRegisters::eax, 16, &Leaf2Record::DescriptorText2},
    {&CpuidRegisters::eax, 8, &Leaf2Record::DescriptorText3},
    {&CpuidRegisters::edx, 24, &Leaf2Record::DescriptorText4},
    {&CpuidRegisters::edx, 16, &Leaf2Record::DescriptorText5},
    {&CpuidRegisters::edx, 8, &Leaf2Record::DescriptorText6},
    {&CpuidRegisters::edx, 0, &Leaf2Record::DescriptorText7},
};
// Index 4 is the fifth entry, EDX bits 16 to 23.
constexpr std::size_t kByteSubstitutedIntoText1 = 4;  // byte 5

// Shifts the register down and masks width bits. For ECX 02004140h with low_bit 16 and width 16,
// the result is 200h, which is 512.
std::uint32_t Bits(const CpuidRegisters& regs, std::uint32_t CpuidRegisters::*reg, int low_bit, int width) {
    return (regs.*reg >> low_bit) & ((std::uint32_t{1} << width) - 1);
}

// The row of a descriptor byte, or nullptr when the table does not list it.
const CacheDescriptorRow* FindDescriptor(std::uint8_t byte) {
    // A linear search returning the first row with this byte. Each byte appears once in the table.
    for (const CacheDescriptorRow& row : kDescriptors) {
        if (row.byte == byte) return &row;
    }
    return nullptr;
}

// A lookup result replaces the previous value only when there is one.
void SetIfGiven(std::string& field, std::string_view value) {
    // An empty table entry never clears an earlier value.
    if (!value.empty()) field = value;
}

// Applies the descriptor rows of bytes 1 to 7 (nullptr: unlisted byte).
// Texts and the L1 and L2 sizes take the last byte that has one and otherwise
// stay as they were; the L3 size takes the first byte that has one, else 0.
void ApplyDescriptors(const std::array<const CacheDescriptorRow*, 7>& rows, Leaf2Record& out) {
    // The L3 size is cleared on every call. Once a row sets it non-zero it stays, so bytes 22h
    // then 25h give 512. A row with 0 leaves it open for a later byte.
    out.L3KB = 0;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const CacheDescriptorRow* row = rows[n];
        if (row == nullptr) continue;
        // The text goes to the field numbered after this byte's position, so byte n's text never
        // lands in another byte's field.
        SetIfGiven(out.*kDescriptorBytes[n].text, row->text);
        SetIfGiven(out.L1CodeKB, row->l1_code_kb);
        SetIfGiven(out.L1DataKB, row->l1_data_kb);
        SetIfGiven(out.L2KB, row->l2_kb);
        if (out.L3KB == 0) out.L3KB = row->l3_kb;
    }
    // An L2 cache descriptor in byte 5 also stands in the first text, in place
    // of byte 1's own.
    const CacheDescriptorRow* byte5 = rows[kByteSubstitutedIntoText1];
    // Applied after the loop, so it overrides byte 1's text. If byte 5 is 43h, DescriptorText1
    // becomes the 43h text whatever byte 1 held. A byte 5 row without an L2 size changes nothing.
    if (byte5 != nullptr && !byte5->l2_kb.empty()) out.DescriptorText1 = byte5->text;
}

template <typename Record, std::size_t N>
void StoreFields(const CpuidRegisters& regs, const RegisterField<Record> (&fields)[N], Record& out) {
    for (const RegisterField<Record>& f : fields) {
        // Every field is overwritten on each call. A width-8 value of 40h is stored as "64".
        out.*f.field = std::to_string(Bits(regs, f.reg, f.low_bit, f.width));
    }
}

// Sets `text` from the associativity column when the table gives `value` a
// text there; otherwise leaves it unchanged.
void SetAssociativityText(std::string& text, std::uint32_t value, std::string_view AssociativityRow::*column) {
    for (const AssociativityRow& row : kAssociativity) {
        // The scan does not stop at a match, but values are unique, so at most one row applies. An
        // empty cell, as for L1 data values 0 and 1, leaves the text unchanged.
        if (row.value == value) SetIfGiven(text, row.*column);
    }
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::uint32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return static_cast<std::uint32_t>(c - 'a' + 10);
}

}  // namespace

std::span<const CacheDescriptorRow> CacheDescriptorTable() { return kDescriptors; }

std::span<const AssociativityRow> AssociativityTable() { return kAssociativity; }

void DecodeLeaf2Descriptors() {
    // Executes the leaf directly through ExecuteCpuid, not from a recording.
    const CpuidRegisters regs = ExecuteCpuid(kLeafDescriptors);
    std::array<const CacheDescriptorRow*, 7> rows{};
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const DescriptorByte& b = kDescriptorBytes[n];
        // A byte the table does not list gives nullptr, which ApplyDescriptors skips.
        rows[n] = FindDescriptor(static_cast<std::uint8_t>(Bits(regs, b.reg, b.low_bit, 8)));
    }
    ApplyDescriptors(rows, Leaf2Result);
}

void DecodeAmdL1Info() {
    const CpuidRegisters regs = ExecuteCpuid(kLeafAmdL1);
    StoreFields(regs, kAmdL1Fields, AmdL1Result);
    // Takes the same bits that kAmdL1Fields stores as L1DataAssoc, ECX bits 16 to 23, and likewise
    // EDX bits 16 to 23 for the code cache below.
    SetAssociativityText(AmdL1Result.L1DataAssocText, Bits(regs, &CpuidRegisters::ecx, 16, 8),
                         &AssociativityRow::l1_data);
    SetAssociativityText(AmdL1Result.L1CodeAssocText, Bits(regs, &CpuidRegisters::edx, 16, 8),
                         &AssociativityRow::l1_code);
}

void DecodeAmdL2Info() {
    const CpuidRegisters regs = ExecuteCpuid(kLeafAmdL2);
    StoreFields(regs, kAmdL2Fields, AmdL2Result);
    // Both TLB associativity fields and the L2 cache use the table's l2 column.
    SetAssociativityText(AmdL2Result.L2DtlbAssocText, Bits(regs, &CpuidRegisters::ebx, 28, 4),
                         &AssociativityRow::l2);
    SetAssociativityText(AmdL2Result.L2ItlbAssocText, Bits(regs, &CpuidRegisters::ebx, 12, 4),
                         &AssociativityRow::l2);
    SetAssociativityText(AmdL2Result.L2AssocText, Bits(regs, &CpuidRegisters::ecx, 12, 4), &AssociativityRow::l2);
}

// Reads unsigned hexadecimal digits with no sign or prefix. Empty text, any other character (so
// "0x1F" too), or a value past 7FFFFFFFh gives 0, which is also the result for "0". "1F" gives 31.
// "80000000" stops at the eighth digit because 8000000h already exceeds 7FFFFFFh, while "7FFFFFFF"
// passes.
std::int32_t ParseHexOrZero(std::string_view text) {
    if (text.empty()) return 0;
    constexpr std::uint32_t kMax = std::numeric_limits<std::int32_t>::max();
    std::uint32_t value = 0;
    for (char c : text) {
        if (!IsHexDigit(c)) return 0;
        if (value > (kMax >> 4)) return 0;  // one more digit would pass 7FFFFFFFh
        value = (value << 4) | HexDigitValue(c);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace quintrel
