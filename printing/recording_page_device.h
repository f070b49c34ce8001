#pragma once
// A page device that keeps everything it is given: every text with its page, x and y, and
// the document calls. Tests print on it with a line height and page height of their choice.

#include <functional>
#include <string>
#include <vector>

#include "printing/page_device.h"

namespace tv::print {

struct RecordedText {
    int page;  // from 1, counted over the whole document (copies included)
    int x;
    int y;
    std::string text;
};

class RecordingPageDevice : public PageDevice {
  public:
    RecordingPageDevice(int lineHeight, int pageHeight)
        : lineHeight_(lineHeight), pageHeight_(pageHeight) {}

    std::vector<RecordedText> texts;
    QString documentName;
    int documentsStarted = 0;
    int documentsEnded = 0;
    int aborts = 0;
    int pages = 0;  // pages started
    int pagesEnded = 0;
    int startResult = 0;  // what startDocument answers
    int endResult = 0;    // what endDocument answers
    /// Called at the end of each page with its number (a test presses Cancel here).
    std::function<void(int page)> onEndPage;

    /// The texts of page `page`, in the order drawn.
    std::vector<RecordedText> page(int page) const;

    int startDocument(const QString& name) override;
    int endDocument() override;
    void abort() override { ++aborts; }
    void startPage() override { ++pages; }
    void endPage() override;
    void textOut(int x, int y, std::string_view text) override;
    int lineHeight() const override { return lineHeight_; }
    int pageHeight() const override { return pageHeight_; }
    QString deviceName() const override { return QStringLiteral("Recorder"); }
    QString portName() const override { return QStringLiteral("memory"); }

  private:
    int lineHeight_;
    int pageHeight_;
};

}  // namespace tv::print
