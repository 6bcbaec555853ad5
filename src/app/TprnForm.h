#pragma once
// "Alignment Print Preview": lays an alignment out as rich text in blocks of rows, shows
// it for editing, and prints it within the page margins.
#include "platform/forms.h"

#include <QRect>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenuBar;
class QPainter;
class QPaintDevice;
class QPushButton;
class QScrollBar;
class QTextDocument;
class QToolButton;
class TAlignForm;
namespace docs {
class AlignDocument;
}
namespace plat {
class RichEdit;
}

// What the layout is made of; the preview reads it from its controls.
struct PrintLayoutOptions {
  std::string fontName = "Courier New";
  int fontSize = 10;           // points
  int residuesPerRow = 50;
  int titleChars = 10;
  int firstColumn = 1;         // the number of the first column
  std::string title;           // written above the layout
  bool showRuler = true;
  bool titlesLeft = true, titlesRight = false;
  bool titlesBold = true, titlesItalic = false, titlesUnderlined = false;
  bool seqBold = false, seqItalic = false;
  bool rulerBold = false, rulerItalic = false;
};

// The layout as RTF bytes.
std::string printLayoutRtf(const docs::AlignDocument& doc, const PrintLayoutOptions& o);
// The number line of a block of c columns whose first column number is t.
std::string printNumberLine(int t, int c);

// A copy of the text laid out in pages of the rectangle's size on a device.
std::unique_ptr<QTextDocument> layoutPages(const QTextDocument& text, QPaintDevice* device, const QSize& page);
// Draws one page (from 0) of a laid-out copy into the rectangle.
void drawPage(QPainter& p, QTextDocument& laidOut, const QRect& rect, int page);

class TprnForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TprnForm(QWidget* owner = nullptr);
  ~TprnForm() override;

  // Controls.
  QToolButton *PrintButton = nullptr, *UndoButton = nullptr, *CutButton = nullptr, *CopyButton = nullptr,
              *PasteButton = nullptr;
  QComboBox* FontName = nullptr;
  QLineEdit* FontSize = nullptr;
  QScrollBar* UpDown1 = nullptr;
  QScrollBar *resScroll = nullptr, *titleScroll = nullptr;
  QLineEdit *resRead = nullptr, *titleRead = nullptr, *titleBox = nullptr;
  QCheckBox *showRuler = nullptr, *titlesOnLeft = nullptr, *titlesOnRight = nullptr;
  QCheckBox *titlesBold = nullptr, *titlesItalicized = nullptr, *titlesUnderlined = nullptr;
  QCheckBox *seqBold = nullptr, *seqItalicized = nullptr, *rulerBold = nullptr, *rulerItalicized = nullptr;
  QLineEdit *topMarginRead = nullptr, *bottomMarginRead = nullptr, *leftMarginRead = nullptr, *rightMarginRead = nullptr;
  QScrollBar *topMarginScroll = nullptr, *bottomMarginScroll = nullptr, *leftMarginScroll = nullptr,
             *rightMarginScroll = nullptr;
  QPushButton *Button2 = nullptr, *Button1 = nullptr, *CloseIt = nullptr, *Button3 = nullptr;
  QWidget* Ruler = nullptr;
  QFrame* RulerLine = nullptr;
  plat::RichEdit* RichEdit1 = nullptr;
  QMenuBar* MainMenu = nullptr;

  // Set by the opener.
  TAlignForm* sourceWindow = nullptr;
  int firstColumnNumber = 1;
  bool printDone = true;  // clear: the opener still offers printing
  char decimalSeparator = '.';
  bool updating = false;

  // Device measures of the last margin check.
  struct Measures {
    int screenPpiX = 96, screenPpiY = 96;
    int pageWidth = 0, pageHeight = 0;  // printer's physical page, device pixels
    int printerPpiX = 0, printerPpiY = 0;
    int printableWidth = 0, printableHeight = 0;
    double printableWidthIn = 0, printableHeightIn = 0;
    int scaleX = 0, scaleY = 0;
  };
  Measures measures;
  struct Margins {
    double top = 0.25, bottom = 0.25, left = 0.25, right = 0.25;
  };

  // Where the layout file goes: the temp folder of the source window.
  std::string outputFile() const;
  // The locale's decimal separator, learned from how it writes 8.345.
  static char learnDecimalSeparator();

  void CheckMarginsAndMeasure();
  Margins margins() const;
  void ApplyEditRect();
  // The page rectangle of Print, in printer pixels from the printable area's corner.
  QRect printRect() const;
  // Prints the text within printRect() on the chosen printer: the pages the print dialog
  // asked for.
  void printText(const std::string& jobTitle);
  // Pages of the laid-out text on the chosen printer's paper (0 when the margins leave no room).
  int pageCount();

  // Handlers.
  void Button2Click();  // Preview
  void FilePrintClick();
  void CloseItClick();
  void FileExitClick();
  void Pagesetup1Click();
  void marginScrollChange(QScrollBar* scroll, QLineEdit* read);
  void FormShow();
  void SelectionChange();
  void FontSizeChange();
  void FontNameChange();
  void SelectFont();
  void SelectAll1Click();
  void EditUndoClick();
  void EditCutClick();
  void EditCopyClick();
  void EditPasteClick();
  void Contents1Click();
  void HelpAboutClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildControls();
  void buildMenu();
  void FillFontList();
};

// The alignment window's "Print Alignment as Text": the preview, then the window's own
// print dialog when the preview was left with Close.
void printAlignmentAsText(TAlignForm& source);

// Gives alignment windows the text export dialog and the print preview.
void installAlignmentDialogs();
