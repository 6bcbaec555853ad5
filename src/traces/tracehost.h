#pragma once
// What a trace window needs of the main frame. The main frame implements it, so this
// folder never includes app/ headers.
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace traces {

class TraceHost {
 public:
  virtual ~TraceHost() = default;
  // Adds a child window to the frame (shown); nullptr frame: the window stands alone.
  virtual void addTraceWindow(QWidget* w) = 0;
  virtual int frameClientWidth() const = 0;
  // Nucleotide colour of a character from the shared colour table (0x00BBGGRR); 1: none.
  virtual uint32_t nucleotideColour(unsigned char c) const = 0;
  virtual std::string versionText() const = 0;
  // The frame's commands the trace window's menus run.
  virtual void newAlignment() = 0;
  virtual void openFiles() = 0;
  virtual void newFromClipboard() = 0;
  virtual void newText() = 0;
  virtual void openAsText() = 0;
  virtual void tile() = 0;
  virtual void cascade() = 0;
  virtual void exitProgram() = 0;
  virtual void helpContents() = 0;
  // The main frame's batch trace commands.
  virtual void batchAbiToScf() {}
  virtual void batchExportTraces() {}

  // Text out of a trace window: a new text window, with the caption its constructor
  // gives, holding these entries one a line (an entry's own line breaks make more lines).
  virtual void showTextReport(const std::vector<std::string>& entries) {}
};

}  // namespace traces
