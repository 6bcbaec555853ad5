#pragma once
// "Join two contigs together": where each of two contig rows is cut, with a cartoon of both,
// the order of the pieces and what becomes of the overlap. The numbers and the join itself
// are contigjoin's; this form shows them and runs the join on OK.
#include "contigwin/contigjoin.h"
#include "platform/forms.h"

#include <QImage>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TcontigAlignForm;

class TjoinContigsForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TjoinContigsForm(QWidget* owner = nullptr);

  static constexpr int kCartoonWidth = 561, kCartoonHeight = 62;

  QLabel* cartoon;
  QGroupBox* GroupBox1;
  QRadioButton* fbseCheck;
  QRadioButton* sbfeCheck;
  QGroupBox* GroupBox2;
  QRadioButton* overlapIncludeCheck;
  QRadioButton* overlapExcludeCheck;
  QLineEdit *seq1AlignPosBox, *seq1TruePosBox, *seq2AlignPosBox, *seq2TruePosBox;
  QPushButton* OK;
  QPushButton* Cancel;

  TcontigAlignForm* contigWindow = nullptr;
  // Rows, counts, order, overlap mode, position maps and lengths.
  contigjoin::JoinPlan plan;
  bool updating = true;  // the form fills itself: the radio buttons do not redraw
  contigjoin::Outcome outcome = contigjoin::Outcome::Declined;
  int joinedRow = -1;
  // The cartoon as last drawn.
  QImage picture;

  void PrepareJoin();
  void ShowJoinPositions();
  void JoinContigs();

  void fbseCheckClick();
  void sbfeCheckClick();
  void overlapIncludeCheckClick();
  void overlapExcludeCheckClick();
  void OKClick();
  void CancelClick();

 public slots:
  void reject() override;
};
