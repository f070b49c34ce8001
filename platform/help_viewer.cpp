#include "platform/help_viewer.h"

#include <QFile>
#include <QTextBrowser>

namespace platform {
namespace {

const QString kIndex = QStringLiteral(":/help/index.html");
const QString kHelpOnHelp = QStringLiteral(":/help/winhelp.html");
const QString kTitle = QStringLiteral("Telvora Help");
constexpr int kMargin = 12;

}  // namespace

HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() = default;

QString HelpViewer::topicFor(int context) {
    QString path = QStringLiteral(":/help/%1.html").arg(context);
    return QFile::exists(path) ? path : QString();
}

void HelpViewer::showContext(int context) {
    QString topic = topicFor(context);
    if (topic.isEmpty())
        show(QUrl(QStringLiteral("qrc") + kIndex),
             QStringLiteral("There is no help topic for this item (%1).").arg(context));
    else
        show(QUrl(QStringLiteral("qrc") + topic), QString());
}

void HelpViewer::showIndex(const QString& file) {
    bool helpOnHelp = file.compare(QStringLiteral("WINHELP.HLP"), Qt::CaseInsensitive) == 0;
    show(QUrl(QStringLiteral("qrc") + (helpOnHelp ? kHelpOnHelp : kIndex)), QString());
}

void HelpViewer::quit() {
    if (browser_)
        browser_->close();
}

QUrl HelpViewer::shownPage() const {
    return browser_ ? browser_->source() : QUrl();
}

void HelpViewer::show(const QUrl& page, const QString& note) {
    if (!browser_) {
        browser_ = std::make_unique<QTextBrowser>();
        browser_->setWindowTitle(kTitle);
        browser_->setAccessibleName(kTitle);
        browser_->setOpenLinks(true);
        browser_->setSearchPaths({QStringLiteral(":/help")});
        // Room for a topic's controls and messages without scrolling at once; a margin so
        // the text does not touch the frame.
        browser_->resize(640, 600);
        // The title bar names the topic shown, also after a link was followed.
        QObject::connect(
            browser_.get(), &QTextBrowser::sourceChanged, browser_.get(), [b = browser_.get()] {
                b->document()->setDocumentMargin(kMargin);
                const QString topic = b->documentTitle();
                b->setWindowTitle(topic.isEmpty() ? kTitle
                                                  : kTitle + QStringLiteral(" - ") + topic);
            });
    }
    browser_->setSource(page);
    if (!note.isEmpty()) {
        // Say at the top of the index which topic was asked for.
        QTextCursor c(browser_->document());
        c.movePosition(QTextCursor::Start);
        c.insertHtml(QStringLiteral("<p><i>%1</i></p>").arg(note.toHtmlEscaped()));
    }
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

}  // namespace platform
