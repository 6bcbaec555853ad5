// Graphic view translation lines: 2000 DNA rows of an alignment (gaps inside codons and
// between them) translated from their first ATG in a fresh process that writes the
// translations as FASTA, against EMBOSS transeq frame 1 on the same rows without gaps writing
// its FASTA, in the same run.
#include "analysis/codontable.h"
#include "benchproc.h"
#include "graphicview/translation.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
  std::string row, title, out;
  long letters = 0;
  // The result as transeq writes it: each row's amino acids, 60 a line.
  auto flush = [&] {
    if (row.empty()) return;
    out += '>' + title + '\n';
    size_t inLine = 0;
    for (char c : graphicview::TranslateRow(row, starts, &table)) {
      if (c == ' ') continue;
      ++letters;
      out += c;
      if (++inLine == 60) {
        out += '\n';
        inLine = 0;
      }
    }
    if (inLine) out += '\n';
    row.clear();
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    if (text[pos] == '>') {
      flush();
      title.assign(text, pos + 1, nl - pos - 1);
    } else {
      row.append(text, pos, nl - pos);
    }
    pos = nl + 1;
  }
  flush();
  std::ofstream f(outPath, std::ios::binary);
  f.write(out.data(), std::streamsize(out.size()));
  if (!f) return 1;
  std::fprintf(stderr, "%ld\n", letters);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--translate") == 0) return translateFile(argv[2], argv[3]);
  constexpr int kRows = 2000, kCols = 20000;
  const BenchTempDir dir;
  const std::string gapped = dir.file("gapped.fasta"), plain = dir.file("plain.fasta"), out = dir.file("aa.fasta");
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
  std::printf("graphic view translation lines, %d DNA rows of %d columns\n", kRows, kCols);
  const ProcRun ours = runFresh({argv[0], "--translate", gapped, dir.file("ours.fasta")});
  if (ours.status != 0) {
    std::printf("  our run failed (%d)\n", ours.status);
    return 1;
  }
  std::printf("  velmora, fresh process (read + translate, gaps skipped, FASTA written): %.3f s, peak %ld kB\n",
              ours.seconds, ours.peakKb);
  double theirs = 0;
  if (haveProgram("transeq")) {
    const ProcRun em = runFresh({"transeq", "-sequence", plain, "-frame", "1", "-outseq", out, "-auto"});
    std::printf("  EMBOSS transeq (no gaps): %.3f s, peak %ld kB (status %d)\n", em.seconds, em.peakKb, em.status);
    if (em.status == 0) theirs = em.seconds;
  } else {
    std::printf("  transeq not found (Debian package emboss): no comparison\n");
  }
  summaryRatio("graphic view translation lines, 2000 x 20000 DNA", ours.seconds, "transeq", theirs, 0);
  return 0;
}
