/*
 * Makes a copy of an HTML form page with the user's sequence and title written into it as escaped
 * text. writeFilledPage drives the work: it picks the page for the kind, loads it, has
 * fillRestrictionPage or fillFormPage build the whole result in memory, and saves that in a new
 * folder. Escaping takes two passes, escapedLength to measure and writeEscaped to fill a buffer of
 * exactly that size without bounds checks. Both passes must therefore agree on which characters
 * become entities and how long each entity is.
 */
#include "web/webform.h"

#include "platform/folders.h"
#include "platform/stringlist.h"

#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace web {

const char* const kRestrictionTag = "<TEXTAREA name=sequence rows=15 cols=70>";
const char* const kHomePage = "Tervala.html";

const FormPage& formPage(int kind) {
  // Looked up by position, so each row must stand at the index equal to its kind. A kind outside 0
  // to 6 gets row 0.
  static const FormPage kPages[] = {
      {0, "cutter.html", false},      {1, "BBlast.html", true},     {2, "PSIBlast.html", true},
      {3, "PHIBlast.html", true},     {4, "PFSCAN_form.html", false}, {5, "scnpsit1.html", false},
      {6, "nnpredict.html", false},
  };
  return kPages[kind >= 0 && kind <= 6 ? kind : 0];
}

namespace {

// Whether any byte of v equals c.
inline uint64_t hasByte(uint64_t v, unsigned char c) {
  // The XOR turns a byte equal to c into zero, and subtracting 1 from a zero byte sets its high
  // bit. For '&' (0x26), 0x26 becomes 0x00, then 0xFF, and the masks leave 0x80. A borrow may also
  // mark the byte above a real match, so only zero or non-zero is meaningful, not the position.
  const uint64_t x = v ^ (0x0101010101010101ULL * c);
  return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

}  // namespace

namespace {

// Whether any of the eight bytes is one of the four that need an entity.
inline bool anySpecial(const char* q) {
  uint64_t v;
  // Copying reads the bytes at any alignment. The caller must have at least eight bytes left at q.
  std::memcpy(&v, q, 8);
  return hasByte(v, '&') | hasByte(v, '<') | hasByte(v, '>') | hasByte(v, '"');
}

// "&amp;" is five bytes in place of one, hence 4. A zero entry also tells writeEscaped that the
// byte is copied as it is.
const std::array<unsigned char, 256> kExtra = [] {  // bytes an entity adds
  std::array<unsigned char, 256> t{};
  t['&'] = 4;
  t['<'] = t['>'] = 3;
  t['"'] = 5;
  return t;
}();

size_t escapedLength(std::string_view text) {
  size_t n = text.size();
  const char* q = text.data();
  const char* const end = q + text.size();
  while (q < end) {
    // Residues rarely need an entity: eight bytes at a time while none of them does.
    while (end - q >= 8 && !anySpecial(q)) q += 8;
    // Here the next eight bytes hold a special character or fewer than eight remain. They are
    // counted singly, then the fast loop is tried again.
    const char* stop = std::min(end, q + 8);
    for (; q < stop; ++q) n += kExtra[static_cast<unsigned char>(*q)];
  }
  return n;
}

// Writes text escaped at d (escapedLength(text) bytes); returns the end.
char* writeEscaped(char* d, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // Each round copies one plain run and then one entity: "a<b" gives "a", "&lt;", then "b", six
  // bytes, as escapedLength counts (3 + 3).
  while (p < end) {
    const char* q = p;
    while (end - q >= 8 && !anySpecial(q)) q += 8;
    while (q < end && !kExtra[static_cast<unsigned char>(*q)]) ++q;
    std::memcpy(d, p, size_t(q - p));
    d += q - p;
    // A run that reaches the end has no special character after it, and *q would read past the
    // text.
    if (q == end) break;
    const std::string_view entity = *q == '&' ? "&amp;" : *q == '<' ? "&lt;" : *q == '>' ? "&gt;" : "&quot;";
    std::memcpy(d, entity.data(), entity.size());
    d += entity.size();
    p = q + 1;
  }
  return d;
}

char* writeRaw(char* d, std::string_view text) {
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!text.empty()) std::memcpy(d, text.data(), text.size());
  return d + text.size();
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + escapedLength(text));
  writeEscaped(out.data() + at, text);
}

std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  appendEscaped(out, text);
  return out;
}

std::string degapped(std::string_view residues) {
  std::string out;
  out.reserve(residues.size());
  for (char c : residues)
    if (c != '-' && c != '~' && c != '.') out.push_back(c);
  return out;
}

std::string fillRestrictionPage(std::string_view page, std::string_view sequence, std::string_view title,
                                bool untitled) {
  std::string out;
  out.reserve(page.size() + sequence.size() + title.size() + 64);
  const std::string_view tag = kRestrictionTag;
  // Without the exact tag the page is copied whole and no sequence goes in, but the title below is
  // still replaced.
  size_t at = page.find(tag);
  if (at == std::string_view::npos) {
    out.append(page);
  } else {
    at += tag.size();
    out.append(page.substr(0, at));
    appendEscaped(out, sequence);
    out.append(page.substr(at));
  }
  const std::string_view placeholder = "Untitled sequence";
  size_t t = out.find(placeholder);
  if (t != std::string::npos) {
    std::string full = untitled ? std::string("Restriction Map: Untitled Sequence")
                                : "Restriction Map for " + std::string(title);
    out.replace(t, placeholder.size(), htmlEscaped(full));
  }
  return out;
}

docs::SharedText fillFormPage(std::string_view page, std::string_view sequence, std::string_view title,
                              bool titleLine) {
  constexpr size_t kBlockFrom = size_t(1) << 20, kHugePage = size_t(2) << 20;
  const std::string_view tag = "<textarea name=";
  size_t at = std::string_view::npos;
  // Only the page's letters are lowered, so the tag must stay in lower case. The loop bound keeps
  // page[i + k] inside the page.
  for (size_t i = 0; i + tag.size() <= page.size(); ++i) {
    if (page[i] != '<') continue;
    size_t k = 0;
    while (k < tag.size() && char(tolower(static_cast<unsigned char>(page[i + k]))) == tag[k]) ++k;
    if (k == tag.size()) {
      at = i;
      break;
    }
  }
  if (at == std::string_view::npos) return docs::SharedText(page);
  size_t close = page.find('>', at + tag.size());
  size_t insert = close == std::string_view::npos ? page.size() : close + 1;
  const std::string_view head = page.substr(0, insert), tail = page.substr(insert);
  // Must equal what the lambda below writes, byte for byte. The 5 is "&gt;" and the LF; a title
  // "a&b" takes 7 more, so its line is 12 bytes.
  const size_t size = head.size() + (titleLine ? 5 + escapedLength(title) : 0) + escapedLength(sequence) + tail.size();
  auto write = [&](char* d) {
    d = writeRaw(d, head);
    if (titleLine) {
      d = writeRaw(d, "&gt;");
      d = writeEscaped(d, title);
      *d++ = '\n';
    }
    d = writeEscaped(d, sequence);
    writeRaw(d, tail);
  };
  if (size < kBlockFrom) {
    std::string out(size, '\0');
    write(out.data());
    return out;
  }
  // A big page goes into memory committed in 2 MB pages: faulting in fresh memory a small
  // page at a time costs many times the copying. The page is written out and dropped soon,
  // so the rounding up costs little.
  docs::TextBlock block((size + kHugePage - 1) / kHugePage * kHugePage, true);
  write(block.cursor());
  // Hands over the page's own size, not the rounded one: a 3 MB page sits in a 4 MB block.
  return block.take(size);
}

std::string fileUrl(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

std::string missingPageMessage(const std::string& path) { return "The web form page " + path + " was not found"; }

FilledPage writeFilledPage(const std::string& programDir, const std::string& tempDir, int kind,
                           std::string_view sequence, std::string_view title, bool haveTitle) {
  FilledPage r;
  const FormPage& fp = formPage(kind);
  const std::string wanted = plat::joinPath(plat::joinPath(programDir, "apps"), fp.page);
  std::string found = plat::findFileNoCase(wanted);
  std::string page;
  if (found.empty() || !plat::loadFile(found, page)) {
    r.message = missingPageMessage(wanted);
    return r;
  }
  // A title line needs both a page that takes one and a title; the restriction page instead words
  // its heading for the untitled case.
  const docs::SharedText filled = kind == 0 ? docs::SharedText(fillRestrictionPage(page, sequence, title, !haveTitle))
                                            : fillFormPage(page, sequence, title, fp.titleLine && haveTitle);
  // A folder of this command's own, so a page the browser has not read yet is never
  // replaced by the next command's.
  std::string folder = plat::makeUniquePrivateFolder(tempDir);
  std::string reason;
  if (folder.empty()) {
    r.message = "Can't write the web form page into " + tempDir;
    return r;
  }
  r.path = plat::joinPath(folder, "10.html");
  if (!plat::writeFileAtomic(r.path, filled.view(), reason)) {
    r.message = "Can't write " + r.path + "\n" + reason;
    // Cleared so that a result carries either a message or a path, never both.
    r.path.clear();
  }
  return r;
}

}  // namespace web
