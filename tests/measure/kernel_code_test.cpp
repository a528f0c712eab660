// Reads the machine code of every kernel back (objdump on the measure library)
// and compares its timed region, from the start reading to the end reading,
// with the instruction sequence the kernel must execute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "measure/kernels.h"

namespace quintrel {
namespace {

using Listing = std::vector<std::string>;

struct Instruction {
    std::uint64_t address = 0;
    std::string text;  // "movd mm0,DWORD PTR [rsp+0x4]", blanks collapsed
};

// Every function of the library: symbol -> instructions.
std::map<std::string, std::vector<Instruction>> Disassemble() {
    const std::filesystem::path library =
        std::filesystem::path(QUINTREL_BINARY_DIR) / "measure" / "libquintrel_measure.a";
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() /
        ("quintrel_kernels_" + std::to_string(std::random_device{}()) + ".txt");
    const std::string command = "objdump -d -M intel --no-show-raw-insn '" + library.string() +
                                "' > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(output);
    if (status != 0) {
        ADD_FAILURE() << "objdump (binutils) failed: " << command << "\n" << text.str();
        return {};
    }

    // "0000000000000030 <quintrel_MmxPaddd>:" starts a function,
    // "  30:\tpaddd  mm0,mm1" is an instruction.
    std::map<std::string, std::vector<Instruction>> functions;
    std::vector<Instruction>* current = nullptr;
    std::string line;
    while (std::getline(text, line)) {
        const auto open = line.find(" <");
        if (open != std::string::npos && line.size() > 2 && line.ends_with(">:")) {
            current = &functions[line.substr(open + 2, line.size() - open - 4)];
            continue;
        }
        const auto colon = line.find(":\t");
        if (current == nullptr || colon == std::string::npos) {
            continue;
        }
        const std::string address = line.substr(0, colon);
        const auto digits = address.find_first_not_of(' ');
        if (digits == std::string::npos ||
            address.find_first_not_of("0123456789abcdef", digits) != std::string::npos) {
            continue;
        }
        std::string body = line.substr(colon + 2);
        body = body.substr(0, body.find('#'));  // objdump's address comments
        std::string collapsed;
        for (char c : body) {
            if (c == '\t' || c == ' ') {
                if (!collapsed.empty() && collapsed.back() != ' ') {
                    collapsed += ' ';
                }
            } else {
                collapsed += c;
            }
        }
        while (!collapsed.empty() && collapsed.back() == ' ') {
            collapsed.pop_back();
        }
        current->push_back({std::stoull(address.substr(digits), nullptr, 16), collapsed});
    }
    return functions;
}

// The target of "jne 30 <quintrel_MmxPaddd+0x30>".
std::optional<std::uint64_t> BranchTarget(const std::string& text) {
    const auto blank = text.find(' ');
    if (text.empty() || text[0] != 'j' || blank == std::string::npos ||
        text.find(" <", blank) == std::string::npos) {
        return std::nullopt;
    }
    return std::stoull(text.substr(blank + 1), nullptr, 16);
}

bool IsPadding(const std::string& text) {
    return text.find("nop") != std::string::npos || text == "xchg ax,ax";
}

// The timed region as text: the instructions after the start reading (RDTSC
// and the three instructions that join EDX:EAX into r8) up to the end RDTSC,
// without alignment padding. The loop head is marked "loop:", the backward
// branch reads "jne loop", memory operands are named [a], [b], ... in order
// of first use.
Listing TimedRegion(const std::vector<Instruction>& code) {
    std::size_t first = code.size();
    std::size_t last = code.size();
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i].text == "rdtsc") {
            if (first == code.size()) {
                first = i;
            } else if (last == code.size()) {
                last = i;
            }
        }
    }
    if (last == code.size()) {
        return {"<no two RDTSC instructions>"};
    }
    const Listing reading = {"shl rdx,0x20", "or rax,rdx", "mov r8,rax"};
    for (std::size_t k = 0; k < reading.size(); ++k) {
        if (first + 1 + k >= last || code[first + 1 + k].text != reading[k]) {
            return {"<start reading not followed by the join into r8>"};
        }
    }

    std::set<std::uint64_t> loop_heads;
    for (std::size_t i = first + 4; i < last; ++i) {
        if (const auto target = BranchTarget(code[i].text)) {
            loop_heads.insert(*target);
        }
    }

    Listing listing;
    std::map<std::string, std::string> memory_names;
    for (std::size_t i = first + 4; i < last; ++i) {
        const Instruction& in = code[i];
        if (loop_heads.count(in.address) != 0) {
            listing.push_back("loop:");
        }
        if (IsPadding(in.text)) {
            continue;
        }
        if (const auto target = BranchTarget(in.text)) {
            listing.push_back(in.text.substr(0, in.text.find(' ')) +
                              (*target <= in.address ? " loop" : " forward"));
            continue;
        }
        std::string text = in.text;
        for (auto open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
            const auto close = text.find(']', open);
            const std::string operand = text.substr(open, close - open + 1);
            const auto [it, inserted] = memory_names.try_emplace(
                operand, "[" + std::string(1, static_cast<char>('a' + memory_names.size())) + "]");
            text.replace(open, operand.size(), it->second);
        }
        listing.push_back(text);
    }
    return listing;
}

Listing Join(std::initializer_list<Listing> parts) {
    Listing all;
    for (const Listing& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// before the loop | loop: add ecx,1; cmp ecx,iterations; body; jnz | after
Listing CountingUp(const Listing& before, const Listing& body, const Listing& after) {
    return Join({before, {"xor ecx,ecx", "loop:", "add ecx,0x1", "cmp ecx,edi"}, body,
                 {"jne loop"}, after});
}

// before the loop | ecx = iterations; loop: body; dec ecx; jnz | after
Listing CountingDown(const Listing& before, const Listing& body, const Listing& after) {
    return Join({before, {"mov ecx,edi", "loop:"}, body, {"dec ecx", "jne loop"}, after});
}

const Listing kMovdMm = {"movd mm0,DWORD PTR [a]", "movd mm1,DWORD PTR [b]"};
const Listing kEmmsMovdMm = {"emms", "movd mm0,DWORD PTR [a]", "movd mm1,DWORD PTR [b]"};
const Listing kPackedSingle = {"xorps xmm0,xmm0", "movlps xmm0,QWORD PTR [a]", "xorps xmm1,xmm1",
                               "movlps xmm1,QWORD PTR [b]"};
const Listing kScalarSingle = {"movss xmm0,DWORD PTR [a]", "movss xmm1,DWORD PTR [b]"};
const Listing kMovdXmm = {"movd xmm0,DWORD PTR [a]", "movd xmm1,DWORD PTR [b]"};
const Listing kMovqXmm = {"movq xmm0,QWORD PTR [a]", "movq xmm1,QWORD PTR [b]"};

const std::map<std::string, Listing>& ExpectedTimedRegions() {
    static const std::map<std::string, Listing> expected = {
        {"MmxPaddd", CountingDown(kMovdMm, {"paddd mm0,mm1"}, {"emms"})},
        {"MmxPaddw", CountingDown(kMovdMm, {"paddw mm0,mm1"}, {"emms"})},
        {"MmxPsubusw", CountingUp(kEmmsMovdMm, {"psubusw mm0,mm1"}, {"emms"})},
        {"MmxPsubb", CountingUp(kEmmsMovdMm, {"psubb mm0,mm1"}, {"emms"})},
        {"MmxPmulhw", CountingUp(kEmmsMovdMm, {"pmulhw mm0,mm1"}, {"emms"})},
        {"MmxPmullw", CountingUp(kEmmsMovdMm, {"pmullw mm0,mm1"}, {"emms"})},

        {"FpuFadd", CountingUp({}, {"fld QWORD PTR [a]", "fadd QWORD PTR [a]", "fstp QWORD PTR [b]"}, {})},
        {"FpuFsub", CountingUp({}, {"fld DWORD PTR [a]", "fsub DWORD PTR [a]", "fstp DWORD PTR [b]"}, {})},
        {"FpuFmul", CountingUp({}, {"fld DWORD PTR [a]", "fmul DWORD PTR [a]", "fstp DWORD PTR [b]"}, {})},
        {"FpuFsqrt", CountingUp({}, {"fld QWORD PTR [a]", "fsqrt", "fstp QWORD PTR [a]"}, {})},
        {"FpuFdiv", CountingUp({}, {"fld QWORD PTR [a]", "fdiv QWORD PTR [a]", "fstp QWORD PTR [a]"}, {})},

        // The square-root kernels load their registers before the start reading.
        {"ThreeDNowSqrt15",
         CountingUp({}, {"pfrsqrt mm1,mm0", "punpckldq mm0,mm0", "pfmul mm0,mm1"}, {"emms"})},
        {"ThreeDNowSqrt24",
         CountingUp({},
                    {"pfrsqrt mm1,mm0", "movq mm2,mm1", "pfmul mm1,mm1", "punpckldq mm0,mm0",
                     "pfrsqit1 mm1,mm0", "pfrcpit2 mm1,mm2", "pfmul mm0,mm1"},
                    {"emms"})},
        {"ThreeDNowPfadd",
         CountingUp({"emms", "movq mm0,QWORD PTR [a]", "movq mm1,QWORD PTR [b]"}, {"pfadd mm0,mm1"},
                    {"emms"})},
        {"ThreeDNowDiv14",
         CountingUp({"emms"},
                    {"movd mm0,DWORD PTR [a]", "pfrcp mm0,mm0", "movq mm2,QWORD PTR [b]",
                     "pfmul mm2,mm0"},
                    {"emms"})},
        {"ThreeDNowPfsub", CountingUp(kEmmsMovdMm, {"pfsub mm0,mm1"}, {"emms"})},
        {"ThreeDNowPfmul", CountingUp(kEmmsMovdMm, {"pfmul mm0,mm1"}, {"emms"})},

        {"SseAddps", CountingUp(kPackedSingle, {"addps xmm0,xmm1"}, {})},
        {"SseSubps", CountingUp(kPackedSingle, {"subps xmm0,xmm1"}, {})},
        {"SseMulps", CountingUp(kPackedSingle, {"mulps xmm0,xmm1"}, {})},
        {"SseDivps", CountingUp(kPackedSingle, {"divps xmm0,xmm1"}, {})},
        {"SseSqrtps", CountingUp(kPackedSingle, {"sqrtps xmm0,xmm1"}, {})},
        {"SseAddss", CountingUp(kScalarSingle, {"addss xmm0,xmm1"}, {})},
        {"SseSubss", CountingUp(kScalarSingle, {"subss xmm0,xmm1"}, {})},
        {"SseMulss", CountingUp(kScalarSingle, {"mulss xmm0,xmm1"}, {})},
        {"SseDivss", CountingUp(kScalarSingle, {"divss xmm0,xmm1"}, {})},
        {"SseSqrtss", CountingUp(kScalarSingle, {"sqrtss xmm0,xmm1"}, {})},

        {"Sse2MmxPaddq", CountingUp(kMovdMm, {"paddq mm0,mm1"}, {"emms"})},
        {"Sse2MmxPsubq", CountingUp(kMovdMm, {"psubq mm0,mm1"}, {"emms"})},
        {"Sse2MmxPmuludq", CountingUp(kMovdMm, {"pmuludq mm0,mm1"}, {"emms"})},
        {"Sse2XmmPaddb", CountingUp(kMovdXmm, {"paddb xmm0,xmm1"}, {})},
        {"Sse2XmmPaddq", CountingUp(kMovdXmm, {"paddq xmm0,xmm1"}, {})},
        {"Sse2XmmPsubb", CountingUp(kMovdXmm, {"psubb xmm0,xmm1"}, {})},
        {"Sse2XmmPsubq", CountingUp(kMovdXmm, {"psubq xmm0,xmm1"}, {})},
        {"Sse2XmmPmulhuw", CountingUp(kMovdXmm, {"pmulhuw xmm0,xmm1"}, {})},
        {"Sse2XmmPmuludq", CountingUp(kMovdXmm, {"pmuludq xmm0,xmm1"}, {})},
        {"Sse2Addpd", CountingUp(kMovqXmm, {"addpd xmm0,xmm1"}, {})},
        {"Sse2Addsd", CountingUp(kMovqXmm, {"addsd xmm0,xmm1"}, {})},
        {"Sse2Subpd", CountingUp(kMovqXmm, {"subpd xmm0,xmm1"}, {})},
        {"Sse2Subsd", CountingUp(kMovqXmm, {"subsd xmm0,xmm1"}, {})},
        {"Sse2Mulpd", CountingUp(kMovqXmm, {"mulpd xmm0,xmm1"}, {})},
        {"Sse2Mulsd", CountingUp(kMovqXmm, {"mulsd xmm0,xmm1"}, {})},
        {"Sse2Divpd", CountingUp(kMovqXmm, {"divpd xmm0,xmm1"}, {})},
        {"Sse2Divsd", CountingUp(kMovqXmm, {"divsd xmm0,xmm1"}, {})},
        {"Sse2Sqrtpd", CountingUp(kMovqXmm, {"sqrtpd xmm0,xmm1"}, {})},
        {"Sse2Sqrtsd", CountingUp(kMovqXmm, {"sqrtsd xmm0,xmm1"}, {})},
    };
    return expected;
}

TEST(KernelCode, TimedRegionOfEveryKernelIsTheSpecifiedSequence) {
    const auto functions = Disassemble();
    ASSERT_FALSE(functions.empty());
    const auto& expected = ExpectedTimedRegions();
    for (const KernelEntry& entry : kKernelTable) {
        if (entry.run == nullptr) {
            continue;
        }
        const std::string name(entry.name);
        SCOPED_TRACE(name);
        const auto code = functions.find("quintrel_" + name);
        ASSERT_NE(code, functions.end()) << "no function quintrel_" << name << " in the library";
        const auto wanted = expected.find(name);
        ASSERT_NE(wanted, expected.end()) << "no expected sequence for this kernel";
        EXPECT_EQ(TimedRegion(code->second), wanted->second);
    }
}

TEST(KernelCode, OnlyTheDiv24SlotHasNoKernel) {
    for (const KernelEntry& entry : kKernelTable) {
        EXPECT_EQ(entry.run == nullptr, entry.id == KernelId::ThreeDNowDiv24) << entry.name;
    }
}

}  // namespace
}  // namespace quintrel
