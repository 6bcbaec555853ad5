// The chart window and the conserved-regions dialog as real widgets offscreen: the profile
// view's legend and click read-out, the colour switch, the entropy view's messages and its
// area; the dialog's defaults, checks and messages, through its own event loop and through
// the scripted form driver.
#include "analysis/TcForm.h"
#include "analysis/TconservedForm.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include <algorithm>
#include <cmath>

namespace {

using testing_support::ScriptedDialogs;

TcForm* newChart(std::vector<std::pair<std::string, std::string>>* reports = nullptr) {
  ChartHost h;
  if (reports) h.showReport = [reports](const std::string& c, const std::string& t) { reports->emplace_back(c, t); };
  auto* f = new TcForm(nullptr, h);
  f->resize(800, 500);
  f->show();
  return f;
}

std::vector<TcForm::Profile> profiles(int n, int length) {
  std::vector<TcForm::Profile> out;
  for (int i = 0; i < n; ++i) {
    TcForm::Profile p;
    p.title = "seq" + std::to_string(i);
    p.color = plat::WinColor(0x000080 + i * 0x10);
    p.length = length;
    p.values.assign(size_t(length) + 1, 0.0);
    for (int x = 1; x <= length; ++x) p.values[size_t(x)] = std::sin(x * 0.3 + i) * 2;
    out.push_back(p);
  }
  return out;
}

TEST(ChartWindow, ProfileLegendAndClickReadOut) {
  for (auto [n, height] : {std::pair{18, 352}, {19, 360}, {30, 360}}) {
    QPointer<TcForm> f = newChart();
    f->profileMode = f->laidOut = true;
    const auto ps = profiles(n, 60);
    for (const auto& p : ps) f->seriesTitles.push_back(p.title);
    f->zeroSeries = 0;
    f->pointCount = 60;
    f->PlotProfiles("Kyte\nsecond", "Position", n, "Hydrophobicity", ps, 7);
    ASSERT_TRUE(f->legendWindow);
    EXPECT_EQ(f->legendWindow->height(), height) << n;
    EXPECT_EQ(f->chart().title1, "Kyte");
    EXPECT_EQ(f->chart().title2, "second");
    ASSERT_EQ(int(f->lineSeries.size()), n);
    // Points run from w / 2 + 1 to L - w / 2.
    EXPECT_EQ(f->lineSeries[0]->xs.front(), 4);
    EXPECT_EQ(f->lineSeries[0]->xs.back(), 57);
    EXPECT_TRUE(f->zeroLine->isVisible());
    EXPECT_EQ(f->zeroLine->y() + 1, f->Chart1->toScreen(4, 0).y());
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TcForm* f = newChart();
  f->profileMode = f->laidOut = true;
  const auto ps = profiles(3, 40);
  for (const auto& p : ps) f->seriesTitles.push_back(p.title);
  f->PlotProfiles("P", "x", 3, "y", ps, 5);
  // A click on profile 2's tenth point (index 9).
  const plat::ChartSeries& s = *f->lineSeries[2];
  const QPoint at = f->Chart1->toScreen(s.xs[9], s.ys[9]);
  const plat::Chart::Hit hit = f->chart().hitTest(f->Chart1->rect(), at, 0);
  ASSERT_EQ(hit.series, 2);
  ASSERT_EQ(hit.index, 9);
  f->Chart1ClickSeries(hit.series, hit.index);
  EXPECT_EQ(f->xPosLabel->text(), "seq2");
  EXPECT_EQ(f->yPosLabel->text(), "Position = 9");
  EXPECT_TRUE(f->valLabel->text().startsWith("Value = "));
  EXPECT_TRUE(f->marker->isVisible());
  EXPECT_EQ(f->marker->x(), at.x());
  EXPECT_EQ(f->valMarker->geometry(), QRect(at.x() - 9, at.y(), 19, 2));

  // Unchecking "Color" draws in grey; checking it again brings the colours back.
  f->colorCheck->click();
  EXPECT_TRUE(f->chart().monochrome);
  f->colorCheck->click();
  EXPECT_FALSE(f->chart().monochrome);
  f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ChartWindow, ProfileSeriesTakesTheCentredValues) {
  // Values indexed by position 0..length; the curve is positions w/2 + 1 .. length - w/2,
  // or empty when the window is longer than the text or the values are short.
  struct Case {
    int length, w, valueCount, first, last;
  } cases[] = {{10, 3, 11, 2, 9}, {10, 4, 11, 3, 8}, {10, 1, 11, 1, 10}, {10, 10, 11, 6, 5},
               {10, 12, 11, 7, 4}, {10, 3, 6, 2, 5}, {0, 3, 1, 2, -1},   {5, 0, 6, 1, 5}};
  // Values and positions on the heap, or as the profile view makes them: values cut from
  // an arena, positions shared.
  for (const bool arenas : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "length " << c.length << " w " << c.w << " values " << c.valueCount
                                      << (arenas ? " from arenas" : ""));
      plat::ValueArena valueArena;
      TcForm::ProfilePositions positions;
      plat::SeriesValues values;
      if (arenas)
        values = valueArena.take(size_t(c.valueCount));
      else
        values.resize(size_t(c.valueCount));
      for (size_t i = 0; i < values.size(); ++i) values[i] = 100.0 + double(i);
      plat::ChartSeries s;
      s.xs = {42};  // a series filled before is refilled whole
      s.ys = {42};
      TcForm::fillProfileSeries(s, std::move(values), c.length, c.w, arenas ? &positions : nullptr);
      const int n = std::max(0, c.last - c.first + 1);
      ASSERT_EQ(s.count(), n);
      ASSERT_EQ(int(s.ys.size()), n);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(s.xs[size_t(i)], c.first + i);
        EXPECT_EQ(s.ys[size_t(i)], 100.0 + c.first + i);
      }
    }
}

TEST(ChartWindow, ProfileCurvesShareTheirPositions) {
  // Curves of one plot share a run of positions, longer or shorter, a new run when the
  // window differs; a curve's positions changed later leave the others as they were.
  struct Curve {
    int length, w;
  } curves[] = {{50, 10}, {50, 10}, {30, 10}, {80, 10}, {40, 9}, {50, 10}};
  TcForm::ProfilePositions positions;
  std::vector<plat::ChartSeries> made(std::size(curves));
  for (size_t k = 0; k < made.size(); ++k) {
    std::vector<double> values(size_t(curves[k].length) + 1, double(k));
    TcForm::fillProfileSeries(made[k], std::move(values), curves[k].length, curves[k].w, &positions);
  }
  const auto at = [&](size_t k) { return std::as_const(made[k].xs).data(); };
  EXPECT_EQ(at(0), at(1));
  EXPECT_EQ(at(0), at(2));
  EXPECT_NE(at(3), at(0));  // longer: a new run
  EXPECT_NE(at(4), at(3));  // another first position
  for (size_t k = 0; k < made.size(); ++k) {
    SCOPED_TRACE(k);
    const plat::ChartSeries& c = made[k];
    const int first = curves[k].w / 2 + 1, last = curves[k].length - curves[k].w / 2;
    ASSERT_EQ(c.count(), last - first + 1);
    for (int i = 0; i < c.count(); ++i) ASSERT_EQ(c.xs[size_t(i)], first + i);
    EXPECT_EQ(c.ys.front(), double(k));
    EXPECT_TRUE(c.xs.sharing());
  }
  made[1].xs[0] = -1;
  made[5].xs.push_back(99);
  const auto& m = made;
  EXPECT_EQ(m[0].xs[0], 6);
  EXPECT_EQ(m[2].xs[0], 6);
  EXPECT_EQ(m[1].xs[0], -1);
  EXPECT_EQ(m[1].xs[1], 7);
  EXPECT_EQ(m[3].xs.back(), 75);
  EXPECT_EQ(m[5].xs.back(), 99);
  EXPECT_EQ(m[5].xs[m[5].xs.size() - 2], 45);
}

// A menu built from a host that is gone by the time of the click (a window building its
// menus from a host made on the spot) still runs the frame's command.
TEST(ChartWindow, FrameCommandOutlivesTheHostItWasBuiltFrom) {
  bool tiled = false;
  std::function<void()> click;
  {
    ChartHost host;
    host.tile = [&tiled] { tiled = true; };
    click = chartmenu::frame(host, &ChartHost::tile);
  }
  click();
  EXPECT_TRUE(tiled);
}

TEST(ChartWindow, EntropyMessagesAndArea) {
  ScriptedDialogs dialogs;
  {
    QPointer<TcForm> f = newChart();
    TcForm::EntropySource none;
    EXPECT_FALSE(f->PlotPositionalEntropy(none));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
  }
  {
    QPointer<TcForm> f = newChart();
    TcForm::EntropySource one;
    one.sequenceCount = 3;
    one.rows = {"ACGT"};
    one.length = 4;
    EXPECT_FALSE(f->PlotPositionalEntropy(one));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
  }
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"There is no alignment!", "Less than 2 sequences selected!"}));

  std::vector<std::pair<std::string, std::string>> reports;
  TcForm* f = newChart(&reports);
  TcForm::EntropySource src;
  src.sequenceCount = 2;
  src.rows = {"AAAACAAAA", "AAAAGAAAA"};
  src.length = 9;
  src.documentName = "two.fas";
  ASSERT_TRUE(f->PlotPositionalEntropy(src));
  ASSERT_TRUE(f->areaSeries);
  EXPECT_EQ(f->areaSeries->count(), 9);
  EXPECT_NEAR(f->areaSeries->ys[4], std::log(2.0), 1e-15);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "Positional Entropy two.fas");
  EXPECT_NE(reports[0].second.find("Position 5: 0.69315\n"), std::string::npos);
  // The rendered area: filled above the zero line at the peak, nothing filled beside it.
  const QImage img = f->Chart1->toImage();
  const QRect b = f->Chart1->rect();
  const QPoint peak = f->chart().toScreen(b, 5, std::log(2.0)), zero = f->chart().toScreen(b, 5, 0);
  const QRgb fill = plat::toQColor(f->areaSeries->color).rgb() & 0xFFFFFF;
  EXPECT_EQ(img.pixel(peak.x(), (peak.y() + zero.y()) / 2) & 0xFFFFFF, fill);
  EXPECT_NE(img.pixel(f->chart().toScreen(b, 2, 0.3)) & 0xFFFFFF, fill);
  EXPECT_EQ(zero.y(), f->chart().plotRect(b).bottom());  // the area stands on the axis
  f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The dialog's own event loop, with `user` played inside it.
void runReal(TconservedForm& f, std::function<void()> user) {
  plat::ModalDriver* previous = plat::modalDriver();
  plat::setModalDriver(nullptr);
  QTimer::singleShot(0, &f, [user] { user(); });
  f.showModal();
  plat::setModalDriver(previous);
}

TEST(ConservedForm, DefaultsChecksAndSearchOnTheRealWidget) {
  ScriptedDialogs dialogs;
  TconservedForm f;
  EXPECT_EQ(f.windowTitle(), "Find conserved regions of an alignment");
  EXPECT_FALSE(f.noGapsCheck->isChecked());
  EXPECT_TRUE(f.limitGapsCheck->isChecked());
  EXPECT_EQ(f.limitGapsBox->text(), "2");
  EXPECT_EQ(f.limitGapStretchBox->text(), "1");
  EXPECT_EQ(f.minLengthBox->text(), "15");
  EXPECT_EQ(f.maxAverageBox->text(), "0.2");
  EXPECT_EQ(f.maxEntropyBox->text(), "0.2");
  EXPECT_FALSE(f.allowExceptionsCheck->isChecked());
  EXPECT_TRUE(f.textReportCheck->isChecked());
  EXPECT_FALSE(f.fastaReportCheck->isChecked());

  const std::string a = std::string(40, 'A');
  std::string b = a;
  b[19] = 'C';
  f.source.titles = {"one", "two"};
  f.source.residues = {a, b};
  f.source.length = 40;
  f.source.fileName = "x.fas";
  f.source.versionText = "Velmora";
  std::vector<std::string> reports, fastas;
  f.source.showReport = [&](const std::string& c, const std::string& t) { reports.push_back(c + "|" + t); };
  f.source.openFasta = [&](const std::string& t) {
    fastas.push_back(t);
    return fastas.size() < 2;  // the second region finds no free window
  };
  int result = -1;
  runReal(f, [&] {
    f.minLengthBox->setText("2");
    f.Button1->click();  // refused, the box shows 3
    EXPECT_EQ(f.minLengthBox->text(), "3");
    f.minLengthBox->setText("15");
    f.maxAverageBox->setText("");
    f.Button1->click();
    EXPECT_EQ(f.maxAverageBox->text(), "0.2");
    f.textReportCheck->setChecked(false);
    f.Button1->click();
    f.minLengthBox->setText("30");
    f.textReportCheck->setChecked(true);
    f.Button1->click();  // nothing found: stays open
    EXPECT_TRUE(f.isVisible());
    f.minLengthBox->setText("15");
    f.fastaReportCheck->setChecked(true);
    f.Button1->click();
  });
  result = f.result();
  EXPECT_EQ(result, plat::mrOk);
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{
                "Minimum length must be at least 3 residues long", "The maximum average entropy must be set",
                "You must choose at least one report", "No regions were found that conformed to the given parameters",
                "Oops!  Too many documents open.  You'll need to close at least one alignment document"}));
  ASSERT_EQ(f.regions, (std::vector<conserved::Region>{{1, 19}, {21, 40}}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].substr(0, reports[0].find('|')), "Conserved Region Search: x.fas");
  EXPECT_NE(reports[0].find("2 conserved regions found"), std::string::npos);
  ASSERT_EQ(fastas.size(), 2u);
  EXPECT_EQ(fastas[0], ">one: 1 to 19\n" + a.substr(0, 19) + "\n>two: 1 to 19\n" + b.substr(0, 19) + "\n");
}

TEST(ConservedForm, ScriptedDriverAndBadNumbers) {
  ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  TconservedForm f;
  f.source.titles = {"a", "b"};
  const std::string s(20, 'G');
  f.source.residues = {s, s};
  f.source.length = 20;
  std::string report;
  f.source.showReport = [&](const std::string&, const std::string& t) { report = t; };
  forms.expect("TconservedForm", [](QDialog& d) {
    auto& c = static_cast<TconservedForm&>(d);
    c.limitGapsBox->setText("two");
    c.Button1->click();  // the number conversion refuses it
    c.noGapsCheck->setChecked(true);
    c.Button1->click();  // gap limits are unticked, so the box is not read
    EXPECT_FALSE(c.limitGapsCheck->isChecked());
    return c.result();
  });
  EXPECT_EQ(f.showModal(), plat::mrOk);
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"'two' is not a valid integer value"}));
  EXPECT_NE(report.find("No Gaps tolerated"), std::string::npos);
  EXPECT_EQ(f.regions, (std::vector<conserved::Region>{{1, 20}}));
}

}  // namespace
