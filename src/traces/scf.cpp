/*
 * Turns SCF bytes into a trace record and a record back into version 3.00 bytes. Reading checks
 * the header's offsets and sizes against the file length before touching the sections they
 * describe, then fills bases, comment and samples, undoing the second differences of version 3.
 * Writing settles the comment first, lays out header, samples, bases and comment in one string and
 * hands it to replaceFile. The record's fromScf flag links both directions: it decides whether a
 * comment block is updated or built anew.
 */
#include "traces/scf.h"

#include "traces/replacefile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace traces {

namespace {

constexpr size_t kHeader = 128;

// Version text as a number, '.' and ',' both taken as the decimal point.
bool parseVersion(std::string text, double& v) {
  // from_chars reads only '.' as the decimal point, so "3,10" becomes 3.1 through this step.
  // Leading spaces are skipped because from_chars would refuse them; text after the number is
  // ignored.
  std::replace(text.begin(), text.end(), ',', '.');
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && *b == ' ') ++b;
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr != b;
}

std::string upper(std::string_view s) {
  std::string u(s);
  // toupper is undefined for negative char values, hence the cast. The length stays the same, so
  // positions found in the copy hold in the original text.
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Value of the first SMPL= or SAMP= key, up to its line feed.
std::string sampleFromComment(std::string_view comment) {
  const std::string u = upper(comment);
  size_t best = std::string::npos;
  // npos is the largest size_t, so min drops a key that was not found and otherwise keeps the
  // earlier of the two.
  for (const char* key : {"SMPL=", "SAMP="}) best = std::min(best, u.find(key));
  if (best == std::string::npos) return {};
  const size_t from = best + 5;
  const size_t end = comment.find('\n', from);
  return std::string(comment.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

void put32(std::string& b, size_t at, uint32_t v) {
  b[at] = char(v >> 24);
  b[at + 1] = char(v >> 16);
  b[at + 2] = char(v >> 8);
  b[at + 3] = char(v);
}

// Puts "KEY=value" in place of the rest of the first KEY= line, or appends it.
void upkeep(std::string& block, std::string_view key, std::string_view value) {
  // The search runs on an upper-case copy, so key must be passed in upper case; the edit is made
  // in block itself, which keeps its own case.
  const size_t at = upper(block).find(key);
  if (at != std::string::npos) {
    const size_t from = at + key.size();
    const size_t end = block.find('\n', from);
    block.replace(from, end == std::string::npos ? std::string::npos : end - from, value);
    return;
  }
  // The last line may lack its line feed, as the EDIT= line that ends a newly built block does;
  // without one the new key would run on from that line's value.
  if (!block.empty() && block.back() != '\n') block += '\n';
  block.append(key);
  block.append(value);
}

}  // namespace

TraceRead readScf(const uint8_t* d, size_t n, std::string_view path) {
  TraceRead out;
  auto refuse = [&](std::string why) {
    out.ok = false;
    out.reason = std::move(why);
    return out;
  };
  // Must come first: every header field below is read without a further check.
  if (n < kHeader) return refuse("the file is too short to hold an SCF header");
  if (std::string_view(reinterpret_cast<const char*>(d), 4) != ".scf") return refuse("the file does not begin with \".scf\"");
  const uint64_t points = be32(d + 4), samplesOffset = be32(d + 8), bases = be32(d + 12);
  const uint64_t basesOffset = be32(d + 24), commentSize = be32(d + 28), commentOffset = be32(d + 32);
  const uint32_t sampleSize = be32(d + 40);
  const int32_t codeSet = int32_t(be32(d + 44));
  std::string version(reinterpret_cast<const char*>(d + 36), 4);
  // Cuts at the first zero byte. With no zero byte find gives npos, and min then keeps the full
  // size.
  version.resize(std::min(version.size(), version.find('\0')));
  double v = 0;
  if (!parseVersion(version, v)) return refuse("the version \"" + version + "\" is not a number");
  if (sampleSize != 1 && sampleSize != 2)
    return refuse("the sample size " + std::to_string(sampleSize) + " is neither 1 nor 2 bytes");
  // The offset is tested first so that n - samplesOffset cannot wrap. The product is formed in 64
  // bits, where even the largest 32-bit count times 8 fits.
  if (samplesOffset > n || points * 4 * sampleSize > n - samplesOffset)
    return refuse("the " + std::to_string(points) + " sample points at offset " + std::to_string(samplesOffset) +
                  " lie past the end of the file");
  if (basesOffset > n || bases * 12 > n - basesOffset)
    return refuse("the " + std::to_string(bases) + " bases at offset " + std::to_string(basesOffset) +
                  " lie past the end of the file");
  if (commentOffset > n || commentSize > n - commentOffset)
    return refuse("the comment of " + std::to_string(commentSize) + " bytes at offset " +
                  std::to_string(commentOffset) + " lies past the end of the file");

  TraceRecord& t = out.record;
  t.fileName = std::string(path);
  t.fileLength = uint32_t(std::min<size_t>(n, UINT32_MAX));
  t.scfVersion = version;
  t.sampleSize = int32_t(sampleSize);
  t.codeSet = codeSet;
  // A code set without a name of its own is shown by its number rather than as nothing.
  t.codeSetName = *codeSetNameOf(codeSet) ? std::string(codeSetNameOf(codeSet)) : std::to_string(codeSet);
  t.baseCount = uint32_t(bases);

  // Bases.
  t.peakPositions.resize(bases);
  t.editableSequence.resize(bases);
  const uint8_t* b = d + basesOffset;
  // Version 3 stores bases by column: all peak positions, four bytes per base that are skipped
  // here, then all letters. For 10 bases the letters begin at byte 80. Older versions keep one
  // 12-byte record per base, with its letter at byte 8.
  if (v >= 3) {
    for (size_t i = 0; i < bases; ++i) t.peakPositions[i] = be32(b + 4 * i);
    const uint8_t* c = b + 8 * bases;
    for (size_t i = 0; i < bases; ++i) t.editableSequence[i] = char(c[i]);
  } else {
    for (size_t i = 0; i < bases; ++i) {
      t.peakPositions[i] = be32(b + 12 * i);
      t.editableSequence[i] = char(b[12 * i + 8]);
    }
  }
  // Letters end at the first zero byte, so the sequence can be shorter than baseCount and
  // peakPositions, which keep the header's count.
  t.editableSequence.resize(std::min(t.editableSequence.size(), t.editableSequence.find('\0')));

  t.comment.assign(reinterpret_cast<const char*>(d + commentOffset), commentSize);
  t.comment.resize(std::min(t.comment.size(), t.comment.find('\0')));
  t.sampleName = sampleFromComment(t.comment);
  if (t.sampleName.empty()) {
    const size_t slash = path.rfind('/');
    t.sampleName = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
  t.baseOrder = "ACGT";

  // Samples are unsigned: version 3 keeps second differences whose sums wrap at the
  // sample width; older versions keep one record of four values per point.
  const uint8_t* s = d + samplesOffset;
  for (size_t c = 0; c < 4; ++c) {
    auto& ch = t.traces[c];
    ch.resize(points);
    t.traceCounts[c] = uint32_t(points);
    // Version 3 stores whole channels one after another, and two running sums restore the samples.
    // Stored 5, -3, 1 gives p1 = 5, 2, 3 and p2 = 5, 7, 10. The sums must wrap at the sample
    // width, since -3 is held as 65533 in two bytes or 253 in one.
    if (v >= 3) {
      const uint8_t* a = s + c * points * sampleSize;
      if (sampleSize == 2) {
        uint16_t p1 = 0, p2 = 0;
        for (size_t j = 0; j < points; ++j) {
          p1 = uint16_t(p1 + be16(a + 2 * j));
          p2 = uint16_t(p2 + p1);
          ch[j] = p2;
        }
      } else {
        uint8_t p1 = 0, p2 = 0;
        for (size_t j = 0; j < points; ++j) {
          p1 = uint8_t(p1 + a[j]);
          p2 = uint8_t(p2 + p1);
          ch[j] = p2;
        }
      }
    } else if (sampleSize == 2) {
      for (size_t j = 0; j < points; ++j) ch[j] = be16(s + 8 * j + 2 * c);
    } else {
      for (size_t j = 0; j < points; ++j) ch[j] = s[4 * j + c];
    }
    for (int32_t x : ch) t.traceMax = std::max(t.traceMax, x);
  }

  t.editableSequenceRC = ReverseComplementText(t.editableSequence);
  t.shownSequence = t.editableSequence;
  t.fromScf = true;
  out.ok = true;
  return out;
}

std::string scfComment(const TraceRecord& t, std::string_view versionText, std::string_view dateText) {
  if (t.fromScf) {
    std::string block = t.comment;
    upkeep(block, "EDIT=", dateText);
    upkeep(block, "PRGM=", versionText);
    return block;
  }
  auto letter = [&](size_t i) { return i < t.baseOrder.size() ? std::string(1, t.baseOrder[i]) : std::string(); };
  std::string signal;
  for (size_t i = 0; i < 4; ++i) {
    if (i) signal += ' ';
    signal += letter(i) + ":" + std::to_string(t.signalStrengths[i]);
  }
  std::string c;
  c += "SMPL=" + t.sampleName + "\n";
  c += "CMNT=" + t.comment + "\n";
  c += "Dyeset/Primer=" + t.dyeSetPrimer + "\n";
  c += "LANE=" + std::to_string(t.lane) + "\n";
  c += "Signal=" + signal + "\n";
  c += "Points=" + std::to_string(t.firstPoint) + " to " + std::to_string(t.lastPoint) + "\n";
  c += "Matrix=" + t.matrixName + "\n";
  c += "Run date=" + std::to_string(t.runMonth) + "/" + std::to_string(t.runDay) + "/" + std::to_string(t.runYear) + "\n";
  c += "Model=" + t.modelName + "\n";
  c += "Version=" + t.basecallerName + " " + t.softwareVersion + "\n";
  c += "CONV=" + std::string(versionText) + "\n";
  c += "EDIT=" + std::string(dateText);
  return c;
}

std::string scfBytes(const TraceRecord& t, std::string_view comment) {
  const size_t points = t.traceCounts[0];
  const std::string& seq = t.editableSequence;
  const size_t bases = seq.size();
  // Each point takes 8 bytes, four channels of two bytes, and each base 12. With 1000 points and
  // 10 bases, the bases start at 8128 and the comment at 8248.
  const size_t basesAt = kHeader + 8 * points;
  const size_t commentAt = basesAt + 12 * bases;
  // Filled with zeros, so header fields and per-base bytes that are not set below are written as
  // 0.
  std::string f(commentAt + comment.size(), '\0');
  f.replace(0, 4, ".scf");
  put32(f, 4, uint32_t(points));
  put32(f, 8, uint32_t(kHeader));
  put32(f, 12, uint32_t(bases));
  put32(f, 24, uint32_t(basesAt));
  put32(f, 28, uint32_t(comment.size()));
  put32(f, 32, uint32_t(commentAt));
  f.replace(36, 4, "3.00");
  put32(f, 40, 2);
  put32(f, 44, uint32_t(t.codeSet));

  // Second differences in one pass: x[j] - 2 x[j-1] + x[j-2], with zeros before the start,
  // in 16-bit arithmetic.
  static const char kOrder[] = "ACGT";
  for (size_t k = 0; k < 4; ++k) {
    const size_t c = t.baseOrder.find(kOrder[k]);
    // A letter missing from baseOrder gives npos, hence no source and a channel of zeros. The c <
    // 4 test also keeps a letter beyond the fourth from indexing past traces. x stays null only
    // when have is 0, and is then not read.
    const std::vector<int32_t>* src = c < 4 ? &t.traces[c] : nullptr;
    const size_t have = src ? std::min(src->size(), points) : 0;
    const int32_t* x = have ? src->data() : nullptr;
    auto* o = reinterpret_cast<unsigned char*>(f.data() + kHeader + k * 2 * points);
    uint16_t x1 = 0, x2 = 0;  // the two samples before j
    for (size_t j = 0; j < points; ++j) {
      const uint16_t v = j < have ? uint16_t(std::clamp(x[j], 0, 65535)) : 0;
      // Samples 5, 7, 10 give 5, -3, 1. The cast wraps negative results modulo 65536, which
      // readScf's 16-bit sums undo exactly.
      const uint16_t d = uint16_t(v - 2 * x1 + x2);
      o[2 * j] = uint8_t(d >> 8);
      o[2 * j + 1] = uint8_t(d);
      x2 = x1;
      x1 = v;
    }
  }
  // Bases without a peak of their own repeat the last known position, or 0 when there is none, so
  // the peak column has one entry per base.
  const uint32_t lastPeak = t.peakPositions.empty() ? 0 : t.peakPositions.back();
  for (size_t i = 0; i < bases; ++i)
    put32(f, basesAt + 4 * i, i < t.peakPositions.size() ? t.peakPositions[i] : lastPeak);
  std::copy(seq.begin(), seq.end(), f.begin() + ptrdiff_t(basesAt + 8 * bases));
  std::copy(comment.begin(), comment.end(), f.begin() + ptrdiff_t(commentAt));
  return f;
}

// The comment is built before fromScf changes, because scfComment chooses its form by that flag.
// The flag and baseCount are set only once the file is written; from then on the record's comment
// counts as an SCF block, and the next save only updates its EDIT= and PRGM= lines.
bool writeScfFile(TraceRecord& t, const std::string& path, std::string_view versionText, std::string_view dateText,
                  bool syncToDisk) {
  t.fileName = path;
  t.comment = scfComment(t, versionText, dateText);
  const std::string bytes = scfBytes(t, t.comment);
  t.scfVersion = "3.00";
  t.sampleSize = 2;
  if (!replaceFile(path, bytes, syncToDisk)) return false;
  t.fromScf = true;
  t.baseCount = uint32_t(t.editableSequence.size());
  return true;
}

}  // namespace traces
