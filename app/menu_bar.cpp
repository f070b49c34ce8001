/*
 * Turns the menu and accelerator tables into Qt menus and sends the id of a triggered command to
 * one callback. The constructor builds the popups before it reads the accelerators, because a
 * shortcut goes onto an existing menu action where it can. The id-to-action map filled on the way
 * serves the later lookups, relabelling and check marks. Show, hide and hover signals keep the
 * highlighted entry current, so that when the event filter reports F1 the entry is already known.
 */
#include "app/menu_bar.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "core/command_ids.h"
#include "resources/menu_tvpx.h"

namespace tv {
namespace {

using Entries = std::vector<res::MenuEntry>;

}  // namespace

MenuBar::MenuBar(QMenuBar* bar, QWidget* window, std::function<void(int)> onCommand,
                 std::function<void()> onMenuF1)
    : QObject(bar),
      bar_(bar),
      window_(window),
      onCommand_(std::move(onCommand)),
      onMenuF1_(std::move(onMenuF1)) {
    const Entries& top = res::MenuTVPX();
    for (int p = 0; p < static_cast<int>(top.size()); ++p) {
        QMenu* menu = bar_->addMenu(QString::fromLatin1(top[p].text));
        build(menu, &top[p].children, p, true);
        popups_.push_back(menu);
    }
    bar_->installEventFilter(this);
    // A popup's title highlighted in the bar (keyboard or mouse) before it opens.
    connect(bar_, &QMenuBar::hovered, this, [this](QAction* act) {
        for (int p = 0; p < static_cast<int>(popups_.size()); ++p)
            if (act->menu() == popups_[p])
                highlighted_ = {MenuHighlight::Popup, 0, p, -1};
    });

    // Accelerators: on the menu item when the command has one, else a window action.
    for (const res::Accelerator& a : res::AcceleratorsTVPX()) {
        QKeySequence keys(QString::fromLatin1(a.keys));
        auto it = actions_.find(a.id);
        // The first accelerator of a command takes its menu item's free shortcut; a second one for
        // the same id finds it occupied and gets a window action of its own.
        if (it != actions_.end() && it->second->shortcut().isEmpty()) {
            it->second->setShortcut(keys);
            continue;
        }
        auto* act = new QAction(window_);
        act->setShortcut(keys);
        const int id = a.id;
        connect(act, &QAction::triggered, this, [this, id] { onCommand_(id); });
        window_->addAction(act);
        // An extra key for a known id must not replace the entry, or action(id) would stop
        // returning the menu item.
        if (it == actions_.end())
            actions_[a.id] = act;
    }
}

// Recurses into nested popups while `top` stays the position of the enclosing top-level popup.
// `entriesPtr` must point to an Entries vector, since the cast is unchecked.
QMenu* MenuBar::build(QMenu* menu, const void* entriesPtr, int top, bool topLevel) {
    const Entries& entries = *static_cast<const Entries*>(entriesPtr);
    track(menu, top, topLevel);
    for (const res::MenuEntry& e : entries) {
        switch (e.kind) {
            case res::MenuEntry::Separator:
                menu->addSeparator();
                break;
            case res::MenuEntry::Popup: {
                QMenu* sub = menu->addMenu(QString::fromLatin1(e.text));
                build(sub, &e.children, top, false);
                break;
            }
            case res::MenuEntry::Command: {
                QAction* act = menu->addAction(QString::fromLatin1(e.text));
                const int id = e.id;
                act->setData(id);
                connect(act, &QAction::triggered, this, [this, id] { onCommand_(id); });
                actions_[id] = act;
                break;
            }
        }
    }
    return menu;
}

void MenuBar::track(QMenu* menu, int top, bool topLevel) {
    menu->installEventFilter(this);
    // A submenu gets no show and hide handlers: its closing must not clear the highlight while the
    // parent popup is still open.
    if (topLevel) {
        connect(menu, &QMenu::aboutToShow, this, [this, top] {
            highlighted_ = {MenuHighlight::Popup, 0, top, -1};
        });
        // The menu closed: nothing is highlighted any more.
        connect(menu, &QMenu::aboutToHide, this, [this] { clearHighlight(); });
    }
    connect(menu, &QMenu::hovered, this, [this, menu, top](QAction* act) {
        if (act->menu()) {
            // actions() includes separators, so they count in the position. The fourth entry of
            // the second popup gives top 1, sub 3.
            int q = static_cast<int>(menu->actions().indexOf(act));
            highlighted_ = {MenuHighlight::Popup, 0, top, q};
        } else if (act->data().isValid()) {
            highlighted_ = {MenuHighlight::Command, act->data().toInt(), -1, -1};
        }
    });
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    // F1 in an open menu is menu help, never the F1 accelerator: claim the key first.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && qobject_cast<QMenu*>(watched)) {
        event->accept();
        return true;
    }
    // Accepting the override above makes Qt deliver F1 as a plain key press, which arrives here.
    // The bar is included for a title that is highlighted with no popup open.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        (qobject_cast<QMenu*>(watched) || watched == bar_)) {
        onMenuF1_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QAction* MenuBar::action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MenuBar::popup(int p) const {
    return p >= 0 && p < static_cast<int>(popups_.size()) ? popups_[p] : nullptr;
}

std::vector<int> MenuBar::menuCommands() const {
    std::vector<int> ids;
    // Key-only actions were created with the window as parent, which tells them from menu items.
    // The ids come out in ascending order.
    for (const auto& [id, act] : actions_)
        if (act->parent() != window_)
            ids.push_back(id);
    return ids;
}

void MenuBar::closeMenus() {
    for (QMenu* m : popups_)
        m->hide();
    if (QMenu* active = bar_->activeAction() ? bar_->activeAction()->menu() : nullptr)
        active->hide();
    // Hiding a popup that was not showing emits no aboutToHide, so a merely highlighted title has
    // to be cleared here.
    clearHighlight();
}

void MenuBar::appendRecentSeparator() {
    // Added once, at the current end of the first popup, so call this before the first new recent
    // item is appended.
    if (!recentSeparator_)
        recentSeparator_ = popups_.front()->addSeparator();
}

void MenuBar::setRecentItem(int id, const QString& label) {
    // Relabelling returns before connect; a second connection would run the command twice per
    // click.
    if (QAction* act = action(id)) {
        act->setText(label);
        return;
    }
    QAction* act = popups_.front()->addAction(label);
    act->setData(id);
    connect(act, &QAction::triggered, this, [this, id] { onCommand_(id); });
    actions_[id] = act;
}

void MenuBar::setChecked(int id, bool checked) {
    if (QAction* act = action(id)) {
        act->setCheckable(true);
        act->setChecked(checked);
    }
}

}  // namespace tv
