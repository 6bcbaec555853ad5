/*
 * Asks whether a file of unknown format should be imported, and keeps the answer in importChosen
 * as well as in the modal result. Yes sets importChosen to 1 and ends with mrOk, while No, Esc and
 * the close box end with mrCancel. About Filter gives no answer: it opens the notes from
 * programFolder in a text window, so programFolder and mainWindow have to be set before that
 * button is pressed.
 */
#include "app/TfilterDialog.h"

#include "app/textwindow.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/richtext.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TfilterDialog::TfilterDialog(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("filterDialog"));
  setWindowTitle(QStringLiteral("Unknown File Format"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* v = new QVBoxLayout(this);
  Memo1 = new QTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setFocusPolicy(Qt::NoFocus);
  Memo1->setReadOnly(true);
  Memo1->setPlainText(QStringLiteral(
      "This file format is not recognized by Velmora.  Would you like to try to import \n"
      "the file into GenBank format?  The file can then be saved in a known format."));
  // Alignment applies to the selected paragraphs, so everything is selected first; moving the
  // cursor to the start afterwards drops the selection, which would otherwise stay highlighted.
  Memo1->selectAll();
  Memo1->setAlignment(Qt::AlignHCenter);
  Memo1->moveCursor(QTextCursor::Start);
  Memo1->viewport()->setAutoFillBackground(false);
  // The two lines show whole at any font: the box takes the text's size, not a fixed one.
  Memo1->setLineWrapMode(QTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  {
    const QFontMetrics fm(Memo1->font());
    int textWidth = 0;
    const QStringList lines = Memo1->toPlainText().split('\n');
    for (const QString& line : lines) textWidth = std::max(textWidth, fm.horizontalAdvance(line));
    // With no frame and Qt's default document margin of 4 this is 2 * 4 + 0 + 4 = 12, so two lines
    // at a spacing of 16 give a height of 44.
    const int margin = 2 * int(Memo1->document()->documentMargin()) + 2 * Memo1->frameWidth() + 4;
    Memo1->setFixedSize(textWidth + margin, int(lines.size()) * fm.lineSpacing() + margin);
  }
  v->addWidget(Memo1, 1);
  auto* h = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("Yes"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("No"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button3 = new QPushButton(QStringLiteral("About Filter"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  h->addWidget(Button1);
  h->addWidget(Button2);
  h->addWidget(Button3);
  v->addLayout(h);
  // Comes after the layout is filled, because the size hint is computed from the widgets in it.
  setFixedSize(sizeHint());
  connect(Button1, &QPushButton::clicked, this, &TfilterDialog::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfilterDialog::Button2Click);
  connect(Button3, &QPushButton::clicked, this, [this] { plat::guard([this] { Button3Click(); }); });
  programFolder.clear();
}

void TfilterDialog::showEvent(QShowEvent* e) {
  FormShow();
  plat::ModalForm::showEvent(e);
}

// Clears a Yes left from an earlier showing, which is why reject() can leave importChosen alone.
void TfilterDialog::FormShow() { importChosen = 0; }

void TfilterDialog::Button1Click() {
  importChosen = 1;
  done(plat::mrOk);
}

void TfilterDialog::Button2Click() {
  importChosen = 0;
  done(plat::mrCancel);
}

void TfilterDialog::reject() { done(plat::mrCancel); }

void TfilterDialog::Button3Click() {
  // The notes open in a text window; this dialog stays open.
  auto* w = new TMainForm(nullptr, mainWindow);
  w->setWindowTitle(QStringLiteral("About Import Filter"));
  const std::string path = plat::joinPath(plat::joinPath(programFolder, "apps"), "ReadSeq.txt");
  const std::string found = plat::findFileNoCase(path);
  w->show();
  w->raise();
  // When the search finds nothing, the path as built above is passed on instead of an empty name.
  w->RichEdit1->loadFromFile(found.empty() ? path : found);
}
