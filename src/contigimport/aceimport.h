#pragma once
// Reading phrap .ace files into the rows of a contig document: one row per contig, with
// its padded and unpadded consensus, base qualities and reads. The window's
// TcontigAlignForm::ImportAceFiles and ReadAceFile hand their document to these.
#include "contigimport/aceparser.h"

#include <functional>
#include <string>
#include <vector>

namespace contig {
class ContigDocument;
struct seqStruct;
}

namespace ace {

// Section "phrap contig editor" of Velmora.ini, read once per file.
struct ImportSettings {
  std::string traceFolder = "Traces";
  std::string phdFolder = "phd_Dir";
  NamingRule naming;

  static ImportSettings fromIni();
};

// The second bar of the alignment progress dialog.
class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  virtual void secondBarStart(int maximum, const std::string& caption) {}  // pl2, position 0, "0%"
  virtual void secondBarPosition(int position, const std::string& percent) {}
};

enum class FileRead {
  Read,      // its contigs are rows (or it had none to give, and said so)
  Failed,    // reported; the file's rows are as its message says
  RowLimit,  // the document is full: the import ends here
};

// What a caller does to each new row before it joins the document.
using RowReady = std::function<void(contig::seqStruct&)>;

// Rows made with their quality arrays (buildQualityArrays) as well, laid out beside their
// other contig-long texts.
inline constexpr bool kWithQualityArrays = true;

// Reads one file and appends its contigs as rows, reporting failures through the
// document's message boxes. Rows of a file whose message says its contigs are not used
// are taken out again.
FileRead ReadAceFile(contig::ContigDocument& doc, const std::string& path, const RowReady& ready = {},
                     bool qualityArrays = false);

// The same on a file's bytes, for callers that already hold them.
FileRead ReadAceBytes(contig::ContigDocument& doc, std::string_view bytes, const std::string& path,
                      const ImportSettings& settings);

// Reads every file in list order, showing progress on the second bar; stops at the row
// limit and then returns RowLimit, else Read.
FileRead ImportAceFiles(contig::ContigDocument& doc, const std::vector<std::string>& files, ImportProgress& progress);

// phrap's own layout keeps the .ace file in edit_dir, beside chromat_dir (traces) and
// phd_dir (phd files).
inline constexpr const char* kPhrapTraceFolder = "chromat_dir";
inline constexpr const char* kPhrapPhdFolder = "phd_dir";
// The folder of that name (matched without case) beside aceFolder, as the disk spells it;
// empty when there is none.
std::string phrapLayoutFolder(const std::string& aceFolder, const std::string& phrapFolder);
// What goes before a read's file value (readPathPrefix): the relative folder under the
// .ace's folder when that folder is there (or the setting is empty), else phrap's folder
// beside the .ace's folder when that one is there, else the relative folder all the same.
std::string readFolderPrefix(const std::string& aceFolder, const std::string& relativeFolder,
                             const std::string& phrapFolder);

// The assembly name of a file: its name without folder, up to its first '.'. A row is
// titled by its contig's name, and by this only when the contig has none.
std::string titleOf(const std::string& path);
// The assembly a row belongs to: the name of the .ace file it was read from, or its
// title when it has no source file.
std::string assemblyOf(const contig::seqStruct& row);

}  // namespace ace

namespace ace {

// The quality arrays of a row built from an .ace file, from its base qualities taken in
// order from entry 1: columnQualities has 255 where the aligned text holds '-', and
// trackQualities 255 where the edit track holds a pad '*'. A base past the end of the
// base qualities takes 255 too.
void buildQualityArrays(contig::seqStruct& row);

}  // namespace ace
