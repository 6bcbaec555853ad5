#include "platform/menus.h"

#include "platform/errors.h"
#include "platform/text.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <unordered_map>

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
