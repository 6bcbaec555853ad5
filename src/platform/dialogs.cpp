#include "platform/dialogs.h"

#include "platform/text.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace plat {

namespace {

QString toQtFilter(const std::string& filter, int index, QString* selected) {
  // "Name|pattern|Name|pattern" -> "Name (patterns);;..."; the name usually shows the pattern already.
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    QString pats = parts[i + 1];
    pats.replace(';', ' ');
    QString entry = name.contains('(') ? name.left(name.indexOf('(')).trimmed() + " (" + pats + ")"
                                       : name + " (" + pats + ")";
    out << entry;
  }
  if (selected && index >= 1 && index <= out.size()) *selected = out[index - 1];
  return out.join(";;");
}

int filterIndexOf(const std::string& filter, const QString& chosen) {
  QString dummy;
  QStringList entries = toQtFilter(filter, 0, &dummy).split(";;");
  int i = int(entries.indexOf(chosen));
  return i < 0 ? 1 : i + 1;
}

class QtDialogs final : public Dialogs {
 public:
  Button message(const MessageRequest& r) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.caption.empty() ? QApplication::applicationName() : fromCp1252(r.caption));
    box.setText(fromCp1252(r.text));
    switch (r.icon) {
      case Icon::Information: box.setIcon(QMessageBox::Information); break;
      case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
      case Icon::Error: box.setIcon(QMessageBox::Critical); break;
      case Icon::Question: box.setIcon(QMessageBox::Question); break;
      case Icon::None: break;
    }
    struct Map { Button ours; QMessageBox::StandardButton qt; };
    static const Map map[] = {{Ok, QMessageBox::Ok},       {Cancel, QMessageBox::Cancel},
                              {Yes, QMessageBox::Yes},     {No, QMessageBox::No},
                              {Abort, QMessageBox::Abort}, {Retry, QMessageBox::Retry},
                              {Ignore, QMessageBox::Ignore}, {YesToAll, QMessageBox::YesToAll},
                              {NoToAll, QMessageBox::NoToAll}};
    QMessageBox::StandardButtons qb;
    for (auto m : map)
      if (r.buttons & m.ours) qb |= m.qt;
    if (!qb) qb = QMessageBox::Ok;
    box.setStandardButtons(qb);
    auto res = QMessageBox::StandardButton(box.exec());
    for (auto m : map)
      if (m.qt == res) return m.ours;
    return (r.buttons & Cancel) ? Cancel : ((r.buttons & No) ? No : Ok);
  }

  FileAnswer openFile(const FileRequest& r) override {
    QString selected;
    QString filter = toQtFilter(r.filter, r.filterIndex, &selected);
    QString start = QString::fromStdString(r.initialDir.empty() ? r.fileName : r.initialDir + "/" + r.fileName);
    FileAnswer a;
    QStringList files;
    if (r.multiSelect)
      files = QFileDialog::getOpenFileNames(QApplication::activeWindow(), fromCp1252(r.title), start, filter, &selected);
    else {
      QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), fromCp1252(r.title), start, filter, &selected);
      if (!f.isEmpty()) files << f;
    }
    for (const auto& f : files) a.files.push_back(f.toStdString());
    a.filterIndex = filterIndexOf(r.filter, selected);
    return a;
  }

  FileAnswer saveFile(const FileRequest& r) override {
    QString selected;
    QString filter = toQtFilter(r.filter, r.filterIndex, &selected);
    QString start = QString::fromStdString(r.initialDir.empty() ? r.fileName : r.initialDir + "/" + r.fileName);
    FileAnswer a;
    QString f = QFileDialog::getSaveFileName(QApplication::activeWindow(), fromCp1252(r.title), start, filter, &selected);
    if (!f.isEmpty()) {
      std::string name = f.toStdString();
      if (!r.defaultExt.empty() && name.find('.', name.find_last_of('/') + 1) == std::string::npos)
        name += "." + r.defaultExt;
      a.files.push_back(name);
    }
    a.filterIndex = filterIndexOf(r.filter, selected);
    return a;
  }

  std::optional<std::string> selectFolder(const std::string& caption, const std::string& start) override {
    QString d = QFileDialog::getExistingDirectory(QApplication::activeWindow(), fromCp1252(caption),
                                                  QString::fromStdString(start));
    if (d.isEmpty()) return std::nullopt;
    return d.toStdString();
  }

  std::optional<unsigned> chooseColor(unsigned initial) override {
    QColor c = QColorDialog::getColor(QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)),
                                      QApplication::activeWindow());
    if (!c.isValid()) return std::nullopt;
    return unsigned(c.red()) | (unsigned(c.green()) << 8) | (unsigned(c.blue()) << 16);
  }
};

QtDialogs gQtDialogs;
Dialogs* gCurrent = nullptr;

}  // namespace

Dialogs& dialogs() { return gCurrent ? *gCurrent : gQtDialogs; }
void setDialogs(Dialogs* d) { gCurrent = d; }
Dialogs* dialogsOverride() { return gCurrent; }

void showMessage(const std::string& text) { dialogs().message({text, "", Ok, Icon::None}); }

Button messageBox(const std::string& text, const std::string& caption, Buttons buttons, Icon icon) {
  return dialogs().message({text, caption, buttons, icon});
}

}  // namespace plat
