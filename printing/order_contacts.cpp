#include "printing/order_contacts.h"

#include "core/contact_store.h"

namespace tv::print {

OrderContacts::OrderContacts(ContactStore& store) : store_(store), cursor_(store) {}

unsigned long OrderContacts::count() {
    // The deleted records are few and have their own tag; the live ones are the rest.
    unsigned long deleted = 0;
    OrderCursor marked(store_, "DELETED_T", OrderCursor::Records::Deleted);
    for (int rc = marked.first(); rc == 0; rc = marked.next())
        ++deleted;
    const unsigned long total = store_.Count();
    return total > deleted ? total - deleted : 0;
}

bool OrderContacts::first(ContactRecord& rec) {
    return cursor_.first() == 0 && cursor_.read(rec) == 0;
}

bool OrderContacts::next(ContactRecord& rec) {
    return cursor_.next() == 0 && cursor_.read(rec) == 0;
}

bool OneContact::first(ContactRecord& rec) {
    return store_.ReadContact(recno_, rec) == 0;
}

}  // namespace tv::print
