/*
 * Searches an alignment for runs of columns with low average entropy and writes them out as a text
 * report or as Fasta text. workingRows first brings the rows to upper case, one gap character and
 * equal length; the search and the consensus index these rows directly, so each must reach the
 * last column touched. Column entropies are passed in, one per column. Regions travel between the
 * functions as inclusive columns from 1, so access to a row or to hx subtracts 1.
 */
#include "analysis/conserved.h"

#include "platform/text.h"

#include <array>
#include <sstream>

namespace conserved {

std::vector<std::string> workingRows(const std::vector<std::string_view>& residues, int length) {
  std::vector<std::string> rows;
  rows.reserve(residues.size());
  for (std::string_view r : residues) {
    // A negative length gives empty rows, and residues beyond length are cut off. Shorter ones
    // keep the '-' fill, so the search sees a missing tail as gaps.
    std::string s(size_t(std::max(length, 0)), '-');
    const size_t n = std::min(r.size(), s.size());
    for (size_t i = 0; i < n; ++i) {
      char c = r[i];
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      if (c == '~' || c == '.') c = '-';
      s[i] = c;
    }
    rows.push_back(std::move(s));
  }
  return rows;
}

// Each start grows column by column until the average passes its limit, a gap or entropy rule
// stops it, or the alignment ends. A start that yields no region moves on by one column, so
// regions come out in ascending order without overlap.
std::vector<Region> findRegions(const std::vector<std::string>& rows, const std::vector<double>& hx,
                                const Params& p) {
  const int L = int(hx.size());
  const int n = int(rows.size());
  std::vector<Region> found;
  if (n == 0 || L == 0) return found;
  // Per column, the rows that have a gap there: the extension touches only those.
  std::vector<std::vector<int>> gapped(size_t(L) + 1);
  for (int s = 0; s < n; ++s)
    for (int c = 0; c < L; ++c)
      if (rows[s][size_t(c)] == '-') gapped[size_t(c) + 1].push_back(s);
  // Per row state of the current start; a row whose stamp is older has none yet.
  std::vector<int> stamp(size_t(n), -1), gaps(size_t(n), 0), run(size_t(n), 0), lastGap(size_t(n), 0);
  int start = 1;
  while (start <= L - p.minLength) {
    double sum = 0, average = 0;
    int end = start - 1;
    int exceptions = 0;
    int maxGaps = 0;
    bool stopped = false;
    while (average <= p.maxAverage && end < L && !stopped) {
      ++end;
      sum += hx[size_t(end) - 1];
      average = sum / (end - start + 1);
      for (int s : gapped[size_t(end)]) {
        if (p.noGaps) {
          stopped = true;
          break;
        }
        if (stamp[size_t(s)] != start) {
          stamp[size_t(s)] = start;
          gaps[size_t(s)] = 0;
          run[size_t(s)] = 0;
          lastGap[size_t(s)] = 0;
        }
        const int g = ++gaps[size_t(s)];
        if (g > maxGaps) maxGaps = g;
        // Gaps of one row at columns 7, 8 and 10 give runs of 1, 2 and 1, so a stretch limit of 1
        // stops the segment at column 8.
        run[size_t(s)] = lastGap[size_t(s)] == end - 1 ? run[size_t(s)] + 1 : 1;
        lastGap[size_t(s)] = end;
        if (p.limitGaps && g > p.gapLimit) {
          stopped = true;
          break;
        }
        if (p.limitGapStretch && run[size_t(s)] > p.gapStretchLimit) {
          stopped = true;
          break;
        }
      }
      if (p.maxEntropyOn && hx[size_t(end) - 1] > p.maxEntropy) {
        // The counter advances only while exceptions are on: with 2 allowed, the third column
        // above the limit stops the segment.
        if (!p.exceptionsOn || ++exceptions > p.exceptions) stopped = true;
      }
    }
    int length = end - start + 1;
    // The column that broke a rule has already been added, so it is taken off again here.
    if (average > p.maxAverage || stopped) {
      --end;
      --length;
    }
    // The second test makes sure that the row with the most gaps still has minLength residues:
    // with a minimum of 15 and 2 gaps in one row, 17 columns pass and 16 do not.
    if (length >= p.minLength && length - maxGaps >= p.minLength) {
      found.push_back({start, end});
      // Where a rule stopped the segment, column end + 1 was the cause, so the search resumes
      // behind it: after region 5 to 24 it starts at 26.
      start = end + 2;
    } else {
      ++start;
    }
  }
  return found;
}

std::string consensus(const std::vector<std::string>& rows, const Region& r) {
  std::string out;
  for (int c = r.start; c <= r.end; ++c) {
    std::array<int, 128> count{};
    for (const std::string& s : rows) {
      const unsigned char ch = (unsigned char)s[size_t(c) - 1];
      if (ch >= 33 && ch <= 126) ++count[ch];
    }
    int best = 0;
    char pick = ' ';
    for (int ch = 33; ch <= 126; ++ch)
      if (count[size_t(ch)] > best) {
        best = count[size_t(ch)];
        pick = char(ch);
      }
    // '-' is code 45, so the scan alone would prefer a tied code from 33 to 44, such as '*'. A
    // column with nothing counted stays blank.
    if (best > 0 && count['-'] == best) pick = '-';
    out += pick;
  }
  return out;
}

namespace {

std::string streamDouble(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

std::vector<std::string> report(const ReportHeader& h, const Params& p, const std::vector<Region>& regions,
                                const std::vector<std::string>& rows, const std::vector<double>& hx, char dec) {
  std::vector<std::string> out;
  out.push_back(h.versionText);
  out.push_back("Conserved region search");
  out.push_back("Alignment file: " + h.fileName);
  out.push_back(h.dateTime);
  out.emplace_back();
  out.push_back("Minimum segment length (actual for each sequence): " + std::to_string(p.minLength));
  out.push_back("Maximum average entropy: " + streamDouble(p.maxAverage));
  std::string perPosition;
  if (p.maxEntropyOn) perPosition = "Maximum entropy per position: " + streamDouble(p.maxEntropy);
  if (p.exceptionsOn) perPosition += " with " + std::to_string(p.exceptions) + " exceptions allowed";
  out.push_back(perPosition);
  if (p.limitGaps) out.push_back("Gaps limited to " + std::to_string(p.gapLimit) + " per segment");
  if (p.limitGapStretch)
    out.push_back("Contiguous gaps limited to " + std::to_string(p.gapStretchLimit) + " in any segment");
  if (p.noGaps) out.push_back("No Gaps tolerated");
  out.emplace_back();
  out.push_back(std::to_string(regions.size()) + " conserved regions found");
  out.emplace_back();
  int number = 0;
  for (const Region& r : regions) {
    out.push_back("Region " + std::to_string(++number) + ": Position " + std::to_string(r.start) + " to " +
                  std::to_string(r.end));
    out.push_back("Consensus:");
    out.push_back(std::to_string(r.start) + " " + consensus(rows, r) + " " + std::to_string(r.end));
    out.emplace_back();
    out.push_back("Segment Length: " + std::to_string(r.end - r.start + 1));
    double sum = 0;
    for (int k = r.start; k <= r.end; ++k) sum += hx[size_t(k) - 1];
    out.push_back("Average entropy (Hx): " + plat::formatFloat("0.0000", sum / (r.end - r.start + 1), dec));
    for (int k = r.start; k <= r.end; ++k) {
      std::string pos = std::to_string(k);
      if (pos.size() < 8) pos.append(8 - pos.size(), ' ');
      out.push_back("Position " + pos + ": " + plat::formatFloat("0.0000", hx[size_t(k) - 1], dec));
    }
    out.emplace_back();
    out.emplace_back();
  }
  return out;
}

std::string fastaText(const std::vector<std::string>& titles, const std::vector<std::string_view>& residues,
                      const Region& r) {
  std::string out;
  for (size_t i = 0; i < titles.size() && i < residues.size(); ++i) {
    out += ">" + titles[i] + ": " + std::to_string(r.start) + " to " + std::to_string(r.end) + "\n";
    std::string_view s = residues[i];
    // Clamping keeps substr from throwing when a record ends before the region; its title is then
    // followed by an empty line.
    const size_t from = std::min(s.size(), size_t(r.start) - 1);
    out.append(s.substr(from, size_t(r.end - r.start + 1)));
    out += "\n";
  }
  return out;
}

}  // namespace conserved
