#pragma once
// The contacts a phone list job prints, in the order they are printed.

#include "core/contact_record.h"

namespace tv::print {

/// A walk over contacts. count() is how many a walk from first() gives (a file shared with
/// other users may change while it is walked: the walk ends where the records end).
class ContactSource {
  public:
    virtual ~ContactSource() = default;
    /// The number of contacts of the walk (a 32-bit count).
    virtual unsigned long count() = 0;
    /// Reads the first contact into `rec`; false (rec untouched) when there is none.
    virtual bool first(ContactRecord& rec) = 0;
    /// Reads the contact after the last one read into `rec`; false at the end.
    virtual bool next(ContactRecord& rec) = 0;
    /// 0 when the last walk ended where the contacts end; else the engine's code of the read
    /// that ended it early (the job printed less than the walk holds).
    virtual int result() const { return 0; }
};

}  // namespace tv::print
