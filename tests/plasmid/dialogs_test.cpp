// The map window's properties, feature, marks and sites dialogs as real widgets offscreen:
// scripts fill the controls and click the buttons; the map, the messages and the file
// written afterwards are what is checked.
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "plasmid/TaddFeatureForm.h"
#include "plasmid/TmarkEnzForm.h"
#include "plasmid/TmarkForm.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/TvecPropForm.h"
#include "plasmid/mapfile.h"
#include "plasmid/mapprops.h"
#include "platform/finddialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;

// A test queues a script with forms.expect and then calls the window's menu handler, which opens
// the dialog that the script works on. Scripts are queued in the order their dialogs open, also
// when one dialog opens another, and answers to messages or colour choices are queued before they
// are needed. Results are read from the window's doc after the handler returns, and check confirms
// that its indexes still agree. This table gives the three enzymes whose sites the test sequence
// holds.
constexpr const char* kTable =
    "..\nEcoRI      1 G'AATTC      4 !                >FKNR\nBamHI      1 G'GATCC      4 ! BstI           >FKN\n"
    "HindIII    1 A'AGCTT      4 !                >FKN\n";

// Keeps every window a test makes and closes them in TearDown, while the temporary folders still
// exist. The QPointers turn null when a window is deleted, so one that has already gone is
// skipped.
class PlasmidDialogs : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::writeText(folders.settings("enzyme.tab"), kTable); }
  void TearDown() override {
    for (auto& w : windows)
      if (w) {
        // Cleared first, so that the window closes as an unchanged one even after a test has
        // edited the map.
        w->modified = false;
        w->close();
      }
    // No event loop runs here, so pending deleteLater calls take effect only when these events are
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TvecMapForm* create(const std::string& residues) {
    TvecMapForm* w = TvecMapForm::CreateFromSequence(residues, "pTest", {}, folders.programDir(), folders.settingsDir());
    windows.push_back(w);
    return w;
  }
  // EcoRI cuts at 42 and 1042, BamHI at 202, HindIII at 3002.
  static std::string sequence() {
    // Each replacement has the length of what it replaces, so the map stays at 4000 bases. Index
    // 40 is base 41, and a cut after its first letter gives position 42; likewise 200 gives 202.
    std::string s(4000, 'T');
    s.replace(40, 6, "GAATTC");
    s.replace(1040, 6, "GAATTC");
    s.replace(200, 6, "GGATCC");
    s.replace(3000, 6, "AAGCTT");
    return s;
  }
  // checkInvariants returns an empty string when all is in order, so a failure prints what it
  // found.
  static void check(const TvecMapForm& w) { EXPECT_EQ(plasmid::checkInvariants(w.doc), ""); }
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  std::vector<QPointer<TvecMapForm>> windows;
};

// Looks a control up by its object name. A wrong name is reported but does not stop the script:
// null is returned, and the call chained to it would crash.
template <class T>
T* in(QDialog& d, const char* name) {
  T* c = d.findChild<T*>(name);
  EXPECT_TRUE(c) << name;
  return c;
}

// Sent straight to the widget, so it needs no focus or active window.
void pressEnter(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
}

TEST_F(PlasmidDialogs, PropertiesShowTheMapAndApplyWhatWasTyped) {
  TvecMapForm* w = create(sequence());
  w->doc.map.style = 0;  // circular double line
  forms.expect("TvecPropForm", [](QDialog& d) {
    EXPECT_EQ(in<QLineEdit>(d, "lengthBox")->text(), "4000");
    EXPECT_EQ(in<QLineEdit>(d, "titleBox")->text(), "pTest");
    EXPECT_TRUE(in<QRadioButton>(d, "RadioButton1")->isChecked());
    // The list position is not the style number: style 0 is shown at index 1.
    EXPECT_EQ(in<QComboBox>(d, "styleBox")->currentIndex(), 1);
    EXPECT_EQ(in<QComboBox>(d, "lwBox")->currentText(), "2");
    in<QRadioButton>(d, "RadioButton2")->setChecked(true);
    in<QLineEdit>(d, "titleBox")->setText("pLinear");
    in<QLineEdit>(d, "vecWidthBox")->setText("400");
    // Index 4 must come out as a line width of 5.
    in<QComboBox>(d, "lwBox")->setCurrentIndex(4);
    in<QLineEdit>(d, "imageWidthBox")->setText("900");
    in<QPushButton>(d, "applyButton")->click();
    return plat::mrOk;
  });
  w->Properties1Click();
  EXPECT_EQ(w->doc.map.style, 1);
  EXPECT_FALSE(w->doc.map.circular);
  EXPECT_EQ(w->doc.map.title, "pLinear");
  // The title is held twice, in the map and as the text of the object titleObject points to, and
  // both must change.
  EXPECT_EQ(w->doc.objects[size_t(w->doc.map.titleObject)].text, "pLinear");
  EXPECT_EQ(w->doc.map.vecWidth, 400);
  EXPECT_EQ(w->doc.map.vecLineWidth, 5);
  EXPECT_EQ(w->picture().width(), 900);
  EXPECT_TRUE(w->modified);
  check(*w);
}

TEST_F(PlasmidDialogs, AFrameCloseOrABadNumberLeavesTheMapAsItWas) {
  TvecMapForm* w = create(sequence());
  // Applied once, then closed by its frame: the second time counts as Cancel.
  forms.expect("TvecPropForm", [](QDialog& d) {
    in<QPushButton>(d, "applyButton")->click();
    return plat::mrOk;
  });
  w->Properties1Click();
  // Copied after the first Apply, so that anything that Apply itself wrote does not count as a
  // difference below.
  const plasmid::MapDocument before = w->doc;
  forms.expect("TvecPropForm", [](QDialog& d) {
    in<QLineEdit>(d, "titleBox")->setText("never");
    d.close();
    return plat::mrCancel;
  });
  w->Properties1Click();
  EXPECT_EQ(w->doc.map, before.map);
  forms.expect("TvecPropForm", [](QDialog& d) {
    // A valid title goes in together with the bad colour: if fields were stored one by one, the
    // title would already have changed when the colour failed.
    in<QLineEdit>(d, "titleBox")->setText("never");
    in<QLineEdit>(d, "fillColorBox")->setText("red");
    in<QPushButton>(d, "applyButton")->click();
    return plat::mrOk;
  });
  w->Properties1Click();
  // The list covers all three dialogs, so this also shows that closing by the frame gave no
  // message.
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"'red' is not a valid integer value"}));
  EXPECT_EQ(w->doc.map, before.map);
  EXPECT_EQ(w->doc.objects, before.objects);
}

TEST_F(PlasmidDialogs, AddNewThenCancelKeepsTheFeatureAndDeleteAsksFirst) {
  TvecMapForm* w = create(sequence());
  dialogs.answerColor(0x00FF00);
  forms.expect("TvecPropForm", [&](QDialog& d) {
    // The click opens TaddFeatureForm, served by the script queued next, and returns once that
    // dialog has ended; only then does the list hold the new feature.
    in<QPushButton>(d, "addFeatureButton")->click();
    auto* list = in<QComboBox>(d, "featuresBox");
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), "lacZ");
    in<QPushButton>(d, "cancelButton")->click();
    return plat::mrCancel;
  });
  forms.expect("TaddFeatureForm", [](QDialog& d) {
    EXPECT_EQ(in<QComboBox>(d, "typeBox")->currentText(), "Normal Box");
    in<QLineEdit>(d, "featNameBox")->setText("lacZ");
    // Start lies beyond end, and with originCheck set this means 3500 to 4000 and on from 1 to
    // 200, still a forward feature.
    in<QLineEdit>(d, "featStartBox")->setText("3500");
    in<QLineEdit>(d, "featEndBox")->setText("200");
    in<QCheckBox>(d, "originCheck")->setChecked(true);
    // Index 2 is stored as featType 1.
    in<QComboBox>(d, "typeBox")->setCurrentIndex(2);
    in<QPushButton>(d, "SpeedButton1")->click();  // fill colour
    in<QPushButton>(d, "applyButton")->click();
    return plat::mrOk;
  });
  w->Properties1Click();
  ASSERT_EQ(w->doc.map.features.size(), 1u);
  const plasmid::featureStruct& f = w->doc.map.features[0];
  EXPECT_TRUE(f.forward);
  EXPECT_TRUE(f.crossesOrigin);
  EXPECT_EQ(f.featType, 1);
  EXPECT_EQ(f.featFillColor, 0x00FF00u);
  // The script chose only a fill colour, so the line colour keeps its default.
  EXPECT_EQ(f.featLineColor, 0x0000FFu);
  check(*w);

  dialogs.answerMessage(plat::Yes);
  forms.expect("TvecPropForm", [&](QDialog& d) {
    in<QPushButton>(d, "deleteButton")->click();
    EXPECT_EQ(in<QComboBox>(d, "featuresBox")->count(), 0);
    // Closing by the frame does not bring the feature back: deletion, like adding, takes effect at
    // once and not with Apply.
    d.close();
    return plat::mrCancel;
  });
  w->Properties1Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Are you sure you want to delete lacZ?");
  EXPECT_EQ(dialogs.messages[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.messages[0].icon, plat::Icon::Question);
  EXPECT_TRUE(w->doc.map.features.empty());
  // The name stays on the map as a free text.
  EXPECT_EQ(w->doc.objects.back().text, "lacZ");
  // A text still pointing at feature 0 would refer to an entry that no longer exists.
  EXPECT_EQ(w->doc.objects.back().featureIndex, -1);
  check(*w);
}

TEST_F(PlasmidDialogs, ModifyWithADeletedLabelTakesTheFeaturesName) {
  TvecMapForm* w = create(sequence());
  forms.expect("TaddFeatureForm", [](QDialog& d) {
    in<QLineEdit>(d, "featNameBox")->setText("ori");
    in<QLineEdit>(d, "featStartBox")->setText("10");
    in<QLineEdit>(d, "featEndBox")->setText("500");
    in<QPushButton>(d, "applyButton")->click();
    return plat::mrOk;
  });
  w->AddElement1Click();
  // Leaves the feature without a label object, so the dialog must not look for the name among the
  // objects.
  plasmid::removeObject(w->doc, w->doc.map.features[0].labelObject);
  forms.expect("TvecPropForm", [](QDialog& d) {
    in<QPushButton>(d, "modifyButton")->click();
    d.close();
    return plat::mrCancel;
  });
  forms.expect("TaddFeatureForm", [](QDialog& d) {
    EXPECT_EQ(in<QLineEdit>(d, "featNameBox")->text(), "ori");
    in<QLineEdit>(d, "featEndBox")->setText("x9");
    in<QPushButton>(d, "applyButton")->click();
    return plat::mrOk;
  });
  w->Properties1Click();
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"'x9' is not a valid integer value"}));
  // The bad end was refused, so the feature keeps the 500 it was created with.
  EXPECT_EQ(w->doc.map.features[0].featEnd, 500);
  check(*w);
}

TEST_F(PlasmidDialogs, MarkFontComesFromTheFontDialog) {
  TvecMapForm* w = create(sequence());
  // Stands in for the system's font dialog. It starts from the font it is given and changes three
  // properties; returning a value counts as accepting the choice.
  plat::setFontChooser([](const QTextCharFormat& start) {
    QTextCharFormat c = start;
    c.setFontFamilies({QString("Courier New")});
    c.setFontPointSize(14);
    c.setFontWeight(QFont::Bold);
    return std::optional<QTextCharFormat>(c);
  });
  forms.expect("TvecPropForm", [](QDialog& d) {
    in<QPushButton>(d, "Button2")->click();
    d.close();
    return plat::mrCancel;
  });
  w->Properties1Click();
  // The chooser is shared by the whole program, so it is reset before later tests run.
  plat::setFontChooser({});
  EXPECT_EQ(w->doc.markFont.name, "Courier New");
  EXPECT_EQ(w->doc.markFont.size, 14);
  EXPECT_TRUE(w->doc.markFont.bold);
}

TEST_F(PlasmidDialogs, TwelveIntervalMarksThroughTheDialog) {
  TvecMapForm* w = create(std::string(6000, 'T'));
  forms.expect("TmarkForm", [](QDialog& d) {
    auto* show = in<QListView>(d, "showBox");
    auto* dont = in<QListView>(d, "dontShowBox");
    // The 10 shown and 5990 hidden positions make up the 6000 bases, so no position is missing or
    // listed twice.
    EXPECT_EQ(show->model()->rowCount(), 10);
    EXPECT_EQ(dont->model()->rowCount(), 5990);
    EXPECT_EQ(in<QComboBox>(d, "intervalBox")->currentText(), "10");
    auto& f = static_cast<TmarkForm&>(d);
    // Index 12 asks for 12 intervals. The change handler then empties the shown list, and the
    // interval marks are added to whatever is moved there afterwards.
    f.intervalBox->setCurrentIndex(12);
    f.intervalBoxChange();
    EXPECT_EQ(show->model()->rowCount(), 0);
    // Two positions moved back: they arrive last first.
    TmarkForm::choose(dont, {0, 1});
    const QString first = dont->model()->index(0, 0).data().toString();
    f.Button3->click();
    // Row 0 of the source is now row 1, behind the other position moved with it.
    EXPECT_EQ(show->model()->index(1, 0).data().toString(), first);
    f.Button1->click();
    return plat::mrOk;
  });
  w->PositionalMarks1Click();
  std::vector<int32_t> want;
  // 6000 / 12 puts a mark every 500 bases: 1, 501 and so on to 5501. The two moved by hand prove
  // to be 2 and 3, which belong right after the first.
  for (int i = 0; i < 12; ++i) want.push_back(i * 500 + 1);
  want.insert(want.begin() + 1, {2, 3});
  EXPECT_EQ(w->doc.map.marks, want);  // the painter orders them
  EXPECT_EQ(w->doc.map.markIntervals, 12);
  // Closed by the frame: nothing changes.
  forms.expect("TmarkForm", [](QDialog& d) {
    static_cast<TmarkForm&>(d).intervalBox->setCurrentIndex(0);
    d.close();
    return plat::mrCancel;
  });
  w->PositionalMarks1Click();
  EXPECT_EQ(w->doc.map.markIntervals, 12);
}

TEST_F(PlasmidDialogs, ThreeSitesChosenWithEnterAndTheButtons) {
  TvecMapForm* w = create(sequence());
  forms.expect("TmarkEnzForm", [](QDialog& d) {
    auto* dont = in<QListWidget>(d, "dontShowEnz");
    auto* show = in<QListWidget>(d, "showEnz");
    std::vector<std::string> offered;
    for (int i = 0; i < dont->count(); ++i) offered.push_back(dont->item(i)->text().toStdString());
    // Sites are grouped by enzyme in table order, not by position. U stands on enzymes with a
    // single site; EcoRI cuts twice and has none. Names are padded to nine columns.
    EXPECT_EQ(offered, (std::vector<std::string>{"EcoRI    42", "EcoRI    1042", "BamHI    202 U", "HindIII  3002 U"}));
    dont->item(0)->setSelected(true);
    // Rows 0 and 2 are not neighbours, so the move must handle a selection with a gap.
    dont->item(2)->setSelected(true);
    pressEnter(dont);
    EXPECT_EQ(show->count(), 2);
    EXPECT_EQ(show->item(0)->text(), "BamHI    202 U");  // last chosen first
    dont->clearSelection();
    // Selects the two sites left, so that Button3 has to move several at once and empty the list.
    for (int i = 0; i < dont->count(); ++i) dont->item(i)->setSelected(true);
    in<QPushButton>(d, "Button3")->click();
    EXPECT_EQ(dont->count(), 0);
    in<QPushButton>(d, "Button1")->click();
    return plat::mrOk;
  });
  w->RestrictionSites1Click();
  ASSERT_EQ(w->doc.map.shownSites.size(), 4u);
  check(*w);
  // The site at 42 goes back while its enzyme's site at 1042 stays.
  forms.expect("TmarkEnzForm", [](QDialog& d) {
    auto* show = in<QListWidget>(d, "showEnz");
    EXPECT_EQ(show->item(0)->text(), "EcoRI    42");  // ordered by position
    show->item(0)->setSelected(true);
    // Return works in this list too, in the other direction: it takes the site off the map.
    pressEnter(show);
    in<QPushButton>(d, "Button1")->click();
    return plat::mrOk;
  });
  w->RestrictionSites1Click();
  ASSERT_EQ(w->doc.map.shownSites.size(), 3u);
  for (const auto& s : w->doc.map.shownSites) EXPECT_NE(s.sitePos, 42);
  // With 42 gone the order by position is 202, 1042, 3002, so the first is BamHI. Its label on the
  // map has neither the padding nor the U of the list.
  const auto& bam = w->doc.map.shownSites[0];
  EXPECT_EQ(w->doc.objects[size_t(bam.labelObject)].text, "BamHI 202");
  check(*w);

  // Saved and opened again: the same sites, features and marks.
  const std::string path = folders.settings("p.pmd");
  ASSERT_TRUE(w->WritePlasmidFile(path));
  QPointer<TvecMapForm> again = TvecMapForm::OpenPlasmidFile(path, {}, folders.programDir(), folders.settingsDir());
  ASSERT_TRUE(again);
  // The reopened map is a window of its own and must be closed by TearDown as well.
  windows.push_back(again);
  EXPECT_EQ(again->doc.map.shownSites, w->doc.map.shownSites);
  EXPECT_EQ(again->doc.map.marks, w->doc.map.marks);
}

}  // namespace
