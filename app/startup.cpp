#include "app/startup.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "app/dial_link.h"
#include "app/main_window.h"
#include "app/quit_signals.h"
#include "app/startup_contact.h"
#include "core/app.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "dialing/dial_request.h"
#include "platform/instance_registry.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/qt_ui.h"
#include "resources/resources_init.h"
#include "resources/strings.h"

namespace tv {

QString StartupContactPath(const QStringList& arguments, const QString& currentDir) {
    QStringList rest = arguments.mid(1);
    if (!rest.isEmpty())
        return rest.join(u' ');
    QString dir = currentDir;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + QStringLiteral("TELVORA.DBF");
}

StartPlacement ComputeStartPlacement(const AppSettings& s, int instance) {
    StartPlacement p;
    if (s.Userdefined == 1) {
        const QString file = QString::fromLatin1(kSettingsFile);
        int edge[4] = {};
        for (std::size_t i = 0; i < kWindowRectKeys.size(); ++i)
            edge[i] = profile::GetPrivateProfileInt(
                QString::fromLatin1(kWindowRectSection),
                QString::fromLatin1(kWindowRectKeys[i].prefix) + QString::number(instance),
                kWindowRectKeys[i].def, file);
        const int x = edge[0], y = edge[1], w = edge[2], h = edge[3];
        p.systemDefault = false;
        p.rect = QRect(x, y, w - x, h - y);
    }
    // Windowsdefault is tested last and wins. With neither set (only a hand-edited file
    // holds that) the window opens at the system's default place too.
    if (s.Windowsdefault == 1 || s.Userdefined != 1)
        p.systemDefault = true;
    return p;
}

namespace {

// Exit codes of a copy that only hands a number over: refused as no phone number, or not
// taken by the running copy (busy, or it ended first).
constexpr int kExitRefused = 2;
constexpr int kExitNotTaken = 3;

void place(MainWindow& w, const StartPlacement& p) {
    if (p.systemDefault) {
        // The system's default size: three quarters of the screen, placed by the window
        // manager.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QSize avail = screen->availableGeometry().size();
            w.resize(avail.width() * 3 / 4, avail.height() * 3 / 4);
        }
        return;
    }
    w.setGeometry(p.rect);
}

// Where a quit request (signal or session end) stands. While the program starts, the
// request only cancels the dialogs start-up shows and is carried out once start-up is done,
// so the contact file is never closed under the code that is opening it.
struct QuitState {
    QPointer<MainWindow> window;
    bool starting = true;
    bool pending = false;
};

// First every open dialog is cancelled (its own loop ends and the code that opened it
// finishes normally), then the main window closes as on File, Exit.
void requestQuit(QuitState& q) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, [&q] { requestQuit(q); });
        return;
    }
    if (q.starting) {
        q.pending = true;
        return;
    }
    if (q.window)
        q.window->close();
}

}  // namespace

int RunProgram(QApplication& qapp, MainChildrenFactory createChildren) {
    // A quit signal before the window exists is read once the loop runs.
    QuitState quit;
    QuitSignals quitSignals([&quit] { requestQuit(quit); });

    res::InitResources();
    platform::QtUi qtUi;
    App app(qtUi);
    qtUi.setCursor(ui::Cursor::Wait);

    // A number to dial from the command line or a tel: link: checked first; a copy already
    // running (or starting) for this user takes it and this one ends. Otherwise this copy
    // listens from now on, so numbers sent while it starts wait for it.
    const dialing::DialArguments args = dialing::SplitDialArguments(qapp.arguments());
    std::optional<QString> dialNumber;
    if (args.dial) {
        QString why;
        dialNumber = dialing::DialableNumber(*args.dial, &why);
        if (!dialNumber) {
            qtUi.setCursor(ui::Cursor::Arrow);
            qtUi.messageBox(nullptr, dialing::RefusedDialText(why),
                            res::LoadString(res::kCaptionInformation),
                            ui::MB_OK | ui::MB_ICONEXCLAMATION);
            return kExitRefused;
        }
    }
    auto dialLink = std::make_unique<DialLinkServer>(paths::settingsDir());
    if (dialNumber && !dialLink->listening()) {
        const SendResult sent = SendToRunningCopy(paths::settingsDir(), *dialNumber);
        if (sent == SendResult::Taken)
            return 0;
        if (sent == SendResult::NoCopy) {
            // The copy that listened has just ended: this one starts and dials.
            dialLink = std::make_unique<DialLinkServer>(paths::settingsDir());
        } else {
            qtUi.setCursor(ui::Cursor::Arrow);
            qtUi.messageBox(nullptr, dialing::NotTakenDialText(sent == SendResult::Busy),
                            res::LoadString(res::kCaptionInformation),
                            ui::MB_OK | ui::MB_ICONEXCLAMATION);
            return sent == SendResult::Refused ? kExitRefused : kExitNotTaken;
        }
    }

    app.contactPath = StartupContactPath(args.rest, QDir::currentPath());
    platform::InstanceRegistration instance(paths::settingsDir());
    app.instanceNumber = instance.number();
    LoadSettings(app.settings);

    const StartPlacement placement = ComputeStartPlacement(app.settings, app.instanceNumber);
    app.createMainChildren = std::move(createChildren);
    auto main = std::make_unique<MainWindow>(app);
    quit.window = main.get();
    place(*main, placement);
    // The desktop session's end closes the window like the signals do.
    QObject::connect(&qapp, &QGuiApplication::commitDataRequest, main.get(),
                     [&quit](QSessionManager&) { requestQuit(quit); });

    if (!openStartupContactFile(app)) {
        // The file cannot be used (the user was told); the program ends.
        qtUi.setCursor(ui::Cursor::Arrow);
        main.reset();
        return 0;
    }
    quit.starting = false;
    if (quit.pending) {
        // Asked to end while starting: end as on File, Exit, without entering the loop.
        main->close();
        return 0;
    }

    main->show();
    // Showing lays the children out for the window's size (the list fills with the open
    // file's first page); the size was set before the file was open, so do it now.
    main->layoutChildren();
    if (QWidget* heading = main->children().heading)
        heading->setEnabled(true);
    if (RecordListOps* list = main->children().listOps; list && list->rowCount() > 0)
        list->selectRow(0);
    qtUi.setCursor(ui::Cursor::Arrow);

    // Numbers from this user's desktop come to this copy, raised. Manual dialing opens only
    // when nothing else holds the keyboard (another dialog, a call): the number is never
    // put into a window the user cannot see, and its sender is told it was not taken.
    MainWindow* window = main.get();
    bool opening = false;  // a number is on its way to manual dialing
    dialLink->start([&app, &opening, window](const QString& number) {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        if (opening || !app.mainWindowLink.servesManualDial() ||
            QApplication::activeModalWidget() || app.mainWindowLink.dialBoxOpen())
            return false;
        opening = true;
        QTimer::singleShot(0, window, [&app, &opening, number] {
            opening = false;
            app.mainWindowLink.requestManualDial(number);
        });
        return true;
    });
    if (dialNumber)
        QTimer::singleShot(0, window,
                           [&app, n = *dialNumber] { app.mainWindowLink.requestManualDial(n); });

    const int code = qapp.exec();
    main.reset();
    return code;
}

}  // namespace tv
