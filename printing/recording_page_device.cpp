/*
 * Records a job's output in memory instead of drawing it. startPage raises the page count and
 * textOut stamps each text with it, so a text sent before the first page is kept under page 0.
 */
#include "printing/recording_page_device.h"

namespace tv::print {

std::vector<RecordedText> RecordingPageDevice::page(int p) const {
    std::vector<RecordedText> out;
    for (const RecordedText& t : texts)
        if (t.page == p)
            out.push_back(t);
    return out;
}

int RecordingPageDevice::startDocument(const QString& name) {
    documentName = name;
    ++documentsStarted;
    return startResult;
}

int RecordingPageDevice::endDocument() {
    ++documentsEnded;
    return endResult;
}

void RecordingPageDevice::endPage() {
    ++pagesEnded;
    if (onEndPage)
        onEndPage(pages);
}

void RecordingPageDevice::textOut(int x, int y, std::string_view text) {
    // The text is copied because the view may point into a buffer the caller uses again.
    texts.push_back({pages, x, y, std::string(text)});
}

}  // namespace tv::print
