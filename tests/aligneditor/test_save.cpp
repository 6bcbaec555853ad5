// Save, Save As with its remembered type and folder, and the question about unsaved changes.
#include "savewindow_fixture.h"

#include "documents/gbfeatures.h"

#include <QAction>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::readText;

namespace {

constexpr const char* kPermissionDenied =
    "Permission denied\nPlease make sure the file is not read only,\nand the disk is not locked";
constexpr const char* kChooseType =
    "Please specify the format to save\nby choosing a file type in the\n\"Save as type\" drop-down";

bool anyChanged(const docs::AlignDocument& d) {
  for (const auto& s : d.seqs)
    if (s->changed) return true;
  return false;
}

// An existing file that cannot be opened for writing, even by root; empty when there is none.
std::string unwritableFile(const std::string& folder) {
  // Tried by opening, as the save does: access() answers yes to root for files root
  // cannot open for writing.
  auto refused = [](const std::string& p) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  };
  const std::string p = folder + "/readonly.fas";
  testing_support::writeText(p, ">old\r\nAC\r\n");
  ::chmod(p.c_str(), 0444);
  if (refused(p)) return p;
  for (const char* sys : {"/sys/devices/system/cpu/online", "/sys/kernel/notes"})
    if (plat::fileExists(sys) && refused(sys)) return sys;
  return {};
}

using SaveTest = SaveWindowTest;

TEST_F(SaveTest, EveryWritableTypeIsWrittenAndReadsBackUnchanged) {
  struct Case {
    int filter;
    const char* name;
    int32_t code;
  } cases[] = {{1, "doc.gb", docs::FormatGenBank}, {2, "doc4.phy", docs::FormatPhylip4},
               {3, "doc3.phy", docs::FormatPhylip3}, {4, "doc.pir", docs::FormatPir},
               {5, "doc.fas", docs::FormatFasta}, {7, "doc.tvl", docs::FormatProject}};
  threeRecords(true);
  const auto original = records(w->doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    markChanged();
    dialogs->answerSave(path(c.name), c.filter);
    ASSERT_TRUE(w->SaveAlignmentAs());
    EXPECT_EQ(w->doc.formatCode, c.code);
    EXPECT_EQ(w->doc.fileName, path(c.name));
    EXPECT_FALSE(w->doc.modified);
    EXPECT_FALSE(anyChanged(w->doc));
    EXPECT_EQ(w->windowTitle().toStdString(), path(c.name));
    auto back = readBack(path(c.name));
    EXPECT_EQ(records(*back), original);

    // Save writes the same format to the same file, without a dialog.
    const std::string first = readText(path(c.name));
    markChanged();
    testing_support::writeText(path(c.name), "stale");
    EXPECT_TRUE(w->SaveDocument());
    EXPECT_EQ(readText(path(c.name)), first);
    EXPECT_EQ(w->doc.formatCode, c.code);
    EXPECT_FALSE(w->doc.modified);
  }
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(SaveTest, SaveAsRemembersTypeAndFolderAndOffersThemNextTime) {
  threeRecords();
  openedAs(docs::FormatNone, "Untitled");
  dialogs->answerSave(path("sub/out.pir"), 4);
  plat::createFolders(path("sub"));
  ASSERT_TRUE(w->SaveAlignmentAs());
  EXPECT_EQ(ini("General Defaults", "Save File Filter"), "4");
  EXPECT_EQ(ini("General Defaults", "Save File Directory"), path("sub"));
  dialogs->answerSave("");
  EXPECT_FALSE(w->SaveAlignmentAs());
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  const plat::FileRequest& first = dialogs->fileRequests[0];
  EXPECT_EQ(first.title, "Save Alignment ...");
  EXPECT_EQ(first.filterIndex, 1);  // defaults: GenBank in the home folder, never the program folder
  EXPECT_EQ(first.initialDir, std::string(std::getenv("HOME")));
  EXPECT_EQ(first.fileName, "Untitled");
  EXPECT_EQ(first.filter,
            "GenBank Files (*.gb, *.gbk, *.gen, *.gnk)|*.gbk; *.gen; *.gb; *.gnk|Phylip 4 (*.phy)|*.phy|"
            "Phylip 3.2 (*.phy)|*.phy|NBRF/PIR (*.nbr, *.pir)|*.pir; *.nbr|Fasta (*.fas, *.fasta, *.fa, *.fst, *.fsa)|"
            "*.fas; *.fasta; *.fa; *.fst; *.fsa|Text Files (*.txt)|*.txt|Tervala Project (*.tvl)|*.tvl|All Files (*.*)|*.*");
  const plat::FileRequest& second = dialogs->fileRequests[1];
  EXPECT_EQ(second.filterIndex, 4);
  EXPECT_EQ(second.initialDir, path("sub"));
  EXPECT_EQ(second.fileName, "out.pir");
}

// A document read from a file offers its own folder; one without a folder the folder of
// the last file opened.
TEST_F(SaveTest, SaveAsStartsBesideTheDocument) {
  threeRecords();
  plat::createFolders(path("kept"));
  openedAs(docs::FormatFasta, path("kept/plain.fas"));
  dialogs->answerSave("");
  EXPECT_FALSE(w->SaveAlignmentAs());
  openedAs(docs::FormatNone, "Untitled");
  {
    plat::IniFile ini("Velmora.ini");
    ini.writeString("General Defaults", "Recent File 0", path("kept/last.gb"));
  }
  dialogs->answerSave("");
  EXPECT_FALSE(w->SaveAlignmentAs());
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[0].initialDir, path("kept"));
  // Offered in the document's own format, whatever type the settings remember.
  EXPECT_EQ(dialogs->fileRequests[0].fileName, "plain.fas");
  EXPECT_EQ(dialogs->fileRequests[0].filterIndex, 5);
  EXPECT_EQ(dialogs->fileRequests[1].initialDir, path("kept"));
}

// The dialog proposes the document's own format first; a document without one (untitled,
// or read from a format without a writer) gets the type last used. A remembered project
// type never renames a GenBank document to .tvl.
TEST_F(SaveTest, SaveAsOffersTheDocumentsOwnFormat) {
  threeRecords();
  plat::IniFile("Velmora.ini").writeString("General Defaults", "Save File Filter", "7");
  struct Case {
    int32_t code;
    const char* file;
    const char* offered;
    int filter;
  } cases[] = {{docs::FormatGenBank, "one_of.gb", "one_of.gb", 1}, {docs::FormatFasta, "a.fas", "a.fas", 5},
               {docs::FormatPir, "a.pir", "a.pir", 4},       {docs::FormatPhylip3, "a.phy", "a.phy", 3},
               {docs::FormatProject, "a.tvl", "a.tvl", 7},   {docs::FormatClustal, "a.aln", "a.tvl", 7},
               {docs::FormatNone, "Untitled", "Untitled", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    openedAs(c.code, path(c.file));
    dialogs->answerSave("");
    EXPECT_FALSE(w->SaveAlignmentAs());
    ASSERT_FALSE(dialogs->fileRequests.empty());
    EXPECT_EQ(dialogs->fileRequests.back().fileName, c.offered);
    EXPECT_EQ(dialogs->fileRequests.back().filterIndex, c.filter);
  }
}

// A typed extension of a known format chooses that format (the chosen type when it takes
// the extension too); an extension of a format without a writer becomes the chosen type's
// once the user has been told which format and file that gives; a name without a known
// extension gets the chosen type's. One format is never written under another's extension.
// The type written is remembered.
TEST_F(SaveTest, SaveAsTakesTheFormatFromATypedExtension) {
  using K = docs::FileKind;
  struct Case {
    std::string typed;
    int filter;
    std::string written;
    K kind;
    std::string asked = {};  // the question before the write, answered Yes
  } cases[] = {
      {"plain", 5, "plain.fas", K::Fasta},
      {"dotted.", 5, "dotted.fas", K::Fasta},  // the dot is not doubled
      {"seqs", 1, "seqs.gb", K::GenBank},
      {"seqs4", 2, "seqs4.phy", K::Phylip4},
      {"proj", 7, "proj.tvl", K::Project},
      {"dir.v2/name", 5, "dir.v2/name.fas", K::Fasta},  // a dot in a folder is no extension
      {"long.fasta", 5, "long.fasta", K::Fasta},
      {"mine.v2", 5, "mine.v2.fas", K::Fasta},      // no known extension: the type's is added
      // A format without a writer: renamed, once the user agrees.
      {"input.aln", 1, "input.gb", K::GenBank,
       "Save As cannot write Clustal files (.aln).\nSave the alignment in GenBank format as\n" + path("input.gb") + "?"},
      {"t2.aln", 5, "t2.fas", K::Fasta,
       "Save As cannot write Clustal files (.aln).\nSave the alignment in Fasta format as\n" + path("t2.fas") + "?"},
      {"t2.msf", 5, "t2.fas", K::Fasta,
       "Save As cannot write MSF files (.msf); the export through readseq writes them.\nSave the alignment in Fasta "
       "format as\n" + path("t2.fas") + "?"},
      {"t2.NEX", 2, "t2.phy", K::Phylip4,
       "Save As cannot write NEXUS files (.nex); the export through readseq writes them.\nSave the alignment in Phylip 4 "
       "format as\n" + path("t2.phy") + "?"},
      {"pax6_typed.gb", 7, "pax6_typed.gb", K::GenBank},  // the project type remembered
      {"x.gb", 5, "x.gb", K::GenBank},
      {"seqs.GB", 5, "seqs.GB", K::GenBank},
      {"proj2.tvl", 1, "proj2.tvl", K::Project},
      {"three.phy", 3, "three.phy", K::Phylip3},  // the chosen type takes it
      {"four.phy", 5, "four.phy", K::Phylip4},
      {"n.pir", 8, "n.pir", K::Pir},  // "All Files" with a type's extension
      {"notes.txt", 5, "notes.txt", K::Unknown},  // the text type
  };
  threeRecords(true);
  plat::createFolders(path("dir.v2"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::removeFile(path(c.written));
    dialogs->answerSave(path(c.typed), c.filter);
    if (!c.asked.empty()) dialogs->answerMessage(plat::Yes);
    ASSERT_TRUE(w->SaveAlignmentAs());
    EXPECT_EQ(w->windowTitle().toStdString(), path(c.written));
    if (c.typed != c.written) {
      EXPECT_FALSE(plat::fileExists(path(c.typed)));
    }
    if (!c.asked.empty()) {
      ASSERT_EQ(dialogs->messages.size(), 1u);
      EXPECT_EQ(dialogs->messages[0].text, c.asked);
      EXPECT_EQ(dialogs->messages[0].caption, "Confirm Save As");
      dialogs->messages.clear();
    }
    const std::string text = readText(path(c.written));
    if (c.kind == K::Unknown) {
      EXPECT_EQ(text.substr(0, 16), "\n\n     Alignment");
    } else {
      EXPECT_EQ(docs::detectFileKind(text), c.kind);
      EXPECT_EQ(w->doc.fileName, path(c.written));
    }
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text;
  }
  EXPECT_EQ(ini("General Defaults", "Save File Filter"), "6");  // the text type, written last
  // Renamed onto a file that exists: asked, and No opens the dialog again.
  dialogs->answerSave(path("plain.aln"), 5);
  dialogs->answerMessage(plat::Yes);
  dialogs->answerMessage(plat::No);
  dialogs->answerSave("");
  EXPECT_FALSE(w->SaveAlignmentAs());
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[1].text, path("plain.fas") + " already exists.\nDo you want to replace it?");
  dialogs->messages.clear();
  // No to the format question writes nothing and opens the dialog again.
  const std::string before = w->doc.fileName;
  dialogs->answerSave(path("t3.msf"), 5);
  dialogs->answerMessage(plat::No);
  dialogs->answerSave("");
  EXPECT_FALSE(w->SaveAlignmentAs());
  EXPECT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests.back().title, "Save Alignment ...");
  EXPECT_FALSE(plat::fileExists(path("t3.msf")));
  EXPECT_FALSE(plat::fileExists(path("t3.fas")));
  EXPECT_EQ(w->doc.fileName, before);
  dialogs->messages.clear();
  // A folder name writes nothing.
  openedAs(docs::FormatFasta, path("plain.fas"));
  dialogs->answerSave(path("dir.v2/"), 5);
  EXPECT_FALSE(w->SaveAlignmentAs());
  EXPECT_EQ(w->doc.fileName, path("plain.fas"));
  EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text;
}

TEST_F(SaveTest, AllFilesAsksForATypeAndOpensTheDialogAgain) {
  threeRecords();
  dialogs->answerSave(path("x.v1"), 8);
  dialogs->answerSave(path("x"), 5);
  ASSERT_TRUE(w->SaveAlignmentAs());
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{kChooseType});
  EXPECT_FALSE(plat::fileExists(path("x.v1")));
  EXPECT_TRUE(plat::fileExists(path("x.fas")));
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[1].filterIndex, 8);  // remembered, as every accepted dialog is
}

TEST_F(SaveTest, FormattedTextLeavesTheDocumentAsItWas) {
  threeRecords();
  openedAs(docs::FormatFasta, path("own.fas"));
  markChanged();
  int asked = 0;
  TAlignForm::saveHooks().askTextLayout = [&](QWidget* owner, int& r, int& t) {
    ++asked;
    EXPECT_EQ(owner, w);
    r = 20;
    t = 5;
    return true;
  };
  dialogs->answerSave(path("report"), 6);
  ASSERT_TRUE(w->SaveAlignmentAs());
  EXPECT_EQ(asked, 1);
  const std::string text = readText(path("report.txt"));
  EXPECT_EQ(text.substr(0, 2 + 16), "\n\n     Alignment: ");
  EXPECT_NE(text.find("alpha   ACGTACGTAC -GT"), std::string::npos);
  EXPECT_EQ(w->doc.fileName, path("own.fas"));
  EXPECT_EQ(w->doc.formatCode, docs::FormatFasta);
  EXPECT_TRUE(w->doc.modified);
  EXPECT_EQ(w->windowTitle().toStdString(), path("report.txt"));

  // Cancelling the text export dialog writes nothing.
  TAlignForm::saveHooks().askTextLayout = [](QWidget*, int&, int&) { return false; };
  dialogs->answerSave(path("other.txt"), 6);
  EXPECT_FALSE(w->SaveAlignmentAs());
  EXPECT_FALSE(plat::fileExists(path("other.txt")));
}

TEST_F(SaveTest, SaveWithoutAWriterAsksForANameAndACancelChangesNothing) {
  // Untitled, Clustal, GCG and raw documents: cancelling writes nothing and leaves the
  // changed marks and the recent files as they were.
  for (int32_t code : {docs::FormatNone, docs::FormatClustal, docs::FormatGcg, docs::FormatRaw}) {
    SCOPED_TRACE(code);
    w->doc.seqs.clear();
    threeRecords();
    openedAs(code, path("input.aln"));
    markChanged();
    dialogs->answerSave("");
    EXPECT_FALSE(w->SaveDocument());
    EXPECT_TRUE(anyChanged(w->doc));
    EXPECT_TRUE(w->doc.modified);
    EXPECT_EQ(ini("General Defaults", "Recent File 0"), "<none>");
    EXPECT_EQ(main.recentRefreshes, 0);
  }
  // The dialog offers the name with the preselected type's extension, not the Clustal one.
  for (const auto& r : dialogs->fileRequests) EXPECT_EQ(r.fileName, "input.gb");
  // Accepted: written, marks cleared, the new file first in the recent files.
  openedAs(docs::FormatClustal, path("input.aln"));
  markChanged();
  dialogs->answerSave(path("fromclustal"), 5);
  ASSERT_TRUE(w->SaveDocument());
  EXPECT_FALSE(anyChanged(w->doc));
  EXPECT_EQ(w->doc.formatCode, docs::FormatFasta);
  EXPECT_EQ(ini("General Defaults", "Recent File 0"), path("fromclustal.fas"));
  EXPECT_EQ(main.recentRefreshes, 1);
}

TEST_F(SaveTest, SaveWritesTheOwnFormatClearsMarksAndUpdatesRecentFiles) {
  threeRecords();
  const std::string p = file("own.fas", ">old\r\nA\r\n");
  openedAs(docs::FormatFasta, p);
  markChanged();
  QAction* undo = w->item("EditUndo");
  ASSERT_NE(undo, nullptr);
  undo->setEnabled(true);
  w->item("FileSave")->trigger();  // the menu item runs Save through its handler
  EXPECT_EQ(readBack(p)->seqCount(), 3);
  EXPECT_FALSE(anyChanged(w->doc));
  EXPECT_FALSE(w->doc.modified);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->text().toStdString(), "Undo last change");
  EXPECT_EQ(ini("General Defaults", "Recent File 0"), p);
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(SaveTest, FailedWritesKeepMarksFlagsAndRecentFiles) {
  threeRecords();
  struct Case {
    std::string target;
    std::string message;
  };
  // The message names the file and the reason.
  std::vector<Case> cases = {{folders.root() + "/missing/folder/doc.fas",
                              "Unable to Save File in specified location\n\n" + folders.root() +
                                  "/missing/folder/doc.fas\nThe folder " + folders.root() +
                                  "/missing/folder does not exist."}};
  const std::string locked = unwritableFile(folders.root());
  if (!locked.empty()) cases.push_back({locked, std::string(kPermissionDenied) + "\n\n" + locked});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string before = readText(c.target);
    openedAs(docs::FormatFasta, c.target);
    markChanged();
    EXPECT_FALSE(w->SaveDocument());
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, c.message);
    EXPECT_EQ(readText(c.target), before);
    EXPECT_TRUE(w->doc.modified);
    EXPECT_TRUE(anyChanged(w->doc));
    EXPECT_EQ(ini("General Defaults", "Recent File 0"), "<none>");
  }
  // Save As onto a file that cannot be written stops before writing anything (a Fasta name:
  // the system files root cannot write have no extension, which Save As would add).
  if (plat::extensionOf(locked) == ".fas") {
    openedAs(docs::FormatNone, "Untitled");
    dialogs->answerSave(locked, 5);
    EXPECT_FALSE(w->SaveAlignmentAs());
    EXPECT_EQ(dialogs->messages.back().text, std::string(kPermissionDenied) + "\n\n" + locked);
    EXPECT_EQ(w->doc.fileName, "Untitled");
    EXPECT_NE(w->windowTitle().toStdString(), locked);
  }
}

// Features the user added: GenBank writes them into FEATURES (residue numbers of the saved
// residues, reversed ones as complement) after any stored table that does not hold them, the
// project file keeps them, and every other type asks once before it drops them.
TEST_F(SaveTest, FeaturesAreKeptByGenBankAndTheProjectAndOtherTypesAskFirst) {
  threeRecords(true);
  auto feature = [](int key, int a, int b, int ca, int cb, const char* note) {
    docs::annotationStruct f;
    f.name = "added";
    f.keyIndex = key;
    f.trueStart = a;
    f.trueEnd = b;
    f.alignStart = ca;
    f.alignEnd = cb;
    f.description = note;
    return f;
  };
  // alpha "ACGTACGTAC-GT...": residues 9 to 12 stand in columns 9 to 13.
  w->doc[0].annotations = {feature(17, 9, 12, 9, 13, "added")};
  // beta has a stored table; its CDS came from it, its exon was added.
  w->doc[1].features = "FEATURES             Location/Qualifiers\n     CDS             <1..>20\n";
  ASSERT_TRUE(gbfeat::importIntoRecord(w->doc[1], {.includeKeys = {"CDS"}}));
  w->doc[1].annotations.push_back(feature(17, 7, 5, 7, 5, "reversed"));
  const std::string q21(21, ' ');

  dialogs->answerSave(path("f.gb"), 1);
  ASSERT_TRUE(w->SaveAlignmentAs());
  EXPECT_TRUE(dialogs->messages.empty());
  auto gb = readBack(path("f.gb"));
  const std::string& t0 = gb->seqs[0]->features;
  const std::string& t1 = gb->seqs[1]->features;
  EXPECT_NE(t0.find("     exon            9..12\n" + q21 + "/label=\"added\"\n" + q21 + "/note=\"added\""),
            std::string::npos)
      << t0;
  EXPECT_NE(t1.find("     CDS             <1..>20\n     exon            complement(5..7)\n" + q21 + "/label=\"added\"\n" +
                    q21 + "/note=\"reversed\""),
            std::string::npos)
      << t1;
  EXPECT_EQ(t1.find("CDS"), t1.rfind("CDS"));  // the table's own CDS is not written twice
  EXPECT_TRUE(gb->seqs[2]->features.empty());

  dialogs->answerSave(path("f.tvl"), 7);
  ASSERT_TRUE(w->SaveAlignmentAs());
  EXPECT_TRUE(dialogs->messages.empty());
  auto project = readBack(path("f.tvl"));
  ASSERT_EQ(project->seqs[1]->annotations.size(), 2u);
  EXPECT_EQ(project->seqs[1]->annotations[1].description, "reversed");

  const std::string question =
      "This document contains sequence features.\nThis format cannot hold them: the features will not be saved.\n"
      "To keep the features, save in Tervala Project format (or GenBank).\nContinue with save?";
  for (int filter : {2, 3, 4, 5}) {
    SCOPED_TRACE(filter);
    const std::string typed = path("f" + std::to_string(filter));
    const std::string name = typed + (filter == 4 ? ".pir" : filter == 5 ? ".fas" : ".phy");
    dialogs->answerSave(typed, filter);
    dialogs->answerMessage(plat::No);
    EXPECT_FALSE(w->SaveAlignmentAs());
    EXPECT_FALSE(plat::fileExists(name));
    dialogs->answerSave(typed, filter);
    dialogs->answerMessage(plat::Yes);
    EXPECT_TRUE(w->SaveAlignmentAs());
    EXPECT_TRUE(plat::fileExists(name));
    EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(dialogs->messages[0].caption, "Confirmation");
    dialogs->messages.clear();
  }
  // Save in the format just agreed to asks no more; a document without features never asks.
  markChanged();
  EXPECT_TRUE(w->SaveDocument());
  EXPECT_TRUE(dialogs->messages.empty());
  for (auto& s : w->doc.seqs) s->annotations.clear();
  markChanged();
  EXPECT_TRUE(w->SaveDocument());
  EXPECT_TRUE(dialogs->messages.empty());
}

// The question about dropping the features comes once per document and format: Ctrl+S
// after a Yes goes on without it, another format asks once more, a No asks again next time.
TEST_F(SaveTest, TheFeaturesQuestionComesOncePerDocumentAndFormat) {
  const std::string question =
      "This document contains sequence features.\nThis format cannot hold them: the features will not be saved.\n"
      "To keep the features, save in Tervala Project format (or GenBank).\nContinue with save?";
  threeRecords();
  w->doc[0].annotations.push_back({.name = "site", .trueStart = 2, .trueEnd = 4, .alignStart = 2, .alignEnd = 4});
  const std::string p = file("feat.fas", ">old\nAC\n");
  openedAs(docs::FormatFasta, p);
  QAction* save = w->item("FileSave");
  ASSERT_NE(save, nullptr);
  auto ctrlS = [&] {
    markChanged();
    save->trigger();
  };
  dialogs->answerMessage(plat::No);
  ctrlS();
  EXPECT_EQ(readText(p), ">old\nAC\n");
  dialogs->answerMessage(plat::Yes);
  ctrlS();
  EXPECT_NE(readText(p).find(">alpha"), std::string::npos);
  ctrlS();
  ctrlS();
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{question, question}));
  EXPECT_FALSE(w->doc.modified);
  dialogs->messages.clear();
  // Another format asks once; back in the first, nothing more is asked.
  dialogs->answerSave(path("feat.pir"), 4);
  dialogs->answerMessage(plat::Yes);
  ASSERT_TRUE(w->SaveAlignmentAs());
  ctrlS();
  dialogs->answerSave(path("feat2.fas"), 5);
  ASSERT_TRUE(w->SaveAlignmentAs());
  ctrlS();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{question});
  // Another document asks for itself.
  TAlignForm other(nullptr, 1, &main);
  other.wireSaveCommands();
  other.doc.addSequence("one", "ACGT", "DNA", docs::ClassNucleotide);
  other.doc[0].annotations.push_back({.trueStart = 1, .trueEnd = 2, .alignStart = 1, .alignEnd = 2});
  other.doc.formatCode = docs::FormatFasta;
  other.doc.fileName = path("other.fas");
  dialogs->answerMessage(plat::Yes);
  EXPECT_TRUE(other.SaveDocument());
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{question, question}));
  other.doc.modified = false;
}

TEST_F(SaveTest, ConsensusQuestionDeclinedWritesNothing) {
  threeRecords();
  w->doc[2].consensusRow = true;
  const std::string p = file("cons.fas", ">old\r\nAC\r\n");
  openedAs(docs::FormatFasta, p);
  markChanged();
  dialogs->answerMessage(plat::No);
  EXPECT_FALSE(w->SaveDocument());
  EXPECT_EQ(readText(p), ">old\r\nAC\r\n");
  EXPECT_TRUE(anyChanged(w->doc));
}

TEST_F(SaveTest, ToggledTranslationsAreSavedAsTheirNucleotides) {
  threeRecords();
  docs::seqStruct& s = w->doc[1];
  s.data.savedResidues = s.data.residues.str();
  s.data.residues = std::string("TRV");
  s.data.residueClass = docs::ClassProtein;
  w->doc[0].selected = true;
  const std::string p = file("toggled.fas", "");
  openedAs(docs::FormatFasta, p);
  ASSERT_TRUE(w->SaveDocument());
  auto back = readBack(p);
  EXPECT_EQ((*back)[1].data.residues.str(), "ACGTTCGTACAGT");
  EXPECT_EQ(s.data.residues.str(), "ACGTTCGTACAGT");
  EXPECT_EQ(s.data.savedResidues, "TRV");  // the toggle keeps the protein to show again
  EXPECT_EQ(s.data.residueClass, docs::ClassNucleotide);
  // The toggled records end selected, and only they.
  EXPECT_FALSE(w->doc[0].selected);
  EXPECT_TRUE(w->doc[1].selected);
}

// ---- The question about unsaved changes -------------------------------------------

struct AskCase {
  const char* name;
  bool modified;
  std::vector<plat::Button> answers;  // the question, then any writer question
  bool saveDialogCancelled;            // an untitled document: Save As is cancelled
  bool writeFails;
  bool mayClose;
  bool written;
};

TEST_F(SaveTest, TheCloseQuestionLetsTheWindowGoOnlyWhenNothingIsLost) {
  const AskCase cases[] = {
      {"unmodified", false, {}, false, false, true, false},
      {"No", true, {plat::No}, false, false, true, false},
      {"Cancel", true, {plat::Cancel}, false, false, false, false},
      {"Yes", true, {plat::Yes}, false, false, true, true},
      {"Yes, Save As cancelled", true, {plat::Yes}, true, false, false, false},
      {"Yes, write failed", true, {plat::Yes}, false, true, false, false},
  };
  threeRecords();
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto script = std::make_unique<testing_support::ScriptedDialogs>();
    std::string target = c.writeFails ? folders.root() + "/nowhere/x.fas" : path(std::string(c.name) + ".fas");
    if (c.saveDialogCancelled) openedAs(docs::FormatNone, "Untitled");
    else openedAs(docs::FormatFasta, target);
    if (c.modified) markChanged();
    for (plat::Button b : c.answers) script->answerMessage(b);
    if (c.saveDialogCancelled) script->answerSave("");
    EXPECT_EQ(w->AskSaveChanges(), c.mayClose);
    EXPECT_EQ(plat::fileExists(target), c.written);
    if (c.modified) {
      ASSERT_FALSE(script->messages.empty());
      const plat::MessageRequest& q = script->messages.front();
      EXPECT_EQ(q.text, "Save Changes to file " + (c.saveDialogCancelled ? std::string("Untitled") : target) + "?");
      EXPECT_EQ(q.caption, "Confirmation");
      EXPECT_EQ(q.buttons, plat::Yes | plat::No | plat::Cancel);
      EXPECT_EQ(q.icon, plat::Icon::Question);
      // Whatever kept the window open kept its changes too.
      if (!c.mayClose) {
        EXPECT_TRUE(w->doc.modified);
      }
      if (!c.mayClose) {
        EXPECT_TRUE(anyChanged(w->doc));
      }
    } else {
      EXPECT_TRUE(script->messages.empty());
    }
    if (c.writeFails) {
      EXPECT_EQ(script->messages.back().text, "Unable to Save File in specified location\n\n" + target +
                                                  "\nThe folder " + folders.root() + "/nowhere does not exist.");
    }
  }
}

}  // namespace
