#pragma once
// The text window: every report, converted file and table file is shown, edited, saved
// and printed here. A child window of the main frame with its own menu bar.
#include "platform/forms.h"

#include <QPointer>
#include <cstdint>
#include <map>
#include <string>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QToolButton;
class TAlignMainForm;

namespace plat {
class FindDialog;
class RichEdit;
}  // namespace plat

class TMainForm : public plat::ChildForm {
  Q_OBJECT
 public:
  // Shown at once: inside the main window when there is one (maximised when the main
  // window has no active child), else as a window of its own.
  TMainForm(QWidget* owner, TAlignMainForm* mainWindow);
  ~TMainForm() override;

  // The save dialog's settings that callers set and that Save reads.
  struct SaveDialogState {
    int filterIndex = 2;  // 1 rich text, 2 plain text
    std::string fileName;
  };
  static constexpr const char* kSaveFilter = "Rich Text Files (*.RTF)|*.RTF|Text Files (*.txt)|*.txt";

  // Controls, named as callers know them.
  QWidget* SpeedBar = nullptr;
  QToolButton *SaveButton = nullptr, *PrintButton = nullptr, *UndoButton = nullptr;
  QToolButton *CutButton = nullptr, *CopyButton = nullptr, *PasteButton = nullptr;
  QComboBox* FontName = nullptr;
  QLineEdit* FontSize = nullptr;
  QScrollBar* UpDown1 = nullptr;
  QToolButton *BoldButton = nullptr, *ItalicButton = nullptr, *UnderlineButton = nullptr;
  QToolButton *LeftAlign = nullptr, *CenterAlign = nullptr, *RightAlign = nullptr;
  QToolButton* BulletsButton = nullptr;
  QPushButton *updateButton = nullptr, *cancelButton = nullptr;
  QWidget* Ruler = nullptr;
  QLabel *FirstInd = nullptr, *LeftInd = nullptr, *RightInd = nullptr;
  QFrame* RulerLine = nullptr;
  QStatusBar* StatusBar = nullptr;
  plat::RichEdit* RichEdit1 = nullptr;
  QMenuBar* TextMainMenu = nullptr;
  plat::FindDialog* FindDialog1 = nullptr;
  SaveDialogState SaveDialog;

  // Fields.
  TAlignMainForm* mainWindow = nullptr;
  std::string fileName = "Untitled";
  QPointer<QWidget> editBackTarget;  // QLineEdit, QPlainTextEdit or QTextEdit of another window
  bool noSavePrompt = false;
  bool updating = false;
  int dragOffset = 0;
  bool dragging = false;

  static constexpr float kRulerScale = 1.3333334f;  // pixels per point
  static constexpr int kGutter = 6;

  // Menu items and menus by name ("FileSave2", "EditMenu", "Window1", "N1", ...).
  QAction* item(const std::string& name) const;
  QMenu* menu(const std::string& name) const;
  std::string rulerCaption() const { return rulerCaption_; }

  void SetDocumentName(const std::string& name);
  // Gives the window (its frame inside the main window) this size, or more where its
  // tool bar and other controls need more room to show whole.
  void resizeShowingControls(QSize wanted);
  void FormCreate();
  void FormResize();
  void ApplyEditRect();
  void SelectionChange();
  void FillFontList();
  void BuildRuler();
  // The documentation window: a window of its own rather than a child of the main window.
  void SetNormalFormStyle();
  void FormActivate();
  void FormDeactivate();

  // Menu commands.
  void FileNew2Click(QObject* sender = nullptr);
  void NewfromClipboard1Click(QObject* sender = nullptr);
  void FileOpen2Click(QObject* sender = nullptr);
  void NewText1Click(QObject* sender = nullptr);
  void OpenAs1Click(QObject* sender = nullptr);
  void FileSave2Click(QObject* sender = nullptr);
  void FileSaveAs2Click(QObject* sender = nullptr);
  void Close1Click(QObject* sender = nullptr);
  void BatchABItoSCFtracefileconversion1Click(QObject* sender = nullptr);
  void BatchExportofRawSequenceTraceData1Click(QObject* sender = nullptr);
  void FilePrintClick(QObject* sender = nullptr);
  void FileExitClick(QObject* sender = nullptr);
  void EditUndoClick(QObject* sender = nullptr);
  void EditCutClick(QObject* sender = nullptr);
  void EditCopyClick(QObject* sender = nullptr);
  void EditPasteClick(QObject* sender = nullptr);
  void Find1Click(QObject* sender = nullptr);
  void FindNext1Click(QObject* sender = nullptr);
  void FindDialog1Find(QObject* sender = nullptr);
  void SelectAll1Click(QObject* sender = nullptr);
  void Font1Click(QObject* sender = nullptr);
  void WordWrap1Click(QObject* sender = nullptr);
  void Tile1Click(QObject* sender = nullptr);
  void Cascade1Click(QObject* sender = nullptr);
  void Contenets1Click(QObject* sender = nullptr);
  void HelpAbout2Click(QObject* sender = nullptr);

  // Tool bar.
  void BoldButtonClick(QObject* sender = nullptr);
  void ItalicButtonClick(QObject* sender = nullptr);
  void UnderlineButtonClick(QObject* sender = nullptr);
  void AlignClick(QObject* sender);
  void BulletsButtonClick(QObject* sender = nullptr);
  void FontNameChange(QObject* sender = nullptr);
  void FontSizeChange(QObject* sender = nullptr);
  void updateButtonClick(QObject* sender = nullptr);
  void cancelButtonClick(QObject* sender = nullptr);

  // Ruler markers (x: mouse position within the marker).
  void RulerItemMouseDown(QWidget* marker, int x);
  void RulerItemMouseMove(QWidget* marker, int x);
  void FirstIndMouseUp();
  void LeftIndMouseUp();
  void RightIndMouseUp();

  // Close prompt; true when the window may close.
  bool AskSaveOnClose();
  bool hasUnsavedWork() const override;
  bool askSaveWork() override;

  // Paragraph indents in points, as the ruler speaks of them.
  struct Indents {
    double first = 0, left = 0, right = 0;
  };
  Indents paragraphIndents() const;
  void setParagraphIndents(const Indents& in);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildControls();
  void buildMenu();
  void closeWindow();
  void forwardToMain(const char* itemName);
  QToolButton* toolButton(const char* name, const QString& text, const QString& hint, bool checkable);

  std::map<std::string, QAction*> items_;
  std::string rulerCaption_;
  bool active_ = false;
};

// What a text window is not given, because loading it would not end in reasonable time or
// memory: a file that is not text (a NUL byte, or no line end, within its first megabyte)
// and one larger than kTextWindowBytes.
namespace textwin {
constexpr uint64_t kTextWindowBytes = uint64_t(64) << 20;
constexpr uint64_t kLookedAtBytes = uint64_t(1) << 20;
enum Checks : unsigned { kZeroBytes = 1, kLineEnds = 2, kSize = 4, kAllChecks = 7 };
// The message naming the file and why it is not shown, or "" when it may be. Reads at most
// the first kLookedAtBytes of it; a file that cannot be read passes (its loader says why).
std::string refusal(const std::string& path, unsigned checks = kAllChecks);
}  // namespace textwin
