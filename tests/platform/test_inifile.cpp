#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QCoreApplication>

#include <climits>
#include <optional>

#include <gtest/gtest.h>

using plat::IniFile;
using testing_support::readText;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

const char* kSample =
    "; comment line\r\n"
    "[General Defaults]\r\n"
    "Recent File 0=/data/a.fas\r\n"
    "  temp directory = <Tervala>\\Temp  \r\n"
    "count=12\r\n"
    "bad=12x\r\n"
    "hex=$1F\r\n"
    "quoted=\"two words\"\r\n"
    "\r\n"
    "[WWW]\r\n"
    "Default Browser=none\r\n"
    "[zeta]\r\n"
    "[Alpha]\r\n"
    "k=v\r\n";

TEST(IniFile, ReadsLikeTheProfileFunctions) {
  TempFolders tf;
  writeText(tf.settings("Velmora.ini"), kSample);
  IniFile ini("Velmora.ini");
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* want;
  } cases[] = {
      {"General Defaults", "Recent File 0", "", "/data/a.fas"},
      {"general defaults", "RECENT FILE 0", "", "/data/a.fas"},  // case-insensitive
      {"General Defaults", "temp directory", "", "<Tervala>\\Temp"},  // blanks around key and value trimmed
      {"General Defaults", "quoted", "", "two words"},
      {"General Defaults", "missing", "dflt", "dflt"},
      {"No Such Section", "x", "d", "d"},
      {"www", "default browser", "", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.readString(c.section, c.key, c.def), c.want) << c.section << "/" << c.key;

  EXPECT_EQ(ini.readInteger("General Defaults", "count", 5), 12);
  EXPECT_EQ(ini.readInteger("General Defaults", "bad", 5), 5);    // not an integer: the default
  EXPECT_EQ(ini.readInteger("General Defaults", "quoted", -1), -1);
  EXPECT_EQ(ini.readInteger("General Defaults", "hex", 0), 31);
  EXPECT_EQ(ini.readInteger("General Defaults", "missing", 7), 7);
  EXPECT_TRUE(ini.readBool("General Defaults", "count", false));  // non-zero is true
  EXPECT_TRUE(ini.readBool("General Defaults", "bad", true));
  EXPECT_FALSE(ini.readBool("General Defaults", "bad", false));

  std::vector<std::string> order{"General Defaults", "WWW", "zeta", "Alpha"};
  EXPECT_EQ(ini.readSections(), order);  // file order, not sorted
  std::vector<std::string> keys{"Recent File 0", "temp directory", "count", "bad", "hex", "quoted"};
  EXPECT_EQ(ini.readSection("GENERAL DEFAULTS"), keys);
}

TEST(IniFile, WritesThroughAndIsSeenByTheNextReader) {
  TempFolders tf;
  writeText(tf.settings("Velmora.ini"), kSample);
  IniFile a("Velmora.ini");
  IniFile b("Velmora.ini");
  ASSERT_TRUE(a.writeString("www", "DEFAULT BROWSER", "/usr/bin/firefox"));
  EXPECT_EQ(b.readString("WWW", "Default Browser", ""), "/usr/bin/firefox");
  ASSERT_TRUE(a.writeInteger("General Defaults", "new key", 42));
  ASSERT_TRUE(a.writeBool("New Section", "flag", true));
  ASSERT_TRUE(a.writeBool("New Section", "off", false));

  // On disk: the replaced line keeps its key spelling, new keys follow the section's last
  // entry, new sections go at the end, every line ends LF.
  std::string disk = readText(tf.settings("Velmora.ini"));
  EXPECT_NE(disk.find("Default Browser=/usr/bin/firefox\n"), std::string::npos);
  EXPECT_NE(disk.find("quoted=\"two words\"\nnew key=42\n"), std::string::npos);
  EXPECT_NE(disk.find("[New Section]\nflag=1\noff=0\n"), std::string::npos);
  EXPECT_NE(disk.find("; comment line\n"), std::string::npos);

  // A fresh image (another process) sees the same.
  IniFile::clearCache();
  IniFile c("Velmora.ini");
  EXPECT_EQ(c.readInteger("general defaults", "NEW KEY", 0), 42);
  EXPECT_TRUE(c.readBool("New Section", "flag", false));
}

TEST(IniFile, BatchWritesGoToDiskOnceWhenTheLastBatchEnds) {
  TempFolders tf;
  IniFile a("Velmora.ini");
  {
    IniFile::Batch outer(a);
    {
      IniFile::Batch inner(IniFile("Velmora.ini"));
      ASSERT_TRUE(a.writeString("s", "k1", "v1"));
    }
    ASSERT_TRUE(IniFile("Velmora.ini").writeInteger("s", "k2", 2));
    EXPECT_EQ(a.readString("s", "k1", ""), "v1");  // readers see the writes at once
    EXPECT_EQ(readText(tf.settings("Velmora.ini")), "");
  }
  EXPECT_EQ(readText(tf.settings("Velmora.ini")), "[s]\nk1=v1\nk2=2\n");
  ASSERT_TRUE(a.writeString("s", "k1", "v3"));  // written through again
  EXPECT_NE(readText(tf.settings("Velmora.ini")).find("k1=v3"), std::string::npos);
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedOnWrite) {
  TempFolders tf;
  IniFile ini(tf.program("apps/none.ini"));
  EXPECT_TRUE(ini.readSections().empty());
  EXPECT_EQ(ini.readString("a", "b", "def"), "def");
  ASSERT_TRUE(ini.writeString("a", "b", "c"));
  EXPECT_EQ(readText(tf.program("apps/none.ini")), "[a]\nb=c\n");
}

// A batch holds its writes in the shared image, seen by readers at once, and writes the file
// once when it commits; writes after it go through again.
TEST(IniFile, BatchWritesTheFileOnceAtTheEnd) {
  TempFolders tf;
  writeText(tf.settings("Velmora.ini"), "[s]\r\nk=1\r\n");
  IniFile ini("Velmora.ini");
  {
    IniFile::Batch batch(ini);
    ASSERT_TRUE(ini.writeInteger("s", "k", 2));
    ASSERT_TRUE(ini.writeString("t", "u", "v"));
    EXPECT_EQ(IniFile("Velmora.ini").readInteger("s", "k", 0), 2);
    EXPECT_EQ(readText(tf.settings("Velmora.ini")), "[s]\r\nk=1\r\n");
    EXPECT_TRUE(batch.finish());
    EXPECT_EQ(readText(tf.settings("Velmora.ini")), "[s]\nk=2\n\n[t]\nu=v\n");
  }
  ASSERT_TRUE(ini.writeInteger("s", "k", 3));
  EXPECT_EQ(readText(tf.settings("Velmora.ini")), "[s]\nk=3\n\n[t]\nu=v\n");
}

TEST(IniFile, SeesChangesMadeBehindItsBack) {
  TempFolders tf;
  writeText(tf.settings("Velmora.ini"), "[s]\r\nk=1\r\n");
  IniFile ini("Velmora.ini");
  EXPECT_EQ(ini.readInteger("s", "k", 0), 1);
  writeText(tf.settings("Velmora.ini"), "[s]\r\nk=22\r\n");
  EXPECT_EQ(ini.readInteger("s", "k", 0), 22);
}

TEST(IniFile, EraseAndDelete) {
  TempFolders tf;
  writeText(tf.settings("Velmora.ini"), kSample);
  IniFile ini("Velmora.ini");
  ASSERT_TRUE(ini.deleteKey("General Defaults", "count"));
  EXPECT_FALSE(ini.valueExists("General Defaults", "count"));
  ASSERT_TRUE(ini.eraseSection("www"));
  EXPECT_FALSE(ini.sectionExists("WWW"));
  EXPECT_TRUE(ini.sectionExists("zeta"));
}

// A section replaced whole stays where it stood, with one save; the next section keeps
// the blank line before it. Quoted entries read back as written, quotes and blanks included.
TEST(IniFile, ReplaceSectionInPlace) {
  TempFolders tf;
  writeText(tf.settings("Velmora.ini"), "[a]\nx=1\nold=2\n\n[b]\ny=2\n");
  IniFile ini("Velmora.ini");
  ASSERT_TRUE(ini.replaceSection("A", {{"k", " v ", false}, {"q", "\"in\" ", true}, {"e", "", true}}));
  EXPECT_EQ(readText(tf.settings("Velmora.ini")), "[a]\nk=\" v \"\nq=\"\"in\" \"\ne=\"\"\n\n[b]\ny=2\n");
  IniFile::clearCache();
  const auto values = IniFile("Velmora.ini").readSectionValues("a");
  EXPECT_EQ(values, (std::vector<std::pair<std::string, std::string>>{{"k", " v "}, {"q", "\"in\" "}, {"e", ""}}));
  ASSERT_TRUE(ini.replaceSection("new", {{"z", "1", false}}));
  EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"a", "b", "new"}));
  EXPECT_TRUE(IniFile("Velmora.ini").readSectionValues("missing").empty());
}

}  // namespace

namespace {

// Whatever a value holds, it reads back as written: blanks at either end and matching
// quotes would otherwise be taken by the reader.
TEST(IniFile, ValuesReadBackAsWritten) {
  TempFolders tf;
  IniFile ini("Velmora.ini");
  for (const std::string v : {"  spaced  ", " lead", "trail\t", "\"quoted\"", "'single'", "plain", "", "a \"b\" c"}) {
    ASSERT_TRUE(ini.writeString("s", "k", v));
    IniFile::clearCache();
    EXPECT_EQ(IniFile("Velmora.ini").readString("s", "k", "?"), v) << v;
  }
}

// Hex texts name a 32-bit pattern; the sign wraps it, never overflows.
TEST(ParseInt, NegatedHexPatternsWrapAround) {
  EXPECT_EQ(plat::parseInt("-$80000000"), std::optional<int>(INT_MIN));
  EXPECT_EQ(plat::parseInt("-0x80000000"), std::optional<int>(INT_MIN));
  EXPECT_EQ(plat::parseInt("-$1"), std::optional<int>(-1));
  EXPECT_EQ(plat::parseInt("$FFFFFFFF"), std::optional<int>(-1));
  EXPECT_EQ(plat::parseInt("-$FFFFFFFF"), std::optional<int>(1));
  EXPECT_EQ(plat::parseInt("-2147483648"), std::optional<int>(INT_MIN));
}

}  // namespace

// Settings that cannot be written (here a folder stands where the file would go) stay in
// memory for the run, and the user is told once per file, naming it and the reason.
TEST(IniFile, AnUnwritableSettingsFileIsSaidOnce) {
  TempFolders tf;
  IniFile::clearCache();
  testing_support::ScriptedDialogs dialogs;
  ASSERT_TRUE(plat::createFolders(tf.settings("Velmora.ini")));
  IniFile ini("Velmora.ini");
  EXPECT_FALSE(ini.writeString("General Defaults", "Save File Directory", "/data"));
  EXPECT_FALSE(ini.writeInteger("General Defaults", "Save File Filter", 3));
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  EXPECT_EQ(dialogs.messageTexts()[0], "The settings could not be saved to " + tf.settings("Velmora.ini") +
                                           ":\nThe name is that of a folder.\nChanges to settings (recent files, the "
                                           "last folder and file type used, view settings) last only until the "
                                           "program ends.");
  EXPECT_EQ(ini.readString("General Defaults", "Save File Directory", ""), "/data");
  IniFile::clearCache();
}
