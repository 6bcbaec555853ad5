/*
 * Shows a planned join of two contig rows as four numbers and a small picture, and carries the
 * join out when the user confirms. contigWindow has to be set before PrepareJoin, since the
 * document is reached through that pointer. contigjoin fills plan; a radio button then changes one
 * field of it, and ShowJoinPositions computes the positions again and redraws. OK joins with that
 * same plan and closes with mrOk whatever came of it, so whether the contigs were joined is read
 * from outcome, not from the result code.
 */
#include "contigwin/TjoinContigsForm.h"

#include "contigwin/TcontigAlignForm.h"
#include "platform/app.h"
#include "platform/errors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kRed = qRgb(255, 0, 0);

// A pen line as the Windows one draws it: from the first point, the last one left out.
void line(QImage& img, int x0, int y0, int x1, int y1) {
  const int dx = x1 - x0, dy = y1 - y0;
  // One pixel for each step of the longer axis. When both ends coincide n is 0, the loop does not
  // run and the divisions by 2 * n are not reached.
  const int n = std::max(std::abs(dx), std::abs(dy));
  for (int i = 0; i < n; ++i) {
    // Adding or subtracting n before dividing by 2 * n rounds to the nearest pixel, as integer
    // division alone cuts toward zero. From (0,0) to (1,8) n is 8 and x is (2i + 8) / 16: steps 0
    // to 3 stay at x 0, steps 4 to 7 go to x 1, while y runs from 0 to 7.
    const int x = x0 + (2 * i * dx + (dx >= 0 ? n : -n)) / (2 * n);
    const int y = y0 + (2 * i * dy + (dy >= 0 ? n : -n)) / (2 * n);
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixel(x, y, kRed);
  }
}

// Paints columns x0 to x1 - 1 and lines y0 to y1 - 1, cut to the image; an empty or reversed range
// paints nothing.
void fill(QImage& img, int x0, int x1, int y0, int y1) {
  for (int y = std::max(y0, 0); y < std::min(y1, img.height()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.width()); ++x) img.setPixel(x, y, kSilver);
}

}  // namespace

TjoinContigsForm::TjoinContigsForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("joinContigsForm"));
  setWindowTitle(QStringLiteral("Join two contigs together"));
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  cartoon = static_cast<QLabel*>(named(new QLabel(this), "cartoon"));
  cartoon->setFixedSize(kCartoonWidth, kCartoonHeight);
  GroupBox1 = static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("Link contigs together:"), this), "GroupBox1"));
  fbseCheck = static_cast<QRadioButton*>(
      named(new QRadioButton(QStringLiteral("Beginning = first sequence, end = second sequence"), GroupBox1), "fbseCheck"));
  sbfeCheck = static_cast<QRadioButton*>(
      named(new QRadioButton(QStringLiteral("Beginning = second sequence, end = first sequence"), GroupBox1), "sbfeCheck"));
  auto* v1 = new QVBoxLayout(GroupBox1);
  v1->addWidget(fbseCheck);
  v1->addWidget(sbfeCheck);
  // Radio buttons exclude one another within one parent, so a group box of its own keeps the
  // overlap choice independent of the order choice.
  GroupBox2 = static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("Overlapping region:"), this), "GroupBox2"));
  overlapIncludeCheck = static_cast<QRadioButton*>(
      named(new QRadioButton(QStringLiteral("Overlapping region is included"), GroupBox2), "overlapIncludeCheck"));
  overlapExcludeCheck = static_cast<QRadioButton*>(named(
      new QRadioButton(QStringLiteral("Overlapping region is excluded (convert to '?')"), GroupBox2), "overlapExcludeCheck"));
  overlapIncludeCheck->setChecked(true);
  auto* v2 = new QVBoxLayout(GroupBox2);
  v2->addWidget(overlapIncludeCheck);
  v2->addWidget(overlapExcludeCheck);
  auto box = [&](const char* name) {
    auto* e = static_cast<QLineEdit*>(named(new QLineEdit(this), name));
    e->setReadOnly(true);
    return e;
  };
  seq1AlignPosBox = box("seq1AlignPosBox");
  seq1TruePosBox = box("seq1TruePosBox");
  seq2AlignPosBox = box("seq2AlignPosBox");
  seq2TruePosBox = box("seq2TruePosBox");
  OK = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("OK"), this), "OK"));
  Cancel = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Cancel"), this), "Cancel"));

  auto* g = new QGridLayout(this);
  g->addWidget(cartoon, 0, 0, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Alignment position"), this), 1, 1);
  g->addWidget(new QLabel(QStringLiteral("True position"), this), 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Sequence 1"), this), 2, 0);
  g->addWidget(seq1AlignPosBox, 2, 1);
  g->addWidget(seq1TruePosBox, 2, 2);
  g->addWidget(new QLabel(QStringLiteral("Sequence 2"), this), 3, 0);
  g->addWidget(seq2AlignPosBox, 3, 1);
  g->addWidget(seq2TruePosBox, 3, 2);
  g->addWidget(GroupBox1, 4, 0, 1, 3);
  g->addWidget(GroupBox2, 5, 0, 1, 3);
  g->addWidget(OK, 6, 1);
  g->addWidget(Cancel, 6, 2);

  // Qt emits clicked for the user's action but not for setChecked, so filling the buttons in code
  // does not run these handlers.
  connect(fbseCheck, &QRadioButton::clicked, this, [this] { fbseCheckClick(); });
  connect(sbfeCheck, &QRadioButton::clicked, this, [this] { sbfeCheckClick(); });
  connect(overlapIncludeCheck, &QRadioButton::clicked, this, [this] { overlapIncludeCheckClick(); });
  connect(overlapExcludeCheck, &QRadioButton::clicked, this, [this] { overlapExcludeCheckClick(); });
  connect(OK, &QPushButton::clicked, this, [this] { plat::guard([this] { OKClick(); }); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  picture = QImage(kCartoonWidth, kCartoonHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
}

void TjoinContigsForm::PrepareJoin() {
  updating = true;
  contigjoin::prepareJoin(contigWindow->doc, plan);
  // Qt refuses to uncheck the checked button of an exclusive pair, so exclusion is off while both
  // states are set from plan. A joinOrder other than 1 or 2 leaves both unchecked.
  fbseCheck->setAutoExclusive(false);
  sbfeCheck->setAutoExclusive(false);
  fbseCheck->setChecked(plan.joinOrder == 1);
  sbfeCheck->setChecked(plan.joinOrder == 2);
  fbseCheck->setAutoExclusive(true);
  sbfeCheck->setAutoExclusive(true);
  ShowJoinPositions();
  updating = false;
}

void TjoinContigsForm::ShowJoinPositions() {
  const contig::ContigDocument& doc = contigWindow->doc;
  // joinPositions writes into plan, so the text boxes and the bars below both follow the order and
  // overlap mode as they now stand.
  contigjoin::joinPositions(doc, plan);
  const contigjoin::Positions p = contigjoin::shownPositions(plan);
  seq1AlignPosBox->setText(QString::number(p.seq1Align));
  seq1TruePosBox->setText(QString::number(p.seq1True));
  seq2AlignPosBox->setText(QString::number(p.seq2Align));
  seq2TruePosBox->setText(QString::number(p.seq2True));

  // Both rows across the same width, each scaled by its own length.
  picture.fill(Qt::white);
  const double W = kCartoonWidth - 10;
  // Maps a column to a pixel with a margin of 5 on either side: W is 551, so column 0 gives 5, the
  // last column of a row gives 556, and column 100 of 200 gives 280. A row of length 0 maps to 5
  // without dividing.
  auto x = [W](int col, int len) { return len > 0 ? int(double(col) / len * W + 5) : 5; };
  fill(picture, x(plan.firstStartCol, plan.firstLength), x(plan.firstEndCol, plan.firstLength), 10, 25);
  fill(picture, x(plan.secondStartCol, plan.secondLength), x(plan.secondEndCol, plan.secondLength), 30, 45);
  auto marks = [&](int row, int y) {
    const auto text = doc.row(row).seqData.sequence.view();
    if (text.empty()) return;
    // The position is kept as a double because a step can be less than a pixel: 1102 characters
    // give 0.5, so two neighbours share a column.
    const double step = W / double(text.size());
    double px = 5.0;
    for (char c : text) {
      const int xi = int(px);
      // A gap is a single dot on the middle line; a base is a tick from y - 4 to y + 3, as line
      // leaves out its end point.
      if (contig::isGapChar(c)) line(picture, xi, y, xi + 1, y);
      else line(picture, xi, y - 4, xi + 1, y + 4);
      px += step;
    }
  };
  marks(plan.firstRow, 18);
  marks(plan.secondRow, 38);
  cartoon->setPixmap(QPixmap::fromImage(picture));
}

void TjoinContigsForm::JoinContigs() {
  outcome = contigjoin::joinContigs(contigWindow->doc, plan, &joinedRow);
  // The window is brought up to date only after a real join; any other outcome leaves it alone.
  if (outcome == contigjoin::Outcome::Joined) contigWindow->afterJoin(joinedRow);
}

void TjoinContigsForm::fbseCheckClick() {
  plan.joinOrder = 1;
  if (!updating) ShowJoinPositions();
}

void TjoinContigsForm::sbfeCheckClick() {
  plan.joinOrder = 2;
  if (!updating) ShowJoinPositions();
}

void TjoinContigsForm::overlapIncludeCheckClick() {
  plan.includeOverlap = true;
  if (!updating) ShowJoinPositions();
}

void TjoinContigsForm::overlapExcludeCheckClick() {
  plan.includeOverlap = false;
  if (!updating) ShowJoinPositions();
}

void TjoinContigsForm::OKClick() {
  // The form goes off the screen, and pending events are handled, before the join starts, so it
  // does not stand there while the work runs.
  hide();
  plat::processMessages();
  {
    // The inner block ends the busy cursor before done closes the form.
    plat::BusyCursor busy;
    JoinContigs();
  }
  done(plat::mrOk);
}

void TjoinContigsForm::CancelClick() { done(plat::mrCancel); }

// A dismissal through reject thus ends with the same mrCancel as the Cancel button.
void TjoinContigsForm::reject() { CancelClick(); }
