// Graphic view output.
// Printing: 1200 protein rows x 2000 columns (a size prettyplot draws in about a minute) and
// 2000 x 2000, shaded, 10 point, Letter, printed to PDF by a fresh process through the view's
// "&Print", beside EMBOSS prettyplot drawing the same alignment to PDF (at 2000 rows only
// with VELMORA_BENCH_LARGE=1); both page counts are printed.
// Rich text: 2000 protein rows x 20000 columns, shaded with BLOSUM62, exported in a fresh
// process; the export's memory above the prepared view and its time beside writing a file
// of the same size with the same atomic save.
//
//   bench_graphicview_output                  the table
//   bench_graphicview_output --rtf <out>      one export; prints seconds and memory
//   bench_graphicview_output --print <fasta> <pdf>   one print run; prints seconds and pages
#include "benchproc.h"
#include "graphicview/TgrViewForm.h"
#include "platform/printer.h"

#include <QApplication>
#include <QPrinter>
#include "graphicview/rtfexport.h"
#include "graphicview/viewmodel.h"
#include "platform/folders.h"
#include "platform/forms.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

// The alignment window's own default calculation set: gaps are counted, so the view asks
// no question about ignored characters.
constexpr const char* kIncluded = "ABCDEFGHIJKLMNOPQRSTUVWXYZ~-.";

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long statusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

// The peak from here on: the kernel forgets the earlier one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

graphicview::ViewModel alignment(int rows, int cols) {
  std::mt19937 rng(70);
  const char aa[] = "ACDEFGHIKLMNPQRSTVWY";
  std::string base(size_t(cols), 'A');
  for (char& c : base) c = aa[rng() % 20];
  docs::GraphicRows g;
  for (int r = 0; r < rows; ++r) {
    std::string s = base;
    for (int k = 0; k < cols / 3; ++k) s[rng() % size_t(cols)] = "ACDEFGHIKLMNPQRSTVWY-"[rng() % 21];
    docs::GraphicRow row;
    row.title = "seq" + std::to_string(r);
    row.residueClass = 0;
    row.residues = docs::SharedText(std::move(s));
    g.rows.push_back(std::move(row));
  }
  g.longest = cols;
  graphicview::ViewModel m;
  m.rows = graphicview::copyRows(g);
  m.programDir = VELMORA_BUILD_BIN;
  graphicview::readSimilarityMatrix(m.programDir, "BLOSUM62", m.matrix);
  m.included = alignview::IncludedChars::from(kIncluded, kIncluded);
  m.computeShading();
  return m;
}

colortab::Rows colours() {
  colortab::Rows c;
  const char aa[] = "ACDEFGHIKLMNPQRSTVWY";
  for (int i = 0; i < 20; ++i) c.amino[size_t(aa[i])] = colortab::Colour(0x101010 * (i + 1));
  return c;
}

int exportOnce(const char* out) {
  const graphicview::ViewModel m = alignment(2000, 20000);
  const long baseKb = statusKb("VmRSS:");
  resetPeak();
  std::string reason;
  const double t0 = now();
  if (!graphicview::writeRtfExport(out, m, colours(), {}, reason)) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 2;
  }
  const double seconds = now() - t0;
  std::printf("%.3f %ld %ld\n", seconds, baseKb, statusKb("VmHWM:"));
  return 0;
}

// Writing the same number of bytes through the same atomic save: the floor for any writer.
double plainWrite(const std::string& path, uintmax_t bytes) {
  std::string piece(size_t(1) << 20, 'A');
  for (size_t i = 80; i < piece.size(); i += 81) piece[i] = '\n';
  uintmax_t left = bytes;
  std::string reason;
  const double t0 = now();
  plat::writeFileAtomic(
      path,
      [&](char* to, size_t room) {
        const size_t n = size_t(std::min<uintmax_t>({left, room, piece.size()}));
        std::memcpy(to, piece.data(), n);
        left -= n;
        return n;
      },
      reason);
  return now() - t0;
}

docs::GraphicRows readFasta(const std::string& path) {
  std::ifstream in(path);
  docs::GraphicRows g;
  std::string line, cur;
  auto flush = [&] {
    if (g.rows.empty()) return;
    g.longest = std::max(g.longest, int(cur.size()));
    g.rows.back().residues = docs::SharedText(std::move(cur));
    cur.clear();
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '>') {
      flush();
      docs::GraphicRow r;
      r.title = line.substr(1);
      r.residueClass = 0;
      g.rows.push_back(std::move(r));
    } else {
      cur += line;
    }
  }
  flush();
  return g;
}

// Nobody answers in a benchmark: a question would wait for ever, so it is reported and closed.
class NoQuestions : public plat::ModalDriver {
 public:
  int run(QDialog& d) override {
    std::fprintf(stderr, "unexpected dialog: %s\n", d.objectName().toStdString().c_str());
    return plat::mrCancel;
  }
};

int printOnce(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  NoQuestions noQuestions;
  plat::setModalDriver(&noQuestions);
  const double t0 = now();
  const docs::GraphicRows rows = readFasta(argv[2]);
  const auto included = alignview::IncludedChars::from(kIncluded, kIncluded);
  TgrViewForm* v = TgrViewForm::open(nullptr, nullptr, "Graphic Print: bench", rows, VELMORA_BUILD_BIN, &included);
  if (!v) return 2;
  const std::string pdf = argv[3];
  plat::Printer::setDialogScript([&pdf](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  v->Print1Click();
  std::printf("%.3f %d\n", now() - t0, v->geometry.pageCount);
  return 0;
}

// The page count pdfinfo gives, as text: "not counted" when it gives none.
std::string pdfPages(const std::string& pdf) {
  std::istringstream info(freshOutput({"pdfinfo", pdf}).value_or(""));
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("Pages:", 0) == 0) return std::to_string(std::atoi(line.c_str() + 6));
  return "not counted";
}

void writeAlignment(const std::string& fasta, int rows, int cols) {
  const graphicview::ViewModel m = alignment(rows, cols);
  std::ofstream f(fasta);
  for (int r = 0; r < rows; ++r) {
    f << ">" << m.rows.rowTitles[size_t(r)] << "\n";
    for (int i = 0; i < cols; i += 60) f << m.rows.rowResidues[size_t(r)].substr(size_t(i), 60) << "\n";
  }
}

// Ours in a fresh process: read the FASTA file, prepare the shaded view, print every page
// to the PDF. Seconds of the whole process and pages; no figure when it failed.
std::pair<double, int> printRun(const std::string& self, const std::string& fasta, const std::string& pdf) {
  ProcRun run;
  double seconds = 0;
  int pages = 0;
  std::istringstream printed(freshOutput({self, "--print", fasta, pdf}, &run).value_or(""));
  if (!(printed >> seconds >> pages) || seconds <= 0) {
    std::printf("  our print run failed (status %d)\n", run.status);
    return {kNoFigure, 0};
  }
  std::printf("  velmora, fresh process: %.3f s wall, %.3f s CPU, %d pages (pdfinfo: %s)\n", run.seconds,
              run.cpuSeconds, pages, pdfPages(pdf).c_str());
  return {run.seconds, pages};
}

// The workload of a print row: its page count when the run gave one.
std::string printWorkload(int rows, int cols, int pages) {
  return "graphic view print to PDF, " + std::to_string(rows) + " x " + std::to_string(cols) + " shaded" +
         (pages > 0 ? " (" + std::to_string(pages) + " pages)" : "");
}

// prettyplot on the same file, 60 residues a line, portrait, to PDF; stopped at the limit.
double prettyplotRun(const BenchTempDir& dir, const std::string& fasta, const std::string& name, double limit) {
  const std::string base = dir.file(name);
  const ProcRun em = runFreshLimited({"prettyplot", "-sequences", fasta, "-graph", "pdf", "-goutfile", base,
                                      "-residuesperline", "60", "-portrait", "-auto"},
                                     limit);
  if (em.status == -2) {
    std::printf("  EMBOSS prettyplot: not finished (stopped after %.0f s)\n", limit);
    return -1;
  }
  if (em.status != 0) {
    std::printf("  EMBOSS prettyplot: failed (status %d)\n", em.status);
    return kNoFigure;
  }
  std::printf("  EMBOSS prettyplot: %.3f s wall, %.3f s CPU, %s pages\n", em.seconds, em.cpuSeconds,
              pdfPages(base + ".pdf").c_str());
  return em.seconds;
}

void printBench(const BenchTempDir& dir, const std::string& self) {
  const bool pretty = haveProgram("prettyplot");
  if (!pretty) std::printf("  prettyplot not found (Debian package emboss): no comparison\n");
  // The comparison: a size prettyplot draws in about a minute (2000 rows take it about three).
  {
    constexpr int kRows = 1200, kCols = 2000;
    const std::string fasta = dir.file("print1200.fasta");
    writeAlignment(fasta, kRows, kCols);
    std::printf("graphic view printing, %d protein rows x %d columns, shaded, 10 point, Letter, to PDF\n", kRows, kCols);
    const auto [ours, pages] = printRun(self, fasta, dir.file("ours1200.pdf"));
    const double theirs = pretty ? prettyplotRun(dir, fasta, "pretty1200", 600) : 0;
    summaryRatio(printWorkload(kRows, kCols, pages), ours, "prettyplot", theirs, 1.0);
  }
  // The size users reported: ours always, prettyplot only with the larger sizes.
  {
    constexpr int kRows = 2000, kCols = 2000;
    const std::string fasta = dir.file("print2000.fasta");
    writeAlignment(fasta, kRows, kCols);
    std::printf("graphic view printing, %d protein rows x %d columns, shaded, 10 point, Letter, to PDF\n", kRows, kCols);
    const auto [ours, pages] = printRun(self, fasta, dir.file("ours2000.pdf"));
    const std::string workload = printWorkload(kRows, kCols, pages);
    if (!benchLarge()) {
      std::printf("  prettyplot at this size (about three minutes) only with VELMORA_BENCH_LARGE=1\n");
      summaryRatio(workload, ours, "prettyplot (with VELMORA_BENCH_LARGE=1)", 0, 1.0);
      return;
    }
    summaryRatio(workload, ours, "prettyplot", pretty ? prettyplotRun(dir, fasta, "pretty2000", 1800) : 0, 1.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--rtf") == 0) return exportOnce(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--print") == 0) return printOnce(argc, argv);
  const BenchTempDir dir;
  const std::string rtf = dir.file("out.rtf"), same = dir.file("same.txt");

  if (!std::getenv("VELMORA_BENCH_SKIP_PRINT")) printBench(dir, argv[0]);
  std::printf("graphic view rich text export, 2000 protein rows x 20000 columns, shaded (BLOSUM62)\n");
  const std::string result = dir.file("result.txt");
  const ProcRun run = runFresh({"sh", "-c", std::string("'") + argv[0] + "' --rtf '" + rtf + "' > '" + result + "'"});
  double seconds = 0;
  long baseKb = 0, peakKb = 0;
  std::ifstream(result) >> seconds >> baseKb >> peakKb;
  if (run.status != 0 || seconds <= 0) {
    std::printf("  export failed (%d)\n", run.status);
    return 1;
  }
  const uintmax_t size = std::filesystem::file_size(rtf);
  const double plain = plainWrite(same, size);
  std::printf("  file: %.1f MB\n", double(size) / 1e6);
  std::printf("  export: %.3f s; memory: %ld kB with the view prepared, peak during the export %ld kB (%+ld kB)\n",
              seconds, baseKb, peakKb, peakKb - baseKb);
  std::printf("  writing the same size: %.3f s\n", plain);
  summaryRatio("graphic view rich text export, 2000 x 20000", seconds, "plain write of the same size", plain, 3.0);
  return 0;
}
