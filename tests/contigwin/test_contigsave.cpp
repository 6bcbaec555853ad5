// Saving, closing and exporting from the contig window: Save and Save As through the
// multiple-contig file, the close question's three answers, "Export sequence alignment"
// with its name rules and questions, the NEXUS export with its coding-feature dialog, the
// spliced alignment and readseq. Message boxes, file dialogs and forms are scripted; the
// save dialog is also driven as the real Qt widget.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TcdnTypeForm.h"
#include "contig/contigfile.h"
#include "contigwin/contigexport.h"
#include "documents/aligndocument.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/process.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>

using testing_support::readText;
using testing_support::writeText;

namespace {

struct FakeMain : testing_support::StubMainWindow {
  int refreshed = 0;
  void refreshRecentFiles() override { ++refreshed; }
  std::vector<std::string> opened;
  void openFileByContent(const std::string& f, bool, int) override { opened.push_back(f); }
};

docs::annotationStruct feature(int key, int start, int end) {
  docs::annotationStruct a;
  a.keyIndex = key;
  a.trueStart = a.alignStart = start;
  a.trueEnd = a.alignEnd = end;
  return a;
}

struct ContigSaveTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  FakeMain main;
  std::unique_ptr<TcontigAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.program("apps/accApp.ini"), "");
  }
  std::string path(const std::string& name) const { return folders.root() + "/" + name; }
  // A window with a standard (a CDS feature), two contig rows and the consensus.
  TcontigAlignForm& window() {
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(900, 500);
    w->doc.addSequence("standard", docs::SharedText("ACGTACGTAC"));
    w->doc.row(0).isStandard = true;
    w->doc.row(0).annotations = {feature(10, 1, 9)};
    for (const char* t : {"c1", "c2"}) {
      w->doc.addSequence(t, docs::SharedText("--GTACGTAC"));
      contig::seqStruct& r = w->doc.row(w->doc.rowCount() - 1);
      r.editTrack = docs::SharedText("GTACGTAC");
      r.assemblyConsensus = docs::SharedText("GTACGTAC");
      r.trackQualities = contig::qualityArray(8, 30);
      r.columnQualities = contig::qualityArray(10, 30);
      r.readCount = 0;
    }
    w->doc.updateAlignmentLength();
    w->doc.ComputeConsensus();
    w->afterRowsRead("Untitled");
    return *w;
  }
  std::vector<std::string> titlesOf(const std::string& file) {
    contig::ContigDocument back;
    const std::string bytes = readText(file);
    EXPECT_TRUE(contig::readContigFileBytes(bytes, back).ok());
    std::vector<std::string> t;
    for (int i = 0; i < back.rowCount(); ++i) t.push_back(back.row(i).title + "=" + std::string(back.row(i).sequence().view()));
    return t;
  }
  std::vector<std::string> rowsOf(const TcontigAlignForm& f) {
    std::vector<std::string> t;
    for (int i = 0; i < f.doc.rowCount(); ++i)
      t.push_back(f.doc.row(i).title + "=" + std::string(f.doc.row(i).sequence().view()));
    return t;
  }
};

// ---- Save and Save As --------------------------------------------------------------------

TEST_F(ContigSaveTest, SaveOfAnUntitledDocumentAsksThenSaveWritesWithoutADialog) {
  TcontigAlignForm& f = window();
  // Cancelled: nothing written, the recent files untouched.
  dialogs->answerSave("");
  EXPECT_FALSE(f.FileSave());
  EXPECT_EQ(f.fileName, "Untitled");
  EXPECT_EQ(main.refreshed, 0);
  // The name as typed, no extension added.
  dialogs->answerSave(path("run"));
  ASSERT_TRUE(f.FileSave());
  EXPECT_EQ(dialogs->fileRequests.back().filter, "Contig Alignment Files (*.caf)|*.caf|All Files (*.*)|*.*");
  EXPECT_EQ(f.fileName, path("run"));
  EXPECT_EQ(f.windowTitle().toStdString(), "run");
  EXPECT_EQ(f.menus.recentFiles[0], path("run"));
  EXPECT_EQ(titlesOf(path("run")), rowsOf(f));
  // Now a named document: Save writes without asking.
  f.doc.row(2).title = "renamed";
  ASSERT_TRUE(f.FileSave());
  EXPECT_EQ(titlesOf(path("run")), rowsOf(f));
}

// The user's path: an assembly file opened, saved as a contig file, and that file read
// back into a new window with every row, read, quality array and feature.
TEST_F(ContigSaveTest, AnAceFileSavedAsCafReadsBackIdentical) {
  const std::string sample = "/usr/share/doc/python-biopython-doc/Tests/Ace/contig1.ace.gz";
  if (!QFile::exists(QString::fromStdString(sample))) GTEST_SKIP() << sample << " is not installed";
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import gzip,sys; open(sys.argv[2],'wb').write(gzip.open(sys.argv[1]).read())\" '" +
                         sample + "' '" + path("contig1.ace") + "'").c_str()),
            0);
  w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
  ASSERT_TRUE(w->ReadAceFile(path("contig1.ace")));
  w->doc.row(2).annotations = {feature(17, 2, 40)};
  dialogs->answerSave(path("contig1.caf"));
  ASSERT_TRUE(w->FileSave());
  EXPECT_FALSE(w->hasUnsavedWork());  // saved: no question
  auto again = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
  ASSERT_TRUE(again->ReadMultiplePhrapFile(path("contig1.caf")));
  ASSERT_EQ(again->doc.rowCount(), w->doc.rowCount());
  for (int i = 0; i < w->doc.rowCount(); ++i) {
    const contig::seqStruct& a = w->doc.row(i);
    const contig::seqStruct& b = again->doc.row(i);
    SCOPED_TRACE(a.title);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.sequence().view(), b.sequence().view());
    EXPECT_EQ(a.editTrack.view(), b.editTrack.view());
    EXPECT_EQ(a.trackQualities.view(), b.trackQualities.view());
    EXPECT_EQ(a.columnQualities.view(), b.columnQualities.view());
    EXPECT_EQ(a.baseQualities.view(), b.baseQualities.view());
    EXPECT_EQ(a.readNames, b.readNames);
    EXPECT_EQ(a.readSeqs, b.readSeqs);
    EXPECT_EQ(a.paddedStart, b.paddedStart);
    EXPECT_EQ(a.annotations, b.annotations);
    EXPECT_EQ(a.isStandard, b.isStandard);
    EXPECT_EQ(a.isConsensus, b.isConsensus);
  }
  EXPECT_EQ(again->fileName, path("contig1.caf"));
}

TEST_F(ContigSaveTest, SaveOfAReadOnlyFileIsRefusedAndAFailedWriteLeavesTheRecentFiles) {
  TcontigAlignForm& f = window();
  writeText(path("locked.caf"), "old");
  ::chmod(path("locked.caf").c_str(), 0444);
  f.fileName = path("locked.caf");
  if (::geteuid() != 0) {
    EXPECT_FALSE(f.FileSave());
    ASSERT_FALSE(dialogs->messageTexts().empty());
    EXPECT_EQ(dialogs->messageTexts().back(),
              "Permission denied\nPlease make sure the file is not read only,\nand the disk is not locked\n\n" +
                  path("locked.caf"));
    EXPECT_EQ(readText(path("locked.caf")), "old");
  }
  f.fileName = path("missing/folder/run.caf");
  EXPECT_FALSE(f.FileSave());
  EXPECT_EQ(dialogs->messageTexts().back(), "Unable to Save File in specified location\n\n" + path("missing/folder/run.caf") +
                                                "\nThe folder " + path("missing/folder") + " does not exist.");
  EXPECT_EQ(main.refreshed, 0);
}

TEST_F(ContigSaveTest, UntoggledTranslationsAreSavedAsNucleotides) {
  TcontigAlignForm& f = window();
  contig::seqStruct& r = f.doc.row(2);
  r.seqData.savedNucleotides = "--GTACGTAC";
  r.seqData.sequence = docs::SharedText("VR");
  r.seqType = 0;
  f.fileName = path("t.caf");
  ASSERT_TRUE(f.FileSave());
  EXPECT_EQ(r.sequence().view(), "--GTACGTAC");
  EXPECT_EQ(r.seqType, 1);
  // The protein shown last is kept; a nucleotide row with it is not a toggled row.
  EXPECT_EQ(r.seqData.savedNucleotides, "VR");
}

// ---- The close question -------------------------------------------------------------------

TEST_F(ContigSaveTest, CloseQuestionAnswers) {
  TcontigAlignForm& f = window();
  f.fileName = path("run.caf");
  const auto rows = rowsOf(f);
  const int painters = int(f.painters().size());

  // Cancel keeps the window with its rows and painters.
  dialogs->answerMessage(plat::Cancel);
  EXPECT_FALSE(f.askSaveWork());
  EXPECT_EQ(dialogs->messages.back().text, "Save Changes to Contig Alignment " + f.fileName + "?");
  EXPECT_EQ(dialogs->messages.back().caption, "Confirmation");
  EXPECT_EQ(rowsOf(f), rows);
  EXPECT_EQ(int(f.painters().size()), painters);
  EXPECT_FALSE(f.life.closing);

  // Yes with a failing save keeps the window.
  f.fileName = path("missing/run.caf");
  dialogs->answerMessage(plat::Yes);
  EXPECT_FALSE(f.askSaveWork());
  EXPECT_EQ(dialogs->messageTexts().back(), "Unable to Save File in specified location\n\n" + path("missing/run.caf") +
                                                "\nThe folder " + path("missing") + " does not exist.");

  // Yes with a cancelled Save As keeps it too.
  f.fileName = "Untitled";
  dialogs->answerMessage(plat::Yes);
  dialogs->answerSave("");
  EXPECT_FALSE(f.askSaveWork());

  // No lets it go without writing.
  f.fileName = path("run.caf");
  dialogs->answerMessage(plat::No);
  EXPECT_TRUE(f.askSaveWork());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("run.caf"))));

  // Yes saves, then closes; right after a save nothing is asked.
  dialogs->answerMessage(plat::Yes);
  EXPECT_TRUE(f.askSaveWork());
  EXPECT_EQ(titlesOf(path("run.caf")), rows);
  EXPECT_FALSE(f.modified);
  EXPECT_FALSE(f.hasUnsavedWork());
  // The next edit asks again.
  f.doc.modified = true;
  dialogs->answerMessage(plat::No);
  EXPECT_TRUE(f.askSaveWork());
}

TEST_F(ContigSaveTest, ACloseDuringActivationOnlyMinimises) {
  TcontigAlignForm& f = window();
  f.life.activating = true;
  EXPECT_FALSE(f.closeQuery());
  f.life.activating = false;
  EXPECT_EQ(f.doc.rowCount(), 4);
}

TEST_F(ContigSaveTest, ClosingReallyClosesAndFreesTheWindow) {
  TcontigAlignForm& f = window();
  f.show();
  // An undo record holding deleted rows goes with the window (the sanitizers watch).
  f.doc.PushUndo(f.doc.deleteRows({2}));
  dialogs->answerMessage(plat::No);
  EXPECT_TRUE(f.close());
  EXPECT_TRUE(f.life.closing);
  w.reset();
}

// ---- Export sequence alignment --------------------------------------------------------------

TEST_F(ContigSaveTest, ExportNamesTypesAndTheirExtensions) {
  TcontigAlignForm& f = window();
  const auto rows = rowsOf(f);
  // An export is no save: caption, name and modified state stay.
  const std::string caption = f.windowTitle().toStdString();
  f.doc.modified = true;
  struct Case {
    const char* typed;
    int filter;
    const char* written;  // empty: nothing written
  } cases[] = {
      {"plain", 5, "plain.fas"},
      {"dotted.", 5, "dotted.fas"},
      {"other.fa", 5, "other.fa"},  // an extension the type takes stays
      {"gb", 1, "gb.gb"},
      {"proj", 7, "proj.tvl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs->answerSave(path(c.typed), c.filter);
    if (c.filter == 5) dialogs->answerMessage(plat::Yes);  // the consensus question
    if (c.filter == 1 && contigexport::consensusHasBlanks(f.doc)) dialogs->answerMessage(plat::Yes);
    f.SaveByFilter();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path(c.written))));
    EXPECT_EQ(f.windowTitle().toStdString(), caption);
    EXPECT_TRUE(f.doc.modified);
  }
  EXPECT_EQ(plat::IniFile("Velmora.ini").readInteger("General Defaults", "Save File Filter", 0), 7);
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("General Defaults", "Save File Directory", ""), folders.root());
  EXPECT_EQ(dialogs->fileRequests.back().filterIndex, 1);  // remembered from the previous export
  EXPECT_EQ(f.fileName, "Untitled");
  EXPECT_EQ(rowsOf(f), rows);
  // A name ending in '/' is a folder: nothing written, no question.
  dialogs->answerSave(path("sub/"), 5);
  f.SaveByFilter();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("sub/.fas"))));
}

TEST_F(ContigSaveTest, AllFilesAsksForATypeAndShowsTheDialogAgain) {
  TcontigAlignForm& f = window();
  dialogs->answerSave(path("x"), 8);
  dialogs->answerSave(path("x"), 2);
  dialogs->answerMessage(plat::Yes);
  f.SaveByFilter();
  EXPECT_EQ(dialogs->messageTexts().front(),
            "Please specify the format to save\nby choosing a file type in the\n\"Save as type\" drop-down");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path("x.phy"))));
  EXPECT_EQ(dialogs->fileRequests.size(), 2u);
}

TEST_F(ContigSaveTest, PhylipPadsInTheFileOnlyAndADeclinedExportChangesNothing) {
  TcontigAlignForm& f = window();
  f.doc.row(2).seqData.sequence = docs::SharedText("..GTAC");
  f.doc.row(2).changed = true;
  f.doc.PushUndo(f.doc.AddRowToUndo(nullptr, 2, contig::ContigUndoRecord::RowState, -1, -1, -1, -1));
  ASSERT_TRUE(f.item("EditUndo")->isEnabled());
  const auto rows = rowsOf(f);
  // No to the consensus question: nothing written, undo and the changed marks stay.
  dialogs->answerSave(path("p"), 2);
  dialogs->answerMessage(plat::No);
  f.SaveByFilter();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("p.phy"))));
  EXPECT_TRUE(f.doc.row(2).changed);
  EXPECT_TRUE(f.item("EditUndo")->isEnabled());
  // Yes: written padded with '-', the window's rows and their changed marks as they were.
  dialogs->answerSave(path("p"), 2);
  dialogs->answerMessage(plat::Yes);
  f.SaveByFilter();
  EXPECT_EQ(readText(path("p.phy")),
            " 3 10\n"
            "standard     ACGTACGTAC \n"
            "c1           --GTAC---- \n"
            "c2           --GTACGTAC \n"
            "\n");
  EXPECT_EQ(rowsOf(f), rows);
  EXPECT_TRUE(f.doc.row(2).changed);
  // The export keeps the undo stack, and Undo with it.
  EXPECT_TRUE(f.item("EditUndo")->isEnabled());
  EXPECT_EQ(f.doc.undoCount(), 1);
}

// PIR and PHYLIP 4 on rows of exactly 50 columns: PIR's blank after every tenth residue
// but the fiftieth, PHYLIP 4's closing block of indentation only.
TEST_F(ContigSaveTest, PirAndPhylip4AtFiftyColumns) {
  TcontigAlignForm& f = window();
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "ACGT"[i % 4];
  for (int i = 0; i < f.doc.rowCount(); ++i) f.doc.row(i).seqData.sequence = docs::SharedText(fifty);
  f.doc.row(3).seqType = 0;  // a protein row is a P1 entry
  f.doc.updateAlignmentLength();
  const std::string g = fifty.substr(0, 10) + " " + fifty.substr(10, 10) + " " + fifty.substr(20, 10) + " " +
                        fifty.substr(30, 10) + " " + fifty.substr(40, 10);
  dialogs->answerMessage(plat::Yes);
  ASSERT_TRUE(f.WritePIR(path("fifty.pir")));
  EXPECT_EQ(readText(path("fifty.pir")), ">DL;standard\nstandard  50 bp\n " + g + "*\n\n>DL;c1\nc1  50 bp\n " + g +
                                            "*\n\n>P1;c2\nc2  50 aa\n " + g + "*\n\n");
  dialogs->answerMessage(plat::Yes);
  ASSERT_TRUE(f.WritePhylip4(path("fifty.phy")));
  EXPECT_EQ(readText(path("fifty.phy")), " 3 50\nstandard     " + g + " \nc1           " + g + " \nc2           " + g +
                                             " \n\n             \n             \n             \n\n");
}

TEST_F(ContigSaveTest, FormattedTextThroughTheTextExportDialog) {
  TcontigAlignForm& f = window();
  dialogs->answerSave(path("raw.txt"));
  f.RawText1Click();
  const std::string text = readText(path("raw.txt"));
  EXPECT_EQ(text.substr(0, 2 + 16), "\n\n     Alignment: ");
  // Every row, the consensus too, in the default layout (60 residues, 10 title characters).
  EXPECT_NE(text.find("\nstandard     ACGTACGTAC \n"), std::string::npos);
  EXPECT_NE(text.find("\nc1           --GTACGTAC \n"), std::string::npos);
  EXPECT_NE(text.find("\nconsensus"), std::string::npos);
}

// ---- NEXUS and its coding-feature dialog -------------------------------------------------

TEST_F(ContigSaveTest, NexusAsksForTheCodingFeatureFirst) {
  TcontigAlignForm& f = window();
  testing_support::ScriptedForms forms;
  // Cancel: nothing written.
  forms.expect("TcdnTypeForm", [](QDialog&) { return int(plat::mrCancel); });
  dialogs->answerSave(path("final.nex"), 1);
  f.ExportFinalData1Click();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("final.nex"))));
  // OK with the defaults: CDS and alignment positions.
  forms.expect("TcdnTypeForm", [](QDialog& d) {
    auto& form = static_cast<TcdnTypeForm&>(d);
    EXPECT_TRUE(form.cdsCheck->isChecked());
    EXPECT_TRUE(form.alignPosCheck->isChecked());
    return int(plat::mrOk);
  });
  dialogs->answerSave(path("final.nex"), 1);
  f.ExportFinalData1Click();
  const std::string text = readText(path("final.nex"));
  EXPECT_EQ(text.substr(0, 7), "#NEXUS\n");
  EXPECT_NE(text.find("DIMENSIONS  NTAX=2 NCHAR=10;\n"), std::string::npos);
  EXPECT_NE(text.find("[Coding/noncoding positions reflect alignment (not absolute) positions]"), std::string::npos);
  EXPECT_NE(text.find("   1: 1-7\\3,\n   2: 2-8\\3,\n   3: 3-9\\3\n;\n"), std::string::npos);
  // The text type: the message, then NEXUS all the same.
  forms.expect("TcdnTypeForm", [](QDialog&) { return int(plat::mrOk); });
  dialogs->answerSave(path("final.txt"), 3);
  f.ExportFinalData1Click();
  EXPECT_EQ(dialogs->messageTexts().back(),
            "The full data dump is not yet implemented.\nThe data will be exported in nexus format");
  EXPECT_EQ(readText(path("final.txt")).substr(0, 7), "#NEXUS\n");
}

TEST_F(ContigSaveTest, TheCodingFeatureDialogAsAWidget) {
  QWidget owner;
  TcdnTypeForm form(&owner);
  EXPECT_EQ(form.windowTitle().toStdString(), "Feature to use for exons");
  EXPECT_EQ(form.Label1->text().toStdString(), "Feature to use as \"exon\" or \"coding\"");
  EXPECT_EQ(form.cdsCheck->text().toStdString(), "\"CDS\"");
  EXPECT_TRUE(form.cdsCheck->isChecked());
  EXPECT_TRUE(form.alignPosCheck->isChecked());
  form.exonsCheck->click();
  form.absolutePosCheck->click();
  EXPECT_FALSE(form.cdsCheck->isChecked());
  EXPECT_FALSE(form.alignPosCheck->isChecked());
  QTimer::singleShot(0, &form, [&] { form.Button2->click(); });
  EXPECT_EQ(form.exec(), int(plat::mrCancel));
  QTimer::singleShot(0, &form, [&] { form.Button1->click(); });
  EXPECT_EQ(form.exec(), int(plat::mrOk));
}

// ---- Spliced alignment and readseq ---------------------------------------------------------

TEST_F(ContigSaveTest, SplicedAlignmentJoinsExonColumnsAndOpensOnlyWhatItWrote) {
  TcontigAlignForm& f = window();
  std::string text;
  for (int i = 0; i < 40; ++i) text += "ACGT"[i % 4];
  f.doc.row(2).seqData.sequence = docs::SharedText(text);
  f.doc.row(2).annotations = {feature(17, 31, 40), feature(17, 11, 20)};
  dialogs->answerSave(path("spliced.fas"), 5);
  f.Exportsplicedalignmentspliceexons1Click();
  EXPECT_EQ(readText(path("spliced.fas")), ">standard\n\n>c1\n" + text.substr(10, 10) + text.substr(30, 10) + "\n>c2\n\n");
  ASSERT_EQ(main.opened.size(), 1u);
  // "All Files": the message, nothing written, nothing opened.
  dialogs->answerSave(path("none"), 8);
  f.Exportsplicedalignmentspliceexons1Click();
  EXPECT_EQ(main.opened.size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("none"))));
}

TEST_F(ContigSaveTest, TranslatedAlignmentNeedsACodonTableAndHonoursTheGapDefault) {
  TcontigAlignForm& f = window();
  f.doc.row(2).annotations = {feature(10, 1, 10)};  // c1
  plat::IniFile ini("Velmora.ini");
  ini.writeString("Codon Table", "Codon Table", folders.root() + "/none.tab");
  plat::removeFile(folders.program("tables/codon.tab"));
  // No table: a message, the older file of that name untouched and not opened.
  writeText(path("t.fas"), ">old\nACGT\n");
  dialogs->answerSave(path("t.fas"), 5);
  dialogs->answerMessage(plat::No);  // "Locate the codon table?"
  f.Exporttranslatedalignment1Click();
  EXPECT_EQ(dialogs->messageTexts().back(), "No codon table was loaded.\nThe translated alignment was not written.");
  EXPECT_EQ(readText(path("t.fas")), ">old\nACGT\n");
  EXPECT_TRUE(main.opened.empty());

  ini.writeString("Codon Table", "Codon Table", std::string(VELMORA_FIXTURES) + "/annotation/table1.tab");
  struct Case {
    bool ignoreGaps;
    const char* c1;
  } cases[] = {{false, "XYV"}, {true, "VR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ignoreGaps);
    ini.writeBool("Translation Toggling", "Ignore gaps in codons", c.ignoreGaps);
    dialogs->answerSave(path("t.fas"), 5);
    f.Exporttranslatedalignment1Click();
    EXPECT_EQ(readText(path("t.fas")), std::string(">standard\nTYV\n>c1\n") + c.c1 + "\n>c2\n\n");
  }
}

TEST_F(ContigSaveTest, ReadseqConvertsTheGenBankRowsWithoutMovingTheCurrentFolder) {
  if (!QFile::exists("/usr/bin/readseq")) GTEST_SKIP() << "readseq is not installed";
  TcontigAlignForm& f = window();
  const std::string cwd = QDir::currentPath().toStdString();
  writeText(path("out.emb"), "old");
  dialogs->answerSave(path("out.emb"), 2);  // EMBL
  if (contigexport::consensusHasBlanks(f.doc)) dialogs->answerMessage(plat::Yes);
  f.Export1Click();
  ASSERT_TRUE(testing_support::waitForRuns());
  const std::string embl = readText(path("out.emb"));
  EXPECT_NE(embl.find("ID   standard"), std::string::npos) << embl;
  EXPECT_NE(embl.find("ID   c2"), std::string::npos);
  EXPECT_EQ(QDir::currentPath().toStdString(), cwd);
}

// A name typed for another format is asked about, naming the format written, and becomes
// the chosen type's, as in the alignment window.
TEST_F(ContigSaveTest, ReadseqExportAsksAboutANameForAnotherFormat) {
  TcontigAlignForm& f = window();
  testing_support::ScriptedProcesses processes;
  processes.onRun = [](const plat::ProcessRequest& r) {
    writeText(r.workDir + "/" + r.args.back().substr(2), "converted");
    return plat::ProcessResult{true, 0};
  };
  dialogs->answerSave(path("c.aln"), 2);  // EMBL
  dialogs->answerMessage(plat::Yes);
  if (contigexport::consensusHasBlanks(f.doc)) dialogs->answerMessage(plat::Yes);
  f.Export1Click();
  ASSERT_TRUE(testing_support::waitForRuns());
  ASSERT_FALSE(dialogs->messages.empty());
  EXPECT_EQ(dialogs->messages[0].text, "Names ending in .aln are for Clustal files, not EMBL files.\nExport the "
                                       "alignment in EMBL format as\n" + path("c.emb") + "?");
  ASSERT_EQ(processes.runs.size(), 1u);
  EXPECT_EQ(processes.runs[0].args[1], "-f4");
  EXPECT_EQ(readText(path("c.emb")), "converted");
  EXPECT_FALSE(plat::fileExists(path("c.aln")));
}

// ---- The save dialog as the real Qt widget --------------------------------------------------

struct RealDialogSaveTest : ContigSaveTest {
  plat::Dialogs* scripted = nullptr;
  void SetUp() override {
    ContigSaveTest::SetUp();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    scripted = plat::dialogsOverride();
    plat::setDialogs(nullptr);
  }
  void TearDown() override {
    plat::setDialogs(scripted);
    ContigSaveTest::TearDown();
  }
  static void answerDialog(const QString& type, const QString& name) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, type, name] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      auto* types = d->findChild<QComboBox*>("fileTypeCombo");
      const int i = types->findText(type, Qt::MatchStartsWith);
      types->setCurrentIndex(i);
      emit types->activated(i);
      d->findChild<QLineEdit*>("fileNameEdit")->setText(name);
      d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
      if (d->isVisible()) d->reject();
    });
    poll->start();
  }
};

TEST_F(RealDialogSaveTest, SaveAsAndExportWriteWhatTheDialogChose) {
  TcontigAlignForm& f = window();
  answerDialog("Contig Alignment Files", QString::fromStdString(path("real")));
  ASSERT_TRUE(f.SaveContigAlignmentAs());
  EXPECT_EQ(f.fileName, path("real"));
  EXPECT_EQ(titlesOf(path("real")), rowsOf(f));
  // The export type picked in the dialog decides the writer and the extension.
  answerDialog("Tervala Project", QString::fromStdString(path("real2")));
  f.SaveByFilter();
  EXPECT_EQ(readText(path("real2.tvl")).substr(0, 24), "**Tervala Project File02");
}

}  // namespace

// The window's save and export dialogs start in the document's own folder, never the
// program's; an untitled window's in the folder of the last file chosen.
TEST_F(ContigSaveTest, SaveAndExportDialogsStartInTheDocumentsFolder) {
  TcontigAlignForm& f = window();
  plat::createFolders(path("runs"));
  f.fileName = path("runs/run.caf");
  struct Step {
    const char* name;
    std::function<void()> run;
  } steps[] = {
      {"Save As", [&] { f.SaveContigAlignmentAs(); }},
      {"Export sequence alignment", [&] { f.SaveByFilter(); }},
      {"Raw text", [&] { f.RawText1Click(); }},
      {"Export final data", [&] { f.ExportFinalData1Click(); }},
      {"Export", [&] { f.Export1Click(); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    dialogs->answerSave("");
    s.run();
    ASSERT_FALSE(dialogs->fileRequests.empty());
    EXPECT_EQ(dialogs->fileRequests.back().initialDir, path("runs"));
  }
  f.fileName = "Untitled";
  plat::createFolders(path("chosen"));
  dialogs->answerSave(path("chosen/x.txt"));
  f.RawText1Click();
  dialogs->answerSave("");
  f.Export1Click();
  EXPECT_EQ(dialogs->fileRequests.back().initialDir, path("chosen"));
  EXPECT_NE(dialogs->fileRequests.back().initialDir, folders.programDir());
}
