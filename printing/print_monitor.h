#pragma once
// What a job asks between pages: whether to go on. The progress dialog "Telvora Printing"
// answers it (and keeps the user interface alive); tests may answer it themselves.

namespace tv::print {

class PrintMonitor {
  public:
    virtual ~PrintMonitor() = default;
    /// Called before page `page` (from 1) is started. Returns false when the user has
    /// cancelled: the job then prints no more pages and drops the document.
    virtual bool beforePage(int page) = 0;
};

/// A monitor that always goes on (no user to ask).
class NoMonitor : public PrintMonitor {
  public:
    bool beforePage(int) override { return true; }
};

}  // namespace tv::print
