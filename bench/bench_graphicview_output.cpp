// Graphic view output.
// Rich text: 2000 protein rows x 20000 columns, shaded with BLOSUM62, exported in a fresh
// process; the export's memory above the prepared view and its time beside writing a file
// of the same size with the same atomic save.
//
//   bench_graphicview_output                  the table
//   bench_graphicview_output --rtf <out>      one export; prints seconds and memory
#include "benchproc.h"
#include "graphicview/rtfexport.h"
#include "graphicview/viewmodel.h"
#include "platform/folders.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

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
  m.included = alignview::IncludedChars::from("ACDEFGHIKLMNPQRSTVWY", "ACGTU");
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--rtf") == 0) return exportOnce(argv[2]);
  const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-gvoutput";
  std::filesystem::create_directories(dir);
  const std::string rtf = (dir / "out.rtf").string(), same = (dir / "same.txt").string();

  std::printf("graphic view rich text export, 2000 protein rows x 20000 columns, shaded (BLOSUM62)\n");
  const std::string result = (dir / "result.txt").string();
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
  std::printf("  writing the same size: %.3f s; ratio export / plain write: %.2f (aim: at most 3)\n", plain,
              seconds / plain);
  std::filesystem::remove_all(dir);
  return 0;
}
