#pragma once
// The multiple-contig file: every row of a contig document with its reads, quality arrays,
// edit track and features, in one binary file of 32-bit little-endian integers and
// length-prefixed texts. The writer writes version 1.3.0; the reader also takes the files
// without a version text and versions 1.0.0 and 1.2.0.
#include "contig/contigdocument.h"
#include "documents/featurekeys.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace contig {

inline constexpr std::string_view kContigFileMagic = "**multiple phrap file**";
inline constexpr std::string_view kContigFileVersion = "version1.3.0";

enum class ContigFileLayout { Unversioned, V100, V120, V130 };

struct ContigFileResult {
  enum Status { Ok, NotAContigFile, Damaged, RowLimit } status = Ok;
  int rowsAdded = 0;
  bool hadConsensus = false;  // some row carried the consensus flag
  bool ok() const { return status == Ok; }
};

// Reads a whole file's bytes into the document, appending its rows. Checks every count
// and length against the bytes left before using it and adds a row only when it is
// complete, so a damaged file leaves the rows before the damage and nothing half-read.
// Shows no message: the callers below do. `consumed` (optional) is told how far the
// reader has got after each row, so a caller may release the bytes behind it.
ContigFileResult readContigFileBytes(std::string_view bytes, ContigDocument& doc,
                                     const std::function<void(size_t)>& consumed = {});
// The document in version 1.3.0.
std::string writeContigFileBytes(const ContigDocument& doc);

// Old feature type codes of version 1.2.0 to feature key numbers (the map lives beside the
// key table).
inline int FeatureTypeCodeToKeyIndex(int code) { return docs::featureTypeCodeToKeyIndex(code); }

// Reads the file at path with the messages a user sees: "File <name> is not a multiple
// contig alignment", the row limit, "Error: Unable to open file". On success the
// consensus row is added when the file had none, and the alignment length, figures and
// consensus are brought up to date.
bool ReadMultiplePhrapFile(const std::string& path, ContigDocument& doc);
// Writes the document in version 1.3.0 through a temporary file renamed over the target,
// so a failed write keeps the old file; "Error: Unable to save file" on failure.
bool WriteMultiplePhrapFile(const std::string& path, ContigDocument& doc);
// What a read leaves for after the rows: the consensus row, lengths, figures.
void finishContigFileRead(ContigDocument& doc, bool hadConsensus);

}  // namespace contig
