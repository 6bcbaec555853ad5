// Printing 3730.ab1 (Biopython's sample, 16302 samples) to PDF at 100 % from a fresh trace
// window process, beside EMBOSS abiview drawing the same file as a PDF graph in the same run;
// and the copy of the last page as a recorded picture (the earlier pages walked without drawing)
// against the whole print.
#include "benchproc.h"
#include "platform/app.h"
#include "platform/forms.h"
#include "platform/metafile.h"
#include "platform/printer.h"
#include "traces/TABIForm.h"
#include "traces/TpageCopy.h"
#include "traces/tracepage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

// Child: open the trace in a window and print it; with copy, then copy its last page as a picture.
// Milliseconds on the monotonic clock, comparable between the bench and its child.
double monoMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int child(const char* ab1, const char* pdf, bool copy, double spawnedAt) {
  // Where the process's time goes: each step's end, from the moment the bench started it.
  std::vector<double> marks{monoMs() - spawnedAt};
  auto mark = [&] { marks.push_back(monoMs() - spawnedAt); };
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // As the program does first thing.
  plat::warmUpFonts();
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  mark();
  QElapsedTimer clock;
  clock.start();
  TABIForm form(nullptr, nullptr);
  form.resize(1000, 300);
  mark();
  form.show();
  QApplication::processEvents();
  // As the program does once its first window has been painted.
  plat::Printer::warmUp();
  mark();
  if (!form.ReadAbiFile(ab1)) return 2;
  const double openMs = clock.nsecsElapsed() / 1e6;
  mark();
  // The first print of a process sets the printer up: part of what the user waits for.
  clock.restart();
  plat::Printer::get().setPdfFile(pdf);
  const double setupMs = clock.nsecsElapsed() / 1e6;
  mark();
  form.PrintTrace();
  const double printMs = clock.nsecsElapsed() / 1e6;
  mark();
  if (!QFileInfo(QString::fromLocal8Bit(pdf)).isFile()) return 3;
  if (!copy) {
    std::printf("%.3f %.3f %.3f", openMs, printMs, setupMs);
    for (double m : marks) std::printf(" %.3f", m);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
  }

  // The last page copied as a recorded picture through the command, the prompt answered.
  struct LastPage : plat::ModalDriver {
    int run(QDialog& d) override {
      auto& p = dynamic_cast<TpageCopy&>(d);
      p.pNumBox->setCurrentIndex(p.pNumBox->count() - 1);
      p.Button1Click();
      return plat::mrOk;
    }
  } lastPage;
  plat::setModalDriver(&lastPage);
  auto copyLastPage = [&] {
    QElapsedTimer c;
    c.start();
    form.CopyasMetafile1Click();
    return c.nsecsElapsed() / 1e6;
  };
  const double lastPageMs = copyLastPage();
  const double againMs = copyLastPage();
  plat::setModalDriver(nullptr);
  // The same layout on the screen's page, for the walk alone.
  const traces::PageFonts fonts = traces::pageFonts(form.seqFont, form.printFont);
  QImage img(1, 1, QImage::Format_RGB32);
  const traces::PageFontMeasures m = traces::measureFonts(fonts, &img);
  traces::PageDevice screen;
  screen.width = 1024;
  screen.height = 768;
  screen.picture = true;
  const traces::PageLayout l = traces::layoutPage(screen, m, form.printXScale, form.printYScale, form.trace.traceMax,
                                                  form.trace.traceCounts[0]);
  traces::PageSource s;
  s.channels = &form.trace.traces;
  s.pointCount = form.trace.traceCounts[0];
  s.bases = form.trace.shownSequence;
  s.peaks = &form.trace.peakPositions;
  // The parts of a copy: recording the page (layout and walk) and the clipboard's formats.
  QElapsedTimer part;
  part.start();
  QPrinter& dev = plat::Printer::get().device();
  traces::PageDevice printer;
  printer.width = dev.width();
  printer.height = dev.height();
  printer.dpiX = dev.logicalDpiX();
  printer.dpiY = dev.logicalDpiY();
  plat::Metafile picture(traces::picturePageSize(printer, 96, 96, QSize(1024, 768)), 96, 96, true);
  {
    const traces::PageFontMeasures pm = traces::measureFonts(fonts, &picture);
    const traces::PageLayout pl = traces::layoutPage(screen, pm, form.printXScale, form.printYScale,
                                                     form.trace.traceMax, form.trace.traceCounts[0]);
    QPainter p(&picture);
    traces::PainterPageSink sink(p, fonts);
    traces::walkPages(pl, pm, s, sink, pl.pages, pl.pages);
  }
  const double recordMs = part.nsecsElapsed() / 1e6;
  part.restart();
  picture.copyToClipboard();
  const double clipboardMs = part.nsecsElapsed() / 1e6;
  // A paste that asks for the picture as SVG, then as PNG: made then.
  part.restart();
  const QMimeData* pasted = QGuiApplication::clipboard()->mimeData();
  if (!pasted || pasted->data(QStringLiteral("image/svg+xml")).isEmpty()) return 4;
  const double svgMs = part.nsecsElapsed() / 1e6;
  part.restart();
  if (pasted->data(QStringLiteral("image/png")).isEmpty()) return 4;
  const double pngMs = part.nsecsElapsed() / 1e6;
  // The walk alone, its last page drawn into nothing.
  struct Null : traces::PageSink {
    void text(int, int, Font, uint32_t, std::string_view) override {}
    void frame(const QPoint&, const QPoint&, int) override {}
    void line(const QPoint&, const QPoint&, int) override {}
    void triangle(const QPoint&, const QPoint&, const QPoint&, uint32_t) override {}
    void curve(const std::vector<QPoint>&, uint32_t, int) override {}
    void newPage() override {}
  } none;
  clock.restart();
  traces::walkPages(l, m, s, none, l.pages, l.pages);
  const double walkMs = clock.nsecsElapsed() / 1e6;
  std::printf("%.3f %.3f %.3f %.4f %d %.3f %.3f %.3f %.3f %.3f\n", openMs, printMs, lastPageMs, walkMs, l.pages, againMs,
              recordMs, clipboardMs, svgMs, pngMs);
  return 0;
}

double runProcess(const QString& program, const QStringList& args, QString* out = nullptr) {
  QElapsedTimer clock;
  clock.start();
  QProcess p;
  QStringList a = args;
  if (a.value(0) == QLatin1String("--child")) a.insert(1, QString::number(monoMs(), 'f', 3));
  p.start(program, a);
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    if (program == QLatin1String("abiview")) return kNoFigure;  // the reference failed: its rows say so
    std::exit(1);
  }
  if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
  return clock.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child")
    return child(argv[3], argv[4], argc == 6, std::atof(argv[2]));
  QProcess gz;
  gz.start("gzip", {"-dc", "/usr/share/doc/python-biopython-doc/Tests/Abi/3730.ab1.gz"});
  if (!gz.waitForFinished(60000) || gz.exitCode() != 0) {
    std::printf("python-biopython-doc's 3730.ab1 is not installed\n");
    summaryLine("print 3730.ab1 to PDF", "sample 3730.ab1 unavailable", "-", "-", "-", "-");
    return 0;
  }
  QTemporaryDir dir;
  const QString ab1 = dir.filePath("3730.ab1");
  {
    QFile f(ab1);
    f.open(QIODevice::WriteOnly);
    f.write(gz.readAllStandardOutput());
  }
  const int rounds = 5;  // each a fresh process; the median damps a shared machine's noise
  std::vector<double> oursRecord, oursClip, oursSvg, oursPng;
  std::vector<double> ours, oursOpen, oursSetup, oursPrint, oursLast, oursAgain, oursWalk, theirs;
  int pages = 0;
  const bool haveAbiview = haveProgram("abiview");
  // The steps of our process: to main, QApplication, window, first paint, read, printer, print, exit.
  constexpr int kSteps = 8;
  std::array<std::vector<double>, kSteps> steps;
  for (int i = 0; i < rounds; ++i) {
    QString out;
    const QString pdf = dir.filePath(QStringLiteral("ours%1.pdf").arg(i));
    ours.push_back(runProcess(QString::fromLocal8Bit(argv[0]), {"--child", ab1, pdf}, &out));
    double open = 0, print = 0, last = 0, walk = 0, again = 0;
    double setup = 0;
    std::array<double, kSteps> at{};
    std::sscanf(out.toLocal8Bit().constData(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &open, &print, &setup, &at[0],
                &at[1], &at[2], &at[3], &at[4], &at[5], &at[6]);
    at[7] = ours.back();
    for (int k = 0; k < kSteps; ++k) steps[size_t(k)].push_back(at[size_t(k)] - (k ? at[size_t(k - 1)] : 0));
    oursPrint.push_back(print);
    oursOpen.push_back(open);
    oursSetup.push_back(setup);
    // The copies in a process of their own, after a print as a user would.
    runProcess(QString::fromLocal8Bit(argv[0]), {"--child", ab1, pdf, "copy"}, &out);
    double record = 0, clip = 0, svg = 0, png = 0;
    std::sscanf(out.toLocal8Bit().constData(), "%lf %lf %lf %lf %d %lf %lf %lf %lf %lf", &open, &print, &last, &walk,
                &pages, &again, &record, &clip, &svg, &png);
    oursRecord.push_back(record);
    oursClip.push_back(clip);
    oursSvg.push_back(svg);
    oursPng.push_back(png);
    oursLast.push_back(last);
    oursWalk.push_back(walk);
    oursAgain.push_back(again);
    if (haveAbiview)
      theirs.push_back(runProcess("abiview", {"-infile", ab1, "-graph", "pdf", "-goutfile",
                                              dir.filePath(QStringLiteral("theirs%1").arg(i)), "-outseq",
                                              dir.filePath(QStringLiteral("theirs%1.fasta").arg(i)), "-auto"}));
  }
  const QFileInfo a(dir.filePath("ours0.pdf")), b(dir.filePath("theirs0.pdf"));
  std::printf("3730.ab1, 16302 samples, 100 %% scaling, fresh process per run, median of %d\n", rounds);
  std::printf("  velmora whole process (window, read, print %d pages): %8.1f ms  (PDF %lld bytes)\n", pages,
              median(ours), static_cast<long long>(a.size()));
  // abiview not installed: 0, "unavailable"; a run of it that failed: no figure, "failed".
  const double abiview = haveAbiview ? benchMedian(theirs) : 0;
  std::printf("  abiview -graph pdf whole process:                   %s  (PDF %lld bytes)\n",
              referenceText("%8.1f ms", abiview).c_str(), static_cast<long long>(b.size()));
  if (std::isfinite(abiview) && abiview > 0) {
    // The machine's speed drifts between rounds; each round runs both, so the ratio within a
    // round is the steadier figure.
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / theirs[i]);
    std::printf("  ratio velmora / abiview: %.2f (of the medians), %.2f (median of the %d rounds' ratios)\n",
                median(ours) / abiview, median(ratios), rounds);
  }
  summaryRatio("print 3730.ab1 to PDF, whole fresh process", median(ours) / 1000, "abiview -graph pdf", abiview / 1000,
               1.0);
  std::printf("  in the process: window and read %.1f ms; first print %.1f ms, of which the printer's set-up %.1f ms\n",
              median(oursOpen), median(oursPrint), median(oursSetup));
  std::printf("  steps (median ms): to main %.1f, QApplication %.1f, window %.1f, first paint %.1f, read %.1f,"
              " printer %.1f, print %.1f, exit %.1f\n",
              median(steps[0]), median(steps[1]), median(steps[2]), median(steps[3]), median(steps[4]),
              median(steps[5]), median(steps[6]), median(steps[7]));
  std::printf("  last page copied as a recorded picture (EMF made, SVG and PNG offered): %.2f ms (%.3f of the print), again in the same process %.2f ms (%.3f)\n",
              median(oursLast), median(oursLast) / median(oursPrint), median(oursAgain),
              median(oursAgain) / median(oursPrint));
  std::printf("  of a copy: recording the last page %.2f ms (%.3f of the print); onto the clipboard %.2f ms;"
              " a paste asking for SVG %.2f ms, then for PNG %.2f ms\n",
              median(oursRecord), median(oursRecord) / median(oursPrint), median(oursClip), median(oursSvg),
              median(oursPng));
  std::printf("  the walk over all samples, drawing into nothing: %.3f ms (%.4f of the print)\n", median(oursWalk),
              median(oursWalk) / median(oursPrint));
  return 0;
}
