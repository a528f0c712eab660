// The chart picture export: two pictures of the main window's screen area,
// named after the sub-pages active in the two chart page controls.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/screen_capture.h"

namespace quintrel {

class Form;
class PageControl;
class TabSheet;

// A chart sub-page (its component name) and the file its picture goes to.
struct ChartPicture {
    const char* tab_sheet;
    const char* file;
};

// The sub-pages of "Inst. Latency" (PageControl2) and of "Inst pr sec"
// (PageControl3), in the order they are tested.
std::span<const ChartPicture> LatencyPictures();
std::span<const ChartPicture> ThroughputPictures();

// The size of every exported picture, from the window's outer top-left corner.
inline constexpr int kChartPictureWidth = 600;
inline constexpr int kChartPictureHeight = 610;

// The file names a click writes, in order, for the given active sub-pages;
// a sub-page not in its table contributes none.
std::vector<std::string> ChartPictureFiles(std::string_view latency_sheet, std::string_view throughput_sheet);

// Saves a picture of the window's screen area for each of the two chart
// pages, under the name of the sub-page active on it: `latency_page` (the
// "Inst. Latency" page, holding the sub-pages `latency`) and
// `throughput_page` ("Inst pr sec", holding `throughput`), both pages of the
// same page control. Each page is brought into view and drawn before its
// capture; the page the user had is in view again afterwards, also after a
// failure. Returns the names of the files written, in order. Throws on the
// first failure; a file written before it stays.
std::vector<std::string> ExportChartPictures(TScreenCapture& capture, Form& window, TabSheet& latency_page,
                                             const PageControl& latency, TabSheet& throughput_page,
                                             const PageControl& throughput);

}  // namespace quintrel
