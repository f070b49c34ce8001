#pragma once
// The menu bar of the main window built from the menu "TVPX" and the accelerator table:
// one QAction per command, the accelerators as shortcuts (on the menu item where there is
// one, so a greyed item's key does nothing, as with the original's accelerators), the
// recent-file items, check marks, and the tracking of the highlighted entry for menu help.

#include <QObject>
#include <QString>
#include <functional>
#include <map>

#include "app/menu_help.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tv {

class MenuBar : public QObject {
    Q_OBJECT
  public:
    /// Fills `bar`; key-only accelerators are added to `window`. Every triggered command goes
    /// to `onCommand`; F1 pressed while a menu is open goes to `onMenuF1`.
    MenuBar(QMenuBar* bar, QWidget* window, std::function<void(int)> onCommand,
            std::function<void()> onMenuF1);

    /// The action of command `id` (menu item or key-only accelerator), or null.
    QAction* action(int id) const;
    /// The popup menu at top-level position `p`.
    QMenu* popup(int p) const;
    /// Every command id with a menu item.
    std::vector<int> menuCommands() const;

    /// The highlighted entry (None when no menu is open).
    MenuHighlight highlighted() const { return highlighted_; }
    /// Forgets the highlighted entry (the menu closed).
    void clearHighlight() { highlighted_ = {}; }
    /// Closes any open menu.
    void closeMenus();

    /// Recent files: the separator before them, and item `id` (104-107) appended when
    /// absent, else relabelled.
    void appendRecentSeparator();
    void setRecentItem(int id, const QString& label);

    void setChecked(int id, bool checked);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMenu* build(QMenu* menu, const void* entries, int top, bool topLevel);
    void track(QMenu* menu, int top, bool topLevel);

    QMenuBar* bar_;
    QWidget* window_;
    std::function<void(int)> onCommand_;
    std::function<void()> onMenuF1_;
    std::map<int, QAction*> actions_;
    std::vector<QMenu*> popups_;
    MenuHighlight highlighted_;
    QAction* recentSeparator_ = nullptr;
};

}  // namespace tv
