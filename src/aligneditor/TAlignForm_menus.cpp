// The alignment window's controls and menus, declared as its form description. Commands
// that later work fills in stand disabled, so menu positions are as designed (the recent
// files go in at File-menu position 28).
#include "aligneditor/menubuilders.h"
#include "aligneditor/TAlignForm.h"
#include "aligneditor/seqwindowmenus.h"

#include "platform/errors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSizePolicy>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using seqwin::decl;
using seqwin::later;
using seqwin::sep;

// View and edit options whose handlers come with the display and editing work.
plat::MenuDecl checkItem(const char* caption, const char* name) { return later(caption, name); }

}  // namespace

// Assembles each menu as a plain declaration and turns them all into real menus in one step at the
// end. MainMenu must exist by then. Entries made with later() carry no handler; wiring code such
// as wireKeyCommands finds them by name, enables them and gives them one.
void TAlignForm::buildMenus() {
  using plat::MenuDecl;
  // The member pointer is kept by value and mainWindow is tested when the item is chosen, not when
  // the menu is built. Without a main window the command does nothing.
  auto fwd = [this](void (AlignMainWindow::*fn)()) {
    return [this, fn] {
      if (mainWindow) (mainWindow->*fn)();
    };
  };
  // The main frame's own commands (phred-phrap, the batch trace commands), run by name.
  auto frameCommand = [this](const char* method) {
    // The name is resolved at run time, so the compiler cannot catch a misspelling: the frame
    // needs an invokable method of exactly this name taking a QObject*, otherwise Qt only prints a
    // warning. The pointer is stored, not the text, so pass string literals. DirectConnection runs
    // the command before the click returns.
    return [this, method] {
      if (QWidget* f = mainWindow ? mainWindow->frameWidget() : nullptr)
        QMetaObject::invokeMethod(f, method, Qt::DirectConnection, Q_ARG(QObject*, nullptr));
    };
  };
  MenuDecl file = decl("&File", "FileMenu");
  MenuDecl exportMenu = decl("&Export", "Export1");
  // The first string is the caption and the second the name by which code looks the item up, as
  // wireKeyCommands does with "EditCut". A caption can be reworded freely, but a name must change
  // together with its lookups, odd spelling included.
  exportMenu.items = {later("Sequence Alignment", "ExportReadseq1"),
                      // the feature exports
                      decl("Translated alignment (using CDS features)", "Translatedalignment1",
                           [this] { Translatedalignment1Click(); }),
                      decl("Spliced alignment (using exon features)", "Splicedalignment1",
                           [this] { Splicedalignment1Click(); }),
                      decl("True sequence positions of selected sequences",
                           "TrueSequencepositionsofselectedsequences1",
                           [this] { TrueSequencepositionsofselectedsequences1Click(); }),
                      decl("GenBank format with feature annotations for FEATURES field",
                           "GeneBankformatwithfeatureannotationsforFEATURESfiled1",
                           [this] { GeneBankformatwithfeatureannotationsforFEATURESfiled1Click(); }),
                      decl("Export as Text", "ExportasText1", [this] { RawText1Click(); }),
                      decl("Rich Text with current shaded view settings",
                           "RichTextwithcurrentshadedviewsettingspreferences1",
                           [this] { RichTextwithcurrentshadedviewsettingspreferences1Click(); })};
  // Exit closes the main frame, whereas Close further down closes just this window. close() sends
  // a close event, which the frame can still refuse.
  MenuDecl exitItem = decl("Exit", "Exit1", [this] {
    if (mainWindow && mainWindow->frameWidget()) mainWindow->frameWidget()->close();
  });
  MenuDecl mergeMenu = decl("Merge", "Merge1");
  // The submenus must be complete before the File list is written, because the list takes copies:
  // an entry added to mergeMenu or exportMenu afterwards would not reach the menu.
  mergeMenu.items = {later("Merge into Alignment based on a Reference Sequence",
                           "Mergeintoalignmentwithreferencesequence1"),
                     later("Merge from Clipboard", "MergefromClipboard1")};
  // Positions count separators, and a submenu counts as one. An entry added anywhere above N7
  // shifts what follows: one more after Import would move N6 from 27 to 28, and recent files
  // inserted at 28 would then land in front of N6, among the print commands. Change the insert
  // position along with the list.
  file.items = {
      decl("&New Alignment", "FileNew", fwd(&AlignMainWindow::newAlignment)),   // 0
      decl("&Open...", "FileOpen", fwd(&AlignMainWindow::openFiles)),           // 1
      decl("Open As &Text", "OpenAs1", fwd(&AlignMainWindow::openAsText)),      // 2
      decl("New Text", "NewText1", fwd(&AlignMainWindow::newText)),             // 3
      decl("New from Clipboard", "NewfromClipboard1", fwd(&AlignMainWindow::newFromClipboard)),  // 4
      sep("N1"),                                                            // 5
      later("&Save", "FileSave"),                                             // 6
      later("Save &As...", "FileSaveAs"),                                     // 7
      later("&Revert to Saved", "RevertToSaved1"),                            // 8
      sep("N2"),                                                            // 9
      later("Import", "Import1"),                                             // 10
      later("Import from Clipboard", "ImportfromClipboard1"),                 // 11
      later("Append Alignment", "AppendAlignment1"),                          // 12
      mergeMenu,                                                              // 13
      exportMenu,                                                             // 14
      decl("Create a contig alignment from .ace files", "Createacontigalignmentfromacefiles1",
           fwd(&AlignMainWindow::createContigAlignment)),  // 15
      decl("Create a contig list from ace files (don't align them)", "Createacontiglistfromacefilesdontalignthem1",
           fwd(&AlignMainWindow::createContigList)),  // 16
      decl("Run phred-phrap", "Runphredphrap1", frameCommand("Runphredphrap1Click")),  // 17
      decl("Batch ABI to SCF trace file conversion", "BatchABItoSCFtracefileconversion1",
           frameCommand("BatchABItoSCFtracefileconversion1Click")),  // 18
      decl("Batch Export of Raw Sequence Trace Data", "BatchExportofRawSequenceTraceData1",
           frameCommand("BatchExportofRawSequenceTraceData1Click")),  // 19
      sep("N4"),                                                            // 20
      later("Save &Options as Default", "SaveOptionsasDefault1"),             // 21
      later("Auto-Update View Options", "AutoUpdateOptions1"),                // 22
      sep("N5"),                                                            // 23
      later("&Print Alignment as &Text", "PrintAlignmentasText1"),            // 24
      later("&Graphic View", "GraphicPrintofAlignment1"),                     // 25
      later("Print &Window", "Print1"),                                       // 26
      sep("N6"),                                                            // 27
      sep("N7"),                                                            // 28: recent files go before this
      decl("&Close", "FileExitItem", [this] { closeForm(); }),
      exitItem,
  };

  MenuDecl view = decl("&View", "View1");
  // The assignment replaces the whole list, so the head has to come first and the window's own
  // entries are appended after it.
  view.items = seqwin::viewMenuHead();
  view.items.insert(view.items.end(),
                    {checkItem("Identity/Similarity shading", "IdentitySimilarityshading1"),
                     checkItem("Sequences and Graphical Features", "SequencesandGraphicalFeatures1"),
                     checkItem("Graphical Features", "GraphicalFeatures1"),
                     checkItem("RNA Base Pairs", "RNABasePairs1"),
                     checkItem("Conservation plot", "Conservationplot1"),
                     sep("N21"),
                     checkItem("Show sequence position by mouse arrow", "Showsequencepositionbymousearrow1"),
                     checkItem("Mutual Information &Examiner", "MIExam"),
                     checkItem("Translation Toggle Control", "TranslationToggleControl1"),
                     later("Hide Control Bar", "ControlBar1"),
                     sep("N22"),
                     later("Split Window Horizontally", "SplitWindow1"),
                     later("Split Window Vertically", "SplitWindowVertically1")});

  MenuDecl edit = decl("&Edit", "EditMenu");
  // Takes the declaration by value and returns the altered copy, so a shortcut can be added inside
  // the list below.
  auto shortcut = [](plat::MenuDecl d, const char* keys) {
    d.shortcut = keys;
    return d;
  };
  // These Ctrl keys reach the menu because of two rules in the key handling: FormKeyDown does not
  // consume a key with Ctrl in Edit mode, and the key preview keeps Edit1, a line edit with its
  // own cut, copy and paste, from claiming them first.
  edit.items = {later("&Undo last change", "EditUndo"),
                shortcut(later("Cu&t", "EditCut"), "Ctrl+X"),
                shortcut(later("&Copy", "EditCopy"), "Ctrl+C"),
                shortcut(later("&Paste", "EditPaste"), "Ctrl+V"),
                later("&Delete", "Delete1"),
                later("Insert multiple gaps", "Insertgaps1")};
  // The returned list lives until the loop ends and nobody else uses it, so its entries can be
  // moved out instead of copied.
  for (plat::MenuDecl& d : seqwin::editModeItems()) edit.items.push_back(std::move(d));
  edit.items.insert(edit.items.end(), {later("Customize Menu Shortcuts", "CustomizeMenuShortcuts1"), sep("N33"),
                                       later("Edit title", "Changetitle1"), renameMenuDecl(), searchMenuDecl()});

  // Selecting sequences and residues.
  edit.items.insert(edit.items.end(),
                    {sep("N33"),
                     decl("Select &All Sequences", "SelectAll1", [this] { SelectAll1Click(this); }),
                     decl("&Unselect All Sequences", "UnselectAll1", [this] { UnselectAll1Click(this); }),
                     decl("Unselect All &Residues", "UnselectAllResidues1", [this] { UnselectAllResidues1Click(this); }),
                     decl("Select to End", "SelecttoEnd1", [this] { SelecttoEnd1Click(this); }),
                     decl("Select to Beginning", "Selecttobeginning1", [this] { Selecttobeginning1Click(this); }),
                     decl("Select Residues of Selected Sequences", "SelectResiduesofSelectedSequences1",
                          [this] { SelectResiduesofSelectedSequences1Click(this); }),
                     decl("Select Positions", "Select1", [this] { Select1Click(this); })});
  // The frame's Options commands; the shading matrix viewer joins at the end.
  MenuDecl options = decl("&Options", "Options2");
  options.groupIndex = 3;
  // None of these entries has a handler yet; each waits for code that looks it up by its name.
  options.items = {later("&Preferences", "AnalysisPreferences1"),
                   later("Edit &ColorTable", "ColorTable1"),
                   later("&Select Codon Table", "CodonTable1"),
                   sep("N60"),
                   later("View Restriction Enzymes by Manufacturer", "ViewRestrictionEnzymesbyCompany1"),
                   later("View Restriction Enzyme File", "ViewRestrictionEnzymeTable1"),
                   later("View Codon File", "ViewCodonFile1"),
                   later("View Color Table File", "ViewColorTableFile1"),
                   sep("N61")};

  // World Wide Web, Help, Accessory Application and Window, shared with the contig window.
  const seqwin::SharedMenus shared = seqwin::sharedMenus(sharedMenuHooks());

  // Comparing sequences: the Sequence menu's pairwise submenu and the Alignment menu's
  // identity matrix, consensus and identity-dot commands (the shading adds its matrices).
  MenuDecl sequenceMenu = decl("&Sequence", "Sequence1");
  // shared must be computed before this point: its parts are spread over several places, with
  // sequenceWww going in here and the www, accessory, window and help menus going straight onto
  // the bar.
  sequenceMenu.items = {pairwiseMenuDecl(this), decl("Dot Plot (pairwise comparison)", "DotPlot1", [this] { DotPlot1Click(this); }),
                        shared.sequenceWww};
  MenuDecl alignmentMenu = decl("&Alignment", "Alignment1");
  // This assignment sets the start of the menu and would discard anything already in it, so the
  // numerical summary is pushed on afterwards.
  alignmentMenu.items = alignmentCompareItems(this);
  alignmentMenu.items.push_back(decl("Positional Nucleotide Numerical Summary",
                                     "PositionalNucleotideNumericalSummary1",
                                     [this] { PositionalNucleotideNumericalSummary1Click(this); }));

  // Features: the import from GenBank FEATURES texts.
  // Alt+F is the File menu's.
  MenuDecl featuresMenu = decl("Fea&tures", "Features1");
  featuresMenu.items = {decl("&Automatically annotate from GenBank Feature Fields",
                             "AutomaticallyannotatefromGenBankFields1",
                             [this] { AutomaticallyannotatefromGenBankFields1Click(); })};

  // The order in the braces is the order on the bar. Assigning items_ replaces the whole lookup,
  // so items added one by one, as wireReadingFrameCommands does, must come after this call or
  // their entries would be lost.
  items_ = plat::buildMenuBar(MainMenu, {file, edit, view, treeMenuDecl(this), alignmentMenu, sequenceMenu,
                                         featuresMenu, rnaMenuDecl(this), options, shared.www, shared.accessory,
                                         shared.window, shared.help});
  // The last separator above Close stays; the "-" before the recent files is N6.
}

// The RNA menu. Commands whose work has not come yet, and the plot openers while the
// program has no chart or matrix plot window, stand disabled.
plat::MenuDecl TAlignForm::rnaMenuDecl(TAlignForm* w) {
  // Builds only the declaration, and the caller places it on the bar. The handlers keep the
  // pointer w, so the menu must not outlive that window.
  plat::MenuDecl rna = decl("&RNA", "RNA1");
  rna.groupIndex = 3;  // takes the place of the frame's RNA menu
  rna.items = {decl("&Covariation", "Covariation1", [w] { w->Covariation1Click(w); }),
               decl("&Potential Pairings", "PotentialPairings1", [w] { w->PotentialPairings1Click(w); }),
               decl("Mutual &Information", "mutualinfo", [w] { w->mutualinfoClick(w); }),
               sep("N70"),
               later("Pair ends of selection", "Pairendsofselection1"),
               sep("N71"),
               decl("Matrix Plotter", "MatrixPlotter1", [w] { w->MatrixPlotter1Click(w); })};
  return rna;
}

// Creates the window's widgets from top to bottom: menu bar, speed bar, tool bar, body. The order
// is fixed by what each step leaves for the next: MainMenu for buildMenus, SpeedBar as parent of
// the controls below, and body as parent of the last few widgets.
void TAlignForm::buildForm() {
  QVBoxLayout* root = startForm(this, MainMenu);
  buildMenus();

  QHBoxLayout* sb = startSpeedBar(this, SpeedBar, {fontBox, fontSize, editMode, editModeMode, shadeBox, dotCharBox});
  // The cast is sound because the object was created with that very type in the same expression;
  // keep the two types equal when changing a control. The name given here is the one that
  // control() lookups rely on.
  rulerStartBox = static_cast<QLineEdit*>(named(new QLineEdit(SpeedBar), "rulerStartBox"));
  numSeqsLabel = static_cast<QLabel*>(named(new QLabel("0 total sequences", SpeedBar), "numSeqsLabel"));
  maskLabel = static_cast<QLabel*>(named(new QLabel(SpeedBar), "maskLabel"));
  mask2Label = static_cast<QLabel*>(named(new QLabel(SpeedBar), "mask2Label"));
  MILabel = static_cast<QLabel*>(named(new QLabel("MI", SpeedBar), "MILabel"));
  // From here to maskNums the controls are kept in no member, so their names are the only handle
  // on them.
  named(new QLabel("x", SpeedBar), "xLab");
  named(new QLabel("y", SpeedBar), "yLab");
  named(new QLineEdit(SpeedBar), "xValue");
  named(new QLineEdit(SpeedBar), "yValue");
  named(new QPushButton("Calc", SpeedBar), "MICalc");
  named(new QCheckBox("Mask nmbrs.", SpeedBar), "maskNums");
  toggleLabel = static_cast<QLabel*>(named(new QLabel("Translation Toggling:", SpeedBar), "toggleLabel"));
  ignoreCheck = static_cast<QCheckBox*>(named(new QCheckBox("Ignore gaps that split codons", SpeedBar), "ignoreCheck"));
  ignoreCheck->setToolTip("Don't rearrange gaps to make intact codons when translation toggling");
  forceCheck = static_cast<QCheckBox*>(named(new QCheckBox("Force contiguous codons", SpeedBar), "forceCheck"));
  forceCheck->setToolTip("Rearrange gaps to make intact codons when translation toggling");
  // showPosition looks for a QLabel of this name and quietly does nothing if it finds none, so a
  // new name or type would end the position readout without an error.
  named(new QLabel(SpeedBar), "posLabel");
  auto* speed = static_cast<QSpinBox*>(named(new QSpinBox(SpeedBar), "speedScroll"));
  // A new spin box stops at 99, so the range has to be widened before a value of 100 can be held.
  speed->setRange(1, 100);
  speed->setValue(1);
  speed->setToolTip("Scroll speed");
  Edit1 = static_cast<QLineEdit*>(named(new QLineEdit(SpeedBar), "Edit1"));
  // Zero height keeps the box out of sight while isVisible() stays true, so it can still hold the
  // keyboard focus. Hiding it instead would fail the isVisible tests in the edit mode code, and
  // the focus would no longer be given to it.
  Edit1->setFixedHeight(0);
  // The first list gives the order along the bar, which differs from the order of creation: xValue
  // stands between xLab and yLab. The last list names the controls that start out disabled;
  // wireKeyCommands later enables editMode and editModeMode.
  finishBar(root, SpeedBar, sb,
            {"rulerStartBox", "numSeqsLabel", "maskLabel", "mask2Label", "MILabel", "xLab", "xValue", "yLab", "yValue",
             "MICalc", "maskNums", "toggleLabel", "ignoreCheck", "forceCheck", "posLabel", "speedScroll", "Edit1"},
            {"fontBox", "fontSize", "editMode", "editModeMode", "shadeBox", "dotCharBox", "rulerStartBox", "xValue",
             "yValue", "MICalc", "maskNums"});

  static constexpr ToolButton print[] = {{"PrintButton", "Prn", "Print"}};
  // Each entry holds a name, a face text and a hint. The names are used as keys elsewhere: KeyEdit
  // asks buttonDown("basePairBtn") whether an edit in a structure mask row must repaint all
  // sequences.
  static constexpr ToolButton shading[] = {
      {"simIdButton", "Id", "Identity / similarity shading"},
      {"featSeqButton", "SF", "Show features and sequence"},
      {"featOnlyButton", "F", "Show features only (not sequence text)"},
      {"basePairBtn", "bp", "Color by base pairs"},
      {"dotConsButton", ".", "View conservation by plotting identities to a  standard as a dot"}};
  static constexpr ToolButton examiner[] = {{"MIButton", "MI", "Mutual information examiner"},
                                            {"ignoreAnchors", "Anc", "Ignore column anchors when aligning"}};
  // The groups appear in the order listed. The buttons are all made here, which is why finishBar
  // below gets an empty list of controls to add and just the names to disable.
  QHBoxLayout* tb = startToolBar(this, Panel3, {print, kStyleButtons, shading, kEditButtons, examiner});
  // Buttons whose commands come with later work stand disabled, showing their saved state.
  finishBar(root, Panel3, tb, {},
            {"simIdButton", "basePairBtn", "dotConsButton", "reverseButton", "insertButton", "deleteButton",
             "insertOtherButton", "deleteOtherButton", "shiftDownButton", "shiftUpButton", "GandD", "MIButton",
             "ignoreAnchors", "PrintButton"});

  buildBody(this, root, 120,
            {body, Panel1, Panel2, namesHost, NamesBar, rulerHost, gridHost, HorizontalBar, VerticalBar});
  // The width repeats the 120 passed to buildBody above, so change both together.
  namesHost->setGeometry(0, 30, 120, 250);
  // These widgets need body as their parent, so they can only be made after buildBody has filled
  // that pointer.
  placeHolder = named(new QWidget(body), "placeHolder");
  named(new QWidget(body), "nameSplit")->setFixedWidth(3);
  named(new QToolButton(body), "splitButton");
}

// Reading frames: the six-frame listings and Find next ORF in the Nucleic Acid submenu, and
// Find Next ORF again under Edit > Search.
void TAlignForm::wireReadingFrameCommands() {
  // Adds one command and records it in items_ under its name, where a second use of a name would
  // replace the first. h may point into the base class because &TAlignForm::X has the type of the
  // class that declares X, and this->*h still runs it on the window.
  auto add = [this](QMenu* m, const char* caption, const char* name,
                    void (alignform::ReadingFrameCommands::*h)(QObject*)) {
    plat::MenuDecl d = decl(caption, name, [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); });
    items_[name] = plat::addMenuItem(m, d);
  };
  // The menus must already be built. A submenu that is not found is passed over, and its commands
  // are then simply absent.
  if (QMenu* na = menu("NucleicAcid1")) {
    // Added before the commands, since each call appends at the end; the separator thus divides
    // them from what the submenu already holds.
    items_["N70"] = plat::addMenuItem(na, sep("N70"));
    add(na, "Sorted Six-Frame Translation", "Sixframetranslation1", &TAlignForm::Sixframetranslation1Click);
    add(na, "Unsorted Six-Frame Translation", "UnsortedSixFrameTranslation1",
        &TAlignForm::UnsortedSixFrameTranslation1Click);
    add(na, "Find next &ORF", "FindnextORF1", &TAlignForm::FindnextORF1Click);
  }
  // Runs the same handler as the entry above but under a name of its own, so that items_ keeps
  // both and each can be enabled or changed separately.
  if (QMenu* search = menu("Search1")) add(search, "Find Next ORF", "FindNextORF2", &TAlignForm::FindnextORF1Click);
}
