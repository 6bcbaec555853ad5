#pragma once
// What an alignment window needs of the main frame. The main frame implements it, so
// this folder never includes app/ headers.
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class TAlignForm;
class TColorTable;
namespace seqclip {
struct copyStruct;
}

class AlignMainWindow {
 public:
  virtual ~AlignMainWindow() = default;
  virtual QWidget* frameWidget() = 0;
  virtual std::string programFolder() const = 0;
  virtual std::string tempFolder() const = 0;
  virtual std::string databaseFolder() const = 0;
  virtual TColorTable* sharedColorTable() = 0;
  // Whether the single-sequence editor last closed with its header shown.
  virtual bool editorExpandedDefault() const { return false; }
  virtual void setEditorExpandedDefault(bool expanded) { (void)expanded; }
  // Opens a single-sequence editor owned by owner: record -1 composes a new sequence;
  // atCursor puts its caret at the window's cursor column. Nothing opens without one.
  virtual void openSequenceEditor(TAlignForm& owner, int record, bool atCursor) {
    (void)owner, (void)record, (void)atCursor;
  }
  // A child window shown inside the frame; without a frame, as a window of its own.
  virtual void addChildWindow(QWidget* w);
  // One text field of owner edited in a text window whose "Update" writes it back into
  // target (a line or plain-text edit); closing that window never asks to save.
  virtual void editFieldInTextWindow(QWidget* owner, const std::string& caption, QWidget* target) {
    (void)owner, (void)caption, (void)target;
  }
  virtual void helpContents() {}
  virtual void showAbout() {}
  virtual bool hasActiveChild() const = 0;
  // Registry: a registered window gives up its slot when it really closes.
  virtual void releaseSlot(int slot) = 0;
  // The main frame rebuilds its recent-file items from Velmora.ini.
  virtual void refreshRecentFiles() = 0;
  // Opens a file by its content (recent-file items of the window).
  virtual void openFileByContent(const std::string& fileName, bool intoExisting, int slot) = 0;
  virtual void openUrl(const std::string& address) = 0;
  // The main frame's "&New Alignment", "&Open..." and "Open As &Text".
  virtual void newAlignment() = 0;
  virtual void openFiles() = 0;
  virtual void openAsText() = 0;
  // "Create a contig alignment from .ace files" and "Create a contig list from ace files
  // (don't align them)": a new contig window built by the main frame.
  virtual void createContigAlignment() {}
  virtual void createContigList() {}
  // "New Text" and "New from Clipboard", run by the main frame.
  virtual void newText() {}
  virtual void newFromClipboard() {}
  // Import ends by freeing the trace window shared by imported traces.
  virtual void releaseSharedTraceWindow() {}
  // A new alignment window reading data by format label (NewAlignmentWindow); false when
  // every window slot is in use.
  virtual bool openAlignmentText(const std::string& data, const std::string& label, int code,
                                 const std::string& title) {
    (void)data, (void)label, (void)code, (void)title;
    return false;
  }
  // A read-only text window captioned caption with the file's text (Save commands off).
  virtual void showReadOnlyText(const std::string& caption, const std::string& path) {
    (void)caption;
    (void)path;
  }
  virtual void startAccessory(const std::string& name, QWidget* source) = 0;
  // "Add / Modify / Remove an Accessory Application": the definition dialog owned by owner,
  // then the offer to restart.
  virtual void accessorySetup(QWidget* owner) { (void)owner; }
  // ClustalW results: the count of open alignment windows, and a new window reading data
  // by label (NewAlignmentWindow) with its slot or code in `slot` (-1 no free slot, -5
  // closed while reading); nullptr when there is no window.
  virtual int alignmentWindowCount() const { return 0; }
  virtual TAlignForm* newAlignmentWindow(std::string_view data, const std::string& label, int code,
                                         const std::string& readPath, int& slot) {
    (void)data, (void)label, (void)code, (void)readPath;
    slot = -1;
    return nullptr;
  }
  // A new text window holding a report (not modified, named "Untitled").
  virtual void showTextReport(const std::string& caption, const std::string& text) {
    (void)caption;
    (void)text;
  }
  // The shared yes/no prompt; true for Yes. Without a frame: a question box.
  virtual bool askYesNo(const std::string& caption, const std::string& text);

  // RNA analyses: the program's version text for report headers; the values of one
  // section's keys as the Preferences dialog, built unshown with `owner`, holds them
  // ("1"/"0", numbers, texts by key name; without a dialog, as Velmora.ini has them);
  // a text window showing a report file, word wrap off.
  virtual std::string versionText() const { return "Velmora version 2.0.9 (4/5/2001)"; }
  virtual std::map<std::string, std::string> preferenceValues(const std::string& section, QWidget* owner);
  virtual void showReportFile(const std::string& caption, const std::string& path) { showReadOnlyText(caption, path); }
  // The chart window (entropy plot of `source`) and the matrix plotter (reading the table
  // when a path is given); false while the program has no such window.
  enum class PlotWindow { EntropyChart, MatrixPlotter };
  virtual bool openPlotWindow(PlotWindow kind, const std::string& caption, QWidget* source,
                              const std::string& tablePath) {
    (void)kind, (void)caption, (void)source, (void)tablePath;
    return false;
  }

  // window commands: the main frame's Options commands that the window's Options menu runs.
  virtual void preferences() {}
  virtual void editColorTable() {}
  virtual void selectCodonTable() {}
  virtual void viewCodonTable() {}
  virtual void viewColorTable() {}
  virtual void viewEnzymeFile() {}
  // Restriction maps: a map window of one sequence owned by owner (residues as the row has
  // them; withSequence false opens it empty), false when none opened (no enzyme table,
  // reported); the enzymes-by-company browser; a plain-text report in a text window, not
  // marked modified, word wrap off, maximised when asked.
  virtual bool openRestrictionMap(QWidget* owner, const std::string& title, const std::string& residues,
                                  const std::string& sourceName, bool withSequence) {
    (void)owner, (void)title, (void)residues, (void)sourceName, (void)withSequence;
    return false;
  }
  virtual void viewEnzymesByCompany() {}
  virtual void showPlainReport(const std::string& caption, const std::string& text, bool maximised) {
    (void)maximised;
    showTextReport(caption, text);
  }
  // The sequence clipboard shared by every window (Copy and Paste Sequence(s)); nullptr
  // when the frame keeps none.
  virtual std::vector<seqclip::copyStruct>* sequenceBuffer() { return nullptr; }
};
