#pragma once
// The one printer of the program. With no printer installed, or when the user asks for a
// file, output goes to a PDF file; tests choose the file through a scripted print dialog.
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class QImage;
class QPainter;
class QPdfWriter;
class QPrinter;
class QTextDocument;
class QWidget;

namespace plat {

class Printer {
 public:
  static Printer& get();
  // The printer's resolution in dots per inch until something changes it.
  static constexpr int kDefaultResolution = 1200;
  // Loads the print system on a side thread, once, so that the first print does not wait
  // for it. Called at start-up.
  static void warmUp();

  // The printer device, made on first use: making it loads the print system.
  QPrinter& device();
  // Installed printers (empty on a machine without any).
  static bool printersInstalled();

  // The print dialog: a printer chooser when printers are installed, else a save dialog
  // for a PDF file ("Print to PDF"). pageCount > 0 offers a page range up to that page.
  // False when cancelled.
  bool choose(QWidget* parent = nullptr, int pageCount = 0);
  // The printer set-up dialog: paper size, orientation and margins of the chosen printer.
  // False when cancelled.
  bool setup(QWidget* parent = nullptr);
  // The pages (0-based, first and last) of a job of pageCount pages that the print dialog
  // asked for: all of them unless a page range was chosen.
  std::pair<int, int> pagesToPrint(int pageCount) const;
  // Output to this PDF file from now on.
  void setPdfFile(const std::string& path);
  std::string pdfFile() const;

  // Prints a whole text document, paginated, with the job title.
  bool printDocument(const QTextDocument& doc, const std::string& title);

  // One page with a window's image at its screen size (screenDpi), reduced to fit the page.
  bool printImage(const QImage& image, const std::string& title, int screenDpi);

  // Free drawing: begin a job, draw page after page, end it.
  bool beginDoc(const std::string& title);
  QPainter& painter();
  bool newPage();
  bool endDoc();
  bool printing() const;
  QRect pageRect();  // printable area in device pixels
  int resolution() const;  // dots per inch

  // Tests replace the print dialog: the function plays the user (for example setPdfFile)
  // and returns false for Cancel. An empty function restores the real dialog.
  using DialogScript = std::function<bool(Printer&)>;
  static void setDialogScript(DialogScript script);
  // The same for the set-up dialog.
  static void setSetupScript(DialogScript script);

  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer();

 private:
  Printer();
  // Until the device is needed, a chosen PDF file waits here and a job to it is written by
  // Qt's PDF writer, which makes the same file without the print system.
  std::string pdfFile_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace plat
