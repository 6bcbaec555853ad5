#pragma once
// Folder src/seqedit: the single-sequence editor.
// The single-sequence editor: one sequence of an alignment window (or a new one) with its
// title, type, lock flag, residues and ten GenBank header texts, edited on the editor's own
// copies and written back only by Apply. The text work is seqedit::EditText.
#include "platform/forms.h"
#include "seqedit/editmodel.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <map>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class TAlignForm;
namespace docs {
struct seqStruct;
}

class TEditSeq : public plat::ChildForm {
  Q_OBJECT
 public:
  TEditSeq(QWidget* owner, TAlignForm* ownerWindow);
  ~TEditSeq() override;

  // The openers: a new sequence, record index of the owner's store, or the owner's cursor.
  static TEditSeq* OpenNew(TAlignForm& owner);
  static TEditSeq* OpenRecord(TAlignForm& owner, int index);
  static TEditSeq* OpenAtCursor(TAlignForm& owner);

  QPointer<TAlignForm> ownerWindow;
  bool isNewSequence = false;
  int sequenceIndex = 0;
  seqedit::EditText edit;  // residues, undo text, caret and selection, overwrite
  // Touched since the last Apply, Cancel or No: with texts that differ from the record's,
  // closing asks. Cancel clears it so that its close discards.
  bool changed = true;
  int savedHeight = 0;
  bool paneActive = false;
  seqedit::PaneGeometry geo;
  int scrollPos = 0;
  bool colorOn = false;
  int64_t anchor = 0, dragLow = 0, dragHigh = 0;
  int dragDirection = 0;
  bool dragging = false, doubleClicked = false;
  bool stopRequested = false, readingBack = false;

  // Controls, named as in the form.
  QMenuBar* MainMenu1 = nullptr;
  QFrame* Panel1 = nullptr;
  QLineEdit* seqName = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QCheckBox* lockSeqCheck = nullptr;
  QComboBox* typeMode = nullptr;
  QComboBox* fontSizeBox = nullptr;
  QLabel *seqLabel = nullptr, *lengthWin = nullptr, *trueLengthWin = nullptr, *resPos = nullptr, *trueResPos = nullptr;
  QFrame* editWinPanel = nullptr;
  QWidget* editWinImage = nullptr;
  QScrollBar* textScroll = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton *applyButton = nullptr, *applyCloseButton = nullptr, *cancelButton = nullptr;
  QPushButton *expandButton = nullptr, *retractButton = nullptr;
  QCheckBox* inColorCheck = nullptr;
  QFrame* Bevel1 = nullptr;
  QLineEdit *locusBox = nullptr, *accBox = nullptr, *sidBox = nullptr;
  QPlainTextEdit *defBox = nullptr, *dbsBox = nullptr, *kwdBox = nullptr, *srcBox = nullptr, *refBox = nullptr,
                 *commentBox = nullptr, *featBox = nullptr;
  QToolButton* SpeedButton[7] = {};
  QTimer* Timer1 = nullptr;
  QFont editFont;  // the pane font
  QImage picture;  // the pane's off-screen picture

  QAction* item(const std::string& name) const;
  QString caption() const;

  // Model, opening and applying.
  void InitEditPane();
  void ApplyNewSequence();
  void ApplyToSequence();
  void applyButtonClick();
  void applyCloseButtonClick();
  void cancelButtonClick();
  bool closeQuery() override;
  // Edits not yet applied to the alignment and not given up, whatever Escape or a
  // read-back did meanwhile.
  bool hasUnsavedWork() const override;
  bool askSaveWork() override;
  void formClose() override;

  // The pane.
  void LayoutEditPane();
  void PaintEditPane();
  void UpdateLengthLabels();
  void UpdatePositionLabels();
  void Timer1Timer();
  void textScrollChange();

  // Mouse and keys (pane coordinates).
  void editWinImageMouseDown(int x, int y, bool shift);
  void editWinImageMouseMove(int x, int y);
  void editWinImageMouseUp(int x, int y);
  void editWinImageDblClick();
  bool FormKeyDown(int key);
  void FormKeyPress(unsigned char c);
  void ClearSelection();
  void CopySelection();
  void Cut1Click();
  void Paste1Click();
  void Copy1Click();
  void SelectAll1Click();
  void Undo1Click();
  void typeModeChange();

  // Header fields, settings, window commands, read-back.
  void expandButtonClick();
  void retractButtonClick();
  bool headerShown() const;
  void SpeedButtonClick(int n);  // 1..7
  void fontSizeBoxChange();
  void inColorCheckClick();
  void RollUp();  // the caption double click
  void ReadSequenceBack1Click();
  // The alignment's Undo ran: the editor finds its record again, and shows it as it now
  // is unless it holds changes not yet applied; a record gone leaves a new sequence.
  void recordsRestored();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class EditPaneWidget;
  void buildForm();
  void buildMenu();
  void placeButtons();
  void setClientHeight(int h);
  void fillFrom(const docs::seqStruct* rec, int index, int count);
  void focusChanged(QWidget* now);
  void dragTo(int x, int y);
  void autoScrollStep();
  void readBackStep();
  void endReadBack();
  void stopReadBack();  // ends a read-back now (a close, an Exit question)
  void renderPicture();
  void invertCaret();
  void scrollTo(int line);
  bool residueActionsAllowed() const;
  void clipboardOnField(const char* what);
  TAlignForm* applyTarget() const;
  void storeHeaders(std::string (&out)[10]) const;

  std::map<std::string, QAction*> items_;
  // The record edited, by its id: a record deleted meanwhile is not found, whatever took
  // its place in memory. 0 while composing a new sequence.
  uint64_t recordId_ = 0;
  std::string shownHeaders_[10];       // the record's header bytes as loaded
  // The record's title, type, lock and residues as last loaded or applied: after the
  // alignment's Undo an editor holding just these takes the record as it now is.
  struct Synced {
    std::string title, typeText, residues;
    bool locked = false;
  } synced_;
  void rememberSynced();
  bool holdsSynced() const;
  QWidget* headerArea_ = nullptr;
  QTimer* autoScroll_ = nullptr;
  QTimer* readTimer_ = nullptr;
  int lastX_ = 0, lastY_ = 0;
  int64_t readPos_ = 0, readLast_ = 0;
  std::string soundFolder_;
  bool caretShown_ = false;
  QMetaObject::Connection focusConnection_;
};
