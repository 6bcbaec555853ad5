// The contig review commands on 2000 rows x 50 kb: minimizing including '?' and stripping
// columns with 1000 removable gap columns, each beside copying every row's text once; a
// jump from the first row to a hit in the last row and the low-quality scan of all rows,
// each beside one plain pass over the same bytes. No other tool runs these commands, so
// the figures stand against a copy and a pass in the same process.
#include "benchproc.h"
#include "contiggen.h"
#include "contigwin/contigreview.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Rows of `length` bases with a gap column after every 50th base.
void fill(contig::ContigDocument& doc, int rows, size_t length) {
  std::mt19937 rng(11);
  for (int i = 0; i < rows; ++i) {
    auto r = std::make_unique<contig::seqStruct>();
    r->title = "contig" + std::to_string(i + 1);
    contiggen::fillContig(*r, rng, length, 4, 600);
    const std::string bases = r->seqData.sequence.str();
    std::string text, q(1, char(0));
    for (size_t k = 0; k < bases.size(); ++k) {
      text += bases[k];
      q += char(40);
      if (k % 50 == 49) {
        text += '-';
        q += char(contig::kNoQuality);
      }
    }
    r->seqData.sequence = std::move(text);
    r->columnQualities = std::move(q);
    doc.addRow(std::move(r));
  }
  doc.updateAlignmentLength();
}

double copyRows(const contig::ContigDocument& doc) {
  const auto t = Clock::now();
  std::vector<std::string> copies;
  copies.reserve(size_t(doc.rowCount()));
  for (int i = 0; i < doc.rowCount(); ++i) copies.emplace_back(doc.row(i).seqData.sequence.view());
  return msSince(t);
}

// One pass over every row's text and column qualities.
double plainPass(const contig::ContigDocument& doc, long& sink) {
  const auto t = Clock::now();
  long s = 0;
  for (int i = 0; i < doc.rowCount(); ++i) {
    for (char c : doc.row(i).seqData.sequence.view()) s += c == '-';
    for (char c : doc.row(i).columnQualities.view()) s += static_cast<unsigned char>(c) < 20;
  }
  sink += s;
  return msSince(t);
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 2000;
  const size_t length = 50000;
  long sink = 0;
  for (bool withQuestion : {true, false}) {
    contig::ContigDocument doc;
    fill(doc, rows, length);
    const double copy = copyRows(doc);
    const auto t = Clock::now();
    const auto columns = withQuestion ? contigreview::emptyColumns(doc, true) : contigreview::gapColumns(doc);
    contigreview::removeColumns(doc, columns, nullptr);
    const double ms = msSince(t);
    std::printf("%s on %d x 50 kb, %zu columns: %.1f ms, copying every row %.1f ms, ratio %.2f (target <= 3)\n",
                withQuestion ? "minimize including '?'" : "strip columns containing gaps", rows, columns.size(), ms,
                copy, ms / copy);
    summaryBound(std::string(withQuestion ? "minimize including '?'" : "strip columns containing gaps") + ", " +
                     std::to_string(rows) + " x 50 kb / copying every row",
                 ms / copy, "x", 3, benchFmt("copy %.1f ms", copy));
  }
  contig::ContigDocument doc;
  fill(doc, rows, length);
  const double pass = plainPass(doc, sink);
  // The only low base: the last row's last base column (its last column is a gap).
  const int last = doc.rowCount() - 1;
  const auto lastText = doc.row(last).seqData.sequence.view();
  size_t lastBase = lastText.size();
  while (lastBase > 1 && contig::isGapChar(lastText[lastBase - 1])) --lastBase;
  doc.row(last).columnQualities.edit()[lastBase] = 0;
  std::array<int32_t, 10> levels{};
  levels[0] = 1;
  auto t = Clock::now();
  const auto hit = contigreview::findDifference(doc, 6, levels, 0, 0);
  const double jump = msSince(t);
  std::printf("jump from row 1 to row %d: %s, %.1f ms, plain pass %.1f ms, ratio %.2f (target <= 3)\n", last + 1,
              hit.found ? "found" : "not found", jump, pass, jump / pass);
  summaryBound("jump to the next difference over " + std::to_string(rows) + " rows / plain pass", jump / pass, "x", 3,
               benchFmt("plain pass %.1f ms", pass));
  contigreview::ScanSettings s;
  t = Clock::now();
  const std::string report = contigreview::lowQualityReport(doc, s, false, {"v", "bench.caf", "now"});
  const double scan = msSince(t);
  std::printf("low-quality scan of %d rows: %.1f ms (%zu bytes), plain pass %.1f ms, ratio %.2f (target <= 3)\n", rows,
              scan, report.size(), pass, scan / pass);
  summaryBound("low-quality scan of " + std::to_string(rows) + " rows / plain pass", scan / pass, "x", 3,
               benchFmt("plain pass %.1f ms", pass));
  return sink == 42 ? 1 : 0;
}
