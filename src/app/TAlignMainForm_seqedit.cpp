// The main frame's part in the single-sequence editor: opening it for an alignment window
// and editing one of its header fields in a text window.
#include "app/TAlignMainForm.h"
#include "app/textwindow.h"
#include "platform/richtext.h"
#include "platform/text.h"
#include "seqedit/opensequenceeditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

// Passes straight through to the seqedit module, so alignment windows can reach the editor by way
// of the frame.
void TAlignMainForm::openSequenceEditor(TAlignForm& owner, int record, bool atCursor) {
  seqedit::openSequenceEditor(owner, record, atCursor);
}

// Copies the text of the target widget into a new text window stripped of its formatting controls,
// since the fields handled here hold plain text.
void TAlignMainForm::editFieldInTextWindow(QWidget* owner, const std::string& caption, QWidget* target) {
  auto* w = new TMainForm(owner, this);
  w->setWindowTitle(plat::fromDocText(caption));
  for (QWidget* c : std::initializer_list<QWidget*>{w->FontName, w->FontSize, w->UpDown1, w->BoldButton,
                                                    w->ItalicButton, w->UnderlineButton, w->LeftAlign, w->CenterAlign,
                                                    w->RightAlign, w->BulletsButton, w->Ruler})
    if (c) c->hide();
  // Keeps the target with the window, so the edited text can find its way back to the field it
  // came from.
  w->editBackTarget = target;
  w->noSavePrompt = true;
  w->updateButton->show();
  w->cancelButton->show();
  QString text;
  // Only these two widget types are read; any other target leaves the text empty.
  if (auto* le = qobject_cast<QLineEdit*>(target)) text = le->text();
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(target)) text = pe->toPlainText();
  w->RichEdit1->setText(plat::toDocText(text));
  // Comes after setText, so that loading the field's text does not count as an edit.
  w->RichEdit1->setModified(false);
}
