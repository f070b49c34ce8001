#pragma once
// The contacts a phone list prints, read from the contact file without touching the
// record list or the current contact: every live contact of the current sort order, or
// the one contact of the selected row.

#include "core/order_cursor.h"
#include "printing/contact_source.h"

namespace tv {
class ContactStore;
}

namespace tv::print {

/// The live contacts of `store`'s current sort order (an OrderCursor walk).
class OrderContacts : public ContactSource {
  public:
    /// `store` must keep its file open while this exists.
    explicit OrderContacts(ContactStore& store);

    /// The live records: the file's record count less the records marked deleted.
    unsigned long count() override;
    bool first(ContactRecord& rec) override;
    bool next(ContactRecord& rec) override;
    int result() const override { return result_; }

  private:
    // The step's answer: true on a contact read into `rec`; a failure other than the end
    // of the order is kept in result_.
    bool took(int step, ContactRecord& rec);

    ContactStore& store_;
    OrderCursor cursor_;
    int result_ = 0;
};

/// The one contact of record `recno`.
class OneContact : public ContactSource {
  public:
    OneContact(ContactStore& store, long recno) : store_(store), recno_(recno) {}
    unsigned long count() override { return 1; }
    bool first(ContactRecord& rec) override;
    bool next(ContactRecord&) override { return false; }
    int result() const override { return result_; }

  private:
    ContactStore& store_;
    long recno_;
    int result_ = 0;
};

}  // namespace tv::print
