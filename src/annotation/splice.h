#pragma once
// Spliced sequences: the pieces of a row that features of one key cover, cut by alignment
// columns and joined in column order, so rows spliced over the same columns stay aligned.
// The alignment window's exports build on it, and the contig window's can.
#include "documents/aligndocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace analysis {
struct CodonTable;
}

namespace annotation {

constexpr int kCdsKey = 10;
constexpr int kExonKey = 17;
// Features of one key a row contributes at most.
constexpr size_t kMaxSpliceFeatures = 30000;

// The joined pieces of `text` (gap characters kept) under the features of key `key`,
// ordered by their start column. A feature stored reversed contributes nothing; columns
// beyond the row's text are cut off.
std::string spliceFeatures(std::string_view text, const std::vector<docs::annotationStruct>& features, int key);

enum class SpliceRefusal { None, ProteinPresent };

// Whether any record is a protein (the spliced exports refuse such a document).
bool anyProtein(const docs::AlignDocument& source);

// One record per nucleotide record of `source` (comments and masks skipped), in order, with
// its title, its ten header texts and its spliced text, class nucleotide, type "DNA".
// Refuses, adding nothing, when any record is a protein.
SpliceRefusal buildSplicedDocument(const docs::AlignDocument& source, int key, docs::AlignDocument& out);

// buildSplicedDocument and then translateDocument (gaps not ignored) in one pass: each
// record's joined pieces go through one reused buffer straight into its protein, so only
// the proteins take new memory.
SpliceRefusal buildTranslatedDocument(const docs::AlignDocument& source, int key, const analysis::CodonTable& table,
                                      docs::AlignDocument& out);

// The translated exports write nothing without a codon table, and say so.
inline constexpr const char* kTranslatedExportNeedsTable =
    "No codon table was loaded.\nThe translated alignment was not written.";

// Every record of `doc` translated in frame 1 (as the permanent translate command does).
void translateDocument(docs::AlignDocument& doc, const analysis::CodonTable& table, bool ignoreGaps);

}  // namespace annotation
