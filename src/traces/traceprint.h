#pragma once
// Printing a whole trace and copying one of its pages as a picture: what the trace window and
// the contig's trace panel share. Each window says what it prints (fonts, scales, the curves
// and colours); the layout, the walk and the failure reports are here.
#include "traces/tracepage.h"

#include <functional>
#include <string>

class QImage;
class QWidget;

namespace traces {

struct TracePrintJob {
  PageFonts fonts;
  double xScale = 1, yScale = 1;
  int32_t traceMax = 0;
  uint32_t pointCount = 0;
  std::string name;  // the file name the job and the picture carry
  std::string folderOf;  // the trace file: a PDF file goes beside it
  double screenDpiX = 96, screenDpiY = 96;
  std::function<PageSource()> source;
};

// The screen resolution of the shown trace image (a probe image's while there is none).
double screenDpi(const QImage& shown, bool across);

// Traces print across the page: landscape the first time a window prints (prepared is the
// window's own flag), until the user chooses otherwise.
void prepareLandscape(bool& prepared);
// The print dialog offering the pages the job has as it would print now; the job when confirmed.
void printWithDialog(QWidget* parent, const TracePrintJob& job);
// The job on the printer; a failure is reported ("There was a problem printing").
void printTrace(const TracePrintJob& job);
// Asks which page and copies it to the clipboard as a picture at screen resolution.
void copyPageAsPicture(QWidget* parent, const TracePrintJob& job);

}  // namespace traces
