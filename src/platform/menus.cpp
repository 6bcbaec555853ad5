#include "platform/menus.h"

#include "platform/errors.h"
#include "platform/text.h"

#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidgetAction>
#include <unordered_map>
#include <unordered_set>

namespace plat {

MenuDecl menuItem(std::string caption, std::string name, std::function<void()> handler, std::string shortcut) {
  MenuDecl d;
  d.caption = std::move(caption);
  d.name = std::move(name);
  d.handler = std::move(handler);
  d.shortcut = std::move(shortcut);
  return d;
}

MenuDecl menuSeparator() {
  MenuDecl d;
  d.caption = "-";
  return d;
}

MenuDecl subMenu(std::string caption, std::string name, int group, std::vector<MenuDecl> items) {
  MenuDecl d;
  d.caption = std::move(caption);
  d.name = std::move(name);
  d.groupIndex = group;
  d.items = std::move(items);
  return d;
}

QAction* findItem(const std::map<std::string, QAction*>& items, const std::string& name) {
  const auto it = items.find(name);
  return it == items.end() ? nullptr : it->second;
}

MenuDecl unwiredItem(std::string caption, std::string name) {
  MenuDecl d;
  d.caption = std::move(caption);
  d.name = std::move(name);
  d.enabled = false;
  return d;
}

namespace {
int gNextId = 100;
std::unordered_map<int, QPointer<QAction>>& registry() {
  static std::unordered_map<int, QPointer<QAction>> r;
  return r;
}

std::unordered_map<int, std::function<void()>>& handlers() {
  static std::unordered_map<int, std::function<void()>> h;
  return h;
}

void fill(QMenu* menu, const std::vector<MenuDecl>& items, std::map<std::string, QAction*>& byName) {
  for (const auto& d : items) {
    QAction* a = addMenuItem(menu, d);
    if (!d.name.empty()) byName[d.name] = a;
    if (!d.items.empty()) fill(a->menu(), d.items, byName);
  }
}
}  // namespace

QString captionText(const std::string& caption) { return fromDocText(caption); }

std::string plainCaption(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

int commandId(QAction* a) {
  QVariant v = a->property("velmoraCommandId");
  if (v.isValid()) return v.toInt();
  int id = gNextId++;
  a->setProperty("velmoraCommandId", id);
  registry()[id] = a;
  QObject::connect(a, &QObject::destroyed, [id] {
    registry().erase(id);
    handlers().erase(id);
  });
  return id;
}

QAction* actionForCommand(int id) {
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second.data();
}

QAction* addMenuItem(QMenu* menu, const MenuDecl& d, QAction* before) {
  QAction* a;
  if (d.caption == "-") {
    a = new QAction(menu);
    a->setSeparator(true);
  } else if (!d.items.empty()) {
    auto* sub = new QMenu(captionText(d.caption), menu);
    a = sub->menuAction();
  } else {
    a = new QAction(captionText(d.caption), menu);
  }
  menu->insertAction(before, a);
  if (!d.name.empty()) a->setObjectName(QString::fromStdString(d.name));
  a->setProperty("velmoraGroupIndex", d.groupIndex);
  if (!d.hint.empty()) a->setStatusTip(fromDocText(d.hint));
  if (!d.shortcut.empty()) setShortcutText(a, d.shortcut);
  a->setEnabled(d.enabled);
  int id = commandId(a);
  if (d.handler) handlers()[id] = d.handler;
  if (!a->menu()) QObject::connect(a, &QAction::triggered, a, [a] { dispatchCommand(a); });
  return a;
}

std::map<std::string, QAction*> buildMenuBar(QMenuBar* bar, const std::vector<MenuDecl>& menus) {
  keepAccessKeys(bar);
  std::map<std::string, QAction*> byName;
  for (const auto& m : menus) {
    auto* menu = bar->addMenu(captionText(m.caption));
    QAction* a = menu->menuAction();
    if (!m.name.empty()) {
      a->setObjectName(QString::fromStdString(m.name));
      menu->setObjectName(QString::fromStdString(m.name));
      byName[m.name] = a;
    }
    a->setProperty("velmoraGroupIndex", m.groupIndex);
    commandId(a);
    fill(menu, m.items, byName);
  }
  return byName;
}

std::string shortcutToText(const QAction* a) {
  return a->shortcut().toString(QKeySequence::PortableText).toStdString();
}

void setShortcutText(QAction* a, const std::string& text) {
  a->setShortcut(QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText));
}

int groupIndex(const QAction* a) { return a->property("velmoraGroupIndex").toInt(); }

}  // namespace plat

namespace plat {

void setHandler(QAction* a, std::function<void()> handler) {
  handlers()[commandId(a)] = std::move(handler);
  a->setEnabled(true);
}

bool runHandler(QAction* a) {
  auto it = handlers().find(commandId(a));
  if (it == handlers().end()) return false;
  auto h = it->second;  // the handler may destroy the action
  guard(h);
  return true;
}

void dispatchCommand(QAction* a) {
  QPointer<QAction> guardA(a);
  int id = commandId(a);
  // Walk the item's owners up to the window that holds the menu.
  for (QObject* o = a->parent(); o; o = o->parent()) {
    if (auto* sink = dynamic_cast<CommandSink*>(o)) {
      if (sink->commandMessage(id)) return;
      break;
    }
  }
  if (guardA) runHandler(guardA);
}

}  // namespace plat

// ---- access keys

namespace plat {

namespace {

constexpr const char* kDeclared = "velmoraDeclaredCaption";
constexpr const char* kKeyed = "velmoraKeyedCaption";
constexpr const char* kKept = "velmoraKeepsAccessKeys";
constexpr const char* kPending = "velmoraAccessKeysPending";

// A caption as read, and where its '&' marks stand in it.
struct Marked {
  QString visible;
  std::vector<qsizetype> marks;
};

Marked parseMarks(const QString& t) {
  Marked m;
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i] != '&') {
      m.visible += t[i];
    } else if (i + 1 < t.size() && t[i + 1] == '&') {
      m.visible += '&';
      ++i;
    } else if (i + 1 < t.size()) {
      m.marks.push_back(m.visible.size());
    }
  }
  return m;
}

QString markedAt(const QString& visible, qsizetype at) {
  QString out;
  for (qsizetype i = 0; i < visible.size(); ++i) {
    if (i == at) out += '&';
    out += visible[i];
    if (visible[i] == '&') out += '&';
  }
  return out;
}

char32_t keyOf(QChar c) { return c.toUpper().unicode(); }

bool ownCaption(const QAction* a) {
  const QVariant keyed = a->property(kKeyed);
  return keyed.isValid() && keyed.toString() == a->text();
}

// The items that take part: a separator has no key, a widget in a menu takes its own keys.
std::vector<QAction*> keyedItems(const QWidget* w) {
  std::vector<QAction*> out;
  for (QAction* a : w->actions())
    if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) out.push_back(a);
  return out;
}

void keyNow(QWidget* w) {
  w->setProperty(kPending, false);
  // A bar hidden in a frame shows its menus through the frame's bar, which keys them.
  if (auto* bar = qobject_cast<QMenuBar*>(w); bar && bar->isHidden()) return;
  const std::vector<QAction*> items = keyedItems(w);
  std::vector<QString> declared;
  declared.reserve(items.size());
  for (QAction* a : items) declared.push_back(declaredCaption(a));
  const std::vector<QString> shown = accessKeyCaptions(declared);
  for (size_t i = 0; i < items.size(); ++i) {
    QAction* a = items[i];
    // Marked as the program's own first: the change the new caption reports is not news.
    a->setProperty(kDeclared, declared[i]);
    a->setProperty(kKeyed, shown[i]);
    if (a->text() != shown[i]) a->setText(shown[i]);
  }
}

void watchMenu(QMenu* m);

// Keys a bar at once (a few menus), a menu once the items being added have come (a menu may
// get hundreds at run time) and at the latest when it opens.
void keySoon(QWidget* w) {
  if (qobject_cast<QMenuBar*>(w)) {
    keyNow(w);
    return;
  }
  if (w->property(kPending).toBool()) return;
  w->setProperty(kPending, true);
  QTimer::singleShot(0, w, [w] {
    if (w->property(kPending).toBool()) keyNow(w);
  });
}

class AccessKeeper final : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    switch (e->type()) {
      case QEvent::ActionAdded:
      case QEvent::ActionChanged: {
        QAction* a = static_cast<QActionEvent*>(e)->action();
        if (a->menu()) watchMenu(a->menu());
        // A caption the program set anew is a declared one; a state change leaves the keys.
        if (e->type() == QEvent::ActionAdded || (!a->isSeparator() && !ownCaption(a))) keySoon(w);
        break;
      }
      case QEvent::Show:
        if (qobject_cast<QMenuBar*>(w)) keySoon(w);
        break;
      default:
        break;
    }
    return false;
  }
};

AccessKeeper& keeper() {
  static auto* k = new AccessKeeper;  // lives as long as the menus it watches
  return *k;
}

void watchMenu(QMenu* m) {
  if (m->property(kKept).toBool()) return;
  m->setProperty(kKept, true);
  m->installEventFilter(&keeper());
  QObject::connect(m, &QMenu::aboutToShow, m, [m] {
    if (m->property(kPending).toBool()) keyNow(m);
  });
  for (QAction* a : m->actions())
    if (a->menu()) watchMenu(a->menu());
  keySoon(m);
}

}  // namespace

std::vector<QString> accessKeyCaptions(const std::vector<QString>& declared) {
  const size_t n = declared.size();
  std::vector<Marked> parsed;
  parsed.reserve(n);
  for (const QString& d : declared) parsed.push_back(parseMarks(d));
  std::vector<qsizetype> chosen(n, -1);
  std::unordered_set<char32_t> taken;
  auto take = [&](size_t i, qsizetype at) {
    const QChar c = parsed[i].visible[at];
    if (!c.isLetterOrNumber() || taken.count(keyOf(c))) return false;
    taken.insert(keyOf(c));
    chosen[i] = at;
    return true;
  };
  // Exit is X in every File menu.
  for (size_t i = 0; i < n; ++i)
    if (parsed[i].visible.compare(QLatin1String("Exit"), Qt::CaseInsensitive) == 0 && take(i, 1)) break;
  // The declared marks, the first item with a letter keeping it.
  for (size_t i = 0; i < n; ++i)
    if (chosen[i] < 0)
      for (qsizetype at : parsed[i].marks)
        if (take(i, at)) break;
  // The menus every program has take their initials, which users type without looking.
  for (size_t i = 0; i < n; ++i)
    if (chosen[i] < 0)
      for (const char* name : {"File", "Edit", "View", "Window", "Help"})
        if (parsed[i].visible.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) take(i, 0);
  // The rest: a free letter that starts a word, then any free letter, then a free digit;
  // each kind for every item before the next kind, so a word's initial goes to its word.
  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 0; i < n; ++i) {
      if (chosen[i] >= 0) continue;
      const QString& v = parsed[i].visible;
      for (qsizetype k = 0; k < v.size(); ++k) {
        const bool wordStart = k == 0 || !v[k - 1].isLetterOrNumber();
        const bool fits = pass == 0 ? v[k].isLetter() && wordStart : pass == 1 ? v[k].isLetter() : v[k].isDigit();
        if (fits && take(i, k)) break;
      }
    }
  // A long menu can use up every letter of a caption: the item then shows a free key after
  // its caption, "(&K)", as menus in scripts without such letters do.
  std::vector<QChar> added(n);
  const QString spare = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");
  qsizetype next = 0;
  for (size_t i = 0; i < n; ++i) {
    if (chosen[i] >= 0) continue;
    while (next < spare.size() && taken.count(keyOf(spare[next]))) ++next;
    if (next == spare.size()) break;
    added[i] = spare[next];
    taken.insert(keyOf(spare[next]));
  }
  std::vector<QString> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Marked& p = parsed[i];
    if (!added[i].isNull()) {
      out.push_back(markedAt(p.visible, -1) + QStringLiteral(" (&") + added[i] + ')');
      continue;
    }
    const bool asDeclared = p.marks.size() == (chosen[i] < 0 ? 0u : 1u) && (chosen[i] < 0 || p.marks[0] == chosen[i]);
    out.push_back(asDeclared ? declared[i] : markedAt(p.visible, chosen[i]));
  }
  return out;
}

QString declaredCaption(const QAction* a) {
  return ownCaption(a) ? a->property(kDeclared).toString() : a->text();
}

void keepAccessKeys(QMenuBar* bar) {
  if (bar->property(kKept).toBool()) return;
  bar->setProperty(kKept, true);
  bar->installEventFilter(&keeper());
  for (QAction* a : bar->actions())
    if (a->menu()) watchMenu(a->menu());
  keyNow(bar);
}

}  // namespace plat
