#pragma once
// Trace misalignment repair: each read of a contig row is aligned anew to the row's edit
// track through the work document and the banded aligner, and the row's edit track,
// padded reads, placements and track qualities are rebuilt from the result. Plain C++.
#include "contig/contigrow.h"
#include "contigimport/mergestd.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class WorkMainWindow;

namespace tracereview {

struct RepairResult {
  std::vector<std::string> keptReads;  // reads that kept their old placement
  bool cancelled = false;
};

// readText(i): the text to align for read i (its phd calls, turned for a complemented read,
// or its padded text); nullopt when it cannot be had. A read without a text or refused by
// the aligner keeps its old placement, carried through the columns the others open.
// afterRead(i) runs after every read (progress, pending messages).
RepairResult RepairRowPlacements(contig::seqStruct& row, const std::function<std::optional<std::string>(int)>& readText,
                                 calign::AlignProgress& progress, const calign::ContigAlignSettings& settings,
                                 WorkMainWindow* mainWindow = nullptr,
                                 const std::function<void(int)>& afterRead = nullptr);

// The two questions of the command.
inline constexpr const char* kRepairWarning =
    "WARNING!  This feature is intended for badly messed up trace-contig associations only!\nIf used on good data, it "
    "may mess something up!\nHowever, this operation will not change your basic sequence data.\nOne thing that can "
    "cause a misalignment of data is if PHRED and PHRAP are rerun, replacing the phd and ace files, and the same old "
    ".caf file is used with the new phd files.\nFor future reference, that is NOT recommended.\nIf it happens often, "
    "notify your boss or system administrator.\n\nDo you want to continue with the fix?";
inline constexpr const char* kRepairPhdQuestion =
    "If you suspect your .phd files (and possibly .ace files) have been updated/replaced,\nIt is recommended you "
    "override the current PHRED sequences with the ones actually in your folders.  If you don't, this operation will "
    "probably fail\nWould you like to do this?";

}  // namespace tracereview
