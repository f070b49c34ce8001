#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "app/contact_commands.h"
#include "app/dialog_help_hook.h"
#include "app/main_layout.h"
#include "app/menu_bar.h"
#include "app/startup_contact.h"
#include "app/subsystems.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "core/contact_hooks.h"
#include "core/settings_keys.h"
#include "listview/about_box.h"
#include "platform/profile.h"
#include "resources/resources_init.h"
#include "resources/strings.h"

namespace tv {
namespace {

const QString kHelp = QString::fromLatin1(kHelpFile);
const QString kHelpOnHelp = QString::fromLatin1(kHelpOnHelpFile);

// The client area: light grey, children placed by the main window, a click on the free
// background puts the resting status text back.
class ClientArea : public QWidget {
  public:
    explicit ClientArea(MainWindow* owner) : QWidget(owner), owner_(owner) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(192, 192, 192));
        setPalette(p);
    }

  protected:
    void resizeEvent(QResizeEvent*) override { owner_->layoutChildren(); }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
            owner_->restoreRestingStatus();
        QWidget::mousePressEvent(e);
    }

  private:
    MainWindow* owner_;
};

// What the contact file's logic asks of the windows, served by the main window's children
// and menu.
class WindowContactHooks : public ContactHooks {
  public:
    explicit WindowContactHooks(MainWindow& w) : w_(w) {}

    void readFirstLast() override {
        if (RecordListOps* l = w_.children().listOps) {
            l->ReadFirst();
            l->ReadLast();
        }
    }
    bool listHasRows() override {
        RecordListOps* l = w_.children().listOps;
        return l && l->rowCount() > 0;
    }
    void fillFromTop() override {
        if (RecordListOps* l = w_.children().listOps)
            l->FillFromTop();
    }
    void selectRow(int row) override {
        if (RecordListOps* l = w_.children().listOps)
            l->selectRow(row);
    }
    void clearAndRepaintList() override {
        if (RecordListOps* l = w_.children().listOps) {
            l->setEraseOnce(true);
            l->clear();
            l->repaint();
        }
    }
    void statusChanged() override {
        if (w_.children().repaintStatus)
            w_.children().repaintStatus();
    }
    void collectViewState(FileViewState& s) override {
        if (w_.children().collectViewState)
            w_.children().collectViewState(s);
    }
    void applyViewState(const FileViewState& s) override {
        if (w_.children().applyViewState)
            w_.children().applyViewState(s);
    }
    void setSortCheck(int command, bool checked) override {
        w_.menus().setChecked(command, checked);
    }
    void appendRecentSeparator() override { w_.menus().appendRecentSeparator(); }
    void setRecentItem(int command, const QString& label) override {
        w_.menus().setRecentItem(command, label);
        // Served or greyed like any other item.
        w_.setCommandEnabled(command, true);
    }
    QWidget* recordListWidget() override { return w_.children().list; }

  private:
    MainWindow& w_;
};

}  // namespace

MainWindow::MainWindow(App& app) : app_(app) {
    res::InitResources();
    setObjectName(QStringLiteral("Telvora C.E."));
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    client_ = new ClientArea(this);
    setCentralWidget(client_);
    app_.mainWindow = this;
    connect(&app_.mainWindowLink, &MainWindowLink::commandRequested, &connections_,
            [this](int command, long lParam) { WNDPROC(command, lParam); });

    menus_ = new MenuBar(
        menuBar(), this, [this](int id) { WNDPROC(id, 0); }, [this] { onMenuF1(); });
    for (int p = 0; QMenu* popup = menus_->popup(p); ++p)
        connect(popup, &QMenu::aboutToShow, this, &MainWindow::refreshMenuStates);

    if (app_.createMainChildren)
        children_ = app_.createMainChildren(app_, client_);
    contactHooks_ = std::make_unique<WindowContactHooks>(*this);
    app_.contactHooks = contactHooks_.get();
    registerBuiltInCommands();
    InstallContactCommands(*this);
    InstallSubsystems(*this);
    applyDisplaySettings();
    updateIcon();

    dialogHelpHook_ = std::make_unique<DialogHelpHook>(app_);
    qApp->installEventFilter(dialogHelpHook_.get());

    SetTimer(TIMER_STATUS, kStatusTimerPeriodMs, [this] { statusTick(); });
}

MainWindow::~MainWindow() {
    destroyWindow();
    if (app_.mainWindow == this)
        app_.mainWindow = nullptr;
    if (app_.contactHooks == contactHooks_.get())
        app_.contactHooks = nullptr;
}

// ---- commands ----

void MainWindow::registerBuiltInCommands() {
    handlers_[cmd::Exit] = [this](long) {
        // The original posts WM_SYSCOMMAND SC_CLOSE: close once the current event is done.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
    auto helpOnHelp = [this](long) { app_.ui().winHelp(kHelpOnHelp, ui::HelpCommand::Index, 0); };
    handlers_[cmd::HelpOnHelpFromMenuHelp] = helpOnHelp;
    handlers_[cmd::HelpForHelp] = helpOnHelp;
    handlers_[cmd::ExtendedHelp] = [this](long) {
        app_.ui().winHelp(kHelp, ui::HelpCommand::Context, help::ExtendedHelpTopic);
    };
    handlers_[cmd::KeysHelp] = [this](long) {
        app_.ui().winHelp(kHelp, ui::HelpCommand::Context, help::KeysHelpTopic);
    };
    handlers_[cmd::HelpIndex] = [this](long) {
        app_.ui().winHelp(kHelp, ui::HelpCommand::Index, 0);
    };
    handlers_[cmd::Dial] = [this](long lParam) { dial(lParam); };
    handlers_[cmd::About] = [this](long) {
        listview::AboutBox box(this);
        CenterOverMain(&box, 0);
        box.exec();
    };

    if (children_.listOps)
        handlers_[cmd::DeleteRecord] = [this](long) { children_.listOps->DeleteSelectedRecord(); };

    // Display options, colours, alphabet and the number choice: the window chrome.
    if (children_.optionsCommand) {
        for (int id : {cmd::Display, cmd::Colors, cmd::ChangeAlphabet, cmd::NumberBusiness,
                       cmd::NumberResidence, cmd::NumberExt, cmd::ListView, cmd::FieldNames,
                       cmd::SpeedSearchSetting}) {
            handlers_[id] = [this, id](long) {
                children_.optionsCommand(id);
                // The new options may need another minimum size (scroll bar, alphabet bar).
                if (id == cmd::Display || id == cmd::ChangeAlphabet)
                    applyDisplaySettings();
            };
        }
    }

    // Menu entries that the top bar serves with its own commands.
    if (children_.topBarCommand) {
        const std::pair<int, int> forwarded[] = {
            {cmd::ClipboardDialing, cmd::TopBarClipboardDial},
            {cmd::EditRecord, cmd::TopBarEdit},
            {cmd::Find, cmd::TopBarSearch},
            {cmd::AddRecord, cmd::TopBarAdd},
            {cmd::AttachNote, cmd::TopBarNote},
            {cmd::ManualDial, cmd::TopBarManualDial},
        };
        for (auto [menuCommand, topBarCommand] : forwarded) {
            const int tb = topBarCommand;
            handlers_[menuCommand] = [this, tb](long) { topBar(tb); };
            forwardedToTopBar_[menuCommand] = tb;
        }
        // The entries follow at once when the top bar gains or loses a command (their keys
        // live on the menu items, so waiting for the menu to open would leave them dead).
        if (children_.watchTopBarServes)
            children_.watchTopBarServes(&connections_, [this](int) { refreshMenuStates(); });
    }

    // Every menu item starts greyed unless something serves it.
    for (int id : menus_->menuCommands())
        setCommandEnabled(id, !greyed_[id]);
}

void MainWindow::setCommandHandler(int command, Handler handler) {
    handlers_[command] = std::move(handler);
    forwardedToTopBar_.erase(command);
    setCommandEnabled(command, !greyed_[command]);
}

void MainWindow::setTopBarCommand(int button, int command) {
    if (children_.setTopBarAction)
        children_.setTopBarAction(button, [this, command] { WNDPROC(command, 0); });
}

QWidget* MainWindow::dialBox() const {
    return qobject_cast<QWidget*>(app_.mainWindowLink.dialBox());
}

bool MainWindow::hasCommandHandler(int command) const {
    return handlers_.count(command) != 0;
}

void MainWindow::setCommandEnabled(int command, bool enabled) {
    greyed_[command] = !enabled;
    if (QAction* act = menus_->action(command))
        act->setEnabled(isCommandEnabled(command));
}

bool MainWindow::isCommandEnabled(int command) const {
    auto it = greyed_.find(command);
    if (!hasCommandHandler(command) || (it != greyed_.end() && it->second))
        return false;
    // A menu entry the top bar serves is there when the top bar's command is.
    auto fw = forwardedToTopBar_.find(command);
    if (fw != forwardedToTopBar_.end() && children_.topBarServes)
        return children_.topBarServes(fw->second);
    return true;
}

void MainWindow::refreshMenuStates() {
    for (int id : menus_->menuCommands())
        if (QAction* act = menus_->action(id))
            act->setEnabled(isCommandEnabled(id));
}

bool MainWindow::WNDPROC(int command, long lParam) {
    if (helpMode_) {
        helpMode_ = false;
        if (!RunsInHelpMode(command)) {
            app_.ui().winHelp(kHelp, ui::HelpCommand::Context, command);
            return true;
        }
    }
    if (!isCommandEnabled(command))
        return false;
    handlers_[command](lParam);
    return true;
}

void MainWindow::topBar(int command) {
    if (children_.topBarCommand)
        children_.topBarCommand(command);
}

void MainWindow::dial(long lParam) {
    // Only a list double-click (notification 2 in the high word) or a window's dial
    // request (exactly 2) dials; other notifications of the list are not dial requests.
    if (((lParam >> 16) & 0xFFFF) != cmd::DialFromWindow && lParam != cmd::DialFromWindow)
        return;
    if (app_.settings.Port == QLatin1String(kNoModem)) {
        topBar(cmd::TopBarEdit);
        return;
    }
    if (dialBox())
        return;
    app_.ui().setCursor(ui::Cursor::Wait);
    QWidget* box = dialBoxFactory_ ? dialBoxFactory_(this) : nullptr;
    app_.mainWindowLink.setDialBox(box);
    app_.ui().setCursor(ui::Cursor::Arrow);
    if (!box)
        focusList();
}

// ---- menu help ----

void MainWindow::onMenuF1() {
    helpMode_ = true;
    QMetaObject::invokeMethod(this, &MainWindow::onMenuHelp, Qt::QueuedConnection);
}

void MainWindow::onMenuHelp() {
    MenuHelpAction a = ResolveMenuHelp(menus_->highlighted());
    switch (a.kind) {
        case MenuHelpAction::Nothing:
            return;
        case MenuHelpAction::RunInHelpMode:
            // The item runs and lands in help mode, greyed or not: help on a greyed item is
            // still help.
            menus_->closeMenus();
            helpMode_ = false;
            if (RunsInHelpMode(a.value)) {
                WNDPROC(a.value);
            } else {
                app_.ui().winHelp(kHelp, ui::HelpCommand::Context, a.value);
            }
            return;
        case MenuHelpAction::ShowContext:
            menus_->closeMenus();
            helpMode_ = false;
            app_.ui().winHelp(kHelp, ui::HelpCommand::Context, a.value);
            return;
        case MenuHelpAction::RunCommand:
            menus_->closeMenus();
            helpMode_ = false;
            WNDPROC(a.value);
            return;
    }
}

void MainWindow::restoreRestingStatus() {
    app_.statusText = app_.restingStatusText;
    if (children_.repaintStatus)
        children_.repaintStatus();
}

// ---- layout ----

void MainWindow::applyDisplaySettings() {
    const AppSettings& s = app_.settings;
    setMinimumSize(MinimumTrackingSize(s.Scroll != 0, s.Alpha != 0));
    layoutChildren();
}

void MainWindow::layoutChildren() {
    if (isMinimized())
        return;  // the icon is drawn on the state change
    RecordListOps* list = children_.listOps;
    const int selected = list ? list->selectedRow() : -1;

    if (children_.list)
        children_.list->hide();
    if (children_.heading)
        children_.heading->hide();
    if (list)
        list->setEraseOnce(true);

    const AppSettings& s = app_.settings;
    const MainLayout l =
        ComputeMainLayout(client_->width(), client_->height(), s.Alpha != 0, s.Bottons);
    if (children_.topBar)
        children_.topBar->setGeometry(l.topBar);
    if (children_.alphaBar) {
        children_.alphaBar->setVisible(s.Alpha != 0);
        if (s.Alpha)
            children_.alphaBar->setGeometry(l.alphaBar);
    }
    if (children_.heading)
        children_.heading->setGeometry(l.heading);
    if (children_.list)
        children_.list->setGeometry(l.list);
    for (int i = 0; i < 3; ++i)
        if (children_.panels[i])
            children_.panels[i]->setGeometry(l.panels[i]);

    if (list) {
        if (selected >= 0) {
            // Keep the top record and the selected row index.
            long top = list->RecordOfRow(0);
            list->RecomputeLayout();
            if (top != 0)
                list->ShowFromRecord(top);
            list->selectRow(selected);
        } else {
            list->RecomputeLayout();
            list->FillFromTop();
        }
    }
    if (children_.clockUpdate)
        children_.clockUpdate();
    if (children_.list)
        children_.list->show();
    if (children_.heading)
        children_.heading->show();
}

void MainWindow::updateIcon() {
    // The time face only while minimised with Min on; the instance's icon otherwise.
    if (children_.windowIcon)
        setWindowIcon(children_.windowIcon(isMinimized() && app_.settings.Min != 0));
}

void MainWindow::applyTopmost() {
    // "Stay on top" holds only while minimised.
    if (destroyed_ || !isVisible())
        return;
    const bool wanted = isMinimized() && app_.settings.Ontop != 0;
    if (wanted == bool(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const Qt::WindowStates state = windowState();
    setWindowFlag(Qt::WindowStaysOnTopHint, wanted);  // hides the window: show it again
    setWindowState(state);
    show();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    updateIcon();  // the time face on minimising, the plain icon again on restoring
    if (isMinimized() && children_.clockUpdate)
        children_.clockUpdate();
    // Changing the window flags re-creates the native window; not inside its own event.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (destroyed_)
                return;
            applyTopmost();
            if (!isMinimized())
                layoutChildren();
        },
        Qt::QueuedConnection);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (children_.listOps)
        children_.listOps->setEraseOnce(true);
    focusList();
}

bool MainWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowDeactivate:
        case QEvent::WindowActivate:
            activationChanged(event->type() == QEvent::WindowActivate);
            break;
        default:
            break;
    }
    return QMainWindow::event(event);
}

void MainWindow::activationChanged(bool active) {
    // The list paints its selection and the heading its captions by the window's state.
    if (RecordListOps* list = children_.listOps) {
        list->setWindowInactive(!active);
        if (active)
            list->setEraseOnce(true);
    }
    app_.mainWindowActive = active;
    if (children_.heading)
        children_.heading->update();
    if (children_.clockUpdate)
        children_.clockUpdate();
    if (active && !dialBox())
        focusList();
}

void MainWindow::focusList() {
    if (children_.list && !dialBox())
        children_.list->setFocus();
}

// ---- timers ----

void MainWindow::SetTimer(int id, int periodMs, std::function<void()> onTick) {
    auto& t = timers_[id];
    if (!t)
        t = std::make_unique<QTimer>();
    t->disconnect();
    connect(t.get(), &QTimer::timeout, this, std::move(onTick));
    t->start(periodMs);
}

void MainWindow::statusTick() {
    if (children_.clockUpdate)
        children_.clockUpdate();
    if (isMinimized())
        updateIcon();
}

void MainWindow::KillTimer(int id) {
    auto it = timers_.find(id);
    if (it != timers_.end())
        it->second->stop();
}

bool MainWindow::timerRunning(int id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

void MainWindow::addReleaseHandler(std::function<void()> handler) {
    releaseHandlers_.push_back(std::move(handler));
}

// ---- shutdown ----

namespace {

// Ends the message loop and every dialog loop running inside it. With no loop running
// (the window closed before the loop started, or in a test) there is nothing to end, and
// QCoreApplication::exit would leave a flag behind that makes every later loop (the next
// dialog's exec) return at once.
void EndMessageLoops() {
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

}  // namespace

void MainWindow::closeEvent(QCloseEvent* event) {
    app_.ui().winHelp(kHelp, ui::HelpCommand::Quit, 0);
    if (dialogHelpHook_)
        qApp->removeEventFilter(dialogHelpHook_.get());
    destroyWindow();
    event->accept();
    EndMessageLoops();
}

void MainWindow::destroyWindow() {
    if (destroyed_)
        return;
    destroyed_ = true;
    app_.ui().setCursor(ui::Cursor::Wait);
    if (!isMinimized() && app_.instanceNumber < 4)
        storeRectangle();
    closeContactFileAtShutdown(app_);
    ReleaseResources();
    app_.ui().setCursor(ui::Cursor::Arrow);
}

void MainWindow::storeRectangle() {
    // Left, top, right and bottom edges of the window in screen coordinates. The frame the
    // window manager draws around it is left out: its size is not ours and is known only
    // some time after showing, so only this rectangle comes back exactly at the next start.
    const QRect r = geometry();
    const int n = app_.instanceNumber;
    const int edges[] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    for (std::size_t i = 0; i < kWindowRectKeys.size(); ++i) {
        const NumberedKey key = {kWindowRectSection, kWindowRectKeys[i].prefix, n, 1, 0};
        // At shutdown nobody is left to tell: the next start uses the default place.
        (void)WriteNumberedKey(key, 0, QString::number(edges[i]));
    }
}

void MainWindow::ReleaseResources() {
    KillTimer(TIMER_STATUS);
    for (auto& h : releaseHandlers_)
        h();
    releaseHandlers_.clear();
}

// ---- shared routines ----

void OutOfMemoryStop() {
    App& app = App::current();
    app.ui().messageBox(nullptr, res::LoadString(38), QStringLiteral("Telvora ERROR 102"),
                        ui::MB_ICONSTOP);
    if (auto* w = qobject_cast<MainWindow*>(app.mainWindow)) {
        w->hide();
        w->destroyWindow();
    }
    EndMessageLoops();
}

void CenterOverMain(QWidget* window, int offset) {
    auto* main = qobject_cast<MainWindow*>(App::current().mainWindow);
    if (!window || !main)
        return;
    QWidget* client = main->client();
    const QPoint centre = client->mapToGlobal(QPoint(client->width() / 2, client->height() / 2));
    const QSize size = window->frameGeometry().size();
    QPoint topLeft(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    if (offset != 0)
        topLeft.ry() += offset;
    window->move(topLeft);
}

}  // namespace tv
