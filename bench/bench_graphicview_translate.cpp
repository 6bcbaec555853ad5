// Graphic view translation lines: 2000 DNA rows of an alignment (gaps inside codons and
// between them) translated from their first ATG in a fresh process that reads the FASTA and
// writes the letters through the program's synced file writer, against EMBOSS transeq frame
// 1 on the same rows without gaps, its output synced too, in the same run.
#include "analysis/codontable.h"
#include "benchproc.h"
#include "documents/formatcommon.h"
#include "graphicview/translation.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string text(size_t(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), std::streamsize(text.size()));
  return text;
}

int translateFile(const char* path, const char* outPath) {
  const analysis::CodonTable table = analysis::parseCodonTable(readAll(VELMORA_BUILD_BIN "/tables/codon.tab"));
  const std::string text = readAll(path);
  const auto starts = graphicview::parseStartCodons("ATG");
  std::string row, title;
  docs::fmt::FileOut out(outPath);
  auto flush = [&] {
    if (row.empty()) return;
    out.put(title);
    out.put('\n');
    for (char c : graphicview::TranslateRow(row, starts, &table))
      if (c != ' ') out.put(c);
    out.put('\n');
    row.clear();
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    if (text[pos] == '>') {
      flush();
      title.assign(text, pos, nl - pos);
    } else {
      row.append(text, pos, nl - pos);
    }
    pos = nl + 1;
  }
  flush();
  return out.finish() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--translate") == 0) return translateFile(argv[2], argv[3]);
  constexpr int kRows = 2000, kCols = 20000;
  BenchTempDir dir;
  const std::string gapped = dir.file("gapped.fasta"), plain = dir.file("plain.fasta"), out = dir.file("aa.fasta"),
                    ours = dir.file("ours.fasta");
  std::mt19937 rng(68);
  {
    std::ofstream g(gapped, std::ios::binary), p(plain, std::ios::binary);
    for (int r = 0; r < kRows; ++r) {
      std::string s(kCols, 'A');
      for (auto& c : s) c = "ACGT"[rng() % 4];
      std::string bases;
      for (auto& c : s) {
        if (rng() % 20 == 0) c = '-';
        else bases += c;
      }
      // Both files start at the first ATG, so transeq's frame 1 is the view's frame.
      const size_t start = bases.find("ATG");
      size_t seen = 0, cut = 0;
      for (; cut < s.size(); ++cut)
        if (s[cut] != '-' && seen++ == start) break;
      g << ">s" << r << "\n" << s.substr(cut) << "\n";
      p << ">s" << r << "\n" << bases.substr(start) << "\n";
    }
  }
  std::printf("graphic view translation lines, %d DNA rows of %d columns, fresh processes, file in and file out\n",
              kRows, kCols);
  const ProcRun o = runFresh({argv[0], "--translate", gapped, ours});
  if (o.status != 0) {
    std::printf("  our run failed (%d)\n", o.status);
    return 1;
  }
  std::printf("  velmora (read, translate with gaps skipped, synced write): %.3f s, processor %.3f s, peak %ld kB\n",
              o.seconds, o.cpuSeconds, o.peakKb);
  double theirs = 0, theirsCpu = 0;
  if (haveProgram("transeq")) {
    const ProcRun em = runFresh({"transeq", "-sequence", plain, "-frame", "1", "-outseq", out, "-auto"});
    const ProcRun sy = runFresh({"sync", out});
    // A run that failed gives no figure: its rows say "failed".
    const bool ok = em.status == 0 && sy.status == 0;
    theirs = ok ? em.seconds + sy.seconds : kNoFigure;
    theirsCpu = ok ? em.cpuSeconds + sy.cpuSeconds : kNoFigure;
    if (ok)
      std::printf("  EMBOSS transeq (no gaps), output synced: %.3f s, processor %.3f s, peak %ld kB\n", theirs,
                  theirsCpu, em.peakKb);
    else
      std::printf("  EMBOSS transeq (no gaps) or its sync failed (status %d, %d)\n", em.status, sy.status);
  } else {
    std::printf("  transeq not found (Debian package emboss): no comparison\n");
  }
  summaryRatio("graphic view translation lines 2000 x 20000, file in -> file out, wall", o.seconds, "transeq + sync",
               theirs, 0);
  summaryRatio("graphic view translation lines 2000 x 20000, file in -> file out, processor", o.cpuSeconds,
               "transeq + sync", theirsCpu, 0);
  return 0;
}
