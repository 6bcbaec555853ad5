/*
 * Normalises contig text for comparison and alignment, and builds reverse complements from a
 * 256-entry lookup table.
 */
#include "contigimport/contigtexts.h"

#include <array>

std::string RestoreMarksAndStripGaps(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Undoing the mark first matters for gaps too: byte 211 becomes 45, which is '-', and the next
    // test drops it.
    if (c > 127) c = static_cast<unsigned char>(256 - c);
    if (c == '-' || c == '~' || c == '.') continue;
    out += static_cast<char>(c);
  }
  return out;
}

namespace {
std::array<unsigned char, 256> contigComplementTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  // U maps to A but A to T, so complementing twice turns U into T.
  const char* from = "ACGTURYacgtury";
  const char* to = "TGCAAYRtgcaayr";
  for (int k = 0; from[k]; ++k) t[static_cast<unsigned char>(from[k])] = static_cast<unsigned char>(to[k]);
  return t;
}
}  // namespace

std::string ReverseComplementSequence(std::string_view text) {
  static const auto table = contigComplementTable();
  std::string out(text.size(), '\0');
  for (size_t k = 0; k < text.size(); ++k)
    out[text.size() - 1 - k] = static_cast<char>(table[static_cast<unsigned char>(text[k])]);
  return out;
}
