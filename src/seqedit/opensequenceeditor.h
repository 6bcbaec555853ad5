#pragma once
// Opens a single-sequence editor for an alignment window: record -1 composes a new
// sequence; atCursor starts at the window's cursor column.
class TAlignForm;
class TEditSeq;

namespace seqedit {
TEditSeq* openSequenceEditor(TAlignForm& owner, int record, bool atCursor);
}
