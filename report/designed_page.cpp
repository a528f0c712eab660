#include "report/designed_page.h"

#include <array>
#include <string_view>

namespace quintrel {
namespace {

// Leading and trailing blanks are part of the lines.
constexpr std::array<std::string_view, 35> kReportLines = {
    "<html>",
    "<head>",
    "  <title>Quintrel report</title>",
    "</head>",
    "<BODY BGCOLOR=\"#EFEFEF\" LINK=\"#0000FF\" VLINK=\"#800080\" TEXT=\"#000000\" TOPMARGIN=0 ",
    "LEFTMARGIN=0 MARGINWIDTH=0 MARGINHEIGHT=0>",
    "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0 WIDTH=485 NOF=LY>",
    " <TR VALIGN=TOP ALIGN=LEFT>",
    "<TD WIDTH=125 HEIGHT=20><IMG SRC=\"./clearpixel.gif\" WIDTH=125 HEIGHT=1 ",
    "BORDER=0></TD>",
    "</TR>",
    "<TR VALIGN=TOP ALIGN=LEFT>",
    "<TD COLSPAN=3></TD>",
    "<TD WIDTH=254 COLSPAN=2><P><FONT COLOR=\"#2A00FF\" SIZE=\"+3\">Quintrel",
    "report</FONT></TD>",
    "</TR>",
    "  <p><img src=\"cpuid.jpg\"></p>",
    "<TR VALIGN=TOP ALIGN=LEFT>",
    "<TD COLSPAN=5 HEIGHT=108></TD>",
    "</TR>",
    "<TR VALIGN=TOP ALIGN=LEFT>",
    "<TD></TD>",
    "<TD WIDTH=110 COLSPAN=3><P><B><FONT COLOR=\"#FF3300\">MMX-64 ",
    "bit</FONT></B></TD>",
    "<TD></TD>",
    "</TR>",
    "<TR VALIGN=TOP ALIGN=LEFT>",
    "<TD COLSPAN=5 HEIGHT=27></TD>",
    " </TR>",
    " <TR VALIGN=TOP ALIGN=LEFT>",
    "<TD></TD>",
    " </TR>",
    " </TABLE>",
    "</BODY>",
    "</html>",
};

}  // namespace

std::string ReportPageText() {
    std::string text;
    for (std::string_view line : kReportLines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string ClearPixelGif() {
    // GIF89a, 1 × 1, a two-entry colour table, a graphic control extension
    // marking colour 0 transparent, and one LZW-coded pixel of colour 0.
    static constexpr unsigned char kGif[] = {
        'G',  'I',  'F',  '8',  '9',  'a',                    // signature and version
        0x01, 0x00, 0x01, 0x00,                               // width 1, height 1
        0x80, 0x00, 0x00,                                     // global colour table of 2 entries
        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF,                   // black, white
        0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00,       // transparency on colour 0
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,  // image descriptor
        0x02, 0x02, 0x44, 0x01, 0x00,                         // LZW minimum code size 2, data
        0x3B,                                                 // trailer
    };
    return std::string(reinterpret_cast<const char*>(kGif), sizeof kGif);
}

}  // namespace quintrel
