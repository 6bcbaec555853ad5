// Prints what our readers take from each trace file named on the command line, one
// "key<TAB>value" line per field, texts in hex; for comparison with independent readers.
#include "traces/tracefile.h"

#include <cstdio>
#include <string>

namespace {

// Hex keeps a tab or line break inside a text from splitting the "key, tab, value" line. "A"
// becomes 41, and an empty text an empty value.
std::string hex(std::string_view s) {
  static const char* d = "0123456789abcdef";
  std::string h;
  // The bytes must be unsigned: a negative char shifted right would index before the digit table.
  for (unsigned char c : s) {
    h += d[c >> 4];
    h += d[c & 15];
  }
  return h;
}

// Works for vectors and fixed arrays alike. An empty list gives an empty value, so its key is
// still printed.
template <class V>
std::string list(const V& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(v[i]);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  for (int a = 1; a < argc; ++a) {
    const std::string path = argv[a];
    std::printf("file\t%s\n", path.c_str());
    const auto r = traces::readAnyTraceFile(path);
    // A refused file gets its reason and the loop goes on with the next one; the exit code stays
    // 0.
    if (!r.ok) {
      std::printf("refused\t%s\n", r.reason.c_str());
      continue;
    }
    const auto& t = r.record;
    std::printf("ok\n");
    // Raw channels print as DATA1 to DATA4 and processed ones as DATA9 to DATA12, in the record's
    // own channel order; the "order" line gives their letters.
    for (int j = 0; j < 4; ++j) std::printf("DATA%d\t%s\n", j + 1, list(t.rawTraces[size_t(j)]).c_str());
    for (int j = 0; j < 4; ++j) std::printf("DATA%d\t%s\n", j + 9, list(t.traces[size_t(j)]).c_str());
    std::printf("called\t%s\n", hex(t.calledSequence).c_str());
    std::printf("editable\t%s\n", hex(t.editableSequence).c_str());
    std::printf("peaks\t%s\n", list(t.peakPositions).c_str());
    std::printf("order\t%s\n", hex(t.baseOrder).c_str());
    std::printf("sample\t%s\n", hex(t.sampleName).c_str());
    std::printf("gel\t%s\n", hex(t.gelName).c_str());
    std::printf("dyeset\t%s\n", hex(t.dyeSetPrimer).c_str());
    std::printf("comment\t%s\n", hex(t.comment).c_str());
    std::printf("matrix\t%s\n", hex(t.matrixName).c_str());
    std::printf("basecaller\t%s\n", hex(t.basecallerName).c_str());
    std::printf("software\t%s\n", hex(t.softwareVersion).c_str());
    std::printf("model\t%s\n", hex(t.modelName).c_str());
    std::printf("lane\t%d\n", t.lane);
    std::printf("signal\t%s\n", list(t.signalStrengths).c_str());
    std::printf("first\t%d\n", t.firstPoint);
    std::printf("last\t%d\n", t.lastPoint);
    std::printf("rundate\t%04d-%02d-%02d\n", t.runYear, t.runMonth, t.runDay);
    std::printf("runtime\t%02d:%02d\n", t.runHour, t.runMinute);
  }
  return 0;
}
