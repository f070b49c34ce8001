/*
 * Lets the core drive a RecordList through the tv::RecordListOps interface. Calls are forwarded
 * directly and no state is kept here, so changes made by the core and by the list's own input code
 * meet in the same object.
 */
#pragma once
// The record list's operations as the core calls them (tv::RecordListOps).

#include "core/main_children.h"
#include "listview/record_list.h"

namespace listview {

class ListOpsAdapter : public tv::RecordListOps {
  public:
    explicit ListOpsAdapter(RecordList& list) : list_(list) {}

    void FillFromTop() override { list_.FillFromTop(); }
    void ShowFromRecord(long recno) override { list_.ShowFromRecord(recno); }
    void ShowLastPage() override { list_.ShowLastPage(); }
    void ReadFirst() override { list_.ReadFirst(); }
    void ReadLast() override { list_.ReadLast(); }
    long RecordOfRow(int row) override { return list_.RecordOfRow(row); }
    void SelectRecordRow(long recno) override { list_.SelectRecordRow(recno); }
    int selectedRow() const override { return list_.selectedRow(); }
    void selectRow(int row) override { list_.selectRow(row); }
    int rowCount() const override { return list_.rowCount(); }
    // Unlike the other forwards this one adds a step: the repaint follows the clearing, so the
    // emptied list shows at once.
    void clear() override {
        list_.clear();
        list_.repaint(true);
    }
    void RecomputeLayout() override { list_.RecomputeLayout(); }
    void repaint() override { list_.repaint(true); }
    long CurrentRecNo() const override { return list_.CurrentRecNo; }
    // Sets the field only; nothing is scrolled, selected or repainted.
    void setCurrentRecNo(long recno) override { list_.CurrentRecNo = recno; }
    void setEraseOnce(bool on) override { list_.EraseOnce = on; }
    void setWindowInactive(bool on) override { list_.WindowInactive = on; }
    void DeleteSelectedRecord() override { list_.DeleteSelectedRecord(); }

  private:
    // Held by reference, so the list must outlive the adapter.
    RecordList& list_;
};

}  // namespace listview
