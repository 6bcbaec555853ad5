#pragma once
// Saving and exporting of the alignment window: Save, Save As, the close question, Revert
// to Saved (TAlignForm_save.cpp), the readseq export and print command
// (TAlignForm_export.cpp), the features from GenBank feature fields
// (TAlignForm_gbannotate.cpp) and the feature exports (TAlignForm_features.cpp).
#include <cstdint>
#include <functional>
#include <string>

class QObject;
class QWidget;
class TAlignForm;
namespace docs {
class AlignDocument;
}
namespace gbfeat {
struct Options;
}

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the main frame and the
// tests name these commands on the window itself.
class SaveCommands {
 public:
  // Gives the File-menu items and the Save tool button their handlers; the constructor runs it.
  void wireSaveCommands();
  void Save1Click(QObject* sender = nullptr);        // "&Save": a partner pane hands over first
  void FileSaveClick(QObject* sender = nullptr);     // Save
  void FileSaveAsClick(QObject* sender = nullptr);   // "Save &As..."
  // Save and Save As; true only when a file was written.
  bool SaveDocument();
  bool SaveAlignmentAs();
  // The question about unsaved changes; true when the window may close. The close
  // handler asks it for a modified main pane.
  bool AskSaveChanges();
  void RevertToggledTranslations();
  void ReverttoSaved1Click(QObject* sender = nullptr);
  // The formatted-text layout, its two values asked in the text export dialog; true when written.
  bool WriteFormattedText(const std::string& path);
  void Export1Click(QObject* sender = nullptr);                // export through readseq
  // "Raw Text": the formatted text layout to a file the user names.
  void RawText1Click(QObject* sender = nullptr);
  void PrintAlignmentasText1Click(QObject* sender = nullptr);  // the print preview
  // "&Automatically annotate from GenBank Feature Fields" (TAlignForm_gbannotate.cpp): the
  // options dialog, then every selected sequence's features from its FEATURES text.
  void AutomaticallyannotatefromGenBankFields1Click(QObject* sender = nullptr);
  // The feature exports (TAlignForm_features.cpp): the true-positions table, GenBank with
  // the features as FEATURES tables, and the spliced and translated alignments.
  void TrueSequencepositionsofselectedsequences1Click(QObject* sender = nullptr);
  void GeneBankformatwithfeatureannotationsforFEATURESfiled1Click(QObject* sender = nullptr);
  void Splicedalignment1Click(QObject* sender = nullptr);
  void Translatedalignment1Click(QObject* sender = nullptr);
  // The exports themselves (filter index of the Save As types); true when the file was written.
  bool ExportSplicedAlignment(const std::string& path, int filterIndex);
  bool ExportTranslatedAlignment(const std::string& path, int filterIndex);
  // A document written in the Save As type `filterIndex` (1..7); false when nothing was written.
  bool writeByFilter(docs::AlignDocument& d, int filterIndex, const std::string& path);

  // Dialogs of the main-frame subsystem that this folder cannot include; the main frame
  // installs them at start-up.
  struct SaveHooks {
    // The text export dialog: false when cancelled, else the residues per row and title characters.
    std::function<bool(QWidget* owner, int& residuesPerRow, int& titleChars)> askTextLayout;
    // The print preview of the window's document, with its printing.
    std::function<void(TAlignForm& source)> printAsText;
  };
  static SaveHooks& saveHooks();

 private:
  // Replaces the sequence's features by those its FEATURES text gives, when it gives any.
  void ImportGenBankFeatures(int index, const gbfeat::Options& options);
  bool WriteGenBankFeatures(const std::string& path);
  // The chosen name with the extension of Save As type `filterIndex` added when it has
  // none of its own; empty when the name is a folder.
  static std::string completeSaveName(const std::string& name, int filterIndex);
  bool writeByCode(int32_t code, const std::string& path);
  bool writeTest(const std::string& path);
  void afterWrite();
  bool revertFromFile();

  friend class ::TAlignForm;  // only the window makes its parts
  SaveCommands() = default;
  SaveCommands(const SaveCommands&) = delete;
  SaveCommands& operator=(const SaveCommands&) = delete;
};

}  // namespace alignform
