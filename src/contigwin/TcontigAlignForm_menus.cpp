// The contig window's menus, declared as its form description, and the command wiring.
// Commands that later work fills in stand disabled, so menu positions are as designed
// (the recent files go in at File-menu position 29).
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/seqwindowmenus.h"
#include "contigwin/contigshading.h"
#include "platform/errors.h"
#include "platform/inifile.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

using seqwin::decl;
using seqwin::later;
using seqwin::sep;

// Builds the contig window's menu bar from nested declarations and connects menu entries, tool
// buttons and boxes to their handlers. buildMenus collects MenuDecl values, hands them to
// plat::buildMenuBar and stores the result in items_. wireCommands then finds entries by object
// name and attaches handlers to them, some of them to entries declared with later, so the menus
// have to exist before it runs. Where an option has both a menu entry and a button, the two share
// one handler or one closure, which changes the paint or view state, sets the controls from it and
// repaints.
void TcontigAlignForm::buildMenus() {
  using plat::MenuDecl;
  // A command of the main window run from this window's menu: present and disabled while
  // the main window does not offer it.
  auto fwd = [this](const char* caption, const char* name, void (AlignMainWindow::*fn)()) {
    // mainWindow is read when the command runs, not when the menu is built, so it may be set
    // afterwards. While it is null the command does nothing.
    return decl(caption, name, [this, fn] {
      if (mainWindow) plat::guard([&] { (mainWindow->*fn)(); });
    });
  };
  // The main frame's own commands (phred-phrap, the batch trace commands, singlets), run by name.
  auto frameCommand = [this](const char* caption, const char* name, const char* method) {
    // The closure keeps the bare char pointer, so method has to outlive the menu. The callers here
    // pass string literals, which do.
    return decl(caption, name, [this, method] {
      // The slot is looked up by name at run time and has to take one QObject* argument, which
      // arrives as null. The direct connection runs it before invokeMethod returns, and so still
      // inside plat::guard. The compiler does not check the name against the frame's slots.
      if (QWidget* f = mainWindow ? mainWindow->frameWidget() : nullptr)
        plat::guard([&] { QMetaObject::invokeMethod(f, method, Qt::DirectConnection, Q_ARG(QObject*, nullptr)); });
    });
  };
  // Turns a handler with a QObject* sender parameter into a closure without arguments. The sender
  // is passed as null, so a handler wired this way must not rely on it. The member pointer is
  // captured by value, which lets the closure live on after buildMenus returns.
  auto guarded = [this](void (TcontigAlignForm::*fn)(QObject*)) {
    return [this, fn] { plat::guard([&] { (this->*fn)(nullptr); }); };
  };

  // The first string is the caption and the second the object name. wireCommands and the hiding
  // loop at the end find entries by that object name, so renaming one here without changing the
  // lookups leaves its command unwired or the entry visible.
  MenuDecl file = decl("&File", "FileMenu");
  MenuDecl exportMenu = decl("&Export", "Export1");
  exportMenu.items = {
      decl("Export sequence alignment", "ExportSequenceAlignment1",
           guarded(&TcontigAlignForm::ExportSequenceAlignment1Click)),
      decl("Export additional sequence alignment formats", "SequenceAlignment1",
           guarded(&TcontigAlignForm::Export1Click)),
      decl("Export final data", "ExportFinalData1", guarded(&TcontigAlignForm::ExportFinalData1Click)),
      decl("Export spliced alignment (splice exons)", "Exportsplicedalignmentspliceexons1",
           guarded(&TcontigAlignForm::Exportsplicedalignmentspliceexons1Click)),
      decl("Export translated alignment", "Exporttranslatedalignment1",
           guarded(&TcontigAlignForm::Exporttranslatedalignment1Click)),
      decl("Raw Text", "RawText1", guarded(&TcontigAlignForm::RawText1Click)),
      decl("Rich Text with current shaded view settings", "RichTextwithcurrentshadedviewsettingspreferences1",
           guarded(&TcontigAlignForm::RichTextwithcurrentshadedviewsettingspreferences1Click))};
  MenuDecl utility = decl("Utility", "Utility1");
  utility.items = {frameCommand("Create an Ace file from a \"singlets\" report", "CreateanAcefilefromasingletsreport1",
                       "CreateanAcefilefromasingletsreport1Click")};
  // Declared like its neighbours and made invisible once the bar is built. Hiding it instead of
  // leaving it out keeps the positions of the entries after it and lets item() still find it.
  MenuDecl revert = later("&Revert to Saved", "RevertToSaved1");
  MenuDecl importMenu = decl("Import", "ImportSequences1");
  importMenu.items = {
      decl("Import", "Import1", guarded(&TcontigAlignForm::Import1Click)),
      decl("Import from Clipboard", "ImportfromClipboard1", guarded(&TcontigAlignForm::ImportfromClipboard1Click)),
      decl("New from Clipboard", "NewfromClipboard1", guarded(&TcontigAlignForm::NewfromClipboard1Click)),
      decl("Merge into Alignment based on a Reference Sequence", "Mergeintoalignmentwithreferencesequence1",
           guarded(&TcontigAlignForm::Mergeintoalignmentwithreferencesequence1Click)),
      decl("Merge from Clipboard", "MergefromClipboard1", guarded(&TcontigAlignForm::MergefromClipboard1Click))};
  MenuDecl printWindow = later("Print &Window", "Print1");
  // The submenus go into this list by value, so exportMenu, utility, importMenu, revert and
  // printWindow have to be complete at this point. A change made to one of them further down would
  // not reach the menu.
  file.items = {
      fwd("&New Alignment", "FileNew", &AlignMainWindow::newAlignment),  // 0
      fwd("&Open ...", "FileOpen", &AlignMainWindow::openFiles),         // 1
      fwd("Open As &Text", "OpenAs1", &AlignMainWindow::openAsText),     // 2
      fwd("New Text", "NewText1", &AlignMainWindow::newText),            // 3
      sep("N1"),                                                         // 4
      decl("&Save", "FileSave", guarded(&TcontigAlignForm::Save1Click)),            // 5
      decl("Save &As...", "FileSaveAs", guarded(&TcontigAlignForm::FileSaveAsClick)),  // 6
      revert,                                                            // 7
      sep("N2"),                                                         // 8
      decl("Create a contig alignment from .ace files", "Createacontigalignmentfromacefiles1",
           guarded(&TcontigAlignForm::Createacontigalignmentfromacefiles1Click)),  // 9
      decl("Create a contig list from ace files (don't align them)", "Createacontiglistfromacefilesdontalignthem1",
           guarded(&TcontigAlignForm::Createacontiglistfromacefilesdontalignthem1Click)),  // 10
      decl("Add contig(s) to current alignment", "Importandalignintocurrentdocument1",
           guarded(&TcontigAlignForm::Importandalignintocurrentdocument1Click)),  // 11
      decl("Import ace file contigs without aligning them", "Importacefilecontigswithoutaligningthem1",
           guarded(&TcontigAlignForm::Importacefilecontigswithoutaligningthem1Click)),  // 12
      importMenu,                                                                              // 13
      frameCommand("Run phred-phrap", "Runphredphrap1", "Runphredphrap1Click"),  // 13
      frameCommand("Batch ABI to SCF trace file conversion", "BatchABItoSCFtracefileconversion1",
          "BatchABItoSCFtracefileconversion1Click"),  // 14
      frameCommand("Batch Export of Raw Sequence Trace Data", "BatchExportofRawSequenceTraceData1",
          "BatchExportofRawSequenceTraceData1Click"),  // 15
      sep("N3"),                                                                               // 16
      exportMenu,                                                                              // 17
      utility,                                                                                 // 18
      sep("N4"),                                                                               // 19
      decl("Save &Options as Default", "SaveOptionsasDefault1", guarded(&TcontigAlignForm::SaveOptionsasDefault1Click)),  // 20
      decl("Auto-Update View Options", "AutoUpdateOptions1", guarded(&TcontigAlignForm::AutoUpdateOptions1Click)),        // 21
      sep("N5"),                                                                               // 22
      decl("&Close", "FileExitItem", [this] { FileExitClick(nullptr); }),                      // 23
      sep("N6"),                                                                               // 24
      later("&Print Alignment as Text", "PrintAlignmentasText1"),                              // 25
      printWindow,                                                                             // 26
      sep("N7"),                                                                               // 27
      sep("N8"),                                                                               // 29: recent files go before this
      decl("Exit", "Exit1", [this] { Exit1Click(nullptr); }),                                  // 29
  };

  MenuDecl edit = decl("&Edit", "EditMenu");
  edit.items = {later("&Undo last change", "EditUndo"),
                later("Cu&t", "EditCut"),
                later("&Copy", "EditCopy"),
                later("&Paste", "EditPaste"),
                later("&Delete", "Delete1")};
  // The mode entries land between Delete and the separator N33, in the order they are returned.
  // Each one is moved into the menu, so the returned list is of no further use after the loop.
  for (plat::MenuDecl& d : seqwin::editModeItems()) edit.items.push_back(std::move(d));
  edit.items.insert(edit.items.end(),
                    {sep("N33"),
                     later("Select &All Sequences", "SelectAll1"),
                     later("&Unselect All Sequences", "UnselectAll1"),
                     decl("Unselect All &Residues", "UnselectAllResidues1",
                          guarded(&TcontigAlignForm::ClearResidueSelection)),
                     later("Select to End", "SelecttoEnd1"),
                     later("Select to Beginning", "Selecttobeginning1"),
                     later("Select Residues of Selected Sequences", "SelectResiduesofSelectedSequences1"),
                     later("Select Positions", "Select1")});

  MenuDecl viewMenu = decl("&View", "View1");
  // The shared head comes first and the window's own entries are appended to it, so their
  // positions depend on how long the head is.
  viewMenu.items = seqwin::viewMenuHead();
  viewMenu.items.insert(viewMenu.items.end(),
                        {later("phrap quality shading", "phrapQualityShading1"),
                         later("Identity/Similarity shading", "IdentitySimilarityshading1"),
                         later("Number by standard", "StandardNumbering1"),
                         sep("N21"),
                         later("Toggle Color", "ToggleColor1"),
                         later("Show sequence position by mouse arrow", "Showsequencepositionbymousearrow1"),
                         later("Hide Control Bar", "ControlBar1")});

  MenuDecl sequence = decl("&Sequence", "Sequence1");
  // The trace handlers take no sender argument, so guarded, which expects a QObject* parameter,
  // does not fit them and the closures are written out.
  sequence.items = {decl("View data traces", "Viewdatatraces1", [this] { plat::guard([&] { Viewdatatraces1Click(); }); }),
                    decl("Open trace data at selected position", "Opentracedataatselectedposition1",
                         [this] { plat::guard([&] { Opentracedataatselectedposition1Click(); }); }),
                    later("Insert multiple gaps", "Insertgaps1"),
                    decl("Join contigs together", "Joincontigstogether1",
                         guarded(&TcontigAlignForm::Joincontigstogether1Click)),
                    decl("Delete original sequences that were joined", "Deleteoriginalsequencesthatwerejoined1",
                         guarded(&TcontigAlignForm::Deleteoriginalsequencesthatwerejoined1Click))};
  MenuDecl emergency = decl("Emergency!", "Emergency1");
  emergency.items = {decl("Try to fix trace misalignment", "Trytofixtracemisalignment1",
                          [this] { plat::guard([&] { Trytofixtracemisalignment1Click(); }); })};
  // The order of the push_back calls is the order in the menu: Emergency! follows the join
  // commands, then comes the numerical summary, and the shared web entry is added last.
  sequence.items.push_back(emergency);
  sequence.items.push_back(decl("Positional Nucleotide Numerical Summary", "PositionalNucleotideNumericalSummary1",
                                guarded(&TcontigAlignForm::PositionalNucleotideNumericalSummary1Click)));

  MenuDecl jump = decl("&Jump", "Jump1");
  jump.items = {later("Jump to next highlighted difference from standard", "Jumptohighlighteddifferencefromstandard1"),
                later("Jump to next highlighted difference from consensus",
                      "Jumptonexthighlighteddifferencefromconsensus1"),
                later("Jump to next low warning difference from standard",
                      "Jumptonextlowwarningdifferencefromstandard1"),
                later("Jump to next low warning difference from consensus",
                      "Jumptonextlowwarningdifferencefromconsensus1")};

  MenuDecl features = decl("Features", "Features1");
  features.items = {decl("Import features for standard", "Importfeaturesforstandard1",
                         guarded(&TcontigAlignForm::Importfeaturesforstandard1Click)),
                    decl("Export standard as Velmora contig standard template file",
                         "ExportstandardasVelmoracontigstandardtemplatefile1",
                         guarded(&TcontigAlignForm::ExportstandardasVelmoracontigstandardtemplatefile1Click))};

  MenuDecl options = decl("&Options", "Options2");
  options.groupIndex = 3;
  options.items = {fwd("&Preferences", "AnalysisPreferences1", &AlignMainWindow::preferences),
                   decl("Edit &ColorTable", "ColorTable1",
                        [this] {
                          if (mainWindow) plat::guard([&] { mainWindow->editColorTable(); });
                          // This stands outside the test for mainWindow, so the button comes up
                          // again even when there is no main window to edit the table. The button
                          // needs it because its own click is passed on to this command.
                          setButtonDown("colorButton", false);
                        }),
                   fwd("&Select Codon Table", "CodonTable1", &AlignMainWindow::selectCodonTable),
                   sep("N60"),
                   later("View Restriction Enzymes by Manufacturer", "ViewRestrictionEnzymesbyCompany1"),
                   fwd("View Restriction Enzyme File", "ViewRestrictionEnzymeTable1", &AlignMainWindow::viewEnzymeFile),
                   fwd("View Codon File", "ViewCodonFile1", &AlignMainWindow::viewCodonTable),
                   fwd("View Color Table File", "ViewColorTableFile1", &AlignMainWindow::viewColorTable)};

  // World Wide Web, Help, Accessory Application and Window, shared with the alignment window.
  const seqwin::SharedMenus shared = seqwin::sharedMenus(sharedMenuHooks());
  // This has to come before buildMenuBar is called, because sequence is copied into the list
  // passed there.
  sequence.items.push_back(shared.sequenceWww);

  // The order in this list is the order along the bar. The result is stored before the loop below
  // looks entries up by name.
  items_ = plat::buildMenuBar(MainMenu, {file, edit, viewMenu, sequence, jump, features, options, shared.www,
                                         shared.accessory, shared.window, shared.help});
  // Hidden in the form: Revert to Saved, Print Window and the control-bar item.
  for (const char* n : {"RevertToSaved1", "Print1", "ControlBar1"})
    if (QAction* a = item(n)) a->setVisible(false);
}

// A name that finds no entry or button is skipped silently, so a misspelt one shows up as a dead
// control and not as an error. shadeBox, dotCharBox and autoScrollTimer are used without a null
// test and have to exist by now, while speedScroll may be null.
void TcontigAlignForm::wireCommands() {
  // The closure takes its own copy of fn, so the local lambdas passed in below may go out of scope
  // when wireCommands returns.
  auto on = [this](const char* name, std::function<void()> fn) {
    if (QAction* a = item(name)) plat::setHandler(a, [fn] { plat::guard(fn); });
  };
  auto btn = [this](const char* name, std::function<void()> fn) {
    if (QToolButton* b = button(name)) connect(b, &QToolButton::clicked, this, [fn] { plat::guard(fn); });
  };
  // View modes: one of the five buttons stays down; the painters read the mode.
  using contigview::ViewMode;
  // The row index is also the ViewMode value, so the order here has to follow the enumeration: the
  // last row, index 4, gives ViewMode(4) to both phrapQualityShading1 and phrapButton. The names
  // are lookup keys and must match the entries letter for letter, odd spellings included.
  const std::pair<const char*, const char*> modeControls[] = {
      {"NormalView1", "normalColorButton"},      {"Inversebackgroundcolored1", "backColorButton"},
      {"StrengthofAlignment1", "alignButton"},   {"StrengthofAlignmetInverse1", "backAlignButton"},
      {"phrapQualityShading1", "phrapButton"}};
  // The limit has to equal the number of rows in modeControls. Capturing m by value gives each
  // handler its own index.
  for (int m = 0; m < 5; ++m) {
    on(modeControls[m].first, [this, m] { setViewMode(ViewMode(m)); });
    btn(modeControls[m].second, [this, m] { setViewMode(ViewMode(m)); });
  }
  auto idSim = [this] {
    // A true result from the toggle sends the window back to the Normal view mode. This comes
    // before the controls are set, so they show the state that remains afterwards.
    if (contigview::toggleIdSimShading(paint, painters())) setViewMode(ViewMode::Normal);
    // The command may come from the menu or from the button, so both controls are set from
    // paint.idSimShading and not from whichever one was clicked.
    setButtonDown("simIdButton", paint.idSimShading);
    setItemChecked("IdentitySimilarityshading1", paint.idSimShading);
    shadeBox->setEnabled(paint.idSimShading);
    RepaintSequences();
    autoSaveOptions();
  };
  on("IdentitySimilarityshading1", idSim);
  btn("simIdButton", idSim);
  connect(shadeBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    // Filling the box during construction also sends this signal, and an emptied box reports index
    // -1. Without the test, either would overwrite the stored cutoff in the ini file.
    if (life.constructing || i < 0) return;
    // The box entries stand for steps of ten, so index 7 gives a cutoff of 70. Adding or
    // reordering entries changes what an index means.
    paint.idSimCutoff = i * 10;
    plat::IniFile("Velmora.ini").writeInteger("phrap contig editor", "Id/Sim CutOff", paint.idSimCutoff);
    // The new cutoff is stored in either case, but rows are redrawn only while the shading that
    // uses it is on.
    if (paint.idSimShading) RepaintSequences();
    focusEdit1();
  });
  btn("dotConsButton", [this] {
    // The button has already changed state when clicked arrives, so its own state is the new
    // value.
    paint.dotConsensus = buttonDown("dotConsButton");
    dotCharBox->setEnabled(paint.dotConsensus);
    RepaintSequences();
  });
  connect(dotCharBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    if (!life.constructing && paint.dotConsensus) RepaintSequences();
  });
  on("ToggleColor1", [this] {
    // ToggleColor hands back row numbers, and the redraw is limited to those rows.
    for (int row : contigview::ToggleColor(doc)) RefreshRow(row);
  });
  on("Color1", [this] { setSequencesInColor(true); });
  on("BlackWhite1", [this] { setSequencesInColor(false); });
  btn("inColorButton", [this] { setSequencesInColor(true); });
  btn("monoButton", [this] { setSequencesInColor(false); });
  // The parameter hides the helper of the same name inside this lambda, so on means the new state
  // here and not the function that attaches handlers.
  auto standardNumbering = [this](bool on) {
    view.standardNumbering = on;
    setButtonDown("stdNumButton", on);
    setItemChecked("StandardNumbering1", on);
    RepaintSequences();
    autoSaveOptions();
  };
  // A menu command has to flip the stored state itself, whereas the button below has already
  // flipped and passes on what it now shows. Negating in both places would put the button and the
  // view out of step.
  on("StandardNumbering1", [this, standardNumbering] { standardNumbering(!view.standardNumbering); });
  btn("stdNumButton", [this, standardNumbering] { standardNumbering(buttonDown("stdNumButton")); });
  // The click is sent through the menu entry, so button and menu share one handler, the one that
  // also releases the button.
  btn("colorButton", [this] {
    if (QAction* a = item("ColorTable1")) plat::dispatchCommand(a);
  });
  if (speedScroll)
    connect(speedScroll, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { speedScrollChange(v); });
  wireFeatureCommands();
  wireAnalysisCommands();
  wirePlasmidCommands();
  wireGraphicCommands();
  wireRestMapCommands();
  // Each tick looks at the pointer again. In a window 800 wide with a names panel of 100, x from
  // 798 up scrolls right, x up to 100 scrolls left, and a position in between stops the timer.
  connect(autoScrollTimer, &QTimer::timeout, this, [this] {
    // Without a pointerX source x is 0, so the left branch runs.
    const int x = pointerX ? pointerX() : 0;
    if (x >= width() - 2)
      AutoScrollRight();
    else if (x <= layout.namesWidth)
      AutoScrollLeft();
    else
      autoScrollTimer->stop();
  });
}
