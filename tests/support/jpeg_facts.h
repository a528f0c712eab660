// Reading JPEG files the way a strict viewer would: the markers, read
// without libjpeg, and the settings every picture of the program must have.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "capture/jpeg_encoder.h"

namespace quintrel::test {

// What the markers of a JPEG file say.
struct JpegFacts {
    bool soi = false;
    bool eoi = false;
    int sof_marker = 0;  // 0xC0 = baseline sequential
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 3>> components;  // id, horizontal, vertical sampling
    std::vector<int> component_tables;           // quantisation table per component
    bool jfif = false;
    int density_unit = -1;
    int x_density = 0;
    int y_density = 0;
    std::map<int, std::array<int, 64>> quant;  // natural order
    int dri_count = 0;
    int sos_count = 0;
};

// Reports malformed markers as test failures.
JpegFacts ParseJpeg(const std::string& file);

// The example tables of the JPEG standard (Annex K), natural order.
extern const std::array<int, 64> kStandardLuminance;
extern const std::array<int, 64> kStandardChrominance;
// A table scaled as libjpeg scales it for quality 90 (a factor of 20 %),
// limited to baseline values.
std::array<int, 64> AtQuality90(const std::array<int, 64>& base);

// Checks, as test failures, that the bytes are a JPEG file as the program
// writes them: baseline JFIF of width × height, three components sampled
// 2x2, 1x1, 1x1, no density unit at 1:1, libjpeg's quality-90 tables, one
// scan, no restart markers.
void ExpectProgramJpeg(const std::string& file, int width, int height);

// The pixels of a JPEG file, decoded by libjpeg; an empty picture when the
// file cannot be read or decoded.
RgbImage DecodeJpegFile(const std::filesystem::path& path);

// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

}  // namespace quintrel::test
