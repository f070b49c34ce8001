#pragma once
// A cursor over the records of a table in the order of one of its tags: first to last,
// from a record number or from a seek. Printing, export, the searches and the deleted
// records list walk the file with it.
//
// It walks on the store's handle but keeps its own place by record number, so whatever
// else moves the handle between two steps (the record list reading a page) the next step
// goes on from the cursor's record. It selects its tag only for the length of a step and
// puts the handle's own selection back after each, and when the cursor ends the handle
// stands on the record it stood on before: the record list and the current contact
// (App::contactRecord) never see the walk. Other users' changes show as the cursor reads
// across them.
//
// Steps return 0 on a record, db::r4eof past the last record (db::r4bof before the first
// for previous()), or the engine's code on a failure; after anything but 0 the cursor is
// off the records (onRecord() false) until the next successful step.

#include <string>

#include "core/contact_record.h"
#include "core/table_store.h"

namespace tv {

class OrderCursor {
  public:
    /// Which records of the tag a walk visits: those not marked deleted (the sort orders),
    /// or only those marked deleted (the DELETED_T tag of the deleted records list).
    enum class Records { Live, Deleted };

    /// A cursor over `store`'s table in the order of tag `tagName`; "" means the tag the
    /// handle has selected now (the current sort order), and a name the table does not
    /// hold, or no tag selected, means record-number order. `store` must outlive the
    /// cursor and keep its table open while the cursor exists.
    explicit OrderCursor(TableStore& store, const std::string& tagName = {},
                         Records which = Records::Live);
    /// Puts the handle back on the record it stood on when the cursor was made.
    ~OrderCursor();
    OrderCursor(const OrderCursor&) = delete;
    OrderCursor& operator=(const OrderCursor&) = delete;

    /// First / last record of the walk.
    [[nodiscard]] int first();
    [[nodiscard]] int last();
    /// The record after / before the current one (from the first / last when off the
    /// records).
    [[nodiscard]] int next();
    [[nodiscard]] int previous();
    /// Stands on record `recno` when it belongs to the walk, else on the first record of
    /// the walk after it in the order (r4eof when none follows).
    [[nodiscard]] int fromRecord(long recno);
    /// Seeks `key` in the tag: stands on the first record whose key begins with it (0), or
    /// on the next record of the walk after where it would be (db::r4after), or r4eof when
    /// nothing follows. In record-number order `key` is not used and this is first().
    [[nodiscard]] int seek(const char* key);

    bool onRecord() const { return recno_ > 0; }
    /// The current record's number; 0 when off the records.
    long recno() const { return recno_; }

    /// Reads the current record into `rec` as ReadContact does (a contact table).
    [[nodiscard]] int read(ContactRecord& rec);
    /// The current record's field `name` as the file holds it (blank-padded to the field's
    /// width; a memo field gives its note text). "" when off the records or no such field.
    std::string fieldText(const char* name);

  private:
    // Positions the handle on the cursor's record with the cursor's tag selected; the
    // guard puts the handle's selected tag back.
    struct TagGuard;
    int standOnCurrent();
    int settle(int rc, int direction);
    bool wanted() const;

    TableStore& store_;
    db::Tag4* tag_ = nullptr;
    Records which_;
    long recno_ = 0;
    long startRecno_ = 0;
};

}  // namespace tv
