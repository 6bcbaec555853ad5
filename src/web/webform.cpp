#include "web/webform.h"

#include "platform/folders.h"
#include "platform/stringlist.h"

#include <QUrl>
#include <array>
#include <cstdint>
#include <cstring>

namespace web {

const char* const kRestrictionTag = "<TEXTAREA name=sequence rows=15 cols=70>";
const char* const kHomePage = "Tervala.html";

const FormPage& formPage(int kind) {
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
  const uint64_t x = v ^ (0x0101010101010101ULL * c);
  return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
  // Residues rarely need an entity: runs without one are copied whole.
  static const auto kSpecial = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'&', '<', '>', '"'}) t[c] = true;
    return t;
  }();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* q = p;
    // Eight bytes at a time while none of them is one of the four.
    while (end - q >= 8) {
      uint64_t v;
      std::memcpy(&v, q, 8);
      if (hasByte(v, '&') | hasByte(v, '<') | hasByte(v, '>') | hasByte(v, '"')) break;
      q += 8;
    }
    while (q < end && !kSpecial[static_cast<unsigned char>(*q)]) ++q;
    out.append(p, size_t(q - p));
    if (q == end) break;
    switch (*q) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += "&quot;"; break;
    }
    p = q + 1;
  }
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

std::string fillFormPage(std::string_view page, std::string_view sequence, std::string_view title, bool titleLine) {
  const std::string_view tag = "<textarea name=";
  size_t at = std::string_view::npos;
  for (size_t i = 0; i + tag.size() <= page.size(); ++i) {
    if (page[i] != '<') continue;
    size_t k = 0;
    while (k < tag.size() && char(tolower(static_cast<unsigned char>(page[i + k]))) == tag[k]) ++k;
    if (k == tag.size()) {
      at = i;
      break;
    }
  }
  if (at == std::string_view::npos) return std::string(page);
  size_t close = page.find('>', at + tag.size());
  size_t insert = close == std::string_view::npos ? page.size() : close + 1;
  std::string out;
  out.reserve(page.size() + sequence.size() + title.size() + 64);
  out.append(page.substr(0, insert));
  if (titleLine) {
    out += "&gt;";
    appendEscaped(out, title);
    out += '\n';
  }
  appendEscaped(out, sequence);
  out.append(page.substr(insert));
  return out;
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
  std::string filled = kind == 0 ? fillRestrictionPage(page, sequence, title, !haveTitle)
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
  if (!plat::writeFileAtomic(r.path, filled, reason)) {
    r.message = "Can't write " + r.path + "\n" + reason;
    r.path.clear();
  }
  return r;
}

}  // namespace web
