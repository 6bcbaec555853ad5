// The plasmid map window as a real widget offscreen: a new map from a sequence, the save
// question on close, saving and opening again, refusals, the caption roll-up and the
// inverted selection handles.
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/mapfile.h"
#include "platform/folders.h"
#include "platform/stringlist.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TempFolders;

// The line with two dots ends the table's heading and the enzymes follow it. Two enzymes are
// enough, as the test sequence holds one site for each.
constexpr const char* kTable =
    "..\nEcoRI      1 G'AATTC      4 !                >FKNR\nBamHI      1 G'GATCC      4 ! BstI           >FKN\n";

class PlasmidWindow : public ::testing::Test {
 protected:
  // The table has to be in place before a window is created, because the window reads its enzymes
  // while it is being made.
  void SetUp() override { testing_support::writeText(folders.settings("enzyme.tab"), kTable); }
  // Gives nullptr when the sequence is refused. The empty braces stand for a default chart host.
  TvecMapForm* create(const std::string& residues, const std::string& title = "pTest") {
    return TvecMapForm::CreateFromSequence(residues, title, {}, folders.programDir(), folders.settingsDir());
  }
  // A closed window is deleted through a deferred delete event, which Qt handles only on return to
  // an event loop. No loop runs in these tests, so the events are delivered by hand.
  static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  static std::string sequence() {
    // 300 bases with an EcoRI site at index 40 and a BamHI site at index 200. The first is in
    // lower case to show that the map stores its sequence in capitals.
    std::string s(300, 'T');
    s.replace(40, 6, "gaattc");
    s.replace(200, 6, "GGATCC");
    return s;
  }
  TempFolders folders;
  ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(PlasmidWindow, NewMapFromASequenceIsDrawnAndUnsaved) {
  // A QPointer turns null when its window is deleted, so it can be checked after a close without
  // touching freed memory.
  QPointer<TvecMapForm> w = create(sequence());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle().toStdString(), "Tervala Vector Map: Untitled");
  EXPECT_TRUE(w->modified);
  EXPECT_EQ(w->doc.sequence.substr(40, 6), "GAATTC");  // upper-cased
  EXPECT_EQ(w->doc.map.marks, plasmid::newMarks(300));
  EXPECT_EQ(w->doc.objects.size(), 2u);
  EXPECT_EQ(w->doc.objects[0].text, "pTest");
  EXPECT_EQ(w->doc.objects[1].text, "300 bp");
  ASSERT_EQ(w->enzymes.size(), 2u);
  // Positions count from 1: the site's G at index 40 is base 41, and the cut after it makes 42 the
  // first base behind the cut.
  EXPECT_EQ(w->enzymes[0].positions, (std::vector<int32_t>{42}));
  // The circle passes through (225, 75) at twelve o'clock; the centre stays white.
  const QImage& img = w->picture();
  // One dark pixel in the six rows around y = 75 is enough, so the test does not depend on how
  // thick the line is or how its edges are drawn.
  bool dark = false;
  for (int y = 73; y <= 78; ++y) dark = dark || qGray(img.pixel(225, y)) < 128;
  EXPECT_TRUE(dark);
  EXPECT_EQ(img.pixel(150, 200), qRgb(255, 255, 255));
  // A map marked as modified asks whether to save when it closes. Clearing the flag lets the test
  // end without a scripted answer.
  w->modified = false;
  w->close();
  flush();
}

TEST_F(PlasmidWindow, GapsAndEmptySequencesAreRefused) {
  EXPECT_EQ(create("ACGT-"), nullptr);
  EXPECT_EQ(create(""), nullptr);
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{"This sequence has gaps in it. Please degap it before doing a plasmid map",
                                      "This sequence is empty: a plasmid map needs at least one base"}));
}

TEST_F(PlasmidWindow, ClosingAsksToSaveAndYesGoesThroughTheSaveDialog) {
  QPointer<TvecMapForm> w = create(sequence());
  // Answers are queued before the call that needs them, because the question is asked and answered
  // inside close().
  dialogs.answerMessage(plat::Cancel);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Save Changes to file Untitled?");
  EXPECT_EQ(dialogs.messages[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.messages[0].icon, plat::Icon::Question);

  // Yes, then a cancelled save dialog: nothing saved, so the map stays open.
  dialogs.answerMessage(plat::Yes);
  // An empty path stands for a save dialog that was cancelled.
  dialogs.answerSave("");
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w);

  const std::string path = folders.root() + "/saved.pmd";
  dialogs.answerMessage(plat::Yes);
  dialogs.answerSave(path);
  EXPECT_TRUE(w->close());
  flush();
  // The null pointer shows that the window was really deleted and not merely hidden.
  EXPECT_FALSE(w);
  // Two save dialogs have been shown by now, the cancelled one and this one, so the last request
  // is the one looked at.
  EXPECT_EQ(dialogs.fileRequests.back().filter, "plasmid Files (*.pmd)|*.pmd|All Files (*.*)|*.*");

  // Opened again: every field and the picture as saved.
  TvecMapForm* again = TvecMapForm::OpenPlasmidFile(path, {}, folders.programDir(), folders.settingsDir());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->windowTitle().toStdString(), "Tervala Vector Map: " + path);
  EXPECT_FALSE(again->modified);
  EXPECT_EQ(again->doc.map.marks, plasmid::newMarks(300));
  EXPECT_EQ(again->doc.objects[1].text, "300 bp");
  again->close();
  flush();
}

TEST_F(PlasmidWindow, SavedMapReopensWithTheSamePictureAndSaveNeedsNoDialog) {
  TvecMapForm* w = create(sequence());
  const std::string path = folders.root() + "/map.pmd";
  ASSERT_TRUE(w->WritePlasmidFile(path));
  EXPECT_FALSE(w->modified);
  // Picture and document are copied because the window they belong to is deleted before the
  // comparison.
  const QImage before = w->picture().copy();
  const plasmid::MapDocument saved = w->doc;
  w->close();
  flush();
  TvecMapForm* r = TvecMapForm::OpenPlasmidFile(path, {}, folders.programDir(), folders.settingsDir());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->doc.map, saved.map);
  EXPECT_EQ(r->doc.objects, saved.objects);
  EXPECT_EQ(r->picture(), before);
  // Save on an opened file writes to its path without asking.
  r->modified = true;
  EXPECT_TRUE(r->Save1Click());
  EXPECT_TRUE(dialogs.fileRequests.empty());
  EXPECT_FALSE(r->modified);
  r->close();
  flush();
}

TEST_F(PlasmidWindow, AFailedWriteIsReportedAndTheMapStaysModified) {
  TvecMapForm* w = create(sequence());
  // None of these folders exists, so the file cannot be created.
  const std::string path = folders.root() + "/no/such/folder/map.pmd";
  EXPECT_FALSE(w->WritePlasmidFile(path));
  EXPECT_TRUE(w->modified);
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix; whatever the message says after the path is left open.
  EXPECT_EQ(dialogs.messageTexts()[0].rfind("The plasmid map could not be saved to " + path, 0), 0u);
  // The name of the failed file is not taken over, so the map is still untitled and a later save
  // does not go to a path that never worked.
  EXPECT_EQ(w->fileName, "Untitled");
  w->modified = false;
  w->close();
  flush();
}

// Every map made through the window reads back from the file it saved, whatever the enzyme
// table: good, missing, cut off before its header line, or with a bad line. A table that
// gives no enzymes is said once, with the message the restriction map window shows.
TEST_F(PlasmidWindow, EveryMapMadeThroughTheWindowReadsBack) {
  // The program folder can hold a table as well. It is removed so that the case without a table
  // does not find one there.
  plat::removeFile(folders.program("tables/enzyme.tab"));
  const std::string table = folders.settings("enzyme.tab");
  struct Case {
    const char* name;
    const char* text;  // nullptr: no table
    // Only a part the message must contain. For the bad line that is just the table's path.
    std::string message;
    size_t enzymes;
  } cases[] = {
      {"good", kTable, "", 2},
      {"missing", nullptr, "No restriction enzyme table (enzyme.tab) was found.", 0},
      {"cut", "EcoRI      1 G'AATTC      4 !                >FKNR\n",
       "The restriction enzyme table " + table + " is damaged", 0},
      {"badline", "..\nEcoRI      x G'AATTC      4 !                >FKNR\n", table, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed in every round, since the fixture or the case before has left a table there.
    plat::removeFile(table);
    if (c.text) testing_support::writeText(table, c.text);
    // Cleared so that the count of one below covers this case alone and not the messages of
    // earlier ones.
    dialogs.messages.clear();
    QPointer<TvecMapForm> w = create(sequence());
    ASSERT_TRUE(w);
    if (c.message.empty()) {
      EXPECT_TRUE(dialogs.messages.empty());
    } else {
      ASSERT_EQ(dialogs.messageTexts().size(), 1u);
      EXPECT_NE(dialogs.messageTexts()[0].find(c.message), std::string::npos) << dialogs.messageTexts()[0];
    }
    // A table that cannot be used costs the map its enzymes but not the window, which opens with
    // an empty list.
    EXPECT_EQ(w->enzymes.size(), c.enzymes);
    EXPECT_EQ(w->doc.map.seqLength, 300);
    const std::string path = folders.root() + "/" + c.name + ".pmd";
    ASSERT_TRUE(w->WritePlasmidFile(path));
    std::string bytes;
    ASSERT_TRUE(plat::loadFile(path, bytes));
    const plasmid::ReadResult back = plasmid::readPlasmidBytes(bytes);
    EXPECT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.doc.sequence, w->doc.sequence);
    w->modified = false;
    w->close();
    flush();
  }
}

TEST_F(PlasmidWindow, ADamagedFileGivesOneMessageAndNoWindow) {
  plasmid::MapDocument d;
  d.sequence = "ACGT";
  // The length is set to match the four bases, and the bytes are cut only after the map has been
  // written out whole.
  d.map.seqLength = 4;
  std::string bytes = plasmid::plasmidBytes(d);
  const std::string path = folders.root() + "/cut.pmd";
  testing_support::writeText(path, bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(TvecMapForm::OpenPlasmidFile(path, {}, folders.programDir(), folders.settingsDir()), nullptr);
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  // The wording is compared only up to "inside", so the test does not fix which part of the file
  // the cut falls in.
  EXPECT_EQ(dialogs.messageTexts()[0].rfind(path + "\ncannot be opened as a plasmid map: the file ends inside", 0), 0u)
      << dialogs.messageTexts()[0];
}

TEST_F(PlasmidWindow, CaptionDoubleClickRollsTheWindowUpAndBack) {
  TvecMapForm* w = create(sequence());
  // The full height is noted before rolling up, as the window's own height is 32 while it is
  // rolled up.
  const int saved = w->savedHeight;
  w->captionDoubleClick();
  EXPECT_EQ(w->height(), 32);
  w->captionDoubleClick();
  EXPECT_EQ(w->height(), saved);
  w->modified = false;
  w->close();
  flush();
}

TEST_F(PlasmidWindow, HandlesInvertThePictureAndTwiceRestoreIt) {
  TvecMapForm* w = create(sequence());
  // A deep copy, because the calls that follow draw on the window's own picture.
  const QImage before = w->picture().copy();
  const plasmid::Rect b = w->doc.objects[0].bounds;
  w->SetObjectSelected(0, 4, true);
  // The top-left handle: an 8 x 8 square centred on the corner, inverted.
  EXPECT_EQ(w->picture().pixel(b.left - 4, b.top - 4), qRgb(0, 0, 0));
  // The square covers left - 4 to left + 3, so this is its last pixel in both directions. The
  // exclusive or flips the three colour bytes back and leaves alpha alone, which must give the old
  // pixel.
  EXPECT_EQ(w->picture().pixel(b.left + 3, b.top + 3) ^ 0xFFFFFF, before.pixel(b.left + 3, b.top + 3) & 0xFFFFFFFF);
  // left + 4 is the first column outside the square and must be unchanged.
  EXPECT_EQ(w->picture().pixel(b.left + 4, b.top - 4), before.pixel(b.left + 4, b.top - 4));
  // A redraw keeps the selection visible.
  w->DrawObjects();
  // Drawing the objects again paints over the handles, so they have to be inverted once more
  // afterwards. White turned to black at this pixel shows that they were.
  EXPECT_EQ(w->picture().pixel(b.left - 4, b.top - 4), qRgb(0, 0, 0));
  w->DeselectAll();
  // Inverting a second time is what removes the handles. One inversion too many or too few would
  // leave squares behind and break the comparison of the whole picture.
  EXPECT_EQ(w->picture(), before);
  EXPECT_TRUE(w->doc.selection.items.empty());
  w->modified = false;
  w->close();
  flush();
}

// The picture is made when first needed: changes made before that show as if it had been
// there all along, and a save before any painting keeps the map's image size.
TEST_F(PlasmidWindow, ChangesBeforeTheFirstPaintShowAsIfPaintedFirst) {
  TvecMapForm* painted = create(sequence());
  TvecMapForm* unpainted = create(sequence());
  // Asking for the picture makes it now. The other window goes through the same steps without one.
  painted->picture();
  for (TvecMapForm* w : {painted, unpainted}) {
    w->SetObjectSelected(1, 4, true);
    // The points are moved directly and the bounds are left as they were, so DrawMap must treat
    // the title alike in both windows whether a picture exists or not.
    w->doc.objects[0].startPoint.x += 30;
    w->doc.objects[0].endPoint.x += 30;
    w->DrawMap();
    w->SetObjectSelected(0, 4, true);
  }
  EXPECT_EQ(unpainted->doc.objects, painted->doc.objects);
  EXPECT_EQ(unpainted->doc.map, painted->doc.map);
  // Saved before the second window is asked for its picture, so the image size in the file cannot
  // come from an earlier request by the test.
  const std::string path = folders.root() + "/unpainted.pmd";
  ASSERT_TRUE(unpainted->WritePlasmidFile(path));
  EXPECT_EQ(unpainted->picture(), painted->picture());
  std::string bytes;
  ASSERT_TRUE(plat::loadFile(path, bytes));
  const plasmid::ReadResult read = plasmid::readPlasmidBytes(bytes);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.doc.imageWidth, painted->picture().width());
  EXPECT_EQ(read.doc.imageHeight, painted->picture().height());
  for (TvecMapForm* w : {painted, unpainted}) {
    w->modified = false;
    w->close();
  }
  flush();
}

namespace {
// Records what reaches the mouse hooks of the map window.
class RecordingMap : public TvecMapForm {
 public:
  using TvecMapForm::TvecMapForm;
  std::vector<std::string> events;
  void vecImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers keys, int x, int y) override {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y) + (keys & Qt::ShiftModifier ? " shift" : ""));
  }
  void vecImageMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override {
    events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }
  void vecImageMouseMove(Qt::KeyboardModifiers, int x, int y) override {
    events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void EditObjectProperties(int x, int y) override {
    events.push_back("properties " + std::to_string(x) + "," + std::to_string(y));
  }
};
}  // namespace

TEST_F(PlasmidWindow, EachPressMoveReleaseAndDoubleClickReachesItsHookOnce) {
  auto* w = new RecordingMap(nullptr, ChartHost{}, folders.programDir(), folders.settingsDir());
  // Sends the event straight to the image widget and returns once it has been handled. Positions
  // are local to the image, which is why the same numbers are expected in the list. After a
  // release no button is down any more, so the set of pressed buttons is empty for that type.
  auto send = [w](QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), w->vecImage->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
    QCoreApplication::sendEvent(w->vecImage, &e);
  };
  send(QEvent::MouseButtonPress, {120, 80}, Qt::ShiftModifier);
  send(QEvent::MouseMove, {125, 85});
  send(QEvent::MouseButtonRelease, {130, 90});
  // By default a Qt widget treats a double click as another press. The list must show "properties"
  // alone here, with no second "down" before it.
  send(QEvent::MouseButtonDblClick, {130, 90});
  EXPECT_EQ(w->events, (std::vector<std::string>{"down 120,80 shift", "move 125,85", "up 130,90", "properties 130,90"}));
  w->modified = false;
  w->close();
  flush();
}
