// Every sample file of Biopython's test suite (files nobody here wrote) opened by content:
// each opens or is refused with a message, never crashes (the test build runs under the
// address and undefined-behaviour sanitizers), and the program stays usable after it.
#include "mainframe_fixture.h"

#include "aligneditor/TAlignForm.h"
#include "platform/dialogs.h"
#include "platform/forms.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Answers every question with its last button (Cancel, No) and cancels every form and file
// dialog: the user declines whatever the program asks.
struct Declining : plat::Dialogs, plat::ModalDriver {
  plat::Dialogs* previousDialogs = plat::dialogsOverride();
  plat::ModalDriver* previousDriver = plat::modalDriver();
  int asked = 0;
  Declining() {
    plat::setDialogs(this);
    plat::setModalDriver(this);
  }
  ~Declining() override {
    plat::setDialogs(previousDialogs);
    plat::setModalDriver(previousDriver);
  }
  plat::Button message(const plat::MessageRequest& r) override {
    ++asked;
    for (plat::Button b : {plat::Cancel, plat::No, plat::Ok})
      if (r.buttons & b) return b;
    return plat::Ok;
  }
  plat::FileAnswer openFile(const plat::FileRequest&) override { return {}; }
  plat::FileAnswer saveFile(const plat::FileRequest&) override { return {}; }
  std::optional<std::string> selectFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<unsigned> chooseColor(unsigned) override { return std::nullopt; }
  int run(QDialog&) override {
    ++asked;
    return plat::mrCancel;
  }
};

TEST_F(MainFrameTest, EveryBiopythonSampleOpensOrIsRefused) {
  const fs::path root = "/usr/share/doc/python-biopython-doc/Tests";
  if (!fs::is_directory(root)) GTEST_SKIP() << "python-biopython-doc is not installed";
  start();
  Declining user;
  // Sequence and alignment formats and the trace and assembly files beside them; the
  // compressed ones are unpacked first, as a user would.
  size_t opened = 0, files = 0;
  for (const char* dir : {"Fasta", "GenBank", "Clustalw", "Phylip", "ExtendedPhylip", "NBRF", "msf", "EMBL",
                          "SwissProt", "Stockholm", "Nexus", "IntelliGenetics", "Abi", "Ace", "Phd", "Quality",
                          "Gck", "SnapGene", "Xdna", "GFF", "Emboss", "Saf", "Mauve", "SeqXML", "UniProt"}) {
    if (!fs::is_directory(root / dir)) continue;
    for (const auto& e : fs::directory_iterator(root / dir)) {
      if (!e.is_regular_file()) continue;
      std::string path = e.path().string();
      if (e.path().extension() == ".gz") {
        path = folders.root() + "/" + e.path().stem().string();
        const std::string cmd = "gzip -dc '" + e.path().string() + "' > '" + path + "'";
        if (std::system(cmd.c_str()) != 0) continue;
      }
      ++files;
      SCOPED_TRACE(path);
      const int before = int(frame->findChild<QMdiArea*>()->subWindowList().size());
      frame->OpenFileByContent(path, false, 0);
      QApplication::processEvents();
      if (int(frame->findChild<QMdiArea*>()->subWindowList().size()) > before) ++opened;
      // Close what opened, declining to save.
      for (QMdiSubWindow* s : frame->findChild<QMdiArea*>()->subWindowList()) {
        if (auto* a = qobject_cast<TAlignForm*>(s->widget())) a->doc.modified = false;
        s->close();
      }
      QApplication::processEvents();
    }
  }
  EXPECT_GT(files, 100u);
  EXPECT_GT(opened, files / 3) << opened << " of " << files << " sample files opened";
}

}  // namespace
