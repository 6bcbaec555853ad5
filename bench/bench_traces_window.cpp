// Repaint of the trace window's 1600 x 400 trace area at every horizontal scale and zoom,
// on 3730.ab1 (Biopython's sample) and on a synthetic trace of 500,000 samples made of
// 3730.ab1 repeated (the same picture, 30 times longer), scrolling one step per frame;
// beside the same frames drawn as one full polyline of every visible sample with plain
// QPainter calls. A noisy sine of 500,000 samples, whose every column is a tall bar, shows
// the dense extreme. Figures are per frame: the mean of 16 frames, the quickest of two rounds.
#include "benchproc.h"
#include "traces/TABIForm.h"
#include "traces/tracefile.h"
#include "traces/traceview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string sample3730() {
  QProcess p;
  p.start("gzip", {"-dc", "/usr/share/doc/python-biopython-doc/Tests/Abi/3730.ab1.gz"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

// The short trace repeated until it holds n samples, with its peaks and bases.
traces::TraceRecord repeated(const traces::TraceRecord& s, int n) {
  traces::TraceRecord t = s;
  const uint32_t len = s.traceCounts[0];
  for (int c = 0; c < 4; ++c) {
    auto& ch = t.traces[size_t(c)];
    ch.resize(size_t(n));
    for (int u = 0; u < n; ++u) ch[size_t(u)] = s.traces[size_t(c)][size_t(uint32_t(u) % len)];
    t.traceCounts[size_t(c)] = uint32_t(n);
  }
  t.peakPositions.clear();
  t.calledSequence.clear();
  for (uint32_t start = 0; start + len <= uint32_t(n); start += len)
    for (size_t i = 0; i < s.peakPositions.size() && i < s.calledSequence.size(); ++i) {
      t.peakPositions.push_back(start + s.peakPositions[i]);
      t.calledSequence += s.calledSequence[i];
    }
  t.calledSequenceRC = traces::ReverseComplementText(t.calledSequence);
  t.editableSequence = t.calledSequence;
  t.editableSequenceRC = t.calledSequenceRC;
  t.shownSequence = t.calledSequence;
  return t;
}

traces::TraceRecord noisySine(int n) {
  traces::TraceRecord t;
  for (int c = 0; c < 4; ++c) {
    t.traces[size_t(c)].resize(size_t(n));
    for (int u = 0; u < n; ++u)
      t.traces[size_t(c)][size_t(u)] = int(600 + 500 * std::sin(u * 0.3 + c) + int(int64_t(u) * 7919 % 61));
    t.traceCounts[size_t(c)] = uint32_t(n);
  }
  t.traceMax = 1200;
  t.baseOrder = "GATC";
  for (int i = 0; i * 12 + 6 < n; ++i) t.peakPositions.push_back(uint32_t(i * 12 + 6));
  t.calledSequence.assign(t.peakPositions.size(), 'A');
  for (size_t i = 0; i < t.calledSequence.size(); ++i) t.calledSequence[i] = "GATC"[i % 4];
  t.calledSequenceRC = traces::ReverseComplementText(t.calledSequence);
  t.editableSequence = t.calledSequence;
  t.editableSequenceRC = t.calledSequenceRC;
  t.shownSequence = t.calledSequence;
  return t;
}

struct Figures {
  double worst = 0, mean = 0, reference = 0;
  double worstScale = 0, worstZoom = 0;
  std::vector<double> perConfig;  // ms per frame, scale-major
  std::vector<bool> filled;       // the trace reaches across the area
};

Figures run(TABIForm& form, const char* name) {
  Figures f;
  int configs = 0;
  const int frames = 16;
  for (int s = 0; s < 9; ++s)
    for (int z = 0; z < 7; ++z) {
      form.setHorizontalScale(s);
      form.setZoom(z);
      // The machine is shared: each configuration runs two rounds and keeps the quickest.
      QElapsedTimer clock;
      double ms = 1e9;
      for (int round = 0; round < 2; ++round) {
        clock.start();
        for (int k = 0; k < frames; ++k) {
          form.horizScroll->blockSignals(true);
          form.horizScroll->setValue(std::min(form.horizScroll->maximum(), 1000 + 7 * k));
          form.horizScroll->blockSignals(false);
          form.PaintTrace();
        }
        ms = std::min(ms, double(clock.nsecsElapsed()) / 1e6 / frames);
      }
      // Reference: every visible sample of the four channels as one polyline each.
      QImage img(form.traceImage.size(), QImage::Format_RGB32);
      std::vector<traces::Point> pts;
      clock.start();
      for (int k = 0; k < frames; ++k) {
        img.fill(Qt::white);
        QPainter p(&img);
        for (int c = 0; c < 4; ++c) {
          traces::curvePoints(form.trace, form.view, c, std::min(form.horizScroll->maximum(), 1000 + 7 * k),
                              img.width(), pts, true);
          p.drawPolyline(reinterpret_cast<const QPoint*>(pts.data()), int(pts.size()));
        }
      }
      const double ref = double(clock.nsecsElapsed()) / 1e6 / frames;
      if (ms > f.worst) f.worst = ms, f.worstScale = form.view.horizontalScale, f.worstZoom = form.view.zoom;
      f.mean += ms;
      f.perConfig.push_back(ms);
      f.filled.push_back(traces::sampleOffset(form.view, form.trace.traceCounts[0]) >= form.traceImage.width());
      f.reference += ref;
      ++configs;
    }
  f.mean /= configs;
  f.reference /= configs;
  std::printf("%-24s worst %.2f ms/frame (scale %g, zoom %g), mean %.2f ms/frame; full polyline reference mean %.2f "
              "ms/frame\n",
              name, f.worst, f.worstScale, f.worstZoom, f.mean, f.reference);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  TABIForm form(nullptr, nullptr);
  form.resize(1600, 600);
  form.show();
  QApplication::processEvents();
  // Trace area 400 high: the client less tool panel, strip, scroll bar.
  const int extra = form.height() - form.clientHeight();
  form.resize(1600, 400 + TABIForm::kToolPanelHeight + TABIForm::kStripHeight + 1 +
                        form.horizScroll->sizeHint().height() + extra);
  QApplication::processEvents();
  const std::string bytes = sample3730();
  if (bytes.empty()) {
    std::printf("python-biopython-doc's 3730.ab1 is not installed\n");
    summaryLine("trace window frame", "sample 3730.ab1 unavailable", "-", "-", "-", "-");
    return 0;
  }
  traces::TraceRead r = traces::readAnyTrace(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "3730.ab1");
  if (!r.ok) return 1;
  form.trace = r.record;
  form.LayoutTraceWindow();
  std::printf("trace area %d x %d\n", form.traceImage.width(), form.traceImage.height());
  const traces::TraceRecord sample = form.trace;
  const Figures a = run(form, "3730.ab1 (16302 samples)");
  form.trace = repeated(sample, 500000);
  form.LayoutTraceWindow();
  const Figures b = run(form, "3730.ab1 x30 (500000)");
  std::printf("long / short: worst frame %.2f, mean %.2f; limit 4 ms and 1.2x\n", b.worst / a.worst,
              b.mean / a.mean);
  summaryBound("trace window frame, 3730.ab1, worst", a.worst, "ms", 4, benchFmt("polyline mean %.2f ms", a.reference));
  summaryBound("trace window frame, 500000 samples, worst", b.worst, "ms", 4, benchFmt("polyline mean %.2f ms", b.reference));
  // Where the short trace also reaches across the area both frames hold the same picture.
  double longFilled = 0, shortFilled = 0, sumLong = 0, sumShort = 0;
  for (size_t k = 0; k < a.perConfig.size(); ++k)
    if (a.filled[k]) {
      longFilled = std::max(longFilled, b.perConfig[k]);
      shortFilled = std::max(shortFilled, a.perConfig[k]);
      sumLong += b.perConfig[k];
      sumShort += a.perConfig[k];
    }
  std::printf("where both fill the area: worst frame long %.2f / short %.2f ms = %.2f; summed %.2f\n", longFilled,
              shortFilled, longFilled / shortFilled, sumLong / sumShort);
  summaryBound("trace window worst frame, 500000 / 16302 samples where both fill the area", longFilled / shortFilled, "x",
               1.2);
  form.trace = noisySine(500000);
  form.LayoutTraceWindow();
  run(form, "noisy sine (500000)");
  return 0;
}
