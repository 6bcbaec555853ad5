/*
 * Maps GenBank feature keys to numbers and back, a key's number being its position in the table.
 * Lookup walks the table from the start, ignoring ASCII case, and falls back to entry 0.
 */
#include "documents/featurekeys.h"

namespace docs {

// The order is fixed: featureTypeCodeToKeyIndex refers to these positions by number, for example
// 10 for CDS and 63 for tRNA.
const std::array<std::string_view, kFeatureKeyCount> kFeatureKeys = {
    "undefined", "3'clip", "3'UTR", "5'clip", "5'UTR", "-10_signal", "-35_signal", "-", "allele",
    "attenuator", "CDS", "C_region", "CAAT_signal", "conflict", "D-loop", "D_segment", "enhancer", "exon",
    "Gene", "iDNA", "intron", "J_segment", "LTR", "mat_peptide", "misc_binding", "misc_difference",
    "misc_feature", "misc_recomb", "misc_RNA", "misc_signal", "misc_structure", "modified_base", "mRNA",
    "mutation", "N_region", "old_sequence", "polyA_signal", "polyA_site", "precursor_RNA", "prim_transcript",
    "primer_bind", "promoter", "Protein", "protein_bind", "RBS", "Region", "repeat_region", "repeat_unit",
    "rep_origin", "rRNA", "S_region", "satellite", "scRNA", "SecStr", "sig_peptide", "Site", "snRNA",
    "source", "stem_loop", "STS", "TATA_signal", "terminator", "transit_peptide", "tRNA", "unsure",
    "V_region", "V_segment", "variation"};

// Copied from the table above, which must therefore stay defined first.
const std::array<std::string_view, kFeatureKeyCount> kFeatureKeyNames = [] {
  auto names = kFeatureKeys;
  names[0] = "Undefined";
  names[58] = "stem_loop ";
  return names;
}();

namespace {
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
}  // namespace

// "cds" gives 10. Lengths must match too, so "stem_loop " with its trailing blank gives 0, not 58.
int featureKeyIndex(std::string_view key) {
  for (int i = 0; i < kFeatureKeyCount; ++i)
    if (equalNoCase(key, kFeatureKeys[size_t(i)])) return i;
  return 0;
}

}  // namespace docs
