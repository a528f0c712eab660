// Every generated loop, disassembled by objdump (binutils) and compared with
// its row of the form table: the form's instruction `copies` times with the
// row's mnemonic and operand shape, nothing in the body but the form, its
// closer and the row's helpers; the latency loop a chain through one
// destination, the throughput loop spread over independent destinations.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forms/form_table.h"
#include "forms/loop_generator.h"
#include "support/temp_directory.h"

namespace quintrel {
namespace {

// One disassembled instruction: its byte offset within the loop's code, its mnemonic, and its
// operands in Intel order, destination first.
struct Instruction {
    std::size_t offset = 0;
    std::string mnemonic;
    std::vector<std::string> operands;
};

// Strips trailing spaces and newlines and leading spaces only. Tabs stay, but the regex in
// Disassemble has already split on them.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// Writes the code to a file, runs objdump on it as raw x86-64 bytes in Intel syntax, and parses
// each instruction line. Error output is merged into the text. Any line that does not match is
// dropped, so a failed objdump gives an empty list and the dec check fails later.
std::vector<Instruction> Disassemble(const std::vector<std::uint8_t>& code, const std::filesystem::path& file) {
    {
        // The inner block closes the stream, so every byte is on disk before objdump reads the
        // file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(code.data()), static_cast<std::streamsize>(code.size()));
    }
    const std::string command = "objdump -D -b binary -m i386:x86-64 -M intel " + file.string() + " 2>&1";
    std::string text;
    // If popen fails, text stays empty, and so does the returned list.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        pclose(pipe);
    }
    std::vector<Instruction> out;
    std::istringstream lines(text);
    std::string line;
    // "  4a:\tc5 fc 58 c7          \tvaddps ymm0,ymm0,ymm15"
    static const std::regex shape(R"(^\s*([0-9a-f]+):\t[^\t]*\t(.*)$)");
    while (std::getline(lines, line)) {
        std::smatch m;
        // Header and label lines such as the section start have no tab after "offset:" and are
        // skipped.
        if (!std::regex_match(line, m, shape)) continue;
        Instruction instruction;
        // Offsets are hexadecimal, from the start of loop.code, and are compared with
        // loop.body_begin and loop.body_end.
        instruction.offset = std::stoul(m[1], nullptr, 16);
        std::string body = Trim(m[2]);
        const std::size_t space = body.find(' ');
        instruction.mnemonic = body.substr(0, space);
        if (space != std::string::npos) {
            std::string rest = Trim(body.substr(space));
            std::string operand;
            // Operands are split at every comma. Intel memory operands such as "QWORD PTR
            // [rsi+rax*8]" contain no comma, so they stay whole.
            for (char c : rest) {
                if (c == ',') {
                    instruction.operands.push_back(Trim(operand));
                    operand.clear();
                } else {
                    operand.push_back(c);
                }
            }
            // The last operand has no comma after it, so it is added once the scan ends.
            if (!Trim(operand).empty()) instruction.operands.push_back(Trim(operand));
        }
        out.push_back(instruction);
    }
    return out;
}

// The operand's shape as the table writes it: "ymm", "r64", "m64", "imm8",
// "zmm{k}", "st(i)".
std::string ShapeOf(const std::string& operand) {
    // Splits a trailing run of brace groups from the register. Only masking ({k…}) and zeroing
    // ({z}) are kept: "zmm1{k1}{z}" gives "zmm{k}{z}", and other decorations are dropped.
    static const std::regex decorated(R"(^([^{]+)((\{[^}]*\})*)$)");
    std::smatch m;
    std::string base = operand;
    std::string decoration;
    if (std::regex_match(operand, m, decorated)) {
        base = m[1];
        const std::string decorations = m[2];
        if (decorations.find("{k") != std::string::npos) decoration += "{k}";
        if (decorations.find("{z}") != std::string::npos) decoration += "{z}";
    }
    // r\d+ takes r8 to r15 as 64-bit, and their 32-bit names end in d (r8d). Trying r64 first
    // cannot catch r8d, because that pattern must end in a digit.
    static const std::regex vector(R"(^([xyz]mm)\d+$)"), mmx(R"(^mm\d$)"), mask(R"(^k\d$)"),
        st(R"(^st\(\d\)$)"), r64(R"(^(r[a-ds][xip]|r[sd]i|rbp|rsp|r\d+)$)"), r32(R"(^(e[a-ds][xip]|e[sd]i|ebp|esp|r\d+d)$)"),
        imm(R"(^(0x[0-9a-f]+|\d+)$)");
    if (std::regex_match(base, m, vector)) return std::string(m[1]) + decoration;
    if (std::regex_match(base, mmx)) return "mm";
    if (std::regex_match(base, mask)) return "k";
    // A bare "st" is the top of the x87 stack and gets its own shape, apart from "st(i)".
    if (base == "st") return "st";
    if (std::regex_match(base, st)) return "st(i)";
    if (std::regex_match(base, r64)) return "r64";
    if (std::regex_match(base, r32)) return "r32";
    // Every plain number is reported as imm8, whatever its width.
    if (std::regex_match(base, imm)) return "imm8";
    if (base.starts_with("QWORD PTR")) return "m64";
    if (base.starts_with("DWORD PTR")) return "m32";
    // An operand of unknown shape comes back as "?" plus its text, so a failed comparison shows
    // the raw operand.
    return "?" + base;
}

// One name per register, whatever width the operand reads: "v3" for xmm3,
// ymm3 and zmm3, "rax" for eax, "st0" for st.
std::string RegisterOf(const std::string& operand) {
    // For example, "zmm3{k1}" gives "v3", "r9d" gives "r9", "eax" gives "rax" and "st(2)" gives
    // "st2". Anything else loses its braces, so "k1{k2}" gives "k1", and a memory operand comes
    // back whole.
    static const std::regex vector(R"(^[xyz]mm(\d+).*$)"), st(R"(^st\((\d)\)$)"), high(R"(^(r\d+)d$)");
    static const std::map<std::string, std::string> low32 = {{"eax", "rax"}, {"ebx", "rbx"}, {"ecx", "rcx"},
                                                               {"edx", "rdx"}, {"esi", "rsi"}, {"edi", "rdi"},
                                                               {"ebp", "rbp"}};
    std::smatch m;
    if (std::regex_match(operand, m, vector)) return "v" + std::string(m[1]);
    if (operand == "st") return "st0";
    if (std::regex_match(operand, m, st)) return "st" + std::string(m[1]);
    if (std::regex_match(operand, m, high)) return m[1];
    if (auto it = low32.find(operand); it != low32.end()) return it->second;
    const std::size_t brace = operand.find('{');
    return operand.substr(0, brace);
}

// Splits on the separator, trims each word and drops empty ones, so "a; ;b" gives "a" and "b".
std::vector<std::string> Words(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == separator) {
            if (!Trim(word).empty()) out.push_back(Trim(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!Trim(word).empty()) out.push_back(Trim(word));
    return out;
}

// The mnemonics of a closer, in order: "sbb eax, eax; movd xmm0, eax" -> sbb, movd.
std::vector<std::string> CloserMnemonics(Closer closer) {
    std::vector<std::string> out;
    // Each part's mnemonic is its text up to the first space, or the whole part when it has no
    // space.
    for (const std::string& part : Words(CloserText(closer), ';')) out.push_back(part.substr(0, part.find(' ')));
    return out;
}

// The row's operand shape with implicit operands written as their kind:
// "xmm, xmm, <xmm0>" reads "xmm, xmm, xmm".
std::vector<std::string> RowShape(const InstructionForm& form) {
    std::vector<std::string> out;
    for (std::string operand : Words(form.operands, ',')) {
        // For "<xmm0>", the first digit is at index 4, so substr(1, 3) gives "xmm".
        if (operand.starts_with("<")) operand = operand.substr(1, operand.find_first_of("0123456789") - 1);
        out.push_back(operand);
    }
    return out;
}

// Whether the instruction reads its destination register besides its
// listed sources: the two-operand legacy forms (op dst, src), the
// accumulating and table-overwriting VEX and EVEX forms, merge masking.
// The others must list the destination among their sources to chain.
bool ReadsItsDestination(const Instruction& instruction) {
    // Accumulating forms read their destination as an addend or a table. The second set holds
    // integer instructions whose destination is written without being read.
    static const std::set<std::string> accumulating = {"vfmadd231ps", "vfmadd231pd", "vpermt2d",   "vpternlogd",
                                                       "vpdpbusd",    "vpmadd52luq", "vdpbf16ps"};
    static const std::set<std::string> vex_general = {"andn", "blsr", "pdep", "pext", "shlx", "mulx",
                                                      "popcnt", "lzcnt", "tzcnt", "mov"};
    const std::string& m = instruction.mnemonic;
    if (accumulating.count(m) != 0) return true;
    // Merge masking keeps the unmasked elements of the destination, so it reads it, while zeroing
    // ({z}) does not. The caller checks beforehand that operands has at least two entries.
    if (instruction.operands[0].find("{k") != std::string::npos &&
        instruction.operands[0].find("{z}") == std::string::npos) {
        return true;
    }
    // Legacy SSE, MMX, 3DNow!, x87 and integer forms write over their first operand.
    const bool legacy = !m.starts_with("v") && !m.starts_with("k") && vex_general.count(m) == 0 &&
                        !m.starts_with("sqrt") && !m.starts_with("round") && m != "aesimc" && m != "pfrsqrt" &&
                        m != "pfrcp";
    return legacy;
}

// The test runs once with LoopKind::Latency and once with LoopKind::Throughput.
class LoopDisassembly : public ::testing::TestWithParam<LoopKind> {};

TEST_P(LoopDisassembly, EveryLoopHoldsItsRowsFormAndNothingElse) {
    const LoopKind kind = GetParam();
    const bool latency = kind == LoopKind::Latency;
    // Each kind gets its own directory, so the two instantiations never write to the same
    // loop.bin.
    test::WorkingDirectory directory(latency ? "forms_latency" : "forms_throughput");
    for (const InstructionForm& form : InstructionForms()) {
        SCOPED_TRACE(std::string(form.id) + (latency ? " latency" : " throughput"));
        // Every row of the table is generated and disassembled in turn, and each one overwrites
        // loop.bin.
        const GeneratedLoop loop = GenerateLoop(form, kind);
        const std::vector<Instruction> all = Disassemble(loop.code, directory.Path() / "loop.bin");
        std::vector<Instruction> body;
        bool dec_follows = false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The body is the half-open range from body_begin to body_end. The instruction at
            // body_end must be dec rdi, followed directly by jne.
            if (all[i].offset >= loop.body_begin && all[i].offset < loop.body_end) body.push_back(all[i]);
            if (all[i].offset == loop.body_end) {
                dec_follows = all[i].mnemonic == "dec" && all[i].operands == std::vector<std::string>{"rdi"} &&
                              i + 1 < all.size() && all[i + 1].mnemonic == "jne";
            }
        }
        EXPECT_TRUE(dec_follows) << "the body is not closed by dec rdi; jne";

        // Only latency loops carry the closer. There, every copy after the first must be preceded
        // by the closer's complete mnemonic sequence.
        const std::vector<std::string> closer = latency ? CloserMnemonics(form.closer) : std::vector<std::string>{};
        const std::vector<std::string> helpers = Words(form.helpers, ' ');
        std::vector<Instruction> copies;
        std::size_t expect_closer = 0;
        // Each instruction is copied by value, so the pclmul rewrite below leaves the body
        // untouched.
        for (Instruction instruction : body) {
            // objdump names PCLMULQDQ by its immediate: pclmullqlqdq is pclmulqdq ..., 0x0.
            static const std::regex clmul(R"(^(v?)pclmul[lh]q[lh]qdq$)");
            std::smatch clmul_match;
            if (std::regex_match(instruction.mnemonic, clmul_match, clmul)) {
                // This restores the table's mnemonic and adds an immediate, so the operand shape
                // matches the row's imm8.
                instruction.mnemonic = std::string(clmul_match[1]) + "pclmulqdq";
                instruction.operands.push_back("0x0");
            }
            // Closer mnemonics are counted only after the first copy and only in order. One that
            // arrives out of order falls through and is checked as the form or as a helper.
            if (expect_closer < closer.size() && !copies.empty() && instruction.mnemonic == closer[expect_closer]) {
                ++expect_closer;
                continue;
            }
            if (instruction.mnemonic == form.mnemonic) {
                if (!copies.empty()) {
                    // When a later copy arrives, the closer must be complete since the previous
                    // copy; the count then restarts at zero.
                    EXPECT_EQ(expect_closer, closer.size()) << "a copy of the form without its closer before it";
                }
                expect_closer = 0;
                copies.push_back(instruction);
                continue;
            }
            const bool helper = std::find(helpers.begin(), helpers.end(), instruction.mnemonic) != helpers.end();
            EXPECT_TRUE(helper) << "unexpected instruction in the body: " << instruction.mnemonic;
        }
        // The closer must also follow the last copy, because it feeds the next pass through the
        // loop.
        EXPECT_EQ(expect_closer, closer.size()) << "the last copy lacks its closer";
        // A failed ASSERT returns from the whole test, so after a wrong count the remaining rows
        // are not checked.
        ASSERT_EQ(copies.size(), static_cast<std::size_t>(loop.copies));

        std::set<std::string> destinations;
        for (const Instruction& copy : copies) {
            std::vector<std::string> shape;
            for (const std::string& operand : copy.operands) shape.push_back(ShapeOf(operand));
            std::vector<std::string> expected = RowShape(form);
            // Sorting makes "st(i), st" and "st, st(i)" compare equal.
            if (form.registers == RegisterKind::X87) {  // st(i), st is the same form turned round
                std::sort(shape.begin(), shape.end());
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(shape, expected) << copy.mnemonic;
            // Destinations are compared by register name, so xmm3, ymm3 and zmm3 count as one.
            if (!copy.operands.empty()) destinations.insert(RegisterOf(copy.operands[0]));
        }

        if (latency) {
            // One destination; it is read by the next copy (directly or through
            // the closer), so the copies form a chain.
            EXPECT_LE(destinations.size(), 1u);
            const Instruction& first = copies.front();
            // The chain is checked only where the form itself must carry it. That excludes closer
            // chains, forms with an independent variant and instructions that read their
            // destination anyway. The destination must then appear among the listed sources.
            if (form.chain != ChainKind::Closer && first.operands.size() >= 2 && form.independent == nullptr &&
                !ReadsItsDestination(first)) {
                std::set<std::string> sources;
                for (std::size_t i = 1; i < first.operands.size(); ++i) sources.insert(RegisterOf(first.operands[i]));
                const bool memory = form.values == OperandValues::Pointer;
                const std::string chained =
                    memory ? first.operands[1].substr(first.operands[1].find('[') + 1, 3) : RegisterOf(first.operands[0]);
                EXPECT_TRUE(memory ? chained == RegisterOf(first.operands[0]) : sources.count(chained) == 1)
                    << "the destination is not a source of the next copy";
            }
        } else if (form.independent == nullptr) {
            // The throughput loop must use exactly loop.destinations distinct registers, between 6
            // and 12.
            EXPECT_EQ(destinations.size(), static_cast<std::size_t>(loop.destinations));
            EXPECT_GE(loop.destinations, 6);
            EXPECT_LE(loop.destinations, 12);
            // No copy reads another copy's destination.
            for (const Instruction& copy : copies) {
                const std::string own = RegisterOf(copy.operands[0]);
                for (std::size_t i = 1; i < copy.operands.size(); ++i) {
                    const std::string reg = RegisterOf(copy.operands[i]);
                    // A source may be the copy's own destination, as in a two-operand form, but
                    // never another copy's destination.
                    EXPECT_TRUE(reg == own || destinations.count(reg) == 0)
                        << copy.mnemonic << " reads " << reg << ", another copy's destination";
                }
            }
        }
    }
}

// The name generator gives the instantiations the readable suffixes Latency and Throughput.
INSTANTIATE_TEST_SUITE_P(Forms, LoopDisassembly, ::testing::Values(LoopKind::Latency, LoopKind::Throughput),
                         [](const auto& info) { return info.param == LoopKind::Latency ? "Latency" : "Throughput"; });

}  // namespace
}  // namespace quintrel
