#pragma once
// What the picture windows (charts, plots, the helical wheel, the maps and the traces) share
// around their picture: the menu bar over the window, the window's place in the main frame,
// the print job, and the picture on the clipboard or encoded for a file. What a window draws,
// its texts and the formats it offers stay the window's own.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QWidget>
#include <functional>
#include <string>

class QMenuBar;
class QMouseEvent;
class QPainter;
class QString;
class QVBoxLayout;

namespace plat {

class Printer;

// The picture control of a picture window: shows its own picture, or the one source gives,
// at its top left or stretched over the control, and hands the mouse to the window.
class PictureControl : public QWidget {
  Q_OBJECT
 public:
  PictureControl(QWidget* parent, const char* name);
  QImage picture;
  std::function<const QImage&()> source;  // when set, shown instead of picture
  bool stretched = false;
  // The window's handlers; each runs guarded.
  std::function<void(QMouseEvent*)> pressed, released, moved, doubleClicked;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// The window's layout, without margins or spacing, under a menu bar of its own (drawn in the
// window, not the desktop's) named barName.
QVBoxLayout* menuBarLayout(QWidget* form, QMenuBar*& bar, const char* barName = "MainMenu");

// Hands a child window to the main frame through addChild, maximised when hasActiveChild is
// given and says no other child is active; without a frame the window shows on its own.
void placeInFrame(QWidget* form, const std::function<void(QWidget*)>& addChild,
                  const std::function<bool()>& hasActiveChild = {});

// Makes palette (a small tool window: tools, read-outs) a palette of owner: a tool window
// that stands over the program's own windows only, never over other programs, and hides
// while another child window of the frame is active, coming back with owner. Called again
// with another owner, the palette moves to that one (a palette shared by windows of a kind).
void keepPaletteWith(QWidget* palette, QWidget* owner);

// One job on the chosen printer: begun under the title, drawn, ended. A drawing that fails
// ends the job before the failure goes on. False when the printer did not finish the job.
bool printJob(const std::string& title, const std::function<void(Printer&)>& draw);

// The screen's logical resolution across (96 without a screen).
int screenDpi();
// The picture as a bitmap on the clipboard.
void copyBitmap(const QImage& picture);
// A picture of the size drawn by draw at dpi, on the clipboard as a metafile with its
// creator and description.
void copyMetafile(QSize size, int dpiX, int dpiY, const QString& creator, const QString& description,
                  const std::function<void(QPainter&)>& draw);
// The image encoded in a file format ("BMP", "PNG").
QByteArray encodeImage(const QImage& image, const char* format);
// A picture file's bytes written in place of the file; false after a message naming the
// file and the reason.
bool writePictureFile(const std::string& file, const QByteArray& bytes);

}  // namespace plat
