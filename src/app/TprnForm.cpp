/*
 * Turns an alignment into rich text laid out in blocks of rows, shows that text in an editor, and
 * prints what the editor then holds within margins given in inches. Button2Click gathers the
 * controls into PrintLayoutOptions, has printLayoutRtf build the RTF, writes it to a temporary
 * file and loads that into RichEdit1. Printing starts from the editor's document, so edits reach
 * the paper. CheckMarginsAndMeasure must run before margins() and printRect(), which rely on the
 * field texts, decimalSeparator and measures it leaves behind. printDone tells
 * printAlignmentAsText whether to offer printing once more after the form closes.
 */
#include "app/TprnForm.h"

#include "aligneditor/TAlignForm.h"
#include "app/TAlignMainForm.h"
#include "app/TtextExpoForm.h"
#include "app/textcontrols.h"
#include "documents/aligndocument.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/picturewindow.h"
#include "platform/printer.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- the layout

namespace {

// Breaks only the RTF source. RTF readers skip bare newlines, so a new line on the page comes from
// \par alone.
const char* const kEol = "\n";

// 1-based text editing as the layout's number line is defined.
void insertAt(std::string& s, int pos, const std::string& what) {
  // Positions outside the string are clamped: below 1 inserts at the front, past the end appends.
  const size_t at = pos < 1 ? 0 : std::min(s.size(), size_t(pos - 1));
  s.insert(at, what);
}
void deleteAt(std::string& s, int pos, int count) {
  // A position outside the string deletes nothing, which printNumberLine counts on when p - 2
  // falls below 1 near the left edge.
  if (pos < 1 || size_t(pos) > s.size() || count <= 0) return;
  s.erase(size_t(pos - 1), std::min(size_t(count), s.size() - size_t(pos - 1)));
}

// Also right for zero and negative column numbers, since the remainder of a negative multiple is 0
// too.
bool multipleOf(int v, int k) { return v % k == 0; }

// Backslashes and braces escaped, the only characters RTF reserves in running text.
// Titles are document texts: letters beyond ASCII go in as RTF escapes of the letters shown
// (UTF-8 when valid, else cp1252), since the RTF reads bare bytes as cp1252.
std::string escaped(const QString& s) {
  std::string out;
  out.reserve(size_t(s.size()));
  for (QChar c : s) {
    if (c.unicode() >= 0x80) {
      out += plat::rtfEscapeLetters(QString(c));
      continue;
    }
    if (c == u'\\' || c == u'{' || c == u'}') out += '\\';
    out += char(c.unicode());
  }
  return out;
}

std::string backslashesEscaped(std::string_view s) {
  std::string out;
  for (QChar c : plat::fromDocText(s)) {
    if (c.unicode() >= 0x80) {
      out += plat::rtfEscapeLetters(QString(c));
      continue;
    }
    if (c == u'\\') out += '\\';
    out += char(c.unicode());
  }
  return out;
}

}  // namespace

std::string printNumberLine(int t, int c) {
  // Every ten columns take twelve characters here. That covers the ten letters, the gap after them
  // and one to spare, with the digits overwriting spaces in place.
  std::string n(size_t(std::max(0, c / 5 * 6)), ' ');
  // p is the 1-based character position of column m in the line, counting the gap that the ruler
  // and the residue rows put after every tenth column.
  int p = 1;
  for (int m = t; m < t + c; ++m) {
    if (multipleOf(m, 10)) {
      const std::string d = std::to_string(m);
      const int len = int(d.size());
      insertAt(n, p, d);
      // Takes out as many spaces behind the number as digits went in, so the line keeps its
      // length. For t = 1, c = 10 the line has 12 spaces; at m = 10, p = 10 "10" makes it 14, and
      // deleting 2 from position 13 brings it back to 12 with the "1" under the tick of column 10.
      deleteAt(n, p + len + 1, len);
      // A number of three or more characters moves one place left, so "100" has its middle digit
      // under the tick. Later numbers go in at the absolute position p, so the shift does not add
      // up along the line.
      if (m >= 100 || m < -10) deleteAt(n, p - 2, 1);
      if (m >= 10000 || m < -1000) deleteAt(n, p - 2, 1);
    }
    // Column m follows a tenth column, so p steps over the gap: with t = 1, column 11 sits at 12
    // and column 20 at 21. A block that starts on such a column has no gap before it, hence the
    // test on p. The spaces go in at p + 3 to stay clear of the number just written.
    if (multipleOf(m - 1, 10) && p != 1) {
      insertAt(n, p + 3, "  ");
      ++p;
    }
    ++p;
  }
  return n;
}

std::string printLayoutRtf(const docs::AlignDocument& doc, const PrintLayoutOptions& o) {
  const int L = doc.alignLength;
  // At least 1, because e divides L further down and a row width of 0 would keep the block loop
  // from ever ending.
  const int e = std::max(1, o.residuesPerRow);
  const int w = o.titleChars;
  const int s = o.firstColumn;
  // Ends any bold, italic or underline and restores font and size. \fs counts half points, so 10
  // points become \fs20. The final space only closes the control word and is not printed.
  const std::string reset = "\\plain\\f0\\fs" + std::to_string(2 * o.fontSize) + "\\cf0 ";
  // As wide as a left title, w letters plus the three spaces written after it, so the ruler starts
  // above the first residue.
  const std::string titleIndent(size_t(std::max(0, w + 3)), ' ');
  std::string out;
  out += "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern " + o.fontName + ";}}" + kEol;
  out += std::string("{\\colortbl\\red0\\green0\\blue0;}") + kEol + "\\deflang1033\\pard\\plain\\f4\\fs" +
         std::to_string(2 * o.fontSize) + "\\cf0 ";
  if (!o.title.empty()) out += "\\par " + backslashesEscaped(o.title);
  out += std::string(kEol) + "\\par " + kEol;

  auto titleStyles = [&] {
    if (o.titlesBold) out += "\\b ";
    if (o.titlesItalic) out += "\\i ";
    if (o.titlesUnderlined) out += "\\ul ";
  };
  auto rulerStyles = [&] {
    if (o.rulerBold) out += "\\b ";
    if (o.rulerItalic) out += "\\i ";
  };
  // t carries the real column number from block to block for the number line, while s stays fixed
  // for the tick pattern.
  int t = s;
  // The product is taken in 64 bits so that it cannot overflow when L is near the int limit. With
  // L = 120 and e = 50 the blocks hold 50, 50 and 20 columns; an empty alignment yields just the
  // heading.
  for (int b = 0; int64_t(b) * e < L; ++b) {
    const int first = b * e;  // residues first+1 .. first+c
    const int c = std::min(e, L - first);
    if (o.showRuler) {
      if (o.titlesLeft) out += "\\par " + titleIndent;
      rulerStyles();
      // The pattern starts from s in every block, as do the gaps in the residue rows below, so
      // tick and residue stay in the same character column.
      for (int j = s; j < s + c; ++j) {
        out += multipleOf(j, 5) ? '|' : '.';
        if (multipleOf(j, 10)) out += ' ';
      }
      out += std::string(kEol) + "\\par ";
      if (o.titlesLeft) out += titleIndent;
      rulerStyles();
      out += printNumberLine(t, c);
      out += std::string(kEol) + "\\par " + reset;
    }
    t += c;
    for (const auto& rec : doc.seqs) {
      // Cut in letters, not bytes, so a UTF-8 title is never cut inside a letter.
      const QString title = (plat::fromDocText(rec->title) + QString(30, u' ')).left(std::max(0, w));
      if (o.titlesLeft) {
        titleStyles();
        out += escaped(title) + reset + "   ";
      }
      if (o.seqBold) out += "\\b ";
      if (o.seqItalic) out += "\\i ";
      // The residues of this block, filled with '.' past the record's end.
      const std::string_view r = rec->data.residues;
      for (int j = 1; j <= c; ++j) {
        const size_t at = size_t(first + j - 1);
        const char ch = at < r.size() ? r[at] : '.';
        // Residue characters that RTF reserves are escaped here too, or a brace would open or
        // close a group and upset the rest of the text.
        if (ch == '\\' || ch == '{' || ch == '}') out += '\\';
        out += ch;
        if (multipleOf(s + j - 1, 10)) out += ' ';
      }
      out += reset;
      if (o.titlesRight) {
        titleStyles();
        // True only for a last block that is cut short: L = 120, e = 50 gives index 2, whereas L =
        // 100 has blocks 0 and 1 and never reaches 2. The spaces stand in for the missing residues
        // and their gaps before the right title.
        if (b == L / e) out += std::string(size_t((e - c) / 10 + (e - c) + 1), ' ');
        out += escaped(title) + reset + "   ";
      }
      out += std::string(kEol) + "\\par ";
    }
    out += std::string(kEol) + "\\par ";
  }
  out += "}";
  return out;
}

// Works on a clone, so the printer's metrics and page size never touch the layout shown in the
// editor. The caller owns the copy.
std::unique_ptr<QTextDocument> layoutPages(const QTextDocument& text, QPaintDevice* device, const QSize& page) {
  std::unique_ptr<QTextDocument> copy(text.clone());
  copy->documentLayout()->setPaintDevice(device);
  // The page size passed in already excludes the margins, so the document's own default margin
  // would be counted on top of them.
  copy->setDocumentMargin(0);
  copy->setPageSize(QSizeF(std::max(1, page.width()), std::max(1, page.height())));
  return copy;
}

void drawPage(QPainter& p, QTextDocument& laidOut, const QRect& rect, int page) {
  p.save();
  // Set before the translation, since the clip rectangle is read in the coordinates in force at
  // the time of the call.
  p.setClipRect(rect);
  // The layout stacks its pages in one tall strip, so a page is reached by moving the strip up.
  // With top 100, height 3000 and page 2 the offset is 100 - 6000 = -5900, which puts strip
  // position 6000 at 100.
  p.translate(rect.left(), rect.top() - double(page) * rect.height());
  QAbstractTextDocumentLayout::PaintContext ctx;
  // Given in strip coordinates, so the layout can leave out text of the other pages.
  ctx.clip = QRectF(0, double(page) * rect.height(), rect.width(), rect.height());
  laidOut.documentLayout()->draw(&p, ctx);
  p.restore();
}

// ---------------------------------------------------------------- the form

namespace {

QLineEdit* edit(QWidget* parent, const char* name, const QString& text, bool readOnly, int width) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(readOnly);
  // A width of 0 leaves the size to the layout, as for the title field that spans several columns.
  if (width > 0) e->setFixedWidth(width);
  return e;
}

QCheckBox* check(QWidget* parent, const char* name, const char* caption, bool ticked) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setChecked(ticked);
  return c;
}

QPushButton* push(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Keeps a button from becoming the Enter key's target just by having the focus; buildControls
  // then names Button1 as the default.
  b->setAutoDefault(false);
  return b;
}

// A number as the class library wrote floating-point values, with the given separator.
std::string decimalText(double v, char separator) {
  // Fifteen significant digits hide binary rounding, so 35 * 0.01 comes out as 0.35.
  std::string s = QString::number(v, 'g', 15).toStdString();
  for (char& c : s)
    if (c == '.') c = separator;
  return s;
}

}  // namespace

TprnForm::TprnForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("prnForm"));
  setWindowTitle(QStringLiteral("Alignment Print Preview"));
  setWindowFlags(Qt::Window);
  // Called before the controls exist. Qt holds back the resize event of a hidden widget until it
  // is shown, so resizeEvent finds RichEdit1 in place.
  resize(780, 560);
  decimalSeparator = learnDecimalSeparator();
  buildControls();
  const QString quarter = QString::fromStdString(decimalText(0.25, decimalSeparator));
  // Must precede SelectionChange below, whose margin check would otherwise meet four empty fields
  // and show a message for each.
  for (QLineEdit* m : {topMarginRead, bottomMarginRead, leftMarginRead, rightMarginRead}) m->setText(quarter);
  buildMenu();
  FontName->setEditText(QStringLiteral("Courier New"));
  // The creation handler.
  FillFontList();
  SelectionChange();
}

TprnForm::~TprnForm() = default;

char TprnForm::learnDecimalSeparator() {
  const QString s = QLocale().toString(8.345, 'f', 3);
  // With a single digit before it, the separator is at index 1: "8,345" yields ','. A shorter
  // result falls back to a point.
  return s.size() > 1 ? plat::toCp1252(s.mid(1, 1)).front() : '.';
}

// Each widget gets a Qt parent that deletes it, so the pointer members own nothing. Signals are
// connected last, once every control that a handler reads has been created.
void TprnForm::buildControls() {
  // MainMenu is assigned nowhere else in the form, so this has to run before buildMenu fills it.
  QVBoxLayout* outer = plat::menuBarLayout(this, MainMenu);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("SpeedBar"));
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(4, 2, 4, 2);
  auto tool = [&](const char* name, const char* text, const char* hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(text));
    b->setToolTip(QString::fromLatin1(hint));
    b->setAutoRaise(true);
    bl->addWidget(b);
    return b;
  };
  PrintButton = tool("PrintButton", "Print", "Print");
  UndoButton = tool("UndoButton", "Undo", "Undo");
  CutButton = tool("CutButton", "Cut", "Cut");
  CopyButton = tool("CopyButton", "Copy", "Copy");
  PasteButton = tool("PasteButton", "Paste", "Paste");
  const FontBoxes fonts = addFontBoxes(bar, bl);
  FontName = fonts.name;
  FontSize = fonts.size;
  UpDown1 = fonts.upDown;
  bl->addStretch(1);
  outer->addWidget(bar);

  // The layout settings.
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* g = new QGridLayout(panel);
  g->setContentsMargins(4, 2, 4, 2);
  const LayoutBoxes boxes = addLayoutBoxes(panel, g, {"Residues per row", "Characters in titles", 50, true, 24});
  resRead = boxes.resRead;
  resScroll = boxes.resScroll;
  titleRead = boxes.titleRead;
  titleScroll = boxes.titleScroll;
  titleBox = edit(panel, "titleBox", QString(), false, 0);
  g->addWidget(new QLabel(QStringLiteral("Title:"), panel), 2, 0);
  g->addWidget(titleBox, 2, 1, 1, 6);
  showRuler = check(panel, "showRuler", "Show Ruler", true);
  titlesOnLeft = check(panel, "titlesOnLeft", "Titles on left", true);
  titlesOnRight = check(panel, "titlesOnRight", "Titles on Right", false);
  titlesBold = check(panel, "titlesBold", "Titles Bold", true);
  titlesItalicized = check(panel, "titlesItalicized", "Titles Italicized", false);
  titlesUnderlined = check(panel, "titlesUnderlined", "Titles Underlined", false);
  seqBold = check(panel, "seqBold", "Sequences Bold", false);
  seqItalicized = check(panel, "seqItalicized", "Sequences Italicized", false);
  rulerBold = check(panel, "rulerBold", "Ruler Bold", false);
  rulerItalicized = check(panel, "rulerItalicized", "Ruler in italics", false);
  g->addWidget(showRuler, 0, 3);
  g->addWidget(titlesOnLeft, 1, 3);
  g->addWidget(titlesOnRight, 0, 4);
  g->addWidget(titlesBold, 1, 4);
  g->addWidget(titlesItalicized, 0, 5);
  g->addWidget(titlesUnderlined, 1, 5);
  g->addWidget(seqBold, 0, 6);
  g->addWidget(seqItalicized, 1, 6);
  g->addWidget(rulerBold, 0, 7);
  g->addWidget(rulerItalicized, 1, 7);

  auto* margins = new QGridLayout;
  margins->addWidget(new QLabel(QStringLiteral("Page setup -- Margins:"), panel), 0, 0, 1, 4);
  // Holds the addresses of the members, so one loop can create and store the controls and the
  // connecting loop further down can find them again.
  struct M {
    const char* label;
    const char* readName;
    const char* scrollName;
    QLineEdit** read;
    QScrollBar** scroll;
  } ms[] = {{"Top", "topMarginRead", "topMarginScroll", &topMarginRead, &topMarginScroll},
            {"Bottom", "bottomMarginRead", "bottomMarginScroll", &bottomMarginRead, &bottomMarginScroll},
            {"Left", "leftMarginRead", "leftMarginScroll", &leftMarginRead, &leftMarginScroll},
            {"Right", "rightMarginRead", "rightMarginScroll", &rightMarginRead, &rightMarginScroll}};
  int row = 1;
  for (const M& m : ms) {
    *m.read = edit(panel, m.readName, QString(), false, 48);
    *m.scroll = upDownBar(panel, m.scrollName, 20, 400, 1, 395, 24);
    margins->addWidget(new QLabel(QString::fromLatin1(m.label), panel), row, 0);
    margins->addWidget(*m.read, row, 1);
    margins->addWidget(*m.scroll, row, 2);
    margins->addWidget(new QLabel(QStringLiteral("in."), panel), row, 3);
    ++row;
  }
  g->addLayout(margins, 0, 8, 3, 1);

  auto* buttons = new QVBoxLayout;
  Button2 = push(panel, "Button2", "Preview");
  Button1 = push(panel, "Button1", "Print");
  Button1->setDefault(true);
  CloseIt = push(panel, "CloseIt", "Close");
  Button3 = push(panel, "Button3", "Cancel");
  for (QPushButton* b : {Button2, Button1, CloseIt, Button3}) buttons->addWidget(b);
  g->addLayout(buttons, 0, 9, 3, 1);
  outer->addWidget(panel);

  auto* ruler = new TextRuler(this);
  Ruler = ruler;
  RulerLine = ruler->line();
  outer->addWidget(Ruler);

  RichEdit1 = new plat::RichEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  QFont f(QStringLiteral("Courier New"));
  f.setPixelSize(15);
  RichEdit1->setFont(f);
  outer->addWidget(RichEdit1, 1);

  // Handlers can throw, as Button2Click does on a bad number, and Qt does not support exceptions
  // that leave a slot, so each one runs through plat::guard.
  auto guarded = [](auto fn) { return [fn] { plat::guard(fn); }; };
  connect(PrintButton, &QToolButton::clicked, this, guarded([this] { FilePrintClick(); }));
  wireEditButtons(UndoButton, CutButton, CopyButton, PasteButton, RichEdit1);
  connect(FontName, &QComboBox::currentTextChanged, this, guarded([this] { FontNameChange(); }));
  connect(FontSize, &QLineEdit::textChanged, this, guarded([this] { FontSizeChange(); }));
  for (const M& m : ms) {
    // The table is local to this function, so the lambda takes copies of the control pointers
    // instead of a reference to the row.
    QScrollBar* s = *m.scroll;
    QLineEdit* r = *m.read;
    connect(s, &QScrollBar::valueChanged, this, [this, s, r] { marginScrollChange(s, r); });
  }
  connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
  connect(Button1, &QPushButton::clicked, this, guarded([this] { FilePrintClick(); }));
  connect(CloseIt, &QPushButton::clicked, this, guarded([this] { CloseItClick(); }));
  connect(RichEdit1, &plat::RichEdit::selectionChanged, this, [this] { plat::guard([this] { SelectionChange(); }); });
}

void TprnForm::buildMenu() {
  using plat::MenuDecl;
  // Top-level entries pass an empty handler because they only carry a submenu.
  auto it = [](const char* caption, const char* name, std::function<void()> handler, const char* shortcut = "") {
    return plat::menuItem(caption, name, std::move(handler), shortcut);
  };
  MenuDecl file = it("&File", "File1", {});
  file.items = {it("&Print", "FilePrint", [this] { FilePrintClick(); }, "Ctrl+P"),
                it("Print Setup", "Pagesetup1", [this] { Pagesetup1Click(); }),
                it("&Close", "Close1", [this] { CloseItClick(); }),
                it("Cancel", "Cancel1", [] {}),
                it("E&xit", "FileExit", [this] { FileExitClick(); })};
  MenuDecl editMenu = it("&Edit", "Edit1", {});
  editMenu.items = {it("&Undo", "EditUndo", [this] { EditUndoClick(); }),
                    it("Cu&t", "EditCut", [this] { EditCutClick(); }, "Ctrl+X"),
                    it("&Copy", "EditCopy", [this] { EditCopyClick(); }, "Ctrl+C"),
                    it("&Paste", "EditPaste", [this] { EditPasteClick(); }, "Ctrl+V"),
                    it("Select &All", "SelectAll1", [this] { SelectAll1Click(); })};
  MenuDecl format = it("Format", "Format1", {});
  format.items = {it("&Font", "Font1", [this] { SelectFont(); }, "Ctrl+F")};
  MenuDecl help = it("&Help", "Help1", {});
  help.items = {it("Contents", "Contents1", [this] { Contents1Click(); }),
                it("&About...", "HelpAbout", [this] { HelpAboutClick(); })};
  plat::buildMenuBar(MainMenu, {file, editMenu, format, help});
}

void TprnForm::FillFontList() { fillFontList(FontName, updating); }

// Worked out afresh on each call: Button2Click writes the file, while FilePrintClick and
// printAlignmentAsText remove it. The name is fixed, so each preview replaces the last one.
std::string TprnForm::outputFile() const {
  std::string folder = sourceWindow ? sourceWindow->tempDir : std::string();
  if (folder.empty() || !plat::folderExists(folder)) folder = QDir::tempPath().toStdString();
  return plat::joinPath(folder, "~output.tmp");
}

// ---------------------------------------------------------------- margins and measures

void TprnForm::CheckMarginsAndMeasure() {
  decimalSeparator = learnDecimalSeparator();
  const char sep = decimalSeparator;
  // The fallback is written with the locale's separator, so the next check accepts it.
  const QString fallback = QString::fromStdString(decimalText(0.25, sep));
  struct Named {
    QLineEdit* read;
    const char* message;
  };
  for (const Named& m : {Named{leftMarginRead, "Left margin must contain a value"},
                         Named{rightMarginRead, "Right margin must contain a value"},
                         Named{topMarginRead, "Top margin must contain a value"},
                         Named{bottomMarginRead, "Bottom margin must contain a value"}}) {
    const std::string t = plat::toDocText(m.read->text());
    // Allows digits and the separator only, so a minus sign or a blank counts as no value and is
    // replaced by the fallback.
    const bool ok = !t.empty() && std::all_of(t.begin(), t.end(), [sep](char c) { return (c >= '0' && c <= '9') || c == sep; });
    if (!ok) {
      plat::showMessage(m.message);
      m.read->setText(fallback);
    }
  }
  for (QLineEdit* read : {topMarginRead, bottomMarginRead, leftMarginRead, rightMarginRead}) {
    const std::string t = plat::toDocText(read->text());
    const auto v = plat::parseDouble(t, sep);
    // Text such as two separators in a row passes the character test above, so parsing can still
    // fail here.
    if (!v) throw plat::Error("'" + t + "' is not a valid floating point value");
    // Margins are held between 0.2 and 4 inches by rewriting the field, and the text is then read
    // again for the lower limit. An entry of 7 becomes 4.00, one of 0 becomes 0.20.
    if (*v > 4) read->setText(QString::fromStdString(plat::formatFloat("0.00", 4.0, sep)));
    const auto now = plat::parseDouble(plat::toDocText(read->text()), sep);
    if (now && *now < 0.2) read->setText(QString::fromStdString(plat::formatFloat("0.00", 0.2, sep)));
  }

  Measures m;
  m.screenPpiX = logicalDpiX();
  m.screenPpiY = logicalDpiY();
  QPrinter& pr = plat::Printer::get().device();
  const QRectF paper = pr.paperRect(QPrinter::DevicePixel);
  const QRectF printable = pr.pageRect(QPrinter::DevicePixel);
  m.pageWidth = int(paper.width());
  m.pageHeight = int(paper.height());
  m.printerPpiX = pr.logicalDpiX();
  m.printerPpiY = pr.logicalDpiY();
  m.printableWidth = int(printable.width());
  m.printableHeight = int(printable.height());
  m.printableWidthIn = m.printerPpiX > 0 ? double(m.printableWidth) / m.printerPpiX : 0;
  m.printableHeightIn = m.printerPpiY > 0 ? double(m.printableHeight) / m.printerPpiY : 0;
  // Paper pixels per printable inch, which differs from printerPpiX: 5100 pixels of paper with
  // 4800 printable at 600 per inch give 8 inches and a scale of 637. A printer without a
  // resolution leaves 0, and printRect() is then empty.
  m.scaleX = m.printableWidthIn > 0 ? int(std::trunc(m.pageWidth / m.printableWidthIn)) : 0;
  m.scaleY = m.printableHeightIn > 0 ? int(std::trunc(m.pageHeight / m.printableHeightIn)) : 0;
  measures = m;
}

TprnForm::Margins TprnForm::margins() const {
  auto value = [this](QLineEdit* e) {
    // Parses with the separator stored by the last check. The default of 0.25 applies only if a
    // field has become unreadable since then.
    return plat::parseDouble(plat::toDocText(e->text()), decimalSeparator).value_or(0.25);
  };
  return {value(topMarginRead), value(bottomMarginRead), value(leftMarginRead), value(rightMarginRead)};
}

void TprnForm::ApplyEditRect() {
  CheckMarginsAndMeasure();
  const Margins mg = margins();
  const Measures& m = measures;
  const int left = int(std::trunc(mg.left * m.screenPpiX));
  // Right edge of the text measured from the left, in screen pixels. At 96 per inch, 8 printable
  // inches and a margin of 0.25 it is 768 - 24 = 744; an editor 780 wide then gets a right margin
  // of 36. An editor narrower than that gets 0.
  const int right = int(std::trunc(m.screenPpiX * m.printableWidthIn - mg.right * m.screenPpiX));
  const int top = int(std::trunc(mg.top * m.screenPpiY));
  RichEdit1->setMargins(std::max(0, left), std::max(0, RichEdit1->width() - right), std::max(0, top));
}

QRect TprnForm::printRect() const {
  const Margins mg = margins();
  const Measures& m = measures;
  const int left = int(std::trunc(mg.left * m.scaleX));
  const int right = int(std::trunc(m.scaleX * m.printableWidthIn - mg.right * m.scaleX));
  const int top = int(std::trunc(mg.top * m.scaleY));
  // The page ends its bottom margin above the printable height.
  const int bottom = int(std::trunc(m.scaleY * m.printableHeightIn - mg.bottom * m.scaleY));
  // QRect corners are inclusive, so 1 is subtracted to make the width exactly right - left.
  // Oversized margins give a width or height of 0 or less, which the callers test.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TprnForm::printText(const std::string& jobTitle) {
  RichEdit1->finishLoading();
  const QRect rect = printRect();
  // Checked before beginDoc, so no print job is started when there is nothing to print on.
  if (rect.width() <= 0 || rect.height() <= 0) throw plat::Error("The margins leave no room on the page");
  plat::Printer& printer = plat::Printer::get();
  plat::BusyCursor busy;
  // Long lines print whole, as the file holds them.
  const std::unique_ptr<QTextDocument> whole = RichEdit1->withoutSoftBreaks();
  // Laid out for the same device that is painted on, so line breaks and page breaks match the
  // output. Without a separate copy the live document is used, and layoutPages clones it in either
  // case.
  auto laid = layoutPages(whole ? *whole : *RichEdit1->document(), &printer.device(), rect.size());
  const int pages = std::max(1, laid->pageCount());
  const auto [first, last] = printer.pagesToPrint(pages);
  printer.beginDoc(jobTitle);
  try {
    // Page numbers count from 0 and include the last one, as drawPage takes them. newPage comes
    // between pages only, or the job would open with a blank sheet.
    for (int k = first; k <= last; ++k) {
      if (k > first) printer.newPage();
      drawPage(printer.painter(), *laid, rect, k);
    }
  } catch (...) {
    // The job is closed on failure too before the error goes on to the caller.
    printer.endDoc();
    throw;
  }
  printer.endDoc();
}

// ---------------------------------------------------------------- handlers

void TprnForm::Button2Click() {
  if (!sourceWindow) return;
  // 1. Title width.
  const std::string wt = plat::toDocText(titleRead->text());
  const auto w = plat::parseInt(wt);
  // Bad numbers throw before anything is written, so the previous file and preview survive.
  if (!w) throw plat::Error("'" + wt + "' is not a valid integer value");
  int titleChars = *w;
  if (titleChars < 5 || titleChars > 30) {
    plat::showMessage("Value must be between 5 and 30");
    titleChars = titleChars > 30 ? 30 : 5;
    titleRead->setText(QString::number(titleChars));
  }
  const std::string ft = plat::toDocText(FontSize->text());
  const auto size = plat::parseInt(ft);
  if (!size) throw plat::Error("'" + ft + "' is not a valid integer value");

  PrintLayoutOptions o;
  o.fontName = plat::toDocText(FontName->currentText());
  o.fontSize = *size;
  // Unreadable text counts as 50; a value below 1 is raised to 1 in printLayoutRtf.
  o.residuesPerRow = plat::strToIntDef(plat::toDocText(resRead->text()), 50);
  o.titleChars = titleChars;
  o.firstColumn = firstColumnNumber;
  o.title = plat::toDocText(titleBox->text());
  o.showRuler = showRuler->isChecked();
  o.titlesLeft = titlesOnLeft->isChecked();
  o.titlesRight = titlesOnRight->isChecked();
  o.titlesBold = titlesBold->isChecked();
  o.titlesItalic = titlesItalicized->isChecked();
  o.titlesUnderlined = titlesUnderlined->isChecked();
  o.seqBold = seqBold->isChecked();
  o.seqItalic = seqItalicized->isChecked();
  o.rulerBold = rulerBold->isChecked();
  o.rulerItalic = rulerItalicized->isChecked();
  const std::string rtf = printLayoutRtf(sourceWindow->doc, o);
  const std::string path = outputFile();
  if (!plat::writeFileAtomic(path, rtf)) throw plat::Error("Cannot create file \"" + path + "\".");
  // Can throw on an unreadable margin, and then the text in the editor has not been replaced yet.
  CheckMarginsAndMeasure();
  RichEdit1->loadFromFile(path);
  ApplyEditRect();
}

// Repeats the layout steps of printText, so the number offered in the print dialog agrees with the
// pages printed. The two have to be changed together.
int TprnForm::pageCount() {
  CheckMarginsAndMeasure();
  const QRect rect = printRect();
  if (rect.width() <= 0 || rect.height() <= 0) return 0;
  RichEdit1->finishLoading();
  const std::unique_ptr<QTextDocument> whole = RichEdit1->withoutSoftBreaks();
  return layoutPages(whole ? *whole : *RichEdit1->document(), &plat::Printer::get().device(), rect.size())
      ->pageCount();
}

void TprnForm::FilePrintClick() {
  // Cancelling the dialog leaves the preview open.
  if (!plat::Printer::get().choose(this, pageCount())) return;
  // The dialog may have switched printer or paper, so the measures taken for pageCount() can be
  // out of date.
  CheckMarginsAndMeasure();
  printText(plat::toDocText(titleBox->text()));
  // Reached only if printing did not throw; after an error the file stays and the form remains
  // open.
  plat::removeFile(outputFile());
  printDone = true;
  setModalResult(plat::mrOk);
}

void TprnForm::CloseItClick() {
  // Makes printAlignmentAsText show its own print dialog after the form has closed. FileExitClick
  // gives the same modal result but leaves the flag alone.
  printDone = false;
  setModalResult(plat::mrCancel);
}

void TprnForm::FileExitClick() { setModalResult(plat::mrCancel); }

void TprnForm::Pagesetup1Click() {
  // Paper and orientation change the printable width that the page rectangle follows.
  if (plat::Printer::get().setup(this)) ApplyEditRect();
}

void TprnForm::marginScrollChange(QScrollBar* scroll, QLineEdit* read) {
  // The bar runs against the margin: 395 gives 0.25, 400 gives 0.20 and 20 gives 4.00, the limits
  // of CheckMarginsAndMeasure. Only the text changes here; the editor follows at the next
  // ApplyEditRect.
  read->setText(QString::fromStdString(decimalText((420 - scroll->value()) * 0.01, learnDecimalSeparator())));
}

void TprnForm::showEvent(QShowEvent* e) {
  plat::ModalForm::showEvent(e);
  plat::guard([this] { FormShow(); });
}

void TprnForm::resizeEvent(QResizeEvent* e) {
  plat::ModalForm::resizeEvent(e);
  plat::guard([this] {
    ApplyEditRect();
    SelectionChange();
  });
}

void TprnForm::FormShow() {
  RichEdit1->setSelection(0, 0);
  ApplyEditRect();
  RichEdit1->setFocus();
}

void TprnForm::SelectionChange() {
  // While set, FontNameChange and FontSizeChange do nothing. Without it, showing the selection's
  // font in the boxes would apply that font to the text again.
  updating = true;
  try {
    const QTextCharFormat cf = RichEdit1->selAttributes();
    // A font sized in pixels reports a point size of 0, so the box keeps its former value.
    // Fractions are rounded: 10.5 shows as 11.
    if (cf.fontPointSize() > 0) FontSize->setText(QString::number(int(std::lround(cf.fontPointSize()))));
    const QStringList fams = cf.property(QTextFormat::FontFamilies).toStringList();
    if (!fams.isEmpty()) FontName->setEditText(fams.front());
  } catch (...) {
    // Bringing the tool bar into line is cosmetic.
  }
  updating = false;
  // Outside the try block, so a margin error reaches the caller, and by then updating has been
  // cleared.
  ApplyEditRect();
}

void TprnForm::FontSizeChange() {
  // With nothing selected the size goes to the whole text.
  if (!updating) applyFontSize(FontSize, UpDown1, *RichEdit1, true);
}

void TprnForm::FontNameChange() {
  if (!updating) applyFontName(FontName, *RichEdit1);
}

void TprnForm::SelectFont() { chooseSelectionFont(*RichEdit1, this); }

void TprnForm::SelectAll1Click() { RichEdit1->selectAll(); }
void TprnForm::EditUndoClick() { RichEdit1->undo(); }
void TprnForm::EditCutClick() { RichEdit1->cut(); }
void TprnForm::EditCopyClick() { RichEdit1->copy(); }
void TprnForm::EditPasteClick() { RichEdit1->paste(); }

// Passed on to the main window; nothing happens without a source window or when its mainWindow is
// of another type.
void TprnForm::Contents1Click() {
  if (sourceWindow)
    if (auto* main = dynamic_cast<TAlignMainForm*>(sourceWindow->mainWindow)) main->Contents1Click();
}

void TprnForm::HelpAboutClick() {
  if (sourceWindow)
    if (auto* main = dynamic_cast<TAlignMainForm*>(sourceWindow->mainWindow)) main->HelpAboutClick();
}

// ---------------------------------------------------------------- the opener

void printAlignmentAsText(TAlignForm& source) {
  TprnForm f(&source);
  // Must be set before Button2Click, which returns at once without a source window. The first
  // column and the title below are read by that call as well.
  f.sourceWindow = &source;
  f.RichEdit1->setWordWrap(true);
  QFont font(QStringLiteral("Courier New"));
  font.setPointSize(10);
  f.RichEdit1->setFont(font);
  f.FontName->setEditText(QStringLiteral("Courier New"));
  f.firstColumnNumber = source.rulerStart;
  // Only CloseItClick clears this, so leaving the preview in any other way ends at the check after
  // showModal.
  f.printDone = true;
  std::string name = plat::toDocText(source.windowTitle());
  if (name.empty()) name = source.doc.fileName;
  f.setWindowTitle(plat::fromDocText("Print Preview: " + name));
  f.titleBox->setText(plat::fromDocText("Alignment: " + name));
  f.Button2Click();
  f.showModal();
  if (f.printDone) return;
  plat::Printer& printer = plat::Printer::get();
  if (printer.choose(&source)) {
    // The form has closed but still exists on the stack, so its edited text can be printed here.
    // This path hands the whole document to printDocument instead of using printRect().
    f.RichEdit1->finishLoading();
    plat::BusyCursor busy;
    const std::unique_ptr<QTextDocument> whole = f.RichEdit1->withoutSoftBreaks();
    printer.printDocument(whole ? *whole : *f.RichEdit1->document(), plat::toDocText(f.titleBox->text()));
  }
  plat::removeFile(f.outputFile());
}

void installAlignmentDialogs() {
  // A reference to the shared hooks, so the assignments take effect in place. The lambdas capture
  // nothing and can outlive this call.
  TAlignForm::SaveHooks& hooks = TAlignForm::saveHooks();
  hooks.askTextLayout = [](QWidget* owner, int& residuesPerRow, int& titleChars) {
    return TtextExpoForm::ask(owner, residuesPerRow, titleChars);
  };
  hooks.printAsText = [](TAlignForm& source) { printAlignmentAsText(source); };
}
