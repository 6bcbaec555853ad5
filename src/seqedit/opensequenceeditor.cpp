/*
 * Chooses how an editor opens; a negative record is tested first, so atCursor has no effect then.
 */
#include "seqedit/opensequenceeditor.h"

#include "seqedit/TEditSeq.h"

namespace seqedit {

TEditSeq* openSequenceEditor(TAlignForm& owner, int record, bool atCursor) {
  if (record < 0) return TEditSeq::OpenNew(owner);
  if (atCursor) return TEditSeq::OpenAtCursor(owner);
  return TEditSeq::OpenRecord(owner, record);
}

}  // namespace seqedit
