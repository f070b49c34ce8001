#pragma once
// What the printing tests share: contacts and a walk over them in a fixed order, a monitor
// that cancels before a given page, a fresh current directory for each test (print to file
// writes there), a file's bytes, and poppler's tools reading a PDF back.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "core/contact_record.h"
#include "printing/contact_source.h"
#include "printing/print_monitor.h"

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

/// Lets the pages before `stopAt` print and cancels the job before page `stopAt`; `asked`
/// lists the pages the job asked about, in order.
struct StopBefore : tv::print::PrintMonitor {
    int stopAt;
    std::vector<int> asked;
    explicit StopBefore(int page) : stopAt(page) {}
    bool beforePage(int page) override {
        asked.push_back(page);
        return page < stopAt;
    }
};

/// The running test's own directory (testenv::caseDir()), made the current directory.
std::filesystem::path FreshCurrentDir();

/// The bytes of file `p` ("" when it cannot be read).
std::string ReadAll(const std::filesystem::path& p);

/// Runs `program` with `args` to its end and returns its standard output; a program that
/// does not finish within a minute or exits with a non-zero code fails the test.
QString RunTool(const QString& program, const QStringList& args);

/// The page count pdfinfo reads from `pdf` (-1 when it says none).
int PdfPages(const QString& pdf);

/// The text of each page of `pdf` as pdftotext -layout reads it, runs of blanks made one.
QStringList PdfPageTexts(const QString& pdf);

}  // namespace printtest
