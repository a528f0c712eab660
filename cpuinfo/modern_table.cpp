// The modern processor table: processors after the legacy tables' era, by
// vendor, display family and display model, with a stepping range or a
// brand-string pattern where the signature alone cannot tell. The first row
// that applies answers, so a narrower row stands before the wider one. A row
// that asks for traits (what the processor reports beyond its signature and
// brand) always has a row without them after it: whether a processor is
// named at all never depends on them.
//
// Facts from the vendors' public documents (Intel's model list of the
// Software Developer's Manual, volume 4, and its product documents;
// AMD's revision guides and processor programming references) and public
// codename lists.
#include "cpuinfo/identify.h"

namespace quintrel {
namespace {

constexpr ModernVendor I = ModernVendor::Intel;
// A marks the AMD rows. Their family column is written in decimal while the section headings use
// hex, so 0Fh is 15, 10h is 16, 15h is 21, 16h is 22, 17h is 23, 19h is 25 and 1Ah is 26.
constexpr ModernVendor A = ModernVendor::Amd;
// H is used only by the Hygon row, whose family 24 is the 18h named in its heading. Its models 00h
// to 02h carry the same Zen microarchitecture and 14 nm process as AMD's family 23 model 01h rows.
constexpr ModernVendor H = ModernVendor::Hygon;
// Z marks both the VIA/Centaur and the Zhaoxin rows, in display families 6 and 7. For family 6
// model 0Fh the "zhaoxin" brand row stands ahead of the Nano row, so a brand the pattern accepts
// is named ZX-C, with an empty process field; any other brand falls to Nano.
constexpr ModernVendor Z = ModernVendor::CentaurZhaoxin;

// Each row reads: vendor, display family, first and last display model, first and last stepping
// (both inclusive; 0 to 15 spans every four-bit stepping), a brand pattern of lower-case
// alternatives split by "|", then name, codename, microarchitecture, process and optional trait
// flags. Take Intel family 6 model 55h at stepping 6: the 0-to-4 rows are passed over, the "core"
// row for steppings 5 to 7 answers if its pattern accepts the brand, and otherwise the Xeon
// Cascade Lake row does. On the Core 2 trait rows, a four-core part that also reports direct cache
// access is named Kentsfield, because that row comes first.
constexpr ModernRow kRows[] = {
    // vendor family models       steppings brand                  name            codename            microarchitecture          process
    // Intel family 6: Pentium M and Core 2.
    {I, 6,  0x09, 0x09, 0, 15, "",                          "Pentium M",    "Banias",           "Pentium M",               "130 nm"},
    {I, 6,  0x0D, 0x0D, 0, 15, "",                          "Pentium M",    "Dothan",           "Pentium M",               "90 nm"},
    {I, 6,  0x0E, 0x0E, 0, 15, "xeon",                      "Xeon",         "Sossaman",         "Enhanced Pentium M",      "65 nm"},
    {I, 6,  0x0E, 0x0E, 0, 15, "",                          "Core",         "Yonah",            "Enhanced Pentium M",      "65 nm"},
    {I, 6,  0x0F, 0x0F, 0, 15, "xeon cpu 51|xeon cpu e51|xeon cpu l51|xeon cpu x51|xeon cpu 30",   "Xeon",         "Woodcrest",        "Core",                    "65 nm"},
    {I, 6,  0x0F, 0x0F, 0, 15, "xeon cpu e53|xeon cpu l53|xeon cpu x53|xeon cpu 53|xeon cpu x32|xeon cpu 32",   "Xeon",         "Clovertown",       "Core",                    "65 nm"},
    {I, 6,  0x0F, 0x0F, 0, 15, "xeon cpu e72|xeon cpu l72|xeon cpu x72|xeon cpu e73|xeon cpu l73|xeon cpu x73",   "Xeon",         "Tigerton",         "Core",                    "65 nm"},
    {I, 6,  0x0F, 0x0F, 0, 15, "quad",                      "Core 2 Quad",  "Kentsfield",       "Core",                    "65 nm"},
    {I, 6,  0x0F, 0x0F, 0, 15, "cpu t|cpu l|cpu u|cpu x7",  "Core 2",       "Merom",            "Core",                    "65 nm"},
    {I, 6,  0x0F, 0x0F, 0, 15, "core2|pentium|celeron",     "Core 2",       "Conroe",           "Core",                    "65 nm"},
    // Engineering samples ("Genuine Intel(R) CPU") do not name the product;
    // what the processor reports tells the die and platform: four cores are
    // two dies in one package, the Xeon DP platforms report direct cache
    // access, the mobile parts C3 sub-states in leaf 5 (the desktop parts
    // stop at C2).
    {I, 6,  0x0F, 0x0F, 0, 15, "",                          "Core 2 Quad",  "Kentsfield",       "Core",                    "65 nm", kTraitFourCores},
    {I, 6,  0x0F, 0x0F, 0, 15, "",                          "Xeon",         "Woodcrest",        "Core",                    "65 nm", kTraitDirectCacheAccess},
    {I, 6,  0x0F, 0x0F, 0, 15, "",                          "Core 2",       "Merom",            "Core",                    "65 nm", kTraitMobileCStates},
    {I, 6,  0x0F, 0x0F, 0, 15, "",                          "Core 2",       "Conroe",           "Core",                    "65 nm"},
    {I, 6,  0x15, 0x15, 0, 15, "",                          "EP80579",      "Tolapai",          "Pentium M",               "90 nm"},
    {I, 6,  0x16, 0x16, 0, 15, "",                          "Celeron",      "Merom-L",          "Core",                    "65 nm"},
    {I, 6,  0x17, 0x17, 0, 15, "quad",                      "Core 2 Quad",  "Yorkfield",        "Penryn",                  "45 nm"},
    {I, 6,  0x17, 0x17, 0, 15, "xeon cpu x54|xeon cpu e54|xeon cpu l54", "Xeon", "Harpertown",  "Penryn",                  "45 nm"},
    {I, 6,  0x17, 0x17, 0, 15, "cpu e7|cpu e8|cpu e5|xeon", "Core 2 Duo",   "Wolfdale",         "Penryn",                  "45 nm"},
    {I, 6,  0x17, 0x17, 0, 15, "",                          "Core 2",       "Penryn",           "Penryn",                  "45 nm"},
    {I, 6,  0x1D, 0x1D, 0, 15, "",                          "Xeon",         "Dunnington",       "Penryn",                  "45 nm"},
    // Nehalem and Westmere.
    {I, 6,  0x1A, 0x1A, 0, 15, "xeon",                      "Xeon",         "Gainestown",       "Nehalem",                 "45 nm"},
    {I, 6,  0x1A, 0x1A, 0, 15, "core",                      "Core i7",      "Bloomfield",       "Nehalem",                 "45 nm"},
    {I, 6,  0x1A, 0x1A, 0, 15, "",                          "Core i7",      "Nehalem",          "Nehalem",                 "45 nm"},
    {I, 6,  0x1E, 0x1E, 0, 15, "cpu q|xeon",                "Core i7",      "Clarksfield",      "Nehalem",                 "45 nm"},
    {I, 6,  0x1E, 0x1E, 0, 15, "",                          "Core i7",      "Lynnfield",        "Nehalem",                 "45 nm"},
    {I, 6,  0x1F, 0x1F, 0, 15, "",                          "Core i7",      "Auburndale",       "Nehalem",                 "45 nm"},
    {I, 6,  0x2E, 0x2E, 0, 15, "",                          "Xeon",         "Beckton",          "Nehalem",                 "45 nm"},
    {I, 6,  0x25, 0x25, 0, 15, "cpu m|cpu u",               "Core",         "Arrandale",        "Westmere",                "32 nm"},
    {I, 6,  0x25, 0x25, 0, 15, "",                          "Core",         "Clarkdale",        "Westmere",                "32 nm"},
    {I, 6,  0x2C, 0x2C, 0, 15, "xeon",                      "Xeon",         "Westmere-EP",      "Westmere",                "32 nm"},
    {I, 6,  0x2C, 0x2C, 0, 15, "",                          "Core i7",      "Gulftown",         "Westmere",                "32 nm"},
    {I, 6,  0x2F, 0x2F, 0, 15, "",                          "Xeon",         "Westmere-EX",      "Westmere",                "32 nm"},
    // Sandy Bridge to Broadwell.
    {I, 6,  0x2A, 0x2A, 0, 15, "",                          "Core",         "Sandy Bridge",     "Sandy Bridge",            "32 nm"},
    {I, 6,  0x2D, 0x2D, 0, 15, "xeon",                      "Xeon",         "Sandy Bridge-EP",  "Sandy Bridge",            "32 nm"},
    {I, 6,  0x2D, 0x2D, 0, 15, "",                          "Core i7",      "Sandy Bridge-E",   "Sandy Bridge",            "32 nm"},
    {I, 6,  0x3A, 0x3A, 0, 15, "",                          "Core",         "Ivy Bridge",       "Ivy Bridge",              "22 nm"},
    {I, 6,  0x3E, 0x3E, 0, 15, "xeon",                      "Xeon",         "Ivy Bridge-EP",    "Ivy Bridge",              "22 nm"},
    {I, 6,  0x3E, 0x3E, 0, 15, "",                          "Core i7",      "Ivy Bridge-E",     "Ivy Bridge",              "22 nm"},
    {I, 6,  0x3C, 0x3C, 0, 15, "",                          "Core",         "Haswell",          "Haswell",                 "22 nm"},
    {I, 6,  0x45, 0x45, 0, 15, "",                          "Core",         "Haswell",          "Haswell",                 "22 nm"},
    {I, 6,  0x46, 0x46, 0, 15, "",                          "Core",         "Crystal Well",     "Haswell",                 "22 nm"},
    {I, 6,  0x3F, 0x3F, 0, 15, "xeon",                      "Xeon",         "Haswell-EP",       "Haswell",                 "22 nm"},
    {I, 6,  0x3F, 0x3F, 0, 15, "",                          "Core i7",      "Haswell-E",        "Haswell",                 "22 nm"},
    {I, 6,  0x3D, 0x3D, 0, 15, "",                          "Core",         "Broadwell",        "Broadwell",               "14 nm"},
    {I, 6,  0x47, 0x47, 0, 15, "",                          "Core",         "Broadwell-H",      "Broadwell",               "14 nm"},
    {I, 6,  0x4F, 0x4F, 0, 15, "xeon",                      "Xeon",         "Broadwell-EP",     "Broadwell",               "14 nm"},
    {I, 6,  0x4F, 0x4F, 0, 15, "",                          "Core i7",      "Broadwell-E",      "Broadwell",               "14 nm"},
    {I, 6,  0x56, 0x56, 0, 15, "",                          "Xeon",         "Broadwell-DE",     "Broadwell",               "14 nm"},
    // Skylake and the processors built on its core.
    {I, 6,  0x4E, 0x4E, 0, 15, "",                          "Core",         "Skylake",          "Skylake",                 "14 nm"},
    {I, 6,  0x5E, 0x5E, 0, 15, "",                          "Core",         "Skylake",          "Skylake",                 "14 nm"},
    {I, 6,  0x55, 0x55, 0, 4,  "core",                      "Core i9",      "Skylake-X",        "Skylake",                 "14 nm"},
    {I, 6,  0x55, 0x55, 0, 4,  "",                          "Xeon",         "Skylake-SP",       "Skylake",                 "14 nm"},
    {I, 6,  0x55, 0x55, 5, 7,  "core",                      "Core i9",      "Cascade Lake-X",   "Cascade Lake",            "14 nm"},
    {I, 6,  0x55, 0x55, 5, 7,  "",                          "Xeon",         "Cascade Lake",     "Cascade Lake",            "14 nm"},
    {I, 6,  0x55, 0x55, 10, 11, "",                         "Xeon",         "Cooper Lake",      "Cooper Lake",             "14 nm"},
    {I, 6,  0x8E, 0x8E, 9, 9,  "8100y|8200y|8210y|8500y",   "Core",         "Amber Lake",       "Skylake",                 "14 nm"},
    {I, 6,  0x8E, 0x8E, 9, 9,  "",                          "Core",         "Kaby Lake",        "Skylake",                 "14 nm"},
    {I, 6,  0x8E, 0x8E, 10, 10, "",                         "Core",         "Kaby Lake R",      "Skylake",                 "14 nm"},
    {I, 6,  0x8E, 0x8E, 11, 11, "",                         "Core",         "Whiskey Lake",     "Skylake",                 "14 nm"},
    {I, 6,  0x8E, 0x8E, 12, 12, "0y",                       "Core",         "Amber Lake",       "Skylake",                 "14 nm"},
    {I, 6,  0x8E, 0x8E, 12, 12, "",                         "Core",         "Comet Lake",       "Skylake",                 "14 nm"},
    {I, 6,  0x9E, 0x9E, 0, 9,  "",                          "Core",         "Kaby Lake",        "Skylake",                 "14 nm"},
    {I, 6,  0x9E, 0x9E, 10, 15, "",                         "Core",         "Coffee Lake",      "Skylake",                 "14 nm"},
    {I, 6,  0xA5, 0xA6, 0, 15, "",                          "Core",         "Comet Lake",       "Skylake",                 "14 nm"},
    {I, 6,  0xA7, 0xA7, 0, 15, "",                          "Core",         "Rocket Lake",      "Cypress Cove",            "14 nm"},
    // Ice Lake to the current cores.
    {I, 6,  0x66, 0x66, 0, 15, "",                          "Core",         "Cannon Lake",      "Palm Cove",               "10 nm"},
    {I, 6,  0x7D, 0x7E, 0, 15, "",                          "Core",         "Ice Lake",         "Sunny Cove",              "10 nm"},
    {I, 6,  0x6A, 0x6A, 0, 15, "",                          "Xeon",         "Ice Lake-SP",      "Sunny Cove",              "10 nm"},
    {I, 6,  0x6C, 0x6C, 0, 15, "",                          "Xeon",         "Ice Lake-D",       "Sunny Cove",              "10 nm"},
    {I, 6,  0x8A, 0x8A, 0, 15, "",                          "Core",         "Lakefield",        "Sunny Cove + Tremont",    "10 nm"},
    {I, 6,  0x8C, 0x8D, 0, 15, "",                          "Core",         "Tiger Lake",       "Willow Cove",             "10 nm"},
    {I, 6,  0x8F, 0x8F, 0, 15, "",                          "Xeon",         "Sapphire Rapids",  "Golden Cove",             "Intel 7"},
    {I, 6,  0xCF, 0xCF, 0, 15, "",                          "Xeon",         "Emerald Rapids",   "Raptor Cove",             "Intel 7"},
    {I, 6,  0xAD, 0xAE, 0, 15, "",                          "Xeon",         "Granite Rapids",   "Redwood Cove",            "Intel 3"},
    {I, 6,  0xAF, 0xAF, 0, 15, "",                          "Xeon",         "Sierra Forest",    "Crestmont",               "Intel 3"},
    {I, 6,  0x97, 0x97, 0, 15, "",                          "Core",         "Alder Lake",       "Golden Cove + Gracemont", "Intel 7"},
    {I, 6,  0x9A, 0x9A, 0, 15, "",                          "Core",         "Alder Lake",       "Golden Cove + Gracemont", "Intel 7"},
    {I, 6,  0xBE, 0xBE, 0, 15, "",                          "Intel N",      "Alder Lake-N",     "Gracemont",               "Intel 7"},
    // Model BFh is the Alder Lake die sold as 13th and 14th generation parts.
    {I, 6,  0xBF, 0xBF, 0, 15, "",                          "Core",         "Raptor Lake",      "Golden Cove + Gracemont", "Intel 7"},
    {I, 6,  0xB7, 0xB7, 0, 15, "core 3 2|core 5 2|core 7 2|core 9 2", "Core", "Bartlett Lake", "Raptor Cove + Gracemont", "Intel 7"},
    {I, 6,  0xB7, 0xB7, 0, 15, "",                          "Core",         "Raptor Lake",      "Raptor Cove + Gracemont", "Intel 7"},
    // Bartlett Lake's die with performance cores only.
    {I, 6,  0xD7, 0xD7, 0, 15, "",                          "Core",         "Bartlett Lake",    "Raptor Cove",             "Intel 7"},
    {I, 6,  0xBA, 0xBA, 0, 15, "",                          "Core",         "Raptor Lake",      "Raptor Cove + Gracemont", "Intel 7"},
    {I, 6,  0xAA, 0xAC, 0, 15, "",                          "Core Ultra",   "Meteor Lake",      "Redwood Cove + Crestmont", "Intel 4"},
    // The Core Ultra 200U parts: Meteor Lake's cores on an Intel 3 compute tile.
    {I, 6,  0xB5, 0xB5, 0, 15, "",                          "Core Ultra",   "Arrow Lake-U",     "Redwood Cove + Crestmont", "Intel 3"},
    {I, 6,  0xBD, 0xBD, 0, 15, "",                          "Core Ultra",   "Lunar Lake",       "Lion Cove + Skymont",     "TSMC N3B"},
    {I, 6,  0xC5, 0xC6, 0, 15, "",                          "Core Ultra",   "Arrow Lake",       "Lion Cove + Skymont",     "TSMC N3B"},
    {I, 6,  0xCC, 0xCC, 0, 15, "",                          "Core Ultra",   "Panther Lake",     "Cougar Cove + Darkmont",  "Intel 18A"},
    {I, 6,  0xD5, 0xD5, 0, 15, "",                          "Core",         "Wildcat Lake",     "Cougar Cove + Darkmont",  "Intel 18A"},
    // The Atom line.
    {I, 6,  0x1C, 0x1C, 10, 10, "",                         "Atom",         "Pineview",         "Bonnell",                 "45 nm"},
    {I, 6,  0x1C, 0x1C, 0, 15, "atom cpu z|atom z",         "Atom",         "Silverthorne",     "Bonnell",                 "45 nm"},
    {I, 6,  0x1C, 0x1C, 0, 15, "",                          "Atom",         "Diamondville",     "Bonnell",                 "45 nm"},
    {I, 6,  0x26, 0x26, 0, 15, "atom cpu e6|atom e6",       "Atom",         "Tunnel Creek",     "Bonnell",                 "45 nm"},
    {I, 6,  0x26, 0x26, 0, 15, "",                          "Atom",         "Lincroft",         "Bonnell",                 "45 nm"},
    {I, 6,  0x27, 0x27, 0, 15, "",                          "Atom",         "Penwell",          "Saltwell",                "32 nm"},
    {I, 6,  0x35, 0x35, 0, 15, "",                          "Atom",         "Cloverview",       "Saltwell",                "32 nm"},
    {I, 6,  0x36, 0x36, 0, 15, "atom cpu s12|atom s12",     "Atom",         "Centerton",        "Saltwell",                "32 nm"},
    {I, 6,  0x36, 0x36, 0, 15, "",                          "Atom",         "Cedarview",        "Saltwell",                "32 nm"},
    {I, 6,  0x37, 0x37, 0, 15, "",                          "Atom",         "Bay Trail",        "Silvermont",              "22 nm"},
    {I, 6,  0x4A, 0x4A, 0, 15, "",                          "Atom",         "Merrifield",       "Silvermont",              "22 nm"},
    {I, 6,  0x4D, 0x4D, 0, 15, "",                          "Atom",         "Avoton",           "Silvermont",              "22 nm"},
    {I, 6,  0x5A, 0x5A, 0, 15, "",                          "Atom",         "Moorefield",       "Silvermont",              "22 nm"},
    {I, 6,  0x5D, 0x5D, 0, 15, "",                          "Atom",         "SoFIA",            "Silvermont",              "28 nm"},
    {I, 6,  0x57, 0x57, 0, 15, "",                          "Xeon Phi",     "Knights Landing",  "Silvermont",              "14 nm"},
    {I, 6,  0x85, 0x85, 0, 15, "",                          "Xeon Phi",     "Knights Mill",     "Silvermont",              "14 nm"},
    {I, 6,  0x4C, 0x4C, 0, 15, "atom x5|atom x7",           "Atom",         "Cherry Trail",     "Airmont",                 "14 nm"},
    {I, 6,  0x4C, 0x4C, 0, 15, "",                          "Atom",         "Braswell",         "Airmont",                 "14 nm"},
    {I, 6,  0x75, 0x75, 0, 15, "",                          "Atom",         "SC9853I",          "Airmont",                 "14 nm"},
    {I, 6,  0x5C, 0x5C, 0, 15, "",                          "Atom",         "Apollo Lake",      "Goldmont",                "14 nm"},
    {I, 6,  0x5F, 0x5F, 0, 15, "",                          "Atom",         "Denverton",        "Goldmont",                "14 nm"},
    {I, 6,  0x7A, 0x7A, 0, 15, "",                          "Atom",         "Gemini Lake",      "Goldmont Plus",           "14 nm"},
    {I, 6,  0x86, 0x86, 0, 15, "",                          "Atom",         "Snow Ridge",       "Tremont",                 "10 nm"},
    {I, 6,  0x96, 0x96, 0, 15, "",                          "Atom",         "Elkhart Lake",     "Tremont",                 "10 nm"},
    {I, 6,  0x9C, 0x9C, 0, 15, "",                          "Pentium",      "Jasper Lake",      "Tremont",                 "10 nm"},

    // Intel family 15 after Prescott's model 3: the legacy tables reach these
    // only through their catch-alls.
    {I, 15, 0x04, 0x04, 8, 8,  "xeon",                      "Xeon",         "Paxville",         "NetBurst",                "90 nm"},
    // Xeons on the Prescott 2M steppings (N0, R0).
    {I, 15, 0x04, 0x04, 3, 3,  "xeon",                      "Xeon",         "Irwindale",        "NetBurst",                "90 nm"},
    {I, 15, 0x04, 0x04, 10, 10, "xeon",                     "Xeon",         "Irwindale",        "NetBurst",                "90 nm"},
    {I, 15, 0x04, 0x04, 0, 15, "xeon",                      "Xeon",         "Nocona",           "NetBurst",                "90 nm"},
    {I, 15, 0x04, 0x04, 0, 15, "pentium d|pentium extreme", "Pentium D",    "Smithfield",       "NetBurst",                "90 nm"},
    {I, 15, 0x04, 0x04, 3, 3,  "",                          "Pentium 4",    "Prescott 2M",      "NetBurst",                "90 nm"},
    {I, 15, 0x04, 0x04, 10, 10, "",                         "Pentium 4",    "Prescott 2M",      "NetBurst",                "90 nm"},
    {I, 15, 0x04, 0x04, 0, 15, "",                          "Pentium 4",    "Prescott",         "NetBurst",                "90 nm"},
    {I, 15, 0x06, 0x06, 0, 15, "pentium d|pentium extreme", "Pentium D",    "Presler",          "NetBurst",                "65 nm"},
    {I, 15, 0x06, 0x06, 0, 15, "xeon cpu 71|xeon 71",       "Xeon",         "Tulsa",            "NetBurst",                "65 nm"},
    // Tulsa's brand often names no model; of the model-6 processors only
    // Tulsa has an L3 cache (4 to 16 MB).
    {I, 15, 0x06, 0x06, 0, 15, "",                          "Xeon",         "Tulsa",            "NetBurst",                "65 nm", kTraitL3Cache},
    {I, 15, 0x06, 0x06, 0, 15, "xeon",                      "Xeon",         "Dempsey",          "NetBurst",                "65 nm"},
    {I, 15, 0x06, 0x06, 0, 15, "",                          "Pentium 4",    "Cedar Mill",       "NetBurst",                "65 nm"},

    // AMD family 0Fh (K8), by revision: C (130 nm), D and E (90 nm), F (90 nm,
    // DDR2), G (65 nm).
    {A, 15, 0x00, 0x0F, 0, 15, "opteron|athlon 64 fx",      "Opteron",      "SledgeHammer",     "K8",                      "130 nm"},
    {A, 15, 0x00, 0x0F, 0, 15, "sempron",                   "Sempron",      "Paris",            "K8",                      "130 nm"},
    {A, 15, 0x04, 0x07, 0, 15, "",                          "Athlon 64",    "ClawHammer",       "K8",                      "130 nm"},
    {A, 15, 0x08, 0x0F, 0, 15, "",                          "Athlon 64",    "Newcastle",        "K8",                      "130 nm"},
    {A, 15, 0x10, 0x1F, 0, 15, "opteron",                   "Opteron",      "Venus/Troy/Athens", "K8",                     "90 nm"},
    {A, 15, 0x10, 0x1F, 0, 15, "sempron",                   "Sempron",      "Palermo",          "K8",                      "90 nm"},
    {A, 15, 0x10, 0x1F, 0, 15, "",                          "Athlon 64",    "Winchester",       "K8",                      "90 nm"},
    {A, 15, 0x20, 0x3F, 0, 15, "dual-core amd opteron|opteron processor 1|opteron processor 2|opteron processor 8", "Opteron", "Denmark/Italy/Egypt", "K8", "90 nm"},
    {A, 15, 0x20, 0x3F, 0, 15, "sempron",                   "Sempron",      "Palermo",          "K8",                      "90 nm"},
    {A, 15, 0x20, 0x3F, 0, 15, "athlon 64 x2|dual core",    "Athlon 64 X2", "Toledo/Manchester", "K8",                     "90 nm"},
    {A, 15, 0x20, 0x3F, 0, 15, "turion",                    "Turion 64",    "Lancaster",        "K8",                      "90 nm"},
    {A, 15, 0x20, 0x3F, 0, 15, "",                          "Athlon 64",    "Venice",           "K8",                      "90 nm"},
    {A, 15, 0x40, 0x5F, 0, 15, "opteron processor 22|opteron processor 82|opteron 22|opteron 82", "Opteron", "Santa Rosa", "K8", "90 nm"},
    {A, 15, 0x40, 0x5F, 0, 15, "opteron",                   "Opteron",      "Santa Ana",        "K8",                      "90 nm"},
    {A, 15, 0x40, 0x5F, 0, 15, "turion",                    "Turion 64 X2", "Taylor/Trinidad",  "K8",                      "90 nm"},
    {A, 15, 0x40, 0x5F, 0, 15, "sempron",                   "Sempron",      "Manila",           "K8",                      "90 nm"},
    {A, 15, 0x40, 0x4F, 0, 15, "",                          "Athlon 64 X2", "Windsor",          "K8",                      "90 nm"},
    {A, 15, 0x50, 0x5F, 0, 15, "",                          "Athlon 64",    "Orleans",          "K8",                      "90 nm"},
    {A, 15, 0x60, 0x7F, 0, 15, "turion",                    "Turion 64 X2", "Tyler",            "K8",                      "65 nm"},
    {A, 15, 0x60, 0x7F, 0, 15, "sempron",                   "Sempron",      "Sparta",           "K8",                      "65 nm"},
    {A, 15, 0x60, 0x6F, 0, 15, "",                          "Athlon 64 X2", "Brisbane",         "K8",                      "65 nm"},
    {A, 15, 0x70, 0x7F, 0, 15, "",                          "Athlon 64",    "Lima",             "K8",                      "65 nm"},
    {A, 15, 0xC0, 0xC1, 0, 15, "",                          "Athlon 64",    "Sherman",          "K8",                      "65 nm"},

    // AMD family 10h (K10).
    {A, 16, 0x02, 0x02, 0, 15, "opteron",                   "Opteron",      "Barcelona",        "K10",                     "65 nm"},
    {A, 16, 0x02, 0x02, 0, 15, "phenom 9|phenom x4",        "Phenom",       "Agena",            "K10",                     "65 nm"},
    {A, 16, 0x02, 0x02, 0, 15, "phenom 8|phenom x3",        "Phenom",       "Toliman",          "K10",                     "65 nm"},
    {A, 16, 0x02, 0x02, 0, 15, "athlon",                    "Athlon",       "Kuma",             "K10",                     "65 nm"},
    // Engineering samples: the die's own name.
    {A, 16, 0x02, 0x02, 0, 15, "",                          "Phenom",       "Barcelona",        "K10",                     "65 nm"},
    {A, 16, 0x04, 0x04, 0, 15, "opteron",                   "Opteron",      "Shanghai",         "K10",                     "45 nm"},
    {A, 16, 0x04, 0x04, 0, 15, "x2|athlon ii x2",           "Phenom II",    "Callisto",         "K10",                     "45 nm"},
    {A, 16, 0x04, 0x04, 0, 15, "x3",                        "Phenom II",    "Heka",             "K10",                     "45 nm"},
    {A, 16, 0x04, 0x04, 0, 15, "",                          "Phenom II",    "Deneb",            "K10",                     "45 nm"},
    {A, 16, 0x05, 0x05, 0, 15, "x3",                        "Athlon II",    "Rana",             "K10",                     "45 nm"},
    {A, 16, 0x05, 0x05, 0, 15, "",                          "Athlon II",    "Propus",           "K10",                     "45 nm"},
    {A, 16, 0x06, 0x06, 0, 15, "sempron",                   "Sempron",      "Sargas",           "K10",                     "45 nm"},
    {A, 16, 0x06, 0x06, 0, 15, "turion",   "Athlon II", "Caspian", "K10", "45 nm"},
    {A, 16, 0x06, 0x06, 0, 15, "",                          "Athlon II",    "Regor",            "K10",                     "45 nm"},
    {A, 16, 0x08, 0x08, 0, 15, "opteron processor 41|opteron 41", "Opteron", "Lisbon",          "K10",                     "45 nm"},
    {A, 16, 0x08, 0x08, 0, 15, "",                          "Opteron",      "Istanbul",         "K10",                     "45 nm"},
    {A, 16, 0x09, 0x09, 0, 15, "",                          "Opteron",      "Magny-Cours",      "K10",                     "45 nm"},
    {A, 16, 0x0A, 0x0A, 0, 15, "x4",                        "Phenom II",    "Zosma",            "K10",                     "45 nm"},
    {A, 16, 0x0A, 0x0A, 0, 15, "",                          "Phenom II",    "Thuban",           "K10",                     "45 nm"},
    {A, 17, 0x03, 0x03, 0, 15, "",                          "Turion",       "Griffin",          "K8",                      "65 nm"},
    {A, 18, 0x00, 0x01, 0, 15, "",                          "A-Series",     "Llano",            "K10",                     "32 nm"},
    {A, 20, 0x00, 0x02, 0, 15, "amd c-|amd g-t4|amd g-t5",  "C-Series",     "Ontario",          "Bobcat",                  "40 nm"},
    {A, 20, 0x00, 0x02, 0, 15, "",                          "E-Series",     "Zacate",           "Bobcat",                  "40 nm"},

    // AMD family 15h: Bulldozer and its successors.
    {A, 21, 0x00, 0x01, 0, 15, "opteron processor 62|opteron 62", "Opteron", "Interlagos",      "Bulldozer",               "32 nm"},
    {A, 21, 0x00, 0x01, 0, 15, "opteron",                   "Opteron",      "Valencia",         "Bulldozer",               "32 nm"},
    {A, 21, 0x00, 0x01, 0, 15, "",                          "FX",           "Zambezi",          "Bulldozer",               "32 nm"},
    {A, 21, 0x02, 0x02, 0, 15, "opteron processor 63|opteron 63", "Opteron", "Abu Dhabi",       "Piledriver",              "32 nm"},
    {A, 21, 0x02, 0x02, 0, 15, "opteron processor 43|opteron 43", "Opteron", "Seoul",           "Piledriver",              "32 nm"},
    {A, 21, 0x02, 0x02, 0, 15, "opteron",                   "Opteron",      "Delhi",            "Piledriver",              "32 nm"},
    {A, 21, 0x02, 0x02, 0, 15, "",                          "FX",           "Vishera",          "Piledriver",              "32 nm"},
    {A, 21, 0x10, 0x10, 0, 15, "",                          "A-Series",     "Trinity",          "Piledriver",              "32 nm"},
    {A, 21, 0x13, 0x13, 0, 15, "",                          "A-Series",     "Richland",         "Piledriver",              "32 nm"},
    {A, 21, 0x30, 0x3F, 0, 15, "amd rx-",                   "R-Series",     "Bald Eagle",       "Steamroller",             "28 nm"},
    {A, 21, 0x38, 0x38, 0, 15, "",                          "A-Series",     "Godavari",         "Steamroller",             "28 nm"},
    {A, 21, 0x30, 0x3F, 0, 15, "",                          "A-Series",     "Kaveri",           "Steamroller",             "28 nm"},
    {A, 21, 0x60, 0x64, 0, 15, "",                          "A-Series",     "Carrizo",          "Excavator",               "28 nm"},
    {A, 21, 0x65, 0x6F, 0, 15, "",                          "A-Series",     "Bristol Ridge",    "Excavator",               "28 nm"},
    {A, 21, 0x70, 0x7F, 0, 15, "",                          "A-Series",     "Stoney Ridge",     "Excavator",               "28 nm"},

    // AMD family 16h: Jaguar and Puma.
    {A, 22, 0x00, 0x0F, 0, 15, "a4-1|a6-1|quad-core processor (up to", "A-Series", "Temash",   "Jaguar",                  "28 nm"},
    {A, 22, 0x00, 0x0F, 0, 15, "",                          "A-Series",     "Kabini",           "Jaguar",                  "28 nm"},
    {A, 22, 0x30, 0x3F, 0, 15, "amd gx-",                   "G-Series",     "Steppe Eagle",     "Puma",                    "28 nm"},
    {A, 22, 0x30, 0x3F, 0, 15, "micro-",                    "A-Series",     "Mullins",          "Puma",                    "28 nm"},
    {A, 22, 0x30, 0x3F, 0, 15, "",                          "A-Series",     "Beema",            "Puma",                    "28 nm"},

    // AMD family 17h: Zen, Zen+, Zen 2.
    {A, 23, 0x01, 0x01, 0, 15, "epyc",                      "EPYC",         "Naples",           "Zen",                     "14 nm"},
    {A, 23, 0x01, 0x01, 0, 15, "threadripper",              "Ryzen Threadripper", "Whitehaven", "Zen",                     "14 nm"},
    {A, 23, 0x01, 0x01, 0, 15, "",                          "Ryzen",        "Summit Ridge",     "Zen",                     "14 nm"},
    {A, 23, 0x08, 0x08, 0, 15, "threadripper",              "Ryzen Threadripper", "Colfax",     "Zen+",                    "12 nm"},
    {A, 23, 0x08, 0x08, 0, 15, "",                          "Ryzen",        "Pinnacle Ridge",   "Zen+",                    "12 nm"},
    {A, 23, 0x11, 0x11, 0, 15, "ryzen embedded v|epyc embedded 3", "Ryzen Embedded", "Great Horned Owl", "Zen",           "14 nm"},
    {A, 23, 0x11, 0x11, 0, 15, "",                          "Ryzen",        "Raven Ridge",      "Zen",                     "14 nm"},
    {A, 23, 0x18, 0x18, 0, 15, "ryzen embedded r1",         "Ryzen Embedded", "Banded Kestrel", "Zen",                     "14 nm"},
    {A, 23, 0x18, 0x18, 0, 15, "",                          "Ryzen",        "Picasso",          "Zen+",                    "12 nm"},
    {A, 23, 0x20, 0x20, 0, 15, "",                          "Athlon",       "Dali",             "Zen",                     "14 nm"},
    {A, 23, 0x31, 0x31, 0, 15, "threadripper",              "Ryzen Threadripper", "Castle Peak", "Zen 2",                  "7 nm"},
    {A, 23, 0x31, 0x31, 0, 15, "",                          "EPYC",         "Rome",             "Zen 2",                   "7 nm"},
    // The console-derived desktop kits (4700S, 4800S): their codenames are
    // not published by AMD.
    {A, 23, 0x47, 0x47, 0, 15, "",                          "AMD",          "",                 "Zen 2",                   "7 nm"},
    {A, 23, 0x84, 0x84, 0, 15, "",                          "AMD",          "",                 "Zen 2",                   "7 nm"},
    {A, 23, 0x60, 0x60, 0, 15, "",                          "Ryzen",        "Renoir",           "Zen 2",                   "7 nm"},
    {A, 23, 0x68, 0x68, 0, 15, "",                          "Ryzen",        "Lucienne",         "Zen 2",                   "7 nm"},
    {A, 23, 0x71, 0x71, 0, 15, "",                          "Ryzen",        "Matisse",          "Zen 2",                   "7 nm"},
    {A, 23, 0x90, 0x91, 0, 15, "",                          "AMD",          "Van Gogh",         "Zen 2",                   "7 nm"},
    {A, 23, 0xA0, 0xAF, 0, 15, "",                          "Ryzen",        "Mendocino",        "Zen 2",                   "6 nm"},

    // AMD family 19h: Zen 3, Zen 3+, Zen 4.
    {A, 25, 0x00, 0x01, 0, 15, "threadripper",              "Ryzen Threadripper PRO", "Chagall", "Zen 3",                  "7 nm"},
    {A, 25, 0x00, 0x01, 0, 15, "",                          "EPYC",         "Milan",            "Zen 3",                   "7 nm"},
    {A, 25, 0x08, 0x08, 0, 15, "",                          "Ryzen Threadripper PRO", "Chagall", "Zen 3",                  "7 nm"},
    {A, 25, 0x21, 0x21, 0, 15, "",                          "Ryzen",        "Vermeer",          "Zen 3",                   "7 nm"},
    {A, 25, 0x50, 0x50, 0, 15, "",                          "Ryzen",        "Cezanne",          "Zen 3",                   "7 nm"},
    {A, 25, 0x40, 0x44, 0, 15, "",                          "Ryzen",        "Rembrandt",        "Zen 3+",                  "6 nm"},
    {A, 25, 0x10, 0x11, 0, 15, "",                          "EPYC",         "Genoa",            "Zen 4",                   "5 nm"},
    {A, 25, 0x18, 0x18, 0, 15, "",                          "Ryzen Threadripper", "Storm Peak", "Zen 4",                   "5 nm"},
    {A, 25, 0xA0, 0xAF, 0, 15, "",                          "EPYC",         "Bergamo",          "Zen 4c",                  "5 nm"},
    {A, 25, 0x61, 0x61, 0, 15, "hx",                        "Ryzen",        "Dragon Range",     "Zen 4",                   "5 nm"},
    {A, 25, 0x61, 0x61, 0, 15, "",                          "Ryzen",        "Raphael",          "Zen 4",                   "5 nm"},
    {A, 25, 0x74, 0x74, 0, 15, "",                          "Ryzen",        "Phoenix",          "Zen 4",                   "4 nm"},
    {A, 25, 0x75, 0x75, 0, 15, "",                          "Ryzen",        "Hawk Point",       "Zen 4",                   "4 nm"},
    {A, 25, 0x78, 0x78, 0, 15, "",                          "Ryzen",        "Phoenix 2",        "Zen 4 + Zen 4c",          "4 nm"},
    {A, 25, 0x7C, 0x7C, 0, 15, "",                          "Ryzen",        "Hawk Point",       "Zen 4 + Zen 4c",          "4 nm"},

    // AMD family 1Ah: Zen 5.
    // The Threadripper 9000 parts share Turin's model range.
    {A, 26, 0x00, 0x0F, 0, 15, "threadripper",              "Ryzen Threadripper", "Shimada Peak", "Zen 5",                   "4 nm"},
    {A, 26, 0x00, 0x0F, 0, 15, "",                          "EPYC",         "Turin",            "Zen 5",                   "4 nm"},
    {A, 26, 0x10, 0x1F, 0, 15, "",                          "EPYC",         "Turin Dense",      "Zen 5c",                  "3 nm"},
    {A, 26, 0x20, 0x2F, 0, 15, "",                          "Ryzen AI",     "Strix Point",      "Zen 5 + Zen 5c",          "4 nm"},
    {A, 26, 0x40, 0x4F, 0, 15, "",                          "Ryzen",        "Granite Ridge",    "Zen 5",                   "4 nm"},
    // The Ryzen AI 400 parts on the same die are sold as Gorgon Point.
    {A, 26, 0x60, 0x6F, 0, 15, "ryzen ai 5 4|ryzen ai 7 4|ryzen ai 9 4", "Ryzen AI", "Gorgon Point", "Zen 5 + Zen 5c", "4 nm"},
    {A, 26, 0x60, 0x6F, 0, 15, "",                          "Ryzen AI",     "Krackan Point",    "Zen 5 + Zen 5c",          "4 nm"},
    {A, 26, 0x70, 0x77, 0, 15, "",                          "Ryzen AI Max", "Strix Halo",       "Zen 5",                   "4 nm"},

    // Hygon family 18h: AMD's Zen licensed.
    {H, 24, 0x00, 0x02, 0, 15, "",                          "Hygon C86",    "Dhyana",           "Zen",                     "14 nm"},

    // VIA/Centaur and Zhaoxin.
    {Z, 6,  0x0A, 0x0D, 0, 15, "",                          "C7",           "Esther",           "Esther",                  "90 nm"},
    {Z, 6,  0x0F, 0x0F, 0, 15, "zhaoxin",                   "ZX-C",         "ZhangJiang",       "Isaiah",                  ""},
    {Z, 6,  0x0F, 0x0F, 0, 15, "",                          "Nano",         "Isaiah",           "Isaiah",                  "65 nm"},
    {Z, 6,  0x47, 0x47, 0, 15, "",                          "CHA",          "CHA",              "CNS",                     "16 nm"},
    {Z, 7,  0x1B, 0x1B, 0, 15, "",                          "KaiXian",      "WuDaoKou",         "WuDaoKou",                "28 nm"},
    {Z, 7,  0x3B, 0x3B, 0, 15, "",                          "KaiXian",      "LuJiaZui",         "LuJiaZui",                "16 nm"},
    {Z, 7,  0x5B, 0x5B, 0, 15, "",                          "KaiSheng",     "YongFeng",         "YongFeng",                "16 nm"},
    {Z, 7,  0x6B, 0x6B, 0, 15, "",                          "KaiXian",      "Century Avenue",   "Century Avenue",          ""},
};

}  // namespace

// Returns a read-only view over all of kRows, in table order. The span is built straight from the
// array, and since kRows has static storage duration the view stays valid for the whole program.
// The first-match rule works only when a caller scans from the front of the span, so sorting the
// rows, or moving a wide row above a narrow one, changes the answers. For example, placing AMD
// family 21's Kaveri row (models 30h to 3Fh) above Godavari (38h) would make model 38h come back
// as Kaveri.
std::span<const ModernRow> ModernProcessorTable() { return kRows; }

}  // namespace quintrel
