/*
 * Builds the list's chain of objects over a contact file written fresh in the test directory, and
 * takes it apart again. open() has to run first, because the other members work through the path
 * and the objects it makes. The helper process opens the same path as a second user: its delete,
 * change and append runs are waited for, while a lock holder lives on until releaseOtherLock().
 */
#include "tests/listview/list_fixture.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "tests/support/test_env.h"

namespace listtest {

ListFixture::~ListFixture() {
    TearDownList();
}

// Each object refers to ones made before it, so they go in reverse order of open(). A second call
// finds only null pointers and does nothing, which lets the destructor follow an explicit call.
void ListFixture::TearDownList() {
    releaseOtherLock();
    widget_.reset();
    input_.reset();
    search_.reset();
    list_.reset();
    host_.reset();
    if (app_ && app_->contactFile.data()) {
        // The engine state lives inside app_, so the file must be closed before app_ goes.
        db::D4CLOSE_ALL(app_->contactFile.code());
        app_->contactFile.setData(nullptr);
    }
    app_.reset();
}

void ListFixture::open(const std::vector<Person>& people, const char* sortTag, int rows) {
    path_ = (testenv::testDir() / "TELVORA.DBF").string();
    WriteContactFile(path_, people);
    app_ = std::make_unique<tv::App>(ui_);
    app_->settings.Scroll = horizontalScroll_ ? 1 : 0;
    tv::ContactFile& f = app_->contactFile;
    db::D4INIT(f.code());
    f.code().lockAttempts = -1;
    f.setData(db::D4OPEN(f.code(), path_));
    ASSERT_NE(f.data(), nullptr) << db::E4TEXT(f.code());
    f.view.sortTag = sortTag;
    f.view.speedTag = "NAME_T";
    f.sortTagHandle = *sortTag ? db::D4TAG(f.data(), sortTag) : nullptr;  // "": record order
    // A null handle is an error only if a tag was asked for.
    ASSERT_TRUE(f.sortTagHandle || !*sortTag);
    db::D4TAG_SELECT(f.data(), f.sortTagHandle);

    host_ = std::make_unique<listview::AppListHost>(*app_);
    list_ = std::make_unique<listview::RecordList>(*host_);
    search_ = std::make_unique<listview::SpeedSearch>(f, ui_);
    input_ = std::make_unique<listview::ListInput>(*list_, *search_);
    widget_ = std::make_unique<listview::RecordListWidget>(*list_, *input_);
    // The host is made before the widget exists, so this link can only be set now.
    host_->owner = widget_.get();
    const int lh = QFontMetrics(widget_->font()).height();
    const int bar = horizontalScroll_ ? widget_->horizontalBar()->sizeHint().height() : 0;
    // The extra half line absorbs rounding without making room for another row: 20 rows of 16
    // pixels give 320 + 8 = 328, still 20 whole rows.
    widget_->resize(700, rows * lh + lh / 2 + bar);
    widget_->show();
    widget_->layoutBars();
    list_->FillFromTop();
    ASSERT_EQ(list_->RowCount, rows);
}

std::vector<long> ListFixture::shown() const {
    std::vector<long> out;
    for (int i = 0; i < list_->rowCount(); ++i)
        out.push_back(list_->RecordOfRow(i));
    return out;
}

std::vector<long> ListFixture::slice(const std::vector<long>& order, size_t from, size_t count) {
    // Clamping both ends keeps the iterators valid: of 200 records, from 195 with count 20 yields
    // the last five, and from 250 yields none.
    from = std::min(from, order.size());
    const size_t to = std::min(order.size(), from + count);
    return std::vector<long>(order.begin() + static_cast<long>(from),
                             order.begin() + static_cast<long>(to));
}

// Returns order.size() if the record is absent, so check before indexing with it.
size_t ListFixture::indexOf(const std::vector<long>& order, long recno) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), recno) - order.begin());
}

namespace {

// A failed ASSERT returns from this function only; the calling test is marked failed but runs on.
void RunHelper(const QString& mode, const std::string& path, long recno) {
    QProcess p;
    p.start(QString::fromStdString(testenv::buildPath("listview_record_helper").string()),
            {mode, QString::fromStdString(path), QString::number(recno)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace

void ListFixture::deleteByOtherProcess(long recno) {
    RunHelper(QStringLiteral("delete"), path_, recno);
}

void ListFixture::changeByOtherProcess(long recno) {
    RunHelper(QStringLiteral("change"), path_, recno);
}

void ListFixture::appendByOtherProcess(const std::string& last) {
    QProcess p;
    p.start(
        QString::fromStdString(testenv::buildPath("listview_record_helper").string()),
        {QStringLiteral("append"), QString::fromStdString(path_), QString::fromStdString(last)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

void ListFixture::holdLockByOtherProcess(long recno) {
    holder_ = std::make_unique<QProcess>();
    holder_->start(QString::fromStdString(testenv::buildPath("listview_record_helper").string()),
                   {QStringLiteral("hold"), QString::fromStdString(path_), QString::number(recno)});
    ASSERT_TRUE(holder_->waitForStarted(60000));
    // The helper prints its line only once it has the lock. If it exits without it, the wait fails
    // and ends the loop.
    while (!holder_->canReadLine())
        ASSERT_TRUE(holder_->waitForReadyRead(60000));
    ASSERT_EQ(holder_->readLine().trimmed(), QByteArray("locked"));
}

void ListFixture::releaseOtherLock() {
    if (!holder_)
        return;
    // End of input is the helper's signal to unlock and exit; waiting for that exit means the lock
    // is gone on return.
    holder_->closeWriteChannel();
    holder_->waitForFinished(60000);
    holder_.reset();
}

void ListFixture::key(Qt::Key k, Qt::KeyboardModifiers mods) {
    QTest::keyClick(widget_.get(), k, mods);
}

}  // namespace listtest
