// The alignment window's controls and menus, declared as its form description. Commands
// that later work fills in stand disabled, so menu positions are as designed (the recent
// files go in at File-menu position 28).
#include "aligneditor/menubuilders.h"
#include "aligneditor/TAlignForm.h"

#include "platform/errors.h"
#include "platform/mdiframe.h"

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

plat::MenuDecl decl(const char* caption, const char* name, std::function<void()> handler = {}) {
  plat::MenuDecl d;
  d.caption = caption;
  d.name = name;
  d.handler = std::move(handler);
  return d;
}

plat::MenuDecl sep(const char* name) { return decl("-", name); }

plat::MenuDecl later(const char* caption, const char* name) { return plat::unwiredItem(caption, name); }

// View and edit options whose handlers come with the display and editing work.
plat::MenuDecl checkItem(const char* caption, const char* name) { return later(caption, name); }

}  // namespace

void TAlignForm::buildMenus() {
  using plat::MenuDecl;
  auto fwd = [this](void (AlignMainWindow::*fn)()) {
    return [this, fn] {
      if (mainWindow) (mainWindow->*fn)();
    };
  };
  // The main frame's own commands (phred-phrap, the batch trace commands), run by name.
  auto frameCommand = [this](const char* method) {
    return [this, method] {
      if (QWidget* f = mainWindow ? mainWindow->frameWidget() : nullptr)
        QMetaObject::invokeMethod(f, method, Qt::DirectConnection, Q_ARG(QObject*, nullptr));
    };
  };
  MenuDecl file = decl("&File", "FileMenu");
  MenuDecl exportMenu = decl("&Export", "Export1");
  exportMenu.items = {later("Sequence Alignment", "ExportReadseq1"),
                      // the feature exports
                      decl("Translated alignment (using CDS features)", "Translatedalignment1",
                           [this] { Translatedalignment1Click(); }),
                      decl("Spliced alignment (using exon features)", "Splicedalignment1",
                           [this] { Splicedalignment1Click(); }),
                      decl("True sequence positions of selected sequences",
                           "TrueSequencepositionsofselectedsequences1",
                           [this] { TrueSequencepositionsofselectedsequences1Click(); }),
                      decl("GeneBank format with feature annotations for FEATURES field",
                           "GeneBankformatwithfeatureannotationsforFEATURESfiled1",
                           [this] { GeneBankformatwithfeatureannotationsforFEATURESfiled1Click(); }),
                      decl("Export as Text", "ExportasText1", [this] { RawText1Click(); }),
                      decl("Rich Text with current shaded view settings",
                           "RichTextwithcurrentshadedviewsettingspreferences1",
                           [this] { RichTextwithcurrentshadedviewsettingspreferences1Click(); })};
  MenuDecl exitItem = decl("Exit", "Exit1", [this] {
    if (mainWindow && mainWindow->frameWidget()) mainWindow->frameWidget()->close();
  });
  MenuDecl mergeMenu = decl("Merge", "Merge1");
  mergeMenu.items = {later("Merge into Alignment based on a Reference Sequence",
                           "Mergeintoalignmentwithreferencesequence1"),
                     later("Merge from Clipboard", "MergefromClipboard1")};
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
  view.items = {checkItem("Sequences in &Color", "Color1"),
                checkItem("Sequences in &Monochrome", "BlackWhite1"),
                checkItem("&Bold", "Bold1"),
                later("&Font", "Font1"),
                sep("N19"),
                later("&Background Color", "BackgroundColor1"),
                later("&Sequence Color", "SequenceColor1"),
                later("&Titles Background", "TitlesBackground1"),
                later("Tit&le Color", "TitleColor1"),
                sep("N20"),
                checkItem("Normal View", "NormalView1"),
                checkItem("Inverse (Background Colored)", "Inversebackgroundcolored1"),
                checkItem("Strength of Alignment", "StrengthofAlignment1"),
                checkItem("Strength of Alignment - Inverse", "StrengthofAlignmetInverse1"),
                checkItem("Identity/Similarity shading", "IdentitySimilarityshading1"),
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
                later("Split Window Vertically", "SplitWindowVertically1")};

  MenuDecl edit = decl("&Edit", "EditMenu");
  auto shortcut = [](plat::MenuDecl d, const char* keys) {
    d.shortcut = keys;
    return d;
  };
  edit.items = {later("&Undo last change", "EditUndo"),
                shortcut(later("Cu&t", "EditCut"), "Ctrl+X"),
                shortcut(later("&Copy", "EditCopy"), "Ctrl+C"),
                shortcut(later("&Paste", "EditPaste"), "Ctrl+V"),
                later("&Delete", "Delete1"),
                later("Insert multiple gaps", "Insertgaps1"),
                sep("N30"),
                checkItem("Select / Slide Residues", "SlideResidues1"),
                checkItem("Edit Residues", "EditResidues1"),
                checkItem("Grab && Drag", "GrabDrag1"),
                sep("N31"),
                checkItem("Reverse mouse buttons for sequence manipulation",
                          "ReverseMouseButtonsforSequenceManipulation1"),
                checkItem("Insert gap with right mouse click", "Insertgapwithrightmouseclick1"),
                checkItem("Delete gap with right mouse click", "Deletegapwithrightmouseclick1"),
                checkItem("Insert gap in all other sequences with right mouse click",
                          "Insertgapinallothersequenceswithrightmouseclick1"),
                checkItem("Delete gap in all other sequences with right mouse click",
                          "Deletegapinallothersequenceswithrightmouseclick1"),
                checkItem("Move downstream sequence as a locked block", "Movedownstreamsequenceasalockedblock1"),
                checkItem("Slide selected residues freely", "Slideselectedresiduesfreely1"),
                sep("N32"),
                checkItem("Change Titles by clicking selected titles", "ChangeTitlesbyclickingselectedtitles1"),
                later("Customize Menu Shortcuts", "CustomizeMenuShortcuts1"),
                sep("N33"), later("Edit title", "Changetitle1"), renameMenuDecl(), searchMenuDecl()};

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
  options.items = {later("&Preferences", "AnalysisPreferences1"),
                   later("Edit &ColorTable", "ColorTable1"),
                   later("&Select Codon Table", "CodonTable1"),
                   sep("N60"),
                   later("View Restriction Enzymes by Manufacturer", "ViewRestrictionEnzymesbyCompany1"),
                   later("View Restriction Enzyme File", "ViewRestrictionEnzymeTable1"),
                   later("View Codon File", "ViewCodonFile1"),
                   later("View Color Table File", "ViewColorTableFile1"),
                   sep("N61")};

  // Web forms, the browser and internet BLAST (TAlignForm_web.cpp).
  auto webItem = [this](const char* caption, const char* name, void (TAlignForm::*h)(QObject*)) {
    return decl(caption, name, [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); });
  };
  auto webForms = [&](const char* suffix) {
    auto n = [suffix](std::string base) { return base + suffix; };
    std::vector<MenuDecl> v = {
        webItem("BLAST search", "NCBIBLASTontheWeb1", &TAlignForm::NCBIBLASTontheWeb1Click),
        webItem("PSI-BLAST search", "NCBIPSIBLAST1", &TAlignForm::NCBIPSIBLAST1Click),
        webItem("PHI-Blast search", "PHIBlastsearch1", &TAlignForm::PHIBlastsearch1Click),
        webItem("Prosite profile scan", "Prositeprofilescan1", &TAlignForm::Prositeprofilescan1Click),
        webItem("Prosite pattern scan", "Prositepatternscan1", &TAlignForm::Prositepatternscan1Click),
        webItem("nnPredict protein secondary structure prediction ", "nnPredictproteinsecondarystructureprediction1",
            &TAlignForm::nnPredictproteinsecondarystructureprediction1Click)};
    for (auto& d : v) d.name = n(d.name);
    return v;
  };
  MenuDecl www = decl("World Wide We&b", "Internet1");
  www.groupIndex = 3;
  www.items = {webItem("View Bookmarks", "ViewBookmarks2", &TAlignForm::ViewBookmarks1Click), sep("N42"),
               webItem("Webcutter Restriction Map", "RestrictionMapping1", &TAlignForm::RestrictionMapping1Click)};
  for (auto& d : webForms("")) www.items.push_back(d);
  www.items.insert(www.items.end(),
                   {sep("N43"), webItem("Open Web Browser", "WebBrowser1", &TAlignForm::WebBrowser1Click), sep("N44"),
                    sep("N40"),
                    webItem("Specify External Browser", "SpecifyBrowser1", &TAlignForm::SpecifyExternalBrowser1Click)});
  MenuDecl sequenceWww = decl("World Wide Web", "WorldWideWeb1");
  sequenceWww.items = webForms("a");
  MenuDecl help = decl("&Help", "Help1");
  help.groupIndex = 5;
  help.items = {webItem("Contents", "Contents1", &TAlignForm::Contents1Click), sep("N45"),
                decl("&About...", "About1", fwd(&AlignMainWindow::showAbout))};

  MenuDecl acc = decl("&Accessory Application", "Accessory1");
  acc.groupIndex = 3;
  MenuDecl blast = blastMenuDecl();
  blast.items.insert(blast.items.begin() + 1, webItem("NCBI BLAST over the Internet", "NCBIBLASTovertheInternet1",
                                                      &TAlignForm::NCBIBLASTovertheInternet1Click));
  acc.items = {decl("Add / Modify / Remove an Accessory Application", "AddModifyRemoveanAccessoryApplication1",
                    [this] { AddModifyRemoveanAccessoryApplication1Click(); }),
               sep("NAccSetup"), blast, sep("NBlast1"),
               decl("ClustalW &Multiple alignment", "ClustalWMultiplealignment1",
                    [this] { plat::guard([this] { ClustalWMultiplealignment1Click(this); }); }),
               sep("NClustal1")};

  // The frame's Tile and Cascade; while this window is active its list of windows goes here.
  auto arrange = [this](bool tile) {
    return [this, tile] {
      auto* frame = mainWindow ? qobject_cast<plat::MdiFrame*>(mainWindow->frameWidget()) : nullptr;
      if (!frame) return;
      if (tile)
        frame->tile();
      else
        frame->cascade();
    };
  };
  MenuDecl window = decl("&Window", "Window1");
  window.groupIndex = 4;
  window.items = {decl("Tile", "Tile1", arrange(true)), decl("Cascade", "Cascade1", arrange(false))};

  // Comparing sequences: the Sequence menu's pairwise submenu and the Alignment menu's
  // identity matrix, consensus and identity-dot commands (the shading adds its matrices).
  MenuDecl sequenceMenu = decl("&Sequence", "Sequence1");
  sequenceMenu.items = {pairwiseMenuDecl(this), decl("Dot Plot (pairwise comparison)", "DotPlot1", [this] { DotPlot1Click(this); }),
                        sequenceWww};
  MenuDecl alignmentMenu = decl("&Alignment", "Alignment1");
  alignmentMenu.items = alignmentCompareItems(this);
  alignmentMenu.items.push_back(decl("Positional Nucleotide Numerical Summary",
                                     "PositionalNucleotideNumericalSummary1",
                                     [this] { PositionalNucleotideNumericalSummary1Click(this); }));

  // Features: the import from GenBank FEATURES texts.
  MenuDecl featuresMenu = decl("&Features", "Features1");
  featuresMenu.items = {decl("&Automatically annotate from GenBank Feature Fields",
                             "AutomaticallyannotatefromGenBankFields1",
                             [this] { AutomaticallyannotatefromGenBankFields1Click(); })};

  items_ = plat::buildMenuBar(MainMenu, {file, edit, view, treeMenuDecl(this), alignmentMenu, sequenceMenu,
                                         featuresMenu, rnaMenuDecl(this), options, www, acc, window, help});
  // The last separator above Close stays; the "-" before the recent files is N6.
}

// The RNA menu. Commands whose work has not come yet, and the plot openers while the
// program has no chart or matrix plot window, stand disabled.
plat::MenuDecl TAlignForm::rnaMenuDecl(TAlignForm* w) {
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

void TAlignForm::buildForm() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  root->setMenuBar(MainMenu);
  buildMenus();

  auto named = [this](QWidget* w, const char* name) {
    w->setObjectName(name);
    controls_[name] = w;
    return w;
  };

  SpeedBar = named(new QWidget(this), "SpeedBar");
  auto* sb = new QHBoxLayout(SpeedBar);
  sb->setContentsMargins(2, 1, 2, 1);
  const menubuild::SpeedBarBoxes boxes = menubuild::buildSpeedBarBoxes(SpeedBar, named);
  fontBox = boxes.fontBox;
  fontSize = boxes.fontSize;
  editMode = boxes.editMode;
  editModeMode = boxes.editModeMode;
  shadeBox = boxes.shadeBox;
  dotCharBox = boxes.dotCharBox;
  rulerStartBox = static_cast<QLineEdit*>(named(new QLineEdit(SpeedBar), "rulerStartBox"));
  numSeqsLabel = static_cast<QLabel*>(named(new QLabel("0 total sequences", SpeedBar), "numSeqsLabel"));
  maskLabel = static_cast<QLabel*>(named(new QLabel(SpeedBar), "maskLabel"));
  mask2Label = static_cast<QLabel*>(named(new QLabel(SpeedBar), "mask2Label"));
  MILabel = static_cast<QLabel*>(named(new QLabel("MI", SpeedBar), "MILabel"));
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
  named(new QLabel(SpeedBar), "posLabel");
  auto* speed = static_cast<QSpinBox*>(named(new QSpinBox(SpeedBar), "speedScroll"));
  speed->setRange(1, 100);
  speed->setValue(1);
  speed->setToolTip("Scroll speed");
  Edit1 = static_cast<QLineEdit*>(named(new QLineEdit(SpeedBar), "Edit1"));
  Edit1->setFixedHeight(0);
  for (const char* n : {"fontBox", "fontSize", "editMode", "editModeMode", "shadeBox", "dotCharBox", "rulerStartBox",
                        "numSeqsLabel", "maskLabel", "mask2Label", "MILabel", "xLab", "xValue", "yLab", "yValue",
                        "MICalc", "maskNums", "toggleLabel", "ignoreCheck", "forceCheck", "posLabel", "speedScroll", "Edit1"})
    sb->addWidget(control(n));
  for (const char* n : {"fontBox", "fontSize", "editMode", "editModeMode", "shadeBox", "dotCharBox", "rulerStartBox",
                        "xValue", "yValue", "MICalc", "maskNums"})
    control(n)->setEnabled(false);
  // The bars may be narrower than their controls: a tiled window keeps its rows in view.
  SpeedBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  sb->addStretch(1);
  root->addWidget(SpeedBar);

  Panel3 = named(new QWidget(this), "Panel3");
  auto* tb = new QHBoxLayout(Panel3);
  tb->setContentsMargins(2, 1, 2, 1);
  struct Btn { const char* name; const char* text; const char* hint; };
  static const Btn buttons[] = {
      {"PrintButton", "Prn", "Print"},
      {"BoldButton", "B", "Sequences in bold type"},
      {"inColorButton", "Col", "Sequences in color"},
      {"monoButton", "B/W", "Monochrome"},
      {"normalColorButton", "N", "Normal view mode"},
      {"backColorButton", "Inv", "Back-colored view mode"},
      {"alignButton", "Str", "Information-based column shading"},
      {"backAlignButton", "StI", "Information-based background shading"},
      {"simIdButton", "Id", "Identity / similarity shading"},
      {"featSeqButton", "SF", "Show features and sequence"},
      {"featOnlyButton", "F", "Show features only (not sequence text)"},
      {"basePairBtn", "bp", "Color by base pairs"},
      {"dotConsButton", ".", "View conservation by plotting identities to a  standard as a dot"},
      {"reverseButton", "Rev", "Reverse mouse buttons"},
      {"insertButton", "+", "Insert gap with right mouse click"},
      {"deleteButton", "-", "Delete gap with right mouse click"},
      {"insertOtherButton", "+o", "Insert gap in all other sequences"},
      {"deleteOtherButton", "-o", "Delete gap in all other sequences"},
      {"shiftDownButton", "Blk", "Move downstream sequence as a locked block"},
      {"shiftUpButton", "Free", "Slide selected residues freely"},
      {"GandD", "G&&D", "Grab & Drag"},
      {"MIButton", "MI", "Mutual information examiner"},
      {"ignoreAnchors", "Anc", "Ignore column anchors when aligning"},
  };
  for (const Btn& b : buttons) {
    auto* t = new QToolButton(Panel3);
    named(t, b.name);
    t->setText(b.text);
    t->setToolTip(b.hint);
    t->setCheckable(true);
    tb->addWidget(t);
  }
  // Buttons whose commands come with later work stand disabled, showing their saved state.
  for (const char* n : {"simIdButton", "basePairBtn", "dotConsButton", "reverseButton", "insertButton", "deleteButton",
                        "insertOtherButton", "deleteOtherButton", "shiftDownButton", "shiftUpButton", "GandD",
                        "MIButton", "ignoreAnchors", "PrintButton"})
    control(n)->setEnabled(false);
  tb->addStretch(1);
  Panel3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  root->addWidget(Panel3);

  // The display area; its children are placed by the layout code in body coordinates.
  body = named(new QWidget(this), "body");
  root->addWidget(body, 1);
  Panel1 = named(new QWidget(body), "Panel1");
  Panel1->setGeometry(0, 0, 120, 300);
  Panel2 = named(new QWidget(Panel1), "Panel2");
  Panel2->setGeometry(0, 0, 120, 30);
  namesHost = named(new QWidget(Panel1), "Names");
  namesHost->setGeometry(0, 30, 120, 250);
  NamesBar = static_cast<QScrollBar*>(named(new QScrollBar(Qt::Horizontal, Panel1), "NamesBar"));
  NamesBar->setRange(0, 800);
  NamesBar->setSingleStep(5);
  NamesBar->setPageStep(40);
  rulerHost = named(new QWidget(body), "rulerHost");
  gridHost = named(new QWidget(body), "gridHost");
  HorizontalBar = static_cast<QScrollBar*>(named(new QScrollBar(Qt::Horizontal, body), "HorizontalBar"));
  VerticalBar = static_cast<QScrollBar*>(named(new QScrollBar(Qt::Vertical, body), "VerticalBar"));
  placeHolder = named(new QWidget(body), "placeHolder");
  named(new QWidget(body), "nameSplit")->setFixedWidth(3);
  named(new QToolButton(body), "splitButton");
}

// Reading frames: the six-frame listings and Find next ORF in the Nucleic Acid submenu, and
// Find Next ORF again under Edit > Search.
void TAlignForm::wireReadingFrameCommands() {
  auto add = [this](QMenu* m, const char* caption, const char* name, void (TAlignForm::*h)(QObject*)) {
    plat::MenuDecl d = decl(caption, name, [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); });
    items_[name] = plat::addMenuItem(m, d);
  };
  if (QMenu* na = menu("NucleicAcid1")) {
    items_["N70"] = plat::addMenuItem(na, sep("N70"));
    add(na, "Sorted Six-Frame Translation", "Sixframetranslation1", &TAlignForm::Sixframetranslation1Click);
    add(na, "Unsorted Six-Frame Translation", "UnsortedSixFrameTranslation1",
        &TAlignForm::UnsortedSixFrameTranslation1Click);
    add(na, "Find next &ORF", "FindnextORF1", &TAlignForm::FindnextORF1Click);
  }
  if (QMenu* search = menu("Search1")) add(search, "Find Next ORF", "FindNextORF2", &TAlignForm::FindnextORF1Click);
}
