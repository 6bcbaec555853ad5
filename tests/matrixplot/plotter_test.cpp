// The matrix plotter, its range dialog, the data examiner and the row graph as real
// widgets offscreen: shades in the stored picture, thresholds, the framed cell, the
// messages of the reader, and the graph following the plotter both ways.
#include "matrixplot/TaskPlotForm.h"
#include "matrixplot/TdPlotForm.h"
#include "matrixplot/datatable.h"
#include "matrixplot/shading.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"

#include <algorithm>
#include <map>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;

// A table of n columns and m rows whose cell (r, c), 0-based, holds value(r, c).
std::string tableText(int n, int m, const std::function<double(int, int)>& value) {
  std::string t = "Test table\r\n\r\n";
  for (int c = 1; c <= n; ++c) t += "\t" + std::to_string(c) + "     ";
  t += "\r\n";
  for (int r = 0; r < m; ++r) {
    t += std::to_string(r + 1);
    for (int c = 0; c < n; ++c) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "\t%.4f", value(r, c));
      t += buf;
    }
    t += "\r\n";
  }
  return t;
}

// Accepts the range dialog with the whole table.
void acceptRange(ScriptedForms& forms) {
  forms.expect("TaskPlotForm", [](QDialog& d) {
    static_cast<TaskPlotForm&>(d).okButtonClick();
    return d.result();
  });
}

TdPlotForm* newPlotter() {
  auto* f = new TdPlotForm(nullptr, ChartHost{});
  f->resize(700, 700);
  return f;
}

uint32_t pixel(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// The centre pixel of plotted cell (column i, row k).
QPoint cellCentre(const TdPlotForm& f, int i, int k) {
  const int s = f.cellWidth;
  return {41 + i * s + s / 2, 41 + k * s + s / 2};
}

// A table cut short or grown by another program while the range question is open: the
// reader ends with the message naming the file and the plotter shows nothing of it. In a
// child process, so a signal fails the case instead of the run.
TEST(MatrixPlotter, ATableThatChangesDuringTheReadIsDropped) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no other thread holds a lock in it
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  const std::string path = folders.root() + "/table.txt";
  for (const off_t cutTo : {off_t(0), off_t(20000), off_t(-1)}) {  // -1: grown
    SCOPED_TRACE(cutTo);
    const std::string table = tableText(60, 200, [](int r, int c) { return r * 0.5 + c; });
    testing_support::writeText(path, table);
    EXPECT_EXIT(
        {
          QPointer<TdPlotForm> f = newPlotter();
          forms.expect("TaskPlotForm", [&](QDialog& d) {
            const bool changed = cutTo >= 0 ? ::truncate(path.c_str(), cutTo) == 0
                                            : (testing_support::writeText(path, table + table), true);
            if (!changed) _exit(2);
            static_cast<TaskPlotForm&>(d).okButtonClick();
            return d.result();
          });
          const bool read = f->ReadDataTable(path);
          const std::vector<std::string> want{"The file " + path + " changed or ended while it was read. Nothing was read."};
          if (read || f->tableLoaded || f->loading) _exit(3);
          if (dialogs.messageTexts() != want) _exit(4);
          _exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST(MatrixPlotter, ShadesAtMinimumMaximumAndBetween) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  const std::string path = folders.root() + "/table.txt";
  // Values 0, 5, 10 and a negative one, which is shaded as 0.
  testing_support::writeText(path, tableText(4, 2, [](int r, int c) { return r == 0 ? c * 5.0 - (c == 3 ? 20 : 0) : 10; }));
  QPointer<TdPlotForm> f = newPlotter();
  acceptRange(forms);
  f->colourMode = false;
  ASSERT_TRUE(f->ReadDataTable(path));
  EXPECT_TRUE(f->tableLoaded);
  EXPECT_FALSE(f->loading);
  EXPECT_EQ(f->cellWidth, 100);  // 400 / 4
  EXPECT_EQ(f->baseWidth, 4 * 100 + 80);
  EXPECT_EQ(f->baseHeight, 2 * 100 + 80);
  const QImage& img = f->plotBitmap;
  EXPECT_EQ(pixel(img, cellCentre(*f, 0, 0).x(), cellCentre(*f, 0, 0).y()), 0xFFFFFFFFu);  // 0: white
  EXPECT_EQ(pixel(img, cellCentre(*f, 1, 0).x(), cellCentre(*f, 1, 0).y()), mplot::cellPixel(127, false));
  EXPECT_EQ(pixel(img, cellCentre(*f, 2, 0).x(), cellCentre(*f, 2, 0).y()), 0xFF000000u);  // the maximum: black
  EXPECT_EQ(pixel(img, cellCentre(*f, 3, 0).x(), cellCentre(*f, 3, 0).y()), 0xFFFFFFFFu);  // negative: clamped
  // Cell edges: the first and last pixel of a cell, and the margin outside.
  EXPECT_EQ(pixel(img, 41 + 200, 41), 0xFF000000u);
  EXPECT_EQ(pixel(img, 40 + 300, 41), 0xFF000000u);
  EXPECT_EQ(pixel(img, 41 + 300, 41), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(img, 40, 41), 0xFFFFFFFFu);

  // Colour mode: 0 is yellow, the maximum black.
  f->colourMode = true;
  f->PlotMatrix();
  EXPECT_EQ(pixel(f->plotBitmap, cellCentre(*f, 0, 0).x(), cellCentre(*f, 0, 0).y()), mplot::kYellow);
  EXPECT_EQ(pixel(f->plotBitmap, cellCentre(*f, 2, 0).x(), cellCentre(*f, 2, 0).y()), 0xFF000000u);
  EXPECT_TRUE(f->highThreshScroll->isVisible() || !f->isVisible());
  EXPECT_EQ(f->highThreshScroll->value(), 256);
  EXPECT_EQ(f->highThreshBox->text(), "10.0392");
  f->close();
}

TEST(MatrixPlotter, AllEqualTableDrawsOneShade) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  const std::string path = folders.root() + "/zeros.txt";
  testing_support::writeText(path, tableText(3, 3, [](int, int) { return 0.0; }));
  QPointer<TdPlotForm> f = newPlotter();
  f->colourMode = false;
  acceptRange(forms);
  ASSERT_TRUE(f->ReadDataTable(path));
  EXPECT_EQ(f->table.maxValue, 1e-15);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      const QPoint p = cellCentre(*f, i, k);
      EXPECT_EQ(pixel(f->plotBitmap, p.x(), p.y()), 0xFFFFFFFFu);
    }
  f->close();
}

TEST(MatrixPlotter, ThresholdsRecolourTheShownPicture) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  const std::string path = folders.root() + "/t.txt";
  testing_support::writeText(path, tableText(3, 1, [](int, int c) { return c * 5.0; }));  // 0, 5, 10
  QPointer<TdPlotForm> f = newPlotter();
  f->colourMode = false;
  acceptRange(forms);
  ASSERT_TRUE(f->ReadDataTable(path));
  const QPoint c0 = cellCentre(*f, 0, 0), c1 = cellCentre(*f, 1, 0), c2 = cellCentre(*f, 2, 0);
  const uint32_t mid = pixel(f->shown, c1.x(), c1.y());
  // The high bar at 128: shades below 127 (the maximum) turn cyan; half the maximum stays.
  f->highThreshScroll->setValue(128);
  EXPECT_EQ(pixel(f->shown, c2.x(), c2.y()), mplot::kCyan);
  EXPECT_EQ(pixel(f->shown, c1.x(), c1.y()), mid);
  EXPECT_EQ(f->lowThreshScroll->maximum(), 128);
  f->highThreshScroll->setValue(127);
  EXPECT_EQ(pixel(f->shown, c1.x(), c1.y()), mplot::kCyan);
  // The low bar at 50: shades of 205 and more (value 0) turn white in grey mode.
  f->highThreshScroll->setValue(256);
  EXPECT_EQ(pixel(f->shown, c2.x(), c2.y()), 0xFF000000u);
  f->lowThreshScroll->setValue(50);
  EXPECT_EQ(pixel(f->shown, c0.x(), c0.y()), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(f->shown, c1.x(), c1.y()), mid);
  EXPECT_EQ(f->lowThreshBox->text(), "1.9608");
  // Back to the ends: the picture is the stored one.
  f->lowThreshScroll->setValue(0);
  EXPECT_EQ(f->shown, f->plotBitmap);
  f->close();
}

TEST(MatrixPlotter, FramedCellReadOutAndExaminer) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  const std::string path = folders.root() + "/t.txt";
  testing_support::writeText(path, tableText(4, 4, [](int r, int c) { return r * 4 + c; }));
  QPointer<TdPlotForm> f = newPlotter();
  f->show();
  acceptRange(forms);
  ASSERT_TRUE(f->ReadDataTable(path));
  const QImage before = f->shown;
  const QPoint p = cellCentre(*f, 2, 1);
  f->SelectCellAt(p.x(), p.y());
  EXPECT_EQ(f->selColumn, 2);
  EXPECT_EQ(f->selRow, 1);
  EXPECT_EQ(f->xVal->text(), "X: 3");
  EXPECT_EQ(f->yVal->text(), "Y: 2");
  EXPECT_EQ(f->dataVal->text(), "Data: 6");
  EXPECT_TRUE(f->xVal->isVisible());
  // The frame surrounds the cell: its outline pixels are inverted.
  const int s = f->cellWidth, X = 2 * s + 40, Y = s + 40;
  EXPECT_EQ(pixel(f->shown, X, Y + 5), ~pixel(before, X, Y + 5) | 0xFF000000u);
  EXPECT_EQ(pixel(f->shown, X + s + 1, Y + 5), ~pixel(before, X + s + 1, Y + 5) | 0xFF000000u);
  EXPECT_EQ(pixel(f->shown, p.x(), p.y()), pixel(before, p.x(), p.y()));
  // Again on the framed cell: still framed.
  f->SelectCellAt(p.x(), p.y());
  EXPECT_NE(f->shown, before);
  // A threshold change keeps the frame.
  f->highThreshScroll->setValue(255);
  EXPECT_EQ(pixel(f->shown, X, Y + 5), ~pixel(before, X, Y + 5) | 0xFF000000u);
  f->highThreshScroll->setValue(256);
  // Outside the cells: no frame, no read-out.
  f->SelectCellAt(10, 10);
  EXPECT_EQ(f->selColumn, -1);
  EXPECT_EQ(f->shown, before);
  EXPECT_FALSE(f->xVal->isVisible());

  // The examiner follows the mouse.
  f->DataExaminer1Click();
  ASSERT_TRUE(TdPlotForm::dataExaminerLink);
  TdataExamForm* ex = TdPlotForm::dataExaminerLink;
  EXPECT_TRUE(ex->colorCheck->isChecked());
  f->plotImageMouseMove(p.x(), p.y());
  EXPECT_EQ(ex->posLabel->text(), "3, 2");
  EXPECT_EQ(ex->valueLabel->text(), "6");
  f->plotImageMouseMove(10, p.y());
  EXPECT_EQ(ex->posLabel->text(), "out, 2");
  EXPECT_EQ(ex->valueLabel->text(), "outside");
  // Grey from the examiner redraws the plot grey.
  ex->grayCheck->setChecked(true);
  ex->grayCheckClick();
  EXPECT_FALSE(f->colourMode);
  EXPECT_EQ(pixel(f->plotBitmap, cellCentre(*f, 0, 0).x(), cellCentre(*f, 0, 0).y()), 0xFFFFFFFFu);
  // Rolled up by a caption double click and back.
  const int h = ex->height();
  ex->captionDoubleClick();
  EXPECT_EQ(ex->height(), 32);
  ex->captionDoubleClick();
  EXPECT_EQ(ex->height(), h);
  ex->Button3Click();
  EXPECT_FALSE(TdPlotForm::dataExaminerLink);
  f->close();
}

// "Save As": the picture as shown (thresholds and the framed cell included) as a bitmap, a
// PNG or an SVG drawing; a typed extension of one of the types chooses it, a name without
// one gets the chosen type's; the metafiles are not made.
TEST(MatrixPlotter, SaveAsWritesTheShownPictureInEveryOfferedFormat) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  const std::string path = folders.root() + "/t.txt";
  testing_support::writeText(path, tableText(5, 4, [](int r, int c) { return r * 5 + c; }));
  QPointer<TdPlotForm> f = newPlotter();
  acceptRange(forms);
  ASSERT_TRUE(f->ReadDataTable(path));
  const QPoint p = cellCentre(*f, 2, 1);
  f->SelectCellAt(p.x(), p.y());
  f->highThreshScroll->setValue(200);
  const QImage shown = f->shown.convertToFormat(QImage::Format_RGB32);
  auto picture = [&](const std::string& file) {
    QImage img(QString::fromStdString(file));
    if (file.size() > 4 && file.substr(file.size() - 4) == ".svg") {
      QSvgRenderer svg(QString::fromStdString(file));
      EXPECT_TRUE(svg.isValid());
      EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), shown.size()));
      img = QImage(shown.size(), QImage::Format_RGB32);
      img.fill(Qt::white);
      QPainter painter(&img);
      svg.render(&painter);
    }
    return img.convertToFormat(QImage::Format_RGB32);
  };
  struct Case {
    const char* typed;
    int filter;
    const char* written;
  } cases[] = {
      {"plot", 1, "plot.bmp"},       {"plot", 4, "plot.png"},   {"plot", 5, "plot.svg"},
      {"typed.png", 1, "typed.png"}, {"typed.svg", 4, "typed.svg"},
      // An extension of no type gets the chosen type's; a trailing dot is not doubled.
      {"plot.v2", 4, "plot.v2.png"}, {"dotted.", 1, "dotted.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    dialogs.answerSave(folders.root() + "/" + c.typed, c.filter);
    f->Save1Click();
    const std::string file = folders.root() + "/" + c.written;
    ASSERT_TRUE(plat::fileExists(file));
    const std::string bytes = testing_support::readText(file);
    const std::string ext = file.substr(file.size() - 3);
    const std::map<std::string, std::string> magic = {{"png", "\x89PNG"}, {"bmp", "BM"}, {"svg", "<?xml"}};
    EXPECT_EQ(bytes.substr(0, magic.at(ext).size()), magic.at(ext));
    EXPECT_EQ(picture(file), shown);
  }
  for (int metafile : {2, 3}) {
    dialogs.answerSave(folders.root() + "/m", metafile);
    f->Save1Click();
  }
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"Not yet implemented, Sorry", "Not yet implemented, Sorry"}));
  EXPECT_FALSE(plat::fileExists(folders.root() + "/m.emf"));
  // A picture format the types leave out is named, and the dialog asks again with the name.
  dialogs.messages.clear();
  const size_t asked = dialogs.fileRequests.size();
  dialogs.answerSave(folders.root() + "/shot.jpg", 1);
  dialogs.answerSave(folders.root() + "/shot", 4);
  f->Save1Click();
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{
                "Pictures cannot be saved as JPG (.jpg) here.\nPlease choose one of the types in the \"Save as type\" "
                "drop-down."});
  ASSERT_EQ(dialogs.fileRequests.size(), asked + 2);
  EXPECT_EQ(dialogs.fileRequests.back().fileName, "shot.jpg");
  EXPECT_EQ(dialogs.fileRequests.back().filterIndex, 1);
  EXPECT_FALSE(plat::fileExists(folders.root() + "/shot.jpg"));
  EXPECT_EQ(testing_support::readText(folders.root() + "/shot.png").substr(0, 4), "\x89PNG");
  ASSERT_FALSE(dialogs.fileRequests.empty());
  EXPECT_EQ(dialogs.fileRequests[0].filter,
            "Bitmap (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Metafile (*.wmf)|*.wmf|PNG Images (*.png)|*.png|"
            "SVG Drawings (*.svg)|*.svg");
  f->close();
}

TEST(MatrixPlotter, ReaderMessagesAndStopLeaveTheWindowClosable) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  QPointer<TdPlotForm> f = newPlotter();
  struct Case {
    std::string text;  // empty: no file
    const char* message;
  };
  const Case cases[] = {{"", "File not found"},
                        {"title\n7\n1 2\n", "This is not a data table"},
                        {"title\n1     2     \n1 0.5 x\n", "This is not a data table"}};
  for (const Case& c : cases) {
    const std::string path = folders.root() + "/bad.txt";
    std::remove(path.c_str());
    if (!c.text.empty()) testing_support::writeText(path, c.text);
    if (c.text.find('x') != std::string::npos) acceptRange(forms);
    EXPECT_FALSE(f->ReadDataTable(path));
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, c.message);
    EXPECT_FALSE(f->loading);
    EXPECT_FALSE(f->tableLoaded);
  }
  // Cancel in the range dialog: nothing plotted, no message.
  const std::string path = folders.root() + "/good.txt";
  testing_support::writeText(path, tableText(3, 3, [](int r, int c) { return r + c; }));
  forms.expect("TaskPlotForm", [](QDialog& d) {
    static_cast<TaskPlotForm&>(d).cancelButtonClick();
    return d.result();
  });
  EXPECT_FALSE(f->ReadDataTable(path));
  EXPECT_FALSE(f->tableLoaded);
  f->close();
  EXPECT_TRUE(f.isNull() || !f->isVisible());
}

// "Force point size" 20 on a wide table asks for a picture of gigabytes: refused with a
// word, before anything is drawn into a picture that was never had. A re-plot keeps the
// plot on show; a new table that cannot be drawn leaves the plotter empty.
TEST(MatrixPlotter, APictureTooLargeIsRefusedWithAWord) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  QPointer<TdPlotForm> f = newPlotter();
  const std::string wide = folders.root() + "/wide.txt";
  testing_support::writeText(wide, tableText(140000, 1, [](int, int c) { return c % 7; }));
  acceptRange(forms);
  ASSERT_TRUE(f->ReadDataTable(wide));
  const QSize before = f->plotBitmap.size();
  EXPECT_EQ(before, QSize(140000 + 80, 1 + 80));
  const char* const tooLarge =
      "A plot of 2800080 x 100 pixels is too large to draw.\nPlease choose a smaller point size or a smaller range.";
  f->force->setChecked(true);
  f->forcedSize->setCurrentIndex(19);
  EXPECT_FALSE(f->PlotMatrix());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, tooLarge);
  EXPECT_EQ(f->plotBitmap.size(), before);
  EXPECT_EQ(f->shown.size(), before);
  EXPECT_TRUE(f->tableLoaded);

  acceptRange(forms);
  EXPECT_FALSE(f->ReadDataTable(wide));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, tooLarge);
  EXPECT_FALSE(f->tableLoaded);
  EXPECT_FALSE(f->loading);
  EXPECT_TRUE(f->plotBitmap.isNull());
  EXPECT_TRUE(f->shown.isNull());
  f->close();
}

TEST(MatrixPlotter, RangeDialogChecks) {
  ScriptedDialogs dialogs;
  struct Case {
    const char *r0, *r1, *c0, *c1;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {"5", "3", "1", "10", "The end row or column cannot be less than the beginning"},
      {"0", "10", "1", "10", "row and column numbers must be between the 1 and the maximum number detected"},
      {"1", "21", "1", "10", "row and column numbers must be between the 1 and the maximum number detected"},
      {"1", "5", "1", "x", "'x' is not a valid integer value"},
      {"3", "3", "1", "1", nullptr},
  };
  for (const Case& c : cases) {
    TaskPlotForm d;
    d.setCounts(20, 10);
    EXPECT_EQ(d.rowsLabel->text(), "20");
    EXPECT_EQ(d.rowsEndBox->text(), "20");
    d.rowsStartBox->setText(c.r0);
    d.rowsEndBox->setText(c.r1);
    d.columnsStartBox->setText(c.c0);
    d.columnsEndBox->setText(c.c1);
    d.okButtonClick();
    if (c.message) {
      EXPECT_EQ(dialogs.messages.back().text, c.message);
      EXPECT_EQ(d.result, 2);
    } else {
      EXPECT_EQ(d.result, 1);
      EXPECT_EQ(d.range().firstRow, 3);
      EXPECT_EQ(d.range().lastColumn, 1);
    }
  }
  // Closing with the caption button counts as Cancel, through the dialog's own loop.
  TaskPlotForm d;
  d.setCounts(2, 2);
  plat::ModalDriver* previous = plat::modalDriver();
  plat::setModalDriver(nullptr);
  QTimer::singleShot(0, &d, [&d] { d.reject(); });
  d.showModal();
  plat::setModalDriver(previous);
  EXPECT_EQ(d.result, 2);
}

TEST(DotPlotDialog, DefaultsAndFullModeSwitch) {
  ScriptedDialogs dialogs;
  TdotPlotForm d;
  EXPECT_EQ(d.windowTitle(), "Dot Plot");
  EXPECT_EQ(d.windowSizeBox->currentText(), "10");
  EXPECT_EQ(d.mismatchBox->currentText(), "2");
  EXPECT_TRUE(d.mismatchBox->isEnabled());
  EXPECT_TRUE(d.simCheck->isHidden());
  d.noMismatch->click();
  EXPECT_FALSE(d.mismatchBox->isEnabled());
  d.noMismatch->click();
  EXPECT_TRUE(d.mismatchBox->isEnabled());
  // Save As: confirmed names the file; cancelled keeps it.
  dialogs.answerSave("/tmp/out.txt");
  d.Button3Click();
  EXPECT_EQ(d.outputFile, "/tmp/out.txt");
  dialogs.answerSave("");
  d.Button3Click();
  EXPECT_EQ(d.outputFile, "/tmp/out.txt");
  d.showProteinOptions();
  EXPECT_FALSE(d.simCheck->isHidden());
  EXPECT_EQ(d.matBox->currentText(), "BLOSUM62");
  EXPECT_EQ(d.Button1->y(), 162);
  EXPECT_EQ(d.height(), 220);
  EXPECT_TRUE(d.noMismatch->isChecked());
  EXPECT_FALSE(d.mismatchBox->isEnabled());
  // No caption is cut or runs into its neighbour or past the form's edge.
  for (QWidget* c : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c->isHidden()) continue;
    SCOPED_TRACE(c->objectName().toStdString());
    if (!qobject_cast<QComboBox*>(c) && !qobject_cast<QLabel*>(c)) {
      EXPECT_GE(c->width(), c->sizeHint().width());
    }
    EXPECT_LE(c->x() + std::max(c->width(), c->sizeHint().width()), d.width());
  }
  for (const char* caption : {"windowSizeCaption", "mismatchCaption"}) {
    const QLabel* l = d.findChild<QLabel*>(caption);
    EXPECT_LT(l->x() + l->sizeHint().width(), d.windowSizeBox->x()) << caption;
  }
}

TEST(MatrixRowGraph, FollowsThePlotterBothWays) {
  TempFolders folders;
  ScriptedDialogs dialogs;
  ScriptedForms forms;
  const std::string path = folders.root() + "/t.txt";
  // 30 columns, 20 rows; value = row * 100 + column.
  testing_support::writeText(path, tableText(30, 20, [](int r, int c) { return r * 100 + c; }));
  QPointer<TdPlotForm> f = newPlotter();
  forms.expect("TaskPlotForm", [](QDialog& d) {
    auto& a = static_cast<TaskPlotForm&>(d);
    a.rowsStartBox->setText("10");
    a.columnsStartBox->setText("5");
    a.okButtonClick();
    return d.result();
  });
  ASSERT_TRUE(f->ReadDataTable(path));
  f->Linegraphofrows1Click();
  QPointer<TcForm> g = TcForm::rowGraphLink;
  ASSERT_TRUE(g);
  EXPECT_EQ(g->windowTitle(), "M(xy) single row data plot");
  // No framed cell: the first plotted row.
  EXPECT_EQ(g->chart().title1, "Row 10");
  EXPECT_EQ(g->currentLine, 9);
  ASSERT_TRUE(g->areaSeries);
  EXPECT_EQ(g->areaSeries->count(), 26);
  EXPECT_EQ(g->areaSeries->xs.front(), 5);
  EXPECT_EQ(g->areaSeries->ys.front(), 904);
  EXPECT_EQ(g->rowScroll->minimum(), 10);
  EXPECT_EQ(g->rowScroll->maximum(), 20);
  // Up stops at row 10, Down at row 20.
  g->FormKeyDown(Qt::Key_Up);
  EXPECT_EQ(g->currentLine, 9);
  for (int i = 0; i < 15; ++i) g->FormKeyDown(Qt::Key_Down);
  EXPECT_EQ(g->currentLine, 19);
  EXPECT_EQ(g->rowNumBox->text(), "20");
  // Clicking the third point reads the label of column 7.
  g->Chart1ClickSeries(0, 2);
  EXPECT_EQ(g->xPosLabel->text(), "X = 7");
  EXPECT_EQ(g->yPosLabel->text(), "Y = 20");
  EXPECT_EQ(g->valLabel->text(), "Value = 1906");
  // The plotter frames a cell: the graph moves to its row.
  f->SelectCell(5, 11);
  EXPECT_EQ(g->currentLine, 11);
  EXPECT_EQ(g->rowNumBox->text(), "12");
  // The scroll bar moves the plotter's frame.
  g->rowScroll->setValue(15);
  EXPECT_EQ(f->selRow, 14);
  EXPECT_EQ(f->selColumn, 5);
  EXPECT_EQ(g->currentLine, 14);
  // A typed number: not a number is refused, a label moves the graph.
  g->rowNumBox->setText("1x");
  EXPECT_EQ(dialogs.messages.back().text, "1x is not a valid integer");
  g->rowNumBox->setText("13");
  EXPECT_EQ(g->currentLine, 12);
  EXPECT_EQ(f->selRow, 12);
  // Columns: the framed cell's column, the scroll bar over the plotted columns.
  g->vertCheck->click();
  EXPECT_TRUE(g->columnMode);
  EXPECT_EQ(g->currentLine, 5);
  EXPECT_EQ(g->chart().title1, "Column 6");
  EXPECT_EQ(g->rowScroll->minimum(), 5);
  EXPECT_EQ(g->rowScroll->maximum(), 30);
  EXPECT_EQ(g->areaSeries->count(), 11);
  g->rowNumBox->setText("30");
  EXPECT_EQ(g->currentLine, 29);
  EXPECT_EQ(f->selColumn, 29);
  // Closing the graph ends the following.
  g->close();
  EXPECT_FALSE(TcForm::rowGraphLink);
  f->close();
}

}  // namespace
