// The FASTA feed of an accessory run and our share of a ClustalW run, each against the real
// tool in the same run.
//
//   bench_external_feed                  both tables
//   bench_external_feed feed <in> <out>  one fresh feed: maps the FASTA, writes the fed file
//
// Feed: 2000 x 10000 residues, a fresh process of ours writing the fed FASTA beside
// `seqkit seq -w 50` writing the same records (median of VELMORA_BENCH_ROUNDS, default 5).
// ClustalW: 50 sequences of 400 residues; clustalw's own time beside ours (input written,
// result read as PIR, order restored by one sort, headers copied).
#include "benchproc.h"
#include "documents/aligndocument.h"
#include "documents/recordcopy.h"
#include "documents/textformats.h"
#include "external/clustal.h"
#include "external/feed.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string randomResidues(std::mt19937& g, size_t n) {
  static const char kBases[] = "ACGT";
  std::string s(n, 'A');
  for (auto& c : s) c = kBases[g() % 4];
  return s;
}

// Reads a FASTA file (one residue line per record is enough here) and feeds it. The window
// hands the feed views of texts it already holds; the file is mapped to stand for them, as a
// copy into fresh memory would time the reading rather than the feed.
int feedOnce(const std::string& in, const std::string& out) {
  // The fed file's end is told from the event loop, as in the program.
  int argc = 1;
  char name[] = "bench_external_feed";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const int fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) return 2;
  void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return 2;
  const std::string_view text(static_cast<const char*>(map), size_t(st.st_size));
  std::vector<external::FeedSequence> seqs;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t eol = text.find('\n', pos);
    const std::string_view line(text.data() + pos, (eol == std::string::npos ? text.size() : eol) - pos);
    if (!line.empty() && line[0] == '>')
      seqs.push_back({std::string(line.substr(1)), {}, 1, int(seqs.size())});
    else if (!seqs.empty())
      seqs.back().text = line;
    pos = eol == std::string::npos ? text.size() : eol + 1;
  }
  std::vector<std::string> titles;
  for (const auto& s : seqs) titles.push_back(s.title);
  external::FeedRequest r;
  r.format = external::FeedFasta;
  r.fedFile = out;
  // FASTA is written before writeFeed returns; `done` says how it went.
  int status = -1;
  external::writeFeed(r, seqs, titles, [&](bool ok, const std::string& error) {
    if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
    status = ok ? 0 : 1;
  });
  while (status < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "feed") return feedOnce(argv[2], argv[3]);
  const int rounds =
      std::max(1, std::getenv("VELMORA_BENCH_ROUNDS") ? std::atoi(std::getenv("VELMORA_BENCH_ROUNDS")) : 5);
  BenchTempDir tmp;
  if (tmp.path.empty()) return 1;
  const std::string dir = tmp.path;
  std::mt19937 g(59);

  // Feed.
  {
    const std::string in = dir + "/in.fas";
    std::string text;
    for (int k = 0; k < 2000; ++k) text += ">seq" + std::to_string(k) + "\n" + randomResidues(g, 10000) + "\n";
    plat::writeFileAtomic(in, text);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    const bool seqkit = haveProgram("seqkit");
    std::vector<double> ours, theirs;
    for (int r = 0; r < rounds; ++r) {
      const ProcRun o = runFresh({self, "feed", in, dir + "/fed.fas"});
      if (o.status != 0) {
        std::printf("FASTA feed: our run failed (status %d)\n", o.status);
        return 1;
      }
      ours.push_back(o.seconds);
      if (!seqkit) continue;
      const ProcRun t = runFresh({"seqkit", "seq", "-w", "50", in, "-o", dir + "/seqkit.fas"});
      if (t.status != 0) {
        std::printf("FASTA feed: seqkit failed (status %d)\n", t.status);
        return 1;
      }
      theirs.push_back(t.seconds);
    }
    std::printf("FASTA feed, 2000 x 10000 residues, fresh process: ours %.3f s", median(ours));
    if (seqkit)
      std::printf(", seqkit seq -w 50 %.3f s, ratio %.2f\n", median(theirs), median(ours) / median(theirs));
    else
      std::printf(" (seqkit not installed: Debian package seqkit)\n");
    summaryRatio("FASTA feed of an accessory run, 2000 x 10000, fresh process", median(ours), "seqkit seq -w 50",
                 seqkit ? median(theirs) : 0, 0);
  }

  // ClustalW.
  const std::string clustalw = plat::locateProgram("clustalw.exe", "");
  if (clustalw.empty()) {
    std::printf("ClustalW: clustalw not installed (Debian package clustalw)\n");
    summaryRatio("ClustalW run, 50 x 400: our share (write, read, restore)", 0, "clustalw", 0, 0);
    return 0;
  }
  std::vector<std::string> texts;
  std::vector<external::FeedSequence> seqs;
  const std::string base = randomResidues(g, 400);
  for (int k = 0; k < 50; ++k) {
    std::string t = base;
    for (int m = 0; m < 40; ++m) t[g() % t.size()] = "ACGT"[g() % 4];
    texts.push_back(t);
  }
  docs::AlignDocument source;
  for (int k = 0; k < 50; ++k) {
    source.addSequence("sequence title " + std::to_string(k), docs::SharedText(texts[size_t(k)]), "", 1);
    seqs.push_back({source[k].title, source[k].data.residues.view(), 1, k});
  }
  std::vector<double> oursT, theirsT;
  for (int r = 0; r < rounds; ++r) {
    const std::string in = dir + "/~fasta.tmp", out = dir + "/~align.tmp";
    auto t0 = Clock::now();
    plat::writeFileAtomic(in, external::clustalInputText(seqs));
    double ours = since(t0);
    const ProcRun run = runFresh({clustalw, "/infile=" + in, "/outfile=" + out, "/output=PIR", "/align"});
    if (run.status != 0) {
      std::printf("ClustalW failed (status %d)\n", run.status);
      return 1;
    }
    theirsT.push_back(run.seconds);
    t0 = Clock::now();
    std::string result;
    plat::loadFile(out, result);
    docs::AlignDocument res;
    docs::readPir(res, result);
    docs::sortByNumericTitle(res);
    for (int k = 0; k < res.seqCount(); ++k) docs::copyRecordHeader(source, k, res, k);
    docs::copyGroups(source, res);
    ours += since(t0);
    oursT.push_back(ours);
  }
  std::printf("ClustalW, 50 x 400 residues: clustalw %.3f s, ours (write, read, restore) %.4f s, %.2f%%\n",
              median(theirsT), median(oursT), 100 * median(oursT) / median(theirsT));
  summaryRatio("ClustalW run, 50 x 400: our share (write, read, restore)", median(oursT), "clustalw alone",
               median(theirsT), 0);
  return 0;
}
