#pragma once
// The restriction map window's texts: the sequence it maps, the translation frames under the
// two strands, the selected-enzyme report and the map report. Plain functions of their
// inputs, so the reports are checked byte for byte without a window.
#include "maps/enzymes.h"
#include "maps/sitesearch.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {
struct CodonTable;
}

namespace maps {

// A document row as the map window takes it: U turned into T (either case), and the gap,
// pad and bracket characters '~', '.', '-', '*', ')' and '(' removed.
std::string mapSequenceText(std::string_view residues);

// The bottom strand written base for base under the top one (not reversed).
std::string complementStrand(std::string_view upperSequence);

// Codon by codon from the first base: each codon's letter followed by two blanks; a codon with
// a base other than A, C, G, T or U (either case), or one the table does not list, gives X.
// Without a table every codon is X. One or two bases left at the end add nothing.
std::string TranslateFrame(const analysis::CodonTable* table, std::string_view bases);

// Frames in the order F1, F2, F3, R1, R2, R3 (the check boxes "Frame 1" .. "Frame -3").
using FrameChoice = std::array<bool, 6>;
inline bool anyFrame(const FrameChoice& f) { return f[0] || f[1] || f[2] || f[3] || f[4] || f[5]; }

// The frame lines of the checked frames (empty for the others): each letter under the middle
// base of its codon. F lines may run up to two characters past n; R lines are exactly n long.
std::array<std::string, 6> frameLines(const analysis::CodonTable* table, std::string_view top,
                                      std::string_view bottom, const FrameChoice& frames);

// "Restriction Enzyme Table:" with one line per enzyme, in table order.
std::string enzymeTableReport(const std::vector<enzStruct>& enzymes);

struct MapReportOptions {
  std::string versionText;  // the main window's version text
  std::string title;        // the title box; its line is left out when empty
  std::string dateTime;     // the header's date and time
  bool circular = false;
  FrameChoice frames{};
  bool map = true;        // "Display Map"
  bool alphabetical = true;  // "Alphabetical by Name"
  bool numeric = false;   // "Numeric by position"
  bool unique = false;    // "List of unique sites"
  bool few = true;        // "Sites that cut five or fewer times"
  bool frequencies = false;  // "Summary table of frequencies"
  bool noCut = true;      // "Summary of enzymes that do not cut"
};

// Called between blocks and sections with the stage's label; returning false cancels the
// report (nothing is returned then).
using ReportStep = std::function<bool(const char* stage)>;

// The map report of an upper-cased sequence. enzymes carry their positions (storePositions);
// lines are the frame lines of frameLines. Empty when a step cancelled it.
std::string mapReport(std::string_view sequence, const std::vector<enzStruct>& enzymes, const SiteMap& sites,
                      const std::array<std::string, 6>& lines, const MapReportOptions& options,
                      const ReportStep& step = {});

}  // namespace maps
