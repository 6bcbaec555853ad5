/*
 * Renders a trace record as tab-delimited text and saves it through replaceFile. A heading in ABI
 * or SCF form comes first, then up to three tables side by side: samples with called bases, the
 * numbered sequence with peak positions, and raw data for the ABI form. The tables share lines but
 * not meaning, so filler tabs keep the columns aligned where one table ends before another.
 */
#include "traces/traceexport.h"

#include "traces/replacefile.h"

#include <algorithm>
#include <charconv>

namespace traces {

namespace {

void num(std::string& s, int64_t v) {
  // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
}

char letterAt(std::string_view order, size_t i) { return i < order.size() ? order[i] : ' '; }

// The four values of index i, tab-separated; a channel shorter than i leaves its cell empty.
void values(std::string& s, const std::array<std::vector<int32_t>, 4>& ch, size_t i) {
  for (size_t c = 0; c < 4; ++c) {
    if (c) s += '\t';
    if (i < ch[c].size()) num(s, ch[c][i]);
  }
}

}  // namespace

std::string traceValuesText(const TraceRecord& t, const ExportOptions& o) {
  // A panel notice forces the ABI layout, raw data included, even for a record read from SCF.
  const bool panel = !o.panelNotice.empty();
  const bool abi = panel || !t.fromScf;
  const char* eol = "\n";
  std::string s;
  auto line = [&](std::string_view text) {
    s.append(text);
    s += eol;
  };
  std::string order(std::string_view(t.baseOrder).substr(0, 4));

  if (abi) {
    line("ABI trace data");
    line(o.versionText);
    if (panel) {
      line(o.panelNotice);
      line("");
    } else {
      line("");
    }
    line("File: " + t.fileName);
    line("Sample: " + t.sampleName);
    line("Comment: " + t.comment);
    line("Lane: " + std::to_string(t.lane));
    line("Order: " + order);
    std::string sig = "Signal: ";
    for (size_t i = 0; i < 4; ++i) {
      if (i) sig += ", ";
      sig += letterAt(t.baseOrder, i);
      sig += ' ';
      num(sig, t.signalStrengths[i]);
    }
    line(sig);
    line("Dyeset/Primer: " + t.dyeSetPrimer);
    line("Matrix: " + t.matrixName);
    line("Points: " + std::to_string(t.firstPoint) + " to " + std::to_string(t.lastPoint));
    line("Run date: " + std::to_string(t.runMonth) + "/" + std::to_string(t.runDay) + "/" + std::to_string(t.runYear));
    line("Model: " + t.modelName);
    // Leaves out the first eight characters; a text of eight or fewer gives an empty value.
    line("Version: " + (t.softwareVersion.size() > 8 ? t.softwareVersion.substr(8) : std::string()));
    line("");
    line("");
  } else {
    line("SCF trace file information");
    line(o.versionText);
    line("");
    line("SCF Version " + t.scfVersion);
    line("Code Set: " + t.codeSetName);
    line("Precision (bytes): " + std::to_string(t.sampleSize));
    line(t.comment);
    line("");
    line("");
  }

  std::string h1 = "\tSeq\t\tTraces\t\t\t\t\tSequence\tPeak Locs";
  std::string h2 = "\t\t";
  for (size_t i = 0; i < 4; ++i) {
    if (i) h2 += '\t';
    h2 += letterAt(t.baseOrder, i);
  }
  if (abi) {
    h1 += "\t\t\t\tRaw Data";
    // Seven tabs take the letters from column 5 to column 12, counting from 0, where the raw
    // values start in the rows below.
    h2 += "\t\t\t\t\t\t\t";
    for (size_t i = 0; i < 4; ++i) {
      if (i) h2 += '\t';
      h2 += letterAt(t.baseOrder, i);
    }
  }
  line(h1);
  line(h2);

  const size_t count = t.traceCounts[0];
  const size_t rawCount = abi ? t.rawCounts[0] : 0;
  const std::string_view bases = o.bases;
  const size_t n = bases.size();
  const auto& peaks = t.peakPositions;
  size_t b = 0;
  const size_t rows = std::max(count, rawCount);
  s.reserve(s.size() + rows * (abi ? 64 : 32));
  for (size_t i = 0; i < rows; ++i) {
    if (i < count) {
      num(s, int64_t(i));
      s += '\t';
      // b is the next base still to be placed and moves on only when its peak is reached. With
      // peaks 3 and 7, rows 0 to 2 show '.', row 3 shows the first base, and b then waits for row
      // 7. This relies on peaks in strictly rising order.
      if (b < n && b < peaks.size() && peaks[b] == i) {
        s += bases[b];
        ++b;
      } else {
        s += '.';
      }
      s += '\t';
      values(s, t.traces, i);
    } else if (abi) {
      // Five tabs stand for the skipped cells: one after the index, one after the base and three
      // between the values.
      s += "\t\t\t\t\t";
    }
    if (i < n) {
      s += "\t\t";
      num(s, int64_t(i) + 1);
      s += '\t';
      s += bases[i];
      s += '\t';
      if (i < peaks.size()) num(s, peaks[i]);
    } else if (abi) {
      // Four tabs match those of a filled sequence cell group. The SCF form needs no filler, as
      // nothing follows on its right.
      s += "\t\t\t\t";
    }
    if (abi && i < rawCount) {
      s += "\t\t";
      num(s, int64_t(i));
      s += '\t';
      values(s, t.rawTraces, i);
    }
    s += eol;
  }
  return s;
}

bool exportTraceValues(const std::string& path, const TraceRecord& t, const ExportOptions& o, bool syncToDisk) {
  return replaceFile(path, traceValuesText(t, o), syncToDisk);
}

}  // namespace traces
