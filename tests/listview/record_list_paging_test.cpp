// Paging through a real contact file of a few hundred records with the real list widget:
// every step starts from the record number of the first or last row and reads the file.
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "tests/listview/list_fixture.h"

namespace listtest {
namespace {

class PagingTest : public NameOrderFixture {
  protected:
    void SetUp() override { openPeople(300); }
};

TEST_F(PagingTest, FirstPageComesFromTheTopOfTheOrder) {
    EXPECT_EQ(shown(), slice(order_, 0, 20));
    EXPECT_TRUE(list_->AtTop);
    EXPECT_FALSE(list_->AllInView);
    EXPECT_EQ(list_->selectedRow(), -1);
    EXPECT_TRUE(widget_->verticalBar()->isVisible());
}

TEST_F(PagingTest, PageDownAndPageUpKeepTheirAnchorRow) {
    key(Qt::Key_PageDown);
    EXPECT_EQ(shown(), slice(order_, 19, 20));  // old bottom row is the new top row
    key(Qt::Key_PageDown);
    EXPECT_EQ(shown(), slice(order_, 38, 20));
    key(Qt::Key_PageUp);
    EXPECT_EQ(shown(), slice(order_, 19, 20));  // old top row is the new bottom row
    EXPECT_EQ(list_->selectedRow(), -1);
    EXPECT_GT(list_->VerticalThumb, 0);
    EXPECT_EQ(widget_->verticalBar()->value(), list_->VerticalThumb);

    // Near the top there is less than a page above: the list reloads from the top.
    list_->ShowFromRecord(order_[10]);
    EXPECT_EQ(list_->selectedRow(), 0);
    key(Qt::Key_PageUp);
    EXPECT_EQ(shown(), slice(order_, 0, 20));
    EXPECT_TRUE(list_->AtTop);
    EXPECT_EQ(list_->selectedRow(), -1);
}

TEST_F(PagingTest, EndShowsTheLastPageAndHomeTheFirst) {
    key(Qt::Key_End);
    EXPECT_EQ(shown(), slice(order_, 280, 20));
    EXPECT_EQ(list_->selectedRow(), 19);
    EXPECT_TRUE(list_->AtBottom);
    EXPECT_EQ(widget_->verticalBar()->value(), 100);

    // At the bottom, Page Down only moves the selection; Down on the last row moves nothing.
    key(Qt::Key_PageDown);
    EXPECT_EQ(shown(), slice(order_, 280, 20));
    key(Qt::Key_Down);
    EXPECT_EQ(shown(), slice(order_, 280, 20));
    EXPECT_EQ(list_->selectedRow(), 19);

    key(Qt::Key_Home);
    EXPECT_EQ(shown(), slice(order_, 0, 20));
    EXPECT_EQ(list_->selectedRow(), 0);
    EXPECT_EQ(widget_->verticalBar()->value(), 0);
}

TEST_F(PagingTest, PageDownNearTheEndShowsTheLastPage) {
    list_->ShowFromRecord(order_[270]);
    EXPECT_EQ(shown(), slice(order_, 270, 20));
    key(Qt::Key_PageDown);  // fewer than a page follow the bottom row
    EXPECT_EQ(shown(), slice(order_, 280, 20));
    EXPECT_EQ(list_->selectedRow(), 19);
}

TEST_F(PagingTest, ShowFromRecordNearTheEndShowsTheLastPageWithTheRecordSelected) {
    list_->ShowFromRecord(order_[290]);
    EXPECT_EQ(shown(), slice(order_, 280, 20));
    EXPECT_EQ(list_->selectedRow(), 10);
}

TEST_F(PagingTest, UpAndDownPastTheEdgesScrollOneRecord) {
    key(Qt::Key_PageDown);  // rows 19..38 of the order
    list_->selectRow(19);
    key(Qt::Key_Down);
    EXPECT_EQ(shown(), slice(order_, 20, 20));
    EXPECT_EQ(list_->selectedRow(), 19);
    EXPECT_EQ(list_->CurrentRecNo, order_[39]);

    list_->selectRow(0);
    key(Qt::Key_Up);
    EXPECT_EQ(shown(), slice(order_, 19, 20));
    EXPECT_EQ(list_->selectedRow(), 1);  // the selection stays on its record
}

TEST_F(PagingTest, RecordsDeletedByAnotherUserVanishWhenTheListReadsAcrossThem) {
    const long inPage = order_[5];
    const long belowPage = order_[20];
    deleteByOtherProcess(inPage);
    deleteByOtherProcess(belowPage);
    EXPECT_EQ(shown(), slice(order_, 0, 20));  // no refresh: the rows stay until read again

    std::vector<long> live = order_;
    live.erase(live.begin() + 20);
    live.erase(live.begin() + 5);

    // Down on the last row scrolls in the next record that is not deleted.
    list_->selectRow(19);
    key(Qt::Key_Down);
    EXPECT_EQ(list_->RecordOfRow(19), live[19]);
    EXPECT_EQ(list_->CurrentRecNo, order_[21]);

    key(Qt::Key_PageDown);
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    const std::vector<long> rows = shown();
    EXPECT_EQ(rows, slice(live, 0, 20));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), inPage), 0);
}

TEST_F(PagingTest, ARecordAppendedByAnotherUserAppearsWhenTheListReadsAcrossIt) {
    key(Qt::Key_End);
    appendByOtherProcess("Zzyzx");               // sorts after every generated name
    EXPECT_EQ(shown(), slice(order_, 280, 20));  // nothing is read until the user moves
    key(Qt::Key_PageUp);
    key(Qt::Key_PageDown);  // the old last page again, now with a record after it
    EXPECT_EQ(shown(), slice(order_, 280, 20));
    list_->selectRow(19);
    key(Qt::Key_Down);
    std::vector<long> now = order_;
    now.push_back(301);
    EXPECT_EQ(shown(), slice(now, 281, 20));
    EXPECT_EQ(list_->CurrentRecNo, 301);
}

TEST_F(PagingTest, RightClickSelectsTheRowAndAsksForRecordInformation) {
    int infos = 0;
    int dials = 0;
    input_->recordInfo = [&] { ++infos; };
    input_->dial = [&] { ++dials; };
    const int y = list_->lineHeight() * 3 + 1;
    QTest::mouseClick(widget_.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, y));
    EXPECT_EQ(list_->selectedRow(), 3);
    EXPECT_EQ(infos, 1);
    QTest::mouseDClick(widget_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, y));
    key(Qt::Key_Return);
    EXPECT_EQ(dials, 2);
}

TEST_F(PagingTest, ThumbReleasedAtTheEndsShowsFirstAndLastPage) {
    input_->verticalRequest(listview::VScroll::ThumbPosition, 0);
    EXPECT_EQ(shown(), slice(order_, 0, 20));
    input_->verticalRequest(listview::VScroll::ThumbPosition, 100);
    EXPECT_EQ(shown(), slice(order_, 280, 20));
    EXPECT_EQ(widget_->verticalBar()->value(), 100);
}

TEST_F(PagingTest, TheBarsRequestsPageAndTheThumbWaitsForItsRelease) {
    QScrollBar* bar = widget_->verticalBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(shown(), slice(order_, 19, 20));
    EXPECT_EQ(bar->value(), list_->VerticalThumb);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(shown(), slice(order_, 20, 20));
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(shown(), slice(order_, 19, 20));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);  // the list does not follow
    EXPECT_EQ(shown(), slice(order_, 19, 20));
    EXPECT_EQ(bar->value(), list_->VerticalThumb);
}

TEST_F(PagingTest, TheWheelScrollsThreeRecordsANotch) {
    const QPointF at(30, 30);
    QWheelEvent down(at, widget_->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget_.get(), &down);
    EXPECT_EQ(shown(), slice(order_, 3, 20));
    QWheelEvent up(at, widget_->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget_.get(), &up);
    QCoreApplication::sendEvent(widget_.get(), &up);
    EXPECT_EQ(shown(), slice(order_, 0, 20));  // stops at the top
}

TEST_F(PagingTest, RowCountFollowsASizeChangeMadeWhileTheListWasHidden) {
    const int lh = list_->lineHeight();
    widget_->hide();  // the main window hides the list while it lays out its children
    widget_->resize(widget_->width(), 7 * lh + lh / 2);
    list_->RecomputeLayout();
    widget_->show();
    EXPECT_EQ(list_->RowCount, 7);
    list_->FillFromTop();
    EXPECT_EQ(shown(), slice(order_, 0, 7));
}

TEST_F(PagingTest, AFontChangeRelaysTheRowsAndTheirCut) {
    QFont big = widget_->font();
    big.setPointSize(big.pointSize() * 2);
    widget_->setFont(big);
    const QFontMetrics fm(big);
    EXPECT_EQ(list_->lineHeight(), fm.height());
    EXPECT_EQ(list_->RowCount, widget_->clientRect().height() / fm.height());
    list_->FillFromTop();
    ASSERT_EQ(list_->rowCount(), list_->RowCount);
    // The name column is cut by the new font's widths.
    const QString name = list_->rows()[0].text.split(QLatin1Char('\t'))[0].mid(2);
    EXPECT_LE(fm.horizontalAdvance(name), 117);
}

class ShortFileTest : public ListFixture {};

TEST_F(ShortFileTest, AFileThatFitsOnlyMovesTheSelection) {
    const auto people = MakePeople(8);
    const auto order = NameOrder(people);
    open(people, "NAME_T", 20);
    EXPECT_TRUE(list_->AllInView);
    EXPECT_FALSE(widget_->verticalBar()->isVisible());
    EXPECT_EQ(shown(), order);
    key(Qt::Key_PageDown);
    EXPECT_EQ(list_->selectedRow(), 7);
    key(Qt::Key_Down);
    EXPECT_EQ(shown(), order);
    EXPECT_EQ(list_->verticalBarPos(), 100);
    key(Qt::Key_Home);
    EXPECT_EQ(list_->selectedRow(), 0);
    key(Qt::Key_End);
    EXPECT_EQ(list_->selectedRow(), 7);
}

// FillFromTop settles the fit state from the page it reads; it must agree with counting the
// order from the top (UpdateFitState), deleted records included in record-number order, and
// leave the engine on the last row as reading the page did.
TEST_F(ShortFileTest, TheFitStateOfARefillIsThatOfCountingTheOrder) {
    struct Case {
        int records;
        const char* tag;
        std::vector<long> deletedByOther;
    } cases[] = {
        {19, "NAME_T", {}}, {20, "NAME_T", {}}, {21, "NAME_T", {}},        {20, "", {}},
        {21, "", {21}},     {22, "", {3, 4}},   {25, "", {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, tag '" + c.tag + "'");
        TearDownList();
        open(MakePeople(c.records), c.tag, 20);
        for (long r : c.deletedByOther)
            deleteByOtherProcess(r);
        list_->FillFromTop();
        const bool fits = list_->AllInView;
        const bool bar = widget_->verticalBar()->isVisible();
        const long last = list_->RecordOfRow(list_->rowCount() - 1);
        if (!list_->AtBottom) {
            EXPECT_EQ(db::D4RECNO(app_->contactFile.data()), last);
        }
        list_->UpdateFitState();
        EXPECT_EQ(fits, list_->AllInView);
        EXPECT_EQ(bar, widget_->verticalBar()->isVisible() && list_->rowCount() == 20);
    }
}

TEST_F(ShortFileTest, AnEmptyFileLeavesTheListEmpty) {
    open({}, "NAME_T", 20);
    EXPECT_EQ(list_->rowCount(), 0);
    EXPECT_FALSE(widget_->verticalBar()->isVisible());
    key(Qt::Key_PageDown);
    key(Qt::Key_End);
    key(Qt::Key_Down);
    EXPECT_EQ(list_->rowCount(), 0);
}

// After the file is closed (a failed open leaves none) every list operation, key and the
// type-ahead find nothing and leave the list empty; none may reach the engine.
TEST_F(ShortFileTest, WithNoFileOpenEveryOperationLeavesTheListEmpty) {
    open(MakePeople(30), "NAME_T", 10);
    db::D4CLOSE_ALL(app_->contactFile.code());
    app_->contactFile.setData(nullptr);
    app_->contactFile.sortTagHandle = nullptr;
    list_->clear();

    EXPECT_EQ(list_->ReadFirst(), -1);
    EXPECT_EQ(list_->ReadLast(), -1);
    EXPECT_EQ(list_->ReadAt(1), -1);
    EXPECT_EQ(list_->ReadNext(1), -1);
    EXPECT_EQ(list_->ReadPrevious(1), -1);
    EXPECT_EQ(list_->ThumbToRecord(50), 0);
    list_->UpdateFitState();
    EXPECT_TRUE(list_->AllInView);
    list_->UpdateThumb();
    list_->FillFromTop();
    list_->ShowLastPage();
    list_->PageDown();
    list_->PageUp();
    list_->ShowFromRecord(5);
    list_->ScrollLineDown();
    list_->ScrollLineUp();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End,
                      Qt::Key_Home, Qt::Key_Return, Qt::Key_Delete, Qt::Key_S})
        key(k);
    EXPECT_FALSE(input_->TypeAhead(QLatin1Char('a')));
    EXPECT_EQ(list_->rowCount(), 0);
    EXPECT_EQ(list_->selectedRow(), -1);
    EXPECT_EQ(ui_.beeps, 2);  // the two type-ahead misses
}

class HorizontalScrollTest : public ListFixture {};

TEST_F(HorizontalScrollTest, LeftRightScrollTheRowsAndControlHomeGoesBackToTheStart) {
    horizontalScroll_ = true;
    open(MakePeople(50), "NAME_T", 10);
    EXPECT_TRUE(widget_->horizontalBar()->isVisible());
    EXPECT_EQ(list_->HorizontalOffset(), 0);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(list_->HorizontalPos, 2);
    EXPECT_EQ(list_->selectedRow(), -1);  // Left and Right do not move the selection
    const int overflow = list_->horizontalExtent() - list_->clientWidth();
    ASSERT_GT(overflow, 0);
    EXPECT_EQ(list_->HorizontalOffset(), overflow * 2 / 100);
    EXPECT_EQ(widget_->horizontalBar()->value(), 2);

    key(Qt::Key_PageDown);  // a refill keeps the horizontal position
    EXPECT_EQ(list_->HorizontalPos, 2);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(list_->HorizontalPos, 0);
    EXPECT_EQ(list_->RecordOfRow(0), NameOrder(MakePeople(50))[0]);
    EXPECT_EQ(list_->selectedRow(), 0);
}

}  // namespace
}  // namespace listtest
