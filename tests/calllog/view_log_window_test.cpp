// View, Log in the real main window offscreen, as a user goes through it on a log another
// station shares: every call newest first with its note and time, a query by period and
// name through the real LOGDATE dialog, the totals, a delete, a flush refused while the
// other station has the log open and done once it has closed it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/main_window.h"
#include "app/menu_bar.h"
#include "calllog/log_controls.h"
#include "calllog/log_date_dialog.h"
#include "calllog/log_dialog.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "tests/calllog/log_fixture.h"
#include "tests/support/scripted_ui.h"

using namespace logtest;

namespace {

template <class T>
T* TopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

QPushButton* Button(QWidget* dialog, int id) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->property("controlId").toInt() == id)
            return b;
    return nullptr;
}

QStringList Report(tv::LogDialog& d) {
    return d.reportBox()->toPlainText().split(QLatin1Char('\n'));
}

std::vector<std::string> Names(tv::LogDialog& d) {
    std::vector<std::string> out;
    for (const tv::ListedCall& c : d.viewer().listing().calls())
        out.push_back(c.lastName);
    return out;
}

}  // namespace

TEST(ViewLogWindow, AUserWorksThroughTheSharedLog) {
    for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
        std::filesystem::path p = LogPath();
        std::filesystem::remove(p.replace_extension(ext));
    }
    LogAll({Call("Smith", "20260105", "09:00:00", "12:30", "about the invoice"),
            Call("Jones", "20260107", "10:15:00", "0:45", ""),
            Call("SMITH", "20260110", "11:00:00", "1:02:03", "long call"),
            Call("Smithson", "20260110", "16:45:10", "", "no answer"),
            Call("smith", "20260112", "08:30:00", "59:59", "quarterly review")});
    testenv::ScriptedUi ui;
    tv::App app(ui);
    tv::MainWindow window(app);
    window.show();
    ASSERT_TRUE(window.isCommandEnabled(cmd::ViewLog));

    Peer station({"hold", QString::fromStdString(LogPath()), "shared"});
    ASSERT_EQ(station.line(), "open");

    bool walked = false;
    QTimer::singleShot(0, [&] {
        tv::LogDialog* d = TopLevel<tv::LogDialog>();
        ASSERT_NE(d, nullptr);
        QTRY_VERIFY(d->viewer().listing().complete());
        EXPECT_EQ(Names(*d),
                  (std::vector<std::string>{"smith", "Smithson", "SMITH", "Jones", "Smith"}));
        d->list()->setCurrentIndex(d->list()->model()->index(2, 0));
        EXPECT_EQ(d->noteBox()->toPlainText(), QStringLiteral("long call"));
        EXPECT_EQ(Report(*d)[2], QStringLiteral("Connect Time For Selected record:  1:02:03"));
        EXPECT_EQ(Report(*d)[3], QStringLiteral("Total Connect Time For Listed Calls:   2:15:17"));
        // F1 opens the viewer's help topic, as its Help button does.
        QTest::keyClick(d->list(), Qt::Key_F1);
        QTest::mouseClick(Button(d, logctl::Help), Qt::LeftButton);
        ASSERT_EQ(ui.helps.size(), 2u);
        for (const testenv::HelpRequest& h : ui.helps)
            EXPECT_EQ(h.context, 2415);

        // View: the period 01/06 to 01/12 and the name smith, through LOGDATE's own buttons.
        QTimer::singleShot(0, [&] {
            tv::LogDateDialog* q = TopLevel<tv::LogDateDialog>();
            ASSERT_NE(q, nullptr);
            // Kept query empty: today minus 30 days to today. Step to a known period.
            while (q->form().end() > "20260112")
                QTest::mouseClick(Button(q, logctl::EndBack), Qt::LeftButton);
            while (q->form().end() < "20260112")
                QTest::mouseClick(Button(q, logctl::EndForward), Qt::LeftButton);
            while (q->form().start() > "20260106")
                QTest::mouseClick(Button(q, logctl::StartBack), Qt::LeftButton);
            while (q->form().start() < "20260106")
                QTest::mouseClick(Button(q, logctl::StartForward), Qt::LeftButton);
            for (QLineEdit* e : q->findChildren<QLineEdit*>())
                if (e->property("controlId").toInt() == logctl::LastName)
                    QTest::keyClicks(e, QStringLiteral("smith"));
            QTest::mouseClick(Button(q, logctl::DateOk), Qt::LeftButton);
        });
        QTest::mouseClick(Button(d, logctl::View), Qt::LeftButton);
        EXPECT_EQ(Names(*d), (std::vector<std::string>{"smith", "SMITH"}));
        EXPECT_EQ(Report(*d)[0], QStringLiteral("Period Starting: 01/10/2026"));
        EXPECT_EQ(Report(*d)[1], QStringLiteral("Period Ending:  01/12/2026"));
        EXPECT_EQ(Report(*d)[3], QStringLiteral("Total Connect Time For Listed Calls:   2:02:02"));
        EXPECT_EQ(Report(*d)[4], QStringLiteral("Total Calls Listed:   2"));

        // Delete the selected call.
        d->list()->setCurrentIndex(d->list()->model()->index(0, 0));
        QTest::mouseClick(Button(d, logctl::Delete), Qt::LeftButton);
        EXPECT_EQ(Names(*d), (std::vector<std::string>{"SMITH"}));
        EXPECT_TRUE(ReadLog()[4].deleted);

        // Flush while the other station has the log open: refused, said, nothing lost.
        const size_t boxes = ui.boxes.size();
        QTest::mouseClick(Button(d, logctl::Flush), Qt::LeftButton);
        ASSERT_EQ(ui.boxes.size(), boxes + 2);  // the warning, then the refusal
        EXPECT_TRUE(ui.boxes.back().text.contains(QStringLiteral("in use by another station")));
        EXPECT_EQ(Names(*d), (std::vector<std::string>{"SMITH"}));
        EXPECT_EQ(ReadLog().size(), 5u);

        // Once it has closed the log, the flush empties it.
        EXPECT_EQ(station.finish(), 0);
        QTest::mouseClick(Button(d, logctl::Flush), Qt::LeftButton);
        EXPECT_EQ(d->list()->model()->rowCount(), 0);
        EXPECT_TRUE(ReadLog().empty());
        QTest::mouseClick(Button(d, logctl::Ok), Qt::LeftButton);
        walked = true;
    });
    // The menu item, as the user picks it.
    QAction* item = window.menus().action(cmd::ViewLog);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&View Log..."));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(walked);
    EXPECT_EQ(TopLevel<tv::LogDialog>(), nullptr);
}
