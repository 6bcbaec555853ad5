#pragma once
// Folder src/app: the main frame, its dialogs and the text window (textwindow.h).
// The main frame: menus, the shared state every window reads (folders, colour table,
// sequence clipboard), the dynamic menus (recent files, bookmarks, accessory
// applications) and the registry of alignment windows.
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/model/seqclipboard.h"
#include "blast/localblast.h"
#include "external/accessory.h"
#include "platform/mdiframe.h"
#include "platform/menus.h"
#include "treeview/treehost.h"
#include "web/webhost.h"

#include <QPointer>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TColorTable;
class TAlignForm;
class TcontigAlignForm;
class TMainForm;

class TAlignMainForm : public plat::MdiFrame,
                       public plat::CommandSink,
                       public AlignMainWindow,
                       public external::AccessoryHost,
                       public blast::BlastHost,
                       public treeview::TreeHost,
                       public web::WebHost {
  Q_OBJECT
 public:
  static constexpr int kSlots = 50;
  static constexpr int kMaxAccessories = 100;
  static constexpr int kMaxBookmarks = 600;

  explicit TAlignMainForm(QWidget* owner = nullptr);
  ~TAlignMainForm() override;

  // One sequence held by the sequence clipboard shared by alignment and contig windows.
  using copyStruct = seqclip::copyStruct;

  // Shared state.
  std::string programDir;
  std::string tempDir;
  std::string databaseDir;
  std::unique_ptr<TColorTable> colorTable;
  std::string versionText;
  std::string helpFile;

  // Registry of alignment windows.
  std::array<QWidget*, kSlots> alignWindows{};
  std::array<int, kSlots> slotAlive{};
  std::array<unsigned char, kSlots> slotUsed{};
  int openWindowCount = 0;
  // The trace window reused for traces read into an existing window; empties itself
  // when that window closes, so a closed window is never reused.
  QPointer<QWidget> sharedTraceWindow;
  void ReleaseSharedTraceWindow();

  // Dynamic menus.
  std::array<QAction*, kMaxAccessories> accessoryItems{};
  int accessoryCount = 0;
  std::array<QAction*, 4> recentFileItems{};
  std::array<std::string, 4> recentFiles;
  std::vector<QAction*> bookmarkItems;
  std::vector<std::string> bookmarkAddresses;
  int bookmarkCount = 0;

  std::vector<copyStruct> copyBuffer;  // its size is the count
  int drawCount = 0;

  // Items of the menu bar by their form names ("FileMenu", "WWW1", "N11", ...).
  QAction* item(const std::string& name) const;
  QMenu* menu(const std::string& name) const;
  QToolBar* speedBar() const { return speedBar_; }

  // Menu and tool-bar handlers (sender unused, as on every handler).
  void FileNewClick(QObject* sender = nullptr);
  void MatrixPlotter1Click(QObject* sender = nullptr);
  // A new matrix plotter captioned `caption` reading the table at path (none: it opens
  // empty); grey shading when `grey`. TAlignMainForm_matrixplot.cpp.
  QWidget* openMatrixTable(const std::string& path, const std::string& caption, bool grey = false);
  bool openPlotWindow(PlotWindow kind, const std::string& caption, QWidget* source,
                      const std::string& tablePath) override;
  void FileOpenClick(QObject* sender = nullptr);
  void OpenAs1Click(QObject* sender = nullptr);
  void NewText1Click(QObject* sender = nullptr);
  void NewfromClipboard1Click(QObject* sender = nullptr);
  void FileExitClick(QObject* sender = nullptr);
  void HelpAboutClick(QObject* sender = nullptr);
  void Contents1Click(QObject* sender = nullptr);
  void Colortable1Click(QObject* sender = nullptr);
  void Tile1Click(QObject* sender = nullptr);
  void Cascade1Click(QObject* sender = nullptr);
  void Preferences2Click(QObject* sender = nullptr);
  void ViewBookmarks1Click(QObject* sender = nullptr);
  void WebBrowser1Click(QObject* sender = nullptr);
  void ChangeExternalBrowser1Click(QObject* sender = nullptr);
  void ViewColorTable1Click(QObject* sender = nullptr);

  // Opening files by their content (TAlignMainForm_open.cpp). slot: the window that
  // receives the file when intoExisting is true.
  void OpenFileByContent(const std::string& fileName, bool intoExisting, int slot);
  TMainForm* OpenAsText(const std::string& fileName);
  // The open dialog's filter index as "&Open..." last set it; 5 (Phylip) suppresses the
  // readseq offer.
  int openFilterIndex = 1;

  // Registry. Makes a window in the lowest free slot and reads data into it by label
  // ("0": an empty window). Returns the slot, -1 when all 50 are in use, -5 when the
  // user closed the window while it was reading. readPath: the file the path readers
  // ("Tervala", "Clustal", "raw") open when it is not the title (temporary files).
  int NewAlignmentWindow(std::string_view data, const std::string& label, int code, std::string title,
                         const std::string& readPath = "");
  // The registered window of a slot in use, or nullptr.
  TAlignForm* alignWindow(int slot) const;

  // AlignMainWindow.
  QWidget* frameWidget() override { return this; }
  std::string programFolder() const override { return programDir; }
  std::string tempFolder() const override { return tempDir; }
  std::string databaseFolder() const override { return databaseDir; }
  TColorTable* sharedColorTable() override { return colorTable.get(); }
  bool hasActiveChild() const override { return activeChild() != nullptr; }
  void releaseSlot(int slot) override;
  void refreshRecentFiles() override { RefreshRecentFilesMenu(); }
  void openFileByContent(const std::string& fileName, bool intoExisting, int slot) override {
    OpenFileByContent(fileName, intoExisting, slot);
  }
  void openUrl(const std::string& address) override { OpenUrl(address.c_str()); }
  void startAccessory(const std::string& name, QWidget* source) override;
  void accessorySetup(QWidget* owner) override;
  void AddRemoveModifyAccessoryApp1Click(QObject* = nullptr) { accessorySetup(this); }
  int alignmentWindowCount() const override { return openWindowCount; }
  TAlignForm* newAlignmentWindow(std::string_view data, const std::string& label, int code,
                                 const std::string& readPath, int& slot) override {
    slot = NewAlignmentWindow(data, label, code, "", readPath);
    return slot >= 0 ? alignWindow(slot) : nullptr;
  }
  // AccessoryHost: where an accessory run's outputs open (TAlignMainForm_open.cpp).
  void openOutputAsAlignment(const std::string& path, const std::string& caption) override;
  void openOutputAsText(const std::string& path, const std::string& caption, const std::string& documentName) override;
  void showDocumentation(const std::string& path, const std::string& caption) override;
  void newAlignment() override { FileNewClick(); }
  void openFiles() override { FileOpenClick(); }
  void openAsText() override { OpenAs1Click(); }
  void newText() override { NewText1Click(); }
  void createContigAlignment() override { Createacontigalignmentfromacefiles1Click(); }
  void createContigList() override { Createacontiglistfromacefilesdontalignthem1Click(); }
  // A new contig window built from .ace files; none stays when it ends without rows
  // (TAlignMainForm_contig.cpp).
  void Createacontigalignmentfromacefiles1Click(QObject* sender = nullptr);
  void Createacontiglistfromacefilesdontalignthem1Click(QObject* sender = nullptr);
  void newFromClipboard() override { NewfromClipboard1Click(); }
  void releaseSharedTraceWindow() override { ReleaseSharedTraceWindow(); }
  void showReadOnlyText(const std::string& caption, const std::string& path) override { showTableFile(caption, path); }
  void showTextReport(const std::string& caption, const std::string& text) override;
  bool openAlignmentText(const std::string& data, const std::string& label, int code,
                         const std::string& title) override;
  bool askYesNo(const std::string& caption, const std::string& text) override;
  std::map<std::string, std::string> preferenceValues(const std::string& section, QWidget* owner) override;
  void showReportFile(const std::string& caption, const std::string& path) override;
  std::vector<copyStruct>* sequenceBuffer() override { return &copyBuffer; }

  // TreeHost: the tree window's File commands and its alignment windows (TAlignMainForm_trees.cpp).
  void addTreeWindow(QWidget* w) override { addChildWindow(w); }
  void treeNewAlignment() override { FileNewClick(); }
  void treeOpenFiles() override { FileOpenClick(); }
  void treeNewFromClipboard() override { NewfromClipboard1Click(); }
  void treeNewText() override { NewText1Click(); }
  void treeOpenAsText() override { OpenAs1Click(); }
  void treeExit() override { FileExitClick(); }
  std::vector<QWidget*> alignmentWindows() override;
  std::string alignmentTitle(QWidget* alignment) override;
  int alignmentTreeCount(QWidget* alignment) override;
  void associateTree(QWidget* alignment, const docs::Tree& tree) override;

  // Internet BLAST, and the browser and notice services of the web commands
  // (TAlignMainForm_internetblast.cpp).
  void NCBIBLASTovertheInternet1Click(QObject* sender = nullptr);
  void launchBrowser(const std::string& address) override;
  void changeExternalBrowser() override;
  void viewBookmarks() override;
  void openTextResult(const std::string& path) override;
  QWidget* showSearchNotice(std::function<void()> cancel) override;

  // Bookmarks and the browser.
  void BuildBookmarkMenu();
  void WriteDefaultBookmarks();
  void LaunchBrowser(const std::string& address);  // "0": no address
  void OpenUrl(const char* address);

  void RefreshRecentFilesMenu();
  void MarkWindowSlotClosed(int slot);

  // Path of bookmark.txt, accApp.ini.
  std::string bookmarkFile() const;
  std::string accessoryFile() const;

  // The dynamic-menu dispatch of every menu command (see commandMessage).
  bool commandMessage(int id) override;

  // Adds a child window to the frame and shows it.
  void addChildWindow(QWidget* w) override;

  // The single-sequence editor (TAlignMainForm_seqedit.cpp).
  bool seqEditorExpanded = false;  // the last editor closed with its header fields shown
  bool editorExpandedDefault() const override { return seqEditorExpanded; }
  void setEditorExpandedDefault(bool expanded) override { seqEditorExpanded = expanded; }
  void openSequenceEditor(TAlignForm& owner, int record, bool atCursor) override;
  void editFieldInTextWindow(QWidget* owner, const std::string& caption, QWidget* target) override;
  void helpContents() override { Contents1Click(); }
  void showAbout() override { HelpAboutClick(); }

  // Resolves the "<VELMORA>", "<TERVALA>" and "$" prefixes of a folder setting.
  static std::string resolveFolderSetting(const std::string& value, const std::string& programDir);
  // Writes a probe file into the folder; on failure warns and offers the folder chooser.
  // base: the folder the setting names (replaced by the user's choice); folder: where the
  // files go, a private folder inside base for temporary files.
  enum class FolderKind { Temp, Database };
  bool testFolder(std::string& base, std::string& folder, FolderKind kind, bool& chosen);
  static std::string workingFolder(const std::string& base, FolderKind kind);
  // The folder a resolved setting stands for: the program folder's own Temp and database
  // places stand for the system temp folder and the user's data folder.
  static std::string realFolderBase(const std::string& resolved, const std::string& programDir, FolderKind kind);

  // window commands -----------------------------------------------------------------------
  // The codon table and table viewers, renaming a window, and the record order, header and
  // group copies that restore an alignment read back from an outside aligner
  // (TAlignMainForm_commands.cpp).
  void CodonTable1Click(QObject* sender = nullptr);
  void ViewCodonTable1Click(QObject* sender = nullptr);
  void ViewRestrictionEnzymeFile1Click(QObject* sender = nullptr);
  void FormActivate(QObject* sender = nullptr);
  // The clipboard's text, empty when it holds none.
  std::string ReadClipboardText();
  // Renames the window of a slot in use; markModified: also modified, untitled (code 0) and
  // named by the caption, so Save asks for a file name.
  void SetAlignmentWindowCaption(int slot, const std::string& caption, unsigned char markModified);
  // Orders the slot's records by numeric title; a title that is not a number raises
  // plat::Error before anything moves.
  void SortSequencesByNumericName(int slot);
  // 0 when copied, -1 when an index is not below its window's record count.
  int CopySequenceHeaders(int sourceSlot, int sourceIndex, int targetSlot, int targetIndex);
  void CopySequenceGroups(int sourceSlot, int targetSlot);
  void preferences() override { Preferences2Click(); }
  void editColorTable() override { Colortable1Click(); }
  void selectCodonTable() override { CodonTable1Click(); }
  void viewCodonTable() override { ViewCodonTable1Click(); }
  void viewColorTable() override { ViewColorTable1Click(); }
  void viewEnzymeFile() override { ViewRestrictionEnzymeFile1Click(); }

  // Local BLAST: the BLAST menu's search and database commands and what the search
  // dialog needs of the frame (TAlignMainForm_blast.cpp).
  void LocalBlast1Click(QObject* sender = nullptr);
  void Createalocalproteindatabase1Click(QObject* sender = nullptr);
  void Createalocalnucleotidedatabasefile1Click(QObject* sender = nullptr);
  std::string blastDatabaseFolder() const override { return databaseDir; }
  QWidget* openSearchWindow(const std::string& caption, const std::string& text) override;
  void setSearchWindow(QWidget* window, const std::string& caption, const std::string& text, bool unsaved) override;
  void openBlastUrl(const std::string& address) override { OpenUrl(address.c_str()); }
  void showTextFile(const std::string& caption, const std::string& path) override { showReportFile(caption, path); }

  // phred and phrap ------------------------------------------------------------------------
  // The batch run dialog, batch trace conversion and export, and .ace files from a singlets
  // report (TAlignMainForm_phred.cpp).
  // The document windows run them by name through the meta-object.
  Q_INVOKABLE void Runphredphrap1Click(QObject* sender = nullptr);
  Q_INVOKABLE void BatchABItoSCFtracefileconversion1Click(QObject* sender = nullptr);
  Q_INVOKABLE void BatchExportofRawSequenceTraceData1Click(QObject* sender = nullptr);
  Q_INVOKABLE void CreateanAcefilefromasingletsreport1Click(QObject* sender = nullptr);

  // restriction maps ----------------------------------------------------------------------
  // The map windows of document rows, the enzymes-by-company browser and the plain-text
  // reports of the map window (TAlignMainForm_restmap.cpp).
  void ViewRestrictionEnzymes1Click(QObject* sender = nullptr);
  bool openRestrictionMap(QWidget* owner, const std::string& title, const std::string& residues,
                          const std::string& sourceName, bool withSequence) override;
  void viewEnzymesByCompany() override { ViewRestrictionEnzymes1Click(); }
  void showPlainReport(const std::string& caption, const std::string& text, bool maximised) override;

 protected:
  // Closing the frame (File > Exit, a restart): the frame's close asks every question and
  // closes every child first; then the sequence clipboard and the "~" files of apps go.
  void childrenClosed() override;
  bool event(QEvent* e) override;

 private:
  void buildMenus();
  // Each group of commands gives its declared menu items their handlers.
  void wireOpenCommands();     // TAlignMainForm_open.cpp
  void wireWindowCommands();   // TAlignMainForm_commands.cpp
  void wireMatrixCommands();   // TAlignMainForm_matrixplot.cpp
  void wirePhredCommands();    // TAlignMainForm_phred.cpp
  void wireRestMapCommands();  // TAlignMainForm_restmap.cpp
  // Gives the named item (and the tool button of the same command) its handler.
  void wire(const std::string& itemName, void (TAlignMainForm::*handler)(QObject*));
  void startupSteps();
  void showTableFile(const std::string& title, const std::string& path);
  void buildAccessoryMenu();
  void makeRecentFileItems();
  void setupFolder(FolderKind kind);
  // The content routine; imported: the file is a temporary conversion result.
  void openByContent(const std::string& fileName, bool intoExisting, int slot, bool imported);
  // Opens a trace file (TAlignMainForm_traces.cpp).
  void openTrace(const std::string& fileName, bool scf, bool intoExisting, int slot);
  bool convertThroughReadseq(const std::string& fileName, bool intoExisting, int slot);
  TMainForm* openAsTextWindow(const std::string& fileName, const std::string& name);
  void openTreeFile(const std::string& fileName, std::string_view text);
  // A plasmid map file in a new plasmid map window (TAlignMainForm_plasmid.cpp).
  void openPlasmidFile(const std::string& fileName);
  // A multiple-contig file or an .ace file in a new contig window (TAlignMainForm_contig.cpp).
  void openContigWindow(const std::string& fileName, bool ace);
  void buildContigWindow(bool aligned);

  std::map<std::string, QAction*> items_;
  QToolBar* speedBar_ = nullptr;
};
