#pragma once
// The files of the mutual-information run: the Mxy table and the N-best and P-best
// lists. Lines end CR LF, or CR with the Macintosh setting (both are what the settings
// ask for, for the peers that read these tables).
#include "rna/bestlists.h"
#include "rna/mutualinfo.h"

#include <cstdio>
#include <string>
#include <vector>

namespace rna {

// A new file of a unique name in the target's folder (its name in `part`), with the
// permissions a plain create would give; null when the folder takes no file. Results
// are written there and renamed over the target when complete.
std::FILE* createBeside(const std::string& target, std::string& part);

// The shortest decimal text with at most 15 significant digits, the given decimal
// separator, an exponent below 0.0001 ("1.5E-6").
std::string generalText(double v, char decimalSeparator);
// Table cells without the separator: six characters.
std::string mCell(double m, char decimalSeparator);
std::string rCell(double r, char decimalSeparator);
// A whole-alignment list value: the first seven characters of its text; values below
// 0.0001 in fixed notation, so no exponent is cut off.
std::string sevenText(double v, char decimalSeparator);

// The table's default file name: the document's name up to its first '.', "untitled"
// when that is empty, "_mxy", and the extension of the filter (1 ".txt", 2 ".csv", 3
// none). A comma decimal separator turns filter 2 into filter 1.
struct TableName {
  std::string name;
  int filter = 1;
};
TableName defaultTableName(const std::string& docFileName, int filter, char decimalSeparator);

struct MiHeader {
  std::string versionText, dateTime, fileName;
  bool hasSeqMask = false, hasNumberingMask = false;
  std::string seqMaskTitle, numberingMaskTitle;
  char decimalSeparator = '.';
  char tableSeparator = '\t';
};

// Writes the requested files. open() creates every one before anything is calculated.
class MiOutputs : public ListSink {
 public:
  MiOutputs(const MiSettings& s, MiHeader h, std::vector<uint8_t> included, std::vector<int> positions);
  ~MiOutputs() override;
  MiOutputs(const MiOutputs&) = delete;
  MiOutputs& operator=(const MiOutputs&) = delete;

  // Paths of the requested files (others empty). Result: empty, or the path of the
  // first file that could not be created (then none is left open).
  std::string open(const std::string& table, const std::string& pbest, const std::string& nbest);
  // The row's table text (safe to call from several threads at once), and its writing:
  // the prepared text when the row has one.
  void formatRow(const MiRow& r, std::string& out) const;
  void tableRow(const MiRow& r);
  void rowList(bool pbest, int xPosition, const BestList& list) override;
  void wholeList(bool pbest, const BestList& list) override;
  // Result: empty, or the path of a file whose writing failed.
  std::string close();

 private:
  void writeTableHeader();
  void writeListHeader(bool pbest);
  void put(std::FILE* f, const std::string& s);

  const MiSettings s_;
  const MiHeader h_;
  std::vector<uint8_t> inc_;
  std::vector<int> pos_;
  int x0_ = -1;
  std::string eol_;
  std::string paths_[3], parts_[3];  // targets, and the files written until close()
  std::FILE* files_[3] = {nullptr, nullptr, nullptr};  // table, P-best, N-best
  bool failed_[3] = {false, false, false};
  std::string line_;
};

// The row loop with every row going to the table and the lists, then the whole-alignment
// lists. Result: true when poll cancelled the loop.
bool runToFiles(const MiCalculator& calc, MiOutputs& out, MiLists& lists, const std::function<bool(int)>& poll,
                const std::function<void(int)>& progress, int threads = 0);

}  // namespace rna
