#pragma once
// The hidden work document: a scratch store of sequences that contig import and export
// read into, convert and write out. It is never shown, so it is a plain class over an
// alignment document; its readers and writers are the documents' own.
#include "documents/gbfeatures.h"
#include "documents/aligndocument.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One entry of the main window's sequence clipboard, as the copy commands fill it.
struct SequenceClipEntry {
  int32_t residueClass = 1;
  std::string typeText;
  std::string alignedText;
  std::string untranslatedText;
  std::string title;
  docs::HeaderTexts headers;
  std::vector<docs::annotationStruct> annotations;
};

// What the work document uses of the main window.
class WorkMainWindow {
 public:
  virtual ~WorkMainWindow() = default;
  virtual std::string programFolder() const = 0;
  virtual std::vector<SequenceClipEntry>& sequenceClipboard() = 0;
  virtual void openFiles() {}
  virtual void openAsText() {}
  virtual void batchAbiToScf() {}
  virtual void batchExportTraceData() {}
  virtual void helpAbout() {}
  virtual void helpContents() {}
  virtual void closeMainWindow() {}
};

// What the title and sequence searches are asked (the two find dialogs' fields).
struct FindRequest {
  std::string text;
  bool matchCase = false;
  bool wholeWord = false;
  bool down = true;
};

class TAlignForm2 : public docs::DocumentHost {
 public:
  using seqStruct = docs::seqStruct;
  using seqData = docs::seqData;
  using annotationStruct = docs::annotationStruct;
  static constexpr int kMaxRows = docs::kMaxSequences;

  explicit TAlignForm2(WorkMainWindow* mainWindow);
  ~TAlignForm2() override;
  TAlignForm2(const TAlignForm2&) = delete;
  TAlignForm2& operator=(const TAlignForm2&) = delete;

  WorkMainWindow* mainWindow;
  std::string programDir;
  docs::AlignDocument doc;  // rows, their count, alignment length, format code, file name, loading flag
  char decimalSeparator = '.';
  int32_t featureColour = 0xC0C0C0;
  std::array<std::array<int32_t, 27>, 27> similarityMatrix{};
  int32_t idSimCutOff = 50;
  std::array<uint8_t, 127> residueIndex{};
  bool closed = false;  // FormClose freed the rows: create a new work document for more work

  int rowCount() const { return doc.seqCount(); }
  int alignmentLength() const { return doc.alignLength; }
  seqStruct& row(int i) { return doc[i]; }

  // ---- store (rows, selection, deletion, close) ----
  enum class AddStatus { Added, Full };
  // Appends a row. At 20000 rows nothing is added and Full is returned; the caller decides
  // what to tell the user.
  AddStatus AddSequence(std::string title, std::string alignedText, std::string typeText, int32_t residueClass,
                        docs::HeaderTexts headers = {}, bool ignored = false, bool markChanged = false);
  void SelectSequence(int row);
  void UnselectSequence(int row);
  void SelectAll1Click();
  void UnselectAll1Click();
  void SetResidueSelection(int row, int firstColumn, int lastColumn, int scrollPos, bool ignored = false);
  void ClearResidueSelection();
  void UnselectAllResidues1Click() { ClearResidueSelection(); }
  void UpdateAlignmentLength();
  void DeleteSequences1Click();
  // False while a reader runs: the read is told to stop and the document stays.
  bool FormClose();
  void LoadSimilarityMatrix();

  // ---- sequence commands ----
  void ReverseComplement1Click();
  void Complement1Click();
  void Reverse1Click();
  void Degap1Click();
  void Removenumbers1Click();
  void DNARNA1Click();
  void RNADNA1Click();
  void UPPERCASE1Click();
  void lowercase1Click();
  void MinimizeAlignment1Click();
  void Stipcolumnscontaininggaps1Click();
  void CreateConsensusSequence1Click();
  void Find1Click();
  void searchDialogFind(const FindRequest& r);
  void FindinTitle1Click();
  void FindinNextTitle1Click();
  void nameFindFind(const FindRequest& r);
  void CopySequences1Click();
  void CutSequences1Click();
  void PasteSequences1Click();
  void RawText1Click();
  void FileExitClick() { FormClose(); }
  void Exit1Click();
  void FileOpenClick();
  void OpenAs1Click();
  void BatchABItoSCFtracefileconversion1Click();
  void BatchExportofRawSequenceTraceData1Click();
  void HelpAboutClick();
  void Contents1Click();

  // Search state.
  bool newSearch = true;
  int searchRow = 0;
  int searchColumn = 1;
  bool nextTitleMode = false;

  // ---- translation ----
  void RunTranslation(bool inPlace, int frame, bool toggle, bool fromSelection);
  void Simple1Click() { RunTranslation(true, 1, false, false); }
  void Frame11Click() { RunTranslation(false, 1, false, false); }
  void Frame21Click() { RunTranslation(false, 2, false, false); }
  void Frame31Click() { RunTranslation(false, 3, false, false); }
  void ViewTranslation2Click() { RunTranslation(true, 1, true, false); }
  void ViewTranslation1Click() {
    SelectAll1Click();
    RunTranslation(true, 1, true, false);
  }
  void Selection1Click() { RunTranslation(false, 1, false, true); }
  bool undoEnabled = true;  // "&Undo last change", switched off by the toggle translation

  // ---- reading ----
  void ReadFileByContent(const std::string& path);
  void ReadStandardTemplate(const std::string& path);
  // Offers the feature import dialog and imports into every selected row.
  void AnnotateFromGenBankFeatures();
  // Replaces the row's features by those of its FEATURES text, when at least one is made.
  void ImportGenBankFeatures(int row, const gbfeat::Options& options);
  static int FeatureTypeCode(std::string_view key);
  static void CopyAnnotation(annotationStruct& target, const annotationStruct& source) { target = source; }

  // Writers (set the format code and the file name).
  bool WriteGenBank(const std::string& path);
  bool WriteFasta(const std::string& path);
  bool WritePIR(const std::string& path);
  bool WritePhylip4(const std::string& path);
  bool WritePhylip3(const std::string& path);
  bool WriteProjectFile(const std::string& path);
  bool WriteFormattedText(const std::string& path);

  // DocumentHost.
  void processMessages() override;
  void closeWindow() override;

 private:
  std::vector<int> selectedRows() const;
  // Degap and Remove numbers: drop the characters `drop` says from selected rows and
  // from the ranges of unselected rows.
  template <class Drop>
  void removeCharacters(Drop drop);
  void complementRows(bool reverse);
  void freeRows();
};
