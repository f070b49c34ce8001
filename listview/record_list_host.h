#pragma once
// What the record list needs from the rest of the program: the open contact file, the
// column configuration, the record store operations a delete uses, and the heading.

#include <QString>

#include "engine/dbengine.h"
#include "listview/column_config.h"
#include "platform/ui.h"

class QWidget;

namespace listview {

class RecordListHost {
  public:
    virtual ~RecordListHost() = default;
    /// The open contact file's handle, positioned in the current sort order; null when no
    /// file is open.
    virtual db::Data4* contactData() = 0;
    /// The column configuration of the open file (the heading changes its edges).
    virtual ColumnConfig& columns() = 0;
    /// The horizontal scroll option ("Scroll" of the display settings).
    virtual bool horizontalScrollOn() = 0;
    /// True when the open file could only be opened read-only (its writing commands are
    /// greyed).
    virtual bool fileReadOnly() = 0;
    /// True while a dial box is open (a call in progress).
    virtual bool dialBoxOpen() = 0;
    virtual ui::Ui& ui() = 0;
    /// Owner of the list's message boxes.
    virtual QWidget* boxOwner() = 0;

    /// Probes the lock of record `recno` once: 0 with the lock now held (until UnlockRecord
    /// or DeleteContact), 50 when another user holds it, another engine code on failure.
    [[nodiscard]] virtual int LockRecord(long recno) = 0;
    /// Releases the lock LockRecord took. Nothing is pending then (the probe changes
    /// nothing), so releasing cannot lose a change.
    virtual void UnlockRecord() = 0;
    /// Reads record `recno` into the current contact and sets `summary` to the
    /// confirmation lines "FNAME LNAME\nPHONE\nCOMPANY\nADDRESS" of it. 0, or the engine's
    /// code when the record cannot be read.
    [[nodiscard]] virtual int ReadContactSummary(long recno, QString& summary) = 0;
    /// Marks record `recno` deleted, writes it at once and releases the locks. 0, or the
    /// engine's code when the mark is not in the file.
    [[nodiscard]] virtual int DeleteContact(long recno) = 0;

    /// Repaints the column heading at once (after the tab stops or the horizontal
    /// position changed).
    virtual void repaintHeading() = 0;
};

}  // namespace listview
