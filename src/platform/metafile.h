#pragma once
// A recorded picture: a paint device whose drawing calls are kept, so the same drawing
// can be written as an enhanced metafile (our own writer) and replayed as SVG or PNG.
// Fonts measure as on the reference device (the screen) whose resolution it is given.
#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;

namespace plat {

class Metafile : public QPaintDevice {
 public:
  // A picture of size device pixels at dpiX × dpiY; opaque pictures have a white background.
  Metafile(QSize size, int dpiX, int dpiY, bool opaque = true);
  ~Metafile() override;

  QSize size() const;
  int dpiX() const;
  int dpiY() const;
  bool opaque() const;
  // The metafile's description: the program that made it and the picture's name.
  void setDescription(const QString& application, const QString& picture);
  // The reference device's size in pixels (the screen); its millimetres follow from the
  // resolution. Without one the picture's own size is used.
  void setReferenceSize(QSize pixels);
  // The size of one printer page at screen resolution: the page's whole inches, each as
  // many pixels as the screen has per inch.
  static QSize pageAtScreenResolution(QSize printerPixels, int printerDpiX, int printerDpiY, int screenDpiX,
                                      int screenDpiY);
  // Drawing calls kept so far (each primitive the painter handed over counts once).
  int recordCount() const;

  QByteArray toEmf() const;  // EMF records, header to EOF
  // A plain Windows metafile of the same drawing: placeable header, 16-bit records, text
  // in code page 1252.
  QByteArray toWmf() const;
  QByteArray toSvg() const;
  QImage toImage() const;        // replayed at its own size
  void replay(QPainter& p) const;
  // The clipboard gets image/x-emf with SVG and PNG beside it.
  void copyToClipboard() const;

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric m) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace plat
