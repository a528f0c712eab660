// The fixed files of the designed HTML report: "report.htm", which shows the
// window pictures the capture takes, and the spacer picture it refers to.
#pragma once

#include <string>

namespace quintrel {

// "report.htm": 35 fixed lines of ASCII, each ended by CR LF.
std::string ReportPageText();

// "clearpixel.gif": a 1 × 1 transparent GIF, the spacer the page refers to.
std::string ClearPixelGif();

}  // namespace quintrel
