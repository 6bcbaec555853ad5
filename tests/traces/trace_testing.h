#pragma once
// Shared pieces of the trace tests: a builder of small ABI files, the package sample
// files, and running the io_lib tools.
#include "traces/tracehost.h"
#include "traces/tracerecord.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tracetest {

// The main frame as a trace window sees it: a colour per letter G, A, T, C (0x00BBGGRR; any
// other letter has none), a version text, and the reports it was asked to show.
class HostDouble : public traces::TraceHost {
 public:
  explicit HostDouble(std::string version = "Velmora version test",
                      std::array<uint32_t, 4> gatc = {0x0000FF, 0x00FF00, 0xFF0000, 0x00C0C0})
      : version_(std::move(version)), gatc_(gatc) {}
  void addTraceWindow(QWidget* w) override { w->show(); }
  int frameClientWidth() const override { return 1000; }
  uint32_t nucleotideColour(unsigned char c) const override {
    switch (c) {
      case 'G': return gatc_[0];
      case 'A': return gatc_[1];
      case 'T': return gatc_[2];
      case 'C': return gatc_[3];
      default: return 1;
    }
  }
  std::string versionText() const override { return version_; }
  void newAlignment() override {}
  void openFiles() override {}
  void newFromClipboard() override {}
  void newText() override {}
  void openAsText() override {}
  void tile() override {}
  void cascade() override {}
  void exitProgram() override {}
  void helpContents() override {}
  void showTextReport(const std::vector<std::string>& entries) override { reports.push_back(entries); }
  std::vector<std::vector<std::string>> reports;

 private:
  std::string version_;
  std::array<uint32_t, 4> gatc_;
};

inline std::string be32s(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
inline std::string be16s(uint16_t v) { return {char(v >> 8), char(v)}; }
inline std::string shorts(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += be16s(uint16_t(x));
  return s;
}
inline std::string pstring(const std::string& s) { return char(s.size()) + s; }

// An ABI file: the header, each entry's data (when over 4 bytes) after it, then the
// directory, entries in the order added.
struct AbiBuilder {
  struct Item {
    std::string tag;
    int32_t number;
    uint16_t type;
    uint16_t elemSize;
    uint32_t count;
    std::string data;
  };
  std::vector<Item> items;

  AbiBuilder& add(const std::string& tag, int32_t number, uint16_t type, uint16_t elemSize, uint32_t count,
                  const std::string& data) {
    items.push_back({tag, number, type, elemSize, count, data});
    return *this;
  }
  AbiBuilder& text(const std::string& tag, int32_t number, const std::string& s) {
    const std::string p = pstring(s);
    return add(tag, number, 18, 1, uint32_t(p.size()), p);
  }
  AbiBuilder& chars(const std::string& tag, int32_t number, const std::string& s) {
    return add(tag, number, 2, 1, uint32_t(s.size()), s);
  }
  AbiBuilder& samples(const std::string& tag, int32_t number, const std::vector<int>& v) {
    return add(tag, number, 4, 2, uint32_t(v.size()), shorts(v));
  }
  AbiBuilder& short1(const std::string& tag, int32_t number, int v) { return add(tag, number, 4, 2, 1, be16s(uint16_t(v))); }

  // Offset of the directory and of each entry's data, as laid out by bytes().
  std::string bytes(std::vector<size_t>* entryAt = nullptr, size_t* dirAt = nullptr) const {
    std::string body;
    std::vector<uint32_t> offsets;
    const size_t start = 128;
    for (const auto& it : items) {
      offsets.push_back(uint32_t(start + body.size()));
      if (it.data.size() > 4) body += it.data;
    }
    const size_t dir = start + body.size();
    std::string f = "ABIF" + be16s(101);
    f += "tdir" + be32s(1) + be16s(1023) + be16s(28) + be32s(uint32_t(items.size())) +
         be32s(uint32_t(28 * items.size())) + be32s(uint32_t(dir)) + be32s(0);
    f.resize(start, '\0');
    f += body;
    for (size_t i = 0; i < items.size(); ++i) {
      const auto& it = items[i];
      if (entryAt) entryAt->push_back(f.size());
      std::string e = it.tag.substr(0, 4) + be32s(uint32_t(it.number)) + be16s(it.type) + be16s(it.elemSize) +
                      be32s(it.count) + be32s(uint32_t(it.data.size()));
      if (it.data.size() > 4) {
        e += be32s(offsets[i]);
      } else {
        std::string inl = it.data;
        inl.resize(4, '\0');
        e += inl;
      }
      e += be32s(0);
      f += e;
    }
    if (dirAt) *dirAt = dir;
    return f;
  }
};

// A small trace of six called bases: twelve 60-sample DATA channels, the base order, the
// called bases ("ACGTAC") and the edited ones, and their peak positions.
inline AbiBuilder sixBaseTrace(const std::string& edited = "ACGTAC") {
  AbiBuilder b;
  for (int n = 1; n <= 12; ++n) b.samples("DATA", n, std::vector<int>(60, n * 10));
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "ACGTAC");
  b.chars("PBAS", 2, edited);
  b.samples("PLOC", 2, {5, 15, 25, 35, 45, 55});
  return b;
}

inline const uint8_t* u8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
inline void spit(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

inline const char* const kAbiSamples = "/usr/share/doc/python-biopython-doc/Tests/Abi";

// 30 bases "GATC..." over 300 samples, peaks every 10 from 5, sample name "synthetic";
// raw(c, j) and processed(c, j) give channel c's (1..4) sample j.
inline std::string thirtyBaseAbi(const std::function<int(int, int)>& raw, const std::function<int(int, int)>& processed) {
  AbiBuilder b;
  for (int c = 1; c <= 4; ++c) {
    std::vector<int> r(300), p(300);
    for (int j = 0; j < 300; ++j) r[size_t(j)] = raw(c, j), p[size_t(j)] = processed(c, j);
    b.samples("DATA", c, r);
    b.samples("DATA", c + 8, p);
  }
  b.chars("FWO_", 1, "GATC");
  const std::string bases = "GATCGATCGATCGATCGATCGATCGATCGA";
  b.chars("PBAS", 1, bases);
  b.chars("PBAS", 2, bases);
  std::vector<int> ploc;
  for (int i = 0; i < 30; ++i) ploc.push_back(5 + 10 * i);
  b.samples("PLOC", 2, ploc);
  b.text("SMPL", 1, "synthetic");
  return b.bytes();
}

// A package sample file's bytes ("310.ab1"), unpacked; empty when the package is missing.
inline std::string sampleAbi(const std::string& name) {
  const std::string plain = std::string(kAbiSamples) + "/" + name;
  std::ifstream test(plain, std::ios::binary);
  if (test) return slurp(plain);
  QProcess p;
  p.start("gzip", {"-dc", QString::fromStdString(plain + ".gz")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

#define REQUIRE_SAMPLE(var, name)                                                             \
  const std::string var = ::tracetest::sampleAbi(name);                                       \
  if (var.empty()) GTEST_SKIP() << "python-biopython-doc's " << name << " is not installed"

// Runs a program; its standard output, or nullopt-like empty with ok false.
struct ToolRun {
  bool ok = false;
  std::string out, err;
};
inline ToolRun runTool(const QString& program, const QStringList& args) {
  ToolRun r;
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(120000)) return r;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return r;
}
inline bool haveProgram(const char* name) {
  QProcess p;
  p.start("/bin/sh", {"-c", QString("command -v %1").arg(name)});
  return p.waitForFinished(10000) && p.exitCode() == 0;
}

// The bases, peaks, channels and comment of trace_dump's or scf_dump's output.
struct Dump {
  std::string bases;
  std::vector<uint32_t> peaks;
  std::array<std::vector<int32_t>, 4> channels;
  std::string comment;  // scf_dump's [Comments]
  std::map<std::string, std::string> header;  // scf_dump's [Header]: name -> value
};

inline Dump parseDump(const std::string& text) {
  Dump d;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      section = line;
      continue;
    }
    if (section == "[Comments]") {
      d.comment += line + "\n";
      continue;
    }
    if (line.empty()) continue;
    if (section == "[Bases]") {
      d.bases += line[0];
      d.peaks.push_back(uint32_t(std::stoul(line.substr(2))));
    } else if (section.size() == 9 && section.substr(2) == "_Trace]") {
      const size_t k = std::string("ACGT").find(section[1]);
      d.channels[k].push_back(std::stoi(line));
    } else if (section == "[Header]") {
      const auto hash = line.find('#');
      if (hash == std::string::npos) continue;
      std::string value = line.substr(0, line.find_first_of(" \t"));
      std::string name = line.substr(hash + 1);
      name.erase(0, name.find_first_not_of(' '));
      d.header[name] = value;
    }
  }
  return d;
}

}  // namespace tracetest
