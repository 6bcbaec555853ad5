/*
 * Text helpers for trace records: the message for a refused file, the reverse complement of a base
 * text, and code set names.
 */
#include "traces/tracerecord.h"

#include <algorithm>

namespace traces {

std::string refusalMessage(std::string_view path, std::string_view reason) {
  std::string m = "Cannot read the trace file ";
  m.append(path);
  m += ": ";
  m.append(reason);
  return m;
}

namespace {
// Starts as the identity, so N, gaps and ambiguity codes come out unchanged; only the eight A, C,
// G, T entries are replaced.
constexpr std::array<char, 256> makeComplements() {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = char(i);
  t['A'] = t['a'] = 'T';
  t['C'] = t['c'] = 'G';
  t['G'] = t['g'] = 'C';
  t['T'] = t['t'] = 'A';
  return t;
}
constexpr std::array<char, 256> kComplement = makeComplements();
}  // namespace

std::string ReverseComplementText(std::string_view text) {
  std::string out(text.size(), '\0');
  auto o = out.begin();
  // The cast keeps a char above 127 from becoming a negative index. "AACg" gives "CGTT".
  for (auto it = text.rbegin(); it != text.rend(); ++it) *o++ = kComplement[static_cast<unsigned char>(*it)];
  return out;
}

const char* codeSetNameOf(int32_t code) {
  static const char* const kNames[] = {
      "{A,C,G,T,-}   (default)", "Staden",     "IUPAC (NC-IUB)", "Pharmacia A.L.F. (NC-IUB)",
      "{A,C,G,T,N}   (ABI 373A)", "IBI/Pustell", "DNA*",           "DNASIS",
      "IG/PC-Gene",               "MicroGenie"};
  // The upper bound must follow the table's ten entries.
  return code >= 0 && code <= 9 ? kNames[code] : "";
}

}  // namespace traces
