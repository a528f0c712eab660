#include "capture/chart_export.h"

#include <stdexcept>

#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace quintrel {
namespace {

constexpr ChartPicture kLatency[] = {
    {"TabSheet4", "LatenceMMX.jpg"},         {"TabSheet5", "Latencefpu.jpg"},
    {"TabSheet6", "LatenceSSE.jpg"},         {"TabSheet7", "LatenceSSE2int.jpg"},
    {"TabSheet8", "LatenceSSE2fpu.jpg"},     {"TabSheet3", "Latence3DNOW.jpg"},
};

constexpr ChartPicture kThroughput[] = {
    {"TabSheet9", "InstprsecMMX.jpg"},       {"TabSheet11", "Instprsecfpu.jpg"},
    {"TabSheet12", "InstprsecSSE.jpg"},      {"TabSheet13", "InstprsecSSE2int.jpg"},
    {"TabSheet14", "InstprsecSSE2fpu.jpg"},  {"TabSheet15", "Instprsec3DNOW.jpg"},
};

// The picture of the page's active sub-page, with the page in view; none
// when that sub-page has no picture.
void SaveForPage(TScreenCapture& capture, Form& window, TabSheet& page, const PageControl& sub_pages,
                 std::span<const ChartPicture> pictures, std::vector<std::string>& written) {
    const std::string& active = sub_pages.ActivePage().Name();
    for (const ChartPicture& picture : pictures) {
        if (active != picture.tab_sheet) continue;
        page.OwnerPageControl().SetActivePage(page);
        window.RepaintNow();
        // The position is read at each capture: the window may have moved.
        const Bounds frame = window.GetBounds();
        capture.CaptureArea(frame.left, frame.left + kChartPictureWidth, frame.top,
                            frame.top + kChartPictureHeight, false);
        capture.Shot2().SaveToFile(picture.file);
        written.emplace_back(picture.file);
    }
}

}  // namespace

std::span<const ChartPicture> LatencyPictures() { return kLatency; }
std::span<const ChartPicture> ThroughputPictures() { return kThroughput; }

std::vector<std::string> ChartPictureFiles(std::string_view latency_sheet, std::string_view throughput_sheet) {
    std::vector<std::string> files;
    for (const ChartPicture& p : kLatency) {
        if (latency_sheet == p.tab_sheet) files.emplace_back(p.file);
    }
    for (const ChartPicture& p : kThroughput) {
        if (throughput_sheet == p.tab_sheet) files.emplace_back(p.file);
    }
    return files;
}

std::vector<std::string> ExportChartPictures(TScreenCapture& capture, Form& window, TabSheet& latency_page,
                                             const PageControl& latency, TabSheet& throughput_page,
                                             const PageControl& throughput) {
    PageControl& pages = latency_page.OwnerPageControl();
    if (&throughput_page.OwnerPageControl() != &pages) {
        throw std::logic_error("the two chart pages must be pages of one page control");
    }
    TabSheet& users_page = pages.ActivePage();
    const auto restore = [&] {
        if (&pages.ActivePage() != &users_page) {
            pages.SetActivePage(users_page);
            window.RepaintNow();
        }
    };
    capture.SetJPeg(true);
    std::vector<std::string> written;
    try {
        SaveForPage(capture, window, latency_page, latency, kLatency, written);
        SaveForPage(capture, window, throughput_page, throughput, kThroughput, written);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return written;
}

}  // namespace quintrel
