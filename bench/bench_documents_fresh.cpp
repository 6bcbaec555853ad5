// Every format's first read and first write, each in a fresh process as a user opens and
// saves a file, beside seqkit and cat on the same data with the same durability: a save of
// ours syncs the file and its folder, and so does the timed tool command (`sync FILE FOLDER`).
//
//   bench_documents_fresh                         the table (generates the data first)
//   bench_documents_fresh read <label> <file> [print]   one read; prints seconds and peak memory
//                                                 (and the residues' fingerprint when asked)
//   bench_documents_fresh cut <label> <file> <seconds>   one read of a file that is cut to half
//                                                 that many seconds into the read; prints as read
//   bench_documents_fresh write <label> <in.fas> <out>   one write of the FASTA input
//   bench_documents_fresh rw <in.fas> <out>       FASTA read and write in one process
//   bench_documents_fresh generate <dir>          only the data, kept for profiling
//
// First FASTA read and write of files as other programs write them (60-column lines), 10 000
// records of 3 kb and 2 000 of 10 kb, beside seqkit: wall and processor seconds of each whole
// process, with targets.
// Sizes: reading at 200, 2000 and 20000 rows of VELMORA_BENCH_COLUMNS (default 10000), that is
// 2, 20 and 200 MB of residues, writing at 20 MB (at the largest with VELMORA_BENCH_LARGE=1);
// VELMORA_BENCH_ROWS asks for one size.
// Rounds: VELMORA_BENCH_ROUNDS (default 5), each figure the median, the tools run between ours.
#include "documents/aligndocument.h"
#include "documents/formatcommon.h"
#include "documents/genbank.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "benchproc.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Processor seconds of the whole process, every thread: a figure that a loaded machine
// disturbs less than the wall clock.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peakKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The machine's load when measured: the figures mean little without it.
int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

bool pathReader(const std::string& label) { return label == "Clustal" || label == "raw"; }

void read(docs::AlignDocument& d, const std::string& label, const docs::MappedFile& f) {
  if (pathReader(label)) {
    docs::readClustal(d, f);
    return;
  }
  const std::string_view t = f.text();
  if (label == "Fasta") docs::readFasta(d, t);
  else if (label == "PIR") docs::readPir(d, t);
  else if (label == "Phylip3") docs::readPhylip3(d, t);
  else if (label == "Phylip4") docs::readPhylip4(d, t);
  else if (label == "GCG") docs::readGcg(d, t);
  else if (label == "GenBank") docs::readGenBank(d, t);
}

void read(docs::AlignDocument& d, const std::string& label, const std::string& path) {
  const docs::MappedFile f(path);  // the program maps big files rather than copy them
  read(d, label, f);
}

// A read that another program cuts short: the file is cut to half `delay` seconds after the
// open, and the read must end with the change reported. True when it did.
bool cutRead(docs::AlignDocument& d, const std::string& label, const std::string& path, double delay) {
  const docs::MappedFile f(path);
  std::thread cutter([&] {
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    if (::truncate(path.c_str(), off_t(f.text().size() / 2)) != 0) std::perror("truncate");
  });
  bool changed = false;
  try {
    read(d, label, f);
    cutter.join();
    f.throwIfChanged();  // as the program checks every read when it ends
  } catch (const docs::FileChanged&) {
    changed = true;
  }
  if (cutter.joinable()) cutter.join();
  return changed;
}

bool write(docs::AlignDocument& d, const std::string& label, const std::string& path) {
  if (label == "Fasta") return docs::writeFasta(d, path);
  if (label == "PIR") return docs::writePir(d, path);
  if (label == "Phylip3") return docs::writePhylip3(d, path);
  if (label == "Phylip4") return docs::writePhylip4(d, path);
  if (label == "GenBank") return docs::writeGenBank(d, path);
  return false;
}

// A child run: its printed figures (seconds, peak KB, residue fingerprint, processor seconds).
// A child that failed, or printed no figures, has none: its rows then say "failed".
struct Run {
  double first = kNoFigure;
  long second = 0;
  std::string fingerprint;
  double cpu = kNoFigure;
  int wholeAgain = 0;
  bool ok = false;
};
Run child(const QStringList& args) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), args);
  p.waitForFinished(-1);
  Run r;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return r;
  char print[40] = {};
  double first = 0, cpu = 0;
  if (std::sscanf(p.readAllStandardOutput().constData(), "%lf %ld %39s %lf %d", &first, &r.second, print, &cpu,
                  &r.wholeAgain) < 4)
    return r;
  r.first = first, r.cpu = cpu, r.ok = true;
  r.fingerprint = print;
  return r;
}

// A tool's command line through sh, timed from outside: wall and processor seconds, or no
// figures when it failed.
ProcRun toolRun(const QString& command) {
  ProcRun r = runFresh({"/bin/sh", "-c", command.toStdString()});
  if (r.status != 0) r.seconds = r.cpuSeconds = kNoFigure;
  return r;
}
double tool(const QString& command) { return toolRun(command).seconds; }

// Clustal has no writer: laid out as aligners write it, 60 columns a block.
void writeClustal(const docs::AlignDocument& d, const std::string& path) {
  std::string out = "CLUSTAL W (1.83) multiple sequence alignment\n\n\n";
  const size_t L = size_t(d.alignLength);
  for (size_t b = 0; b < L; b += 60) {
    for (const auto& s : d.seqs) {
      std::string name = s->title.substr(0, 15);
      name.resize(16, ' ');
      out += name;
      out.append(s->data.residues.view().substr(b, 60));
      out += '\n';
    }
    out += std::string(16, ' ') + std::string(std::min<size_t>(60, L - b), ' ') + "\n\n";
  }
  std::ofstream(path, std::ios::binary) << out;
}

void writeGcg(const docs::AlignDocument& d, const std::string& path) {
  std::string r;
  for (const auto& s : d.seqs) r.append(s->data.residues.view());
  std::string out = "big  Length: " + std::to_string(r.size()) + "  Check: 0  ..\n\n";
  for (size_t j = 0; j < r.size(); j += 50) {
    char num[24];
    std::snprintf(num, sizeof num, "%9zu ", j + 1);
    out += num;
    for (size_t k = j; k < std::min(r.size(), j + 50); k += 10) {
      out.append(r, k, std::min<size_t>(10, r.size() - k));
      out += ' ';
    }
    out += '\n';
  }
  std::ofstream(path, std::ios::binary) << out;
}

// One alignment of rows x cols, every format written from it into dir.
std::map<std::string, std::string> generate(const std::string& dir, int rows, int cols) {
  std::map<std::string, std::string> files;
  docs::AlignDocument d;
  std::mt19937 rng(12345);
  const char alphabet[] = "ACGTACGTACGT-.~";
  for (int r = 0; r < rows; ++r) {
    std::string res(size_t(cols), 'A');
    for (auto& c : res) c = alphabet[rng() % 15];
    d.addSequence(std::string("s").append(std::to_string(r)), std::move(res), "DNA", docs::ClassNucleotide);
  }
  d.updateAlignmentLength();
  for (const char* label : {"Fasta", "PIR", "Phylip3", "Phylip4", "GenBank"}) {
    files[label] = dir + "/big." + label;
    write(d, label, files[label]);
  }
  files["Clustal"] = dir + "/big.aln";
  writeClustal(d, files["Clustal"]);
  files["GCG"] = dir + "/big.gcg";
  writeGcg(d, files["GCG"]);
  return files;
}

// Every reader's first read of the same alignment, FASTA beside seqkit and cat.
void readingTable(std::map<std::string, std::string>& files, int rows, int cols, int rounds, bool summary, bool cutToo) {
  const double residueMiB = double(rows) * cols / 1048576.0;
  const double targetMiB = 1.5 * residueMiB + 16;
  const QString fas = QString::fromStdString(files["Fasta"]);
  const std::vector<std::string> readers = {"Fasta", "PIR", "Phylip3", "Phylip4", "Clustal", "GCG", "GenBank"};
  std::map<std::string, std::vector<double>> readT, readCpu, readWhole;
  std::map<std::string, long> peak;
  std::map<std::string, bool> differs, wholeAgain;
  std::vector<double> seqkitStats, catRead;
  std::string fastaPrint;
  // The residues each reader gives must be the FASTA reader's: checked in one run apart.
  for (const auto& label : readers) {
    const auto r = child({"read", QString::fromStdString(label), QString::fromStdString(files[label]), "print"});
    if (label == "Fasta") fastaPrint = r.fingerprint;
    else if (r.fingerprint != fastaPrint) differs[label] = true;
  }
  for (int round = 0; round < rounds; ++round) {
    for (const auto& label : readers) {
      const auto t0 = Clock::now();
      const auto r = child({"read", QString::fromStdString(label), QString::fromStdString(files[label])});
      readWhole[label].push_back(r.ok ? since(t0) : kNoFigure);
      readT[label].push_back(r.first);
      readCpu[label].push_back(r.cpu);
      peak[label] = std::max(peak[label], r.second);
      if (r.wholeAgain) wholeAgain[label] = true;
      if (label == "Fasta") {
        seqkitStats.push_back(tool("seqkit stats " + fas + " >/dev/null"));
        catRead.push_back(tool("cat " + fas + " >/dev/null"));
      }
    }
    std::fprintf(stderr, "%d x %d: reading round %d of %d done\n", rows, cols, round + 1, rounds);
  }
  auto memory = [&](const std::string& label) {
    const double mib = peak[label] / 1024.0;
    char b[96];
    std::snprintf(b, sizeof b, "peak %6.1f MiB (%.2fx residues, %s)", mib, mib / residueMiB,
                  mib <= targetMiB ? "within target" : "OVER TARGET");
    return std::string(b);
  };
  const double fr = benchMedian(readT["Fasta"]);
  std::printf("\nReading, %d x %d (%.0f MB of residues, memory target %.1f MiB), %s\n", rows, cols,
              double(rows) * cols / 1e6, targetMiB, benchLoadAverage().c_str());
  // Against the tools: our whole process, timed from outside as theirs.
  const double fw = benchMedian(readWhole["Fasta"]);
  std::printf("  %-8s %7.3f s (cpu %6.3f s)  %s\n", "Fasta", fr, benchMedian(readCpu["Fasta"]), memory("Fasta").c_str());
  std::printf("  %-8s whole process %.3f s   seqkit stats %.3f s (ratio %.2f), cat %.3f s\n", "", fw,
              benchMedian(seqkitStats), fw / benchMedian(seqkitStats), benchMedian(catRead));
  for (const auto& label : readers) {
    if (label == "Fasta") continue;
    const double t = benchMedian(readT[label]);
    std::printf("  %-8s %7.3f s (cpu %6.3f s)  %s   %.2fx the FASTA reader (target 2)%s\n", label.c_str(), t,
                benchMedian(readCpu[label]), memory(label).c_str(), t / fr,
                differs[label] ? "  RESIDUES DIFFER" : wholeAgain[label] ? "  (parts read again as one)" : "");
  }
  // Each reader again on a copy of its file that is cut to half a quarter into the read:
  // stopping at the cut, it should peak no higher than the whole read.
  std::map<std::string, long> cutPeak;
  if (cutToo) {
    std::printf("  Cut to half a quarter into the read (peak memory of the read of the whole file beside it)\n");
    const std::string cutFile = files["Fasta"] + ".cut";
    for (const auto& label : readers) {
      for (int round = 0; round < std::min(rounds, 2); ++round) {
        std::error_code ec;
        std::filesystem::copy_file(files[label], cutFile, std::filesystem::copy_options::overwrite_existing, ec);
        const auto r = child({"cut", QString::fromStdString(label), QString::fromStdString(cutFile),
                              QString::number(std::max(0.0, benchMedian(readT[label])) / 4)});
        cutPeak[label] = r.ok ? std::max(cutPeak[label], r.second) : -1;
        if (!r.ok) break;
      }
      std::remove(cutFile.c_str());
      const long c = cutPeak[label], w = peak[label];
      std::printf("  %-8s %s\n", label.c_str(),
                  c < 0 ? "FAILED (the read did not end with the change)"
                        : benchFmt("peak %6.1f MiB", c / 1024.0).append(benchFmt(" (%.2fx the whole read's)", double(c) / double(w))).c_str());
    }
  }
  if (!summary && !cutToo) return;
  const std::string size = benchFmt("%.0f MB", double(rows) * cols / 1e6);
  for (const auto& [label, c] : cutPeak)
    summaryBound(label + " read of a " + size + " file cut to half during it: peak memory over the whole read's",
                 c < 0 ? kNoFigure : double(c) / double(peak[label]), "x", 1.0);
  if (!summary) return;
  // Ours is the reader alone in a process of its own, not the program opening the file.
  summaryRatio("FASTA read, " + size + ", the reader alone (not the program), whole process", fw, "seqkit stats",
               benchMedian(seqkitStats), 0);
  for (const auto& label : readers) {
    summaryBound(label + " read, " + size + ": peak memory", peak[label] / 1024.0, "MiB", targetMiB,
                 differs[label] ? "RESIDUES DIFFER" : "-");
    if (label != "Fasta")
      summaryBound(label + " read, " + size + ": time of the FASTA reader's", benchMedian(readT[label]) / fr, "x", 2.0);
  }
}

// Every writer's first write of the FASTA input, then FASTA read and write in one fresh
// process beside the tools doing the same with the same durability.
void writingTable(std::map<std::string, std::string>& files, const std::string& dir, int rows, int cols, int rounds) {
  const QString fas = QString::fromStdString(files["Fasta"]);
  const double residueMB = double(rows) * cols / 1e6;
  const std::vector<std::string> writers = {"Fasta", "PIR", "Phylip3", "Phylip4", "GenBank"};
  const std::string outPath = dir + "/out";
  const QString out = QString::fromStdString(outPath), folder = QString::fromStdString(dir);
  // Every output removed before each timed command, so no one pays for dropping another's file.
  auto clearOutputs = [&] {
    for (const char* ext : {"", ".sk", ".cat", ".rw"}) std::remove((outPath + ext).c_str());
  };
  std::map<std::string, std::vector<double>> writeT, writeCpu;
  std::vector<double> seqkitRw, seqkitCpu, catRw, catCpu, oursRw, oursRwCpu, oursRwWall;
  for (int round = 0; round < rounds; ++round) {
    for (const auto& label : writers) {
      clearOutputs();
      const auto w = child({"write", QString::fromStdString(label), fas, out});
      writeT[label].push_back(w.first);
      writeCpu[label].push_back(w.cpu);
      if (label != "Fasta") continue;
      // Read and write in one fresh process, timed from outside like the tools.
      clearOutputs();
      const auto t0 = Clock::now();
      const auto rw = child({"rw", fas, out + ".rw"});
      oursRwWall.push_back(rw.ok ? since(t0) : kNoFigure);
      oursRw.push_back(rw.first);
      oursRwCpu.push_back(rw.cpu);
      clearOutputs();
      const ProcRun sk = toolRun("seqkit seq -w 60 " + fas + " -o " + out + ".sk && sync " + out + ".sk " + folder);
      seqkitRw.push_back(sk.seconds);
      seqkitCpu.push_back(sk.cpuSeconds);
      clearOutputs();
      const ProcRun ct = toolRun("cat " + fas + " > " + out + ".cat && sync " + out + ".cat " + folder);
      catRw.push_back(ct.seconds);
      catCpu.push_back(ct.cpuSeconds);
    }
    std::fprintf(stderr, "writing round %d of %d done\n", round + 1, rounds);
  }
  clearOutputs();

  const double fw = benchMedian(writeT["Fasta"]);
  std::printf("\nWriting %d x %d (atomic; the file and its folder synced), %s\n", rows, cols, benchLoadAverage().c_str());
  std::printf("  %-8s %7.3f s (cpu %6.3f s)  %.2f GB/s\n", "Fasta", fw, benchMedian(writeCpu["Fasta"]),
              residueMB / 1e3 / fw);
  for (const auto& label : writers) {
    if (label == "Fasta") continue;
    const double t = benchMedian(writeT[label]);
    std::printf("  %-8s %7.3f s (cpu %6.3f s)   %.2fx the FASTA writer (target 2)\n", label.c_str(), t,
                benchMedian(writeCpu[label]), t / fw);
    summaryBound(label + " write, " + benchFmt("%.0f MB", residueMB) + ", fresh process: time of the FASTA writer's",
                 t / fw, "x", 2.0);
  }
  const double ow = benchMedian(oursRwWall), sw = benchMedian(seqkitRw), cw = benchMedian(catRw);
  std::printf("\nFASTA read + write in one fresh process (the file and its folder synced), against the tools\n");
  std::printf("  ours %.3f s whole process (cpu %.3f s; read, write and sync inside it %.3f s)\n", ow,
              benchMedian(oursRwCpu), benchMedian(oursRw));
  std::printf("  seqkit seq -w 60 + sync %.3f s (cpu %.3f s)   cat + sync %.3f s (cpu %.3f s)\n", sw,
              benchMedian(seqkitCpu), cw, benchMedian(catCpu));
  // Ours is the reader and writer alone in a process of its own, not the program opening and
  // saving the file: no target against the tools.
  const std::string what = "FASTA read + write with sync, " + benchFmt("%.0f MB", residueMB) +
                           ", the reader and writer alone (not the program), whole process";
  summaryRatio(what, ow, "seqkit seq -w 60 + sync", sw, 0);
  summaryRatio(what, ow, "cat + sync", cw, 0);
}

// A FASTA file as other programs write them, not by our writer: a title with words after the
// name, then 60-column lines.
void writeSixtyColumns(const std::string& path, int records, int length) {
  std::mt19937 rng(uint32_t(records) * 31u + uint32_t(length));
  std::string out;
  std::string s(size_t(length), 'A');
  for (int r = 0; r < records; ++r) {
    for (char& c : s) c = "ACGT"[rng() & 3];
    out += ">seq" + std::to_string(r) + " sample " + std::to_string(r % 97) + " of a run\n";
    for (size_t i = 0; i < s.size(); i += 60) out.append(s, i, 60).push_back('\n');
  }
  std::ofstream(path, std::ios::binary) << out;
}

// FASTA read and write in one fresh process beside seqkit doing the same, the output and its
// folder synced on both sides; both timed from outside, wall and processor seconds of the
// whole process. Two shapes of 60-column files: many short records and fewer long ones.
void sixtyColumnTable(const std::string& dir, int rounds) {
  struct Shape {
    int records, length;
  };
  for (const Shape shape : {Shape{10000, 3000}, Shape{2000, 10000}}) {
    const std::string in = dir + "/sixty.fas", ours = dir + "/sixty.ours", theirs = dir + "/sixty.seqkit";
    writeSixtyColumns(in, shape.records, shape.length);
    std::vector<double> oWall, oCpu, sWall, sCpu;
    bool same = true;
    for (int round = 0; round < rounds; ++round) {
      std::remove(ours.c_str());
      const ProcRun o = runFresh({QCoreApplication::applicationFilePath().toStdString(), "rw", in, ours});
      oWall.push_back(oursSeconds(o)), oCpu.push_back(oursSeconds(o, true));
      std::remove(theirs.c_str());
      const ProcRun t = runFresh({"/bin/sh", "-c", "seqkit seq -w 60 '" + in + "' -o '" + theirs + "' && sync '" + theirs + "' '" + dir + "'"});
      const bool missing = t.status == 127 || (round == 0 && !haveProgram("seqkit"));
      sWall.push_back(missing ? 0 : referenceSeconds(t)), sCpu.push_back(missing ? 0 : referenceSeconds(t, true));
      // Both outputs hold the input's residues (ours in 50-column lines, seqkit's in 60).
      if (round == 0 && o.status == 0 && t.status == 0) {
        docs::AlignDocument a, b;
        read(a, "Fasta", ours);
        read(b, "Fasta", theirs);
        same = a.seqCount() == shape.records && a.seqCount() == b.seqCount();
        for (int i = 0; same && i < a.seqCount(); ++i)
          same = a[i].title == b[i].title && a[i].data.residues.view() == b[i].data.residues.view();
      }
    }
    for (const std::string& f : {in, ours, theirs}) std::remove(f.c_str());
    const double ow = benchMedian(oWall), oc = benchMedian(oCpu), sw = benchMedian(sWall), sc = benchMedian(sCpu);
    const std::string what = "FASTA read + write with sync, " + std::to_string(shape.records) + " x " +
                             std::to_string(shape.length / 1000) + " kb in 60-column lines, fresh process" +
                             (same ? "" : " OUTPUTS DIFFER");
    std::printf("\n%s (%s)\n  ours %.3f s (cpu %.3f s)   seqkit seq -w 60 + sync %s (cpu %s)\n", what.c_str(),
                benchLoadAverage().c_str(), ow, oc, referenceText("%.3f s", sw).c_str(),
                referenceText("%.3f s", sc).c_str());
    // Different outputs are a failed run, however fast.
    summaryRatio(what + ", wall", same ? ow : kNoFigure, "seqkit seq -w 60 + sync", sw, 0.8);
    summaryRatio(what + ", processor", same ? oc : kNoFigure, "seqkit seq -w 60 + sync", sc, 1.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // the table line by line as it is measured
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "read" && (argc == 4 || argc == 5)) {
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    docs::AlignDocument d;
    read(d, argv[2], argv[3]);
    const double took = since(t0);
    const double cpu = cpuSeconds() - c0;
    const long kb = peakKb();
    // A fingerprint of every residue, gaps as '-' (the PHYLIP writers write them so): each
    // format read from the same alignment must give the same one. Only when asked, in a
    // check run apart from the timed ones, whose whole-process figures must not include it.
    uint64_t h = 1469598103934665603ull;
    if (argc == 5)
      for (const auto& s : d.seqs)
        for (char c : s->data.residues.view()) h = (h ^ uint8_t(c == '.' || c == '~' ? '-' : c)) * 1099511628211ull;
    // Last: whether the reader had to read the text again in one part.
    std::printf("%.4f %ld %llx %.4f %d\n", took, kb, static_cast<unsigned long long>(h), cpu,
                d.partsRead == docs::AlignDocument::PartsRead::OneAgain ? 1 : 0);
    return d.seqCount() > 0 ? 0 : 1;
  }
  if (mode == "cut" && argc == 5) {
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    docs::AlignDocument d;
    const bool changed = cutRead(d, argv[2], argv[3], std::atof(argv[4]));
    if (!changed) return 1;  // the read ended before the cut, or missed it: no figures
    std::printf("%.4f %ld 0 %.4f\n", since(t0), peakKb(), cpuSeconds() - c0);
    return 0;
  }
  if (mode == "write" && argc == 5) {
    docs::AlignDocument d;
    read(d, "Fasta", argv[3]);
    d.updateAlignmentLength();
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    const bool ok = d.seqCount() > 0 && write(d, argv[2], argv[4]);
    const double took = since(t0);
    if (!ok) return 1;  // no figures for a write that failed
    std::printf("%.4f %ld 0 %.4f\n", took, peakKb(), cpuSeconds() - c0);
    return 0;
  }

  if (mode == "rw" && argc == 4) {
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    docs::AlignDocument d;
    read(d, "Fasta", argv[2]);
    d.updateAlignmentLength();
    const bool ok = d.seqCount() > 0 && write(d, "Fasta", argv[3]);
    if (!ok) return 1;
    std::printf("%.4f %ld 0 %.4f\n", since(t0), peakKb(), cpuSeconds() - c0);
    return 0;
  }

  const int cols = envInt("VELMORA_BENCH_COLUMNS", 10000);
  QCoreApplication app(argc, argv);  // the table only: the child runs above start without it
  BenchTempDir tmp;
  if (tmp.path.empty()) return 1;
  if (mode == "generate" && argc == 3) {
    generate(argv[2], envInt("VELMORA_BENCH_ROWS", 20000), cols);
    return 0;
  }
  // Three sizes, 2, 20 and 200 MB of residues, unless one is asked for; writing at 20 MB.
  std::vector<int> sizes = {200, 2000, 20000};
  if (std::getenv("VELMORA_BENCH_ROWS")) sizes = {envInt("VELMORA_BENCH_ROWS", 20000)};
  const int writeRows = benchLarge() || std::find(sizes.begin(), sizes.end(), 2000) == sizes.end() ? sizes.back() : 2000;
  const int rounds = std::max(1, envInt("VELMORA_BENCH_ROUNDS", 5));
  std::printf("Every figure a first run in a fresh process, the median of %d rounds, ours and the tools\n"
              "taking turns in each round. Peak memory target: 1.5x the residues plus 16 MiB (the\n"
              "process alone peaks near 16 MiB).\n%s\n",
              rounds, benchLoadAverage().c_str());
  if (!std::getenv("VELMORA_BENCH_ROWS")) sixtyColumnTable(tmp.path, rounds);
  for (const int rows : sizes) {
    const std::string dir = tmp.path + "/" + std::to_string(rows);
    QDir().mkpath(QString::fromStdString(dir));
    std::map<std::string, std::string> files = generate(dir, rows, cols);
    readingTable(files, rows, cols, rounds, rows == writeRows, rows == sizes.back());
    if (rows == writeRows) writingTable(files, dir, rows, cols, rounds);
    QDir(QString::fromStdString(dir)).removeRecursively();
  }
  std::printf("%s\n", benchLoadAverage().c_str());
  return 0;
}
