// Save As through the real (non-native) Qt save dialog: the type the user picks in the
// dialog decides the writer, whatever the dialog does to the filter texts.
#include "savewindow_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

struct RealSaveDialogTest : SaveWindowTest {
  plat::Dialogs* scripted = nullptr;
  void SetUp() override {
    SaveWindowTest::SetUp();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    scripted = plat::dialogsOverride();
    plat::setDialogs(nullptr);
  }
  void TearDown() override {
    plat::setDialogs(scripted);
    SaveWindowTest::TearDown();
  }
  // Picks the type and types the name in the next save dialog, then presses Save.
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
      if (d->isVisible()) d->reject();  // never leave the test waiting
    });
    poll->start();
  }
};

TEST_F(RealSaveDialogTest, TheTypeChosenInTheDialogDecidesTheFormat) {
  threeRecords();
  struct Case {
    const char* type;
    const char* name;
    docs::FileKind kind;
    int32_t code;
  } cases[] = {
      {"Fasta", "chosen.fas", docs::FileKind::Fasta, docs::FormatFasta},
      {"NBRF/PIR", "chosen.pir", docs::FileKind::Pir, docs::FormatPir},
      {"GenBank", "chosen.gb", docs::FileKind::GenBank, docs::FormatGenBank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    answerDialog(c.type, QString::fromStdString(path(c.name)));
    ASSERT_TRUE(w->SaveAlignmentAs());
    EXPECT_EQ(docs::detectFileKind(testing_support::readText(path(c.name))), c.kind);
    EXPECT_EQ(w->doc.formatCode, c.code);
    EXPECT_EQ(records(*readBack(path(c.name))).size(), 3u);
  }
}

// A name typed with a known extension: the type box follows it while the name stays as
// typed, and the file is written in that format, whatever type was chosen before.
TEST_F(RealSaveDialogTest, TheTypeBoxFollowsATypedExtension) {
  threeRecords();
  struct Case {
    const char* type;
    const char* name;
    const char* follows;
    docs::FileKind kind;
  } cases[] = {
      {"Tervala Project", "pax6_typed.gb", "GenBank", docs::FileKind::GenBank},
      {"Fasta", "x.pir", "NBRF/PIR", docs::FileKind::Pir},
      {"All Files", "y.fas", "Fasta", docs::FileKind::Fasta},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString shownType, shownName;
    std::vector<std::string> boxes;  // message boxes met: none is expected
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    const QString typed = QString::fromStdString(path(c.name));
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back(box->text().toStdString());
        box->reject();
        return;
      }
      auto* d = qobject_cast<QFileDialog*>(modal);
      if (!d || !d->isVisible()) return;
      if (answered) {  // asked again: give up, never leave the test waiting
        d->reject();
        return;
      }
      answered = true;
      auto* types = d->findChild<QComboBox*>("fileTypeCombo");
      const int i = types->findText(c.type, Qt::MatchStartsWith);
      types->setCurrentIndex(i);
      emit types->activated(i);
      auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
      edit->setText(typed);
      emit edit->textEdited(typed);
      shownType = types->currentText();
      shownName = edit->text();
      d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
      if (d->isVisible()) d->reject();
    });
    poll.start();
    const bool saved = w->SaveAlignmentAs();
    poll.stop();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(shownType.startsWith(c.follows)) << shownType.toStdString();
    EXPECT_EQ(shownName, typed);
    EXPECT_EQ(docs::detectFileKind(testing_support::readText(path(c.name))), c.kind);
    EXPECT_EQ(w->doc.fileName, path(c.name));
  }
}

}  // namespace
