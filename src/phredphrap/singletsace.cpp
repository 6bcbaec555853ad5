/*
 * Turns a phrap singlets file, whose entries may name a .phd file in their header, into .ace text
 * with one single-read contig per entry. phdFolderFor finds the folder of the .phd files;
 * singletsToAce then walks the entries in one pass, using the file phdNameOf finds in the header
 * or, failing that, the entry's own letters. The contig records gather in a separate body, because
 * the AS line that must come first holds a count known only after the last entry.
 */
#include "phredphrap/singletsace.h"

#include "tracereview/phdfile.h"

#include <QString>

#include <charconv>
#include <filesystem>
#include <vector>

namespace phredphrap {

namespace {

constexpr std::string_view kPhdTag = "PHD_FILE: ";

// A long long needs at most 20 characters, so 24 hold it. to_chars writes no terminating zero,
// hence the append up to r.ptr.
void putNumber(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// 50 bases to a line, then a line break and an empty line.
void putBases(std::string& out, std::string_view b) {
  for (size_t i = 0; i < b.size(); i += 50) {
    out.append(b.substr(i, 50));
    // Only a full line gets its break here: 120 bases make two such lines and a line of 20, which
    // the closing breaks end.
    if (i + 50 <= b.size()) out.push_back('\n');
  }
  out += "\n\n";
}

// The .phd name of a header rest: after the tag, up to the next blank.
std::string phdNameOf(std::string_view rest) {
  // The strict bound asks for at least one character after the tag. "PHD_FILE: a.phd.1 TIME: x"
  // gives "a.phd.1"; a rest without the tag gives an empty name.
  for (size_t i = 0; i + kPhdTag.size() < rest.size(); ++i) {
    if (rest.compare(i, kPhdTag.size(), kPhdTag) != 0) continue;
    const size_t from = i + kPhdTag.size();
    const size_t end = rest.find(' ', from);
    return std::string(rest.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
  }
  return {};
}

}  // namespace

SingletsAce singletsToAce(std::string_view in, const std::string& singletsPath, const std::string& phdFolder,
                          std::string_view versionText) {
  SingletsAce r;
  std::string body;
  body.reserve(in.size() * 4 + 256);
  std::string bases;
  std::vector<uint8_t> quals;
  const size_t n = in.size();
  size_t i = in.find('>');
  while (i != std::string_view::npos) {
    ++i;
    size_t e = i;
    while (e < n && in[e] != ' ' && in[e] != '\r' && in[e] != '\n') ++e;
    const std::string_view name = in.substr(i, e - i);
    while (e < n && (in[e] == ' ' || in[e] == '\t')) ++e;
    size_t lineEnd = e;
    while (lineEnd < n && in[lineEnd] != '\r' && in[lineEnd] != '\n') ++lineEnd;
    const std::string_view rest = in.substr(e, lineEnd - e);
    // The search starts at the end of the header line, so a '>' inside the header begins no new
    // entry.
    size_t next = in.find('>', lineEnd);
    const size_t bodyEnd = next == std::string_view::npos ? n : next;

    bases.clear();
    quals.clear();
    bool fromPhd = false;
    const std::string phdName = phdNameOf(rest);
    if (!phdName.empty() && phdName.find('/') == std::string::npos) {
      tracereview::PhdParse p;
      if (tracereview::readPhdFile(phdFolder + "/" + phdName, false, p) && p.status == tracereview::PhdParse::Ok) {
        bases = std::move(p.calls.bases);
        quals = std::move(p.calls.qualities);
        fromPhd = true;
      }
    }
    // Without a readable .phd file: the entry's letters, quality 5 each.
    if (!fromPhd) {
      for (size_t k = lineEnd; k < bodyEnd; ++k) {
        const char c = in[k];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) bases.push_back(c);
      }
      quals.assign(bases.size(), 5);
    }
    const long long L = (long long)bases.size();
    // Counted before it is written, so the contigs number from 1.
    ++r.entries;
    if (fromPhd) ++r.fromPhd;

    body += "CO Contig";
    putNumber(body, r.entries);
    body += ' ';
    putNumber(body, L);
    body += " 1 1 U\n";
    putBases(body, bases);
    body += "BQ\n";
    for (size_t k = 0; k < quals.size(); ++k) {
      body += ' ';
      putNumber(body, quals[k]);
      if ((k + 1) % 50 == 0) body += '\n';
    }
    body += "\n\n";
    // The read lies at contig base 1 (AF), and both the single base segment (BS) and the quality
    // range (QA) run from 1 to L.
    body += "AF ";
    body += name;
    body += " U 1\nBS 1 ";
    putNumber(body, L);
    body += ' ';
    body += name;
    body += "\n\nRD ";
    body += name;
    body += ' ';
    putNumber(body, L);
    body += " 0 0\n";
    putBases(body, bases);
    body += "QA 1 ";
    putNumber(body, L);
    body += " 1 ";
    putNumber(body, L);
    body += "\nDS ";
    body += rest;
    body += "\n\n";
    i = next;
  }
  // The contig count and the read count are the same number, since each contig holds one read.
  r.text = "AS ";
  putNumber(r.text, r.entries);
  r.text += ' ';
  putNumber(r.text, r.entries);
  r.text += "\n\n";
  r.text += body;
  r.text += "WA{\nphrap_params no code -- artificial phrap file\nConvert singlets to Ace: ";
  r.text += singletsPath;
  r.text += '\n';
  r.text += versionText;
  r.text += "\n}\n\n";
  return r;
}

// When neither the exact nor a case-blind match is a folder, the exact path comes back, so the
// result need not exist. The error_code calls turn an unreadable parent folder into that same
// answer instead of an exception.
std::string phdFolderFor(const std::string& singletsPath, const std::string& relativeFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(singletsPath).parent_path();
  const fs::path exact = folder / relativeFolder;
  std::error_code ec;
  if (fs::is_directory(exact, ec) || relativeFolder.empty()) return exact.string();
  const QString want = QString::fromStdString(relativeFolder);
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (QString::fromStdString(it->path().filename().string()).compare(want, Qt::CaseInsensitive) == 0 &&
        it->is_directory(ec))
      return it->path().string();
  return exact.string();
}

}  // namespace phredphrap
