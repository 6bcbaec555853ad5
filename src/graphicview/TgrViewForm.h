#pragma once
// Folder src/graphicview: the graphic view: rows laid out as printed pages, with RTF export.
// The graphic view: the selected rows of an alignment or contig window laid out as printed
// pages, one page at a time on screen below a control panel that sets the layout, colours
// and fonts. The rows are copied in when it opens; an alignment window stays its source for
// the identity-dot view and the residues included in calculations.
#include "documents/recordcopy.h"
#include "graphicview/pagedraw.h"
#include "graphicview/pagelayout.h"
#include "graphicview/viewmodel.h"
#include "platform/forms.h"
#include "platform/inifile.h"

#include <QImage>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <string>

class AlignMainWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPainter;
class QPushButton;
class QScrollBar;
class QToolButton;
class TAlignForm;

class TgrViewForm : public plat::ChildForm {
  Q_OBJECT
 public:
  // owner: the window the command came from; it is the source only when it is an alignment window.
  TgrViewForm(QWidget* owner, AlignMainWindow* mainWindow);
  ~TgrViewForm() override;

  // The opening commands: a view of the gathered rows, captioned, prepared and shown in the
  // main frame. More rows than the view holds are refused with a message (nullptr).
  // A view opened without an alignment window takes the residues included in calculations
  // from `included` (the contig window keeps its own). documentFile is the shown document's
  // file, beside which the view's file dialogs start.
  static TgrViewForm* open(QWidget* owner, AlignMainWindow* mainWindow, const std::string& caption,
                           const docs::GraphicRows& rows, const std::string& programDir,
                           const alignview::IncludedChars* included = nullptr, const std::string& documentFile = {});
  // Makes the alignment windows' "&Graphic View" open a view.
  static void installOpener();

  // Reads the settings, prepares rows, matrix and shading, and draws page 1.
  void PrepareView();
  // Draws page pageIndex (from 0) on the screen image, the printer's current page or
  // metafileCanvas. The page begins where pageOrigin puts it; pageStartBlock and
  // pageStartLine are left there for the rich-text export.
  void DrawPage(bool toPrinter, int pageIndex, bool toMetafile);
  // The page update: the page the vertical bar shows, redrawn when it changed.
  void vertBarChange();
  // A redraw of the page shown, then the page update: what most controls do.
  void redrawAndUpdate();

  // The model: rows, settings as the controls show them, matrix, marks and translations.
  graphicview::ViewModel model;
  AlignMainWindow* mainWindow = nullptr;
  QPointer<TAlignForm> sourceWindow;  // empty when opened from a contig window
  std::string documentFile;           // the shown document's file, when it has one
  bool hasSource = false;             // opened from an alignment window
  std::unique_ptr<plat::IniFile> settingsFile;
  bool preparing = false;
  bool syncingInches = false;
  int currentPage = 0;
  int pageStartBlock = 0, pageStartLine = 0;
  bool pageStartTranslation = false;  // the page begins with pageStartLine's translation line
  graphicview::PageGeometry geometry;  // of the last page drawn
  graphicview::PageInches inches;
  int numberOffset = 0;
  int lineHeight = 0, cellWidth = 0;  // of the last target drawn
  double screenDpiX = 96, screenDpiY = 96;
  // Set by the copy-page command before it draws a page into a metafile.
  QPainter* metafileCanvas = nullptr;
  QFont seqFont;

  // What a page needs, for the current settings and origin, on the screen (the printer's
  // geometry comes from printerMetrics()).
  graphicview::FontMetricsOnDevice printerMetrics() const;
  graphicview::FontMetricsOnDevice screenMetrics() const;
  graphicview::LayoutShape layoutShape() const;
  // The layout from the current controls; its problem, when there is one, is not shown.
  graphicview::PageGeometry computeLayout();
  // The inch fields read as numbers; false (and reported) when one is not a number.
  bool readInches(graphicview::PageInches& out);

  // ---- controls (names as the form has them) ----------------------------------------------
  QMenuBar* MainMenu = nullptr;
  QWidget* speedPanel = nullptr;
  QWidget* Panel1 = nullptr;  // the colour buttons
  QWidget* Panel2 = nullptr;  // the slim bar shown while the control panel is hidden
  QWidget* alPane = nullptr;  // the page image
  QImage drawBM;              // the page drawn off-screen
  QScrollBar* vertBar = nullptr;
  QScrollBar* horizBar = nullptr;
  QLabel* pageLabel = nullptr;
  QComboBox* fontBox = nullptr;
  QComboBox* fontSize = nullptr;
  QComboBox* matBox = nullptr;
  QComboBox* startCodonBox = nullptr;
  QScrollBar* resScroll = nullptr;
  QScrollBar* titleScroll = nullptr;
  QScrollBar* threshScroll = nullptr;
  QLineEdit* resRead = nullptr;
  QLineEdit* titleRead = nullptr;
  QLineEdit* threshhold = nullptr;
  QLineEdit* leftMarg = nullptr;
  QLineEdit* topMarg = nullptr;
  QLineEdit* rightMarg = nullptr;
  QLineEdit* bottomMarg = nullptr;
  QLineEdit* pgHt = nullptr;
  QLineEdit* pgWt = nullptr;
  QScrollBar* leftMargScroll = nullptr;
  QScrollBar* topMargScroll = nullptr;
  QScrollBar* rightMargScroll = nullptr;
  QScrollBar* bottomMargScroll = nullptr;
  QScrollBar* pgHtScroll = nullptr;
  QScrollBar* pgWtScroll = nullptr;
  QLineEdit* startAtBox = nullptr;
  QLineEdit* Edit2 = nullptr;  // the main title
  QPushButton* Button1 = nullptr;  // "Redraw"
  QPushButton* Button2 = nullptr;  // "AutoFit to Printer", never enabled
  QToolButton* SpeedButton1 = nullptr;  // shows the control panel
  QToolButton* SpeedButton2 = nullptr;  // hides it
  // Colour labels.
  QLabel* normColorLab = nullptr;
  QLabel* backColorLab = nullptr;
  QLabel* idForLab = nullptr;
  QLabel* idBackLab = nullptr;
  QLabel* simForLab = nullptr;
  QLabel* simBackLab = nullptr;
  QLabel* canvasColorLab = nullptr;
  QLabel* titleColorLab = nullptr;
  QLabel* rulerColorLab = nullptr;
  // Check boxes by form name.
  std::map<std::string, QCheckBox*> checks;
  QCheckBox* check(const std::string& name) const;
  QAction* item(const std::string& name) const;

  // ---- handlers ------------------------------------------------------------------------
  void fontBoxChange();
  void fontSizeChange();
  void resScrollChange();
  void resReadChange();
  void titleScrollChange();
  void titleReadChange();
  void threshScrollChange();
  void threshholdChange();
  // The twelve inch handlers: a bar writes its field, a field moves its bar.
  void inchBarChange(QScrollBar* bar, QLineEdit* field);
  void inchFieldChange(QLineEdit* field, QScrollBar* bar);
  enum class ColourSlot { Font, Background, IdChar, IdShade, SimChar, SimShade, Canvas, Title, Ruler };
  void colourClick(ColourSlot slot);
  void shadingCheckClick();
  void alignmentColorShadedCheckClick();
  void shadingKindClick(const char* clicked, const char* otherKind);
  void translationCheckClick(QCheckBox* box);
  void blockedCheckClick();
  void showTitleClick();  // the shared group of check boxes
  void startCodonBoxChange();
  void Button1Click();      // Redraw
  void SpeedButton1Click();  // show the control panel
  void SpeedButton2Click();  // hide it
  void horizBarChange();
  void CharacterFont1Click();
  void FillFontBox();

  // ---- output: printing, print setup, page pictures, rich text (TgrViewForm_output.cpp) ----
  void wireOutputCommands();
  void Print1Click();
  void PrintSetup1Click();
  void Copytoclipboard1Click();
  void CopyPageasanEnhancedWindowsMetafile1Click();
  void ExportasRichText1Click();
  // Writes the layout as rich text to path; false, and said, when the file could not be written.
  bool exportRichText(const std::string& path);
  // "Rich Text with current shaded view settings": a view that is never shown prepares the
  // rows, runs "Export as Rich Text" and is gone.
  static void exportHidden(QWidget* owner, AlignMainWindow* mainWindow, const std::string& caption,
                           const docs::GraphicRows& rows, const std::string& programDir,
                           const alignview::IncludedChars* included = nullptr, const std::string& documentFile = {});
  // Makes the alignment windows' rich-text command run exportHidden.
  static void installRichTextOpener();
  int printFirstPage = 0, printLastPage = 0;  // the last print run's pages, from 0

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildForm();
  void buildMenus();
  void fitPanelToFont();
  void pushSettingsToControls();
  void readChecksIntoSettings();
  void placeBars();
  void rebuildScreenImage();
  void showColourLabels();
  graphicview::ScreenFrame screenFrame() const;
  int panelBottom() const;
  graphicview::SourceReadings sourceReadings() const;
  std::optional<analysis::CodonTable> loadCodonTable();
  // The matrix the box names; stale shading computed again, with the warning of residues
  // the matrix does not know.
  void refreshShading();
  graphicview::WinColor lastDialogColour = 0;  // the colour last chosen in the colour dialog
  std::string badStartText;  // the starting number last reported, so a redraw does not repeat it
  std::string lastProblem;   // the layout problem last reported
  std::map<std::string, QAction*> items_;
};
