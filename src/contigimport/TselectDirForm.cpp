/*
 * Lets the user choose one folder or one file through a tree, a file list and a path box. folder_
 * is the folder being listed, and typedFile_ names a file taken from the box, which selectedFile()
 * prefers to the highlighted row. Selecting in the tree or the list writes a path into the box;
 * Button1Click() then interprets that text, moves to the folder it names and remembers it. After
 * mrOk the opener asks for selectedFile() first, and an empty answer means the folder itself was
 * chosen.
 */
#include "contigimport/TselectDirForm.h"

#include "contigimport/acefolders.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// TgetContigForm::Button1Click() spells out the same section name to read the folder saved here,
// so the two must stay alike.
constexpr const char* kSection = "phrap contig editor";
constexpr int kHeight = 350;

QString shown(const std::string& s) { return plat::fromDocText(s); }
std::string typed(const QString& s) { return plat::toDocText(s); }
}  // namespace

TselectDirForm::TselectDirForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("selectDirForm");
  setWindowTitle("Select Files/Directories");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Label1 = new QLabel("Directory or File", this);
  Label1->setObjectName("Label1");
  Label1->move(8, 4);
  directoryEdit = new QLineEdit(this);
  directoryEdit->setObjectName("directoryEdit");
  DirectoryListBox1 = new QTreeWidget(this);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  DirectoryListBox1->setHeaderHidden(true);
  FileListBox1 = new QListWidget(this);
  FileListBox1->setObjectName("FileListBox1");
  subDirCheck = new QCheckBox("Include subdirectories", this);
  subDirCheck->setObjectName("subDirCheck");
  subDirCheck->setChecked(true);
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");

  // Both signals are needed: a click on the row that is already current changes nothing, while
  // moving by keyboard involves no click.
  connect(DirectoryListBox1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { DirectoryListBox1Change(it); });
  connect(DirectoryListBox1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* it) { DirectoryListBox1Change(it); });
  // A double click opens the folder: the tree and the file list follow it.
  // Rebuilt once the tree has finished with the item it reports.
  connect(DirectoryListBox1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* it) {
    if (!it) return;
    // The path is copied out now because setFolder() clears the tree and destroys this item before
    // the queued call ends.
    const std::string path = typed(it->data(0, Qt::UserRole).toString());
    QMetaObject::invokeMethod(this, [this, path] { setFolder(path); }, Qt::QueuedConnection);
  });
  connect(FileListBox1, &QListWidget::itemSelectionChanged, this, [this] { FileListBox1Change(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // Mouse events of a scrolling widget arrive at its viewport, so the filters go there.
  DirectoryListBox1->viewport()->installEventFilter(this);
  FileListBox1->viewport()->installEventFilter(this);

  plat::IniFile ini("Velmora.ini");
  const int width = ini.readInteger(kSection, "directory selector width", 700);
  // The last folder used, else the home folder (never the program's working folder).
  const std::string home = QDir::homePath().toStdString();
  const std::string start = ini.readString(kSection, "select directory", "");
  setFolder(!start.empty() && plat::folderExists(start) ? start : home);
  // 58 is the left margin of 8 plus the 50 that FormResize() insists on; a saved width of 20 opens
  // at 58.
  setMinimumWidth(58);
  setFixedHeight(kHeight);  // the height cannot be changed
  resize(std::max(width, 58), kHeight);
}

void TselectDirForm::setFolder(const std::string& path) {
  folder_ = path;
  typedFile_.clear();
  // Signals stay blocked during the rebuild, or clearing the tree and setting its current row
  // would call DirectoryListBox1Change() halfway. The box and the tick are therefore brought up to
  // date by hand at the end.
  DirectoryListBox1->blockSignals(true);
  DirectoryListBox1->clear();
  // "/" and each folder on the way down, then the folder's own subfolders.
  const QString clean = QDir::cleanPath(shown(path));
  auto* item = new QTreeWidgetItem(DirectoryListBox1, {"/"});
  item->setData(0, Qt::UserRole, QString("/"));
  QString sofar;
  // Each row shows one name but carries its full path: "/data/runs" gives "/", then "data" holding
  // "/data", then "runs" holding "/data/runs". For "/" there are no parts, and the subfolders hang
  // from the root row.
  for (const QString& part : clean.split('/', Qt::SkipEmptyParts)) {
    sofar += "/" + part;
    item->setExpanded(true);
    item = new QTreeWidgetItem(item, {part});
    item->setData(0, Qt::UserRole, sofar);
  }
  item->setExpanded(true);
  for (const std::string& sub : acefiles::subfolders(path)) {
    auto* child = new QTreeWidgetItem(item, {shown(sub)});
    child->setData(0, Qt::UserRole, shown(plat::joinPath(path, sub)));
  }
  DirectoryListBox1->setCurrentItem(item);
  DirectoryListBox1->blockSignals(false);
  FileListBox1->blockSignals(true);
  FileListBox1->clear();
  for (const std::string& f : plat::listFiles(path)) FileListBox1->addItem(shown(f));
  FileListBox1->blockSignals(false);
  directoryEdit->setText(shown(path));
  subDirCheck->setEnabled(true);
}

std::string TselectDirForm::selectedFile() const {
  if (!typedFile_.empty()) return typedFile_;
  const auto sel = FileListBox1->selectedItems();
  if (sel.isEmpty()) return {};
  return plat::joinPath(folder_, typed(sel.front()->text()));
}

void TselectDirForm::FormShow() {
  directoryEdit->setText(shown(folder_));
  subDirCheck->setEnabled(true);
}

void TselectDirForm::DirectoryListBox1Change(QTreeWidgetItem* item) {
  if (!item) return;
  directoryEdit->setText(item->data(0, Qt::UserRole).toString());
  subDirCheck->setEnabled(true);
}

// A click in the tree means a folder, so the file choice is dropped first; the box then gets the
// folder's path even if the row was already current.
void TselectDirForm::DirectoryListBox1MouseUp() {
  FileListBox1->clearSelection();
  DirectoryListBox1Change(DirectoryListBox1->currentItem());
}

void TselectDirForm::FileListBox1Change() {
  // Cleared first, or selectedFile() would return the earlier typed file instead of the
  // highlighted one.
  typedFile_.clear();
  const std::string f = selectedFile();
  if (f.empty()) return;
  directoryEdit->setText(shown(f));
  subDirCheck->setEnabled(false);  // subfolders mean nothing for one file
}

// An unset screenOnly means there is no rule at all; one set to false still has the name tested by
// qualifies().
bool TselectDirForm::breaksRule(const std::string& file) const {
  return !file.empty() && screenOnly && !acefiles::qualifies(plat::fileNameOf(file), *screenOnly);
}

// Takes the highlighted file without consulting the path box. A file that breaks the rule leaves
// the dialog open, with no message.
void TselectDirForm::FileListBox1DblClick() {
  if (breaksRule(selectedFile())) return;
  cancelled = false;
  accepted = true;
  setModalResult(plat::mrOk);
}

// With "/data/runs" listed, "a/../b.ace" becomes "/data/runs/b.ace". Empty text stays empty, which
// Button1Click() tests for.
std::string TselectDirForm::typedPath() const {
  std::string t = typed(directoryEdit->text().trimmed());
  if (t.empty()) return t;
  // A relative name is taken in the listed folder, not in the program's working folder.
  if (t.front() != '/') t = plat::joinPath(folder_, t);
  return QDir::cleanPath(shown(t)).toStdString();
}

void TselectDirForm::Button1Click() {
  cancelled = false;
  accepted = true;
  // What the box holds is what OK takes: a highlighted folder or file puts itself there,
  // and a typed existing folder or file is used as typed.
  typedFile_.clear();
  const std::string typedPath = this->typedPath();
  if (plat::folderExists(typedPath)) {
    setFolder(typedPath);
  } else if (plat::fileExists(typedPath) && typedPath != selectedFile()) {
    // A file already highlighted skips this branch and keeps its selection. setFolder() clears
    // typedFile_, so the name has to be stored after it.
    setFolder(plat::folderOf(typedPath));
    typedFile_ = typedPath;
  }
  const std::string file = selectedFile();
  if (file.empty() && !plat::folderExists(typedPath)) {
    if (plat::messageBox("Directory does not exist. Create it?", "Confirmation", plat::Yes | plat::No,
                         plat::Icon::Question) != plat::Yes)
      return;
    if (typedPath.empty()) {
      plat::showMessage("Unable to create directory");
      return;
    }
    plat::createFolders(typedPath);
    // Success is judged by whether the folder now exists, not by what createFolders() reports.
    if (!plat::folderExists(typedPath)) {
      plat::showMessage("Unable to create directory. Please check that the name is valid.");
      return;
    }
    setFolder(typedPath);
  }
  // By now folder_ is the typed, newly created or already listed folder, so the next dialog starts
  // there, even if the file is refused below.
  plat::IniFile("Velmora.ini").writeString(kSection, "select directory", folder_);
  if (breaksRule(file)) {
    // breaksRule() is true only when screenOnly is set, so it can be dereferenced here.
    plat::showMessage(acefiles::ruleMessage(*screenOnly));
    return;
  }
  setModalResult(plat::mrOk);
}

void TselectDirForm::Button2Click() {
  cancelled = true;
  setModalResult(plat::mrCancel);
}

void TselectDirForm::FormResize() {
  const int left = 8;
  // Correcting the size can trigger another resize event; that ends there, because the corrected
  // size passes both tests.
  if (width() < left + 50) resize(left + 50, height());
  if (height() != kHeight) resize(width(), kHeight);
  plat::IniFile("Velmora.ini").writeInteger(kSection, "directory selector width", width());
  const int w = width() - left - 4;
  directoryEdit->setGeometry(left, 20, w, 22);
  DirectoryListBox1->setGeometry(left, 48, w, 130);
  FileListBox1->setGeometry(left, 184, w, 120);
  subDirCheck->setGeometry(left, 314, 170, 22);
  // At a width of 700 the buttons start at 530 and 612, leaving 7 pixels between them and 13 at
  // the right.
  Button1->setGeometry(width() - 170, 312, 75, 25);
  Button2->setGeometry(width() - 88, 312, 75, 25);
}

void TselectDirForm::showEvent(QShowEvent* e) {
  plat::ModalForm::showEvent(e);
  FormShow();
}

void TselectDirForm::resizeEvent(QResizeEvent* e) {
  plat::ModalForm::resizeEvent(e);
  FormResize();
}

// Runs before the widget sees the event. Releases are passed on after the box is updated, which
// covers a click on a file already highlighted, when no selection signal comes. A double click is
// consumed, since the dialog has dealt with it.
bool TselectDirForm::eventFilter(QObject* o, QEvent* e) {
  if (o == DirectoryListBox1->viewport() && e->type() == QEvent::MouseButtonRelease) DirectoryListBox1MouseUp();
  if (o == FileListBox1->viewport()) {
    if (e->type() == QEvent::MouseButtonDblClick) {
      // Also on an empty part of the list: that accepts the dialog with no file.
      if (!FileListBox1->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint())) FileListBox1->clearSelection();
      FileListBox1DblClick();
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) FileListBox1Change();
  }
  return plat::ModalForm::eventFilter(o, e);
}
