// The plasmid map window's output: copy and paste between two windows, the stacking order
// commands, pictures exported through the real "Image Export" form (BMP, EMF, WMF, read
// back and converted by outside converters), printing to PDF, the margins of "Print
// Setup", and the update for a new enzyme table.
#include "aligneditor/TProgMeter.h"
#include "harness/emf_reader.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "plasmid/TimageExportForm.h"
#include "plasmid/TprnSetupForm.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/mapbitmap.h"
#include "plasmid/maporder.h"
#include "platform/folders.h"
#include "platform/printer.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;

// The order of the rows matters: EcoRI has index 0, BamHI 1 and HindIII 2, and the enzyme update
// test at the end relies on those indexes. create() plants one site for each of the three.
constexpr const char* kTable =
    "..\nEcoRI      1 G'AATTC      4 !                >FKNR\nBamHI      1 G'GATCC      4 ! BstI           >FKN\n"
    "HindIII    1 A'AGCTT      4 !                >FKN\n";

// A file that can't be opened gives an empty string, the same as an empty file, so callers check
// the size or the leading bytes before trusting the content.
std::string readAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

class PlasmidOutput : public ::testing::Test {
 protected:
  // The table has to be in the settings folder before create() runs, because the window is handed
  // that folder when it is made.
  void SetUp() override { testing_support::writeText(folders.settings("enzyme.tab"), kTable); }
  // Undoes what would outlive a test: the print dialog script and the object clipboard are reached
  // through static or free functions, not through the fixture. A window that a test has already
  // destroyed leaves a null QPointer and is skipped.
  void TearDown() override {
    plat::Printer::setDialogScript({});
    for (auto& w : windows)
      if (w) {
        // Cleared before close(), so that no window is closed with changes still marked as
        // unsaved.
        w->modified = false;
        w->close();
      }
    // Deferred deletions wait for an event loop, and none runs here. Sending them by hand destroys
    // windows released with deleteLater while the temporary folders and dialog scripts still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    drawClipboard().clear();
  }
  // Makes a map of 600 bases with GAATTC at offset 40, GGATCC at 200 and AAGCTT at 420, counted
  // from 0. Each replacement is six for six, so the length stays 600, and the filler of T alone
  // can't form a further site.
  TvecMapForm* create(const std::string& title = "pTest") {
    std::string s(600, 'T');
    s.replace(40, 6, "GAATTC");
    s.replace(200, 6, "GGATCC");
    s.replace(420, 6, "AAGCTT");
    auto* w = TvecMapForm::CreateFromSequence(s, title, {}, folders.programDir(), folders.settingsDir());
    // The list holds guarded pointers and owns nothing; it is there so that TearDown can close
    // what is left.
    windows.emplace_back(w);
    return w;
  }
  std::string path(const std::string& name) const { return folders.root() + "/" + name; }
  // Answers the next "Image Export" with the named ratio, or closes it by its frame.
  void answerExport(const char* ratio) {
    // The handler is queued here and runs later, when the form opens, so this must be called
    // before the export starts. It keeps the bare pointer ratio, which is why callers pass string
    // literals or null. A different form class would make the cast throw.
    forms.expect("TimageExportForm", [ratio](QDialog& d) {
      auto& f = dynamic_cast<TimageExportForm&>(d);
      EXPECT_EQ(f.windowTitle(), "Image Export");
      // Checked at each opening: 1:1 is preset even when an earlier export in the same window used
      // another ratio.
      EXPECT_TRUE(f.dpi1to1->isChecked());
      if (!ratio) {
        f.reject();
        return int(plat::mrCancel);
      }
      f.findChild<QRadioButton*>(ratio)->click();
      f.findChild<QPushButton*>("Button1")->click();
      return f.result();
    });
  }
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  std::vector<QPointer<TvecMapForm>> windows;
};

// Builds a filled shape without going through the mouse. Colours hold red in the lowest byte, so
// 0x0000FF is red and 0xFF0000 is blue. The bounds are derived from the same two corners and must
// be recomputed if a test moves either one.
plasmid::drawStruct rectangle(plasmid::Point a, plasmid::Point b, plasmid::Color fill) {
  plasmid::drawStruct o;
  o.kind = 6;
  o.shapeFlag = 1;
  o.fillColor = fill;
  o.lineColor = 0;
  o.startPoint = a;
  o.endPoint = b;
  o.bounds = plasmid::boundsOf(a, b);
  return o;
}

}  // namespace

TEST_F(PlasmidOutput, CopyFromOneMapAndPasteTwiceIntoAnother) {
  TvecMapForm* a = create("pOne");
  TvecMapForm* b = create("pTwo");
  // Two distant objects: the clipboard bitmap is the box around both.
  a->doc.objects.push_back(rectangle({20, 30}, {60, 50}, 0x0000FF));
  // A new map already holds two objects, so the two rectangles land at indexes 2 and 3, the ones
  // selected below.
  a->doc.objects.push_back(rectangle({500, 400}, {540, 430}, 0xFF0000));
  a->DrawMap();
  a->SetObjectSelected(2, 4, true);
  a->SetObjectSelected(3, 4, true);
  a->Copy1Click();
  ASSERT_EQ(drawClipboard().size(), 2u);
  const QImage bitmap = QGuiApplication::clipboard()->image();
  // The box runs from x 20 to 540 and from y 30 to 430, hence 520 by 400. Its corner (20, 30)
  // becomes the bitmap's origin, so bitmap pixel (20, 10) is map point (40, 40) inside the first
  // rectangle, and (500, 390) is (520, 420) inside the second.
  EXPECT_EQ(bitmap.size(), QSize(520, 400));
  EXPECT_EQ(QColor(bitmap.pixel(20, 10)), QColor(255, 0, 0));   // red fill (0x0000FF) at its place
  EXPECT_EQ(QColor(bitmap.pixel(500, 390)), QColor(0, 0, 255));  // blue fill
  EXPECT_EQ(QColor(bitmap.pixel(250, 200)), QColor(255, 255, 255));

  const size_t before = b->doc.objects.size();
  // Reset so that the flag tested below can come only from pasting.
  b->modified = false;
  b->Paste1Click();
  b->Paste1Click();
  EXPECT_TRUE(b->modified);
  ASSERT_EQ(b->doc.objects.size(), before + 4);
  // Two pastes of two objects add four, and the selection moves to the newest pair: the first
  // paste took before and before + 1, the second before + 2 and before + 3.
  EXPECT_EQ(b->doc.selection.items, (std::vector<int32_t>{int32_t(before) + 2, int32_t(before) + 3}));
  EXPECT_EQ(b->doc.objects[before + 2].startPoint, (plasmid::Point{20, 30}));
  // Pasted where it was copied, and drawn there with its handles.
  EXPECT_EQ(QColor(b->picture().pixel(40, 40)), QColor(255, 0, 0));
  EXPECT_EQ(plasmid::checkInvariants(b->doc), "");

  // Reorder in the target: the selected pair goes to the back, the higher one lowest; the
  // title stays named.
  b->SendtoBack1Click();
  // Index 0 is the back of the drawing order. The pair stood as (20, 30) below (500, 400) and
  // arrives in reverse.
  EXPECT_EQ(b->doc.objects[0].startPoint, (plasmid::Point{500, 400}));
  EXPECT_EQ(b->doc.objects[1].startPoint, (plasmid::Point{20, 30}));
  // titleObject is an index into objects, not a pointer. Putting two objects beneath the title
  // shifts it up by two, so a reorder that forgot to adjust the index would name one of the
  // rectangles.
  EXPECT_EQ(b->doc.objects[size_t(b->doc.map.titleObject)].text, "pTwo");
  EXPECT_EQ(plasmid::checkInvariants(b->doc), "");
}

TEST_F(PlasmidOutput, CutCopiesThenDeletesAndTypedTextKeepsItsOwnClipboard) {
  TvecMapForm* w = create();
  w->doc.objects.push_back(rectangle({20, 30}, {60, 50}, 0x0000FF));
  w->DrawMap();
  const size_t n = w->doc.objects.size();
  // Nothing is selected yet, so this also shows that Cut, Copy and the order commands stay enabled
  // without a selection.
  for (const char* name : {"BringtoFront1", "SendtoBack1", "BringForward1", "SendBackward1", "Cut1", "Copy1", "Paste1",
                           "CopyImageAsaBitmap1", "CopyImageAsaWindowsEnhancedMetafile1", "ExportImage1", "Print1",
                           "PrintSetup1", "UpdateVectorwithnewenzymetable1"})
    EXPECT_TRUE(w->item(name)->isEnabled()) << name;
  EXPECT_EQ(w->item("Print1")->shortcut(), QKeySequence("Ctrl+P"));
  w->SetObjectSelected(int32_t(n) - 1, 4, true);
  // Triggered through the menu action instead of calling the handler, so the connection between
  // the two is tested as well.
  w->item("Cut1")->trigger();
  EXPECT_EQ(w->doc.objects.size(), n - 1);
  ASSERT_EQ(drawClipboard().size(), 1u);
  EXPECT_EQ(drawClipboard()[0].startPoint, (plasmid::Point{20, 30}));
  // While a text is being typed, Paste goes to the text box, not the map.
  w->show();
  // A widget can hold the keyboard focus only in a visible window, so both the window and the
  // editor are shown before setFocus().
  w->textEditor()->show();
  w->textEditor()->setFocus();
  QGuiApplication::clipboard()->setText("typed");
  w->Paste1Click();
  // The object clipboard still holds the rectangle that was cut, so a paste that went to the map
  // would bring the count back to n.
  EXPECT_EQ(w->doc.objects.size(), n - 1);
  EXPECT_EQ(w->textEditor()->text(), "typed");
}

TEST_F(PlasmidOutput, PastePastTheCapacityIsRefusedWithAMessage) {
  TvecMapForm* w = create();
  // Fills the clipboard with just enough objects to reach the limit: with the two a new map holds,
  // 998 copies make 1000. This first paste must succeed silently, since one message in total is
  // expected at the end.
  drawClipboard().assign(size_t(plasmid::kMaxObjects) - w->doc.objects.size(), rectangle({1, 1}, {5, 5}, 0));
  w->Paste1Click();
  const size_t n = w->doc.objects.size();
  EXPECT_EQ(n, 1000u);
  // A single object is now one too many; the paste must add nothing and report the limit.
  drawClipboard().resize(1);
  w->Paste1Click();
  EXPECT_EQ(w->doc.objects.size(), n);
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  EXPECT_NE(dialogs.messageTexts()[0].find("1000"), std::string::npos);
}

TEST_F(PlasmidOutput, BitmapsAtHalfAndEightTimesTheScreen) {
  TvecMapForm* w = create();
  const QSize shown = w->picture().size();
  struct Case {
    const char* ratio;
    QSize size;
  } cases[] = {{"dpi1to2", shown / 2}, {"dpi8to1", shown * 8}, {"dpi1to1", shown}};
  for (const Case& c : cases) {
    // A name without an extension is written under that exact name.
    const std::string file = path(std::string("map_") + c.ratio);
    answerExport(c.ratio);
    ASSERT_TRUE(w->ExportBitmap(file));
    const std::string bytes = readAll(file);
    // The two BMP headers take 14 and 40 bytes, so more than 54 means that pixel data follows.
    // Byte 28 is the low byte of the bits per pixel field.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(uint8_t(bytes[28]), 24u) << "bits per pixel";
    const QImage img(QString::fromStdString(file), "BMP");
    EXPECT_EQ(img.size(), c.size) << c.ratio;
  }
  // The 1:1 case runs last, and this value is read after it; keep it last if cases are added.
  EXPECT_EQ(w->exportDpi, 96);
}

// The bitmap is drawn band by band into the file: at 8:1 it holds the picture drawn whole,
// but for the smoothing of a letter cut by a band's edge, one step of grey at most.
TEST_F(PlasmidOutput, ABitmapDrawnInBandsIsThePictureDrawnWhole) {
  TvecMapForm* w = create();
  answerExport("dpi8to1");
  ASSERT_TRUE(w->ExportBitmap(path("map8.bmp")));
  // Both images are brought to the same 32-bit format, so that a row can be read as QRgb values
  // with full alpha and white is exactly 0xFFFFFFFF.
  const QImage bmp = QImage(QString::fromStdString(path("map8.bmp")), "BMP").convertToFormat(QImage::Format_RGB32);
  const QImage whole = w->exportImage(w->picture().size() * 8).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(whole.isNull());
  ASSERT_EQ(bmp.size(), whole.size());
  int largest = 0;
  long inked = 0;
  for (int y = 0; y < whole.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(bmp.constScanLine(y));
    for (int x = 0; x < whole.width(); ++x) {
      if (a[x] != 0xFFFFFFFF) ++inked;
      if (a[x] == b[x]) continue;
      // Keeps the worst difference in any one channel over the whole picture: grey 200 against 201
      // gives 1 and passes, 200 against 202 gives 2 and fails.
      largest = std::max({largest, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                          std::abs(qBlue(a[x]) - qBlue(b[x]))});
    }
  }
  // Two blank pictures would also agree, so the comparison counts only if enough pixels are not
  // white.
  EXPECT_GT(inked, 10000) << "the map is drawn";
  EXPECT_LE(largest, 1);
}

TEST_F(PlasmidOutput, ExportThroughTheSaveDialogAndItsFailures) {
  TvecMapForm* w = create();
  // Closing the dialog by its frame writes nothing.
  dialogs.answerSave(path("closed.bmp"), 1);
  answerExport(nullptr);
  w->Export1Click();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("closed.bmp"))));
  // A folder that does not exist: reported, and no file left.
  dialogs.answerSave(path("nowhere/map.emf"), 2);
  answerExport("dpi1to1");
  w->Export1Click();
  // One message after both attempts means that cancelling the first was silent and only the failed
  // write was reported.
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  // rfind with position 0 tests for a prefix, leaving the rest of the message open.
  EXPECT_EQ(dialogs.messageTexts()[0].rfind("The picture could not be written to " + path("nowhere/map.emf"), 0), 0u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("nowhere/map.emf"))));
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs.fileRequests[0].filter,
            "Bitmaps (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|PNG Images "
            "(*.png)|*.png|SVG Drawings (*.svg)|*.svg");
}

// PNG and SVG beside the bitmap and metafiles: the same drawing.
TEST_F(PlasmidOutput, PngAndSvgExportsHoldTheSameDrawing) {
  TvecMapForm* w = create();
  answerExport("dpi1to1");
  ASSERT_TRUE(w->ExportBitmap(path("map.bmp")));
  dialogs.answerSave(path("map.png"), 4);
  answerExport("dpi1to1");
  w->Export1Click();
  dialogs.answerSave(path("map.svg"), 5);
  answerExport("dpi1to1");
  w->Export1Click();
  const QImage bmp(QString::fromStdString(path("map.bmp")), "BMP");
  const QImage png(QString::fromStdString(path("map.png")), "PNG");
  ASSERT_FALSE(png.isNull());
  // The files may load in different pixel formats, and QImage compares unequal when formats
  // differ, so both are converted before the pixel by pixel comparison.
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), bmp.convertToFormat(QImage::Format_RGB32));
  const std::string svg = readAll(path("map.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The title is found as plain characters, which shows that text is written as text and not as
  // outlines.
  EXPECT_NE(svg.find("pTest"), std::string::npos);
  EXPECT_TRUE(dialogs.messages.empty());
}

// A clock that moves on at every reading.
struct SteppingClock : testing_support::FakeServices {
  int64_t step = 0;
  // The step is added before the value is returned, so a step of 0 makes time stand still and the
  // export seems to take none.
  int64_t millisecondsSinceEpoch() override { return now += step; }
};

TEST_F(PlasmidOutput, ALongBitmapExportShowsItsProgressAndCanBeCancelled) {
  TvecMapForm* w = create();
  const QSize big = w->picture().size() * 8;
  // With only a band or two there would be no room for several progress readings or for a cancel
  // midway.
  ASSERT_GT(big.height(), 4 * plasmid::bitmapBandRows(big.width())) << "several bands to draw";
  struct Case {
    const char* what;
    int64_t step;  // milliseconds a band takes
    bool cancel;
  } cases[] = {{"quick", 0, false}, {"slow", TvecMapForm::kExportProgressAfterMs / 2, false},
               {"slow, cancelled", TvecMapForm::kExportProgressAfterMs / 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SteppingClock clock;
    clock.step = c.step;
    // What the user sees while events run during the export; Cancel pressed at first sight.
    std::vector<int> percents;
    // A timer with interval 0 fires whenever events are processed. ExportBitmap blocks this test,
    // so the timer can look only when the export itself lets events run.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* m = w->findChild<TProgMeter*>();
      if (!m || !m->isVisible()) return;
      percents.push_back(m->ProgressBar1->value());
      EXPECT_EQ(m->windowModality(), Qt::ApplicationModal);
      if (c.cancel) m->Button1->click();
    });
    look.start(0);
    const std::string file = path(std::string("progress_") + (c.cancel ? "cancel" : c.step ? "slow" : "quick") + ".bmp");
    answerExport("dpi8to1");
    const bool written = w->ExportBitmap(file);
    look.stop();
    // A cancelled export returns false and leaves no partial file, although bands had already been
    // drawn into it. It also raises no message, since stopping is the user's choice and not an
    // error.
    EXPECT_EQ(written, !c.cancel);
    EXPECT_EQ(QFile::exists(QString::fromStdString(file)), !c.cancel);
    EXPECT_EQ(w->findChild<TProgMeter*>(), nullptr) << "the window goes with the export";
    EXPECT_TRUE(dialogs.messages.empty());
    if (!c.step) {
      EXPECT_TRUE(percents.empty()) << "a quick export shows nothing";
    } else if (c.cancel) {
      // A second entry would mean that the export let events run again with the window still
      // visible after Cancel was pressed.
      EXPECT_EQ(percents.size(), 1u) << "stopped at the first look after the Cancel";
    } else {
      ASSERT_GE(percents.size(), 2u);
      EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
      EXPECT_GT(percents.back(), percents.front());
      EXPECT_GT(percents.back(), 50);
      EXPECT_EQ(QImage(QString::fromStdString(file), "BMP").size(), big);
    }
  }
}

// A picture past the limit is refused with a message instead of asking for gigabytes.
TEST_F(PlasmidOutput, AnOversizedBitmapIsRefusedWithAMessage) {
  TvecMapForm* w = create();
  // At 8:1 each side becomes 40000, or 1600 million pixels, eight times the limit. At 1:1 the same
  // map would need 25 million, so the refusal depends on the chosen ratio and comes after the form
  // is answered.
  w->doc.imageWidth = 5000;
  w->doc.imageHeight = 5000;
  answerExport("dpi8to1");
  EXPECT_FALSE(w->ExportBitmap(path("huge.bmp")));
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  EXPECT_EQ(dialogs.messageTexts()[0],
            "The picture would be 40000 x 40000 pixels, more than the 200 million a picture may have.\nChoose a "
            "lower resolution or a smaller image size.");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("huge.bmp"))));
}

// Save, Export Image and Print to PDF start in the map's own folder; a new map's Save in
// the folder of the last file chosen, else the home folder, never the working folder.
TEST_F(PlasmidOutput, FileDialogsStartInTheMapsFolder) {
  TvecMapForm* w = create();
  // An empty path stands for a cancelled save dialog. The request is still recorded, so the
  // starting folder can be read without writing a file.
  dialogs.answerSave("");
  w->SaveAs1Click();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_NE(dialogs.fileRequests[0].initialDir, QDir::currentPath().toStdString());
  plat::createFolders(path("maps"));
  dialogs.answerSave(path("maps/p.pmd"));
  ASSERT_TRUE(w->SaveAs1Click());
  dialogs.answerSave("");
  w->Export1Click();
  EXPECT_EQ(dialogs.fileRequests.back().initialDir, path("maps"));
  dialogs.answerSave("");
  w->SaveAs1Click();
  EXPECT_EQ(dialogs.fileRequests.back().initialDir, path("maps"));
  // A new map after a file was chosen elsewhere starts there.
  TvecMapForm* fresh = create();
  plat::createFolders(path("other"));
  dialogs.answerSave(path("other/x.bmp"), 1);
  // The export is cancelled after the file dialog, and the folder picked there counts all the
  // same.
  answerExport(nullptr);
  w->Export1Click();
  dialogs.answerSave("");
  fresh->SaveAs1Click();
  EXPECT_EQ(dialogs.fileRequests.back().initialDir, path("other"));
}

TEST_F(PlasmidOutput, EnhancedMetafileReadBackAndConverted) {
  TvecMapForm* w = create();
  w->versionText = "Velmora version 2.0.9 (4/5/2001)";
  answerExport("dpi2to1");
  const std::string file = path("map.emf");
  ASSERT_TRUE(w->ExportEnhancedMetafile(file));
  const QByteArray bytes = QByteArray::fromStdString(readAll(file));
  const testing_support::Emf e = testing_support::readEmf(bytes);
  ASSERT_TRUE(e.sizesAddUp);
  ASSERT_GT(e.records.size(), 10u);
  EXPECT_EQ(e.header().type, testing_support::EMR_HEADER);
  EXPECT_EQ(e.records.back().type, testing_support::EMR_EOF);
  // The header gives the description's length in UTF-16 units and its offset from the start of the
  // record. The length includes the separators: one null between the two parts and two at the end.
  const uint32_t descChars = e.header().u32(60), descAt = e.header().u32(64);
  const QString desc = e.header().utf16(int(descAt), int(descChars));
  EXPECT_EQ(desc, QString("Velmora version 2.0.9 (4/5/2001)") + QChar(0) + "Plasmid Image: pTest" + QChar(0) + QChar(0));
  // Twice the screen: the bounds reach past the window's own size.
  EXPECT_GT(e.header().i32(16), w->picture().width());
  // The map's texts are there: the title among them.
  bool title = false;
  // The text block of this record starts at byte 36, with the character count 8 bytes into it and
  // the string's offset 12 bytes in. That offset counts from the start of the record.
  for (const auto* r : e.of(testing_support::EMR_EXTTEXTOUTW))
    title = title || r->utf16(int(r->u32(36 + 12)), int(r->u32(36 + 8))) == "pTest";
  EXPECT_TRUE(title);

  const QString conv = QStandardPaths::findExecutable("emf2svg-conv");
  // The checks above need no outside program and have already run; a missing converter skips only
  // the remainder of the test.
  if (conv.isEmpty()) GTEST_SKIP() << "emf2svg-conv is missing: install the Debian package emf2svg (scripts/setup)";
  const QString svg = QString::fromStdString(path("map.svg"));
  QProcess p;
  p.start(conv, {"-i", QString::fromStdString(file), "-o", svg});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_NE(readAll(svg.toStdString()).find("pTest"), std::string::npos);
}

TEST_F(PlasmidOutput, WindowsMetafileConvertedByWmf2svg) {
  TvecMapForm* w = create();
  answerExport("dpi1to1");
  const std::string file = path("map.wmf");
  ASSERT_TRUE(w->ExportMetafile(file));
  const std::string bytes = readAll(file);
  // The placeable header takes 22 bytes and the standard one 18, so a file over 40 bytes holds
  // something after its headers.
  ASSERT_GT(bytes.size(), 40u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));  // placeable header
  const QString conv = QStandardPaths::findExecutable("wmf2svg");
  if (conv.isEmpty()) GTEST_SKIP() << "wmf2svg is missing: install the Debian package libwmf-bin (scripts/setup)";
  const QString svg = QString::fromStdString(path("map.svg"));
  QProcess p;
  p.start(conv, {"-o", svg, QString::fromStdString(file)});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const std::string out = readAll(svg.toStdString());
  EXPECT_NE(out.find("<svg"), std::string::npos);
  // The converter places each letter of a text on its own, at its advance.
  std::string letters;
  // For each closing text tag, takes what stands between it and the nearest angle bracket before
  // it, and joins the pieces in file order. Five elements holding p, T, e, s and t thus give
  // pTest, which a plain search of the file would miss.
  for (size_t at = out.find("</text>"); at != std::string::npos; at = out.find("</text>", at + 1))
    letters += out.substr(out.rfind('>', at) + 1, at - out.rfind('>', at) - 1);
  EXPECT_NE(letters.find("pTest"), std::string::npos);
  EXPECT_NE(out.find("<ellipse"), std::string::npos);  // the backbone
}

TEST_F(PlasmidOutput, PrintsOnePageToPdf) {
  TvecMapForm* w = create();
  const std::string pdf = path("map.pdf");
  // Takes the place of the print dialog: it sends the output to a file, and returning true accepts
  // the dialog. TearDown removes it again.
  plat::Printer::setDialogScript([pdf](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  w->Print1Click();
  const std::string bytes = readAll(pdf);
  ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
  const QString conv = QStandardPaths::findExecutable("pdftoppm");
  if (conv.isEmpty()) GTEST_SKIP() << "pdftoppm is missing: install the Debian package poppler-utils (scripts/setup)";
  QProcess p;
  // At 48 dots per inch one pixel is 1/48 inch. The converter adds the page number to the given
  // name, so a missing page-2.png shows that a single page was printed.
  p.start(conv, {"-r", "48", "-png", QString::fromStdString(pdf), QString::fromStdString(path("page"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  QImage page(QString::fromStdString(path("page-1.png")));
  ASSERT_FALSE(page.isNull());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("page-2.png"))));
  // The map lies one inch (48 pixels) in from the margins: nothing dark above or left of it.
  int darkInMargin = 0, dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        ++dark;
        // The limit is 40 instead of 48, which leaves 8 pixels, a sixth of an inch, for strokes
        // and smoothing that reach past the edge.
        if (x < 40 || y < 40) ++darkInMargin;
      }
  // A blank page would pass the margin check too, so some dark pixels are required.
  EXPECT_GT(dark, 20);
  EXPECT_EQ(darkInMargin, 0);
}

TEST_F(PlasmidOutput, MarginsShowThreeCharacters) {
  TvecMapForm* w = create();
  const int dpi = plat::Printer::get().resolution();
  // Opens the form once, checks what it shows, optionally types a left margin, then accepts or
  // rejects. The calls below build on each other: each expects the margin the previous ones left
  // behind.
  auto answer = [&](const char* expectLeft, const char* typeLeft, bool ok) {
    forms.expect("TprnSetupForm", [=](QDialog& d) {
      auto& f = dynamic_cast<TprnSetupForm&>(d);
      EXPECT_EQ(f.lmBox->text().toStdString(), expectLeft);
      EXPECT_EQ(f.tmBox->text().toStdString(), "1");
      if (typeLeft) f.lmBox->setText(typeLeft);
      if (!ok) {
        f.reject();
        return int(plat::mrCancel);
      }
      f.findChild<QPushButton*>("Button2")->click();
      return f.result();
    });
    w->PrintSetup1Click();
  };
  answer("1", "1.25", true);
  EXPECT_EQ(w->printOrigin.x, int(1.25 * dpi));
  answer("1.2", "3", false);  // closed by the frame: nothing changes
  EXPECT_EQ(w->printOrigin.x, int(1.25 * dpi));
  // Accepting without typing still reads the boxes back. The box shows 1.25 cut to 1.2, so the
  // stored origin shrinks: at 600 dots per inch it goes from 750 to 720.
  answer("1.2", nullptr, true);
  EXPECT_EQ(w->printOrigin.x, int(1.2 * dpi));
  EXPECT_EQ(w->printOrigin.y, dpi);
}

TEST_F(PlasmidOutput, UpdateWithASwappedTableKeepsTheEnzymes) {
  TvecMapForm* w = create();
  // Show EcoRI and HindIII as saved against the first table.
  for (int32_t e : {0, 2}) {
    plasmid::showEnzStruct s;
    s.enzIndex = e;
    s.enzName = w->enzymes[size_t(e)].name;
    s.sitePos = w->enzymes[size_t(e)].positions.at(0);
    w->doc.map.shownSites.push_back(s);
  }
  // The settings file is about to be overwritten, so the old table is kept under another name for
  // the open dialog to return.
  const std::string old = path("old.tab");
  testing_support::writeText(old, kTable);
  // The new table: HindIII first, EcoRI gone.
  testing_support::writeText(folders.settings("enzyme.tab"),
                             "..\nHindIII    1 A'AGCTT      4 !                >FKN\n"
                             "BamHI      1 G'GATCC      4 ! BstI           >FKN\n");
  w->modified = false;
  dialogs.answerOpen({old});
  w->UpdateVectorwithnewenaymetable1Click();
  const auto texts = dialogs.messageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Please select your old enzyme table");
  EXPECT_EQ(texts[1].rfind("The enzyme EcoRI is either not in the new enzyme file", 0), 0u);
  ASSERT_EQ(w->doc.map.shownSites.size(), 1u);
  EXPECT_EQ(w->doc.map.shownSites[0].enzName, "HindIII");
  // HindIII moves from index 2 to 0. The old index would lie past the end of the new table of two
  // rows, and index 0 used to mean EcoRI, so indexes can't be carried over as they are.
  EXPECT_EQ(w->doc.map.shownSites[0].enzIndex, 0);
  EXPECT_EQ(w->enzymes[0].name, "HindIII");
  EXPECT_TRUE(w->modified);
}
