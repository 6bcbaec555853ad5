// Translation beside EMBOSS transeq, and the toggle with forced contiguous codons.
//
//   bench_analysis_translation                 the table (generates the data first)
//   bench_analysis_translation translate <in.fas> <out.fas> <codon.tab>
//                                              one fresh process: read, translate frame 1, write
//
// Permanent translation of VELMORA_BENCH_ROWS (default 20000) gap-free rows of 3000 nt, file
// in and file out, each run a fresh process, beside `transeq -frame 1` on the same FASTA.
// Then the toggle with "Force contiguous codons" of rows x VELMORA_BENCH_COLUMNS (default
// 10000) gapped columns and back, in this process, against the plain translation of the same
// rows, and at half the columns to show it grows linearly.
// Rounds: VELMORA_BENCH_ROUNDS (default 3), each figure the median.
#include "analysis/translation.h"
#include "documents/aligndocument.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

std::string loadAverage() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return "load average " + a + " " + b + " " + c;
}

analysis::CodonTable readTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return analysis::parseCodonTable(s.str());
}

// The child: what the program does for "Translate or Reverse-Translate (permanent)" on a
// file the user opened and then saves.
int translateChild(const std::string& in, const std::string& out, const std::string& table) {
  const auto t0 = Clock::now();
  const analysis::CodonTable t = readTable(table);
  docs::AlignDocument d;
  {
    const docs::MappedFile f(in);
    docs::readFasta(d, f.text());
  }
  const double read = since(t0);
  std::vector<analysis::TranslationInput> records(size_t(d.seqCount()));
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
  std::fprintf(stderr, "read %.3f translate %.3f write %.3f\n", read, translated - read, since(t0) - translated);
  std::printf("%.4f\n", since(t0));
  return 0;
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
  double plain, forth, back;
};

ToggleTimes toggleRound(const analysis::CodonTable& t, const std::vector<std::string>& rows) {
  std::vector<analysis::TranslationInput> in(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) in[i] = {rows[i], {}, 1, true, false, 0, 0, false};
  ToggleTimes r{};
  auto t0 = Clock::now();
  std::vector<analysis::TranslationChange> plain = analysis::runTranslation(t, in, {});
  r.plain = since(t0);
  plain.clear();
  analysis::TranslationArgs a;
  a.toggle = true;
  a.forceContiguous = true;
  t0 = Clock::now();
  std::vector<analysis::TranslationChange> forth = analysis::runTranslation(t, in, a);
  r.forth = since(t0);
  std::vector<analysis::TranslationInput> back(forth.size());
  for (size_t i = 0; i < forth.size(); ++i) back[i] = {forth[i].residues, forth[i].saved, 0, true, false, 0, 0, false};
  t0 = Clock::now();
  std::vector<analysis::TranslationChange> again = analysis::runTranslation(t, back, a);
  r.back = since(t0);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "translate") return translateChild(argv[2], argv[3], argv[4]);
  QCoreApplication app(argc, argv);

  const int rows = envInt("VELMORA_BENCH_ROWS", 20000);
  const int cols = envInt("VELMORA_BENCH_COLUMNS", 10000);
  const int rounds = envInt("VELMORA_BENCH_ROUNDS", 3);
  const std::string table = std::string(VELMORA_BUILD_BIN) + "/tables/codon.tab";
  QTemporaryDir dir;
  const std::string in = dir.path().toStdString() + "/rows.fas";
  {
    std::mt19937 g(7);
    std::ofstream f(in, std::ios::binary);
    for (int r = 0; r < rows; ++r) f << ">s" << r << "\n" << randomBases(g, 3000) << "\n";
  }
  const bool haveTranseq = !QStandardPaths::findExecutable("transeq").isEmpty();
  std::printf("Permanent translation, frame 1, %d rows x 3000 nt, fresh process, file in and out (%s)\n", rows,
              loadAverage().c_str());
  std::vector<double> ours, theirs;
  for (int round = 0; round < rounds; ++round) {
    const std::string out = dir.path().toStdString() + "/ours.fas";
    QProcess p;
    const auto t0 = Clock::now();
    p.start(QCoreApplication::applicationFilePath(), {"translate", QString::fromStdString(in), QString::fromStdString(out),
                                                      QString::fromStdString(table)});
    p.waitForFinished(-1);
    if (p.exitCode() == 0) ours.push_back(since(t0));
    if (haveTranseq) {
      QProcess e;
      const auto t1 = Clock::now();
      e.start("transeq", {"-sequence", QString::fromStdString(in), "-outseq", dir.path() + "/transeq.fas", "-frame", "1",
                          "-auto"});
      e.waitForFinished(-1);
      if (e.exitCode() == 0) theirs.push_back(since(t1));
    }
  }
  const double o = median(ours), e = median(theirs);
  std::printf("  ours     %8.3f s\n", o);
  if (haveTranseq) std::printf("  transeq  %8.3f s   ratio transeq/ours %.2f (aim >= 3)\n", e, o > 0 ? e / o : 0.0);
  else std::printf("  transeq not found (apt install emboss)\n");

  const analysis::CodonTable t = readTable(table);
  for (int c : {cols / 2, cols}) {
    const std::vector<std::string> g = gappedRows(rows, c);
    std::vector<double> plain, forth, back;
    for (int round = 0; round < rounds; ++round) {
      const ToggleTimes r = toggleRound(t, g);
      plain.push_back(r.plain);
      forth.push_back(r.forth);
      back.push_back(r.back);
    }
    const double tp = median(plain), tf = median(forth), tb = median(back);
    std::printf("Toggle, force contiguous codons, %d x %d gapped: there %.3f s, back %.3f s; plain translation %.3f s;"
                " toggle/plain %.2f\n",
                rows, c, tf, tb, tp, tp > 0 ? (tf + tb) / tp : 0.0);
  }
  return 0;
}
