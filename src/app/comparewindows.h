#pragma once
// The text windows that the alignment window's comparison commands open: the summary of
// two sequences and the identity matrix report.
class TAlignMainForm;

void installCompareWindows(TAlignMainForm* main);
