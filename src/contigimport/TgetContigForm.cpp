/*
 * Gathers what a contig alignment is built from: a standard sequence and a list of .ace paths.
 * File or clipboard text is read through workDocument, and the residues of its first row are
 * copied into standardBox, which standardText() later reads back with whatever the user has
 * edited. Paths come from TselectDirForm and pass through addFiles(); the list widget is their
 * only store, and aceFiles() rebuilds the vector from its rows. The opener has to set workDocument
 * before the dialog runs, since both standard buttons do nothing without it, and tempFolder for
 * the clipboard route.
 */
#include "contigimport/TgetContigForm.h"

#include "contigimport/workdocument.h"
#include "contigimport/TselectDirForm.h"
#include "contigimport/acefolders.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/tempfile.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

// Caption and patterns alternate, separated by bars. Button1Click() preselects entry 9, counted
// from one, which is All Files; an entry inserted before it means changing that number too.
const char* const TgetContigForm::kFilter =
    "GenBank Files (*.gbk, *.gen, *.gb, *.gnk)|*.gbk; *.gen; *.gb; *.gnk|Fasta Files (*.fas, *.fasta, *.fa, *.fst, "
    "*.fsa)|*.fas; *.fasta; *.fa; *.fst; *.fsa|NBRF/PIR Files (*.pir, *.nbr)|*.pir; *.nbr|Phylip Files (*.phy)|*.phy|Text files (*.txt*)|*.txt*|"
    "Tervala Project (*.tvl)|*.tvl|Clustal Files (*.aln)|*.aln|Sequence/Alignment "
    "files|*.fas;*.fasta;*.fa;*.fst;*.fsa;*.gb;*.gbk;*.gen;*.gnk;*.pir;*.nbr;*.phy;*.tvl;*.aln|All Files (*.*)|*.*";

namespace {
QString shown(const std::string& s) { return plat::fromDocText(s); }
std::string typed(const QString& s) { return plat::toDocText(s); }

// Returns the widget under its own type, so it can be created, named and assigned in one
// expression.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}
}  // namespace

TgetContigForm::TgetContigForm(QWidget* owner, WorkMainWindow* main) : plat::ModalForm(owner), mainWindow(main) {
  setObjectName("getContigForm");
  setWindowTitle("Create a contig alignment");
  setFixedSize(571, 328);
  Label2 = named(new QLabel("Standard Sequence", this), "Label2");
  Label2->move(8, 8);
  Button2 = named(new QPushButton("from clipboard", this), "Button2");
  Button2->setGeometry(140, 4, 100, 25);
  Button1 = named(new QPushButton("From file", this), "Button1");
  Button1->setGeometry(248, 4, 90, 25);
  stdFileBox = named(new QLineEdit(this), "stdFileBox");
  stdFileBox->setGeometry(346, 6, 217, 22);
  standardBox = named(new QPlainTextEdit(this), "standardBox");
  standardBox->setGeometry(8, 34, 555, 110);
  standardBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  standardBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  standardBox->setWordWrapMode(QTextOption::WrapAnywhere);  // a sequence has no words to break at
  standardBox->setFont(QFont("Courier New"));
  Label1 = named(new QLabel(".ace files:", this), "Label1");
  Label1->move(8, 152);
  screenCheck = named(new QCheckBox("Grab only files with a '.screen.ace' extension", this), "screenCheck");
  screenCheck->setChecked(true);
  screenCheck->setGeometry(100, 150, 300, 20);
  aceFilesBox = named(new QListWidget(this), "aceFilesBox");
  aceFilesBox->setGeometry(8, 172, 455, 148);
  addBtn = named(new QPushButton("Add", this), "addBtn");
  addBtn->setGeometry(476, 172, 85, 25);
  removeBtn = named(new QPushButton("Remove", this), "removeBtn");
  removeBtn->setGeometry(476, 204, 85, 25);
  okBtn = named(new QPushButton("OK", this), "okBtn");
  okBtn->setGeometry(476, 262, 85, 25);
  cancelBtn = named(new QPushButton("Cancel", this), "cancelBtn");
  cancelBtn->setGeometry(476, 294, 85, 25);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(addBtn, &QPushButton::clicked, this, [this] { addBtnClick(); });
  connect(removeBtn, &QPushButton::clicked, this, [this] { removeBtnClick(); });
  // Nothing is checked on OK: the opener can get mrOk with an empty standard or no .ace files.
  connect(okBtn, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
  connect(cancelBtn, &QPushButton::clicked, this, [this] { setModalResult(plat::mrCancel); });
}

void TgetContigForm::showFixedStandard(const std::string& text) {
  Button1->setEnabled(false);
  Button2->setEnabled(false);
  stdFileBox->setReadOnly(true);
  standardBox->setPlainText(shown(text));
  standardBox->setReadOnly(true);
}

// Needs a workDocument; both buttons return early when there is none.
void TgetContigForm::emptyWorkDocument() {
  workDocument->SelectAll1Click();
  workDocument->DeleteSequences1Click();
}

void TgetContigForm::Button1Click() {
  if (!workDocument) return;
  plat::FileRequest r;
  const std::string here = QDir::currentPath().toStdString();
  // TselectDirForm saves this entry, so the file dialog opens where .ace files were last picked. A
  // folder that no longer exists gives way to the current one.
  const std::string remembered = plat::IniFile("Velmora.ini").readString("phrap contig editor", "select directory", here);
  r.initialDir = plat::folderExists(remembered) ? remembered : here;
  r.filter = kFilter;
  r.filterIndex = 9;
  r.multiSelect = true;
  const plat::FileAnswer a = plat::dialogs().openFile(r);
  if (a.files.empty()) return;
  const std::string& path = a.files.front();
  // Emptied before the read, so that afterwards row 0 belongs to the new file and a count of 0
  // means nothing was read. In that case the boxes and standardFileName keep what they held
  // before.
  emptyWorkDocument();
  workDocument->ReadFileByContent(path);
  if (workDocument->rowCount() >= 1) {
    standardFileName = path;
    standardBox->setPlainText(shown(workDocument->row(0).data.residues.str()));
    stdFileBox->setText(shown(plat::fileNameOf(path)));
  } else {
    // The work document stays the opener's and stays usable: emptied, not closed.
    emptyWorkDocument();
    plat::showMessage(plat::fileNameOf(path) + " does not appear to be a valid sequence file");
  }
}

void TgetContigForm::Button2Click() {
  if (!workDocument) return;
  const std::string text = plat::services().clipboardText();
  if (text.empty()) {
    plat::showMessage("The clipboard has no text on it");
    return;
  }
  // A private folder of its own, removed whatever the read does.
  plat::PrivateTempFile tmp(tempFolder, "~~tempf.tmp");
  emptyWorkDocument();
  // The reader takes a path, so the clipboard text goes through a file. If the write fails, the
  // document is still empty and the user gets the message below.
  if (tmp.write(text)) workDocument->ReadFileByContent(tmp.path());
  if (workDocument->rowCount() >= 1) {
    standardBox->setPlainText(shown(workDocument->row(0).data.residues.str()));
    stdFileBox->setText("Sequence from clipboard");
  } else {
    emptyWorkDocument();
    plat::showMessage("The clipboard does not appear to contain a valid sequence format");
  }
}

void TgetContigForm::addFiles(const std::vector<std::string>& paths) {
  // Starts from the rows already listed, so picking the same folder twice does not list its files
  // again.
  std::vector<std::string> lines = aceFiles();
  for (const std::string& p : paths)
    if (acefiles::addUnique(lines, p)) aceFilesBox->addItem(shown(p));
}

void TgetContigForm::addBtnClick() {
  TselectDirForm selector(this);
  // Read once, so the selector and the checks below work by the same rule.
  const bool screenOnly = screenCheck->isChecked();
  selector.screenOnly = screenOnly;
  // OK that kept the selector open (a folder not created, a file against the rule) leaves it
  // accepted: a Cancel after it still means nothing is added.
  if (selector.showModal() != plat::mrOk || !selector.accepted) return;
  // A chosen file wins over the folder; the folder, and the subfolder tick with it, counts only
  // when no file was picked.
  const std::string file = selector.selectedFile();
  if (!file.empty()) {
    if (!acefiles::qualifies(plat::fileNameOf(file), screenOnly)) {
      plat::showMessage(acefiles::ruleMessage(screenOnly));
      return;
    }
    addFiles({file});
    return;
  }
  addFiles(acefiles::collect(selector.folder(), selector.subDirCheck->isChecked(), screenOnly));
}

void TgetContigForm::removeBtnClick() {
  const auto sel = aceFilesBox->selectedItems();
  if (sel.isEmpty()) return;
  // The list allows a single selected row by default, so front() is the whole selection.
  // takeItem() passes ownership here, hence the delete.
  delete aceFilesBox->takeItem(aceFilesBox->row(sel.front()));
}

std::vector<std::string> TgetContigForm::aceFiles() const {
  std::vector<std::string> v;
  for (int i = 0; i < aceFilesBox->count(); ++i) v.push_back(typed(aceFilesBox->item(i)->text()));
  return v;
}

// Lines wrapped for display add no breaks to this text; breaks typed or pasted by the user stay in
// it.
std::string TgetContigForm::standardText() const { return typed(standardBox->toPlainText()); }
