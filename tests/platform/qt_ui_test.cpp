// The Qt Ui on real widgets (offscreen): message box buttons and answers, the help window.
#include "platform/qt_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "resources/resources_init.h"

using platform::QtUi;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Once the box is up, records its buttons and default button, then presses `press` (by
// its text) or Escape when `press` is empty.
struct BoxDriver {
    QStringList buttons;
    QString defaultButton;
    QString caption;
    void arm(const QString& press) {
        QTimer::singleShot(0, [this, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove(u'&');
            if (box->defaultButton())
                defaultButton = box->defaultButton()->text().remove(u'&');
            if (press.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(u'&') == press)
                    b->click();
        });
    }
};

}  // namespace

TEST(QtUi, MessageBoxesAnswerWithTheButtonPressed) {
    QtUi ui;
    struct Case {
        unsigned flags;
        const char* press;
        int answer;
        const char* defaultButton;
    } cases[] = {
        {ui::MB_OK | ui::MB_ICONSTOP, "OK", ui::IDOK, "OK"},
        {ui::MB_YESNO | ui::MB_ICONQUESTION, "No", ui::IDNO, "Yes"},
        {ui::MB_YESNO | ui::MB_DEFBUTTON2, "Yes", ui::IDYES, "No"},
        {ui::MB_OKCANCEL, "", ui::IDCANCEL, "OK"},  // Escape
        {ui::MB_YESNOCANCEL, "Cancel", ui::IDCANCEL, "Yes"},
        {ui::MB_RETRYCANCEL, "Retry", ui::IDRETRY, "Retry"},
    };
    for (const Case& c : cases) {
        BoxDriver d;
        d.arm(S(c.press));
        EXPECT_EQ(ui.messageBox(nullptr, S("text"), S("Telvora Error"), c.flags), c.answer)
            << c.flags;
        EXPECT_EQ(d.defaultButton, S(c.defaultButton)) << c.flags;
        EXPECT_EQ(d.caption, S("Telvora Error"));
    }
}

// A box owned by a dialog that is not on the screen yet (a dialog telling, as it opens, that
// its record can only be viewed) shows over the window that opens the dialog, not at the
// corner of the screen where the unshown dialog sits; a box owned by a shown dialog shows
// over that dialog.
TEST(QtUi, ABoxOwnedByADialogNotShownYetShowsOverTheWindowBehindIt) {
    QtUi ui;
    QWidget main;
    main.setGeometry(600, 400, 400, 300);
    main.show();
    QDialog shown(&main);
    shown.setGeometry(100, 100, 200, 150);
    shown.show();
    QApplication::processEvents();
    struct Case {
        const char* what;
        QWidget* owner;
        QRect expectedUnder;
    } cases[] = {
        {"a dialog not shown yet", new QDialog(&main), main.frameGeometry()},
        {"a shown dialog", &shown, shown.frameGeometry()},
        {"the window itself", &main, main.frameGeometry()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPoint centre;
        QTimer::singleShot(0, [&centre] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                centre = box->frameGeometry().center();
                box->button(QMessageBox::Ok)->click();
            }
        });
        EXPECT_EQ(ui.messageBox(c.owner, S("Record locked by other user."), S("Telvora"),
                                ui::MB_OK | ui::MB_ICONINFORMATION),
                  ui::IDOK);
        EXPECT_TRUE(c.expectedUnder.contains(centre)) << centre.x() << "," << centre.y();
    }
}

TEST(QtUi, CursorsStackAndTheArrowRestoresThemAll) {
    QtUi ui;
    ui.setCursor(ui::Cursor::Wait);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.setCursor(ui::Cursor::Cross);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    ui.setCursor(ui::Cursor::Wait);
    ui.setCursor(ui::Cursor::Arrow);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(HelpViewer, TopicsByContextTheIndexAndHelpOnHelp) {
    res::InitResources();
    QtUi ui;
    ui.winHelp(S("TVPX.HLP"), ui::HelpCommand::Context, 1025);
    ASSERT_NE(ui.help().window(), nullptr);
    EXPECT_TRUE(ui.help().window()->isVisible());
    EXPECT_TRUE(ui.help().shownPage().toString().endsWith(S("/1025.html")));
    EXPECT_TRUE(ui.help().window()->toPlainText().contains(S("Open")));

    // A context without a topic of its own shows the index and says what was asked for.
    ui.winHelp(S("TVPX.HLP"), ui::HelpCommand::Context, 98765);
    EXPECT_TRUE(ui.help().shownPage().toString().endsWith(S("/index.html")));
    EXPECT_TRUE(ui.help().window()->toPlainText().contains(S("98765")));

    ui.winHelp(S("WINHELP.HLP"), ui::HelpCommand::Index, 0);
    EXPECT_TRUE(ui.help().shownPage().toString().endsWith(S("/winhelp.html")));
    ui.winHelp(S("TVPX.HLP"), ui::HelpCommand::Index, 0);
    EXPECT_TRUE(ui.help().shownPage().toString().endsWith(S("/index.html")));
    ui.winHelp(S("TVPX.HLP"), ui::HelpCommand::Quit, 0);
    EXPECT_FALSE(ui.help().window()->isVisible());
}

// The title bar follows the topic, through links too, and Alt+Left / Alt+Right (which the
// help on help promises) walk back and forward through the topics seen.
TEST(HelpViewer, TheTitleNamesTheTopicAndAltArrowsGoBackAndForward) {
    res::InitResources();
    QtUi ui;
    ui.winHelp(S("TVPX.HLP"), ui::HelpCommand::Context, 1025);
    QTextBrowser* b = ui.help().window();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), S("Telvora Help - Open data file"));
    b->setSource(QUrl(S("qrc:/help/1010.html")));  // as a click on a link does
    EXPECT_EQ(b->windowTitle(), S("Telvora Help - New data file"));
    QTest::keyClick(b, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(ui.help().shownPage().toString().endsWith(S("/1025.html")));
    EXPECT_EQ(b->windowTitle(), S("Telvora Help - Open data file"));
    QTest::keyClick(b, Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(ui.help().shownPage().toString().endsWith(S("/1010.html")));
    EXPECT_EQ(b->document()->documentMargin(), 12);
}
