// Random register values through the three decoders and random texts through
// ParseHexOrZero. Whatever the processor answers, every text the decoders
// produce is one of the table's texts, a decimal number where a number is
// expected, or empty; run in the sanitizer build this also shows the decoders
// never read or write out of bounds.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cpuinfo/cachedesc.h"
#include "cpuinfo/cpuid_source.h"

namespace quintrel {
namespace {

constexpr int kRounds = 100'000;
// Fixed seeds keep a failure reproducible.
constexpr unsigned kDecoderSeed = 20240611;
constexpr unsigned kParseSeed = 7351;

// Answers every leaf with the registers it was last given.
class FixedAnswer final : public CpuidSource {
public:
    bool Available() const override { return true; }
    CpuidRegisters Query(std::uint32_t, std::uint32_t) const override { return regs; }
    CpuidRegisters regs;
};

std::set<std::string> Column(std::string_view CacheDescriptorRow::*column) {
    std::set<std::string> texts{""};
    for (const CacheDescriptorRow& row : CacheDescriptorTable()) texts.insert(std::string(row.*column));
    return texts;
}

std::set<std::string> Column(std::string_view AssociativityRow::*column) {
    std::set<std::string> texts{""};
    for (const AssociativityRow& row : AssociativityTable()) texts.insert(std::string(row.*column));
    return texts;
}

// The field as the hexadecimal rendering defines it: the register as eight
// upper-case digits, the digits at [first, first + count), read as a number.
std::string FieldFromDigits(std::uint32_t reg, int first, int count) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", reg);
    return std::to_string(ParseHexOrZero(std::string_view(digits + first, static_cast<std::size_t>(count))));
}

std::uint32_t Word(std::mt19937& rng) { return static_cast<std::uint32_t>(rng()); }

// A register whose bytes are often descriptor bytes from the table.
std::uint32_t DescriptorRegister(std::mt19937& rng, const std::vector<std::uint8_t>& keys) {
    std::uint32_t reg = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t byte = (rng() % 2 == 0) ? keys[rng() % keys.size()] : Word(rng) & 0xFF;
        reg = (reg << 8) | byte;
    }
    return reg;
}

TEST(CacheDescriptorsRandomised, DecodersProduceOnlyKnownTextsAndNumbers) {
    const auto descriptor_texts = Column(&CacheDescriptorRow::text);
    const auto l1_code_sizes = Column(&CacheDescriptorRow::l1_code_kb);
    const auto l1_data_sizes = Column(&CacheDescriptorRow::l1_data_kb);
    const auto l2_sizes = Column(&CacheDescriptorRow::l2_kb);
    std::set<std::int32_t> l3_sizes{0};
    std::vector<std::uint8_t> keys;
    for (const CacheDescriptorRow& row : CacheDescriptorTable()) {
        if (row.l3_kb != 0) l3_sizes.insert(row.l3_kb);
        keys.push_back(row.byte);
    }
    const auto l1_data_assoc = Column(&AssociativityRow::l1_data);
    const auto l1_code_assoc = Column(&AssociativityRow::l1_code);
    const auto l2_assoc = Column(&AssociativityRow::l2);

    std::mt19937 rng(kDecoderSeed);
    FixedAnswer cpu;
    ScopedCpuidSource source(cpu);

    for (int round = 0; round < kRounds; ++round) {
        cpu.regs = {DescriptorRegister(rng, keys), Word(rng), Word(rng), DescriptorRegister(rng, keys)};
        DecodeLeaf2Descriptors();
        const Leaf2Record& d = Leaf2Result;
        for (const std::string* text : {&d.DescriptorText1, &d.DescriptorText2, &d.DescriptorText3,
                                        &d.DescriptorText4, &d.DescriptorText5, &d.DescriptorText6,
                                        &d.DescriptorText7}) {
            ASSERT_TRUE(descriptor_texts.count(*text)) << "\"" << *text << "\"";
        }
        ASSERT_TRUE(l1_code_sizes.count(d.L1CodeKB)) << d.L1CodeKB;
        ASSERT_TRUE(l1_data_sizes.count(d.L1DataKB)) << d.L1DataKB;
        ASSERT_TRUE(l2_sizes.count(d.L2KB)) << d.L2KB;
        ASSERT_TRUE(l3_sizes.count(d.L3KB)) << d.L3KB;

        const CpuidRegisters r1{Word(rng), Word(rng), Word(rng), Word(rng)};
        cpu.regs = r1;
        DecodeAmdL1Info();
        const AmdL1Record& a = AmdL1Result;
        const std::string* l1_fields[] = {
            &a.L1DtlbLargeAssoc, &a.L1DtlbLargeEntries, &a.L1ItlbLargeAssoc, &a.L1ItlbLargeEntries,
            &a.L1DtlbAssoc,      &a.L1DtlbEntries,      &a.L1ItlbAssoc,      &a.L1ItlbEntries,
            &a.L1DataSizeKB,     &a.L1DataAssoc,        &a.L1DataLinesPerTag, &a.L1DataLineSize,
            &a.L1CodeSizeKB,     &a.L1CodeAssoc,        &a.L1CodeLinesPerTag, &a.L1CodeLineSize};
        const std::uint32_t l1_regs[] = {r1.eax, r1.ebx, r1.ecx, r1.edx};
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(*l1_fields[i], FieldFromDigits(l1_regs[i / 4], (i % 4) * 2, 2)) << "field " << i;
        }
        ASSERT_TRUE(l1_data_assoc.count(a.L1DataAssocText)) << a.L1DataAssocText;
        ASSERT_TRUE(l1_code_assoc.count(a.L1CodeAssocText)) << a.L1CodeAssocText;

        const CpuidRegisters r2{Word(rng), Word(rng), Word(rng), Word(rng)};
        cpu.regs = r2;
        DecodeAmdL2Info();
        const AmdL2Record& b = AmdL2Result;
        ASSERT_EQ(b.L2DtlbAssoc, FieldFromDigits(r2.ebx, 0, 1));
        ASSERT_EQ(b.L2DtlbEntries, FieldFromDigits(r2.ebx, 1, 3));
        ASSERT_EQ(b.L2ItlbAssoc, FieldFromDigits(r2.ebx, 4, 1));
        ASSERT_EQ(b.L2ItlbEntries, FieldFromDigits(r2.ebx, 5, 3));
        ASSERT_EQ(b.L2SizeKB, FieldFromDigits(r2.ecx, 0, 4));
        ASSERT_EQ(b.L2Assoc, FieldFromDigits(r2.ecx, 4, 1));
        ASSERT_EQ(b.L2LinesPerTag, FieldFromDigits(r2.ecx, 5, 1));
        ASSERT_EQ(b.L2LineSize, FieldFromDigits(r2.ecx, 6, 2));
        for (const std::string* text : {&b.L2DtlbAssocText, &b.L2ItlbAssocText, &b.L2AssocText}) {
            ASSERT_TRUE(l2_assoc.count(*text)) << *text;
        }
    }
}

// The value of text as hexadecimal, or 0: an independent reading for texts of
// at most twelve characters.
std::int32_t ExpectedHex(const std::string& text) {
    if (text.empty() || text.size() > 12) return 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    }
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value <= 0x7FFFFFFF ? static_cast<std::int32_t>(value) : 0;
}

TEST(CacheDescriptorsRandomised, ParseHexOrZeroOnRandomTexts) {
    const std::string alphabet = "0123456789abcdefABCDEF0000gGxX -+$.\t";
    std::mt19937 rng(kParseSeed);
    for (int round = 0; round < kRounds; ++round) {
        std::string text(rng() % 13, '\0');
        for (char& c : text) {
            c = (rng() % 16 == 0) ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
        }
        ASSERT_EQ(ParseHexOrZero(text), ExpectedHex(text)) << "\"" << text << "\"";
    }
}

}  // namespace
}  // namespace quintrel
