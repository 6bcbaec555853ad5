#pragma once
// "Adjust trace alignment to contig": two shifts, for a read's padded start and end.
#include "contig/contigrow.h"
#include "platform/forms.h"

class QLineEdit;
class QPushButton;

namespace tracereview {

class TtraceAdjustForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TtraceAdjustForm(QWidget* owner = nullptr);
  QLineEdit *adjustStartBox = nullptr, *adjustEndBox = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
};

// Adds the shifts to the padded start and end of one read (read >= 0) or of every read of
// the row (read -1). Refuses, changing nothing, when a result would not fit the fields.
bool adjustPlacements(contig::seqStruct& row, int read, int32_t startShift, int32_t endShift);

}  // namespace tracereview
