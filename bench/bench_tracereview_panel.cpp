// Trace review panels: one panel's repaint at 1600 px through the shared curve code, and a
// synchronised scroll over 10 stacked panels, on Biopython's 3730.ab1 with a phd file made
// from its own calls. Baseline in the same run: the same visible samples drawn as plain
// QPainter polylines (every sample a point), the way a painter without the curve code would.
#include "benchproc.h"
#include "contig/contigdocument.h"
#include "tracereview/TtracePanelForm.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/reviewhost.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;
const char* const kSample = "/usr/share/doc/python-biopython-doc/Tests/Abi/3730.ab1.gz";

// One object serves as host to both the forms and the document. The bases are constructed before
// doc, so handing it this is valid. Undo is stubbed out because the bench only paints and scrolls.
struct Host : tracereview::ReviewHost, contig::ContigHost {
  contig::ContigDocument doc{nullptr, this};
  contig::ContigDocument& contigDocument() override { return doc; }
  void undoFromReview() override {}
  bool undoEnabled() const override { return false; }
  uint32_t baseColour(unsigned char c) const override { return c == 'A' ? 0x8000 : c == 'C' ? 0xFF0000 : 0xFF; }
};

// Returns the smallest round mean in milliseconds. The index passed to f restarts at 0 in each
// round, so all rounds go through the same scroll positions and can be compared.
template <class F>
double bestMs(int rounds, int reps, F f) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i) f(i);
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / reps);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string abi = dir.path().toStdString() + "/3730.ab1";
  {
    QProcess z;
    z.setStandardOutputFile(QString::fromStdString(abi));
    z.start("gzip", {"-dc", kSample});
    if (!z.waitForFinished(-1) || z.exitCode() != 0) {
      std::printf("3730.ab1 sample not installed (python-biopython-doc)\n");
      summaryLine("trace panel repaint", "sample 3730.ab1 unavailable", "-", "-", "-", "-");
      return 0;
    }
  }
  // the phd file from the trace's own calls, read once through a throwaway panel
  Host host;
  std::string calls;
  std::vector<uint32_t> peaks;
  {
    // The probe lives only in this block: its calls and peaks are copied out and it is gone before
    // the measured form is built.
    tracereview::TtracePanelForm probe(nullptr, &host);
    probe.ReadAbiFile(abi);
    calls = probe.trace.calledSequence;
    peaks = probe.trace.peakPositions;
  }
  // A phd line needs both a call and a peak, so the shorter list sets the length of the file, the
  // track and the reads.
  const size_t n = std::min(calls.size(), peaks.size());
  const std::string phd = dir.path().toStdString() + "/3730.ab1.phd.1";
  {
    std::ofstream f(phd);
    f << "BEGIN_SEQUENCE 3730\nBEGIN_DNA\n";
    // The cast matters because tolower is undefined for a negative char.
    for (size_t i = 0; i < n; ++i) f << char(std::tolower(static_cast<unsigned char>(calls[i]))) << " 30 " << peaks[i] << "\n";
    f << "END_DNA\nEND_SEQUENCE\n";
  }
  constexpr int kReads = 10;
  const std::string track = calls.substr(0, n);
  host.doc.addSequence("Contig1", docs::SharedText(track));
  contig::seqStruct& row = host.doc.row(0);
  row.editTrack = docs::SharedText(track);
  row.trackQualities = contig::qualityArray(n, 30);
  row.resizeReads(kReads);
  for (int k = 0; k < kReads; ++k) {
    row.readNames[size_t(k)] = "read" + std::to_string(k);
    row.readSeqs[size_t(k)] = track;
    // All ten reads name the same two files, so the panels carry equal work and any of them can
    // stand for the rest.
    row.chromatFiles[size_t(k)] = abi;
    row.phdFiles[size_t(k)] = phd;
    row.paddedStart[size_t(k)] = 1;
    // Columns are 1-based and inclusive: with n = 1000 a read covers 1 to 1000, the whole track.
    row.paddedEnd[size_t(k)] = int32_t(n);
  }
  tracereview::TtraceSummaryForm w(nullptr, &row, &host);
  w.setSlotCount(kReads);
  w.ready = true;
  w.resize(1640, 2400);
  w.show();
  w.LayoutContigMap();
  w.contigPanelResize();
  // The mask has one byte per read, and ten ones ask for all the panels. The count checked next
  // guards the use of panels[0] and keeps the scroll figure from covering fewer panels than it
  // states.
  w.ShowTracePanels(std::vector<uint8_t>(kReads, 1));
  if (w.openReads.size() != size_t(kReads)) {
    std::printf("panels did not open\n");
    return 0;
  }
  tracereview::TtracePanelForm* p = w.panels[0];
  p->resize(1600, p->height());
  p->LayoutStrips();
  // Read only after the resize and layout above, since the scroll positions below are taken modulo
  // this range.
  const int maxScroll = p->horizScroll->maximum();

  const double paint = bestMs(7, 50, [&](int i) {
    // With signals blocked, moving the bar runs no connected handler, so the time is that of the
    // one explicit DrawPanel.
    p->horizScroll->blockSignals(true);
    // The stride spreads the repaints along the trace and wraps: with a maximum of 15000, i = 15
    // gives 14955 and i = 16 gives 952. The max with 1 avoids a modulo by zero when there is
    // nothing to scroll.
    p->horizScroll->setValue((i * 997) % std::max(1, maxScroll));
    p->horizScroll->blockSignals(false);
    p->DrawPanel();
  });
  // baseline: the visible samples of the four channels as full polylines
  QImage img(1600, std::max(1, p->traceImage.height()), QImage::Format_RGB32);
  const double plain = bestMs(7, 50, [&](int i) {
    img.fill(Qt::white);
    QPainter g(&img);
    // Same stride as the panel's loop, so both sides draw the same stretches of trace.
    const int scroll = (i * 997) % std::max(1, maxScroll);
    for (int k = 0; k < 4; ++k) {
      const auto& s = p->trace.traces[size_t(k)];
      QPolygon poly;
      // Takes one point per sample, at most 1600 per channel, and stops early where the trace
      // ends.
      for (int64_t u = scroll; u < int64_t(s.size()) && u - scroll < 1600; ++u)
        poly << QPoint(int(u - scroll) + p->leftMargin, p->plotBottom - int(s[size_t(u)] / p->yScale));
      g.drawPolyline(poly);
    }
  });
  w.syncScrolling = true;
  w.setCurrentPanel(p);
  // Signals stay on here, because the handlers behind the scroll bar are what is being timed.
  // QScrollBar emits valueChanged only when the value differs, hence a new position on each
  // repetition.
  const double sync = bestMs(5, 20, [&](int i) { p->horizScroll->setValue((i * 1499) % std::max(1, maxScroll)); });
  // The same panel with its trace eight times as long (samples, peaks and calls tiled):
  // the repaint should not grow with the read.
  w.syncScrolling = false;
  {
    // A reference, so the tiling below changes the very trace that the panel draws.
    auto& t = p->trace;
    const uint32_t samples = uint32_t(t.traces[0].size());
    // Copies of the original peaks and calls are needed because the loop appends to both: pushing
    // into a vector while iterating over it would invalidate the iterators.
    const auto peaks0 = t.peakPositions;
    const std::string calls0 = p->abiBases;
    for (int copy = 1; copy < 8; ++copy) {
      for (int k = 0; k < 4; ++k) {
        // Only the first samples entries are taken, as the channel grows with each pass and
        // copying all of it would double it instead. The separate vector is needed because insert
        // may not take a range from its own container.
        const std::vector<int32_t> one(t.traces[size_t(k)].begin(), t.traces[size_t(k)].begin() + samples);
        t.traces[size_t(k)].insert(t.traces[size_t(k)].end(), one.begin(), one.end());
      }
      // Peaks move with their copy: with 1000 samples, a peak at 20 lands at 2020 in copy 2.
      for (uint32_t q : peaks0) t.peakPositions.push_back(q + samples * uint32_t(copy));
      p->abiBases += calls0;
    }
    // The counts are stored apart from the vectors and have to be brought into line before the
    // next layout.
    for (int k = 0; k < 4; ++k) t.traceCounts[size_t(k)] = uint32_t(t.traces[size_t(k)].size());
    t.baseCount = uint32_t(t.peakPositions.size());
    t.calledSequence = p->abiBases;
  }
  // Laid out again before the maximum is read, so that the positions below are drawn from the
  // longer trace's range.
  p->LayoutStrips();
  const int maxLong = p->horizScroll->maximum();
  const double paintLong = bestMs(7, 50, [&](int i) {
    p->horizScroll->blockSignals(true);
    p->horizScroll->setValue((i * 7919) % std::max(1, maxLong));
    p->horizScroll->blockSignals(false);
    p->DrawPanel();
  });
  std::printf("panel repaint at 1600 px: %.2f ms (limit 4), plain polylines %.2f ms, ratio %.2fx\n", paint, plain,
              plain / paint);
  summaryBound("trace panel repaint at 1600 px", paint, "ms", 4, benchFmt("plain polylines %.2f ms", plain));
  // The long trace's time is printed for comparison with the first figure and has no limit of its
  // own.
  std::printf("  trace 8x as long (%zu samples): %.2f ms\n", p->trace.traces[0].size(), paintLong);
  std::printf("synchronised scroll over %d panels: %.2f ms (limit 16)\n", kReads, sync);
  summaryBound("synchronised scroll over " + std::to_string(kReads) + " trace panels", sync, "ms", 16);
  return 0;
}
