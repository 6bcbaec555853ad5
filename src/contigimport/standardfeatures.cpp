/*
 * Carries features over from one numbering of a sequence to another. scanGenBank cuts a GenBank
 * text into its parts, plainUpper brings sequences to the gapless upper case that findAnchor
 * compares, and shiftByAnchor or realignFeatures renumbers the features in place. The anchor gives
 * one constant shift; the alignment maps residue numbers one by one through the columns of the two
 * aligned texts. Both routes end in clampTo, which cuts or removes what falls outside the target.
 */
#include "contigimport/standardfeatures.h"

#include <algorithm>

namespace stdfeat {

namespace {

bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
char upperOf(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// Residue numbers kept on 1..n; features wholly outside are removed.
void clampTo(std::vector<docs::annotationStruct>& features, int n) {
  std::vector<docs::annotationStruct> kept;
  kept.reserve(features.size());
  for (auto& f : features) {
    if (f.trueStart < 1) f.trueStart = 1;
    // With n = 100, 95..120 becomes 95..100, while -5..0 and 101..120 go. With n = 0 nothing is
    // kept, as a start is at least 1 by now.
    if (f.trueEnd < 1) continue;
    if (f.trueEnd > n) f.trueEnd = n;
    if (f.trueStart > n) continue;
    kept.push_back(std::move(f));
  }
  features = std::move(kept);
}

}  // namespace

std::string plainUpper(std::string_view text) {
  std::string o;
  o.reserve(text.size());
  for (char c : text)
    if (!isGap(c)) o += upperOf(c);
  return o;
}

GenBankParts scanGenBank(std::string_view t) {
  GenBankParts out;
  const size_t n = t.size();
  auto wordStart = [&](size_t i) { return i == 0 || static_cast<unsigned char>(t[i - 1]) <= ' '; };
  size_t i = 0;
  while (i < n) {
    if (wordStart(i) && t.compare(i, 3, "FEA") == 0) {
      // Everything after "FEATURES" up to the next keyword line (a line whose first
      // character is no blank or line end and whose second is no blank).
      size_t p = std::min(i + 8, n);
      while (p < n) {
        if (p > 0 && (t[p - 1] == '\n' || t[p - 1] == '\r') && t[p] != ' ' && t[p] != '\r' && t[p] != '\n' &&
            (p + 1 >= n || t[p + 1] != ' '))
          break;
        if (!(t[p] == '\r' && p + 1 < n && t[p + 1] == '\r')) out.features += t[p];
        ++p;
      }
      i = p;
      continue;
    }
    if (wordStart(i) && t.compare(i, 3, "ORI") == 0) {
      size_t p = i;
      while (p < n && t[p] != '\r' && t[p] != '\n') ++p;
      // state is 0 at a line's start, counts the digits of the position number and turns -1 at the
      // blank behind it. From "   1 gatc ctcc" the 1 is dropped and gatcctcc kept; digits met once
      // state is -1 count as residues.
      int state = 0;
      for (; p < n && t[p] != '/'; ++p) {
        const char c = t[p];
        if (c == '\r' || c == '\n') {
          state = 0;
        } else if (c >= '0' && c <= '9' && state >= 0) {
          ++state;  // the position number
        } else if ((c == ' ' || c == '\t') && state > 0) {
          state = -1;  // the residues of the line
        } else if (c >= 33 && c <= 126) {
          out.residues += c;
        }
      }
      break;
    }
    ++i;
  }
  return out;
}

Anchor findAnchor(std::string_view A, std::string_view B) {
  Anchor a;
  const std::string_view headB = B.substr(0, 40), headA = A.substr(0, 40);
  auto at = [](std::string_view text, std::string_view head) -> int {
    if (head.empty()) return 0;
    // A head shorter than 40 can only equal the tail of the text, since substr(p, 40) is shorter
    // nowhere else: ACGT is found in TTACGT at p = 2, so 3 is returned. Counting from 1 leaves 0
    // free for "no place".
    for (size_t p = 0; p + 1 < text.size(); ++p)
      if (text.substr(p, 40) == head) return int(p + 1);
    return 0;
  };
  a.pA = at(A, headB);
  if (!a.pA) a.pB = at(B, headA);
  if (!a.pA && !a.pB) return a;
  const std::string_view x = a.pA ? A.substr(size_t(a.pA - 1)) : B.substr(size_t(a.pB - 1));
  const std::string_view y = a.pA ? B : A;
  const size_t k = std::min(x.size(), y.size());
  a.matched = x.substr(0, k) == y.substr(0, k);
  return a;
}

void shiftByAnchor(std::vector<docs::annotationStruct>& features, const Anchor& anchor, int nB) {
  // One of pA and pB must be set before the call. With pA = 11 a feature 5..20 moves to -5..10,
  // and clampTo makes it 1..10. The sum is taken in 64 bits and clamped before the cast back.
  const int64_t by = anchor.pA ? -(int64_t(anchor.pA) - 1) : int64_t(anchor.pB) - 1;
  for (auto& f : features) {
    f.trueStart = int32_t(std::clamp<int64_t>(f.trueStart + by, INT32_MIN, INT32_MAX));
    f.trueEnd = int32_t(std::clamp<int64_t>(f.trueEnd + by, INT32_MIN, INT32_MAX));
  }
  clampTo(features, nB);
}

calign::BandSettings realignBand() {
  calign::BandSettings b = calign::BandSettings::fromIni();
  b.edgePercent = 0;
  b.autoAdjust = true;
  b.autoChoose = true;
  return b;
}

Realign realignFeatures(std::vector<docs::annotationStruct>& features, std::string_view A, std::string_view B,
                        calign::AlignProgress& progress, const calign::BandSettings& band) {
  const std::string a = plainUpper(A), b = plainUpper(B);
  const int nA = int(a.size()), nB = int(b.size());
  calign::AlignScores scores;
  scores.match = 1;
  scores.mismatch = 1;
  scores.gapOpen = 3;
  scores.gapExtend = 1;
  calign::AlignmentResult r;
  const int code = calign::BandedGlobalAlign(a, b, r, scores, true, progress, false, calign::kAlignmentMode, band);
  if (code == calign::kCancelled) return Realign::Cancelled;
  if (code == calign::kOutOfMemory) return Realign::OutOfMemory;
  const std::string& x = r.alignedText1;
  const std::string& y = r.alignedText2;
  if ((nA && x.empty()) || (nB && y.empty())) return Realign::Cancelled;  // no texts came back
  const size_t cols = std::min(x.size(), y.size());
  // This check comes before the first write to features, so the returns above Mapped leave them as
  // they were.
  for (size_t c = 0; c < cols; ++c) {
    const char p = upperOf(x[c]), q = upperOf(y[c]);
    if (p == '-' || p == '.' || q == '-' || q == '.') continue;
    if (p != q) return Realign::Mismatch;
  }
  // residue of A -> its column; column of B -> B's residue there or, at a gap, the next
  // one (0 before B's first residue, nB + 1 after its last).
  std::vector<int> columnOfA(size_t(nA) + 1, 0);
  for (size_t c = 0, k = 0; c < x.size(); ++c)
    if (!isGap(x[c]) && k < size_t(nA)) columnOfA[++k] = int(c + 1);
  std::vector<int> residueOfB(y.size() + 1, nB + 1);
  {
    int count = 0;
    for (char c : y)
      if (!isGap(c)) ++count;
    int next = nB + 1;
    // Running backwards lets a gap take the residue to its right. For y = "--AC-G-" the columns
    // get 1, 1, 1, 2, 3, 3, 4, and the loop below turns the two leading ones into 0.
    for (size_t c = y.size(); c-- > 0;) {
      if (!isGap(y[c])) next = count--;
      residueOfB[c + 1] = next;
    }
    for (size_t c = 0; c < y.size() && isGap(y[c]); ++c) residueOfB[c + 1] = 0;
  }
  // The results 0 and nB + 1 lie just outside B, so clampTo can tell a feature that hangs over an
  // end from one that misses B altogether.
  auto map = [&](int32_t residue) -> int32_t {
    if (residue < 1) return 0;
    if (residue > nA) return nB + 1;
    const int column = columnOfA[size_t(residue)];
    return column >= 1 && size_t(column) <= y.size() ? residueOfB[size_t(column)] : nB + 1;
  };
  for (auto& f : features) {
    f.trueStart = map(f.trueStart);
    f.trueEnd = map(f.trueEnd);
  }
  clampTo(features, nB);
  return Realign::Mapped;
}

}  // namespace stdfeat
