// The features-only view of a 20000 x 100000 alignment with 20 features per row, in the
// window itself: a full repaint of the visible rows at zoom 1:65536, one zoom step of the
// track bar (both directions), and the same full repaint of the plain residue view of the
// same window in the same run, with the ratio. Rows share a few texts (as copies of one
// another would), so the document stays small while every row reads 100000 columns.
// VELMORA_BENCH_ROWS sets another row count.
#include "benchproc.h"
#include "aligneditor/TAlignForm.h"
#include "documents/aligndocument.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kColumns = 100000, kFeatures = 20;

double msPer(int frames, const std::function<void(int)>& step) {
  QElapsedTimer t;
  t.start();
  for (int f = 0; f < frames; ++f) step(f);
  return double(t.nsecsElapsed()) / 1e6 / frames;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  QApplication app(argc, argv);
  const int rows = std::getenv("VELMORA_BENCH_ROWS") ? std::atoi(std::getenv("VELMORA_BENCH_ROWS")) : 20000;
  const int frames = 40;

  TAlignForm w(nullptr, -1, nullptr);
  w.resize(1860, 1090);
  w.show();
  std::mt19937 rng(5);
  std::vector<docs::SharedText> texts;
  for (int k = 0; k < 8; ++k) {
    std::string s(size_t(kColumns), 'A');
    for (auto& c : s) c = "ACGTACGT-N"[rng() % 10];
    texts.emplace_back(std::move(s));
  }
  QElapsedTimer built;
  built.start();
  for (int i = 0; i < rows; ++i) {
    w.doc.addSequence("seq" + std::to_string(i), texts[size_t(i) % texts.size()], "DNA", docs::ClassNucleotide);
    auto& a = w.doc[i].annotations;
    // Features spread over the row, some reversed, in no particular order.
    for (int k = 0; k < kFeatures; ++k) {
      docs::annotationStruct f;
      const int start = 1 + int(rng() % uint32_t(kColumns - 3000));
      const int len = 50 + int(rng() % 2900u);
      f.alignStart = k % 3 == 0 ? start + len : start;
      f.alignEnd = k % 3 == 0 ? start : start + len;
      f.trueStart = f.alignStart;
      f.trueEnd = f.alignEnd;
      f.shape = k % 4;
      f.color = int32_t(rng() & 0xFFFFFF);
      a.push_back(f);
    }
  }
  w.UpdateAlignmentLength();
  w.RepaintSequences();
  QApplication::processEvents();
  std::printf("alignment %d rows x %d columns, %d features per row (set up in %.0f ms)\n", rows, kColumns, kFeatures,
              double(built.nsecsElapsed()) / 1e6);

  auto fullRepaint = [&](int) {
    w.rowArea->invalidate(w.rowArea->rect());
    QApplication::processEvents();
  };
  // The plain residue view first, then the features-only view of the same window.
  fullRepaint(0);
  const double plain = msPer(frames, fullRepaint);
  std::printf("area %d columns x %d rows\n", w.visibleColumns, w.visibleRows);

  w.button("featOnlyButton")->click();
  auto* track = qobject_cast<QSlider*>(w.control("crunchTrack"));
  if (!track) return 1;
  track->setValue(0);
  QApplication::processEvents();
  std::printf("zoom %s, crunch factor %d\n", "1:65536", w.crunchFactor);
  fullRepaint(0);
  const double features = msPer(frames, fullRepaint);

  // Zoom steps between 1:65536 and 1:32768 and back, each painted before the next.
  const double zoom = msPer(frames, [&](int f) {
    track->setValue(f % 2 == 0 ? 1 : 0);
    QApplication::processEvents();
  });
  // And steps further in, where many more columns of every feature lie in view.
  track->setValue(8);
  QApplication::processEvents();
  const double zoomMid = msPer(frames, [&](int f) {
    track->setValue(f % 2 == 0 ? 9 : 8);
    QApplication::processEvents();
  });
  track->setValue(0);
  QApplication::processEvents();

  const double ratio = plain > 0 ? features / plain : 0;
  std::printf("full repaint, plain residue view:     %7.3f ms\n", plain);
  std::printf("full repaint, features only 1:65536:  %7.3f ms  (target < 16 ms: %s)\n", features,
              features < 16 ? "met" : "MISSED");
  summaryBound("alignment window repaint, features only at 1:65536", features, "ms", 16);
  std::printf("ratio features-only / residue view:   %7.2f   (target <= 1.5: %s)\n", ratio,
              ratio <= 1.5 ? "met" : "MISSED");
  summaryBound("features-only repaint / residue view repaint", ratio, "x", 1.5);
  std::printf("zoom step 1:65536 <-> 1:32768:        %7.3f ms  (target < 50 ms: %s)\n", zoom,
              zoom < 50 ? "met" : "MISSED");
  summaryBound("zoom step 1:65536 <-> 1:32768", zoom, "ms", 50);
  std::printf("zoom step 1:256 <-> 1:128:            %7.3f ms  (target < 50 ms: %s)\n", zoomMid,
              zoomMid < 50 ? "met" : "MISSED");
  summaryBound("zoom step 1:256 <-> 1:128", zoomMid, "ms", 50);
  w.doc.modified = false;
  return 0;
}
