/*
 * Turns the selected sequences into hydrophobicity curves in a new chart window, or one sequence
 * into a moment matrix file. The scale type fixed in the constructor decides which boxes show and
 * which route "Run Plot" takes: 9 writes the matrix, the other types plot. Both routes read the
 * alignment through the callbacks in source, which the owner fills in before the button can do
 * anything useful. A refused window size leaves the dialog open for another try, while an empty
 * selection ends it without output.
 */
#include "analysis/ThydroForm.h"

#include "analysis/hydrophobicity.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <algorithm>

namespace {

// An empty text passes as well, because all_of over nothing is true; readWindow turns it into 0,
// which the later range checks refuse.
bool digitsOnly(const std::string& t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ThydroForm::ThydroForm(QWidget* owner, int type) : plat::ModalForm(owner), scaleType(type) {
  setObjectName("hydroForm");
  setWindowTitle("Kyte-Doolittle Hydrophobicity plot");
  // The object survives its own closing, so tablePath and the boxes can still be read afterwards.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(276, 138);
  scaleTitle = hydro::scaleTitle(type);
  degapCheck = new QCheckBox("Perform Degapped", this);
  degapCheck->setObjectName("degapCheck");
  degapCheck->setGeometry(16, 8, 200, 20);
  Label1 = new QLabel("Window Size:", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 40, 90, 20);
  winBox = new QLineEdit("13", this);
  winBox->setObjectName("winBox");
  winBox->setGeometry(110, 38, 50, 22);
  rLabel = new QLabel("Rotation angle", this);
  rLabel->setObjectName("rLabel");
  rLabel->setGeometry(16, 70, 90, 20);
  rBox = new QLineEdit("100.0", this);
  rBox->setObjectName("rBox");
  rBox->setGeometry(110, 68, 50, 22);
  rLabel->hide();
  rBox->hide();
  Button1 = new QPushButton("Run Plot", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(180, 30, 80, 26);
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(180, 66, 80, 26);
  // Only types 7 and 8 take an angle; for the others the box stays hidden and its text is not
  // parsed.
  if (type == 7 || type == 8) {
    rLabel->show();
    rBox->show();
    rBox->setText("100");
  }
  // From type 7 up gaps always go: the ticked box is what plotProfiles reads, and disabling it
  // stops the user from clearing it.
  if (type >= 7) {
    degapCheck->setChecked(true);
    degapCheck->setEnabled(false);
  }
  // plotProfiles throws on an unreadable angle, and Qt does not support exceptions leaving a slot,
  // so the clicks run through plat::guard.
  connect(Button1, &QPushButton::clicked, this, [this] { plat::guard([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { plat::guard([this] { Button2Click(); }); });
}

void ThydroForm::Button2Click() { reject(); }

// Checks only that the text is a number. The upper limit depends on the sequence lengths, so each
// route tests the range itself. Up to nine digits fit an int and stoi cannot overflow;
// "1234567890" becomes 1000000000.
bool ThydroForm::readWindow() {
  const std::string t = plat::toDocText(winBox->text());
  if (!digitsOnly(t)) {
    plat::showMessage("Invalid number for window size");
    return false;
  }
  // Digits only: an overlong number is simply too large.
  windowSize = t.empty() ? 0 : t.size() > 9 ? 1000000000 : std::stoi(t);
  return true;
}

void ThydroForm::Button1Click() {
  if (!readWindow()) return;
  if (scaleType == 9)
    WriteMomentMatrix();
  else
    plotProfiles();
}

void ThydroForm::plotProfiles() {
  plat::BusyCursor busy;
  std::vector<Row> rows = source.rows ? source.rows() : std::vector<Row>{};
  // Returns pointers into rows, so a result is valid only until rows is assigned again.
  auto taken = [&rows] {
    std::vector<const Row*> out;
    for (const Row& r : rows)
      if (r.selected && r.residueClass == 0) out.push_back(&r);
    return out;
  };
  std::vector<const Row*> seqs = taken();
  // With nothing selected the whole alignment is taken. The selection flags sit in the copied
  // rows, so these must be fetched again, and seqs rebuilt at once because its old pointers died
  // with the old rows.
  if (seqs.empty() && source.selectAll) {
    source.selectAll();
    rows = source.rows ? source.rows() : std::vector<Row>{};
    seqs = taken();
  }
  if (seqs.empty()) {
    accept();
    return;
  }
  // The chart keeps at most this many curves.
  if (int(seqs.size()) > hydro::kMaxSeries) {
    plat::showMessage(std::to_string(seqs.size()) + " protein sequences are selected; at most " +
                      std::to_string(hydro::kMaxSeries) + " can be plotted");
    accept();
    return;
  }
  const bool degapped = degapCheck->isChecked();
  std::vector<TcForm::Profile> profiles;
  // The texts as they are unless gaps must go: no copy of a long ungapped protein.
  std::vector<std::string> degappedTexts;
  std::vector<std::string_view> texts;
  profiles.reserve(seqs.size());
  degappedTexts.reserve(seqs.size());  // never reallocated: texts point into it
  texts.reserve(seqs.size());
  // -1 marks that no length has been seen yet. The shortest length limits the window, the longest
  // sets the position axis.
  int longest = 0, longestSeries = 0, shortest = -1;
  for (const Row* r : seqs) {
    TcForm::Profile p;
    p.title = r->title;
    std::string_view text = r->text;
    if (degapped && text.find_first_of("-~.") != std::string_view::npos)
      text = degappedTexts.emplace_back(hydro::degap(text));
    p.length = int(text.size());
    // The strict comparison keeps the first of equal lengths: 120, 300, 300 gives series 1.
    if (p.length > longest) {
      longest = p.length;
      longestSeries = int(profiles.size());
    }
    shortest = shortest < 0 ? p.length : std::min(shortest, p.length);
    p.color = hydro::seriesColor(int(profiles.size()));
    profiles.push_back(std::move(p));
    texts.push_back(text);
  }
  // A window of 0 divided by zero, and one longer than a sequence leaves it no curve.
  if (windowSize < 1 || windowSize > shortest) {
    // Returns without accept, so the user can correct the size. An empty sequence makes shortest
    // 0, and then no window size passes.
    plat::showMessage("The window size must be at least 1 and at most " + std::to_string(shortest) +
                      ", the length of the shortest sequence");
    return;
  }
  const int w = windowSize;
  double angle = 100;
  if (scaleType == 7 || scaleType == 8) {
    const std::string t = plat::toDocText(rBox->text());
    const auto v = plat::parseDouble(plat::trim(t), source.decimalSeparator);
    // Thrown before the chart is created, so a bad angle leaves no half-built window behind.
    if (!v) throw plat::Error("'" + t + "' is not a valid floating point value");
    angle = *v;
  }
  const hydro::ScaleTable& table = hydro::scaleTable(scaleType);
  // Starting both at 0 keeps the zero line inside the axis: values from 0.4 to 2.1 give an axis
  // from -0.5 to 2.6.
  double largest = 0, smallest = 0;
  // The values are worked out straight into the storage the curves keep.
  plat::ValueArena arena;
  for (size_t i = 0; i < profiles.size(); ++i) {
    TcForm::Profile& p = profiles[i];
    const std::string_view text = texts[i];
    if (scaleType == 8) {
      p.values = hydro::meanMomentProfile(text, table, w, angle);
    } else {
      p.values = arena.take(text.size() + 1);
      if (scaleType == 7)
        hydro::momentProfile(text, table, w, angle, p.values);
      else
        hydro::windowMean(text, table, w, p.values);
    }
    for (double v : p.values) {
      largest = std::max(largest, v);
      smallest = std::min(smallest, v);
    }
  }

  auto* chart = new TcForm(nullptr, source.chartHost);
  chart->setWindowTitle(plat::fromDocText(scaleTitle + " Profile"));
  // Takes the last 15 characters of the scale title. The title must have at least that many, or
  // the start position wraps round and substr throws.
  std::string left = "Mean " + scaleTitle.substr(scaleTitle.size() - 15);
  const std::string angleText = plat::toDocText(rBox->text());
  if (scaleType == 7) left = "Hydrophobic Moment: Angle = " + angleText;
  if (scaleType == 8) left = "Mean Hydrophobic Moment: Angle = " + angleText;
  chart->graphTitle = scaleTitle + " Profile\nScan-window size = " + std::to_string(w);
  chart->bottomCaption = "Position";
  chart->leftCaption = left;
  plat::Chart& c = chart->chart();
  c.left.automatic = false;
  c.left.minimum = smallest - 0.5;
  c.left.maximum = largest + 0.5;
  // Gives about eight steps, cut to one decimal: an axis from -2.5 to 3.5 spans 6, 1.25 * 6 is
  // 7.5, cut to 7, so the step is 0.7. The span is at least 1, so the step never falls below 0.1.
  c.left.increment = int(1.25 * (c.left.maximum - c.left.minimum)) * 0.1;
  c.bottom.automatic = false;
  c.bottom.minimum = 0;
  c.bottom.maximum = longest;
  // One label for every 25 pixels, the step rounded down to a multiple of 5: 600 pixels give 24
  // slots, and 530 residues give 22, then 20. A chart narrower than 25 pixels has no slot and must
  // not reach the division.
  const int labelSlots = chart->Chart1->width() / 25;
  if (labelSlots > 0) {
    const int k = longest / labelSlots;
    c.bottom.increment = k - k % 5;
  }
  chart->seriesCount = int(profiles.size());
  chart->pointCount = longest;
  chart->zeroSeries = longestSeries;
  chart->laidOut = true;
  chart->profileMode = true;
  chart->seriesTitles.clear();
  // The titles are copied here because PlotProfiles is given the profiles by move, after which the
  // local vector must not be read.
  for (const TcForm::Profile& p : profiles) chart->seriesTitles.push_back(p.title);
  chart->PlotProfiles(chart->graphTitle, chart->bottomCaption, chart->seriesCount, chart->leftCaption, std::move(profiles), w);
  chart->colorCheck->hide();
  for (QWidget* l : {static_cast<QWidget*>(chart->xPosLabel), static_cast<QWidget*>(chart->yPosLabel),
                     static_cast<QWidget*>(chart->valLabel), static_cast<QWidget*>(chart->legendButton)})
    l->show();
  if (source.chartOpened) source.chartOpened(chart);
  accept();
}

void ThydroForm::WriteMomentMatrix() {
  plat::BusyCursor busy;
  const std::vector<Row> rows = source.rows ? source.rows() : std::vector<Row>{};
  // The first selected sequence: selected mask rows beside it are not sequences.
  const Row* row = nullptr;
  for (const Row& r : rows)
    if (r.selected && r.residueClass < 2) {
      row = &r;
      break;
    }
  if (!row) {
    accept();
    return;
  }
  // Gaps go whatever the check box says. A sequence of gaps alone leaves n at 0, and every window
  // size is then refused.
  const std::string text = hydro::degap(row->text);
  const int n = int(text.size());
  if (windowSize < 1 || windowSize > n) {
    plat::showMessage("The window size must be at least 1 and at most " + std::to_string(n) +
                      ", the length of the sequence");
    return;
  }
  const auto matrix = hydro::momentMatrix(text, hydro::scaleTable(9), windowSize);
  const std::string table = hydro::momentMatrixTable(row->title, windowSize, matrix, source.decimalSeparator);
  // A file of this run's own in the private temp folder: the program folder is often not
  // writable, and another instance would share a fixed name there.
  std::string folder = plat::privateTempFolder(source.tempDir);
  QTemporaryFile file(QString::fromStdString(plat::joinPath(folder, "~hydroXXXXXX.tmp")));
  // The file has to outlive this object, since its path is handed on and kept in tablePath.
  file.setAutoRemove(false);
  // The order matters: an empty folder is refused before a file is created, a short write counts
  // as failure, and flush brings out errors still held in the buffer.
  if (folder.empty() || !file.open() || file.write(table.data(), qint64(table.size())) != qint64(table.size()) ||
      !file.flush()) {
    plat::showMessage("Error: the moment matrix could not be written to " + folder);
    accept();
    return;
  }
  tablePath = file.fileName().toStdString();
  // Closed before the path is handed over, so the reader finds the complete table.
  file.close();
  hide();
  if (source.openFileByContent) source.openFileByContent(tablePath);
  accept();
}
