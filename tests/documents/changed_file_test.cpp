// A file cut short or grown by another program while a reader reads it. The reader ends, the
// document is as it was, and the message names the file. Each case runs in a child process:
// a signal that would end the program fails the case instead of the whole test run.
#include "doc_testing.h"
#include "documents/formatcommon.h"
#include "documents/import.h"
#include "documents/mappedfile.h"
#include "documents/projectfile.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iostream>
#include <memory>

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
  std::function<std::string()> bytes;
  std::function<void(AlignDocument&, const MappedFile&)> read;
};

std::string residues(int i, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += "ACGT"[(i + k) % 4];
  return r;
}

// Each file is about a hundred kilobytes: many pages lie past a cut.
constexpr int kRecords = 1000;

// A PHYLIP file of kRecords; `options` follows the sizes on its first line.
std::string phylip(const std::string& options) {
  std::string t = " " + std::to_string(kRecords) + " 80" + options + "\n";
  for (int i = 0; i < kRecords; ++i) {
    std::string name = "s" + std::to_string(i);
    name.resize(10, ' ');
    t += name + residues(i, 80) + "\n";
  }
  return t;
}

std::vector<Reader> readers() {
  auto viaImport = [](FileKind kind) {
    return [kind](AlignDocument& d, const MappedFile& f) { readIntoDocument(d, kind, f.path(), f.text()); };
  };
  return {
      {"FASTA", "many.fas",
       [] {
         std::string t;
         for (int i = 0; i < kRecords; ++i) t += ">s" + std::to_string(i) + "\n" + residues(i, 90) + "\n";
         return t;
       },
       viaImport(FileKind::Fasta)},
      {"GenBank", "many.gb",
       [] {
         std::string t;
         for (int i = 0; i < kRecords; ++i)
           t += "LOCUS       s" + std::to_string(i) + "\nDEFINITION  s\nORIGIN\n        1 " + residues(i, 60) + "\n//\n";
         return t;
       },
       viaImport(FileKind::GenBank)},
      {"NBRF/PIR", "many.pir",
       [] {
         std::string t;
         for (int i = 0; i < kRecords; ++i) t += ">DL;s" + std::to_string(i) + "\nd\n" + residues(i, 80) + "*\n";
         return t;
       },
       viaImport(FileKind::Pir)},
      {"PHYLIP 3.2", "many3.phy", [] { return phylip(" I"); }, viaImport(FileKind::Phylip3)},
      {"PHYLIP 4", "many4.phy", [] { return phylip(""); }, viaImport(FileKind::Phylip4)},
      {"GCG", "one.gcg",
       [] {
         const int n = kRecords * 80;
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
       [] {
         std::string t = "CLUSTAL W (1.83) multiple sequence alignment\n\n";
         for (int block = 0; block < 10; ++block) {
           t += "\n";
           for (int i = 0; i < kRecords / 10; ++i) {
             std::string name = "s" + std::to_string(i);
             name.resize(12, ' ');
             t += name + residues(i + block, 60) + "\n";
           }
         }
         return t;
       },
       [](AlignDocument& d, const MappedFile& f) { readClustal(d, f); }},
      {"raw", "one.seq",
       [] {
         std::string t;
         for (int i = 0; i < kRecords; ++i) t += residues(i, 80) + "\n";
         return t;
       },
       [](AlignDocument& d, const MappedFile& f) { readRaw(d, f); }},
      {"project", "many.tvl",
       [] {
         AlignDocument src;
         for (int i = 0; i < kRecords; ++i) src.addSequence("s" + std::to_string(i), residues(i, 90), "DNA", ClassNucleotide);
         return projectBytes(src);
       },
       [](AlignDocument& d, const MappedFile& f) { readProject(d, f); }},
  };
}

struct ChangedFileTest : DocTest {
  // Run in the child: 0 when the case behaved, else a line on stderr and a code.
  int runCase(const Reader& r, Change change, const std::string& file, const std::string& bytes) {
    add("kept", "ACGTACGT");
    doc.modified = false;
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
      r.read(doc, mapped);
    } catch (const FileChanged& e) {
      caught = e.what();
    }
    const std::string want = "The file " + file + " changed or ended while it was read. Nothing was read.";
    if (caught != want) return fail("message \"" + caught + "\"", 4);
    if (titles() != std::vector<std::string>{"kept"} || doc.modified || doc.loading)
      return fail("the document changed: " + std::to_string(doc.seqCount()) + " records", 5);
    if (!dialogs.messages.empty()) return fail("a message was shown: " + dialogs.messages.front().text, 6);
    return 0;
  }
  static int fail(const std::string& why, int code) {
    std::cerr << why << std::endl;
    return code;
  }
};

TEST_F(ChangedFileTest, EveryReaderEndsWithTheMessageAndLeavesTheDocumentWhenItsFileIsCutOrGrown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  for (const Reader& r : readers()) {
    const std::string bytes = r.bytes();
    for (Change change : {Change::CutToZero, Change::CutMidRecord, Change::Grown}) {
      SCOPED_TRACE(std::string(r.name) + ", " + changeName(change));
      const std::string file = path(r.fileName);
      spit(file, bytes);
      EXPECT_EXIT(_exit(runCase(r, change, file, bytes)), testing::ExitedWithCode(0), "");
    }
  }
}

// A file that nothing changes reads as before, and no check takes its records away.
TEST_F(ChangedFileTest, AnUnchangedFileReadsWhole) {
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.name);
    const std::string file = path(r.fileName);
    spit(file, r.bytes());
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
