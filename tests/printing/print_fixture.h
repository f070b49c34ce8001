#pragma once
// Contacts for the printing tests and a walk over them in a fixed order.

#include <vector>

#include "core/contact_record.h"
#include "printing/contact_source.h"

namespace printtest {

/// `n` contacts "Last001, First001" ... with every number filled in.
std::vector<tv::ContactRecord> MakeContacts(int n);

/// Walks `contacts` in vector order.
class ListSource : public tv::print::ContactSource {
  public:
    explicit ListSource(std::vector<tv::ContactRecord> contacts) : contacts_(std::move(contacts)) {}
    unsigned long count() override { return contacts_.size(); }
    bool first(tv::ContactRecord& rec) override;
    bool next(tv::ContactRecord& rec) override;
    int firsts = 0;  // how many walks started

  private:
    std::vector<tv::ContactRecord> contacts_;
    std::size_t at_ = 0;
};

}  // namespace printtest
