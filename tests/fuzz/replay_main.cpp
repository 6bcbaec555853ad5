// Runs a fuzz target over files and folders of inputs without libFuzzer: each file is
// fed to the target's entry point once. Used by the normal test run to replay the corpus:
// replay_corpus <target> <file or folder>...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cstring>

#define X(t) extern "C" int velmora_fuzz_##t(const uint8_t* data, size_t size);
VELMORA_REPLAY_TARGETS
#undef X

namespace {
using Entry = int (*)(const uint8_t*, size_t);
struct Target {
  const char* name;
  Entry entry;
};
#define X(t) {#t, velmora_fuzz_##t},
constexpr Target kTargets[] = {VELMORA_REPLAY_TARGETS};
#undef X
}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  Entry entry = nullptr;
  if (argc > 1)
    for (const Target& t : kTargets)
      if (std::strcmp(argv[1], t.name) == 0) entry = t.entry;
  if (!entry) {
    std::fprintf(stderr, "usage: replay_corpus <target> <file or folder>...\n");
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    const fs::path p(argv[i]);
    if (fs::is_directory(p)) {
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else {
      inputs.push_back(p);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs\n");
    return 1;
  }
  for (const auto& p : inputs) {
    std::ifstream f(p, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::printf("%s\n", p.string().c_str());
    std::fflush(stdout);
    entry(reinterpret_cast<const uint8_t*>(b.data()), b.size());
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
