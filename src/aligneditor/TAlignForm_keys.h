#pragma once
// Cursor and keyboard editing in the alignment window: edit modes, the cursor and key editing
// (TAlignForm_keys.cpp) and the residue commands (TAlignForm_edit.cpp); the work is done by
// model/residueedit. The repaint and position readout here are what the residue commands
// share with the keys.
#include <QString>

#include <functional>
#include <string>

class QMenu;
class QObject;
class QTimer;
class QWidget;
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the other concerns, the contig window
// and the tests name these commands on the window itself.
class KeyCommands {
 public:
  void PlaceCursor(int index, int column);
  void editModeChange(QObject* sender = nullptr);
  void SlideResidues1Click(QObject* sender = nullptr);
  void EditResidues1Click(QObject* sender = nullptr);
  void GrabDrag1Click(QObject* sender = nullptr);
  void editModeModeChange(QObject* sender = nullptr);
  void Timer1Timer(QObject* sender = nullptr);
  // key: a virtual key code of the US layout; returns true when the key was consumed.
  // caps: Caps Lock is on (read from the typed text at the widget edge).
  bool FormKeyDown(int& key, bool shift, bool alt, bool ctrl, bool caps = false);
  void KeyEdit(int key, bool shift, bool alt, bool ctrl, TAlignForm* origin, bool caps = false);
  void Undo(TAlignForm* origin);
  void EditCopyClick(QObject* sender = nullptr);
  void EditCutClick(QObject* sender = nullptr);
  void Delete1Click(QObject* sender = nullptr);
  void EditPasteClick(QObject* sender = nullptr);
  void Insertgaps1Click(QObject* sender = nullptr);
  void Movebasestoleft1Click(QObject* sender = nullptr);
  void Movebasestoright1Click(QObject* sender = nullptr);
  void MarkselectedbasesasN1Click(QObject* sender = nullptr);
  void MarkENTIREselectionwith1Click(QObject* sender = nullptr);
  void Markseectedbasesas1Click(QObject* sender = nullptr);
  // Menu items, the blink timer, the caret and the key preview; the constructor runs it.
  void wireKeyCommands();
  QTimer* Timer1 = nullptr;  // the caret's blink
  QMenu* basePopUp = nullptr;
  QWidget* keyTarget = nullptr;  // the control a previewed key was sent to
  // Commands of other concerns and dialogs of the main frame, installed from outside.
  struct KeyEditHooks {
    // Insert Gaps: false when cancelled; else the choice and the two box texts.
    std::function<bool(QWidget* owner, bool& inSequences, std::string& at, std::string& count)> askInsertGaps;
    // The whole-sequence clipboard commands that Copy, Cut and Paste fall back on.
    std::function<void(TAlignForm&)> copySequences, deleteSequences, pasteSequences;
  };
  static KeyEditHooks& keyEditHooks();

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  KeyCommands() = default;
  KeyCommands(const KeyCommands&) = delete;
  KeyCommands& operator=(const KeyCommands&) = delete;
};

void showPosition(TAlignForm& w, const QString& text);
void refreshChanged(TAlignForm& w, int firstRow, int lastRow, bool lengthChanged);
}  // namespace alignform
