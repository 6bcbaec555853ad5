/*
 * Hands a row's residues and features on to contig's feature moves, after making shifts of
 * consensus rows or of fewer than one column do nothing.
 */
#include "aligneditor/model/annotations.h"

#include <algorithm>

namespace aledit {

void shiftAnnotations(docs::seqStruct& rec, int kind, int n, int c) {
  if (rec.consensusRow || n <= 0) return;
  contig::shiftFeatureColumns(rec.annotations, kind, n, c);
}

void truePosFromAlignPos(docs::seqStruct& rec) {
  contig::featureTrueFromColumns(rec.data.residues.view(), rec.annotations);
}

void alignPosFromTruePos(docs::seqStruct& rec) {
  contig::featureColumnsFromTrue(rec.data.residues.view(), rec.annotations);
}

}  // namespace aledit
