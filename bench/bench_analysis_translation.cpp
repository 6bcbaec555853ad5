// Translation beside EMBOSS transeq, and the toggle with forced contiguous codons.
//
//   bench_analysis_translation                 the table (generates the data first)
//   bench_analysis_translation program <in.fas> <out.fas>
//                                              the program, fresh: its entry opens the file by
//                                              content into an alignment window; once that is
//                                              shown, Select All, "Translate or Reverse-Translate
//                                              (permanent)", Save As FASTA, Exit
//   bench_analysis_translation translate <in.fas> <out.fas> <codon.tab>
//                                              the library calls alone, fresh: read, translate
//                                              frame 1, write, printing the phases
//
// Permanent translation of VELMORA_BENCH_ROWS (default 10000) gap-free rows of 3000 nt in
// 60-column lines, file in and file out, each run a fresh process timed from outside, beside a
// fresh `transeq -frame 1` on the same FASTA, in alternated rounds. Our save syncs the file and
// its folder, so transeq's output and folder are synced too before its clock stops. Every run's
// output must hold transeq's proteins, or the run failed. Two of ours: the library calls alone
// (in-process read, translate, synced write), against transeq on wall and processor time, beside
// their own floor with one row (mostly the start of a process that links the program); and
// the program, whose figure is bounded above its floor (the program doing the same with one
// row: start, window, save and exit with next to nothing to translate).
// Then the toggle with "Force contiguous codons" of VELMORA_BENCH_TOGGLE_ROWS (default 20000)
// x VELMORA_BENCH_COLUMNS (default 5000) gapped columns and back, against the plain
// translation of the same rows, and at half the columns to show it grows linearly: each
// round a fresh process that makes the rows (texts a window holds) and runs the three once.
//
//   bench_analysis_translation toggle <rows> <columns> <codon.tab>
//                                              one such round; prints "plain there back" in wall
//                                              seconds, the same in processor seconds, and the
//                                              seconds that filling fresh memory as large as what
//                                              turning on writes takes (the floor of that step)
// Rounds: VELMORA_BENCH_ROUNDS (default 3), each figure the median.
#include "aligneditor/TAlignForm.h"
#include "analysis/translation.h"
#include "app/entry.h"
#include "benchproc.h"
#include "documents/aligndocument.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/largepages.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Processor seconds of this process, every thread: on a loaded machine the steadier figure.
double processorSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

analysis::CodonTable readTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return analysis::parseCodonTable(s.str());
}

// The library calls alone, as the window's command makes them on a file the user opened and
// then saves: no program start, no window. Prints the phases.
int translateChild(const std::string& in, const std::string& out, const std::string& table) {
  const auto t0 = Clock::now();
  const analysis::CodonTable t = readTable(table);
  docs::AlignDocument d;
  {
    const docs::MappedFile f(in);
    docs::readFasta(d, f.text());
  }
  const double read = since(t0);
  // As the window's command makes them.
  std::vector<analysis::TranslationInput> records;
  records.reserve(size_t(d.seqCount()));
  plat::commitFresh(records.data(), records.capacity() * sizeof(analysis::TranslationInput));
  records.resize(size_t(d.seqCount()));
  for (int i = 0; i < d.seqCount(); ++i)
    records[size_t(i)] = {d[i].data.residues.view(), d[i].data.savedResidues, 1, true, false, 0, 0, false};
  std::vector<analysis::TranslationChange> changes = analysis::runTranslation(t, records, {});
  records.clear();
  const double translated = since(t0);
  for (auto& c : changes) {
    d[c.index].data.residues = std::move(c.residues);
    d[c.index].data.residueClass = c.residueClass;
    d[c.index].typeText = c.typeText;
  }
  d.updateAlignmentLength();
  if (!docs::writeFasta(d, out)) return 1;
  std::printf("    phases in the child: read %.3f s, translate %.3f s, save %.3f s\n", read, translated - read,
              since(t0) - translated);
  return 0;
}

// The program's dialogs in the program child: Save As answers with the output file as FASTA;
// anything else would wait for a user, so it is an error that fails the run.
class SaveAsFasta : public plat::Dialogs {
 public:
  explicit SaveAsFasta(std::string out) : out_(std::move(out)) {}
  plat::Button message(const plat::MessageRequest& r) override {
    std::fprintf(stderr, "unexpected message: %s\n", r.text.c_str());
    failed = true;
    return plat::Cancel;
  }
  plat::FileAnswer openFile(const plat::FileRequest&) override { return unexpected(); }
  plat::FileAnswer saveFile(const plat::FileRequest&) override { return {{out_}, kFastaFilter}; }
  std::optional<std::string> selectFolder(const std::string&, const std::string&) override {
    failed = true;
    return std::nullopt;
  }
  std::optional<unsigned> chooseColor(unsigned) override {
    failed = true;
    return std::nullopt;
  }
  bool failed = false;

 private:
  static constexpr int kFastaFilter = 5;  // the Save As dialog's FASTA entry
  plat::FileAnswer unexpected() {
    failed = true;
    return {};
  }
  std::string out_;
};

// The program child: exit status 0 only when the proteins reached the file.
int programChild(char* self, const std::string& in, const std::string& out) {
  static SaveAsFasta dialogs(out);
  plat::setDialogs(&dialogs);
  int status = 3;  // the window never showed
  std::string input = in;
  char* argv[] = {self, input.data(), nullptr};
  const int exitCode = app::runProgram(2, argv, [&](QWidget* shown) {
    auto* w = dynamic_cast<TAlignForm*>(shown);
    if (w) {
      w->SelectAll1Click(w);
      w->Simple1Click(w);
      w->FileSaveAsClick(w);
    }
    status = w && !dialogs.failed && !w->doc.modified && plat::fileExists(out) ? 0 : 4;
    // Exit, as the user leaves: the windows close and the program ends.
    if (status == 0 && shown->window()->close() && !dialogs.failed) return;
    QCoreApplication::exit(status ? status : 5);
  });
  return exitCode != 0 ? exitCode : status;
}

// The residues of a FASTA file, record by record (titles and line breaks left out).
std::vector<std::string> fastaResidues(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '>') out.emplace_back();
    else if (!out.empty()) out.back() += line;
  }
  return out;
}

std::string randomBases(std::mt19937& g, size_t n) {
  static const char kBases[] = "ACGT";
  std::string s(n, 'A');
  for (char& c : s) c = kBases[g() & 3];
  return s;
}

// Gapped rows: runs of 1-5 gaps at about one column in ten.
std::vector<std::string> gappedRows(int rows, int cols) {
  std::mt19937 g(99);
  std::vector<std::string> v(static_cast<size_t>(rows));
  for (std::string& s : v) {
    s = randomBases(g, size_t(cols));
    for (size_t p = 0; p < s.size(); p += 5 + g() % 30)
      for (size_t k = 0, run = 1 + g() % 5; k < run && p + k < s.size(); ++k) s[p + k] = '-';
  }
  return v;
}

struct ToggleTimes {
  double plain, forth, back;           // wall
  double plainCpu, forthCpu, backCpu;  // processor
  double freshFill;                    // wall: fresh memory the size of what turning on writes, filled once
};

// Seconds to fill `bytes` of memory the process never touched, as the new texts are.
double freshFill(size_t bytes) {
  const auto t0 = Clock::now();
  std::unique_ptr<char[]> p(new char[bytes]);
  std::memset(p.get(), '~', bytes);
  const double s = since(t0);
  volatile char keep = p[bytes / 2];
  (void)keep;
  return s;
}

ToggleTimes toggleRound(const analysis::CodonTable& t, const std::vector<std::string>& rows) {
  std::vector<analysis::TranslationInput> in(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) in[i] = {rows[i], {}, 1, true, false, 0, 0, false};
  ToggleTimes r{};
  auto t0 = Clock::now();
  double c0 = processorSeconds();
  std::vector<analysis::TranslationChange> plain = analysis::runTranslation(t, in, {});
  r.plain = since(t0);
  r.plainCpu = processorSeconds() - c0;
  plain.clear();
  analysis::TranslationArgs a;
  a.toggle = true;
  a.forceContiguous = true;
  t0 = Clock::now();
  c0 = processorSeconds();
  std::vector<analysis::TranslationChange> forth = analysis::runTranslation(t, in, a);
  r.forth = since(t0);
  r.forthCpu = processorSeconds() - c0;
  size_t written = 0;
  for (const analysis::TranslationChange& c : forth) written += c.residues.size() + c.saved.size();
  std::vector<analysis::TranslationInput> back(forth.size());
  // As the window hands them: the shown and kept texts as the shared texts it holds.
  for (size_t i = 0; i < forth.size(); ++i)
    back[i] = {forth[i].residues, forth[i].saved, 0, true, false, 0, 0, false, &forth[i].residues, &forth[i].saved};
  t0 = Clock::now();
  c0 = processorSeconds();
  std::vector<analysis::TranslationChange> again = analysis::runTranslation(t, back, a);
  r.back = since(t0);
  r.backCpu = processorSeconds() - c0;
  again.clear();
  r.freshFill = freshFill(written);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "program") return programChild(argv[0], argv[2], argv[3]);
  if (argc == 5 && std::string(argv[1]) == "translate") return translateChild(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "toggle") {
    const ToggleTimes r = toggleRound(readTable(argv[4]), gappedRows(std::atoi(argv[2]), std::atoi(argv[3])));
    std::printf("%.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", r.plain, r.forth, r.back, r.plainCpu, r.forthCpu, r.backCpu,
                r.freshFill);
    return 0;
  }

  const int rows = envInt("VELMORA_BENCH_ROWS", 10000);
  const int toggleRows = envInt("VELMORA_BENCH_TOGGLE_ROWS", 20000);
  const int cols = envInt("VELMORA_BENCH_COLUMNS", 5000);
  const int rounds = std::max(3, envInt("VELMORA_BENCH_ROUNDS", 3));
  const std::string table = std::string(VELMORA_BUILD_BIN) + "/tables/codon.tab";
  const std::string self = argv[0];
  BenchTempDir dir;
  // The program runs with empty settings and the built program folder (its codon table).
  setenv("VELMORA_WINDIR", dir.file("settings").c_str(), 1);
  setenv("VELMORA_HOME", VELMORA_BUILD_BIN, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string in = dir.file("rows.fas"), one = dir.file("one.fas");
  {
    // Written here, not by our writer: 60 residues a line, as most FASTA files come.
    std::mt19937 g(7);
    std::ofstream f(in, std::ios::binary), o(one, std::ios::binary);
    for (int r = 0; r < rows; ++r) {
      const std::string s = randomBases(g, 3000);
      std::string lines;
      for (size_t k = 0; k < s.size(); k += 60) lines.append(s, k, 60).push_back('\n');
      f << ">s" << r << "\n" << lines;
      if (r == 0) o << ">s0\n" << lines;
    }
  }
  const bool haveTranseq = haveProgram("transeq");
  std::printf("Permanent translation, frame 1, %d rows x 3000 nt in 60-column lines, fresh processes, file in and "
              "file out, %d alternated rounds (%s)\n",
              rows, rounds, benchLoadAverage().c_str());
  std::vector<double> ours, oursCpu, floorT, floorCpu, theirs, theirsCpu, bare, lean, leanCpu;
  std::vector<double> readT, translateT, saveT, leanFloor, leanFloorCpu;
  long oursPeak = 0, leanPeak = 0;
  const std::string out = dir.file("ours.fas"), tout = dir.file("transeq.fas"), lout = dir.file("lean.fas");
  // transeq's proteins, from its first run: every output of ours must hold the same.
  std::vector<std::string> proteins;
  bool differ = false;
  // The floor's one row is transeq's first.
  auto sameProteins = [&](const std::string& file, size_t count) {
    if (!haveTranseq) return true;
    const bool same = proteins.size() >= count && count > 0 &&
                      fastaResidues(file) == std::vector<std::string>(proteins.begin(), proteins.begin() + long(count));
    differ = differ || !same;
    return same;
  };
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& f : {out, tout, lout}) std::remove(f.c_str());
    if (haveTranseq) {
      const ProcRun e = runFresh({"transeq", "-sequence", in, "-outseq", tout, "-frame", "1", "-auto"});
      const ProcRun sy = runFresh({"sync", tout, dir.path});
      const bool ok = e.status == 0 && sy.status == 0;
      theirs.push_back(ok ? e.seconds + sy.seconds : kNoFigure);
      theirsCpu.push_back(ok ? e.cpuSeconds + sy.cpuSeconds : kNoFigure);
      bare.push_back(ok ? e.seconds : kNoFigure);
      if (ok && proteins.empty()) proteins = fastaResidues(tout);
    }
    const ProcRun o = runFresh({self, "program", in, out});
    const bool oOk = o.status == 0 && sameProteins(out, size_t(rows));
    ours.push_back(oOk ? o.seconds : kNoFigure), oursCpu.push_back(oOk ? o.cpuSeconds : kNoFigure);
    oursPeak = std::max(oursPeak, o.peakKb);
    std::remove(out.c_str());
    const ProcRun fl = runFresh({self, "program", one, out});
    const bool fOk = fl.status == 0 && sameProteins(out, 1);
    floorT.push_back(fOk ? fl.seconds : kNoFigure), floorCpu.push_back(fOk ? fl.cpuSeconds : kNoFigure);
    // The library calls alone (no program start, no window): they print their phases.
    ProcRun l;
    const std::optional<std::string> phases = freshOutput({self, "translate", in, lout, table}, &l);
    double pr = kNoFigure, pt = kNoFigure, ps = kNoFigure;
    const bool lOk = phases && sameProteins(lout, size_t(rows)) &&
                     std::sscanf(phases->c_str(), " phases in the child: read %lf s, translate %lf s, save %lf s", &pr,
                                 &pt, &ps) == 3;
    lean.push_back(lOk ? l.seconds : kNoFigure), leanCpu.push_back(lOk ? l.cpuSeconds : kNoFigure);
    leanPeak = std::max(leanPeak, l.peakKb);
    readT.push_back(lOk ? pr : kNoFigure), translateT.push_back(lOk ? pt : kNoFigure), saveT.push_back(lOk ? ps : kNoFigure);
    // Their floor: the same child with one row (process start and end, the codon table, a sync).
    std::remove(lout.c_str());
    ProcRun l1;
    const bool l1Ok = freshOutput({self, "translate", one, lout, table}, &l1) && sameProteins(lout, 1);
    leanFloor.push_back(l1Ok ? l1.seconds : kNoFigure), leanFloorCpu.push_back(l1Ok ? l1.cpuSeconds : kNoFigure);
  }
  const double o = benchMedian(ours), oc = benchMedian(oursCpu), e = benchMedian(theirs), ec = benchMedian(theirsCpu);
  const double fo = benchMedian(floorT), fc = benchMedian(floorCpu), lw = benchMedian(lean), lc = benchMedian(leanCpu);
  std::printf("  the library calls alone (read, translate, synced save)     %s, processor %s, peak %.1f MB\n",
              figureText("%8.3f s", lw).c_str(), figureText("%.3f s", lc).c_str(), double(leanPeak) / 1024.0);
  std::printf("    phases: read %s, translate %s, save %s\n", figureText("%.3f s", benchMedian(readT)).c_str(),
              figureText("%.3f s", benchMedian(translateT)).c_str(), figureText("%.3f s", benchMedian(saveT)).c_str());
  const double lfw = benchMedian(leanFloor), lfc = benchMedian(leanFloorCpu);
  std::printf("  floor: the same with 1 row                                 %s, processor %s\n",
              figureText("%8.3f s", lfw).c_str(), figureText("%.3f s", lfc).c_str());
  std::printf("  the program (start, open, translate, Save As, Exit)        %s, processor %s, peak %.1f MB\n",
              figureText("%8.3f s", o).c_str(), figureText("%.3f s", oc).c_str(), double(oursPeak) / 1024.0);
  std::printf("  floor: the same with 1 row                                 %s, processor %s\n",
              figureText("%8.3f s", fo).c_str(), figureText("%.3f s", fc).c_str());
  if (haveTranseq)
    std::printf("  transeq, output and folder synced                          %8.3f s, processor %.3f s (transeq alone "
                "%.3f s)%s\n",
                e, ec, benchMedian(bare), differ ? "   PROTEINS DIFFER (those runs failed)" : "");
  else
    std::printf("  transeq not found (apt install emboss)\n");
  const double ref = haveTranseq ? e : 0, refCpu = haveTranseq ? ec : 0;
  const std::string workload = "permanent translation " + std::to_string(rows) + " x 3 kb, 60-column lines";
  summaryRatio(workload + ", in-process read -> translate -> synced write, wall", lw, "transeq + sync", ref, 0.5);
  summaryRatio(workload + ", in-process read -> translate -> synced write, processor", lc, "transeq + sync", refCpu,
               1.0);
  summaryRatio(workload + ", floor: the library calls with 1 row, wall", lfw, "transeq + sync", ref, 0);
  summaryRatio(workload + ", the program (window, Select All, translate, Save As), wall", o, "transeq + sync", ref, 0);
  summaryRatio(workload + ", floor: the program with 1 row, wall", fo, "transeq + sync", ref, 0);
  summaryRatio(workload + ", the program, processor", oc, "transeq + sync", refCpu, 0);
  summaryRatio(workload + ", floor: the program with 1 row, processor", fc, "transeq + sync", refCpu, 0);
  // What the rows cost the program above its floor, in units of transeq's whole run.
  const bool refOk = std::isfinite(ref) && ref > 0;
  summaryBound(workload + ", the program's ratio above its floor's (wall)", refOk ? (o - fo) / ref : kNoFigure, "x",
               0.2, refOk ? benchFmt("transeq + sync %.3f s", ref) : "transeq + sync unavailable", true);

  std::vector<double> perColumn;  // seconds of both directions per column, half and full width
  for (int c : {cols / 2, cols}) {
    std::vector<double> plain, forth, back, plainCpu, forthCpu, backCpu, fill;
    for (int round = 0; round < rounds; ++round) {
      const std::string times = dir.file("toggle.txt");
      const ProcRun p = runFresh({"sh", "-c", "exec '" + self + "' toggle " + std::to_string(toggleRows) + " " +
                                                  std::to_string(c) + " '" + table + "' > '" + times + "'"});
      // A failed round leaves no figures: the rows below then say "failed".
      ToggleTimes r{kNoFigure, kNoFigure, kNoFigure, kNoFigure, kNoFigure, kNoFigure, kNoFigure};
      if (FILE* f = std::fopen(times.c_str(), "r")) {
        ToggleTimes read{};
        if (p.status == 0 && std::fscanf(f, "%lf %lf %lf %lf %lf %lf %lf", &read.plain, &read.forth, &read.back,
                                         &read.plainCpu, &read.forthCpu, &read.backCpu, &read.freshFill) == 7)
          r = read;
        std::fclose(f);
      }
      plain.push_back(r.plain);
      forth.push_back(r.forth);
      back.push_back(r.back);
      plainCpu.push_back(r.plainCpu);
      forthCpu.push_back(r.forthCpu);
      backCpu.push_back(r.backCpu);
      fill.push_back(r.freshFill);
    }
    const double tp = benchMedian(plain), tf = benchMedian(forth), tb = benchMedian(back);
    const double cp = benchMedian(plainCpu), cf = benchMedian(forthCpu), cb = benchMedian(backCpu);
    std::printf("Toggle, force contiguous codons, %d x %d gapped: there %.3f s, back %.3f s; plain translation %.3f s"
                " (%s)\n",
                toggleRows, c, tf, tb, tp, benchLoadAverage().c_str());
    std::printf("  processor: there %.3f s, back %.3f s; plain translation %.3f s\n", cf, cb, cp);
    std::printf("  floor of turning on: filling fresh memory as large as the kept and shown texts it writes %.3f s\n",
                benchMedian(fill));
    perColumn.push_back((tf + tb) / c);
    if (c == cols) {
      const std::string w = "force contiguous codons, " + std::to_string(toggleRows) + " x " + std::to_string(c) + " gapped, ";
      const std::string plainWall = std::isnan(tp) ? "plain failed" : benchFmt("plain %.3f s", tp);
      const std::string plainCpu = std::isnan(cp) ? "plain failed" : benchFmt("plain %.3f s", cp);
      summaryBound(w + "turning on / plain translation", tf / tp, "x", 2.0, plainWall);
      summaryBound(w + "turning back / plain translation", tb / tp, "x", 2.0, plainWall);
      summaryBound(w + "turning on / plain translation, processor", cf / cp, "x", 2.0, plainCpu);
      summaryBound(w + "turning back / plain translation, processor", cb / cp, "x", 2.0, plainCpu);
    }
  }
  // Linear: twice the columns, about twice the time (a quadratic part would give four).
  if (perColumn.size() == 2)
    summaryBound("force contiguous codons both ways, time per column at " + std::to_string(cols) + " / at " +
                     std::to_string(cols / 2) + " columns",
                 perColumn[1] / perColumn[0], "x", 1.5);
  return 0;
}
