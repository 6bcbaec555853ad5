#pragma once
// Translation in the alignment window: the translation commands, the translation toggle
// panel's boxes and the engine behind them (TAlignForm_translate.cpp); the core in
// analysis/translation does the work.
#include <memory>

class QCheckBox;
class QObject;
namespace analysis {
struct CodonTable;
}

class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class TranslationCommands {
 public:
  void wireTranslationCommands();
  // modify false: the report; toggle: keep the nucleotides to turn back into.
  void RunTranslation(bool modify, int frame, bool toggle, bool fromSelection, bool useSelectedFrame);
  void Simple1Click(QObject* sender = nullptr);
  void Translateinselectedframepermanent1Click(QObject* sender = nullptr);
  void ViewTranslation2Click(QObject* sender = nullptr);
  void ToggleTranslation1Click(QObject* sender = nullptr);
  void ViewTranslation1Click(QObject* sender = nullptr);
  void Frame11Click(QObject* sender = nullptr);
  void Frame21Click(QObject* sender = nullptr);
  void Frame31Click(QObject* sender = nullptr);
  void Selection1Click(QObject* sender = nullptr);
  void ignoreCheckClick(QObject* sender = nullptr);
  void forceCheckClick(QObject* sender = nullptr);
  // Loaded at the first translation, until translationSettingsLoaded is cleared.
  std::shared_ptr<const analysis::CodonTable> codonTable;
  struct TranslationOptions {
    bool selectedOnly = false;
    bool threeLetter = true;
    bool codonUsage = true;
  } translationOptions;

 private:
  bool loadTranslationSettings();
  void translationBoxClicked(QCheckBox* box, QCheckBox* other, QObject* sender);

  friend class ::TAlignForm;  // only the window makes its parts
  TranslationCommands() = default;
  TranslationCommands(const TranslationCommands&) = delete;
  TranslationCommands& operator=(const TranslationCommands&) = delete;
};

}  // namespace alignform
