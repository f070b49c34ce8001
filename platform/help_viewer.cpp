#include "platform/help_viewer.h"

#include <QFile>
#include <QTextBrowser>

namespace platform {
namespace {

const QString kIndex = QStringLiteral(":/help/index.html");
const QString kHelpOnHelp = QStringLiteral(":/help/winhelp.html");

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
        browser_->setWindowTitle(QStringLiteral("Telvora Help"));
        browser_->setOpenLinks(true);
        browser_->setSearchPaths({QStringLiteral(":/help")});
        browser_->resize(560, 480);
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
