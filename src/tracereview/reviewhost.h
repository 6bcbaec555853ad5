#pragma once
// What a trace review window needs of the contig window that opened it. The contig
// window implements it, so this folder never includes the contig window's headers.
#include <cstdint>
#include <string>

class QAction;
class QWidget;

namespace contig {
class ContigDocument;
}

namespace tracereview {

class TtraceSummaryForm;

class ReviewHost {
 public:
  virtual ~ReviewHost() = default;
  virtual contig::ContigDocument& contigDocument() = 0;
  // The contig window's Edit > Undo, with its repaint.
  virtual void undoFromReview() = 0;
  virtual bool undoEnabled() const = 0;
  // Nucleotide colour of a letter from the shared colour table (0x00BBGGRR).
  virtual uint32_t baseColour(unsigned char c) const = 0;
  // Cell colours (0x00BBGGRR) of a contig position of this quality (255: none), as the
  // contig window shades it; false keeps a white cell and the letter's colour.
  virtual bool qualityShade(unsigned char quality, uint32_t& background, uint32_t& text) const { return false; }
  // The main window's version text, the second line of a trace values export.
  virtual std::string versionText() const { return {}; }
  // A new text window holding these lines (the main window's text report).
  virtual void showTextReport(const std::string& text) {}
  // The contig window's menu item of that name (its own or one it forwards to the main
  // window), or nullptr: the review window's File and Quality Scan items run it.
  virtual QAction* forwardedItem(const std::string& name) const { return nullptr; }
  // The contig window's OpenTraceSummaryAt: shows the row's review window at a column.
  virtual void openTraceReviewAt(int row, int column) {}
  // A review window is going away.
  virtual void reviewClosed(TtraceSummaryForm* w) {}
};

}  // namespace tracereview
