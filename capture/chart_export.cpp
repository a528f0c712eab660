#include "capture/chart_export.h"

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

// Captures the window's area for each picture whose sub-page is the active one.
void SaveForActivePage(TScreenCapture& capture, const Form& window, const PageControl& pages,
                       std::span<const ChartPicture> pictures) {
    const std::string& active = pages.ActivePage().Name();
    for (const ChartPicture& picture : pictures) {
        if (active != picture.tab_sheet) continue;
        // The position is read at each capture: the window may have moved.
        const Bounds frame = window.GetBounds();
        capture.CaptureArea(frame.left, frame.left + kChartPictureWidth, frame.top,
                            frame.top + kChartPictureHeight, false);
        capture.Shot2().SaveToFile(picture.file);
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

void ExportChartPictures(TScreenCapture& capture, const Form& window, const PageControl& latency,
                         const PageControl& throughput) {
    capture.SetJPeg(true);
    SaveForActivePage(capture, window, latency, kLatency);
    SaveForActivePage(capture, window, throughput, kThroughput);
}

}  // namespace quintrel
