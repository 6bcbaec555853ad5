// Editing titles in place, the Rename commands and the ruler start box.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TNames.h"
#include "aligneditor/titlebox.h"
#include "aligneditor/model/titles.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QAction>
#include <QFocusEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace {

// Turns the box's events into the editor's handlers, as the form wired them.
class NameEditEvents : public QObject {
 public:
  NameEditEvents(TAlignForm* w, QObject* parent) : QObject(parent), w_(w) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        bool used = false;
        plat::guard([&] {
          if (key == Qt::Key_Return || key == Qt::Key_Enter) used = w_->nameEditKeyPress(13);
          else if (key == Qt::Key_Escape) used = w_->nameEditKeyPress(27);
          else if (key == Qt::Key_Down) used = w_->nameEditKeyDown(40);
          else if (key == Qt::Key_Up) used = w_->nameEditKeyDown(38);
        });
        if (used) return true;
        break;
      }
      case QEvent::FocusIn: plat::guard([this] { w_->nameEditEnter(); }); break;
      case QEvent::FocusOut: {
        // Another application or a menu taking the keyboard is not leaving the box.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
          plat::guard([this] { w_->nameEditExit(); });
        break;
      }
      case QEvent::MouseButtonRelease: plat::guard([this] { w_->nameEditMouseUp(); }); break;
      default: break;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  TAlignForm* w_;
};

}  // namespace

plat::MenuDecl TAlignForm::renameMenuDecl() {
  plat::MenuDecl rename = plat::unwiredItem("Rename", "Rename1");
  rename.enabled = true;
  rename.items = {plat::unwiredItem("with LOCUS", "withLOCUS1"), plat::unwiredItem("with DEFINITION", "withDEFINITION1"),
                  plat::unwiredItem("with ACCESSION", "withACCESSION1"), plat::unwiredItem("with PID/NID", "withPIDNID1")};
  return rename;
}

void TAlignForm::wireTitleCommands() {
  auto wire = [this](const char* name, void (TAlignForm::*handler)(QObject*)) {
    if (QAction* a = item(name)) plat::setHandler(a, [this, handler] { (this->*handler)(nullptr); });
  };
  wire("Changetitle1", &TAlignForm::Changetitle1Click);
  wire("withLOCUS1", &TAlignForm::withLOCUS1Click);
  wire("withDEFINITION1", &TAlignForm::withDEFINITION1Click);
  wire("withACCESSION1", &TAlignForm::withACCESSION1Click);
  wire("withPIDNID1", &TAlignForm::withPIDNID1Click);
  wire("ChangeTitlesbyclickingselectedtitles1", &TAlignForm::ChangeTitlesbyclickingselectedtitles1Click);
  if (QAction* a = item("ChangeTitlesbyclickingselectedtitles1")) a->setCheckable(true);
  rulerStartBox->setEnabled(true);
  connect(rulerStartBox, &QLineEdit::textChanged, this, [this] { plat::guard([this] { rulerStartBoxChange(); }); });
}

// ---- Panes ------------------------------------------------------------------------------

TAlignForm& TAlignForm::primaryPane() { return isSplitPartner && splitMain ? *splitMain : *this; }

TAlignForm* TAlignForm::partnerPane() const {
  if (hasSplitPartner) return splitPartnerPane;
  if (isSplitPartner) return splitMain;
  return nullptr;
}

void TAlignForm::storeTitle(int index, const std::string& title) {
  if (index < 0 || index >= doc.seqCount() || doc[index].title == title) return;
  // A changed title is an edit like any other: it can be undone and is asked about on close.
  primaryPane().doc.saveUndo();
  doc[index].title = title;
  doc.modified = true;
  if (TAlignForm* o = partnerPane(); o && index < o->doc.seqCount()) {
    o->doc[index].title = title;
    o->doc.modified = true;
    o->RepaintSequences();
  }
}

// ---- The box ----------------------------------------------------------------------------

void TAlignForm::StartTitleEdit(int index, bool scroll) {
  if (index < 0 || index >= doc.seqCount() || !Names || rowHeight <= 0) return;
  if (scroll && VerticalBar) {
    // One row at most: the box follows the arrow keys.
    const int top = (index - vpos()) * rowHeight;
    if (top < 0) VerticalBar->setValue(vpos() - 1);
    else if (top + rowHeight > Names->height()) VerticalBar->setValue(vpos() + 1);
  }
  if (!nameEdit) {
    nameEdit = new QLineEdit(Names);
    nameEdit->setObjectName("nameEdit");
    nameEdit->setFrame(true);
    nameEdit->installEventFilter(new NameEditEvents(this, nameEdit));
    nameEdit->hide();
  }
  const int top = (index - vpos()) * rowHeight;
  nameEdit->setGeometry(1, top, std::max(1, Panel1->width() - 1), rowHeight + 2);
  nameEdit->setFont(seqFont);
  const QString title = plat::fromDocText(doc[index].title);
  nameEdit->setText(title);
  // The whole title selected, as the box shows it: typing replaces all of it.
  nameEdit->setSelection(0, int(title.size()));
  nameEditOpen = true;
  nameEditTag = index;
  keyPreview = false;
  nameEdit->show();
  nameEdit->raise();
  nameEdit->setFocus();
}

void TAlignForm::nameEditEnter() {
  keyPreview = false;
  if (nameEdit && rowHeight > 0) nameEditTag = nameEdit->y() / rowHeight + vpos();
}

void TAlignForm::nameEditExit(QObject*) {
  if (!nameEditOpen || !nameEdit) return;
  nameEditOpen = false;
  // Leaving the box keeps the old title when the text was emptied.
  const std::string text = plat::toDocText(nameEdit->text());
  if (!text.empty()) storeTitle(nameEditTag, text);
  nameEdit->hide();
  RepaintSequences();
  keyPreview = true;
}

bool TAlignForm::nameEditKeyPress(int key) {
  if (!nameEditOpen || !nameEdit) return false;
  if (key == 13) {
    nameEditOpen = false;
    storeTitle(nameEditTag, plat::toDocText(nameEdit->text()));  // even an empty one
    nameEdit->hide();
    RepaintSequences();
    keyPreview = true;
    return true;
  }
  if (key == 27) {
    nameEditOpen = false;
    nameEdit->hide();
    keyPreview = true;
    return true;
  }
  return false;
}

bool TAlignForm::nameEditKeyDown(int key) {
  if (!nameEditOpen || !nameEdit || (key != 40 && key != 38)) return false;
  const int tag = nameEditTag;
  nameEditOpen = false;
  storeTitle(tag, plat::toDocText(nameEdit->text()));
  nameEdit->hide();
  RepaintSequences();
  keyPreview = true;
  const int next = key == 40 ? tag + 1 : tag - 1;
  if (tag >= 0 && next >= 0 && next < doc.seqCount()) {
    StartTitleEdit(next);
    UnselectAllSequences(this);
    SelectSequence(next, this);
  }
  return true;
}

void TAlignForm::nameEditMouseUp() {
  if (!nameEditOpen || !nameEdit) return;
  const int64_t now = plat::services().millisecondsSinceEpoch();
  if (tag != -2 && now - tag >= 400) return;  // a click in the text
  // The second click of a double click on the title that the first click opened.
  nameEditOpen = false;
  const int y = nameEdit->y() + 2;
  nameEdit->hide();
  keyPreview = true;
  NamesDblClick(1, y);
}

bool titlebox::editCommand(TAlignForm& w, Command command) {
  TAlignForm* pane = &w;
  if (!w.nameEditOpen || !w.nameEdit) {
    pane = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
    if (!pane || !pane->nameEditOpen || !pane->nameEdit) return false;
  }
  QLineEdit* box = pane->nameEdit;
  switch (command) {
    case Undo: box->undo(); break;
    case Copy:
    case Cut:
      if (!box->hasSelectedText()) break;
      plat::services().setClipboardText(plat::toDocText(box->selectedText()));
      if (command == Cut) box->del();
      break;
    case Paste: {
      // A title is one line: a clipboard of several lines gives its first.
      std::string text = plat::services().clipboardText();
      text.resize(std::min(text.size(), text.find_first_of("\r\n")));
      box->insert(plat::fromDocText(text));
      break;
    }
    case Delete: box->del(); break;
  }
  return true;
}

// ---- Commands ---------------------------------------------------------------------------

void TAlignForm::Changetitle1Click(QObject*) {
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].selected) return StartTitleEdit(i);
  plat::showMessage("No sequence selected");
}

void TAlignForm::renameFromHeader(int field) {
  const auto f = titles::HeaderField(field);
  bool any = false;
  for (int i = 0; i < doc.seqCount() && !any; ++i) any = doc[i].selected && titles::titleFromHeader(doc[i], f);
  if (!any) return;
  primaryPane().doc.saveUndo();
  const std::vector<int> renamed = titles::renameFromHeader(doc, f);
  doc.modified = true;
  if (TAlignForm* o = partnerPane()) {
    for (int i : renamed)
      if (i < o->doc.seqCount()) o->doc[i].title = doc[i].title;
    o->doc.modified = true;
    o->RepaintSequences();
  }
  RepaintSequences();
}

void TAlignForm::withLOCUS1Click(QObject*) { renameFromHeader(int(titles::HeaderField::Locus)); }
void TAlignForm::withDEFINITION1Click(QObject*) { renameFromHeader(int(titles::HeaderField::Definition)); }
void TAlignForm::withACCESSION1Click(QObject*) { renameFromHeader(int(titles::HeaderField::Accession)); }
void TAlignForm::withPIDNID1Click(QObject*) { renameFromHeader(int(titles::HeaderField::PidNid)); }

void TAlignForm::ChangeTitlesbyclickingselectedtitles1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != this) return splitMain->ChangeTitlesbyclickingselectedtitles1Click(sender);
  changeTitlesByClick = !changeTitlesByClick;
  setItemChecked("ChangeTitlesbyclickingselectedtitles1", changeTitlesByClick);
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->ChangeTitlesbyclickingselectedtitles1Click(splitPartnerPane);
}

void TAlignForm::rulerStartBoxChange() {
  if (initializing) return;
  const std::string text = plat::toDocText(rulerStartBox->text());
  const titles::RulerStartText r = titles::parseRulerStart(text);
  if (r.kind == titles::RulerStartText::Wait) return;
  if (r.kind == titles::RulerStartText::Invalid) {
    plat::showMessage(text + " is not a valid integer");
    return;
  }
  rulerStart = r.value;
  BuildRulerTexts();
  HorizontalBarChange();
  RepaintSequences();
}
