/*
 * Reads contacts from the store for a print job, either along a sort order or by one record
 * number. first and next report only success or not; the code of a failed read is kept for
 * result().
 */
#include "printing/order_contacts.h"

#include "core/contact_store.h"
#include "engine/dbengine.h"

namespace tv::print {

OrderContacts::OrderContacts(ContactStore& store) : store_(store), cursor_(store) {}

unsigned long OrderContacts::count() {
    // The deleted records are few and have their own tag; the live ones are the rest.
    unsigned long deleted = 0;
    OrderCursor marked(store_, "DELETED_T", OrderCursor::Records::Deleted);
    for (int rc = marked.first(); rc == 0; rc = marked.next())
        ++deleted;
    const unsigned long total = store_.Count();
    // The comparison keeps the unsigned subtraction from wrapping; 100 records with 3 deleted give
    // 97.
    return total > deleted ? total - deleted : 0;
}

bool OrderContacts::took(int step, ContactRecord& rec) {
    if (step == 0)
        step = cursor_.read(rec);
    // Reaching the end of the order is no failure, so it leaves result_ alone.
    if (step != 0 && step != db::r4eof)
        result_ = step;
    return step == 0;
}

bool OrderContacts::first(ContactRecord& rec) {
    result_ = 0;
    return took(cursor_.first(), rec);
}

bool OrderContacts::next(ContactRecord& rec) {
    return took(cursor_.next(), rec);
}

bool OneContact::first(ContactRecord& rec) {
    result_ = store_.ReadContact(recno_, rec);
    return result_ == 0;
}

}  // namespace tv::print
