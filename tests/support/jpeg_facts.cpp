/*
 * Decodes and inspects JPEG files the program writes. DecodeJpegFile decodes a whole file to RGB
 * with libjpeg, turning any libjpeg error into an empty image through setjmp and longjmp.
 * ParseJpeg walks the marker segments itself and gathers header facts: JFIF density, quantization
 * tables in natural order, frame size and sampling, restart and scan counts. ExpectProgramJpeg
 * checks those facts against fixed expectations: baseline coding, 2 by 2 sampling for the first
 * component and 1 by 1 for the others, one scan, and the standard tables scaled for quality 90.
 */
#include "support/jpeg_facts.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace quintrel::test {
namespace {

// Natural, row-major position of each coefficient in the order a quantization table stores them,
// used when ParseJpeg reads a table.
constexpr std::array<int, 64> kZigzagToNatural = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct DecodeErrors {
    // The libjpeg error manager must come first, so the pointer libjpeg holds to it can be cast
    // back to the whole struct in OnDecodeError.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's error exit must not return; this jumps back to the setjmp in Decode.
void OnDecodeError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<DecodeErrors*>(cinfo->err)->jump, 1); }

// The libjpeg calls, free of objects with destructors so that the error jump
// skips nothing. False on any error.
bool Decode(jpeg_decompress_struct& cinfo, DecodeErrors& errors, const std::string& bytes, RgbImage& out) {
    // setjmp returns 0 when first called and nonzero after OnDecodeError jumps here, which turns
    // any libjpeg error into false.
    if (setjmp(errors.jump) != 0) return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    // Three bytes per pixel, matching the JCS_RGB output asked for above.
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The row pointer is set to the next unread scanline; one row is read per call.
        JSAMPROW row = out.pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

}  // namespace

RgbImage DecodeJpegFile(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    // A missing or empty file gives an empty image without calling libjpeg.
    if (bytes.empty()) return {};
    jpeg_decompress_struct cinfo{};
    DecodeErrors errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnDecodeError;
    RgbImage out;
    const bool ok = Decode(cinfo, errors, bytes, out);
    // The destroy runs on both paths, also after a jump out of the middle of a decode.
    jpeg_destroy_decompress(&cinfo);
    return ok ? out : RgbImage{};
}

JpegFacts ParseJpeg(const std::string& file) {
    JpegFacts f;
    // at() throws on a read past the end, so a truncated file ends the parse with an exception
    // instead of reading beyond the string.
    auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(file.at(i))); };
    auto word = [&](std::size_t i) { return byte(i) << 8 | byte(i + 1); };
    f.soi = byte(0) == 0xFF && byte(1) == 0xD8;
    std::size_t pos = 2;
    // A segment needs four bytes, its marker and its two-byte length; the length counts itself but
    // not the marker, hence the step of 2 + len at the end.
    while (pos + 4 <= file.size()) {
        EXPECT_EQ(byte(pos), 0xFF) << "marker expected at " << pos;
        const int marker = byte(pos + 1);
        const std::size_t len = static_cast<std::size_t>(word(pos + 2));
        const std::size_t body = pos + 4;
        // The density unit lies after the five-byte identifier and two version bytes, followed by
        // the two-byte X and Y densities.
        if (marker == 0xE0 && file.compare(body, 5, std::string("JFIF\0", 5)) == 0) {
            f.jfif = true;
            f.density_unit = byte(body + 7);
            f.x_density = word(body + 8);
            f.y_density = word(body + 10);
        } else if (marker == 0xDB) {
            // A segment may hold several tables of 65 bytes each: one byte of precision and table
            // number, then 64 values.
            for (std::size_t t = body; t < pos + 2 + len; t += 65) {
                EXPECT_EQ(byte(t) >> 4, 0) << "8-bit table expected";
                std::array<int, 64> natural{};
                for (int k = 0; k < 64; ++k) natural[kZigzagToNatural[k]] = byte(t + 1 + k);
                f.quant[byte(t) & 15] = natural;
            }
        } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            f.sof_marker = marker;
            f.height = word(body + 1);
            f.width = word(body + 3);
            const int n = byte(body + 5);
            for (int c = 0; c < n; ++c) {
                const std::size_t p = body + 6 + 3 * c;
                // Component id, horizontal and vertical sampling from the high and low nibble, and
                // its quantization table number.
                f.components.push_back({byte(p), byte(p + 1) >> 4, byte(p + 1) & 15});
                f.component_tables.push_back(byte(p + 2));
            }
        } else if (marker == 0xDD) {
            ++f.dri_count;
        } else if (marker == 0xDA) {
            ++f.sos_count;
            // Skip the entropy-coded data to the end of image.
            f.eoi = byte(file.size() - 2) == 0xFF && byte(file.size() - 1) == 0xD9;
            break;
        }
        pos += 2 + len;
    }
    return f;
}

const std::array<int, 64> kStandardLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40, 57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const std::array<int, 64> kStandardChrominance = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Each value is scaled to 20 percent and rounded: 16 becomes (320 + 50) / 100 = 3, 99 becomes 20,
// and a result of 0 is raised to 1.
std::array<int, 64> AtQuality90(const std::array<int, 64>& base) {
    std::array<int, 64> out{};
    for (int i = 0; i < 64; ++i) out[i] = std::clamp((base[i] * 20 + 50) / 100, 1, 255);
    return out;
}

void ExpectProgramJpeg(const std::string& file, int width, int height) {
    // ParseJpeg reads bytes 0 to 3 unconditionally, so a shorter file is stopped here.
    ASSERT_GT(file.size(), 4u) << "not a JPEG file";
    const JpegFacts f = ParseJpeg(file);
    EXPECT_TRUE(f.soi);
    EXPECT_TRUE(f.eoi);
    EXPECT_EQ(f.sof_marker, 0xC0) << "baseline sequential";
    EXPECT_EQ(f.width, width);
    EXPECT_EQ(f.height, height);
    ASSERT_EQ(f.components.size(), 3u);
    // The first component is sampled 2 by 2 and the other two 1 by 1.
    EXPECT_EQ(f.components[0][1], 2);
    EXPECT_EQ(f.components[0][2], 2);
    for (int c = 1; c < 3; ++c) {
        EXPECT_EQ(f.components[c][1], 1);
        EXPECT_EQ(f.components[c][2], 1);
    }
    EXPECT_TRUE(f.jfif);
    // A unit of 0 with densities 1 and 1 gives only a square pixel aspect, no resolution.
    EXPECT_EQ(f.density_unit, 0);
    EXPECT_EQ(f.x_density, 1);
    EXPECT_EQ(f.y_density, 1);
    EXPECT_EQ(f.dri_count, 0) << "no restart markers";
    EXPECT_EQ(f.sos_count, 1) << "sequential: one scan";
    ASSERT_EQ(f.component_tables.size(), 3u);
    // Each component's table number must refer to a table the file defines, before at() is used
    // below.
    ASSERT_EQ(f.quant.count(f.component_tables[0]), 1u);
    ASSERT_EQ(f.quant.count(f.component_tables[1]), 1u);
    ASSERT_EQ(f.quant.count(f.component_tables[2]), 1u);
    EXPECT_EQ(f.quant.at(f.component_tables[0]), AtQuality90(kStandardLuminance));
    EXPECT_EQ(f.quant.at(f.component_tables[1]), AtQuality90(kStandardChrominance));
    EXPECT_EQ(f.quant.at(f.component_tables[2]), AtQuality90(kStandardChrominance));
}

std::string ReadBytes(const std::filesystem::path& path) {
    // Read in binary so no byte is changed; a file that cannot be opened gives an empty string,
    // which DecodeJpegFile turns into an empty image.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace quintrel::test
