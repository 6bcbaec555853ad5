// Keys held with Alt or Ctrl type nothing into any text the program shows for editing: Alt+C
// in a report (where the window has no menu on C) left "c" in the text and marked it changed.
// The keys still do their work there (Ctrl+A selects all), and text that comes without them,
// as AltGr's does on Linux, still types. Each editor is the real widget, sent the key events
// a keyboard gives.
#include "annotation/TseqFeaturesForm.h"
#include "blast/TLBForm.h"
#include "child_windows_fixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

QString textOf(QWidget* w) {
  if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  return QStringLiteral("<not a text box>");
}

QString selectionOf(QWidget* w) {
  if (auto* l = qobject_cast<QLineEdit*>(w)) return l->selectedText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->textCursor().selectedText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->textCursor().selectedText();
  return {};
}

void toStart(QWidget* w) {
  if (auto* l = qobject_cast<QLineEdit*>(w)) l->setCursorPosition(0);
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->moveCursor(QTextCursor::Start);
  if (auto* t = qobject_cast<QTextEdit*>(w)) t->moveCursor(QTextCursor::Start);
}

// A press and release as the keyboard sends them: the key, its modifiers and its text.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, k, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, k, mods, text);
  QApplication::sendEvent(w, &release);
}

struct TextKeysTest : ChildWindowsTest {
  void SetUp() override {
    ChildWindowsTest::SetUp();
    localBlastStandIn();
  }

  // What one editor does with the keys; every failure names the editor.
  void checkKeys(const std::string& name, QWidget* box, const std::function<bool()>& modified) {
    SCOPED_TRACE(name);
    ASSERT_NE(box, nullptr);
    const QString before = textOf(box);
    const bool wasModified = modified();
    toStart(box);
    // Alt+C, Alt+A, Alt+P as in the report; Alt+Shift, Ctrl+Alt and Ctrl with a letter's text.
    key(box, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
    key(box, Qt::Key_A, Qt::AltModifier, QStringLiteral("a"));
    key(box, Qt::Key_P, Qt::AltModifier, QStringLiteral("p"));
    key(box, Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("Q"));
    key(box, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("1"));
    key(box, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("X"));
    key(box, Qt::Key_E, Qt::ControlModifier, QStringLiteral("e"));
    EXPECT_EQ(textOf(box).toStdString(), before.toStdString());
    EXPECT_EQ(modified(), wasModified);
    // AltGr text comes without Ctrl and Alt: AltGr+Q and AltGr+E on a German layout come from
    // X11 as "@" and the euro sign with the group switch alone. They type.
    key(box, Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"));
    key(box, 0x20AC, Qt::GroupSwitchModifier, QString(QChar(0x20AC)));
    EXPECT_EQ(textOf(box).toStdString(), (QStringLiteral("@") + QChar(0x20AC) + before).toStdString());
    // A key with Ctrl still does its work: Ctrl+A selects the whole text.
    key(box, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    EXPECT_EQ(selectionOf(box).size(), textOf(box).size());
  }
  void checkKeys(const std::string& name, TMainForm* w) {
    ASSERT_NE(w, nullptr) << name;
    checkKeys(name, w->RichEdit1->view(), [w] { return w->RichEdit1->modified(); });
  }
  static std::function<bool()> lineModified(QLineEdit* l) {
    return [l] { return l->isModified(); };
  }
  static std::function<bool()> documentModified(QPlainTextEdit* p) {
    return [p] { return p->document()->isModified(); };
  }

  TMainForm* blastResult() {
    forms->expect("blast::TLBForm", [](QDialog& d) {
      auto& f = static_cast<blast::TLBForm&>(d);
      f.show();
      f.queryTitle = "q";
      f.setQuery(">q\nACGT\n");
      f.DoSearch->click();
      return 0;
    });
    frame->item("LocalBlast1")->trigger();
    EXPECT_TRUE(testing_support::waitForRuns());
    settle();
    TMainForm* w = newest<TMainForm>();
    EXPECT_TRUE(w && w->windowTitle().toStdString() == "Search Results: q");
    return w;
  }
};

TEST_F(TextKeysTest, KeysWithAltOrCtrlTypeNothingInAnyTextWindowOrBox) {
  struct Kind {
    const char* name;
    std::function<void()> check;
  };
  const std::vector<Kind> kinds = {
      {"New Text", [this] { checkKeys("New Text", text()); }},
      {"Open As Text", [this] { checkKeys("Open As Text", textOpenedAsText()); }},
      {"restriction map report", [this] { checkKeys("restriction map report", restrictionReport()); }},
      {"BLAST result", [this] { checkKeys("BLAST result", blastResult()); }},
      {"restriction map's sequence box",
       [this] {
         TrestMapForm* m = restrictionMap();
         ASSERT_NE(m, nullptr);
         checkKeys("restriction map's sequence box", m->seqBox, documentModified(m->seqBox));
       }},
      {"sequence editor's boxes",
       [this] {
         TEditSeq* e = sequenceEditor();
         ASSERT_NE(e, nullptr);
         checkKeys("sequence editor's LOCUS box", e->locusBox, lineModified(e->locusBox));
         checkKeys("sequence editor's DEFINITION box", e->defBox, documentModified(e->defBox));
       }},
      {"feature editor's boxes",
       [this] {
         TAlignForm* a = alignment();
         ASSERT_NE(a, nullptr);
         for (int i = 0; i < a->doc.seqCount(); ++i) a->doc[i].selected = i == 0;
         bool shown = false;
         forms->expect("TseqFeaturesForm", [this, &shown](QDialog& d) {
           auto& f = static_cast<TseqFeaturesForm&>(d);
           shown = true;
           f.nameBox->setText("exon1");
           checkKeys("feature editor's name box", f.nameBox, lineModified(f.nameBox));
           checkKeys("feature editor's description box", f.descriptionBox,
                     [&f] { return f.descriptionBox->document()->isModified(); });
           f.closeBtnClick();
           return f.result();
         });
         a->EditFeatures1Click();
         EXPECT_TRUE(shown);
       }},
      {"local BLAST's query box",
       [this] {
         bool shown = false;
         forms->expect("blast::TLBForm", [this, &shown](QDialog& d) {
           auto& f = static_cast<blast::TLBForm&>(d);
           shown = true;
           f.setQuery(">q\nACGT\n");
           checkKeys("local BLAST's query box", f.queryBox, documentModified(f.queryBox));
           return 0;
         });
         frame->item("LocalBlast1")->trigger();
         settle();
         EXPECT_TRUE(shown);
       }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    k.check();
    freshFrame();
  }
}

}  // namespace
