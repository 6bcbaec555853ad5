// The contig model: one base inserted and deleted on a 50 kb row with its undo entries,
// consensus and figures, then undone, at 20, 200 and 2000 rows; the undo part alone on a
// 50 kb against a 1 kb row; the multiple-contig file read and written against a plain read
// and write of the same bytes, each in a fresh process, with the reader's peak memory.
#include "contig/contigdocument.h"
#include "contig/contigfile.h"

#include "benchproc.h"
#include "contiggen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace contig;
using contiggen::fillContig;
using contiggen::randomBases;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& fn) {
  const auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Insert and delete one base on the edited row with what an edit command then runs, and
// undo both; the time of one such cycle.
double editCycle(int rows, size_t length) {
  std::mt19937 rng(7);
  ContigDocument doc;
  doc.setUndoCapacity(10);
  doc.addSequence("standard", randomBases(rng, length));
  doc.row(0).isStandard = true;
  seqStruct shared;
  fillContig(shared, rng, length, 0, 0);
  for (int i = 2; i < rows; ++i) {  // the standard, the contigs and the consensus make `rows`
    auto r = std::make_unique<seqStruct>(shared);
    if (i == 2) fillContig(*r, rng, length, 300, 600);
    doc.addRow(std::move(r));
  }
  doc.ComputeConsensus();
  doc.UpdateSummaryRows(0, doc.rowCount() - 1);
  if (doc.rowCount() != rows || doc.findConsensus() != 1) std::printf("  (setup: %d rows)\n", doc.rowCount());
  const int row = 2;
  std::vector<double> times;
  for (int k = 0; k < 21; ++k) {
    const int column = int(length / 2) + k;
    times.push_back(seconds([&] {
      doc.PushUndo(doc.InsertBase(row, column, 'G', true, nullptr));
      doc.updateAlignmentLength();
      doc.UpdateConsensusRange(column, column);
      doc.UpdateSummaryRows(row, row);
      doc.PushUndo(doc.DeleteColumns(row, column, 1, nullptr));
      doc.updateAlignmentLength();
      doc.UpdateConsensusRange(column, column);
      doc.UpdateSummaryRows(row, row);
      doc.Undo();
      doc.Undo();
    }));
  }
  return median(times);
}

// AddRowToUndo and the restore of texts, qualities and reads, for an inserted base.
double undoPart(size_t length) {
  std::mt19937 rng(9);
  ContigDocument doc;
  doc.setUndoCapacity(10);
  auto r = std::make_unique<seqStruct>();
  fillContig(*r, rng, length, 300, std::min<size_t>(600, length / 2));
  doc.addRow(std::move(r));
  std::vector<double> times;
  for (int k = 0; k < 51; ++k) {
    const int column = int(length / 2);
    double t = seconds([&] { doc.AddRowToUndo(nullptr, 0, ContigUndoRecord::RowState, column + 1, 1, -1, -1); });
    doc.PushUndo(doc.InsertBase(0, column, 'G', true, nullptr));
    std::vector<int> restored;
    t += seconds([&] { doc.restoreTopRecord(restored); });
    times.push_back(t);
  }
  return median(times);
}

// Runs this program again with the arguments, in a fresh process, and reads back the
// numbers it prints; none when it failed, whatever it printed.
std::vector<double> fresh(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {std::filesystem::canonical("/proc/self/exe").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<double> v;
  std::istringstream out(freshOutput(argv).value_or(""));
  for (double x; out >> x;) v.push_back(x);
  return v;
}

long statusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

bool writeAll(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) break;
    done += size_t(w);
  }
  fsync(fd);
  close(fd);
  return done == bytes.size();
}

}  // namespace

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // The fresh-process halves of the file measurements.
  if (mode == "read" && argc > 2) {
    ContigDocument doc;
    const double before = double(statusKb("VmRSS:"));
    resetPeak();
    bool ok = false;
    const double t = seconds([&] { ok = ReadMultiplePhrapFile(argv[2], doc); });
    if (!ok) return 1;
    std::printf("%f %f\n", t, (double(statusKb("VmHWM:")) - before) * 1024);
    return 0;
  }
  if (mode == "plainread" && argc > 2) {
    std::string bytes;
    bool ok = false;
    const double t = seconds([&] {
      std::ifstream in(argv[2], std::ios::binary | std::ios::ate);
      bytes.resize(size_t(in.tellg()));
      in.seekg(0);
      ok = bool(in.read(bytes.data(), std::streamsize(bytes.size())));
    });
    if (!ok) return 1;
    std::printf("%f\n", t);
    return 0;
  }
  if (mode == "write" && argc > 3) {
    ContigDocument doc;
    if (!ReadMultiplePhrapFile(argv[2], doc)) return 1;
    bool ok = false;
    const double t = seconds([&] { ok = WriteMultiplePhrapFile(argv[3], doc); });
    if (!ok) return 1;
    std::printf("%f\n", t);
    return 0;
  }
  if (mode == "plainwrite" && argc > 3) {
    const std::string bytes = slurp(argv[2]);
    bool ok = false;
    const double t = seconds([&] { ok = writeAll(argv[3], bytes); });
    if (!ok) return 1;
    std::printf("%f\n", t);
    return 0;
  }
  if (mode == "edits") {
    const int rows = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::printf("%d rows: %.3f ms\n", rows, editCycle(rows, 50000) * 1e3);
    return 0;
  }
  std::printf("Contig edits: insert + delete one base on a 50 kb row, consensus, figures, two undos\n");
  double at20 = 0;
  for (int rows : {20, 200, 2000}) {
    const double t = editCycle(rows, 50000);
    if (rows == 20) at20 = t;
    std::printf("  %4d rows: %7.3f ms   ratio to 20 rows %.2f (target <= 1.5, under 5 ms)\n", rows, t * 1e3,
                t / at20);
  }
  const double small = undoPart(1000), large = undoPart(50000);
  std::printf("Undo part (AddRowToUndo + restore of texts, qualities, 300 reads)\n");
  std::printf("  1 kb row %8.1f us   50 kb row %8.1f us   ratio %.2f (target <= 1.5)\n", small * 1e6, large * 1e6,
              large / small);

  // 200 rows x 30 kb with 300 reads each.
  char dir[] = "/tmp/contigbenchXXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string path = std::string(dir) + "/big.caf", plain = std::string(dir) + "/plain.bin",
                    ours = std::string(dir) + "/written.caf";
  {
    std::mt19937 rng(3);
    ContigDocument doc;
    for (int i = 0; i < 200; ++i) {
      auto r = std::make_unique<seqStruct>();
      r->title = "contig" + std::to_string(i);
      fillContig(*r, rng, 30000, 300, 600);
      doc.addRow(std::move(r));
    }
    doc.ComputeConsensus();  // as a saved document has it
    if (!writeAll(path, writeContigFileBytes(doc))) return 1;
  }
  std::ifstream probe(path, std::ios::binary | std::ios::ate);
  const double fileBytes = double(probe.tellg());
  std::printf("Multiple-contig file, 200 rows x 30 kb, 300 reads each: %.1f MB\n", fileBytes / 1e6);

  // Each first read and write in a fresh process; the plain ones first, so the page cache
  // favours neither.
  // Best of three each, against the noise of a shared machine.
  auto bestOf = [&](const std::vector<std::string>& args) {
    std::vector<double> best;
    for (int i = 0; i < 3; ++i) {
      const auto v = fresh(args);
      if (v.empty()) return v;
      if (best.empty() || v[0] < best[0]) best = v;
    }
    return best;
  };
  const auto plainRead = bestOf({"plainread", path});
  const auto ourRead = bestOf({"read", path});
  const auto plainWrite = bestOf({"plainwrite", path, plain});
  const auto ourWrite = bestOf({"write", path, ours});
  // The table at the end of scripts/bench shows this bench failed: it has no rows of its own.
  const bool measured = plainRead.size() >= 1 && ourRead.size() >= 2 && plainWrite.size() >= 1 && ourWrite.size() >= 1;
  if (!measured) {
    std::printf("  (a measuring process failed)\n");
  } else {
    std::printf("  read:  velmora %7.3f s   plain read  %7.3f s   ratio %.2f (target <= 2)\n", ourRead[0],
                plainRead[0], ourRead[0] / plainRead[0]);
    std::printf("  reader peak memory %.1f MB = %.2f x the file (target < 1.5)\n", ourRead[1] / 1e6,
                ourRead[1] / fileBytes);
    std::printf("  write: velmora %7.3f s   plain write %7.3f s   ratio %.2f (target <= 2)\n", ourWrite[0],
                plainWrite[0], ourWrite[0] / plainWrite[0]);
    std::printf("  written file identical to the one read: %s\n", slurp(ours) == slurp(path) ? "yes" : "NO");
  }
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
  return measured ? 0 : 1;
}
