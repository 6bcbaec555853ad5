// A file cut short or grown by another program while a reader reads it. The reader ends, the
// document is as it was, and the message names the file. Each case runs in a child process:
// a signal that would end the program fails the case instead of the whole test run.
#include "doc_testing.h"
#include "documents/formatcommon.h"
#include "documents/import.h"
#include "documents/mappedfile.h"
#include "documents/projectfile.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iostream>
#include <memory>
#include <tuple>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// Named, not anonymous: the unity build puts the test files of the folder together.
namespace cutfile {

using namespace docs;
using namespace doctest;

enum class Change { CutToZero, CutMidRecord, Grown };
const char* changeName(Change c) {
  return c == Change::CutToZero ? "cut to nothing" : c == Change::CutMidRecord ? "cut inside a record" : "grown";
}

// A reader on an open file, as its caller runs it.
struct Reader {
  const char* name;
  const char* fileName;
  std::function<std::string(int scale)> bytes;  // records `scale` times their usual length
  std::function<void(AlignDocument&, const MappedFile&)> read;
};

std::string residues(int i, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += "ACGT"[(i + k) % 4];
  return r;
}

// Each file is about a hundred kilobytes: many pages lie past a cut.
constexpr int kRecords = 1000;

// A PHYLIP file of kRecords of 80 * scale; `options` follows the sizes on its first line.
std::string phylip(int scale, const std::string& options) {
  std::string t = " " + std::to_string(kRecords) + " " + std::to_string(80 * scale) + options + "\n";
  for (int i = 0; i < kRecords; ++i) {
    std::string name = "s" + std::to_string(i);
    name.resize(10, ' ');
    t += name + residues(i, 80 * scale) + "\n";
  }
  return t;
}

std::vector<Reader> readers() {
  auto viaImport = [](FileKind kind) {
    return [kind](AlignDocument& d, const MappedFile& f) { readIntoDocument(d, kind, f.path(), f.text()); };
  };
  return {
      {"FASTA", "many.fas",
       [](int scale) {
         std::string t;
         for (int i = 0; i < kRecords; ++i) t += ">s" + std::to_string(i) + "\n" + residues(i, 90 * scale) + "\n";
         return t;
       },
       viaImport(FileKind::Fasta)},
      {"GenBank", "many.gb",
       [](int scale) {
         std::string t;
         for (int i = 0; i < kRecords; ++i)
           t += "LOCUS       s" + std::to_string(i) + "\nDEFINITION  s\nORIGIN\n        1 " + residues(i, 60 * scale) + "\n//\n";
         return t;
       },
       viaImport(FileKind::GenBank)},
      {"NBRF/PIR", "many.pir",
       [](int scale) {
         std::string t;
         for (int i = 0; i < kRecords; ++i) t += ">DL;s" + std::to_string(i) + "\nd\n" + residues(i, 80 * scale) + "*\n";
         return t;
       },
       viaImport(FileKind::Pir)},
      {"PHYLIP 3.2", "many3.phy", [](int scale) { return phylip(scale, " I"); }, viaImport(FileKind::Phylip3)},
      {"PHYLIP 4", "many4.phy", [](int scale) { return phylip(scale, ""); }, viaImport(FileKind::Phylip4)},
      {"GCG", "one.gcg",
       [](int scale) {
         const int n = kRecords * 80 * scale;
         std::string t = "one  Length: " + std::to_string(n) + "  Check: 0  ..\n\n";
         for (int at = 0; at < n; at += 50) {
           const std::string number = std::to_string(at + 1);
           t += std::string(8 - number.size(), ' ') + number;
           for (int g = 0; g < 50 && at + g < n; g += 10) t += " " + residues(at + g, 10);
           t += "\n";
         }
         return t;
       },
       viaImport(FileKind::Gcg)},
      {"Clustal", "many.aln",
       [](int scale) {
         std::string t = "CLUSTAL W (1.83) multiple sequence alignment\n\n";
         for (int block = 0; block < 10; ++block) {
           t += "\n";
           for (int i = 0; i < kRecords / 10; ++i) {
             std::string name = "s" + std::to_string(i);
             name.resize(12, ' ');
             t += name + residues(i + block, 60 * scale) + "\n";
           }
         }
         return t;
       },
       [](AlignDocument& d, const MappedFile& f) { readClustal(d, f); }},
      {"raw", "one.seq",
       [](int scale) {
         std::string t;
         for (int i = 0; i < kRecords; ++i) t += residues(i, 80 * scale) + "\n";
         return t;
       },
       [](AlignDocument& d, const MappedFile& f) { readRaw(d, f); }},
      {"project", "many.tvl",
       [](int scale) {
         AlignDocument src;
         for (int i = 0; i < kRecords; ++i)
           src.addSequence("s" + std::to_string(i), residues(i, 90 * scale), "DNA", ClassNucleotide);
         return projectBytes(src);
       },
       [](AlignDocument& d, const MappedFile& f) { readProject(d, f); }},
  };
}

struct ChangedFileTest : DocTest {
  // Run in the child: 0 when the reader behaved on every change, else a line on stderr and a
  // code. One child for the three changes, each on a fresh file and document: starting a
  // child costs more than the reads.
  int runChanges(const Reader& r, const std::string& bytes) {
    for (Change change : {Change::CutToZero, Change::CutMidRecord, Change::Grown})
      if (const int code = runCase(r, change, path(r.fileName), bytes)) {
        std::cerr << "(" << r.name << ", " << changeName(change) << ")" << std::endl;
        return code;
      }
    return 0;
  }
  int runCase(const Reader& r, Change change, const std::string& file, const std::string& bytes) {
    spit(file, bytes);
    RecordingHost recorder;
    AlignDocument d;
    d.setHost(&recorder);
    d.addSequence("kept", "ACGTACGT", "DNA", ClassNucleotide);
    d.modified = false;
    // Parts on threads, as for a big file: a page past the end is met on any of them.
    fmt::partSettings().from = 0;
    fmt::partSettings().parts = 4;
    const MappedFile mapped(file);
    if (!mapped.ok() || mapped.text().size() != bytes.size()) return fail("the file did not open whole", 2);
    // The other program's change, after the open and before the reader touches a page.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    if (change == Change::CutToZero && ::ftruncate(fd, 0) != 0) return fail("ftruncate", 3);
    if (change == Change::CutMidRecord && ::ftruncate(fd, off_t(bytes.size() / 3 + 7)) != 0) return fail("ftruncate", 3);
    if (change == Change::Grown && ::write(fd, bytes.data(), 4096) != 4096) return fail("write", 3);
    ::close(fd);
    std::string caught;
    try {
      r.read(d, mapped);
    } catch (const FileChanged& e) {
      caught = e.what();
    }
    const std::string want = "The file " + file + " changed or ended while it was read. Nothing was read.";
    if (caught != want) return fail("message \"" + caught + "\"", 4);
    if (titlesOf(d) != std::vector<std::string>{"kept"} || d.modified || d.loading)
      return fail("the document changed: " + std::to_string(d.seqCount()) + " records", 5);
    if (!dialogs.messages.empty()) return fail("a message was shown: " + dialogs.messages.front().text, 6);
    return 0;
  }
  // Run in the child: the file is cut to `cutTo` bytes after the open, and the reader must
  // stop with the message having met little of what lies past the cut.
  int stopsSoon(const Reader& r, const std::string& file, size_t size, size_t cutTo) {
    fmt::partSettings().parts = 2;  // read in parts, as a file of this size is
    const MappedFile mapped(file);
    if (!mapped.ok() || mapped.text().size() != size) return fail("the file did not open whole", 2);
    if (::truncate(file.c_str(), off_t(cutTo)) != 0) return fail("truncate", 3);
    std::string caught;
    try {
      r.read(doc, mapped);
    } catch (const FileChanged& e) {
      caught = e.what();
    }
    if (caught != changedWhileReadMessage(file)) return fail("message \"" + caught + "\"", 4);
    const size_t met = zeroedBytes(mapped.text().data(), mapped.text().data() + size);
    if (met > kZerosMet) return fail(std::to_string(met >> 10) + " KB of the zeros past the cut were read", 5);
    return 0;
  }
  static constexpr size_t kZerosMet = size_t(6) << 20;

  // The bytes of [begin, end) that zeros stand in for since a cut: the anonymous mappings
  // inside the file's, as /proc/self/maps lists them. Each covers a stretch a reader met.
  static size_t zeroedBytes(const char* begin, const char* end) {
    std::ifstream maps("/proc/self/maps");
    const auto b = reinterpret_cast<unsigned long>(begin), e = reinterpret_cast<unsigned long>(end);
    size_t total = 0;
    for (std::string line; std::getline(maps, line);) {
      unsigned long lo = 0, hi = 0, inode = 0;
      if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %*s %lu", &lo, &hi, &inode) != 3) continue;
      if (inode == 0 && hi > b && lo < e) total += std::min(hi, e) - std::max(lo, b);
    }
    return total;
  }
  static int fail(const std::string& why, int code) {
    std::cerr << why << std::endl;
    return code;
  }
};

// One test per reader, so that the readers run side by side.
struct ReaderOnAChangedFile : ChangedFileTest, ::testing::WithParamInterface<Reader> {};

TEST_P(ReaderOnAChangedFile, EndsWithTheMessageAndLeavesTheDocumentWhenItsFileIsCutOrGrown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  const Reader& r = GetParam();
  const std::string bytes = r.bytes(1);
  EXPECT_EXIT(_exit(runChanges(r, bytes)), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderOnAChangedFile, ::testing::ValuesIn(readers()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

// Past a cut the file reads as zeros to the end of its mapping, and every page of them read
// costs time and memory. Each reader stops within a step of the cut, however much of the file
// was cut away: of 7 to 14 MB of zeros, it meets a window or two. The cut comes either before
// the search for where the second part begins (to an eighth), or inside that part once its
// start is found, where only the part's own scan can meet it. One case a reader and cut:
// each child makes only its own file.
enum class CutAt { AnEighth, InTheLastPart };
struct CutFileTest : ChangedFileTest, testing::WithParamInterface<std::tuple<size_t, CutAt>> {};

TEST_P(CutFileTest, TheReaderStopsSoonAfterACut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  constexpr size_t kSize = size_t(16) << 20;
  const auto [reader, at] = GetParam();
  const Reader r = readers()[reader];
  // At least kSize: records grow by their residues, and the rest of a record stays as it is.
  const std::string bytes = r.bytes(int(kSize / (r.bytes(2).size() - r.bytes(1).size())));
  const std::string file = path(r.fileName);
  spit(file, bytes);
  // The second part starts at half; the cut in it lies past the first megabyte, which a part
  // may look through before its scan begins.
  const size_t cutTo = at == CutAt::AnEighth ? bytes.size() / 8 : bytes.size() / 2 + (size_t(5) << 18);
  EXPECT_EXIT(_exit(stopsSoon(r, file, bytes.size(), cutTo)), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EveryReader, CutFileTest,
                         testing::Combine(testing::Range<size_t>(0, readers().size()),
                                          testing::Values(CutAt::AnEighth, CutAt::InTheLastPart)),
                         [](const testing::TestParamInfo<std::tuple<size_t, CutAt>>& info) {
                           std::string name;
                           for (char c : std::string(readers()[std::get<0>(info.param)].name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name + (std::get<1>(info.param) == CutAt::AnEighth ? "_CutToAnEighth" : "_CutInTheLastPart");
                         });

// A file that nothing changes reads as before, and no check takes its records away.
TEST_F(ChangedFileTest, AnUnchangedFileReadsWhole) {
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.name);
    const std::string file = path(r.fileName);
    spit(file, r.bytes(1));
    AlignDocument d;
    const MappedFile mapped(file);
    EXPECT_FALSE(mapped.changed());
    EXPECT_NO_THROW(r.read(d, mapped));
    EXPECT_GT(d.seqCount(), 0);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// With every entry of the mappings' table taken, a file is read with pread instead: the same
// bytes, a text that no mapping holds (so throwIfChanged passes it by), and changed() still
// sees the file change.
TEST_F(ChangedFileTest, FilesPastTheMappingsTableAreReadWhole) {
  std::vector<std::string> bytes;
  std::vector<std::unique_ptr<MappedFile>> open;
  for (int i = 0; i < 80; ++i) {
    bytes.push_back(">s" + std::to_string(i) + "\n" + cutfile::residues(i, 5000 + i) + "\n");
    spit(path("f" + std::to_string(i) + ".fas"), bytes.back());
    open.push_back(std::make_unique<MappedFile>(path("f" + std::to_string(i) + ".fas")));
  }
  int read = 0;
  for (int i = 0; i < 80; ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    const MappedFile& f = *open[size_t(i)];
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.text(), bytes[size_t(i)]);
    EXPECT_FALSE(f.changed());
    std::ofstream(f.path(), std::ios::app) << "A";
    EXPECT_TRUE(f.changed());
    bool mapped = false;
    try {
      docs::throwIfChanged(f.text());
    } catch (const FileChanged&) {
      mapped = true;
    }
    if (mapped) continue;
    ++read;
    AlignDocument d;
    readFasta(d, f.text());
    EXPECT_EQ(residuesOf(d), std::vector<std::string>{cutfile::residues(i, 5000 + i)});
  }
  EXPECT_GT(read, 0) << "every file was mapped";
  EXPECT_LT(read, 80) << "no file was mapped";
}

struct sigaction busDisposition() {
  struct sigaction now {};
  sigaction(SIGBUS, nullptr, &now);
  return now;
}

// The handler lives as long as the mappings: before the first and after the last, SIGBUS is
// handled as it was.
TEST_F(ChangedFileTest, TheSignalHandlerLastsAsLongAsTheMappings) {
  const std::string file = path("a.fas");
  spit(file, ">a\nACGT\n");
  const struct sigaction before = busDisposition();
  {
    const MappedFile one(file);
    const struct sigaction during = busDisposition();
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
    {
      const MappedFile two(file);
      EXPECT_EQ(busDisposition().sa_sigaction, during.sa_sigaction);
    }
    EXPECT_EQ(busDisposition().sa_sigaction, during.sa_sigaction);  // one mapping is still live
  }
  const struct sigaction after = busDisposition();
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
  EXPECT_EQ(after.sa_flags, before.sa_flags);
}

// A SIGBUS at an address no MappedFile holds still ends the process, as it did before.
TEST_F(ChangedFileTest, AFaultOutsideTheMappingsStillEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  const std::string mine = path("mine.fas"), other = path("other.bin");
  spit(mine, ">a\nACGT\n");
  spit(other, std::string(size_t(1) << 16, 'x'));
  EXPECT_DEATH(
      {
        const MappedFile live(mine);
        const int fd = ::open(other.c_str(), O_RDWR);
        auto* p = static_cast<volatile const char*>(::mmap(nullptr, size_t(1) << 16, PROT_READ, MAP_PRIVATE, fd, 0));
        if (::ftruncate(fd, 0) != 0) _exit(0);
        std::fprintf(stderr, "%d\n", p[8192]);
        _exit(0);
      },
      "");
}

}  // namespace cutfile
