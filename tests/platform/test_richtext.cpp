// RTF writer and reader, plain-text line handling and the rich-edit control.
#include "harness/folders_fixture.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testing_support::TempFolders;
using testing_support::readText;
using testing_support::writeText;

// The bytes with every CR LF as LF, as the program writes text files.
std::string lfOnly(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
  return out;
}

QTextCharFormat fmt(bool bold, bool italic, bool underline, double pt = 0, QString family = {}, QColor color = {}) {
  QTextCharFormat f;
  f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(italic);
  f.setFontUnderline(underline);
  if (pt > 0) f.setFontPointSize(pt);
  if (!family.isEmpty()) f.setFontFamilies(QStringList{family});
  if (color.isValid()) f.setForeground(color);
  return f;
}

// A document with every kind of formatting the text window can produce.
void buildSample(QTextDocument& doc) {
  doc.setDefaultFont(QFont(QStringLiteral("Courier New"), 9));
  QTextCursor c(&doc);
  c.insertText(QStringLiteral("plain "), fmt(false, false, false));
  c.insertText(QStringLiteral("bold"), fmt(true, false, false, 14, QStringLiteral("Arial")));
  c.insertText(QStringLiteral(" it"), fmt(false, true, false));
  c.insertText(QStringLiteral(" ul"), fmt(false, false, true, 0, {}, QColor(255, 0, 0)));
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  centred.setLeftMargin(40);
  centred.setTextIndent(-20);
  centred.setRightMargin(10);
  c.insertBlock(centred);
  c.insertText(QStringLiteral("back\\slash {braces} caf\u00e9 \u20ac \u03a9\ttab"), fmt(false, false, false));
  c.insertBlock(QTextBlockFormat());
  c.createList(QTextListFormat::ListDisc);
  c.insertText(QStringLiteral("bullet one"));
  c.insertBlock();
  c.insertText(QStringLiteral("bullet two"));
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.insertBlock(right);
  c.setBlockFormat(right);
  if (QTextList* l = c.currentList()) l->remove(c.block());
  c.insertText(QStringLiteral("right"));
  c.insertBlock(QTextBlockFormat());  // an empty last-but-one paragraph
  c.insertBlock(QTextBlockFormat());
  c.insertText(QStringLiteral("end"));
}

struct Run {
  QString text;
  bool bold, italic, underline;
  int size;
};

std::vector<Run> runsOf(const QTextDocument& doc) {
  std::vector<Run> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextCharFormat f = it.fragment().charFormat();
      out.push_back({it.fragment().text(), f.fontWeight() >= QFont::DemiBold, f.fontItalic(), f.fontUnderline(),
                     int(f.fontPointSize())});
    }
  return out;
}

TEST(RtfWriter, EscapesBackslashBracesAndHighBytesEverywhere) {
  QTextDocument doc;
  QTextCursor c(&doc);
  c.insertText(QStringLiteral("a\\b{c}d \u00e9\u20ac\u03a9"),
               fmt(false, false, false, 0, QStringLiteral("We{ird}\\Font\u00e9")));
  const std::string rtf = plat::writeRtf(doc);
  for (unsigned char ch : rtf) EXPECT_LT(ch, 128u) << "raw byte in RTF";
  EXPECT_NE(rtf.find("a\\\\b\\{c\\}d \\'e9\\'80\\u937?"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("We\\{ird\\}\\\\Font\\'e9;"), std::string::npos) << rtf;
  EXPECT_EQ(plat::rtfEscape("x\\{}\xe9\x80"), "x\\\\\\{\\}\\'e9\\'80");
}

TEST(RtfRoundTrip, KeepsTextFormattingAndParagraphs) {
  QTextDocument doc;
  buildSample(doc);
  const std::string rtf = plat::writeRtf(doc);
  QTextDocument back;
  back.setDefaultFont(doc.defaultFont());  // as the rich-edit control has its own
  ASSERT_TRUE(plat::readRtf(rtf, back));
  EXPECT_EQ(back.toRawText(), doc.toRawText());
  ASSERT_EQ(back.blockCount(), doc.blockCount());

  auto a = runsOf(doc), b = runsOf(back);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].text.toStdString());
    EXPECT_EQ(a[i].text, b[i].text);
    EXPECT_EQ(a[i].bold, b[i].bold);
    EXPECT_EQ(a[i].italic, b[i].italic);
    EXPECT_EQ(a[i].underline, b[i].underline);
  }
  // Font, size and colour of the formatted runs.
  QTextBlock first = back.begin();
  auto it = first.begin();
  ++it;
  QTextCharFormat bold = it.fragment().charFormat();
  EXPECT_EQ(bold.fontPointSize(), 14);
  EXPECT_EQ(bold.property(QTextFormat::FontFamilies).toStringList().value(0), "Arial");
  ++it;
  ++it;
  EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(255, 0, 0));

  // Paragraph formats, bullets.
  for (QTextBlock x = doc.begin(), y = back.begin(); x.isValid(); x = x.next(), y = y.next()) {
    SCOPED_TRACE(x.text().toStdString());
    EXPECT_EQ(x.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              y.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    EXPECT_NEAR(x.blockFormat().leftMargin(), y.blockFormat().leftMargin(), 0.1);
    EXPECT_NEAR(x.blockFormat().textIndent(), y.blockFormat().textIndent(), 0.1);
    EXPECT_NEAR(x.blockFormat().rightMargin(), y.blockFormat().rightMargin(), 0.1);
    EXPECT_EQ(x.textList() != nullptr, y.textList() != nullptr);
  }
  // Writing what was read gives the same file.
  EXPECT_EQ(plat::writeRtf(back), rtf);
}

TEST(RtfReader, ReadsForeignRtfAndSkipsWhatItDoesNotShow) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern Courier New;}}\r\n"
      "{\\colortbl ;\\red0\\green0\\blue255;}\r\n{\\*\\generator Some Writer 5.1;}{\\info{\\title T}}\r\n"
      "\\viewkind4\\uc1\\pard\\qc\\f0\\fs20 Hello \\b bold\\b0  \\cf1 blue\\cf0\\par\r\n"
      "\\pard\\f1 caf\\'e9 \\u8364? \\u-3? {\\*\\unknowndest hidden}{\\pict\\wmetafile8 0123abcd}end\\line next\\tab x\\par\r\n"
      "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'B7}}item\\par\r\n}";
  QTextDocument doc;
  ASSERT_TRUE(plat::readRtf(rtf, doc));
  EXPECT_EQ(doc.toRawText(), QStringLiteral("Hello bold blue\u2029caf\u00e9 \u20ac \ufffd "
                                            "end\u2028next\tx\u2029item"));
  QTextBlock b = doc.begin();
  EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  auto it = b.begin();
  ++it;
  EXPECT_EQ(it.fragment().text(), "bold");
  EXPECT_TRUE(it.fragment().charFormat().fontWeight() >= QFont::Bold);
  ++it;
  ++it;
  EXPECT_EQ(it.fragment().text(), "blue");
  EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(doc.lastBlock().textList() != nullptr, true);
}

TEST(RtfReader, LeavesTheDocumentAloneWhenTheBytesAreNotRtf) {
  QTextDocument doc;
  doc.setPlainText("keep");
  EXPECT_FALSE(plat::readRtf("plain text {\\rtf1 later}", doc));
  EXPECT_EQ(doc.toPlainText(), "keep");
}

TEST(RtfWriter, IsReadByAnIndependentReader) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
  TempFolders folders;
  QTextDocument doc;
  buildSample(doc);
  const std::string path = folders.root() + "/sample.rtf";
  writeText(path, plat::writeRtf(doc));
  const std::string out = folders.root() + "/sample.html";
  ASSERT_EQ(std::system(("unrtf --html '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0);
  const std::string html = readText(out);
  for (const char* want : {"plain ", "<b>bold</b>", "<i> it</i>", "back\\slash {braces} caf&eacute; &euro; &Omega;",
                           "bullet one", "bullet two", "right", "end"})
    EXPECT_NE(html.find(want), std::string::npos) << want << "\n" << html;
}

TEST(PlainText, LinesEndAtCrLfLfOrCrAndAreWrittenWithLf) {
  struct Case {
    std::string in;
    QString text;
    std::string out;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb", "a\nb\n"},
      {"a\nb", "a\nb", "a\nb\n"},
      {"a\rb\r", "a\nb", "a\nb\n"},
      {"a\r\n\r\nb\r\n", "a\n\nb", "a\n\nb\n"},
      {"", "", ""},
      {"\xe9\x80\xa0z\r\n", QStringLiteral("\u00e9\u20ac\u00a0z"), "\xe9\x80\xa0z\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(plat::plainFromBytes(c.in), c.text);
    EXPECT_EQ(plat::bytesFromPlain(c.text), c.out);
  }
}

class RichEditTest : public ::testing::Test {
 protected:
  TempFolders folders;
  plat::RichEdit edit;
};

TEST_F(RichEditTest, LinesAddedOneByOneReadBackWithLf) {
  EXPECT_EQ(edit.lineCount(), 0);
  edit.addLine("");
  edit.addLine("first");
  edit.addLine("caf\xe9");
  EXPECT_EQ(edit.lineCount(), 3);
  EXPECT_EQ(edit.text(), "\nfirst\ncaf\xe9\n");
  edit.clear();
  edit.addLine("again");
  EXPECT_EQ(edit.text(), "again\n");
}

TEST_F(RichEditTest, BigPlainFileIsUsableAtOnceAndComplete) {
  // Short lines in one code page; and UTF-8 with a line of megabytes that a slice must cut
  // inside (between characters), rather than take the rest of the file at once.
  std::string lines, longLine;
  for (int i = 0; lines.size() < (6u << 20); ++i) lines += "line " + std::to_string(i) + " ACGT\xe9\r\n";
  for (int i = 0; longLine.size() < (1u << 20); ++i) longLine += "line " + std::to_string(i) + " \xc3\xa9\r\n";
  while (longLine.size() < (9u << 19)) longLine += "\xe2\x82\xac";  // a euro sign: three bytes
  longLine += "\r\ntail\r\n";
  for (const std::string& bytes : {lines, longLine}) {
    SCOPED_TRACE(bytes.substr(0, 10));
    const std::string path = folders.root() + "/big.txt";
    writeText(path, bytes);
    EXPECT_FALSE(edit.loadFromFile(path));
    EXPECT_TRUE(edit.loading());
    EXPECT_LT(edit.document()->characterCount(), int(bytes.size()));
    // The rest arrives through the event loop, a bounded slice at a time.
    int largestStep = 0;
    for (int i = 0; i < 1000 && edit.loading(); ++i) {
      const int before = edit.document()->characterCount();
      QApplication::processEvents();
      largestStep = std::max(largestStep, edit.document()->characterCount() - before);
    }
    EXPECT_FALSE(edit.loading());
    EXPECT_LE(largestStep, 2 << 20);
    EXPECT_FALSE(edit.modified());
    edit.setPlainTextMode(true);
    edit.saveToFile(folders.root() + "/copy.txt");
    // Where the texts first differ (megabytes are too much for a printed difference).
    const std::string saved = readText(folders.root() + "/copy.txt"), want = lfOnly(bytes);
    const auto differ = std::mismatch(saved.begin(), saved.end(), want.begin(), want.end());
    EXPECT_EQ(saved.size(), want.size());
    EXPECT_EQ(size_t(differ.first - saved.begin()), std::min(saved.size(), want.size())) << "the first difference";
    edit.setPlainTextMode(false);
  }
}

TEST(PlainText, Utf8IsRecognisedOnlyWhenEveryByteSequenceIsValid) {
  struct Case {
    const char* bytes;
    plat::TextEncoding want;
  } cases[] = {
      {"plain ASCII\r\n", plat::TextEncoding::Cp1252},              // the same bytes either way
      {"caf\xc3\xa9 \xe2\x82\xac 5\r\n", plat::TextEncoding::Utf8},   // é and €
      {"\xf0\x9f\x98\x80", plat::TextEncoding::Utf8},                 // four bytes
      {"caf\xe9\r\n", plat::TextEncoding::Cp1252},                    // a cp1252 é
      {"\xc3\xa9 then \xe9", plat::TextEncoding::Cp1252},             // valid, then not
      {"\xc0\xaf", plat::TextEncoding::Cp1252},                       // overlong
      {"\xed\xa0\x80", plat::TextEncoding::Cp1252},                   // a surrogate
      {"\xe2\x82", plat::TextEncoding::Cp1252},                       // cut short
      {"\xef\xbb\xbfplain", plat::TextEncoding::Utf8Bom},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::detectEncoding(c.bytes), c.want) << c.bytes;
}

TEST_F(RichEditTest, ATextFileIsSavedBackInTheEncodingItWasReadIn) {
  struct Case {
    const char* name;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"utf8", "caf\xc3\xa9 \xe2\x82\xac\r\nline 2\r\n", QString::fromUtf8("café €\nline 2")},
      {"cp1252", "caf\xe9 \x80\r\nline 2\r\n", QString::fromUtf8("café €\nline 2")},
      {"bom", "\xef\xbb\xbf" "caf\xc3\xa9\r\n", QString::fromUtf8("café")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = folders.root() + "/" + c.name + ".txt", out = folders.root() + "/" + c.name + "-saved.txt";
    writeText(in, c.bytes);
    edit.setPlainTextMode(false);
    EXPECT_FALSE(edit.loadFromFile(in));
    EXPECT_EQ(edit.plainText(), c.shown);
    edit.setPlainTextMode(true);
    edit.saveToFile(out);
    EXPECT_EQ(readText(out), lfOnly(c.bytes));
  }
  // Text the program puts in itself reads like every document text.
  edit.setText("caf\xe9");
  EXPECT_EQ(edit.plainText(), QString::fromUtf8("caf\u00e9"));
  EXPECT_EQ(edit.saveToBytes(), "caf\xe9\n");
}

// Reports quote titles as the documents hold them; a UTF-8 title must not show as
// mojibake, and a typed letter the code page lacks must not be saved as '?'.
TEST_F(RichEditTest, ReportsShowUtf8TitlesAndKeepTypedLetters) {
  const std::string title = "s\xC3\xA9quence_\xCE\xB1";
  const QString shown = QString::fromUtf8("s\u00E9quence_\u03B1");
  edit.setPlainTextMode(true);
  edit.setText("Report for " + title + "\n");
  EXPECT_EQ(edit.plainText(), "Report for " + shown);
  EXPECT_EQ(edit.saveToBytes(), "Report for " + title + "\n");

  edit.clear();
  edit.addLine("Title: " + title);
  edit.addLine("Old: caf\xe9");
  EXPECT_EQ(edit.plainText(), "Title: " + shown + "\nOld: " + QString::fromUtf8("caf\u00e9"));

  edit.setText("caf\xe9");
  QTextCursor c(edit.document());
  c.movePosition(QTextCursor::End);
  c.insertText(QString::fromUtf8(" \u03B1"));
  EXPECT_EQ(plat::fromDocText(edit.saveToBytes()), QString::fromUtf8("caf\u00e9 \u03B1\n"));
}

TEST_F(RichEditTest, SavingWhileABigLoadRunsWritesTheWholeText) {
  std::string bytes;
  for (int i = 0; bytes.size() < (5u << 20); ++i) bytes += std::to_string(i) + "\n";
  edit.loadFromBytes(bytes);
  ASSERT_TRUE(edit.loading());
  edit.setPlainTextMode(true);
  EXPECT_EQ(edit.saveToBytes(), bytes);
}

TEST_F(RichEditTest, RtfLoadsIntoTheRichViewAndFormattingSwitchesAPlainOne) {
  QTextDocument doc;
  buildSample(doc);
  EXPECT_TRUE(edit.loadFromBytes(plat::writeRtf(doc)));
  EXPECT_TRUE(edit.isRich());
  EXPECT_EQ(edit.document()->toRawText(), doc.toRawText());

  edit.loadFromBytes("one two\r\nthree\r\n");
  EXPECT_FALSE(edit.isRich());
  edit.setSelection(4, 3);
  QTextCharFormat b;
  b.setFontWeight(QFont::Bold);
  edit.mergeSelAttributes(b);
  EXPECT_TRUE(edit.isRich());
  EXPECT_EQ(edit.selText(), "two");
  EXPECT_EQ(edit.plainText(), "one two\nthree");
  EXPECT_GE(edit.selAttributes().fontWeight(), QFont::Bold);
}

TEST_F(RichEditTest, MissingFileRaisesTheFileError) {
  try {
    edit.loadFromFile(folders.root() + "/none.txt");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open file"), std::string::npos);
  }
}

// The longest block of a document: a block is laid out whole, at every change to it.
int longestBlock(const QTextDocument& d) {
  int n = 0;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) n = std::max(n, b.length() - 1);
  return n;
}

// A line of megabytes is held as blocks of a bounded size, so that no layout of it holds the
// window (the control laid the whole line out again at every slice that extended it), and
// everything that reads the text reads the line whole.
TEST_F(RichEditTest, ALongLineIsHeldInBoundedBlocksAndReadsBackWhole) {
  // Loaded at once; and UTF-8 with characters outside the basic plane, loaded in slices.
  std::string whole = "first\r\n", sliced = "first\n";
  while (whole.size() < 700000) whole += "ACGTTGCA";
  whole += "\r\nlast\r\n";
  while (sliced.size() < (9u << 19)) sliced += "\xe2\x82\xac" "ab" "\xf0\x9f\x98\x80";
  sliced += "\nlast\n";
  edit.resize(600, 400);
  edit.show();
  for (const std::string& bytes : {whole, sliced}) {
    SCOPED_TRACE(bytes.size());
    edit.loadFromBytes(bytes);
    QApplication::processEvents();
    EXPECT_LE(longestBlock(*edit.document()), plat::RichEdit::kSoftLine + 1);
    for (int i = 0; i < 1000 && edit.loading(); ++i) {
      QApplication::processEvents();
      EXPECT_LE(longestBlock(*edit.document()), plat::RichEdit::kSoftLine + 1);
    }
    EXPECT_FALSE(edit.loading());
    EXPECT_GT(edit.softBreakCount(), 0);
    EXPECT_EQ(edit.lineCount(), 3);
    const std::string want = lfOnly(bytes);
    EXPECT_TRUE(edit.text() == want);
    EXPECT_TRUE(edit.plainText() == QString::fromUtf8(want).chopped(1));
    edit.setPlainTextMode(true);
    EXPECT_TRUE(edit.saveToBytes() == want);
    edit.setPlainTextMode(false);
    EXPECT_FALSE(edit.modified());
  }
}

// Typing while a long line still loads: the soft breaks already in follow the edit.
TEST_F(RichEditTest, EditsWhileALongLineLoadsKeepItsText) {
  std::string bytes = "first\n";
  for (int i = 0; bytes.size() < (9u << 19); ++i) bytes += std::to_string(i % 10);
  bytes += "\nlast\n";
  edit.resize(600, 400);
  edit.show();
  edit.loadFromBytes(bytes);
  ASSERT_TRUE(edit.loading());
  ASSERT_GT(edit.softBreakCount(), 2);
  const int k = plat::RichEdit::kSoftLine;
  const auto press = [&](int key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit.view(), &e);
  };
  std::string want = bytes;
  // A letter at the start, then a stretch over the second soft break typed over.
  QTextCursor c(edit.document());
  edit.setTextCursor(c);
  press(Qt::Key_Z, QStringLiteral("Z"));
  want.insert(0, "Z");
  const int from = 1 + 6 + 2 * k - 5;
  c.setPosition(from + 1);  // the document's place: one soft break before it
  c.setPosition(from + 1 + 11, QTextCursor::KeepAnchor);
  edit.setTextCursor(c);
  ASSERT_EQ(edit.selText().size(), 10);
  press(Qt::Key_Y, QStringLiteral("Y"));
  want.replace(size_t(from), 10, "Y");
  const int before = edit.softBreakCount();
  edit.finishLoading();
  EXPECT_GT(edit.softBreakCount(), before);
  EXPECT_TRUE(edit.text() == want);
  EXPECT_TRUE(edit.modified());
}

// Finding, selecting, copying and editing where a soft break falls: as in the line itself.
TEST_F(RichEditTest, SoftBreaksAreNoTextToFindCopyOrEdit) {
  const int k = plat::RichEdit::kSoftLine;
  std::string line(size_t(3 * k + 100), 'x');
  line.replace(size_t(k - 3), 6, "NEEDLE");  // across the first soft break
  std::string want = "first\n" + line + "\nlast\n";
  edit.setText(want);
  edit.resize(600, 400);
  edit.show();
  ASSERT_EQ(edit.softBreakCount(), 3);
  QTextDocument& d = *edit.document();
  const auto textAt = [&](int documentPosition) {
    QTextCursor c(&d);
    c.setPosition(documentPosition);
    edit.setTextCursor(c);
    return edit.selStart();
  };
  const auto press = [&](int key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit.view(), &e);
  };

  const int hit = edit.find("needle", 0, false, false);
  EXPECT_EQ(hit, 6 + k - 3);
  EXPECT_EQ(edit.find("NEEDLE", 0, true, true), -1);  // within a word
  edit.setSelection(hit, 6);
  EXPECT_EQ(edit.selStart(), hit);
  EXPECT_EQ(edit.selLength(), 6);
  EXPECT_EQ(edit.selText(), "NEEDLE");
  edit.copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "NEEDLE");

  // Backspace at the start of a row after a soft break takes the character before it.
  const int second = d.findBlockByNumber(2).position();
  const int at = textAt(second);
  EXPECT_EQ(at, 6 + k);
  press(Qt::Key_Backspace);
  want.erase(size_t(at - 1), 1);
  EXPECT_TRUE(edit.text() == want);
  EXPECT_EQ(edit.softBreakCount(), 3);
  // Enter inside a row is a line break of the text.
  const int inside = textAt(d.findBlockByNumber(2).position() + 10);
  press(Qt::Key_Return, QStringLiteral("\r"));
  want.insert(size_t(inside), "\n");
  EXPECT_TRUE(edit.text() == want);
  EXPECT_EQ(edit.lineCount(), 4);
  // A selection over a soft break goes whole; the break with it, which no undo brings back
  // as a line break.
  const int from = textAt(d.findBlockByNumber(d.blockCount() - 2).position()) - 10;
  edit.setSelection(from, 20);
  press(Qt::Key_Delete);
  want.erase(size_t(from), 20);
  EXPECT_TRUE(edit.text() == want);
  EXPECT_EQ(edit.softBreakCount(), 2);
  EXPECT_FALSE(d.isUndoAvailable());
  // Typing elsewhere is undone as ever.
  textAt(0);
  press(Qt::Key_Z, QStringLiteral("z"));
  EXPECT_TRUE(edit.text() == "z" + want);
  edit.undo();
  EXPECT_TRUE(edit.text() == want);
}

TEST_F(RichEditTest, FindHonoursWholeWordAndCase) {
  edit.setText("Abc abcd abc ABC");
  struct Case {
    int from;
    bool whole, matchCase;
    int want;
  } cases[] = {
      {0, false, false, 0}, {1, false, false, 4}, {0, true, false, 0}, {1, true, false, 9},
      {0, true, true, 9},   {10, true, true, -1}, {10, false, false, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(edit.find("abc", c.from, c.whole, c.matchCase), c.want);
  }
}

}  // namespace

namespace {

// Deep nesting costs no memory per brace beyond a fixed depth; text after the deep
// groups still reads.
TEST(RtfReader, SkipsGroupsNestedBeyondTheDepthLimit) {
  std::string rtf = "{\\rtf1\\ansi before";
  rtf += std::string(100000, '{') + "lost" + std::string(100000, '}');
  rtf += " after}";
  QTextDocument doc;
  ASSERT_TRUE(plat::readRtf(rtf, doc));
  const QString text = doc.toPlainText();
  EXPECT_TRUE(text.startsWith("before")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("after")) << text.toStdString();
  EXPECT_FALSE(text.contains("lost"));
}

// What one side drops the other must not keep: a control byte read as text would vanish
// on the next save; an empty bulleted paragraph keeps its bullet.
TEST(RtfRoundTrip, ControlBytesAndEmptyBulletsSurviveASaveAndReopen) {
  QTextDocument doc;
  ASSERT_TRUE(plat::readRtf(std::string("{\\rtf1\\ansi a\x01" "b\x7f" "c\\par\r\n}"), doc));
  const QString once = doc.toPlainText();
  QTextDocument again;
  ASSERT_TRUE(plat::readRtf(plat::writeRtf(doc), again));
  EXPECT_EQ(again.toPlainText(), once);
  EXPECT_EQ(once, QString::fromUtf8("ab\x7f" "c"));

  QTextDocument bullets;
  QTextCursor c(&bullets);
  c.insertText("first");
  c.insertBlock();
  c.createList(QTextListFormat::ListDisc);
  c.insertText("item");
  c.insertBlock();  // an empty bulleted paragraph at the end
  ASSERT_NE(bullets.lastBlock().textList(), nullptr);
  QTextDocument back;
  ASSERT_TRUE(plat::readRtf(plat::writeRtf(bullets), back));
  ASSERT_EQ(back.blockCount(), 3);
  EXPECT_NE(back.lastBlock().textList(), nullptr);
  EXPECT_EQ(back.lastBlock().text(), "");
}

}  // namespace
