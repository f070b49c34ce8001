#include "tests/printing/people.h"

#include <cstdio>

namespace printtest {

std::vector<tv::ContactRecord> MakeContacts(int n) {
    std::vector<tv::ContactRecord> out(n);
    for (int i = 0; i < n; ++i) {
        tv::ContactRecord& r = out[i];
        char buf[64];
        std::snprintf(buf, sizeof buf, "Last%03d", i + 1);
        tv::SetMember(r.LNAME, buf);
        std::snprintf(buf, sizeof buf, "First%03d", i + 1);
        tv::SetMember(r.FNAME, buf);
        std::snprintf(buf, sizeof buf, "555-%04d", i + 1);
        tv::SetMember(r.PHONE, buf);
        tv::SetMember(r.EXT, "12");
        tv::SetMember(r.HOMEPH, "555-9999");
        tv::SetMember(r.FAX, "555-0000");
        tv::SetMember(r.TITLE, "Buyer");
        tv::SetMember(r.COMPANY, "Acme");
        tv::SetMember(r.ADDRESS, "1 Main St");
        tv::SetMember(r.CITY, "Springfield");
        tv::SetMember(r.STATE, "IL");
        tv::SetMember(r.ZIP, "62701");
        tv::SetMember(r.DEPART, "Sales");
        tv::SetMember(r.LOCAL, "North");
    }
    return out;
}

bool ListSource::first(tv::ContactRecord& rec) {
    ++firsts;
    at_ = 0;
    if (contacts_.empty())
        return false;
    rec = contacts_[0];
    return true;
}

bool ListSource::next(tv::ContactRecord& rec) {
    if (at_ + 1 >= contacts_.size())
        return false;
    rec = contacts_[++at_];
    return true;
}

}  // namespace printtest
