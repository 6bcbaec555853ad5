// Bookmarks, the web browser and the about box of the main frame.
#include "app/TAlignMainForm.h"
#include "app/TalignAbout.h"
#include "app/TfindBrowserForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "platform/stringlist.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

const char* const kIni = "Velmora.ini";

struct DefaultBookmark {
  const char* name;
  const char* address;
};

const DefaultBookmark kDefaultBookmarks[] = {
    {"WebCutter Restriction Map Generator", "http://heimanlab.com/cut2.html"},
    {"BLAST at NCBI", "https://blast.ncbi.nlm.nih.gov/Blast.cgi"},
    {"PSI-BLAST at NCBI",
     "https://blast.ncbi.nlm.nih.gov/Blast.cgi?PROGRAM=blastp&PAGE_TYPE=BlastSearch&LINK_LOC=blasthome&RUN_PSIBLAST=on"},
    {"Pub Med Literature Search", "https://pubmed.ncbi.nlm.nih.gov/"},
    {"National Center for Biotechnology information", "https://www.ncbi.nlm.nih.gov/"},
    {"Expasy: biomolecular research tools", "https://www.expasy.org/"},
    {"Information about sequence logos", "https://en.wikipedia.org/wiki/Sequence_logo"},
    {"Sequence logo submission form", "https://weblogo.berkeley.edu/logo.cgi"},
    {"The Institute for Genomic Research (TIGR)", "https://www.jcvi.org/"},
    {"Group I Intron Sequence and Structure Database", "http://www.rna.whu.edu.cn/gissd/"},
    {"University of Wisconsin Microbiology Web Server", "https://bact.wisc.edu/"},
};

// Longest part of a bookmark line that is used, counted in bytes and including the name= or
// address= prefix.
constexpr size_t kMaxLine = 1999;

}  // namespace

// Writes each bookmark as a name= line followed directly by its address= line, the pairing
// BuildBookmarkMenu expects.
void TAlignMainForm::WriteDefaultBookmarks() {
  plat::StringList lines;
  for (const auto& b : kDefaultBookmarks) {
    lines.push_back(std::string("name=") + b.name);
    lines.push_back(std::string("address=") + b.address);
  }
  // Not reported when it fails: the menu then simply has no bookmarks.
  plat::saveLines(bookmarkFile(), lines);
}

// Reads the bookmark file in pairs of lines and adds a menu item for each. bookmarkItems and
// bookmarkAddresses grow together, so the same index in both belongs to one bookmark.
void TAlignMainForm::BuildBookmarkMenu() {
  bookmarkCount = 0;
  bookmarkItems.clear();
  bookmarkAddresses.clear();
  int n = 0;
  std::string text;
  // A file that is no text, or too large for bookmarks, gives none, at once.
  plat::readWholeFile(bookmarkFile(), text, plat::smallTextFile("read as bookmarks", "a bookmark file"));
  plat::LineReader reader(text);
  QMenu* www = menu("WWW1");
  std::string_view line;
  auto cut = [](std::string_view l) { return l.size() > kMaxLine ? l.substr(0, kMaxLine) : l; };
  while (reader.next(line)) {
    line = cut(line);
    // Lines outside a pair are skipped, which lets the file hold blank or foreign lines between
    // bookmarks.
    if (line.substr(0, 5) != "name=") continue;
    // Copied out because the next read overwrites line.
    std::string caption(line.substr(5));
    if (!reader.next(line)) break;
    line = cut(line);
    // The line after a name is used up even when it is no address. With name=A, name=B, address=x,
    // the second line is dropped together with A, and the third is then skipped as a line without
    // a name.
    if (line.substr(0, 8) != "address=") continue;
    std::string address(line.substr(8));
    if (n < kMaxBookmarks) {
      auto acts = www->actions();
      // Inserting before the second-last action keeps the menu's last two entries at the end and
      // the bookmarks in file order. The menu must already hold at least two actions.
      QAction* before = acts[acts.size() - 2];
      QAction* it = plat::addMenuItem(www, {caption, ""}, before);
      bookmarkItems.push_back(it);
      bookmarkAddresses.push_back(address);
      ++bookmarkCount;
    }
    // Counts complete pairs past the limit too, while bookmarkCount stops at kMaxBookmarks.
    ++n;
  }
  if (n >= kMaxBookmarks)
    plat::showMessage("Too many bookmarks\nOnly the first " + std::to_string(kMaxBookmarks) + " ar active");
}

void TAlignMainForm::OpenUrl(const char* address) { LaunchBrowser(address ? std::string(address) : std::string()); }

// "0" stands for no address: the browser is started without a page.
void TAlignMainForm::WebBrowser1Click(QObject*) { LaunchBrowser("0"); }

namespace {

// The program file dialog of the main frame. Linux programs carry no ".exe", so the
// dialog opens on "All Files".
std::string locateProgramFile() {
  plat::FileRequest r;
  r.title = "Locate Program File";
  r.filter = "Program Files (*.exe)|*.exe|All Files (*.*)|*.*";
  r.filterIndex = 2;
  auto a = plat::dialogs().openFile(r);
  return a.files.empty() ? std::string() : a.files.front();
}

}  // namespace

// Each pass reads the setting afresh: "none", "incorrect" or a program path. A failed path is
// stored as "incorrect" and the loop repeats, which brings up the dialog; the loop ends when a
// program has been launched or the user leaves the dialog without choosing to locate one.
void TAlignMainForm::LaunchBrowser(const std::string& address) {
  plat::IniFile ini(kIni);
  for (;;) {
    std::string b = settings::readString(ini, settings::keys::DefaultBrowser);
    std::vector<std::string> args;
    if (b == "none") {
      // No browser chosen: the desktop's opener stands in for the system default browser.
      std::string opener = plat::locateProgram("xdg-open", programDir);
      if (!opener.empty()) {
        // The opener needs something to open, so a call without an address gets a blank page.
        args.push_back(address == "0" ? std::string("about:blank") : address);
        plat::processRunner().run({opener, args, "", false});
        return;
      }
    }
    if (b == "none" || b == "incorrect") {
      TfindBrowserForm form(this);
      if (b == "none") form.Label1->setText("No default browser specified");
      plat::showModal(form);
      if (!form.locateChosen) return;
      // Cancelling the file dialog leaves b as the marker word. Unless a readable file bears that
      // name, the check below stores "incorrect" and the dialog comes up again.
      std::string chosen = locateProgramFile();
      if (!chosen.empty()) {
        b = chosen;
        settings::write(ini, settings::keys::DefaultBrowser, b);
      }
    }
    if (!plat::canOpenForReading(b)) {
      settings::write(ini, settings::keys::DefaultBrowser, "incorrect");
      continue;
    }
    if (address != "0") args.push_back(address);
    plat::ProcessResult r = plat::processRunner().run({b, args, "", false});
    // A readable file need not be a program, so a failed start is handled like a missing file.
    if (!r.started) {
      settings::write(ini, settings::keys::DefaultBrowser, "incorrect");
      continue;
    }
    return;
  }
}

// Stores the choice without testing it; LaunchBrowser checks the path at its next use. Cancelling
// either dialog leaves the setting as it was.
void TAlignMainForm::ChangeExternalBrowser1Click(QObject*) {
  TfindBrowserForm form(this);
  form.Label1->setText("Specify Default Web Browser");
  plat::showModal(form);
  if (!form.locateChosen) return;
  std::string chosen = locateProgramFile();
  if (!chosen.empty()) {
    plat::IniFile ini(kIni);
    settings::write(ini, settings::keys::DefaultBrowser, chosen);
  }
}

void TAlignMainForm::HelpAboutClick(QObject*) {
  TalignAbout about(this);
  about.setWindowTitle(QString::fromStdString("About " + versionText));
  plat::showModal(about);
}
