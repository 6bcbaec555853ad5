#include "platform/dialogs.h"
#include "platform/startfolder.h"

#include "platform/folders.h"
#include "platform/tempfile.h"
#include "platform/text.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <cctype>

namespace plat {

namespace {

// "Name|pattern|Name|pattern" -> {"Name (patterns)", ...}; the name usually shows the pattern already.
QStringList toQtFilters(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    QString pats = parts[i + 1];
    pats.replace(';', ' ');
    pats = pats.simplified();
    // "*.*" would hide every file without an extension here.
    if (pats == "*.*") pats = "*";
    QString shown = name.contains('(') ? name.left(name.indexOf('(')).trimmed() : name.trimmed();
    out << shown + " (" + pats + ")";
  }
  return out;
}

// The patterns part of a filter entry, blanks normalised: what identifies an entry
// however a dialog rewrites its text.
QString patternsOf(const QString& entry) {
  const qsizetype open = entry.lastIndexOf('('), close = entry.lastIndexOf(')');
  if (open < 0 || close <= open) return entry.simplified();
  return entry.mid(open + 1, close - open - 1).simplified();
}

// The 1-based index of the filter the user left chosen in the dialog: by position in
// the dialog's own list, else (a native dialog rewording the entry) by its patterns.
int chosenFilterIndex(const QFileDialog& d, const QStringList& ours, int fallback) {
  const QString chosen = d.selectedNameFilter();
  const QStringList shown = d.nameFilters();
  qsizetype i = shown.indexOf(chosen);
  if (i >= 0 && i < ours.size()) return int(i) + 1;
  i = ours.indexOf(chosen.simplified());
  if (i >= 0) return int(i) + 1;
  for (qsizetype k = 0; k < ours.size(); ++k)
    if (patternsOf(ours[k]) == patternsOf(chosen)) return int(k) + 1;
  return fallback;
}

void prepareFileDialog(QFileDialog& d, const FileRequest& r, const QStringList& filters) {
  // A dialog without a caption of its own is named by what it does, as the system's dialogs
  // are: left empty, the window manager would show the program's name.
  if (!r.title.empty()) d.setWindowTitle(fromDocText(r.title));
  else d.setWindowTitle(d.acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("Save As") : QStringLiteral("Open"));
  if (!r.initialDir.empty()) d.setDirectory(QString::fromStdString(r.initialDir));
  if (!filters.isEmpty()) {
    d.setNameFilters(filters);
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
      d.selectNameFilter(filters[r.filterIndex - 1]);
    else
      for (const QString& f : filters)
        if (patternsOf(f) == "*") {
          d.selectNameFilter(f);
          break;
        }
  }
  if (!r.fileName.empty()) d.selectFile(QString::fromStdString(r.fileName));
}

class QtDialogs final : public Dialogs {
 public:
  Button message(const MessageRequest& r) override {
    QMessageBox box(QApplication::activeWindow());
    // A window kept above the others (a progress window) would hide the message, which is
    // answered first: the message stays above too, the newest there.
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        break;
      }
    box.setWindowTitle(r.caption.empty() ? QApplication::applicationName() : fromDocText(r.caption));
    box.setText(fromDocText(r.text));
    switch (r.icon) {
      case Icon::Information: box.setIcon(QMessageBox::Information); break;
      case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
      case Icon::Error: box.setIcon(QMessageBox::Critical); break;
      case Icon::Question: box.setIcon(QMessageBox::Question); break;
      case Icon::None: break;
    }
    struct Map { Button ours; QMessageBox::StandardButton qt; };
    static const Map map[] = {{Ok, QMessageBox::Ok},       {Cancel, QMessageBox::Cancel},
                              {Yes, QMessageBox::Yes},     {No, QMessageBox::No},
                              {Abort, QMessageBox::Abort}, {Retry, QMessageBox::Retry},
                              {Ignore, QMessageBox::Ignore}, {YesToAll, QMessageBox::YesToAll},
                              {NoToAll, QMessageBox::NoToAll}};
    QMessageBox::StandardButtons qb;
    for (auto m : map)
      if (r.buttons & m.ours) qb |= m.qt;
    if (!qb) qb = QMessageBox::Ok;
    box.setStandardButtons(qb);
    auto res = QMessageBox::StandardButton(box.exec());
    for (auto m : map)
      if (m.qt == res) return m.ours;
    return (r.buttons & Cancel) ? Cancel : ((r.buttons & No) ? No : Ok);
  }

  FileAnswer openFile(const FileRequest& r) override {
    const QStringList filters = toQtFilters(r.filter);
    QFileDialog d(QApplication::activeWindow());
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    prepareFileDialog(d, r, filters);
    FileAnswer a;
    a.filterIndex = r.filterIndex;
    if (d.exec() != QDialog::Accepted) return a;
    for (const auto& f : d.selectedFiles()) a.files.push_back(f.toStdString());
    a.filterIndex = chosenFilterIndex(d, filters, r.filterIndex);
    return a;
  }

  FileAnswer saveFile(const FileRequest& r) override {
    const QStringList filters = toQtFilters(r.filter);
    QFileDialog d(QApplication::activeWindow());
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    prepareFileDialog(d, r, filters);
    // The type follows a typed extension that another type takes. Qt gives the typed name
    // the new type's first extension, so the text as typed is put back.
    if (auto* edit = d.findChild<QLineEdit*>("fileNameEdit")) {
      QObject::connect(edit, &QLineEdit::textEdited, &d, [&d, edit, &r, filters](const QString& text) {
        const std::string name = text.toStdString();
        const int now = chosenFilterIndex(d, filters, r.filterIndex);
        const int k = filterForName(r.filter, name);
        if (k < 1 || k > int(filters.size()) || k == now) return;
        if (!filterTakes(r.filter, now, "x") && filterTakes(r.filter, now, name)) return;  // its own type
        const int cursor = edit->cursorPosition();
        d.selectNameFilter(filters[k - 1]);
        edit->setText(text);
        edit->setCursorPosition(cursor);
      });
    }
    FileAnswer a;
    a.filterIndex = r.filterIndex;
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return a;
    std::string name = d.selectedFiles().front().toStdString();
    if (!name.empty()) {
      if (!r.defaultExt.empty() && name.find('.', name.find_last_of('/') + 1) == std::string::npos)
        name += "." + r.defaultExt;
      a.files.push_back(name);
    }
    a.filterIndex = chosenFilterIndex(d, filters, r.filterIndex);
    return a;
  }

  std::optional<std::string> selectFolder(const std::string& caption, const std::string& start) override {
    QFileDialog d(QApplication::activeWindow(), fromDocText(caption), QString::fromStdString(start));
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    const QString dir = d.selectedFiles().front();
    if (dir.isEmpty()) return std::nullopt;
    // The chooser may return a folder typed in that does not exist yet: make it.
    QDir().mkpath(dir);
    return dir.toStdString();
  }

  std::optional<unsigned> chooseColor(unsigned initial) override {
    QColor c = QColorDialog::getColor(QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)),
                                      QApplication::activeWindow());
    if (!c.isValid()) return std::nullopt;
    return unsigned(c.red()) | (unsigned(c.green()) << 8) | (unsigned(c.blue()) << 16);
  }
};

QtDialogs gQtDialogs;
Dialogs* gCurrent = nullptr;

bool isFolder(const std::string& path) { return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir(); }

std::string gLastFolder;  // of the last file chosen in a file dialog
std::string gHintFolder;  // of the document a DocumentFolderHint names

// Every file dialog starts in the folder its caller gives (the document's), else in the
// folder of the last file chosen, else in the user's home; never in the program's own
// or working folder.
class StartingFolder final : public Dialogs {
 public:
  Button message(const MessageRequest& r) override { return inner().message(r); }
  FileAnswer openFile(const FileRequest& r) override { return remember(inner().openFile(started(r))); }
  FileAnswer saveFile(const FileRequest& r) override { return remember(inner().saveFile(started(r))); }
  std::optional<std::string> selectFolder(const std::string& caption, const std::string& start) override {
    return inner().selectFolder(caption, start);
  }
  std::optional<unsigned> chooseColor(unsigned initial) override { return inner().chooseColor(initial); }

 private:
  static Dialogs& inner() { return gCurrent ? *gCurrent : gQtDialogs; }
  static FileRequest started(FileRequest r) {
    if (isFolder(r.initialDir)) return r;
    // A file name with its folder starts there.
    const std::string::size_type slash = r.fileName.rfind('/');
    if (slash != std::string::npos && slash > 0 && isFolder(r.fileName.substr(0, slash))) {
      r.initialDir = r.fileName.substr(0, slash);
      return r;
    }
    const std::string last = lastUsedFolder();
    r.initialDir = isFolder(gHintFolder) ? gHintFolder : !last.empty() ? last : QDir::homePath().toStdString();
    return r;
  }
  static FileAnswer remember(FileAnswer a) {
    if (!a.files.empty()) {
      const std::string& f = a.files.front();
      const std::string::size_type slash = f.rfind('/');
      if (slash != std::string::npos) gLastFolder = slash == 0 ? std::string("/") : f.substr(0, slash);
    }
    return a;
  }
};

StartingFolder gStartingFolder;

}  // namespace

std::string documentFolder(const std::string& documentFile) {
  const std::string::size_type slash = documentFile.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string folder = slash == 0 ? std::string("/") : documentFile.substr(0, slash);
  return isFolder(folder) ? folder : std::string();
}

void noteFileUsed(const std::string& path) {
  if (isTemporaryFile(path)) return;
  const std::string folder = documentFolder(path);
  if (!folder.empty()) gLastFolder = folder;
}

std::string lastUsedFolder() { return isFolder(gLastFolder) ? gLastFolder : std::string(); }

DocumentFolderHint::DocumentFolderHint(const std::string& documentFile) : previous_(gHintFolder) {
  gHintFolder = documentFolder(documentFile);
}
DocumentFolderHint::~DocumentFolderHint() { gHintFolder = previous_; }

Dialogs& dialogs() { return gStartingFolder; }
void setDialogs(Dialogs* d) { gCurrent = d; }
Dialogs* dialogsOverride() { return gCurrent; }

namespace {

// The patterns of filter entry `index` (from 1), lower case; empty when there is none.
std::vector<std::string> entryPatterns(const std::string& filter, int index) {
  std::vector<std::string> out;
  size_t at = 0;
  for (int field = 1; at <= filter.size(); ++field) {
    const size_t bar = std::min(filter.find('|', at), filter.size());
    if (field == 2 * index) {
      std::string p;
      for (size_t i = at; i <= bar; ++i) {
        const char c = i < bar ? filter[i] : ';';
        if (c == ';' || c == ' ') {
          if (!p.empty()) out.push_back(p);
          p.clear();
        } else {
          p += char(std::tolower(static_cast<unsigned char>(c)));
        }
      }
      return out;
    }
    at = bar + 1;
  }
  return out;
}

bool takesAll(const std::string& pattern) { return pattern == "*" || pattern == "*.*"; }

}  // namespace

bool filterTakes(const std::string& filter, int index, const std::string& name) {
  const std::string e = extensionOf(name);
  for (const std::string& p : entryPatterns(filter, index)) {
    if (takesAll(p)) return true;
    if (!e.empty() && p.size() > 1 && p[0] == '*' && p.substr(1) == e) return true;
  }
  return false;
}

int filterForName(const std::string& filter, const std::string& name) {
  if (extensionOf(name).empty()) return 0;
  const int entries = int(std::count(filter.begin(), filter.end(), '|') + 1) / 2;
  for (int k = 1; k <= entries; ++k) {
    const std::vector<std::string> p = entryPatterns(filter, k);
    if (std::any_of(p.begin(), p.end(), takesAll)) continue;
    if (filterTakes(filter, k, name)) return k;
  }
  return 0;
}

void showMessage(const std::string& text) { dialogs().message({text, "", Ok, Icon::None}); }

Button messageBox(const std::string& text, const std::string& caption, Buttons buttons, Icon icon) {
  return dialogs().message({text, caption, buttons, icon});
}

}  // namespace plat
