#pragma once
// A contig row for trace review tests: two reads from Biopython's ABI samples, 3730.ab1 as
// it is and 3100.ab1 complemented, with phd files written from their own calls and peaks,
// under <folder>/Traces and <folder>/phd_Dir as the .ace import lays them out.
#include "contig/contigdocument.h"
#include "traces/abireader.h"
#include "traces/trace_testing.h"

#include <QDir>

#include <fstream>
#include <memory>
#include <string>

namespace reviewtest {

struct ReadFiles {
  std::string bases;  // the calls as placed in the contig (turned for the complemented read)
  traces::TraceRecord trace;
};

// Quality of call i in the written phd files.
inline int qualityOf(size_t i) { return 8 + int((i * 7) % 53); }

inline bool writeRead(const std::string& folder, const std::string& name, bool complemented, ReadFiles& out) {
  const std::string bytes = tracetest::sampleAbi(name);
  if (bytes.empty()) return false;
  QDir().mkpath(QString::fromStdString(folder + "/Traces"));
  QDir().mkpath(QString::fromStdString(folder + "/phd_Dir"));
  std::ofstream(folder + "/Traces/" + name, std::ios::binary) << bytes;
  traces::TraceRead r = traces::readAbi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
  if (!r.ok) return false;
  std::ofstream phd(folder + "/phd_Dir/" + name + ".phd.1", std::ios::binary);
  phd << "BEGIN_SEQUENCE " << name << "\n\nBEGIN_COMMENT\n\nCHROMAT_FILE: " << name << "\nEND_COMMENT\n\nBEGIN_DNA\n";
  const std::string& calls = r.record.calledSequence;
  for (size_t i = 0; i < calls.size() && i < r.record.peakPositions.size(); ++i)
    phd << char(std::tolower(static_cast<unsigned char>(calls[i]))) << ' ' << qualityOf(i) << ' '
        << r.record.peakPositions[i] << '\n';
  phd << "END_DNA\n\nEND_SEQUENCE\n";
  const size_t n = std::min(calls.size(), r.record.peakPositions.size());
  out.bases = calls.substr(0, n);
  if (complemented) out.bases = traces::ReverseComplementText(out.bases);
  out.trace = std::move(r.record);
  return true;
}

// Adds the review row (after a standard row) to doc; false when the samples are missing.
inline bool addReviewRow(contig::ContigDocument& doc, const std::string& folder) {
  ReadFiles a, b;
  if (!writeRead(folder, "3730.ab1", false, a) || !writeRead(folder, "3100.ab1", true, b)) return false;
  const std::string track = a.bases;
  doc.addSequence("standard", docs::SharedText(track));
  doc.row(0).isStandard = true;
  doc.addSequence("Contig1", docs::SharedText(track));
  contig::seqStruct& r = doc.row(doc.rowCount() - 1);
  r.editTrack = docs::SharedText(track);
  r.assemblyConsensus = docs::SharedText(track);
  r.trackQualities = contig::qualityArray(track.size(), 40);
  r.columnQualities = contig::qualityArray(track.size(), 40);
  r.baseQualities = contig::qualityArray(track.size(), 40);
  r.resizeReads(2);
  const ReadFiles* reads[2] = {&a, &b};
  const char* names[2] = {"3730.ab1", "3100.ab1"};
  const int32_t starts[2] = {1, 41};
  for (size_t k = 0; k < 2; ++k) {
    r.readNames[k] = names[k];
    r.readSeqs[k] = reads[k]->bases;
    r.readComplemented[k] = k == 1;
    r.chromatFiles[k] = folder + "/Traces/" + names[k];
    r.phdFiles[k] = folder + "/phd_Dir/" + names[k] + ".phd.1";
    r.paddedStart[k] = starts[k];
    r.paddedEnd[k] = starts[k] + int32_t(reads[k]->bases.size()) - 1;
    r.alignClipStart[k] = r.qualClipStart[k] = 1;
    r.alignClipEnd[k] = r.qualClipEnd[k] = int32_t(reads[k]->bases.size());
  }
  doc.ComputeConsensus();  // as a read document has it: edits then update it in place
  return true;
}

}  // namespace reviewtest
