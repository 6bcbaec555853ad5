// The profile dialog and the helical wheel window as real widgets offscreen: the dialog's
// controls per scale type, its checks and messages, the chart it opens (one curve per
// sequence on the rendered image), the moment matrix's table file and its hand-over; the
// wheel's picture checked by pixels at the computed residue centres, its scroll ranges,
// metafile copy and printing to a PDF file.
#include "analysis/ThelicalWheelForm.h"
#include "analysis/ThydroForm.h"
#include "analysis/hydrophobicity.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/printer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using testing_support::ScriptedDialogs;

// Parallel vectors hold the sequence table, and one index is one row, so rows go in through add to
// keep the lengths equal. The tests use class 0 for proteins, 1 for DNA and 3 for a mask.
struct Rows {
  std::vector<std::string> titles, texts;
  std::vector<bool> selected;
  std::vector<int> classes;
  int selectAllCalls = 0;
  void add(const std::string& t, const std::string& s, bool sel = true, int cls = 0) {
    titles.push_back(t);
    texts.push_back(s);
    selected.push_back(sel);
    classes.push_back(cls);
  }
  // The list is built afresh on each call, so a call after selectAll sees the changed selection.
  std::vector<ThydroForm::Row> rows() const {
    std::vector<ThydroForm::Row> out;
    for (size_t i = 0; i < titles.size(); ++i) out.push_back({titles[i], selected[i], classes[i], texts[i]});
    return out;
  }
};

struct ProfileDialog : ::testing::Test {
  testing_support::TempFolders folders;
  ScriptedDialogs dialogs;
  Rows data;
  // A QPointer turns null when its form is destroyed, so TearDown can skip charts that are already
  // gone.
  std::vector<QPointer<TcForm>> charts;
  std::vector<std::string> opened;

  void TearDown() override {
    for (auto& c : charts)
      if (c) c->close();
    // Deletions queued with deleteLater wait for an event loop, and none runs here. Sending them
    // by hand destroys the forms while the fixture's members still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The callbacks capture the fixture by this pointer, so a wired dialog must not outlive it; the
  // tests keep their dialogs as locals.
  void wire(ThydroForm& f) {
    f.source.rows = [this] { return data.rows(); };
    f.source.selectAll = [this] {
      ++data.selectAllCalls;
      for (size_t i = 0; i < data.selected.size(); ++i) data.selected[i] = true;
    };
    f.source.tempDir = folders.root();
    f.source.chartOpened = [this](TcForm* c) {
      // A fixed size gives the rendered curves the same room in each run, which the pixel checks
      // depend on.
      c->resize(900, 500);
      charts.push_back(c);
    };
    // The path is only recorded, so no other window or program opens during a test.
    f.source.openFileByContent = [this](const std::string& p) { opened.push_back(p); };
  }
};

TEST_F(ProfileDialog, ControlsPerType) {
  for (int type = 1; type <= 9; ++type) {
    SCOPED_TRACE(type);
    ThydroForm f(nullptr, type);
    // The window title is the same for all nine types; the chosen scale shows in scaleTitle.
    EXPECT_EQ(f.windowTitle(), "Kyte-Doolittle Hydrophobicity plot");
    EXPECT_EQ(f.winBox->text(), "13");
    EXPECT_EQ(f.Button1->text(), "Run Plot");
    EXPECT_EQ(f.degapCheck->text(), "Perform Degapped");
    // Only types 7 and 8 take an angle. Type 9 hides the box, as its table runs through all angles
    // from 180 to 0.
    const bool moments = type == 7 || type == 8;
    EXPECT_EQ(f.rBox->isHidden(), !moments);
    EXPECT_EQ(f.rLabel->isHidden(), !moments);
    EXPECT_EQ(f.rBox->text(), moments ? "100" : "100.0");
    // From type 7 on degapping is compulsory: the box is ticked and cannot be changed.
    EXPECT_EQ(f.degapCheck->isChecked(), type >= 7);
    EXPECT_EQ(f.degapCheck->isEnabled(), type < 7);
    EXPECT_EQ(f.scaleTitle, hydro::scaleTitle(type));
  }
}

TEST_F(ProfileDialog, WindowSizeChecks) {
  data.add("short", "ACDEFGHIK");   // 9 residues
  data.add("long", "ACDEFGHIKLMNPQRSTVWY");
  // A letter or a sign makes the number invalid, while an empty box and digits out of range get
  // the range message. That includes the 20-digit value, which is too big for 64 bits. 10 would
  // fit the longer sequence, but the shortest one sets the limit of 9.
  struct Case {
    const char* box;
    std::string message;
  } cases[] = {{"1a", "Invalid number for window size"},
               {"-3", "Invalid number for window size"},
               {"", "The window size must be at least 1 and at most 9, the length of the shortest sequence"},
               {"0", "The window size must be at least 1 and at most 9, the length of the shortest sequence"},
               {"10", "The window size must be at least 1 and at most 9, the length of the shortest sequence"},
               {"99999999999999999999", "The window size must be at least 1 and at most 9, the length of the shortest sequence"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ThydroForm f(nullptr, 1);
    wire(f);
    f.winBox->setText(c.box);
    // The message list belongs to the fixture and would otherwise carry over from the previous
    // case.
    dialogs.messages.clear();
    f.Button1->click();
    EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(f.result(), 0);  // the dialog stays open for a correction
    EXPECT_TRUE(charts.empty());
  }
}

TEST_F(ProfileDialog, MoreThan500SequencesRefusedWithTheCount) {
  // 501 rows is one more than the limit, and each is long enough for the default window of 13, so
  // only the count can be refused.
  for (int i = 0; i < 501; ++i) data.add("s" + std::to_string(i), "ACDEFGHIKLMNPQ");
  ThydroForm f(nullptr, 1);
  wire(f);
  f.Button1->click();
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"501 protein sequences are selected; at most 500 can be plotted"});
  EXPECT_TRUE(charts.empty());
}

TEST_F(ProfileDialog, NoProteinSelectsAllThenClosesWithoutChart) {
  data.add("dna", "ACGTACGTACGTACGT", false, 1);
  ThydroForm f(nullptr, 1);
  wire(f);
  f.Button1->click();
  // The selection is widened once. The only row is DNA, so there is still nothing to plot, and the
  // dialog must close as accepted without a message instead of asking again.
  EXPECT_EQ(data.selectAllCalls, 1);
  EXPECT_TRUE(charts.empty());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(ProfileDialog, ProfilesOpenAChartWithOneCurvePerSequence) {
  // Three proteins, one a DNA row and one unselected protein left out; the second protein
  // has gaps that "Perform Degapped" removes.
  data.add("first", "IIIIIIIIIIKKKKKKKKKKIIIIIIIIII");
  // This row is selected, so only its class keeps it out of the chart.
  data.add("dna", "ACGTACGTACGTACGTACGT", true, 1);
  data.add("second", "KK--KKKKKKKKKKKKKKKKKKKK");
  data.add("off", "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII", false);
  data.add("third", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  ThydroForm f(nullptr, 1);
  wire(f);
  f.winBox->setText("5");
  f.degapCheck->setChecked(true);
  f.Button1->click();
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(charts.size(), 1u);
  TcForm* c = charts[0];
  EXPECT_EQ(c->windowTitle(), "Kyte & Doolittle Scale Mean Hydrophobicity Profile");
  EXPECT_EQ(c->chart().title1, "Kyte & Doolittle Scale Mean Hydrophobicity Profile");
  EXPECT_EQ(c->chart().title2, "Scan-window size = 5");
  EXPECT_EQ(c->chart().left.caption, "Mean  Hydrophobicity");
  EXPECT_EQ(c->chart().bottom.caption, "Position");
  EXPECT_DOUBLE_EQ(c->chart().left.minimum, -3.9 - 0.5);
  EXPECT_DOUBLE_EQ(c->chart().left.maximum, 4.5 + 0.5);
  // The axis spans 5.0 - (-4.4) = 9.4. 1.25 * 9.4 = 11.75 is cut to 11, which gives a step of 1.1.
  EXPECT_DOUBLE_EQ(c->chart().left.increment, int(1.25 * 9.4) * 0.1);
  // The longest plotted sequence, the 40 residues of "third", sets the position axis.
  EXPECT_EQ(c->chart().bottom.maximum, 40);
  EXPECT_EQ(c->pointCount, 40);
  EXPECT_EQ(c->zeroSeries, 2);
  ASSERT_EQ(c->lineSeries.size(), 3u);
  // Titles and colours are numbered by plotted curve, not by table row, so the skipped rows leave
  // no holes in either list.
  EXPECT_EQ(c->seriesTitles, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(c->lineSeries[0]->color, 255u);
  EXPECT_EQ(c->lineSeries[1]->color, 16711680u);
  EXPECT_EQ(c->lineSeries[2]->color, 32768u);
  // The degapped second sequence has 22 residues: points 3 .. 20.
  EXPECT_EQ(c->lineSeries[1]->xs.front(), 3);
  // A window of 5 reaches 2 residues to each side of its centre, so the last centre is 22 - 2 =
  // 20.
  EXPECT_EQ(c->lineSeries[1]->xs.back(), 20);
  EXPECT_DOUBLE_EQ(c->lineSeries[1]->ys.front(), -3.9);
  // isVisibleTo asks whether the control would show if the form did, so the check does not depend
  // on the form being on screen.
  EXPECT_FALSE(c->colorCheck->isVisibleTo(c));
  EXPECT_TRUE(c->legendButton->isVisibleTo(c));
  ASSERT_TRUE(c->legendWindow);
  EXPECT_EQ(c->legendWindow->names.size(), 3u);
  EXPECT_EQ(c->legendWindow->names[1]->text(), "second");
  // Each curve on the rendered chart: the pixel at a point of each series has its colour.
  const QImage img = c->Chart1->toImage();
  // All three series start at position 3, so index 1 is position 4 in each of them.
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    const plat::ChartSeries& series = *c->lineSeries[size_t(s)];
    // At position 4 the three curves stand apart (4.5, -3.9 and 1.8).
    const QPoint at = c->Chart1->toScreen(series.xs[1], series.ys[1]);
    // The neighbouring pixels are searched too, because toScreen yields whole pixels and the drawn
    // line may fall one beside the computed point.
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
      for (int dx = -1; dx <= 1 && !found; ++dx)
        found = img.pixelColor(at + QPoint(dx, dy)) == plat::toQColor(series.color);
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(ProfileDialog, MomentAxisCaptionsAndAngle) {
  data.add("p", "KLLKLLLKLLKLLKGLDEWIKKMSARNDCQ");
  for (int type : {7, 8}) {
    SCOPED_TRACE(type);
    ThydroForm f(nullptr, type);
    wire(f);
    f.winBox->setText("11");
    f.rBox->setText("160");
    f.Button1->click();
    ASSERT_FALSE(charts.empty());
    // Both rounds add to the same list, so the last chart is the one this round opened.
    TcForm* c = charts.back();
    EXPECT_EQ(c->chart().left.caption,
              std::string(type == 7 ? "Hydrophobic Moment" : "Mean Hydrophobic Moment") + ": Angle = 160");
    // Both expected profiles use scale table 7; the types differ in the function that sums the
    // window.
    const auto want = type == 7 ? hydro::momentProfile("KLLKLLLKLLKLLKGLDEWIKKMSARNDCQ", hydro::scaleTable(7), 11, 160)
                                : hydro::meanMomentProfile("KLLKLLLKLLKLLKGLDEWIKKMSARNDCQ", hydro::scaleTable(7), 11, 160);
    // The expected profile is indexed by position from 1. With a window of 11 the first centre is
    // 1 + 5 = 6, so the first plotted value is want[6].
    EXPECT_DOUBLE_EQ(c->lineSeries[0]->ys[0], want[6]);
  }
  ThydroForm bad(nullptr, 7);
  wire(bad);
  // The default window of 13 fits the 30 residues, which leaves the angle as the only bad input.
  bad.rBox->setText("ten");
  bad.Button1->click();
  EXPECT_EQ(dialogs.messageTexts().back(), "'ten' is not a valid floating point value");
}

TEST_F(ProfileDialog, MomentMatrixWritesItsTableAndOpensIt) {
  data.add("mask", "((..))", true, 3);  // a selected mask row before the sequence
  // The gap is dropped before the table is made, so the three characters give two columns, headed
  // 1 and 2.
  data.add("pep one", "I-K", true, 0);
  ThydroForm f(nullptr, 9);
  wire(f);
  f.winBox->setText("1");
  f.Button1->click();
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], f.tablePath);
  // In a private folder of the temp folder, never the program folder, under its own name.
  EXPECT_EQ(opened[0].rfind(folders.root() + "/", 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find("/~hydro"), std::string::npos);
  std::ifstream in(opened[0], std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  std::string expected = "HYDROPHOBIC MOMENT contour plot WINDOW = 1\npep one\n\n\t1     \t2     \n";
  // With a window of 1 the moment is the length of a single vector, which is the residue's value
  // without its sign at any angle. All 181 rows are therefore alike.
  for (int a = 180; a >= 0; --a) expected += std::to_string(a) + "\t1.3800\t1.5000\n";
  EXPECT_EQ(got.str(), expected);
  // A second run writes a second file: the first may still be open in a plotter.
  ThydroForm g(nullptr, 9);
  wire(g);
  g.winBox->setText("2");
  g.Button1->click();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[1], opened[0]);
  // A window longer than the sequence is refused.
  ThydroForm h(nullptr, 9);
  wire(h);
  // The text has 3 characters but only 2 residues, so a window of 3 is already too long: the limit
  // counts residues, not columns.
  h.winBox->setText("3");
  h.Button1->click();
  // The whole list is compared, which also shows that the two earlier runs gave no message.
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"The window size must be at least 1 and at most 2, the length of the sequence"});
  EXPECT_EQ(opened.size(), 2u);
}

// The wheel ------------------------------------------------------------------------------

struct WheelWindow : ::testing::Test {
  ScriptedDialogs dialogs;
  QPointer<ThelicalWheelForm> w;
  void TearDown() override {
    // The script is static and would otherwise still answer the print dialog of a later test.
    plat::Printer::setDialogScript({});
    if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Takes the steps in the order they depend on each other. The gaps go first, because the side of
  // the image depends on the residue count. The image must exist before it is drawn on, and the
  // scroll ranges are set from its final size. The region is given in columns of the gapped text.
  void open(const std::string& text, bool region = false, int first = 0, int last = 0) {
    w = new ThelicalWheelForm(nullptr, ChartHost{}, "Velmora test");
    w->residueText = text;
    w->sequenceTitle = "pep";
    w->regionOnly = region;
    w->regionStart = first;
    w->regionEnd = last;
    w->StripGapCharacters();
    w->BuildWheelImage();
    w->DrawWheelOnImage();
    w->FormResize();
  }
  // The fill colour of residue j: sampled inside its circle, left of the letter.
  QColor residuePixel(const QImage& img, int j, double s = 1.0) const {
    // The centre is taken from the image passed in, so the same helper serves the screen picture
    // and the replayed metafile, provided both have the same size. The sample lies 3 pixels inside
    // the circle's left edge.
    const int cx = int(img.width() * 0.5), cy = int(img.height() * 0.5);
    const auto p = hydro::wheel::residueCentre(j, cx, cy, w->residueRadius, s);
    return img.pixelColor(p.x - w->residueRadius + 3, p.y);
  }
};

TEST_F(WheelWindow, ResiduesAtTheirPointsInTheirColours) {
  // An amphipathic helix: hydrophobic residues every 3-4 positions.
  const std::string pep = "LKKLLKLLKKLLKLLKKLGDRI-xBw";
  open(pep);
  EXPECT_EQ(w->windowTitle(), "Helical Wheel Projection");
  // Only the '-' goes, leaving 25 residues; the lower-case x and w and the ambiguous B stay and
  // need a colour too.
  const std::string text = hydro::degap(pep);
  ASSERT_EQ(w->residueText, text);
  EXPECT_EQ(w->residueCount(), int(text.size()));
  const QFontMetrics fm(w->screenFont->font());
  // The circle size follows the font of the machine, so the test derives its sample points from it
  // instead of using fixed coordinates.
  EXPECT_EQ(w->residueDiameter, std::max(2 * fm.horizontalAdvance('W'), 2 * fm.height()));
  const QImage img = w->hImage->picture;
  // Setting WHEEL_DUMP to a file name saves the picture for viewing; the checks are the same with
  // or without it.
  if (const char* dump = getenv("WHEEL_DUMP")) img.save(dump);
  EXPECT_EQ(img.width(), hydro::wheel::imageSide(int(text.size()), w->residueDiameter));
  EXPECT_EQ(img.height(), img.width());
  for (int j = 0; j < int(text.size()); ++j) {
    SCOPED_TRACE(j);
    const char c = text[size_t(j)];
    EXPECT_EQ(residuePixel(img, j), plat::toQColor(hydro::wheel::residueColor(c))) << c;
  }
  // Isoleucine pure red, arginine and aspartate pure blue, glycine dark red, X black.
  EXPECT_EQ(residuePixel(img, int(text.find('I'))), QColor(255, 0, 0));
  EXPECT_EQ(residuePixel(img, int(text.find('R'))), QColor(0, 0, 255));
  EXPECT_EQ(residuePixel(img, int(text.find('D'))), QColor(0, 0, 255));
  EXPECT_EQ(residuePixel(img, int(text.find('G'))), QColor(88, 0, 0));
  // Looking up 'x' works only because stripping the gaps leaves the case of the letters alone.
  EXPECT_EQ(residuePixel(img, int(text.find('x'))), QColor(0, 0, 0));
  // The letter is white at the residue's centre; the centre of the wheel is white paper.
  const int cx = img.width() / 2, cy = img.height() / 2;
  const auto p0 = hydro::wheel::residueCentre(0, cx, cy, w->residueRadius);
  // The strokes of a letter need not cover the exact centre, so one white pixel in a 7 by 7 block
  // is enough. The block lies inside the coloured circle, where only the letter is white.
  bool white = false;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) white = white || img.pixelColor(p0.x + dx, p0.y + dy) == QColor(Qt::white);
  EXPECT_TRUE(white);
  EXPECT_EQ(img.pixelColor(cx, cy + 40), QColor(Qt::white));
  // The inner circle is drawn in black straight below the centre.
  EXPECT_EQ(img.pixelColor(cx, cy + 125), QColor(Qt::black));
}

TEST_F(WheelWindow, RegionShowsOnlyItsResidues) {
  // Columns 3 to 7 of "--IKD-GR": I K D G after the leading gaps.
  open("--IKD-GRR", true, 3, 7);
  // Columns 3 to 7 hold I, K, D, a gap and G. Without the gaps these are residues 1 to 4, so both
  // ends of the region must be moved along with the text.
  EXPECT_EQ(w->regionStart, 1);
  EXPECT_EQ(w->regionEnd, 4);
  const QImage img = w->hImage->picture;
  EXPECT_EQ(residuePixel(img, 0), QColor(255, 0, 0));
  EXPECT_EQ(residuePixel(img, 3), QColor(88, 0, 0));
  // Nothing at a fifth position.
  const int cx = img.width() / 2, cy = img.height() / 2;
  // Index 4 is the first R after the region. It would be blue if the drawing ran on to the end of
  // the text.
  const auto p4 = hydro::wheel::residueCentre(4, cx, cy, w->residueRadius);
  EXPECT_EQ(img.pixelColor(p4.x - w->residueRadius + 3, p4.y), QColor(Qt::white));
}

TEST_F(WheelWindow, ScrollRangesFollowTheWindowSize) {
  open(std::string(40, 'L'));
  const int side = w->hImage->width();
  w->resize(300, 200);
  // Pending resize events are handled here, so the ranges read next belong to the new size.
  QApplication::processEvents();
  EXPECT_GT(w->vertScroll->maximum(), 0);
  EXPECT_GT(w->horizScroll->maximum(), 0);
  w->vertScroll->setValue(30);
  // The picture moves against the bar: a value of 30 puts its top 30 pixels above the visible
  // area.
  EXPECT_EQ(w->hImage->y(), -30);
  w->horizScroll->setValue(20);
  EXPECT_EQ(w->hImage->x(), -20);
  // The extra 100 pixels leave room for whatever else the window shows beside the picture, so
  // neither bar has anything left to scroll.
  w->resize(side + 100, side + 100);
  QApplication::processEvents();
  EXPECT_EQ(w->vertScroll->maximum(), 0);
  EXPECT_EQ(w->horizScroll->maximum(), 0);
}

TEST_F(WheelWindow, MetafileAndBitmapCopies) {
  open("LKKLLKLLKKLLKLLKKLGDRI");
  w->CopyasBitmap1Click();
  // The image is taken out before the next copy replaces the clipboard's content.
  const QImage bitmap = QApplication::clipboard()->image();
  EXPECT_EQ(bitmap.size(), w->hImage->picture.size());
  w->CopyasMetafile1Click();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime);
  EXPECT_TRUE(mime->hasFormat("image/x-emf"));
  // The metafile's picture replayed: residue colours at the same points.
  const QImage replay = qvariant_cast<QImage>(mime->imageData());
  // The colour is compared only if the clipboard also offers a picture. Converting to RGB32 makes
  // each pixel opaque, since QColor's comparison includes alpha.
  if (!replay.isNull()) EXPECT_EQ(residuePixel(replay.convertToFormat(QImage::Format_RGB32), 0),
                                  plat::toQColor(hydro::wheel::residueColor('L')));
}

TEST_F(WheelWindow, PrintsToAPdfFile) {
  testing_support::TempFolders folders;
  open("LKKLLKLLKKLLKLLKKLGDRI");
  const std::string pdf = folders.root() + "/wheel.pdf";
  // The script stands in for the print dialog: it sends the output to a file, and returning true
  // accepts. The path is captured by value because the script stays set until TearDown, after the
  // local string is gone.
  plat::Printer::setDialogScript([pdf](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  w->Print1Click();
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5).startsWith("%PDF"));
  // The size check goes beyond the signature, which a file with hardly any content would pass as
  // well.
  EXPECT_GT(f.size(), 1000);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
