#pragma once
// Command bodies that the alignment and contig windows share once they have gathered their
// rows: the six-frame translation (dialog, progress, report) and the identity matrix file
// (save dialog, delimiter, progress, the file written beside its target and renamed).
#include "analysis/identitymatrix.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AlignMainWindow;
class QWidget;

namespace sharedcmd {

struct NamedText {
  std::string_view text;
  std::string title;
};

// Shows the six-frame dialog over `owner` and lists the rows' ORFs (sorted: every row; else
// the first) in a text window captioned "Six-frame translation from " + fileName.
void sixFrameTranslation(QWidget* owner, AlignMainWindow* mainWindow, const std::string& programDir,
                         const std::vector<NamedText>& rows, bool sorted, const std::string& fileName);

// Asks for the file and writes the matrix; the path written, or empty when the user
// cancelled or the delimiter was refused (message shown).
std::string writeIdentityMatrixFile(QWidget* owner, const analysis::IdentityInput& in,
                                    analysis::IdentityReport report);

// "Select Positions": the dialog over `owner` opened with from..to, then the columns of the
// positions asked (true positions or columns) in each of `rows`, whose texts `text` gives,
// handed to select(row, first, last) (columns from 1). The last row selected with its
// columns; row -1 when none was (or the dialog was cancelled).
struct PositionPick {
  int row = -1, first = 0, last = 0;
};
PositionPick selectPositions(QWidget* owner, int from, int to, const std::vector<int>& rows,
                             const std::function<std::string_view(int)>& text,
                             const std::function<void(int row, int first, int last)>& select);

}  // namespace sharedcmd
