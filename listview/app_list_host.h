#pragma once
// The record list's host in the running program: the application object's contact file,
// its column configuration and settings, and the record store operations.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "listview/record_list_host.h"

namespace tv {
class App;
}

namespace listview {

class AppListHost : public RecordListHost {
  public:
    /// `app` must outlive the host.
    explicit AppListHost(tv::App& app);

    /// Repaints the column heading (set once the heading exists).
    std::function<void()> headingRepaint;
    /// Owner of the list's message boxes (the list widget once it exists; none once it went).
    QPointer<QWidget> owner;

    db::Data4* contactData() override;
    ColumnConfig& columns() override;
    bool horizontalScrollOn() override;
    bool fileReadOnly() override;
    /// True while a call is in progress (a dial box is open).
    bool dialBoxOpen() override;
    ui::Ui& ui() override;
    QWidget* boxOwner() override { return owner; }
    int LockRecord(long recno) override;
    void UnlockRecord() override;
    int ReadContactSummary(long recno, QString& summary) override;
    int DeleteContact(long recno) override;
    void repaintHeading() override {
        if (headingRepaint)
            headingRepaint();
    }

  private:
    tv::App& app_;
};

}  // namespace listview
