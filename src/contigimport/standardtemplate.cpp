/*
 * Turns a standard's residues and features into line-based text and back, and compares residues
 * with the gaps passed over. write and read depend on one layout: key lines begin at the margin,
 * labels stand behind blanks, and laidOut indents further text lines so that read takes them for
 * text and not for a new key. read finds its four section lines in order, collects blocks, then
 * passes on those in which a START line was read. Feature keys go in and out as numbers through
 * the callbacks, so no key table is needed here.
 */
#include "contigimport/standardtemplate.h"

#include "platform/errors.h"
#include "platform/stringlist.h"

#include <cctype>
#include <cstdlib>

namespace stdtemplate {

namespace {

bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

std::string upper(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return o;
}

bool headIs(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && upper(line.substr(0, word.size())) == word;
}

size_t firstNonBlank(std::string_view l, size_t from = 0) {
  while (from < l.size() && l[from] == ' ') ++from;
  return from;
}

// A name's or description's line breaks: the line after each (but a last one) starts with
// at least `indent` blanks, so it lines up under the text after its label; CRs go.
std::string laidOut(std::string_view text, size_t indent) {
  // Blanks already there count towards indent: with indent 11, three leading blanks get eight
  // more. An empty line inside the text becomes a line of blanks, which read needs, because it
  // ends a text at an empty line.
  std::string s(text);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n' || i + 1 >= s.size()) continue;
    size_t j = i + 1;
    for (size_t k = 0; k < indent && j < s.size(); ++k, ++j)
      if (s[j] != ' ') s.insert(j, 1, ' ');
    i = j - 1;
  }
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

const char* shapeWord(int32_t shape) {
  switch (shape) {
    case 1: return "oval";
    case 2: return "diamond";
    case 3: return "arrow";
    default: return "rectangle";
  }
}

}  // namespace

std::string residuesOf(std::string_view aligned) {
  std::string r;
  r.reserve(aligned.size());
  for (char c : aligned)
    if (!isGap(c)) r += c;
  return r;
}

std::string write(std::string_view residues, const std::vector<docs::annotationStruct>& features,
                  std::string_view versionText, std::string_view origin, std::string_view (*keyName)(int key)) {
  std::string o;
  o.reserve(residues.size() + residues.size() / 50 + 256 + features.size() * 160);
  o += kHeader;
  o += "\nGenerated with ";
  o += versionText;
  o += "\n\nOrigin file: ";
  o += origin;
  o += "\nStandard Length: " + std::to_string(residues.size()) + "\n\nBEGIN SEQUENCE\n";
  for (size_t i = 0; i < residues.size(); i += 50) {
    o += residues.substr(i, 50);
    // A full line of 50 brings its own line end, and a shorter last line takes the one before END
    // SEQUENCE. 100 residues therefore leave an empty line there, which adds nothing when read
    // joins the lines.
    if (i + 50 <= residues.size()) o += '\n';
  }
  o += "\nEND SEQUENCE\n\nBEGIN FEATURES\n";
  for (const auto& f : features) {
    o += keyName(f.keyIndex);
    o += "\n     START: " + std::to_string(f.trueStart);
    o += "\n     END: " + std::to_string(f.trueEnd);
    // The colour's 32 bits as an unsigned number: never negative, whatever the top byte.
    o += "\n     COLOR: " + std::to_string(uint32_t(f.color));
    o += "\n     SHAPE: ";
    o += shapeWord(f.shape);
    o += "\n     NAME: " + laidOut(f.name, 11);
    o += "\n     DESCRIPTION: " + laidOut(f.description, 18);
    o += '\n';
  }
  o += "END FEATURES\n";
  return o;
}

Template read(std::string_view text, const std::string& fileName, int (*keyNumber)(std::string_view)) {
  const plat::StringList lines = plat::splitLines(text);
  auto find = [&](size_t from, std::string_view word) {
    for (size_t i = from; i < lines.size(); ++i)
      if (headIs(lines[i], word)) return i;
    throw plat::Error("The template " + fileName + " has no \"" + std::string(word) + "\" line");
  };
  auto digits = [&](std::string_view l, size_t p) {
    p = firstNonBlank(l, p);
    size_t e = p;
    while (e < l.size() && l[e] >= '0' && l[e] <= '9') ++e;
    // At most nine digits, so v stays within 32 bits (999999999 is the largest). A minus sign is
    // no digit and is refused; the message then quotes the one character found.
    if (e == p || e - p > 9)
      throw plat::Error("'" + std::string(l.substr(p, std::max(e, p + 1) - p)) + "' is not a valid integer value");
    int32_t v = 0;
    for (size_t k = p; k < e; ++k) v = v * 10 + (l[k] - '0');
    return v;
  };
  // Lines after a NAME or DESCRIPTION line that carry on its text: they begin with a blank
  // and hold no label.
  auto continues = [&](size_t i, size_t end, bool name) {
    if (i >= end) return false;
    const std::string& n = lines[i];
    if (n.empty() || n[0] != ' ') return false;
    const std::string_view rest = std::string_view(n).substr(firstNonBlank(n));
    for (std::string_view label : {"STAR", "END:", "COLO", "SHAP", "NAME"})
      if (headIs(rest, label)) return false;
    return !(name && headIs(rest, "DESCRIPTION: "));
  };

  Template t;
  // Each later search starts from the section line found before it, so the four must stand in this
  // order.
  const size_t seqBegin = find(0, "BEGIN SEQUENCE");
  const size_t seqEnd = find(seqBegin + 1, "END SEQUENCE");
  for (size_t i = seqBegin + 1; i < seqEnd; ++i) t.residues += lines[i];
  const size_t featBegin = find(seqEnd, "BEGIN FEATURES");
  const size_t featEnd = find(featBegin + 1, "END FEATURES");

  struct Block {
    docs::annotationStruct f;
    bool started = false;  // a "START: " line was read
  };
  std::vector<Block> blocks;
  Block* current = nullptr;
  for (size_t i = featBegin + 1; i < featEnd; ++i) {
    const std::string& l = lines[i];
    if (l.empty()) continue;
    if (l[0] != ' ' && (l.size() < 2 || l[1] != ' ')) {
      std::string key = l;
      while (!key.empty() && key.back() == ' ') key.pop_back();
      // Cleared first, so that past kMaxFeatures the label lines of a refused block are skipped
      // and do not land in the block before it.
      current = nullptr;
      if (blocks.size() >= kMaxFeatures) continue;
      Block b;
      b.f.alignStart = b.f.alignEnd = 1;
      b.f.keyIndex = keyNumber(key);
      blocks.push_back(b);
      // Taken again after every push_back, because the vector may move its blocks when it grows.
      current = &blocks.back();
      continue;
    }
    if (!current || l.size() < 2 || l[0] != ' ') continue;
    const size_t b = firstNonBlank(l, 1);
    if (b + 1 >= l.size()) continue;
    const std::string_view at = std::string_view(l).substr(b);
    docs::annotationStruct& f = current->f;
    auto carryOn = [&](std::string& into, bool name) {
      // Advances the outer loop's i, so the lines taken here are not looked at again as labels or
      // keys. Their indent goes: a line "           b" after "NAME: a" gives a, a line break and
      // b.
      while (continues(i + 1, featEnd, name)) {
        const std::string& n = lines[++i];
        into += '\n';
        into += std::string_view(n).substr(firstNonBlank(n));
      }
    };
    if (headIs(at, "START: ")) {
      f.trueStart = digits(l, b + 7);
      current->started = true;
    } else if (headIs(at, "END: ")) {
      f.trueEnd = digits(l, b + 5);
    } else if (headIs(at, "COLOR: ")) {
      const size_t p = firstNonBlank(l, b + 7);
      // A minus sign: a colour written as a signed number by an earlier version.
      const bool minus = p < l.size() && l[p] == '-';
      size_t e = minus ? p + 1 : p;
      while (e < l.size() && (std::isxdigit(static_cast<unsigned char>(l[e])) || l[e] == 'x')) ++e;
      const std::string v = l.substr(p, e - p);
      const std::string digitsText = minus ? v.substr(1) : v;
      const bool hex = !minus && digitsText.size() > 2 && digitsText[0] == '0' && digitsText[1] == 'x';
      const std::string body = hex ? digitsText.substr(2) : digitsText;
      char* stop = nullptr;
      // stop is still null when n is set to -1 here, so the test of n must come before *stop. Ten
      // characters at most keep strtoll far from overflow. 0x00C0C0C0 gives 12632256; 12AB without
      // 0x stops at the A and is refused.
      const long long n = body.empty() || body.size() > 10 ? -1 : std::strtoll(body.c_str(), &stop, hex ? 16 : 10);
      if (n < 0 || *stop != '\0' || n > (minus ? 0x80000000LL : 0xFFFFFFFFLL))
        throw plat::Error("'" + v + "' is not a valid integer value");
      f.color = int32_t(uint32_t(minus ? -n : n));
    } else if (headIs(at, "SHAPE: ")) {
      // The word is read from character 12 on, the width of "     SHAPE: " as write lays it out.
      // An unknown word leaves the shape as it is.
      const std::string w = upper(l.size() > 12 ? std::string_view(l).substr(12) : std::string_view());
      if (w.rfind("RECTANGLE", 0) == 0) f.shape = 0;
      else if (w.rfind("OVAL", 0) == 0) f.shape = 1;
      else if (w.rfind("DIAMOND", 0) == 0) f.shape = 2;
      else if (w.rfind("ARROW", 0) == 0) f.shape = 3;
    } else if (headIs(at, "DESCRIPTION: ")) {
      f.description = l.substr(b + 13);
      carryOn(f.description, false);
    } else if (headIs(at, "NAME: ")) {
      f.name = l.substr(b + 6);
      carryOn(f.name, true);
    }
  }
  for (Block& b : blocks) {
    if (b.started)
      t.features.push_back(std::move(b.f));
    else
      ++t.skipped;
  }
  return t;
}

// Walks both texts in step, each index passing its own gaps, and goes on counting after a
// mismatch. "AC-GT" and "acgt" agree with 4 and 4; "ACG" and "ACGT" fail with 3 and 4. Two texts
// without residues count as the same.
bool SameResidues(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0, na = 0, nb = 0;
  bool same = true;
  for (;;) {
    while (i < a.size() && isGap(a[i])) ++i;
    while (j < b.size() && isGap(b[j])) ++j;
    if (i >= a.size() || j >= b.size()) break;
    const char x = a[i], y = b[j];
    const bool letter = std::isalpha(static_cast<unsigned char>(x)) != 0;
    if (x != y && !(letter && std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y))) &&
        letter)
      same = false;
    ++i, ++j, ++na, ++nb;
  }
  // The residues past the shorter text's end: a template that is only the start of the
  // standard, or empty, does not describe it.
  for (; i < a.size(); ++i)
    if (!isGap(a[i])) ++na;
  for (; j < b.size(); ++j)
    if (!isGap(b[j])) ++nb;
  return same && na == nb;
}

}  // namespace stdtemplate
