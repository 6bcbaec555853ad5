/*
 * Writes a contig document out in four forms: rows copied into an alignment document, GenBank
 * text, a FASTA file and the bytes of a project file. Bases the user typed, stored as bytes from
 * 128 up, become plain letters on each of these ways. The consensus row is left out of FASTA,
 * optional in copyRows and kept in the other two. writeFasta goes straight to disk and reports
 * success, while the text and project functions build their result in memory.
 */
#include "contigwin/contigexport.h"

#include "documents/formatcommon.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"

#include <cstdint>
#include <cstring>

namespace contigexport {

namespace {

const char* unitOf(const contig::seqStruct& r) { return r.seqType == 1 ? " bp" : " aa"; }

// Copies `n` stored bytes as plain characters; typed bases are rare, so the run up to the
// first one goes in one copy.
void putPlain(char* q, const char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    const void* hit = nullptr;
    size_t run = n - i;
    for (size_t k = 0; k < run; ++k)
      if (static_cast<unsigned char>(s[i + k]) >= 128) {
        hit = s + i + k;
        run = k;
        break;
      }
    std::memcpy(q + i, s + i, run);
    i += run;
    if (hit) {
      q[i] = contig::plainChar(s[i]);
      ++i;
    }
  }
}

// Whether any stored byte is a typed base (128 and above), eight bytes at a time.
bool anyTyped(const char* s, size_t n) {
  uint64_t acc = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, s + i, 8);
    acc |= w;
  }
  // Leftover bytes land in the lowest byte of acc, whose top bit the mask also covers.
  for (; i < n; ++i) acc |= static_cast<unsigned char>(s[i]);
  return (acc & 0x8080808080808080ull) != 0;
}

// Writes the lowest byte first on any machine. Going through uint32_t makes the shifts well
// defined for negative values: -1 becomes four bytes of 0xFF.
void put32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
  out.append(b, 4);
}

// The length goes before the text and no terminator follows, so an empty text takes four bytes.
void putText(std::string& out, std::string_view t) {
  put32(out, int32_t(t.size()));
  out.append(t);
}

}  // namespace

std::string plainText(std::string_view stored) {
  std::string out(stored.size(), '\0');
  putPlain(out.data(), stored.data(), stored.size());
  return out;
}

void copyRows(const contig::ContigDocument& doc, docs::AlignDocument& out, CopyOptions options) {
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqStruct& r = doc.row(i);
    if (r.isConsensus && !options.consensusRows) continue;
    // allNucleotide overrides both the class and the kind text, so the two agree in the copy.
    const bool nucleotide = options.allNucleotide || r.seqType == 1;
    docs::seqStruct& s =
        out.addSequence(r.title, docs::SharedText(plainText(r.sequence().view())),
                        options.allNucleotide ? std::string("DNA") : r.typeName,
                        nucleotide ? docs::ClassNucleotide : docs::ClassProtein);
    s.consensusRow = r.isConsensus;
    s.annotations = r.annotations;
  }
  out.alignLength = doc.longestRow;
  if (options.allNucleotide) out.updateAlignmentLength();
}

// Tells whether the consensus holds spaces, which genBankText writes as '?'. Without a consensus
// row the answer is false.
bool consensusHasBlanks(const contig::ContigDocument& doc) {
  const int c = doc.findConsensus();
  return c >= 0 && doc.row(c).sequence().view().find(' ') != std::string_view::npos;
}

std::string genBankText(const contig::ContigDocument& doc, const std::array<std::string, 68>& keyNames) {
  const int consensus = doc.findConsensus();
  std::string out;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqStruct& r = doc.row(i);
    std::string text = plainText(r.sequence().view());
    // The swap is one character for one, so the length given in the LOCUS line holds either way.
    if (i == consensus)
      for (char& c : text)
        if (c == ' ') c = '?';
    const std::string length = std::to_string(text.size()) + unitOf(r);
    out += "LOCUS       " + docs::genBankLocusName(r.title, i) + "       " + length + "\n";
    out += "DEFINITION  " + r.title + "     " + length + "\n";
    out += "COMMENT     Sequence number " + std::to_string(i + 1) + "\n";
    if (r.isStandard) out += "            Standard Sequence\n";
    if (r.isConsensus) out += "            Consensus Sequence\n";
    if (!r.isConsensus && !r.annotations.empty()) {
      out += "FEATURES             Location/Qualifiers\n";
      for (const auto& a : r.annotations) {
        // An index outside the 68 names falls back to the first name.
        std::string key = a.keyIndex >= 0 && a.keyIndex < 68 ? keyNames[size_t(a.keyIndex)] : keyNames[0];
        // resize both pads and cuts, so after the 5 leading spaces the location begins at column
        // 22 whatever the name's length.
        key.resize(16, ' ');
        out += "     " + key + std::to_string(a.trueStart) + ".." + std::to_string(a.trueEnd) + "\n";
        out += "                     /note=\"" +
               docs::genBankQualifierText(a.name.empty() ? std::string("unnamed") : a.name) + "\"\n";
        // The description goes on as a second note, so readers take it as a qualifier
        // rather than as a feature key line.
        if (!a.description.empty())
          out += "                     /note=\"" + docs::genBankQualifierText(a.description) + "\"\n";
      }
    }
    out += "ORIGIN";
    docs::genBankResidueLines(out, text);
  }
  return out;
}

bool writeFasta(const contig::ContigDocument& doc, const std::string& path) {
  docs::fmt::FileOut out(path);
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqStruct& r = doc.row(i);
    if (r.isConsensus) continue;
    const std::string_view s = r.sequence().view();
    out.put(">");
    out.put(r.title);
    out.put("  ");
    out.put(std::to_string(s.size()));
    out.put(unitOf(r));
    out.put("\n");
    // A row without typed bases, the usual case, goes line by line in plain copies.
    const bool typed = anyTyped(s.data(), s.size());
    size_t j = 0;
    for (; j + 50 <= s.size(); j += 50) {
      // Each line is built directly in the output buffer: room gives space for 50 characters and
      // the newline, and advance counts them as written.
      char* p = out.room(51);
      if (typed) putPlain(p, s.data() + j, 50);
      else std::memcpy(p, s.data() + j, 50);
      p[50] = '\n';
      out.advance(51);
    }
    // For 112 characters two full lines have gone out and 12 are left. A multiple of 50, zero
    // included, leaves 0, and just the newline is written.
    const size_t rest = s.size() - j;
    char* p = out.room(rest + 1);
    putPlain(p, s.data() + j, rest);
    p[rest] = '\n';
    out.advance(rest + 1);
  }
  return out.finish();
}

std::string projectFileBytes(const contig::ContigDocument& doc) {
  const int n = doc.rowCount();
  std::string out(docs::kProjectMagic2);
  put32(out, n);
  put32(out, -1);
  put32(out, -1);
  // Zeros fill the header up to its fixed size; the offset table of 4 bytes per row follows, then
  // the records.
  out.resize(docs::kProjectHeaderSize, '\0');
  // The offsets of the row records, each from the sizes of the ones before it.
  int64_t offset = int64_t(docs::kProjectHeaderSize) + 4 * int64_t(n);
  for (int i = 0; i < n; ++i) {
    const contig::seqStruct& r = doc.row(i);
    put32(out, int32_t(offset));
    // This sum must match the bytes the second loop writes, or later offsets point into the wrong
    // place. 68 is 17 four-byte fields: three text lengths, seqType, ten header texts, consensus
    // flag, group and feature count; 12 is the three closing zeros. A feature takes 33: seven
    // numbers or lengths before its name length make 28, the name length 4, the shape 1. Title
    // "A", 10 bases and "DNA" without features make 94.
    int64_t size = 68 + int64_t(r.title.size()) + int64_t(r.sequence().size()) + int64_t(r.typeName.size()) + 12;
    for (const auto& a : r.annotations) size += 33 + int64_t(a.description.size()) + int64_t(a.name.size());
    offset += size;
  }
  for (int i = 0; i < n; ++i) {
    const contig::seqStruct& r = doc.row(i);
    putText(out, r.title);
    // Conversion keeps the byte count, so the stored size used for the offsets is right for the
    // plain text too.
    putText(out, plainText(r.sequence().view()));
    putText(out, r.typeName);
    put32(out, r.seqType);
    for (int k = 0; k < 10; ++k) put32(out, 0);  // the ten header texts, empty
    put32(out, r.isConsensus ? 1 : 0);
    put32(out, -1);  // no group
    put32(out, int32_t(r.annotations.size()));
    for (const auto& a : r.annotations) {
      put32(out, a.alignStart);
      put32(out, a.alignEnd);
      put32(out, a.trueStart);
      put32(out, a.trueEnd);
      put32(out, a.color);
      // The shape is a single byte, unlike the four-byte fields around it.
      out += char(a.shape);
      putText(out, a.description);
      put32(out, a.keyIndex);
      putText(out, a.name);
    }
    for (int k = 0; k < 3; ++k) put32(out, 0);
  }
  // These two closing values follow the last record and are not part of any row's size.
  put32(out, 0);
  put32(out, 0);
  return out;
}

}  // namespace contigexport
