// The alignment window's RNA tools: the examiner's "Calculate" and its result window, the
// structure mask commands, the base-pair view switch and the CT export.
#include "aligneditor/TMIEForm.h"
#include "platform/printer.h"
#include "savewindow_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace {

// Collects what the tools send to the frame: report files, text reports and child windows. The
// tests work on a real alignment form: they fill rows and fields, call a command or click a
// button, and compare the results with hand-worked values, while file and print dialogs are
// answered by scripts. The recorded child pointers stay in the list when a window is freed, so
// they may be followed only while the window still exists.
struct RnaMain : MainStandIn {
  struct Report {
    std::string caption, path, text;
  };
  std::vector<Report> reports;
  std::vector<std::pair<std::string, std::string>> texts;  // caption, text
  std::vector<QWidget*> children;
  void showReportFile(const std::string& caption, const std::string& path) override {
    // The file has to be read during the call, because it is deleted once the command is done.
    reports.push_back({caption, path, testing_support::readText(path)});
  }
  void showTextReport(const std::string& caption, const std::string& text) override { texts.emplace_back(caption, text); }
  void addChildWindow(QWidget* w) override {
    children.push_back(w);
    w->show();
  }
};

struct RnaToolsWindow : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  RnaMain main;
  TAlignForm* w = nullptr;
  std::string dir;

  void SetUp() override {
    main.program = folders.programDir();
    // Temporary files get a folder apart from the tests' own output, so a path shows which of the
    // two a file belongs to.
    main.temp = folders.root() + "/temp";
    dir = folders.root() + "/files";
    plat::createFolders(main.temp);
    plat::createFolders(dir);
    w = new TAlignForm(nullptr, 0, &main);
  }
  void TearDown() override {
    // The print script is static and would outlive the test, so it is emptied before the next one.
    plat::Printer::setDialogScript({});
    w->doc.modified = false;
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Sets all three inputs each time, so no value is left over from an earlier call. The casts are
  // not checked: the names must belong to widgets of just these types.
  void examine(const std::string& x, const std::string& y, bool maskNumbers = false) {
    static_cast<QLineEdit*>(w->control("xValue"))->setText(QString::fromStdString(x));
    static_cast<QLineEdit*>(w->control("yValue"))->setText(QString::fromStdString(y));
    static_cast<QCheckBox*>(w->control("maskNums"))->setChecked(maskNumbers);
    static_cast<QPushButton*>(w->control("MICalc"))->click();
  }
  // Four RNA rows over 24 columns with a helix 1-4 / 20-23, a protein, and a numbering
  // mask that leaves out columns 1 and 2.
  void helix() {
    w->doc.addSequence("one", "GCGAUUUAAAAAAAAAAAAUCGCA", "RNA", docs::ClassNucleotide);
    w->doc.addSequence("two", "ACGGAUUAAAAAAAAAAAACCGUA", "RNA", docs::ClassNucleotide);
    w->doc.addSequence("three", "GUAAUUUAAAAAAAAAAAAUUACA", "RNA", docs::ClassNucleotide);
    w->doc.addSequence("four", "gcgautuaaaaaaaaaaaaucgca", "DNA", docs::ClassNucleotide);
    w->doc.addSequence("prot", "MKVLAAGIVGLLLA", "Protein", docs::ClassProtein);
    w->doc.addSequence("Numbers", "--AAAAAAAAAAAAAAAAAAAAAA", "Sequence Mask", docs::ClassSequenceMask);
    // Index of the "Numbers" row, the sixth one added; it must change if a row is put in front of
    // it.
    w->doc.numberingMaskIndex = 5;
    w->doc.updateAlignmentLength();
    // Selects the four nucleic acid rows only; the protein and the mask stay out.
    for (int i = 0; i < 4; ++i) w->doc[i].selected = true;
  }
  // Gives the first examiner window among the recorded children, or null when none was opened. It
  // looks at the recorded pointers, so it must not be called after one of those windows has been
  // freed.
  TMIEForm* examinerWindow() const {
    for (QWidget* c : main.children)
      if (auto* f = dynamic_cast<TMIEForm*>(c)) return f;
    return nullptr;
  }
};

// A single pair of positions gives a window of its own instead of a report file. The labels are
// shares of the four rows, so one row counts 0.25.
TEST_F(RnaToolsWindow, OnePairOpensTheExaminerWindow) {
  helix();
  examine("5", "20");
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_TRUE(main.reports.empty());
  TMIEForm* f = examinerWindow();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->windowTitle().toStdString(), "Mutual Information: 5, 20");
  EXPECT_EQ(f->labelText("XLab"), "X: 5");
  EXPECT_EQ(f->labelText("YLab"), "Y: 20");
  // Column 5: U, A, U, U; column 20: U, C, U, U.
  EXPECT_EQ(f->labelText("XA"), "0.25000");
  EXPECT_EQ(f->labelText("XU"), "0.75000");
  EXPECT_EQ(f->labelText("YC"), "0.25000");
  // The second row is the only one with A in column 5 and C in column 20, hence 1 / 4. The pair
  // label names X first, so CA stays at zero.
  EXPECT_EQ(f->labelText("AC"), "0.25000");  // X = A with Y = C
  EXPECT_EQ(f->labelText("CA"), "0.00000");
  EXPECT_EQ(f->labelText("UU"), "0.75000");
  // The entropy uses the natural logarithm: -(0.25 ln 0.25 + 0.75 ln 0.75) = 0.34657 + 0.21576,
  // about 0.56234.
  EXPECT_EQ(f->labelText("HxLab"), "H(x): 0.56234");
  EXPECT_EQ(f->labelText("sequenceTotal"), "4 Sequences Included in Analysis");
  EXPECT_EQ(f->labelText("maskNLabel"), "No");
  EXPECT_EQ(f->labelText("maskLabel"), "none");
  EXPECT_EQ(f->labelText("numMaskLabel"), "Numbers");
  EXPECT_EQ(f->labelText("alignPosLabel"), "5, 20");
  EXPECT_TRUE(f->isVisible());
  // Closing frees it.
  QPointer<TMIEForm> alive(f);
  static_cast<QPushButton*>(f->findChild<QPushButton*>("Button1"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

// The mask "--AAA..." numbers only the columns where it has a residue, so typed n is column n + 2:
// 1 is column 3 and 21 is column 23. The Y range is walked from its high end, which pairs the two
// strands of a helix: 1 with 21, and so on to 4 with 18.
TEST_F(RnaToolsWindow, SeveralPairsWithMaskNumberingOpenTheReport) {
  helix();
  // Typed 1-4 / 18-21 under the numbering mask are columns 3-6 / 23-20.
  examine("1-4", "18-21", true);
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(examinerWindow(), nullptr);
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].caption, "MI Examiner output");
  const std::string& t = main.reports[0].text;
  // rfind with position 0 can match only at the start, so this compares the beginning of the
  // report.
  EXPECT_EQ(t.rfind("Velmora version 2.0.9 (4/5/2001)\nMutual information examiner\nMultiple position list\n"
                    "X Positions: 1-4\nY Positions: 18-21\n",
                    0),
            0u);
  EXPECT_NE(t.find("Mask Numbering: Yes\nMask Sequence:  none\nNumbering Mask: Numbers\n\n\nX pos\tY pos\tX AP"),
            std::string::npos);
  // The row holds the typed numbers first and the alignment columns after them.
  EXPECT_NE(t.find("\n\n1\t21\t3\t23\t"), std::string::npos);
  EXPECT_NE(t.find("\n4\t18\t6\t20\t"), std::string::npos);
  EXPECT_NE(t.back(), '\n');
  // The report file was private and is gone.
  EXPECT_NE(main.reports[0].path.find(main.temp + "/"), std::string::npos);
  EXPECT_FALSE(plat::fileExists(main.reports[0].path));
}

// Each field is checked for bad characters and for being empty, then the two lists must have the
// same length. Commas and blanks both separate numbers. In the last case 99999 lies past the 24
// columns and is dropped, which leaves two X positions against one Y.
TEST_F(RnaToolsWindow, CalculateRefusals) {
  struct Case {
    const char* x;
    const char* y;
    const char* message;
  };
  const Case cases[] = {
      {"5a", "20", "Illegal entry for X"},
      {"", "20", "No entry for X"},
      {"5", "2;0", "Illegal entry for Y"},
      {"5", "", "No entry for Y"},
      {"10, 12", "20",
       "The number of X positions (2)\ndoes not match the number of Y positions (1).\nPlease check position numbers "
       "and try again."},
      {"1 2", "5 99999",
       "The number of X positions (2)\ndoes not match the number of Y positions (1).\nPlease check position numbers "
       "and try again."},
  };
  helix();
  for (const Case& c : cases) {
    dialogs->messages.clear();
    examine(c.x, c.y);
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{c.message}) << c.x << " / " << c.y;
  }
  // Values past the end in both fields: nothing opens, nothing is said.
  dialogs->messages.clear();
  // Both numbers are past the end, so both lists end up empty and of equal length; the count check
  // passes with nothing left to work out.
  examine("99", "100");
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_TRUE(main.children.empty());
  EXPECT_TRUE(main.reports.empty());
  // Only one nucleic-acid row selected.
  for (auto& s : w->doc.seqs) s->selected = false;
  // Two rows are selected but the second is the protein, so only one counts.
  w->doc[0].selected = w->doc[4].selected = true;
  examine("5", "20");
  EXPECT_EQ(dialogs->messageTexts().back(), "Less than two nucleic acid sequences are selected!");
}

// In the frame, Close takes the frame window with it, and so does the alignment window's going.
TEST_F(RnaToolsWindow, ExaminerWindowClosesItsFrameWindow) {
  QMdiArea area;
  for (bool byOwner : {false, true}) {
    auto* owner = new QWidget;
    auto* f = new TMIEForm(owner, &main);
    area.addSubWindow(f)->show();
    ASSERT_EQ(area.subWindowList().size(), 1);
    if (byOwner) delete owner;
    else f->findChild<QPushButton*>("Button1")->click();
    // The deletions are only posted, so the list of frame windows is checked after they have been
    // carried out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty()) << byOwner;
    // Deletes the owner after its form has gone, which must work as well; in the other round it is
    // already deleted.
    if (!byOwner) delete owner;
  }
}

TEST_F(RnaToolsWindow, ExaminerWindowTextReportAndPrint) {
  helix();
  examine("5", "20");
  TMIEForm* f = examinerWindow();
  ASSERT_TRUE(f);
  static_cast<QPushButton*>(f->findChild<QPushButton*>("Button2"))->click();
  ASSERT_EQ(main.texts.size(), 1u);
  EXPECT_EQ(main.texts[0].first, "Mutual Information: 5, 20 Text Report");
  // The path is joined to the macro as neighbouring string literals, so VELMORA_FIXTURES has to be
  // defined as a literal.
  EXPECT_EQ(main.texts[0].second, testing_support::readText(VELMORA_FIXTURES "/rna/miexaminer_text_report.txt"));

  // Printing through the print dialog, here to a PDF file.
  const std::string pdf = dir + "/form.pdf";
  // The script takes the place of the print dialog: true goes on to print, false cancels. The path
  // is captured by value because the script is removed only in TearDown, after this function's
  // variables are gone.
  plat::Printer::setDialogScript([pdf](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  f->findChild<QToolButton*>("SpeedButton1")->click();
  EXPECT_GT(testing_support::readText(pdf).size(), 500u);
  EXPECT_EQ(testing_support::readText(pdf).rfind("%PDF", 0), 0u);
  // Cancelled: nothing printed.
  std::remove(pdf.c_str());
  plat::Printer::setDialogScript([](plat::Printer&) { return false; });
  f->Print2Click();
  EXPECT_FALSE(plat::fileExists(pdf));
}

TEST_F(RnaToolsWindow, CreateMaskKeepsTheOtherMasksOnTheirRecords) {
  // An empty document gets 50 dots.
  w->CreateNewRNAStructureDefinition1Click();
  ASSERT_EQ(w->doc.seqCount(), 1);
  EXPECT_EQ(w->doc[0].data.residues.str(), std::string(50, '.'));
  EXPECT_EQ(w->doc[0].title, "RNA Structure");
  EXPECT_EQ(w->doc[0].typeText, "RNA Structure Mask");
  EXPECT_EQ(w->doc[0].data.residueClass, docs::ClassStructureMask);
  // structureMask points at a record, not an index, so the address is compared.
  EXPECT_EQ(w->doc.structureMask, &w->doc[0]);
  EXPECT_TRUE(w->doc.modified);

  // A second window, with masks already set; the fixture does not own it, so the test deletes it
  // itself.
  TAlignForm* v = new TAlignForm(nullptr, 1, &main);
  v->doc.addSequence("one", std::string(120, 'A'), "RNA", docs::ClassNucleotide);
  v->doc.addSequence("Mask", std::string(120, '*'), "Sequence Mask", docs::ClassSequenceMask);
  v->doc.addSequence("Numbers", std::string(120, 'A'), "Sequence Mask", docs::ClassSequenceMask);
  v->doc.seqMaskIndex = 1;
  v->doc.numberingMaskIndex = 2;
  v->doc.updateAlignmentLength();
  v->CreateNewRNAStructureDefinition1Click();
  ASSERT_EQ(v->doc.seqCount(), 4);
  // The new mask is as long as the alignment and goes in as row 0, so the other rows move down by
  // one. The two mask indexes must follow, from 1 to 2 and from 2 to 3; checking them by title
  // shows that they still name the same rows.
  EXPECT_EQ(v->doc[0].data.residues.str(), std::string(120, '.'));
  EXPECT_EQ(v->doc[1].title, "one");
  EXPECT_EQ(v->doc[v->doc.seqMaskIndex].title, "Mask");
  EXPECT_EQ(v->doc[v->doc.numberingMaskIndex].title, "Numbers");
  // Undo takes it back, masks included.
  v->EditUndoClick();
  ASSERT_EQ(v->doc.seqCount(), 3);
  EXPECT_EQ(v->doc[v->doc.seqMaskIndex].title, "Mask");
  EXPECT_EQ(v->doc[v->doc.numberingMaskIndex].title, "Numbers");
  v->doc.modified = false;
  delete v;
}

// The refusals come before the one accepted case, so the mask checked at the end can only have
// been set by the last selection. The messages are compared whole.
TEST_F(RnaToolsWindow, SetAsStructureMask) {
  w->doc.addSequence("rna", "ACGU", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("pairs", "<..>", "RNA Structure Mask", docs::ClassStructureMask);
  const std::string notMask =
      "The selected sequence is not specified as a \"RNA structure mask\".\nPlease open it in the sequence editor "
      "(double-click the title) adn change its type first.";
  struct Case {
    std::vector<int> selected;
    std::string message;
  };
  const Case cases[] = {{{}, "No sequences selected."},
                        {{0, 1}, "More than one sequence is selected."},
                        {{0}, notMask},
                        {{1}, ""}};
  for (const Case& c : cases) {
    for (auto& s : w->doc.seqs) s->selected = false;
    for (int i : c.selected) w->doc[i].selected = true;
    dialogs->messages.clear();
    w->SetasRNAstructuremask1Click();
    EXPECT_EQ(dialogs->messageTexts(), c.message.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.message});
  }
  EXPECT_EQ(w->doc.structureMask, &w->doc[1]);
}

// The steps build on one another: each starts from the mask text the one before left behind, so
// their order cannot be changed.
TEST_F(RnaToolsWindow, PairEndsOfSelection) {
  w->doc.addSequence("rna", std::string(12, 'A'), "RNA", docs::ClassNucleotide);
  // Shorter than the RNA row on purpose, so that a selection within the alignment can reach past
  // the mask's text.
  w->doc.addSequence("mask", "..(..)", "RNA Structure Mask", docs::ClassStructureMask);
  w->doc.updateAlignmentLength();
  auto select = [&](int first, int last) {
    auto& d = w->doc[1].data;
    d.hasSelection = true;
    d.selStart = first;
    d.selEnd = last;
  };
  const std::string none =
      "There is no RNA structure mask with a selection in it.\nPlease either create an RNA structure mask\n"
      "(Sequence->Mask->Create New RNA Structure Definition Mask)\nor select the postitions you want paired within an "
      "existing RNA structure mask.";
  w->Pairendsofselection1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{none});
  // '(' and ')' are written over.
  select(3, 6);
  w->Pairendsofselection1Click();
  EXPECT_EQ(w->doc[1].data.residues.str(), "..<..>");
  // A selection past the text pads it with dots.
  select(2, 10);
  w->Pairendsofselection1Click();
  EXPECT_EQ(w->doc[1].data.residues.str(), ".<<..>...>");
  // Column 3 already holds '<' from the first pairing, and column 8 is a free dot, so the message
  // is about the first end.
  select(3, 8);
  dialogs->messages.clear();
  w->Pairendsofselection1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Oops!  The first position is already paired to something!"});
  // Column 1 is free and column 6 holds '>', so this time the second end is reported.
  select(1, 6);
  dialogs->messages.clear();
  w->Pairendsofselection1Click();
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"Oops!  The second position is already paired to something!"});
  // A one-column selection is found and left alone.
  select(4, 4);
  dialogs->messages.clear();
  w->Pairendsofselection1Click();
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(w->doc[1].data.residues.str(), ".<<..>...>");
}

TEST_F(RnaToolsWindow, BasePairViewSwitch) {
  auto* track = static_cast<QSlider*>(w->control("crunchTrack"));
  ASSERT_TRUE(track);
  // Puts the window in the opposite state first, with the slider at its minimum, factor 4 and
  // strength shading on, so every check below sees a change made by the switch.
  track->setValue(track->minimum());
  w->crunchFactor = 4;
  w->StrengthofAlignment1Click();
  w->basePairBtnClick();
  EXPECT_EQ(track->value(), track->maximum());
  // isHidden tells whether the widget itself was hidden. The window is never shown in this test,
  // so isVisible would be false in any case.
  EXPECT_TRUE(track->isHidden());
  EXPECT_EQ(static_cast<QLabel*>(w->control("crunchLabel"))->text(), "1:1");
  EXPECT_EQ(w->crunchFactor, 1);
  EXPECT_TRUE(w->buttonDown("basePairBtn"));
  EXPECT_FALSE(w->buttonDown("alignButton"));
  EXPECT_FALSE(w->buttonDown("normalColorButton"));
  EXPECT_TRUE(w->item("RNABasePairs1")->isChecked());
  EXPECT_FALSE(w->item("StrengthofAlignment1")->isChecked());
  EXPECT_FALSE(w->strengthShading);
  EXPECT_FALSE(w->idSimShading);
  EXPECT_TRUE(w->shadeBox->isHidden());
}

TEST_F(RnaToolsWindow, CtExportWritesTheFile) {
  w->doc.addSequence("GG-AACC rna", "gg-aacc", "RNA", docs::ClassNucleotide);
  // Pairs column 1 with 7 and 2 with 6. Column 3 is a gap in the RNA, so without gaps the pairs
  // are 1 with 6 and 2 with 5.
  w->doc.addSequence("structure", "<<.-.>>", "RNA Structure Mask", docs::ClassStructureMask);
  w->doc.addSequence("dna", "ACGT", "DNA", docs::ClassNucleotide);
  w->doc.addSequence("other rna", "ACGU", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("other mask", "<>..", "RNA Structure Mask", docs::ClassStructureMask);
  struct Case {
    std::vector<int> selected;
    const char* message;
  };
  // The mask is checked before the RNA, as the case with row 0 alone shows. Rows 1 and 2 fail
  // because a DNA row is not taken as RNA, although both have the same class.
  const Case cases[] = {
      {{0}, "No structure mask selected.\nPlease select a structure mask to guide the export."},
      {{0, 1, 4}, "More than one structure mask selected.\nPlease select only one structure mask to guide the export."},
      {{1, 2}, "No RNA sequence selected.\nPlease select an RNA sequence to export."},
      {{0, 1, 3}, "More than one RNA sequence selected.\nPlease select only one RNA sequence to export."},
      {{3, 4, 2}, "The structure mask is longer than the sequence!"},
  };
  // Six characters against the four of "other rna", which brings about the last refusal.
  w->doc[4].data.residues = std::string("<....>");
  for (const Case& c : cases) {
    for (auto& s : w->doc.seqs) s->selected = false;
    for (int i : c.selected) w->doc[i].selected = true;
    dialogs->messages.clear();
    w->CTStructurefileforselectedRNAsequences1Click();
    EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{c.message});
  }
  // No refusal got as far as asking for a file name.
  EXPECT_TRUE(dialogs->fileRequests.empty());
  // The DNA record does not count; the file is the hand-checked one.
  for (auto& s : w->doc.seqs) s->selected = false;
  w->doc[0].selected = w->doc[1].selected = w->doc[2].selected = true;
  dialogs->messages.clear();
  dialogs->answerSave(dir + "/out.ct", 2);
  w->CTStructurefileforselectedRNAsequences1Click();
  EXPECT_TRUE(dialogs->messages.empty());
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].filter, "Text File (*.txt)|*.txt|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs->fileRequests[0].filterIndex, 2);
  // The header has the residue count without gaps and the title as it is. Each line holds the
  // number, the base in capitals, the neighbours before and after, the partner and the number
  // again, with 0 for none: residue 6 has no next neighbour and pairs with 1, residue 3 is
  // unpaired.
  EXPECT_EQ(testing_support::readText(dir + "/out.ct"),
            "  6 ENERGY = 0 GG-AACC rna\n    1 G       0    2    6    1\n    2 G       1    3    5    2\n"
            "    3 A       2    4    0    3\n    4 A       3    5    0    4\n    5 C       4    6    2    5\n"
            "    6 C       5    0    1    6\n");
  // Cancelled: nothing written.
  dialogs->answerSave("");
  w->CTStructurefileforselectedRNAsequences1Click();
  // A folder that cannot be written is reported, never shown as success.
  dialogs->answerSave(dir + "/missing/out.ct");
  w->CTStructurefileforselectedRNAsequences1Click();
  // The list has not been cleared since the successful export, so one message in all also shows
  // that the cancelled run said nothing.
  ASSERT_EQ(dialogs->messageTexts().size(), 1u);
  // Only the beginning is compared, so the text after it may vary.
  EXPECT_EQ(dialogs->messageTexts()[0].rfind("The file " + dir + "/missing/out.ct could not be written", 0), 0u);
}

// Checks that the handlers called directly above also have enabled menu items, which those tests
// would not notice.
TEST_F(RnaToolsWindow, MenuItemsAreInPlace) {
  for (const char* name : {"CreateNewRNAStructureDefinition1", "SetasRNAstructuremask1", "Pairendsofselection1",
                           "CTStructurefileforselectedRNAsequences1"}) {
    QAction* a = w->item(name);
    ASSERT_TRUE(a) << name;
    EXPECT_TRUE(a->isEnabled()) << name;
  }
  EXPECT_EQ(w->item("CTStructurefileforselectedRNAsequences1")->text().toStdString(),
            "CT Structure file for selected RNA sequence");
  EXPECT_EQ(static_cast<QPushButton*>(w->control("MICalc"))->text().toStdString(), "Calculate");
}

}  // namespace
