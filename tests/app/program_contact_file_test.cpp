// The real program in a directory without a contact file: it asks, creates TELVORA.DBF
// with the contact layout, and on exit leaves one state record for it beside the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/startup.h"
#include "core/app.h"
#include "core/contact_schema.h"
#include "resources/strings.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

// What `tvdb info` says about a table.
QJsonObject tableInfo(const fs::path& table) {
    QProcess tvdb;
    tvdb.start(QString::fromStdString(testenv::buildPath("tvdb").string()),
               {QStringLiteral("info"), QString::fromStdString(table.string())});
    if (!tvdb.waitForFinished(60000))
        ADD_FAILURE() << "tvdb info did not finish";
    return QJsonDocument::fromJson(tvdb.readAllStandardOutput()).object();
}

// Runs the program in the current directory as a user who answers every box (Yes where
// there is a Yes) and, once the main window is up with no box open, closes it. Returns the
// exit code; `shown` gets the texts of the boxes.
int runAsUser(QStringList& shown) {
    setenv("XDG_RUNTIME_DIR", (testenv::testDir() / "run").c_str(), 1);
    fs::create_directories(testenv::testDir() / "run");
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            QAbstractButton* b = box->button(QMessageBox::Yes);
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (b)
                b->click();
            return;
        }
        if (tv::App::exists() && tv::App::current().mainWindow &&
            tv::App::current().mainWindow->isVisible())
            tv::App::current().mainWindow->close();
    });
    user.start();
    auto* qapp = qobject_cast<QApplication*>(QCoreApplication::instance());
    return qapp ? tv::RunProgram(*qapp, tv::MainChildrenFactory()) : -1;
}

}  // namespace

TEST(ProgramContactFile, AnEmptyDirectoryGetsANewContactFileAndOneStateRecord) {
    const fs::path dir = testenv::testDir() / "empty";
    fs::create_directories(dir);
    fs::current_path(dir);

    QStringList shown;
    EXPECT_EQ(runAsUser(shown), 0);

    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], res::LoadString(50));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Unable to open Telvora data file ")));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("TELVORA.DBF\nWould you like")));

    const QJsonObject info = tableInfo(dir / "TELVORA.DBF");
    ASSERT_EQ(info.value(QStringLiteral("fields")).toArray().size(), 19);
    EXPECT_EQ(info.value(QStringLiteral("fields"))
                  .toArray()[18]
                  .toObject()
                  .value(QStringLiteral("type"))
                  .toString(),
              QStringLiteral("M"));
    QStringList tags;
    for (const QJsonValue& t : info.value(QStringLiteral("tags")).toArray())
        tags << t.toObject().value(QStringLiteral("name")).toString();
    EXPECT_EQ(tags, (QStringList{"NAME_T", "COMPANY_T", "CITY_T", "STATE_T", "DEPART_T", "LOCAL_T",
                                 "DELETED_T"}));
    ASSERT_TRUE(fs::exists(testenv::homeDir() / "tvpxcfg.dat"));
    EXPECT_EQ(fs::file_size(testenv::homeDir() / "tvpxcfg.dat"), 743u);
}

TEST(ProgramContactFile, AFileThatIsNotAContactFileEndsTheProgram) {
    const fs::path dir = testenv::testDir() / "foreign";
    fs::create_directories(dir);
    fs::current_path(dir);
    fs::remove(testenv::homeDir() / "tvpxcfg.dat");
    {
        db::Code4 c4;
        db::D4INIT(c4);
        ASSERT_NE(
            db::D4CREATE(c4, (dir / "TELVORA.DBF").string(), tv::ContactFields() + 1, nullptr),
            nullptr);  // 18 fields
        db::D4CLOSE_ALL(c4);
    }
    QStringList shown;
    EXPECT_EQ(runAsUser(shown), 0);
    EXPECT_EQ(shown, (QStringList{res::LoadString(51), res::LoadString(9)}));
    EXPECT_FALSE(fs::exists(testenv::homeDir() / "tvpxcfg.dat"));
}
