// Web form pages: where the sequence goes, escaping, and the pages the windows open.
#include "app/mainframe_fixture.h"

#include "aligneditor/TAlignForm.h"
#include "app/TfindBrowserForm.h"
#include "contigwin/TcontigAlignForm.h"
#include "platform/folders.h"
#include "web/webform.h"
#include "webtest.h"

#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>

using testing_support::readText;
using testing_support::writeText;

namespace {

// Runs fillFormPage over small pages with the sequence ACGT and the title t1. The text goes in
// right behind the '>' that ends the first textarea tag, ahead of what the area already held, so x
// stays after it. The tag is matched in any case, and the title line is added only when titleLine
// is set, with its '>' written as &gt;.
TEST(WebFormFill, TextAreaTagsAndTitles) {
  struct Case {
    const char* name;
    std::string page;
    bool titleLine;
    std::string want;
  } cases[] = {
      {"lower-case tag, title line", "<p><textarea name=q rows=3>x</textarea>", true,
       "<p><textarea name=q rows=3>&gt;t1\nACGT" "x</textarea>"},
      {"tag in mixed case", "<TextArea Name=seq rows=10></TextArea>", false, "<TextArea Name=seq rows=10>ACGT</TextArea>"},
      {"only the first text area is filled", "<textarea name=a></textarea><textarea name=b></textarea>", false,
       "<textarea name=a>ACGT</textarea><textarea name=b></textarea>"},
      {"no '>' after the tag: at the end", "<textarea name=a", false, "<textarea name=aACGT"},
      {"no tag: the page unchanged", "<form><input name=x></form>", true, "<form><input name=x></form>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(web::fillFormPage(c.page, "ACGT", "t1", c.titleLine), c.want);
  }
}

// Unlike fillFormPage, this fill matches the tag by case: the capital TEXTAREA tag is filled, the
// same tag in small letters is not.
TEST(WebFormFill, RestrictionPageNeedsItsExactTag) {
  const std::string exact = "<b>Untitled sequence</b><TEXTAREA name=sequence rows=15 cols=70></TEXTAREA>";
  EXPECT_EQ(web::fillRestrictionPage(exact, "ACGT", "clone7", false),
            "<b>Restriction Map for clone7</b><TEXTAREA name=sequence rows=15 cols=70>ACGT</TEXTAREA>");
  // An empty sequence still gives a finished page: the heading turns to the untitled form and the
  // text area stays empty.
  EXPECT_EQ(web::fillRestrictionPage(exact, "", "", true),
            "<b>Restriction Map: Untitled Sequence</b><TEXTAREA name=sequence rows=15 cols=70></TEXTAREA>");
  const std::string lower = "<textarea name=sequence rows=15 cols=70></textarea>";
  EXPECT_EQ(web::fillRestrictionPage(lower, "ACGT", "x", false), lower);
}

TEST(WebFormFill, InsertedTextsAreEscaped) {
  EXPECT_EQ(web::htmlEscaped("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
  // A raw </textarea> in the title would end the text area early and let the script run, so title
  // and sequence are both escaped. The line feed between them stays as it is.
  EXPECT_EQ(web::fillFormPage("<textarea name=q></textarea>", "A<B", "</textarea><script>x</script>", true),
            "<textarea name=q>&gt;&lt;/textarea&gt;&lt;script&gt;x&lt;/script&gt;\nA&lt;B</textarea>");
  // The gap signs '-', '~' and '.' are dropped, while '*' is kept as part of the sequence.
  EXPECT_EQ(web::degapped("AC-GT~A.C*x"), "ACGTAC*x");
}

// The escaping skips eight bytes at a time and big pages are built in a block of their own:
// entities at every offset of a word, and sequences on both sides of the block size.
TEST(WebFormFill, EscapingAtWordEdgesAndBigPages) {
  // A plain escaper working one character at a time, as an independent reference for the faster
  // code under test.
  auto plain = [](std::string_view text) {
    std::string out;
    for (char c : text)
      out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
  };
  const std::string page = "<p><textarea name=q>x</textarea>";
  // The small sizes lie around one and two eight-byte words. The page and title add 44 characters,
  // so 2^20 - 20 bases already make a page longer than 2^20 before any entity grows it.
  for (size_t size : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(17), size_t(1) << 20,
                      (size_t(1) << 20) - 20, (size_t(2) << 20) + 3}) {
    for (size_t at : {size_t(0), size_t(3), size_t(7), size_t(8), size_t(15)}) {
      SCOPED_TRACE(std::to_string(size) + " bases, entity at " + std::to_string(at));
      std::string seq(size, 'A');
      // The step of 8 + at moves the entity through the word: with at = 3 the places are 3, 14,
      // 25, 36, which are offsets 3, 6, 1, 4 and give the characters '"', '>', '<', '&'. With at =
      // 0 or 8 the offset stays 0 and the character is '&'.
      for (size_t i = at; i < size; i += 8 + at) seq[i] = "&<>\""[i % 4];
      // Puts an entity on the very last byte, where less than a full word may be left. back() on
      // an empty string is undefined, hence the test of size.
      if (size) seq.back() = '"';
      const std::string want = "<p><textarea name=q>&gt;t&amp;1\n" + plain(seq) + "x</textarea>";
      const docs::SharedText got = web::fillFormPage(page, seq, "t&1", true);
      ASSERT_EQ(got.size(), want.size());
      // Compared as a bool, so a mismatch does not print two strings of a megabyte or more.
      EXPECT_TRUE(got == want);
      std::string appended = "pre";
      // The text already in the target must survive, as appendEscaped adds behind it.
      web::appendEscaped(appended, seq);
      EXPECT_EQ(appended, "pre" + plain(seq));
    }
  }
}

TEST(WebFormFill, FileUrlsComeFromRealPaths) {
  EXPECT_EQ(web::fileUrl("/tmp/a b/10.html"), "file:///tmp/a%20b/10.html");
  // An unescaped '#' would start a URL fragment and cut the path at /tmp/x, so the path is checked
  // by turning the URL back into a file name.
  EXPECT_EQ(QUrl(QString::fromStdString(web::fileUrl("/tmp/x#1/~out.html"))).toLocalFile().toStdString(),
            "/tmp/x#1/~out.html");
}

// The windows' commands with the real main frame; the browser's starts are recorded.
struct WebFormWindowTest : MainFrameTest {
  // Copied into a string because setenv may invalidate the pointer getenv returned; an unset PATH
  // becomes an empty string.
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Its constructor installs it as the process runner and its destructor puts the previous one
  // back, so it has to live as long as the test starts programs.
  std::unique_ptr<webtest::RecordingRunner> runner;
  TAlignForm* w = nullptr;

  void SetUp() override {
    const std::string bin = folders.root() + "/bin";
    writeText(bin + "/xdg-open", "#!/bin/sh\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    start();
    // With PATH reduced to this one folder, a search by name finds the xdg-open written above and
    // no browser of the machine. Programs the tests really run are therefore named by full path.
    setenv("PATH", bin.c_str(), 1);
    runner = std::make_unique<webtest::RecordingRunner>();
  }
  void TearDown() override {
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* a = frame->alignWindow(k)) a->doc.modified = false;
    // setenv changes the whole process, so later tests would otherwise inherit the reduced PATH.
    setenv("PATH", savedPath.c_str(), 1);
  }
  // Loads the text through a file and leaves the window of slot 0 in w. ASSERT_NE compiles only in
  // a function returning void, so the window is handed over by the member.
  void open(const std::string& fasta) {
    const std::string f = folders.root() + "/in.fas";
    writeText(f, fasta);
    frame->OpenFileByContent(f, false, 0);
    w = frame->alignWindow(0);
    ASSERT_NE(w, nullptr);
  }
  // Clears the old selection first, so an empty list means nothing selected. Rows count from 0 and
  // must exist in the document.
  void selectOnly(std::initializer_list<int> rows) {
    for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].selected = false;
    for (int r : rows) w->doc[r].selected = true;
  }
  // The file the last browser start opened.
  std::string openedPage() {
    // The runner keeps its starts in order, and the browser's first argument is a file URL, turned
    // back here into a path. Without a start the result is an empty string.
    auto starts = runner->starts();
    if (starts.empty() || starts.back().args.empty()) return std::string();
    return QUrl(QString::fromStdString(starts.back().args.front())).toLocalFile().toStdString();
  }
  // The page read by python3's html.parser, as a browser shows it.
  QJsonObject readAsBrowser(const std::string& page, const std::string& submitTo = "") {
    QStringList args{QString::fromStdString(testing_support::fixture("web/formfields.py")),
                     QString::fromStdString(page)};
    if (!submitTo.empty()) args << QString::fromStdString(submitTo);
    // The event loop turns while python3 runs, so a server in this same process can answer its
    // request. A run that times out gives empty text, which parses to an empty object.
    std::string out = webtest::runAndRead("/usr/bin/python3", args, webtest::kTotalMs);
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
  }
};

TEST_F(WebFormWindowTest, HostileTitleStaysTextInEveryFilledPage) {
  const std::string title = "</textarea><script>alert('x')</script> & \"co\"";
  open(">" + title + "\nMK-VL~A.W\n>other\nACGT\n");
  ASSERT_EQ(w->doc[0].data.residueClass, docs::ClassProtein);
  webtest::LocalServer server;
  ASSERT_TRUE(server.listening());

  // The menu item to trigger, whether its form gets a title line before the sequence, and the form
  // field that must carry the text when submitted.
  struct Case {
    const char* item;
    bool titleLine;
    const char* field;
  } cases[] = {{"NCBIBLASTontheWeb1", true, "QUERY"},       {"NCBIPSIBLAST1", true, "QUERY"},
               {"PHIBlastsearch1", true, "QUERY"},          {"Prositeprofilescan1", false, "seq"},
               {"Prositepatternscan1", false, "seq"},       {"nnPredictproteinsecondarystructureprediction1", false, "seq"},
               {"NCBIBLASTontheWeb1a", true, "QUERY"}};
  std::string previous;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    selectOnly({0});
    w->item(c.item)->trigger();
    const std::string page = openedPage();
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(plat::fileNameOf(page), "10.html");
    EXPECT_NE(page, previous);  // each command writes a page of its own
    previous = page;
    // The page lies one folder below tempDir; since the file name stays 10.html, it is this folder
    // that differs between commands.
    EXPECT_EQ(plat::folderOf(plat::folderOf(page)), frame->tempDir);
    // The title is expected unescaped, because the parser decodes the entities again, and
    // MK-VL~A.W loses its gaps to become MKVLAW.
    const std::string want = (c.titleLine ? ">" + title + "\n" : std::string()) + "MKVLAW";
    QJsonObject seen = readAsBrowser(page, server.url() + "/submit");
    EXPECT_EQ(seen["textarea"].toString().toStdString(), want);
    EXPECT_EQ(seen["scripts"].toInt(), 0);
    ASSERT_TRUE(webtest::waitFor([&] { return !server.requests.empty(); }, webtest::kRequestMs));
    // Form encoding writes a space as '+', which QUrlQuery leaves alone, so it is replaced before
    // decoding. A real plus sign arrives as %2B and is not touched.
    QUrlQuery fields(QString::fromStdString(server.requests.back().body).replace('+', ' '));
    EXPECT_EQ(fields.queryItemValue(c.field, QUrl::FullyDecoded).toStdString(), want);
    // Without this the next case's wait would be met at once by the old request.
    server.requests.clear();
  }
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(WebFormWindowTest, RestrictionMapTakesOneNucleotideSequence) {
  open(">prot\nMKV\n>dna & co\nAC-G~T.A\n>dna2\nGGG\n");
  // M, K and V are also nucleotide ambiguity codes, so the class is set by hand instead of relying
  // on what loading made of so short a row.
  w->doc[0].data.residueClass = docs::ClassProtein;
  ASSERT_EQ(w->doc[1].data.residueClass, docs::ClassNucleotide);
  // Only a protein selected: an empty text area and the untitled title.
  selectOnly({0});
  w->RestrictionMapping1Click();
  QJsonObject seen = readAsBrowser(openedPage());
  EXPECT_EQ(seen["textarea"].toString().toStdString(), "");
  EXPECT_NE(readText(openedPage()).find("value=\"Restriction Map: Untitled Sequence\""), std::string::npos);

  // The selected protein is passed over and does not count towards the limit of one, so row 1 is
  // used: AC-G~T.A becomes ACGTA.
  selectOnly({0, 1});
  w->RestrictionMapping1Click();
  seen = readAsBrowser(openedPage());
  EXPECT_EQ(seen["textarea"].toString().toStdString(), "ACGTA");
  EXPECT_NE(readText(openedPage()).find("value=\"Restriction Map for dna &amp; co\""), std::string::npos);

  // The runner still holds the earlier starts, so an unchanged count shows that the refused
  // command opened no browser.
  const size_t startsBefore = runner->starts().size();
  selectOnly({1, 2});
  w->RestrictionMapping1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"More than one nucleic acid sequence selected!"});
  EXPECT_EQ(runner->starts().size(), startsBefore);
}

TEST_F(WebFormWindowTest, SelectionRulesAndMissingPages) {
  open(">a\nMKV\n>b\nMKL\n");
  // Here the two selected proteins are already too many; the BLAST command counts them where the
  // restriction map skips them.
  selectOnly({0, 1});
  w->NCBIBLASTontheWeb1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"More than one sequence selected!"});

  // Nothing selected: no title line, an empty text area.
  selectOnly({});
  w->NCBIBLASTontheWeb1Click();
  EXPECT_EQ(readAsBrowser(openedPage())["textarea"].toString().toStdString(), "");

  // The message from the first step would otherwise still be in the list compared below.
  dialogs->messages.clear();
  const std::string page = folders.program("apps/PSIBlast.html");
  std::remove(page.c_str());
  const size_t startsBefore = runner->starts().size();
  w->NCBIPSIBLAST1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"The web form page " + page + " was not found"});
  EXPECT_EQ(runner->starts().size(), startsBefore);
}

TEST_F(WebFormWindowTest, BrowserItemsGoThroughTheMainFrame) {
  open(">a\nMKV\n");
  w->item("WebBrowser1")->trigger();
  auto starts = runner->starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(plat::fileNameOf(starts[0].program), "xdg-open");
  EXPECT_EQ(starts[0].args, std::vector<std::string>{web::fileUrl(folders.program("apps/Tervala.html"))});

  // The handler must be registered before the trigger, as it stands in for the user while the
  // dialog is shown.
  forms->expect("TfindBrowserForm", [](QDialog& d) {
    EXPECT_EQ(static_cast<TfindBrowserForm&>(d).Label1->text().toStdString(), "Specify Default Web Browser");
    return 2;
  });
  w->item("SpecifyBrowser1")->trigger();
  EXPECT_EQ(forms->shown, std::vector<std::string>{"TfindBrowserForm"});

  // The bookmarks open as a child window of the main frame, so the count of windows is compared
  // and the newest is taken from the end of the list.
  const int before = int(frame->childWindows().size());
  w->item("ViewBookmarks2")->trigger();
  EXPECT_EQ(int(frame->childWindows().size()), before + 1);
  EXPECT_EQ(frame->childWindows().back()->windowTitle().toStdString(), "Velmora World Wide Web BookMarks");
}

TEST_F(WebFormWindowTest, WorldWideWebMenusOfTheAlignmentWindow) {
  open(">a\nMKV\n");
  // Captions are compared in order and to the letter, including the separators and the space that
  // ends the nnPredict caption.
  EXPECT_EQ(captions(w->menu("Internet1")),
            (std::vector<std::string>{"View Bookmarks", "-", "Webcutter Restriction Map", "BLAST search",
                                      "PSI-BLAST search", "PHI-Blast search", "Prosite profile scan",
                                      "Prosite pattern scan", "nnPredict protein secondary structure prediction ",
                                      "-", "Open Web Browser", "-", "WebCutter Restriction Map Generator",
                                      "BLAST at NCBI", "PSI-BLAST at NCBI", "Pub Med Literature Search",
                                      "National Center for Biotechnology information",
                                      "Expasy: biomolecular research tools", "Information about sequence logos",
                                      "Sequence logo submission form", "The Institute for Genomic Research (TIGR)",
                                      "Group I Intron Sequence and Structure Database",
                                      "University of Wisconsin Microbiology Web Server", "-",
                                      "Specify External Browser"}));
  EXPECT_EQ(captions(w->menu("WorldWideWeb1")).size(), 6u);
  EXPECT_EQ(captions(w->menu("Help1")), (std::vector<std::string>{"Contents", "-", "&About..."}));
  EXPECT_TRUE(w->item("NCBIBLASTovertheInternet1")->isEnabled());
  EXPECT_TRUE(w->item("Accessory1")->isEnabled());
}

TEST_F(WebFormWindowTest, ContigRowsFillTheFormsToo) {
  // Built directly and not by opening a file, so the test owns the window and deletes it at the
  // end.
  auto* c = new TcontigAlignForm(nullptr, -1, frame.get());
  std::string typed = "AC-G~T.A";
  // Typed bases are kept in a stored form of their own; the pages below must show a plain T, so
  // AC-G~T.A comes out as TCGTA.
  typed[0] = contig::storedForm('T');  // a base the user typed over the A
  c->doc.addSequence("clone7 <b>", docs::SharedText(typed));
  c->doc.addSequence("other", docs::SharedText("GGG"));
  // Contig rows are chosen by titleSelected, where the alignment window uses selected.
  c->doc.row(0).titleSelected = true;

  c->item("NCBIBLASTontheWeb1")->trigger();
  EXPECT_EQ(readAsBrowser(openedPage())["textarea"].toString().toStdString(), ">clone7 <b>\nTCGTA");
  c->item("RestrictionMapping1")->trigger();
  EXPECT_EQ(readAsBrowser(openedPage())["textarea"].toString().toStdString(), "TCGTA");
  EXPECT_NE(readText(openedPage()).find("Restriction Map for clone7 &lt;b&gt;"), std::string::npos);
  c->item("Prositepatternscan1a")->trigger();
  EXPECT_EQ(readAsBrowser(openedPage())["textarea"].toString().toStdString(), "TCGTA");

  // Row 0 is still selected, so this makes two and the command is refused.
  c->doc.row(1).titleSelected = true;
  c->item("Prositeprofilescan1")->trigger();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"More than one sequence selected!"});

  c->item("WebBrowser1")->trigger();
  EXPECT_EQ(runner->starts().back().args, std::vector<std::string>{web::fileUrl(folders.program("apps/Tervala.html"))});
  c->doc.modified = false;
  delete c;
}

}  // namespace
