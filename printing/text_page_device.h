#pragma once
// Print to file: the pages as plain text in "TV_LIST.TXT" of the current directory. One
// line height is one row and x counts characters; a page has 60 rows. Rows are written
// with trailing blanks cut and LF endings, pages separated by a form feed, the Windows
// code page converted to UTF-8. The file is written under a temporary name and takes its
// real name only when the document ends, so a cancelled or failed job leaves no file (and
// an older TV_LIST.TXT stays as it was).

#include <QSaveFile>
#include <memory>
#include <string>
#include <vector>

#include "printing/page_device.h"

namespace tv::print {

inline constexpr const char* kTextFileName = "TV_LIST.TXT";
inline constexpr int kTextPageRows = 60;

class TextPageDevice : public PageDevice {
  public:
    /// Writes to `path`; by default "TV_LIST.TXT" in the current directory.
    explicit TextPageDevice(QString path = QString::fromLatin1(kTextFileName));
    ~TextPageDevice() override;

    QString path() const { return path_; }

    int startDocument(const QString& name) override;
    int endDocument() override;
    void abort() override;
    void startPage() override;
    void endPage() override;
    void textOut(int x, int y, std::string_view text) override;
    int lineHeight() const override { return 1; }
    int pageHeight() const override { return kTextPageRows; }
    QString deviceName() const override { return QString::fromLatin1(kTextFileName); }
    QString portName() const override { return QStringLiteral("FILE:"); }

  private:
    QString path_;
    std::unique_ptr<QSaveFile> file_;
    std::vector<std::string> rows_;  // the current page, Windows code page
    int pagesWritten_ = 0;
    std::string out_;  // reused buffer for one page in UTF-8
    bool failed_ = false;
};

}  // namespace tv::print
