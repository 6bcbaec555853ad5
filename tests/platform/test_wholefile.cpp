// Whole small files read at once: all of a file or none of it. A file another program cuts
// short, grows or rewrites during the read gives no bytes and says so; one that is no text
// or too large is refused after its first megabyte, whatever its size.
#include "harness/folders_fixture.h"
#include "platform/stringlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using plat::FileRead;

void spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Lines of text of about `size` bytes.
std::string lines(size_t size) {
  std::string t;
  for (int i = 0; t.size() < size; ++i) t += "line " + std::to_string(i) + " ACGTACGTACGTACGTACGT\n";
  return t;
}

struct WholeFileTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::string path(const std::string& name) const { return folders.root() + "/" + name; }
  void TearDown() override { plat::setWholeFileReadStep(nullptr); }
};

TEST_F(WholeFileTest, AFileChangedDuringTheReadGivesNothingAndSaysSo) {
  struct Case {
    const char* name;
    size_t size;  // a small file is read in one step, a large one in several
    std::function<void(const std::string&)> change;
  };
  const auto cutTo = [](off_t length) {
    return [length](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), length), 0); };
  };
  const auto grow = [](const std::string& p) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(::write(fd, "more\n", 5), 5);
    ::close(fd);
  };
  // The same size, other bytes, a later time: rewritten in place.
  const auto rewrite = [](const std::string& p) {
    const int fd = ::open(p.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "XXXX", 4, 0), 4);
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::futimens(fd, later), 0);
    ::close(fd);
  };
  const Case cases[] = {
      {"small, cut to nothing", 4000, cutTo(0)},
      {"small, cut short", 4000, cutTo(1000)},
      {"small, grown", 4000, grow},
      {"small, rewritten", 4000, rewrite},
      {"large, cut to nothing", 3u << 20, cutTo(0)},
      {"large, cut in the middle", 3u << 20, cutTo(2u << 20)},
      {"large, grown", 3u << 20, grow},
      {"large, rewritten", 3u << 20, rewrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = path("changing.txt");
    spit(p, lines(c.size));
    int steps = 0;
    plat::setWholeFileReadStep([&](const std::string& at) {
      EXPECT_EQ(at, p);
      if (steps++ == 0) c.change(p);
    });
    std::string bytes = "what was there";
    const FileRead r = plat::readWholeFile(p, bytes, plat::smallTextFile("show as text", "a text window"));
    EXPECT_GE(steps, 1);  // the change came during the read
    EXPECT_EQ(r.status, FileRead::Changed);
    EXPECT_EQ(r.message, "The file " + p + " changed or ended while it was read. Nothing was read.");
    EXPECT_TRUE(bytes.empty());
    // The plain load says no as well.
    plat::setWholeFileReadStep(nullptr);
    spit(p, lines(c.size));
    plat::setWholeFileReadStep([&](const std::string&) {
      if (steps++ == 0) c.change(p);
    });
    steps = 0;
    EXPECT_FALSE(plat::loadFile(p, bytes));
    EXPECT_TRUE(bytes.empty());
    plat::setWholeFileReadStep(nullptr);
  }
}

TEST_F(WholeFileTest, WhatIsReadAndWhatIsRefused) {
  const std::string text = lines(3u << 20);
  std::string withNul = "ab\ncd";
  withNul += '\0';
  withNul += "ef\n";
  struct Case {
    const char* name;
    std::function<std::string()> make;  // the path
    plat::ReadLimits limits;
    FileRead::Status status;
    std::function<std::string(const std::string&)> message;  // from the path
    std::string bytes;
  };
  const plat::ReadLimits table = plat::smallTextFile("read as a table", "a table");
  const auto none = [](const std::string&) { return std::string(); };
  // Sparse files: gigabytes that cost no disk, and take no time unless someone reads them.
  const auto sparse = [this](const char* name, const std::string& head, off_t size) {
    return [this, name, head, size] {
      const std::string p = path(name);
      spit(p, head);
      EXPECT_EQ(::truncate(p.c_str(), size), 0);
      return p;
    };
  };
  const Case cases[] = {
      {"a text", [&] { spit(path("t.txt"), text); return path("t.txt"); }, table, FileRead::Read, none, text},
      {"an empty file", [&] { spit(path("e.txt"), ""); return path("e.txt"); }, table, FileRead::Read, none, ""},
      {"zero bytes, nothing refused", [&] { spit(path("z.bin"), withNul); return path("z.bin"); }, {},
       FileRead::Read, none, withNul},
      {"a missing file", [&] { return path("missing.txt"); }, table, FileRead::Unreadable,
       [](const std::string&) { return std::string("File not found"); }, ""},
      {"a folder", [&] { return folders.root(); }, table, FileRead::Unreadable,
       [](const std::string& p) { return p + " is a folder"; }, ""},
      {"zero bytes in a table", [&] { spit(path("z.tab"), withNul); return path("z.tab"); }, table,
       FileRead::Refused, [](const std::string& p) { return p + "\nis not a text file: it holds binary data."; }, ""},
      {"UTF-16 text", [&] { spit(path("u.tab"), std::string("\xff\xfe" "a\0b\0\n\0", 8)); return path("u.tab"); }, table,
       FileRead::Refused, [](const std::string& p) { return p + "\nis UTF-16 text, which is not read."; }, ""},
      {"2 GB of zero bytes", sparse("color.tab", "", off_t(2) << 30), table, FileRead::Refused,
       [](const std::string& p) { return p + "\nis not a text file: it holds binary data."; }, ""},
      {"no line end in the first megabyte", sparse("long.tab", std::string(3u << 20, 'a'), off_t(3) << 20), table,
       FileRead::Refused,
       [](const std::string& p) { return p + "\nis not a text file: it has no line end in its first megabyte."; }, ""},
      {"a text too large", sparse("big.tab", lines(2u << 20) + std::string(3, ' '), off_t(100) << 20),
       plat::ReadLimits{plat::kSize, uint64_t(64) << 20, "read as a table", "a table"}, FileRead::Refused,
       [](const std::string& p) { return p + "\nis too large to read as a table: it holds 100 MB, and a table at most 64 MB."; },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = c.make();
    // A refusal reads the first megabyte, no more: nothing comes to the later steps.
    bool readOn = false;
    plat::setWholeFileReadStep([&](const std::string&) { readOn = true; });
    std::string bytes = "what was there";
    const FileRead r = plat::readWholeFile(p, bytes, c.limits);
    plat::setWholeFileReadStep(nullptr);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.message, c.message(p));
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(r.ok(), c.status == FileRead::Read);
    if (c.status != FileRead::Read) {
      EXPECT_FALSE(readOn);
      EXPECT_LT(bytes.capacity(), size_t(2) << 20);
    }
  }
}

}  // namespace
