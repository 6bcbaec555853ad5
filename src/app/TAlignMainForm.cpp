/*
 * Runs the main window: it builds the menus and speed bar, settles the working folders at startup
 * and passes menu commands on. Items declared with a name are kept in items_, where later code
 * finds them to attach handlers. Recent files and accessory applications get items without a
 * handler, and commandMessage recognises these by command id, using arrays in which an item and
 * its data share an index. Alignment windows sit in numbered slots, and slotAlive tells whether a
 * slot's pointer may still be used.
 */
#include "app/TAlignMainForm.h"
#include "app/comparewindows.h"
#include "app/importdialogs.h"
#include "app/keyeditdialogs.h"

#include "aligneditor/TColorTable.h"
#include "app/TprnForm.h"
#include "app/mainframe_child.h"
#include "external/accessory.h"
#include "graphicview/TgrViewForm.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/process.h"
#include "platform/startfolder.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
const char* const kIni = "Velmora.ini";
}

TAlignMainForm::TAlignMainForm(QWidget* owner) : plat::MdiFrame(owner) {
  setWindowTitle("Velmora alignment and multiple phrap editor");
  installAlignmentDialogs();
  installImportDialogs(this);
  installCompareWindows(this);
  installKeyEditDialogs();
  TgrViewForm::installOpener();
  TgrViewForm::installRichTextOpener();
  // Has to come before the wiring steps: wire looks names up in items_, which is filled here.
  buildMenus();
  wireOpenCommands();
  wireWindowCommands();
  wireMatrixCommands();
  wirePhredCommands();
  wireRestMapCommands();
  // Comes last because startup adds entries to menus that must exist by then.
  plat::guardOperation("Startup routine in Main Window", [this] { startupSteps(); });
}

TAlignMainForm::~TAlignMainForm() = default;

// An unknown name gives nullptr, which menu and wire both test for.
QAction* TAlignMainForm::item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

// Also nullptr for an item that has no submenu.
QMenu* TAlignMainForm::menu(const std::string& name) const {
  QAction* a = item(name);
  return a ? a->menu() : nullptr;
}

void TAlignMainForm::buildMenus() {
  using plat::MenuDecl;
  // Wraps a member handler for a menu declaration. The handler gets a null sender, so it must not
  // rely on knowing which item was chosen.
  auto h = [this](void (TAlignMainForm::*fn)(QObject*)) { return [this, fn] { (this->*fn)(nullptr); }; };
  // Commands that later work fills in stand in the menus, disabled, so the menus keep
  // their designed shape and positions.
  auto later = [](const char* caption, const char* name) {
    MenuDecl d{caption, name};
    d.enabled = false;
    return d;
  };
  MenuDecl file{"&File", "FileMenu"};
  MenuDecl utility{"Utility", "Utility1"};
  utility.items = {later("Create an Ace file from a \"singlets\" report", "CreateanAcefilefromasingletsreport1")};
  MenuDecl newAlign = later("&New Alignment", "FileNew");
  newAlign.hint = "Create a new file";
  MenuDecl open = later("&Open...", "FileOpen");
  open.hint = "Open an existing file";
  open.shortcut = plat::kOpenShortcut;  // also with no window open, as in the text and tree windows
  MenuDecl newText = later("New Text", "NewText1");
  MenuDecl exitItem{"E&xit", "FileExit", h(&TAlignMainForm::FileExitClick)};
  exitItem.hint = "Exit this application";
  // The order counts here: N4 is entry 12 and N11 entry 13, and makeRecentFileItems inserts from
  // index 13 on, so the recent files come between these two separators. Adding or removing an
  // entry above them means changing that index too.
  file.items = {{"Create a contig alignment from .ace files", "Createacontigalignmentfromacefiles1",
                 h(&TAlignMainForm::Createacontigalignmentfromacefiles1Click)},
                {"Create a contig list from ace files (don't align them)",
                 "Createacontiglistfromacefilesdontalignthem1",
                 h(&TAlignMainForm::Createacontiglistfromacefilesdontalignthem1Click)},
                later("Run phred-phrap", "Runphredphrap1"),
                utility,
                newAlign,
                open,
                later("New from Clipboard", "NewfromClipboard1"),
                newText,
                later("Open As &Text", "OpenAs1"),
                {"-", "N12"},
                later("Batch ABI to SCF Trace File Conversion", "BatchABItoSCFtracefileconversion1"),
                later("Batch Export of Raw Sequence Trace Data", "BatchExportofRawSequenceTraceData1"),
                {"-", "N4"},
                {"-", "N11"},
                exitItem};

  MenuDecl www{"World Wide Web", "WWW1"};
  www.groupIndex = 3;
  www.items = {{"View Bookmarks", "ViewBookmarks1", h(&TAlignMainForm::ViewBookmarks1Click)},
               {"-", "N1"},
               {"Open Web Browser", "WebBrowser1", h(&TAlignMainForm::WebBrowser1Click)},
               {"-", "N3"},
               {"-", "N5"},
               {"Specify External Browser", "ChangeExternalBrowser1", h(&TAlignMainForm::ChangeExternalBrowser1Click)}};

  MenuDecl acc{"Accessory Application", "AccesoryApps1"};
  acc.groupIndex = 3;
  MenuDecl blast{"BLAST", "BLAST1"};
  blast.items = {{"Local BLAST", "LocalBlast1", h(&TAlignMainForm::LocalBlast1Click)},
                 later("NCBI BLAST over the Internet", "NCBIBLASTovertheInternet1"),
                 {"Create a local protein database file", "Createalocalproteindatabase1",
                  h(&TAlignMainForm::Createalocalproteindatabase1Click)},
                 {"Create a local nucleotide database file", "Createalocalnucleotidedatabasefile1",
                  h(&TAlignMainForm::Createalocalnucleotidedatabasefile1Click)}};
  acc.items = {{"Add / Modify / Remove an Accessory Application", "AddRemoveModifyAccessoryApp1",
                h(&TAlignMainForm::AddRemoveModifyAccessoryApp1Click)},
               {"-", "N9"},
               blast,
               {"-", "N2"}};

  MenuDecl rna{"RNA", "RNA1"};
  rna.groupIndex = 3;
  rna.items = {later("Matrix Plotter", "MatrixPlotter1")};

  MenuDecl options{"&Options", "Preferences1"};
  options.groupIndex = 3;
  options.items = {{"-", "N6"},
                   later("&Preferences", "Preferences2"),
                   later("Edit &Color table", "Colortable1"),
                   later("Select Codon Table", "CodonTable1"),
                   {"-", "N7"},
                   later("View Restriction Enzymes by Manufacturer", "ViewRestrictionEnzymes1"),
                   {"-", "N8"},
                   later("View Restriction Enzyme File", "ViewRestrictionEnzymeFile1"),
                   later("View Codon Table", "ViewCodonTable1"),
                   later("View Color Table", "ViewColorTable1")};

  MenuDecl window{"&Window", "Window1"};
  window.groupIndex = 4;
  window.items = {{"Tile", "Tile1", h(&TAlignMainForm::Tile1Click)},
                  {"Cascade", "Cascade1", h(&TAlignMainForm::Cascade1Click)}};

  MenuDecl help{"&Help", "HelpMenu"};
  help.groupIndex = 5;
  MenuDecl about{"&About...", "HelpAbout", h(&TAlignMainForm::HelpAboutClick)};
  about.hint = "Show program information";
  help.items = {{"Contents", "Contents1", h(&TAlignMainForm::Contents1Click)}, {"-", "N10"}, about};

  items_ = plat::buildMenuBar(menuBar(), {file, www, acc, rna, options, window, help});
  // Needs items_ from the line above, as menu finds the Window menu there.
  setWindowMenu(menu("Window1"));

  speedBar_ = addToolBar("SpeedBar");
  speedBar_->setObjectName("SpeedBar");
  speedBar_->setMovable(false);
  speedBar_->setFixedHeight(32);
  auto* openButton = speedBar_->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), "Open");
  openButton->setObjectName("OpenButton");
  openButton->setToolTip("Open Sequence Set");
  // Starts disabled like the FileOpen item. The handler is connected all the same, so enabling the
  // button is enough to make it work.
  openButton->setEnabled(false);
  connect(openButton, &QAction::triggered, this, [this] { plat::guard([this] { FileOpenClick(); }); });
  auto* newButton = speedBar_->addAction(style()->standardIcon(QStyle::SP_FileIcon), "New");
  newButton->setObjectName("SpeedButton1");
  newButton->setToolTip("New Alignment");
  newButton->setEnabled(false);
  connect(newButton, &QAction::triggered, this, [this] { plat::guard([this] { FileNewClick(); }); });
}

// Replaces a marker at the front of a setting with the program folder. With dir "/opt/v", both
// "<velmora>/Temp" and "$/Temp" become "/opt/v/Temp". No separator is added, so the text after the
// marker has to bring its own unless dir ends in one.
std::string TAlignMainForm::resolveFolderSetting(const std::string& value, const std::string& dir) {
  std::string v = value;
  if (v.size() >= 9) {
    // Both markers are nine characters long, so one cut serves both; the upper-casing makes their
    // case irrelevant.
    std::string head = plat::upper(v.substr(0, 9));
    if (head == "<TERVALA>" || head == "<VELMORA>") v = dir + v.substr(9);
  }
  if (!v.empty() && v[0] == '$') v = dir + v.substr(1);
  return plat::nativePath(v);
}

std::string TAlignMainForm::bookmarkFile() const { return plat::joinPath(programDir, "apps/bookmark.txt"); }
std::string TAlignMainForm::accessoryFile() const { return plat::joinPath(programDir, "apps/accApp.ini"); }

void TAlignMainForm::startupSteps() {
  programDir.clear();
  tempDir.clear();
  databaseDir.clear();
  versionText = "Velmora version 2.0.9 (4/5/2001)";
  sharedTraceWindow = nullptr;
  openWindowCount = 0;
  slotUsed.fill(0);

  // The colour table, the help and accessory files, the folder settings and the bookmark file are
  // all found through programDir, so it is set before any of them.
  programDir = plat::programFolder();

  colorTable = std::make_unique<TColorTable>(this, programDir);
  colorTable->LoadColorTable();

  plat::ScreenSize scr = plat::services().screen();
  // The size of the screen less a strip; the place is the window manager's, as for any new
  // window (a fixed (0, 0) puts the title bar off screen under some window managers).
  resize(scr.width, std::max(100, scr.height - 50));

  alignWindows.fill(nullptr);
  helpFile = plat::joinPath(programDir, "help/Velmora.hlp");

  buildAccessoryMenu();
  drawCount = 0;

  plat::IniFile ini(kIni);
  // The names must be in place before makeRecentFileItems, which makes no item for an empty one.
  for (int k = 0; k < 4; ++k) recentFiles[size_t(k)] = settings::readString(ini, settings::keys::RecentFile[k]);
  makeRecentFileItems();
  // The last file of the last run is the last file used until one is opened.
  plat::noteFileUsed(recentFiles[0]);

  setupFolder(FolderKind::Temp);
  setupFolder(FolderKind::Database);

  if (!plat::canOpenForReading(bookmarkFile())) {
    // Any answer but Yes ends startup here, so no bookmark menu is built in that case.
    if (plat::messageBox("The WWW bookmark file is missing or renamed\nCreate a new default bookmark file?",
                         "Bookmarks not found", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return;
    WriteDefaultBookmarks();
  }
  BuildBookmarkMenu();
  slotAlive.fill(0);
}

void TAlignMainForm::buildAccessoryMenu() {
  std::string a = accessoryFile();
  if (!plat::fileExists(a)) {
    // Swaps the last three letters, so apps/accApp.ini becomes apps/accApp.def. This relies on
    // accessoryFile having an extension of three letters.
    std::string d = a.substr(0, a.size() - 3) + "def";
    if (plat::fileExists(d)) {
      // A program folder the user may not write to: the defaults are read where they lie.
      if (!plat::renameFile(d, a)) a = d;
    } else
      plat::showMessage("Could not find default accessory apps configuration file (" + d + ")");
  }
  plat::IniFile acc(a);
  std::vector<std::string> names = acc.readSections();
  accessoryCount = 0;
  int count = int(names.size());
  if (count >= 102) plat::showMessage("Too many accessory apps\nOnly the first 100 will be loaded");
  // An exchange sort by plain string order, so capitals come before small letters. Names past the
  // hundredth take no part: the entries loaded are the first 100 that readSections returns, sorted
  // among themselves.
  for (int i = 0; i < count - 1 && i < 99; ++i)
    for (int j = i; j < count && j < 100; ++j)
      if (names[size_t(j)] < names[size_t(i)]) std::swap(names[size_t(i)], names[size_t(j)]);
  QMenu* accMenu = menu("AccesoryApps1");
  for (int j = 0; j < count && j < 100; ++j) {
    const std::string& name = names[size_t(j)];
    // A section that asks for no menu item does not advance accessoryCount, so accessoryItems has
    // no holes and commandMessage can walk it up to the count.
    if (acc.readBool(name, "Don't create menu item", false)) continue;
    // The caption is the one link back to the section: commandMessage reads it from the item to
    // know which application to start.
    QAction* it = plat::addMenuItem(accMenu, {name, ""});
    accessoryItems[size_t(accessoryCount++)] = it;
  }
}

void TAlignMainForm::makeRecentFileItems() {
  QMenu* fileMenu = menu("FileMenu");
  for (int k = 0; k < 4; ++k) {
    // Cleared even when there is no name, so that commandMessage can skip the entry by its null
    // pointer.
    recentFileItems[size_t(k)] = nullptr;
    if (recentFiles[size_t(k)].empty()) continue;
    auto acts = fileMenu->actions();
    // Each item already inserted moves the rest down by one. With four names the first goes in at
    // 13, in front of N11, the second at 14, where N11 now is, and so on, which keeps them in
    // order.
    int pos = 13 + k;
    QAction* before = pos < acts.size() ? acts[pos] : nullptr;
    plat::MenuDecl d{recentFiles[size_t(k)], ""};
    d.groupIndex = 9;
    recentFileItems[size_t(k)] = plat::addMenuItem(fileMenu, d, before);
  }
}

void TAlignMainForm::RefreshRecentFilesMenu() {
  for (auto& it : recentFileItems) {
    // Deleting a QAction also takes it out of its menu, so N11 is back at index 13 when the new
    // items are made. The pointer is cleared at once because commandMessage reads this array.
    delete it;
    it = nullptr;
  }
  plat::IniFile ini(kIni);
  for (int k = 0; k < 4; ++k) recentFiles[size_t(k)] = settings::readString(ini, settings::keys::RecentFile[k]);
  makeRecentFileItems();
}

namespace {
// Compares two paths after resolving links and dots, so "/opt/v/./Temp" equals "/opt/v/Temp";
// neither has to exist. If the first cannot be resolved the plain strings decide, and if the
// second cannot, the places count as different.
bool samePlace(const std::string& a, const std::string& b) {
  std::error_code ec;
  const auto na = std::filesystem::weakly_canonical(std::filesystem::path(a), ec);
  if (ec) return a == b;
  const auto nb = std::filesystem::weakly_canonical(std::filesystem::path(b), ec);
  return !ec && na == nb;
}
}  // namespace

std::string TAlignMainForm::realFolderBase(const std::string& resolved, const std::string& programDir,
                                           FolderKind kind) {
  // The program folder may be read-only and serves every user, so nothing is made there.
  const bool temp = kind == FolderKind::Temp;
  // Just the two standard folders are replaced, Temp by the system's temporary folder and database
  // by the user's data folder. Another folder, even one inside the program folder, is used as it
  // was set.
  if (samePlace(resolved, plat::joinPath(programDir, temp ? "Temp" : "database")))
    return temp ? QDir::tempPath().toStdString() : plat::dataFolder();
  return resolved;
}

std::string TAlignMainForm::workingFolder(const std::string& base, FolderKind kind) {
  if (kind == FolderKind::Database) return base;
  // Temporary files keep their fixed names; a folder of this run's own keeps other users
  // and other runs out of them, and goes when the program ends.
  std::string own = plat::privateTempFolder(base);
  return own.empty() ? base : own;
}

// Tries to write in `folder` until that works or the user cancels. `base` is the folder the user
// sees and chooses, `folder` the one worked in, which for Temp may be a private folder made from
// base. Both are changed in place, and `chosen` tells the caller that the user was asked.
bool TAlignMainForm::testFolder(std::string& base, std::string& folder, FolderKind kind, bool& chosen) {
  for (;;) {
    std::string probe = plat::joinPath(folder, "~~$$~tst.tmp");
    {
      // The inner block closes the file before it is looked for and removed; Windows does not
      // normally delete a file that is still open.
      std::ofstream f(probe, std::ios::binary | std::ios::trunc);
      if (f) f << "hehe";
    }
    // What counts is that the file is on disk, not the state of the stream.
    if (plat::fileExists(probe)) {
      plat::removeFile(probe);
      return true;
    }
    std::string msg;
    if (kind == FolderKind::Temp)
      msg = "The temp directory specified:\n" + base + "\n" +
            "Does not appear to allow file writing (or could not be created).\n"
            "Tervala requires temp files to be written for several functions.\n"
            "Please select a default temporary swap directory.\n"
            "If the preferences file cannot be updated, this will only be active for this session.\n"
            "If this happens, the security may be a little over-restrictive.\n"
            "Sorry for any inconvenience.";
    else
      msg = "The database directory specified:\n" + base + "\n" +
            "Does not appear to allow file writing (or could not be created).\n"
            "Attempts to create BLAST databases will fail.\n"
            "Please select or create another database directory."
            "Sorry for any inconvenience.";
    plat::showMessage(msg);
    chosen = true;
    auto pick = plat::dialogs().selectFolder("", base);
    // On cancel, base and folder keep the values that failed, and the program goes on with them
    // after setupFolder's warning.
    if (!pick) return false;
    base = *pick;
    plat::createFolders(base);
    // Without this the next round would test the old folder again.
    folder = workingFolder(base, kind);
  }
}

void TAlignMainForm::setupFolder(FolderKind kind) {
  const bool temp = kind == FolderKind::Temp;
  const settings::ReaderDefault& setting =
      temp ? settings::readerDefaults::MainFrameTempDirectory : settings::readerDefaults::MainFrameDatabaseDirectory;
  plat::IniFile ini(kIni);
  std::string base = resolveFolderSetting(settings::readString(ini, setting), programDir);
  // Leaves startupSteps as well, so the steps after this one, the bookmark menu among them, are
  // not run.
  if (base.empty()) throw plat::Error("Unable to create directory");
  base = realFolderBase(base, programDir, kind);
  if (!plat::folderExists(base)) plat::createFolders(base);
  // A reference to the member, so a new choice made in testFolder reaches tempDir or databaseDir
  // directly.
  std::string& folder = temp ? tempDir : databaseDir;
  folder = workingFolder(base, kind);
  // Decides whether the setting is saved: it is written when the user chose a folder and that
  // folder passed the test. What is saved is `base`, not the private folder, which belongs to this
  // run.
  bool chosen = false;
  bool ok = testFolder(base, folder, kind, chosen);
  if (!ok)
    plat::showMessage(temp ? "Your temporary directory can still not be written to.\n"
                             "Some functions will fail with \"File not found\" errors."
                           : "Your database directory can still not be written to.\n"
                             "Attempts to create a BLAST database will fail.");
  else if (chosen)
    settings::write(ini, *setting.key, base);
}

// Looks for the id among bookmarks, recent files and accessory applications, in that order, and
// the first match ends the search with true. An id found in none of them is offered to the active
// child window.
bool TAlignMainForm::commandMessage(int id) {
  for (int i = 0; i < bookmarkCount; ++i)
    if (plat::commandId(bookmarkItems[size_t(i)]) == id) {
      plat::guard([&] { OpenUrl(bookmarkAddresses[size_t(i)].c_str()); });
      return true;
    }
  for (int k = 0; k < 4; ++k)
    if (recentFileItems[size_t(k)] && plat::commandId(recentFileItems[size_t(k)]) == id) {
      // A copy, because RefreshRecentFilesMenu rewrites recentFiles and a reference would change
      // if opening the file led there.
      std::string name = recentFiles[size_t(k)];
      plat::guard([&] { OpenFileByContent(name, false, 0); });
      return true;
    }
  for (int j = 0; j < accessoryCount; ++j)
    if (plat::commandId(accessoryItems[size_t(j)]) == id) {
      std::string name = plat::toDocText(plat::declaredCaption(accessoryItems[size_t(j)]));
      plat::guard([&] { external::startAccessoryApplication(programDir, nullptr, name, this); });
      return true;
    }
  // Passing a command to the active child does not make it handled. The result is true when that
  // child is the split partner of a window in a live slot and the id is not one of the Window
  // menu's.
  bool handled = false;
  if (QWidget* active = activeChild()) {
    bool inWindowMenu = false;
    if (QMenu* wm = windowMenu())
      for (QAction* a : wm->actions())
        if (plat::commandId(a) == id) inWindowMenu = true;
    for (int s = 0; s < kSlots; ++s) {
      // Must be tested before the cast below: the pointer of a closed window may be dangling, and
      // a dynamic_cast on it would be undefined. MarkWindowSlotClosed clears just the flag, and
      // the pointer is cleared here, at the next command that gets this far.
      if (!slotAlive[size_t(s)]) {
        alignWindows[size_t(s)] = nullptr;
        continue;
      }
      auto* child = dynamic_cast<MainFrameChild*>(alignWindows[size_t(s)]);
      if (child && child->splitPartner() == active && !inWindowMenu) handled = true;
    }
    if (auto* target = dynamic_cast<MainFrameChild*>(active)) plat::guard([&] { target->userCommand(id); });
  }
  return handled;
}

void TAlignMainForm::MarkWindowSlotClosed(int slot) {
  // A number outside the slots is ignored, so a window that has no slot can pass -1.
  if (slot >= 0 && slot < kSlots) slotAlive[size_t(slot)] = 0;
}

void TAlignMainForm::addChildWindow(QWidget* w) {
  // Added before it is shown, so that a window without a parent does not first appear on its own
  // outside the frame.
  addChild(w);
  w->show();
}

void TAlignMainForm::wire(const std::string& itemName, void (TAlignMainForm::*handler)(QObject*)) {
  // A name that is not in the menus is passed over without a message, so a misspelt one shows up
  // just as an item that does nothing new.
  if (QAction* a = item(itemName)) plat::setHandler(a, [this, handler] { (this->*handler)(nullptr); });
}

void TAlignMainForm::FileExitClick(QObject*) { close(); }

void TAlignMainForm::Tile1Click(QObject*) { tile(); }
void TAlignMainForm::Cascade1Click(QObject*) { cascade(); }

void TAlignMainForm::Contents1Click(QObject*) {
  // Windows help files cannot be shown here; the HTML help opens in the browser.
  std::string index = plat::joinPath(programDir, "help/index.html");
  // Without the HTML file the command does nothing.
  if (plat::fileExists(index)) LaunchBrowser(index);
}

void TAlignMainForm::childrenClosed() {
  copyBuffer.clear();
  std::string apps = plat::joinPath(programDir, "apps");
  // A leading '~' marks a file in the apps folder as temporary, so nothing that has to last may be
  // stored there under such a name.
  for (const std::string& f : plat::listFiles(apps))
    if (!f.empty() && f[0] == '~') plat::removeFile(plat::joinPath(apps, f));
}
