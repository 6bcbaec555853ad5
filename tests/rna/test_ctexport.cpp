// CT export: preparing sequence and mask, the partner rule over four crossing bracket
// kinds, the file layout against hand-checked golden files, read back by a Python reader.
#include "harness/vectorpaths.h"
#include "pyrun.h"
#include "rna/ctexport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string exportText(const std::string& title, const std::string& seq, const std::string& mask) {
  const rna::CtInput in = rna::prepareCt(seq, mask);
  EXPECT_EQ(in.error, "");
  return rna::ctText(title, in.seq, rna::ctPartners(in.mask));
}

struct Scratch {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ct_test_" + std::to_string(getpid()));
  Scratch() { std::filesystem::create_directories(dir); }
  ~Scratch() { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
};

// The partner rule as the export describes it: a scan with a depth count per position.
std::vector<int> scanPartners(const std::string& m) {
  const std::string open = "<([{", close = ">)]}";
  std::vector<int> out(m.size(), 0);
  for (size_t i = 0; i < m.size(); ++i) {
    const size_t o = open.find(m[i]), c = close.find(m[i]);
    if (o != std::string::npos) {
      int depth = 1;
      for (size_t j = i + 1; j < m.size(); ++j) {
        depth += m[j] == open[o] ? 1 : m[j] == close[o] ? -1 : 0;
        if (depth == 0) {
          out[i] = int(j) + 1;
          break;
        }
      }
    } else if (c != std::string::npos) {
      int depth = 1;
      for (size_t j = i; j-- > 0;) {
        depth += m[j] == close[c] ? 1 : m[j] == open[c] ? -1 : 0;
        if (depth == 0) {
          out[i] = int(j) + 1;
          break;
        }
      }
    }
  }
  return out;
}

// The file text line by line with printf, as the layout describes it.
std::string printfText(const std::string& title, const std::string& seq, const std::vector<int>& partners) {
  const size_t n = seq.size();
  std::string want = "  " + std::to_string(n) + " ENERGY = 0 " + title + "\n";
  char line[128];
  for (size_t m = 1; m <= n; ++m) {
    std::snprintf(line, sizeof line, "%5zu %c%8zu%5zu%5d%5zu\n", m,
                  char(std::toupper(static_cast<unsigned char>(seq[m - 1]))), m - 1, m == n ? 0 : m + 1,
                  partners[m - 1], m);
    want += line;
  }
  return want;
}

// Preparation the plain way: letter by letter, then trimmed and padded.
std::string plainMask(const std::string& seq, const std::string& mask, std::string& outSeq) {
  std::string m;
  outSeq.clear();
  for (size_t i = 0; i < seq.size(); ++i) {
    if (seq[i] == '-' || seq[i] == '~' || seq[i] == '.') continue;
    outSeq += seq[i];
    if (i < mask.size()) m += mask[i];
  }
  if (mask.size() > seq.size()) m += mask.substr(seq.size());
  while (!m.empty() && std::string_view("<>()[]{}").find(m.back()) == std::string_view::npos) m.pop_back();
  if (m.size() <= outSeq.size()) m.resize(outSeq.size(), '-');
  return m;
}

TEST(CtExport, GoldenFilesReadBackByAnIndependentReader) {
  struct Case {
    const char* title;
    const char* seq;
    const char* mask;
    const char* golden;
    const char* pairs;
  };
  const Case cases[] = {
      {"hairpin", "GGAACC", "<<..>>", "ct_ggaacc.ct", "1 6\n2 5\n"},
      // The gap column goes from both texts: GGAACC with 1-6 and 2-5.
      {"gapped", "GG-AACC", "<<.-.>>", "ct_gapped.ct", "1 6\n2 5\n"},
      // Two kinds cross: 1-3 and 2-4.
      {"knot", "acgu", "<(>)", "ct_knot.ct", "1 3\n2 4\n"},
  };
  Scratch scratch;
  for (const Case& c : cases) {
    const std::string text = exportText(c.title, c.seq, c.mask);
    EXPECT_EQ(text, readFile(std::string(VELMORA_RNA_TESTS "/golden/") + c.golden)) << c.golden;
    const std::string path = scratch.write(c.golden, text);
    const std::string back = rnatest::runCapture("/usr/bin/python3 '" VELMORA_RNA_TESTS "/ct_reader.py' read '" + path + "'");
    std::string seq;
    for (const char* p = c.seq; *p; ++p)
      if (*p != '-') seq += char(std::toupper(static_cast<unsigned char>(*p)));
    EXPECT_EQ(back, std::string(c.title) + "\n" + seq + "\n" + c.pairs) << c.golden;
  }
}

TEST(CtExport, PreparationAndItsMessages) {
  struct Case {
    const char* seq;
    const char* mask;
    const char* error;
    const char* outMask;
  };
  const Case cases[] = {
      {"GGAAC", "<<.>", "There are more opening brackets ('<') than closing brackets ('>')", ""},
      {"GGAAC", "<.>>", "There are more closing brackets ('>') than opening brackets ('<')", ""},
      {"GGAAC", "(.))", "There are more closing brackets (')') than opening brackets ('(')", ""},
      {"GGAAC", "((.)", "There are more opening ('(') brackets than closing brackets (')')", ""},
      {"GGAAC", "[.]]", "There are more closing brackets (']') than opening brackets ('[')", ""},
      {"GGAAC", "[[.]", "There are more opening brackets ('[') than closing brackets (']')", ""},
      {"GGAAC", "{.}}", "There are more closing brackets ('}') than opening brackets ('{')", ""},
      {"GGAAC", "{{.}", "There are more opening brackets ('{') than closing brackets ('}')", ""},
      // Kinds are checked in the order < ( [ {, totals only.
      {"GGAACCUU", "(>[<", "There are more opening ('(') brackets than closing brackets (')')", ""},
      {"GGAACCUU", "><", "", "><------"},
      {"ACG", "....<>", "The structure mask is longer than the sequence!", ""},
      // Dots after the last bracket are trimmed; the mask is padded to the sequence.
      {"GGAAC", "<..>......", "", "<..>-"},
      {"GGAAC", ".....", "", "-----"},
      // A bracket over a gap of the sequence goes with it.
      {"G-GAAC", "<<<..>", "There are more opening brackets ('<') than closing brackets ('>')", ""},
      {"GG-AAC", "<.(..>", "", "<...>"},
  };
  for (const Case& c : cases) {
    const rna::CtInput in = rna::prepareCt(c.seq, c.mask);
    EXPECT_EQ(in.error, c.error) << c.seq << " " << c.mask;
    if (!*c.error) {
      EXPECT_EQ(in.mask, c.outMask) << c.mask;
      EXPECT_EQ(in.seq.size(), in.mask.size());
    }
  }
  // Lower case is written upper case, T stays T, other signs stay as they are.
  EXPECT_EQ(exportText("t", "atN", "..."),
            "  3 ENERGY = 0 t\n    1 A       0    2    0    1\n    2 T       1    3    0    2\n"
            "    3 N       2    0    0    3\n");
  // Numbers wider than their fields are written in full.
  std::string longSeq(100000, 'A');
  const std::string t = rna::ctText("x", longSeq, std::vector<int>(longSeq.size(), 0));
  EXPECT_NE(t.find("\n99999 A   99998100000    0"), std::string::npos);
  EXPECT_NE(t.find("\n100000 A   99999    0    0100000\n"), std::string::npos);
}

// Random masks over four crossing bracket kinds: the linear partner search equals the
// depth scan and a Python stack writer, and the Python reader reads the file back.
// The export's text made piece by piece, into rooms of several sizes, is the whole text; past
// 99,999 bases the numbers outgrow their fields and the lines grow.
TEST(CtExport, TextInPiecesEqualsTheWholeText) {
  const size_t n = 100005;
  std::mt19937 rng(55);
  std::string seq(n, 'a');
  for (char& c : seq) c = "acguACGU"[rng() % 8];
  std::vector<int> partners(n, 0);
  for (size_t i = 0; i + 1 < n; i += 7) partners[i] = int(n - i), partners[n - 1 - i] = int(i) + 1;
  const std::string title(300, 't');
  const std::string want = printfText(title, seq, partners);
  EXPECT_TRUE(rna::ctText(title, seq, partners) == want);
  for (const size_t room : {size_t(40), size_t(128), size_t(4096), size_t(256) << 10}) {
    rna::CtFormatter f(title, seq, partners);
    std::string got, buf(room, '\0');
    for (size_t k; (k = f.fill(buf.data(), room)) != 0;) {
      ASSERT_LE(k, room);
      got.append(buf, 0, k);
    }
    EXPECT_TRUE(got == want) << "room " << room;
  }
}

// Partner numbers on both sides of every digit count, past eight digits (written the plain
// way) up to the largest: each line equals printf's, in every room.
TEST(CtExport, PartnerNumbersOfEveryWidth) {
  std::vector<int> partners;
  for (long long p = 1; p <= 1000000000; p *= 10)
    for (const long long v : {p - 1, p, p + 1, 2 * p - 1, 5 * p + 3}) partners.push_back(int(v));
  partners.push_back(2147483647);
  partners.push_back(123456789);
  std::string seq(partners.size(), 'c');
  const std::string want = printfText("edges", seq, partners);
  EXPECT_TRUE(rna::ctText("edges", seq, partners) == want);
  for (const size_t room : {size_t(40), size_t(64), size_t(128), size_t(4096)}) {
    rna::CtFormatter f("edges", seq, partners);
    std::string got, buf(room, '\0');
    for (size_t k; (k = f.fill(buf.data(), room)) != 0;) got.append(buf, 0, k);
    EXPECT_TRUE(got == want) << "room " << room;
  }
  // Fewer partners than bases: the rest have none.
  const std::vector<int> some(partners.begin(), partners.begin() + 7);
  std::vector<int> padded = some;
  padded.resize(seq.size(), 0);
  EXPECT_TRUE(rna::ctText("edges", seq, some) == printfText("edges", seq, padded));
}

// Any run of lines made on its own is that part of the whole text, and the saved file of a
// sequence of many pieces (made by several threads) is the whole text; a save into a folder
// that is not there fails with the reason and leaves nothing.
TEST(CtExport, LinesInRunsAndTheSavedFile) {
  Scratch scratch;
  for (const size_t n : {size_t(0), size_t(1), size_t(8191), size_t(8192), size_t(8193), size_t(60001)}) {
    std::mt19937 rng{unsigned(n)};
    std::string seq(n, 'a');
    for (char& c : seq) c = "acguACGUn"[rng() % 9];
    std::vector<int> partners(n, 0);
    for (size_t i = 0; i + 1 < n; i += 5) partners[i] = int(n - i), partners[n - 1 - i] = int(i) + 1;
    const std::string title = "run " + std::to_string(n);
    const std::string whole = rna::ctText(title, seq, partners);
    const std::string path = (scratch.dir / "saved.ct").string();
    std::string reason;
    ASSERT_TRUE(rna::saveCt(path, title, seq, partners, reason)) << reason;
    EXPECT_TRUE(readFile(path) == whole) << n;
    if (n < 3) continue;
    // Lines first..last are the text between the first and the last+1-th line break.
    const long long ends[][2] = {{1, 1}, {2, (long long)n - 1}, {(long long)n / 2, (long long)n}, {(long long)n, (long long)n}};
    for (const auto& e : ends) {
      rna::CtFormatter f(title, seq, partners, e[0], e[1]);
      std::string got, buf(4096, '\0');
      for (size_t k; (k = f.fill(buf.data(), buf.size())) != 0;) got.append(buf, 0, k);
      size_t from = e[0] == 1 ? 0 : std::string::npos, to = 0, line = 0;
      for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] == '\n') {
          ++line;
          if (line == size_t(e[0])) from = e[0] == 1 ? 0 : i + 1;
          if (line == size_t(e[1]) + 1) to = i + 1;
        }
      EXPECT_TRUE(got == whole.substr(from, to - from)) << n << " lines " << e[0] << "-" << e[1];
    }
  }
  std::string reason;
  EXPECT_FALSE(rna::saveCt((scratch.dir / "missing" / "x.ct").string(), "t", "ACGU", std::vector<int>(4, 0), reason));
  EXPECT_EQ(reason, "The folder " + (scratch.dir / "missing").string() + " does not exist.");
  // Refused half way (a file size limit): the workers stop, the old file stays, nothing is
  // left beside it.
  const std::string kept = (scratch.dir / "kept.ct").string();
  std::ofstream(kept, std::ios::binary) << "old";
  const std::string seq(200000, 'G');
  const std::vector<int> none(seq.size(), 0);
  rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*before)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = size_t(1) << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = rna::saveCt(kept, "t", seq, none, reason);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, before);
  EXPECT_FALSE(saved);
  EXPECT_EQ(reason, std::strerror(EFBIG));
  EXPECT_EQ(readFile(kept), "old");
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(scratch.dir)) files += e.path().filename() != "saved.ct";
  EXPECT_EQ(files, 1u);
}

TEST(CtExport, PartnersOfRandomCrossingMasks) {
  std::mt19937 rng(20261215);
  Scratch scratch;
  const std::string open = "<([{", close = ">)]}";
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 1 + int(rng() % 120);
    std::string mask(size_t(n), '.');
    // Pairs of each kind nest within the kind; kinds cross freely. Some stray brackets too.
    for (int k = 0; k < 4; ++k) {
      std::vector<int> free;
      for (int i = 0; i < n; ++i)
        if (mask[size_t(i)] == '.') free.push_back(i);
      std::vector<int> stack;
      for (int i : free) {
        const unsigned r = rng() % 6;
        if (r == 0) stack.push_back(i), mask[size_t(i)] = open[size_t(k)];
        else if (r == 1 && !stack.empty()) stack.pop_back(), mask[size_t(i)] = close[size_t(k)];
      }
    }
    if (trial % 10 == 0) mask[rng() % size_t(n)] = close[rng() % 4];
    const rna::CtPartners fast = rna::ctPartners(mask);
    EXPECT_EQ(std::vector<int>(fast.begin(), fast.end()), scanPartners(mask)) << mask;
    {
      const plat::PlainVectorPath plain;
      const rna::CtPartners slow = rna::ctPartners(mask);
      EXPECT_EQ(std::vector<int>(slow.begin(), slow.end()), scanPartners(mask)) << "on the plain path: " << mask;
    }
    if (trial % 50 != 0) continue;
    std::string seq;
    for (int i = 0; i < n; ++i) seq += "ACGU"[rng() % 4];
    const std::string ours = rna::ctText("python", seq, fast);
    const std::string out = (scratch.dir / "py.ct").string();
    const std::string secs = rnatest::runCapture("/usr/bin/python3 '" VELMORA_RNA_TESTS "/ct_reader.py' write '" +
                                                 scratch.write("s.txt", seq) + "' '" + scratch.write("m.txt", mask) +
                                                 "' '" + out + "'");
    ASSERT_FALSE(secs.empty());
    EXPECT_EQ(ours, readFile(out)) << mask;
    const std::string back = rnatest::runCapture("/usr/bin/python3 '" VELMORA_RNA_TESTS "/ct_reader.py' read '" +
                                                 scratch.write("ours.ct", ours) + "'");
    EXPECT_EQ(back.rfind("python\n" + seq + "\n", 0), 0u) << mask;
  }
}

// Long masks, letters taken 64 at a time and the longest in parts on several threads: deep
// nesting (the stack grows, pairs span parts), kinds crossing, stray closing and never
// closed brackets, lengths off the 64 grid; partners as a plain stack per kind pairs them.
TEST(CtExport, PartnersOfLongMasks) {
  auto plainStacks = [](const std::string& m) {
    const std::string open = "<([{", close = ">)]}";
    std::vector<int> out(m.size(), 0);
    std::vector<int> stack[4];
    for (size_t i = 0; i < m.size(); ++i) {
      const size_t o = open.find(m[i]), c = close.find(m[i]);
      if (o != std::string::npos) stack[o].push_back(int(i));
      if (c != std::string::npos && !stack[c].empty()) {
        out[size_t(stack[c].back())] = int(i) + 1;
        out[i] = stack[c].back() + 1;
        stack[c].pop_back();
      }
    }
    return out;
  };
  std::mt19937 rng(64);
  std::vector<std::string> masks;
  masks.push_back(std::string(5000, '(') + std::string(3000, '.') + std::string(5000, ')'));
  masks.push_back(std::string(700, '<') + std::string(700, '[') + std::string(699, '>') + std::string(701, ']'));
  masks.push_back(">>>" + std::string(130, '{') + "..}}" + std::string(3, '<'));
  masks.push_back(")]" + std::string(150000, '(') + std::string(200000, '[') + std::string(99999, ')') +
                  std::string(150001, ']') + std::string(50001, ')') + "<");
  for (const size_t n : {size_t(63), size_t(64), size_t(65), size_t(100001), size_t(600001)}) {
    std::string m(n, '.');
    for (char& c : m) c = "..<>()[]{}-x"[rng() % 12];
    masks.push_back(m);
  }
  testing_support::onEachVectorPath([&] {
    for (const std::string& m : masks) {
      const rna::CtPartners got = rna::ctPartners(m);
      EXPECT_TRUE(std::vector<int>(got.begin(), got.end()) == plainStacks(m)) << m.size() << " " << m.substr(0, 40);
    }
  });
}

// Long masks are counted sixteen letters at a time, the counts emptied every 4080 letters:
// one bracket too many of a kind, anywhere in the mask, is found for every kind.
TEST(CtExport, BracketBalanceOfLongMasks) {
  const char* const moreOpening[] = {
      "There are more opening brackets ('<') than closing brackets ('>')",
      "There are more opening ('(') brackets than closing brackets (')')",
      "There are more opening brackets ('[') than closing brackets (']')",
      "There are more opening brackets ('{') than closing brackets ('}')"};
  const char* const moreClosing[] = {
      "There are more closing brackets ('>') than opening brackets ('<')",
      "There are more closing brackets (')') than opening brackets ('(')",
      "There are more closing brackets (']') than opening brackets ('[')",
      "There are more closing brackets ('}') than opening brackets ('{')"};
  std::mt19937 rng(4080);
  const std::string seq(9000, 'A');
  // 300 of each bracket placed at random, the last letters left as dots.
  std::string balanced(8997, '.');
  for (const char c : std::string("<>()[]{}"))
    for (int i = 0; i < 300; ++i) {
      const size_t at = rng() % (balanced.size() - 2);
      if (at != 0 && at != 4079 && at != 4080) balanced[at] = c;  // those stay dots for the cases below
    }
  std::string even;  // each kind counted to an equal number by dropping the surplus
  {
    const std::string open = "<([{", close = ">)]}";
    int count[8] = {};
    for (const char c : balanced) {
      const size_t o = open.find(c), cl = close.find(c);
      if (o != std::string::npos) ++count[o];
      if (cl != std::string::npos) ++count[4 + cl];
    }
    even = balanced;
    for (int k = 0; k < 4; ++k)
      for (char& c : even)
        if (count[k] != count[4 + k] && c == (count[k] > count[4 + k] ? open[size_t(k)] : close[size_t(k)]))
          c = '.', count[k] > count[4 + k] ? --count[k] : --count[4 + k];
  }
  EXPECT_EQ(rna::prepareCt(seq, even).error, "");
  // Runs of one letter longer than a byte counter holds.
  const std::string longSeq(10001, 'C');
  EXPECT_EQ(rna::prepareCt(longSeq, std::string(5000, '{') + std::string(5000, '}')).error, "");
  EXPECT_EQ(rna::prepareCt(longSeq, std::string(5000, '{') + std::string(4999, '}')).error, moreOpening[3]);
  EXPECT_EQ(rna::prepareCt(longSeq, std::string(4999, '{') + std::string(5000, '}')).error, moreClosing[3]);
  for (int k = 0; k < 4; ++k) {
    for (const size_t at : {size_t(0), size_t(4079), size_t(4080), size_t(8996)}) {
      std::string more = even;
      more[at] = "<([{"[k];
      EXPECT_EQ(rna::prepareCt(seq, more).error, moreOpening[k]) << k << " at " << at;
      more[at] = ">)]}"[k];
      EXPECT_EQ(rna::prepareCt(seq, more).error, moreClosing[k]) << k << " at " << at;
    }
  }
}

// Sizes around the places where a running number gains a digit, the last line among them:
// the lines counted up in place equal printf's, and the preparation copying gap-free runs
// equals the letter-by-letter one.
TEST(CtExport, LayoutAndPreparationAtEdgeSizes) {
  std::mt19937 rng(7);
  for (const size_t n : {size_t(0), size_t(1), size_t(2), size_t(8), size_t(9), size_t(10), size_t(11), size_t(98),
                         size_t(99), size_t(100), size_t(9999), size_t(10000), size_t(99998), size_t(99999),
                         size_t(100000), size_t(100001)}) {
    std::string seq(n, 'a');
    for (char& c : seq) c = "acgu-ACGU.~"[rng() % 11];
    std::string mask(n + rng() % 3, '.');
    for (char& c : mask) c = "..<>()[]{}-"[rng() % 11];
    std::string plainSeq;
    const std::string plain = plainMask(seq, mask, plainSeq);
    const rna::CtInput in = rna::prepareCt(seq, mask);
    if (plain.size() > plainSeq.size()) {
      EXPECT_EQ(in.error, "The structure mask is longer than the sequence!") << n;
    } else {
      EXPECT_EQ(in.seq, plainSeq) << n;
      if (in.error.empty()) {
        EXPECT_EQ(in.mask, plain) << n;
      }
    }
    // Partners wide and narrow, at both ends of the sequence.
    std::vector<int> partners(plainSeq.size(), 0);
    for (size_t i = 0; i < partners.size() / 2; i += 1 + rng() % 3)
      partners[i] = int(partners.size() - i), partners[partners.size() - 1 - i] = int(i) + 1;
    const std::string want = printfText("edge", plainSeq, partners);
    EXPECT_TRUE(rna::ctText("edge", plainSeq, partners) == want) << n;
    for (const size_t room : {size_t(40), size_t(200)}) {
      rna::CtFormatter f("edge", plainSeq, partners);
      std::string got, buf(room, '\0');
      for (size_t k; (k = f.fill(buf.data(), room)) != 0;) got.append(buf, 0, k);
      EXPECT_TRUE(got == want) << n << " room " << room;
    }
  }
}

}  // namespace
