#pragma once
// The help window: HTML topics from the help bundle (resources/help, compiled in under
// ":/help"), found by context number. "TVPX.HLP" names the program's topics; its index
// is index.html; "WINHELP.HLP" names the help on using help (winhelp.html). A context
// without a topic of its own shows the index with a line saying so. The window's title
// names the topic shown ("Telvora Help - <topic title>"), also after a link was followed;
// Alt+Left and Alt+Right go back and forward through the topics seen.

#include <QString>
#include <QUrl>
#include <memory>

class QTextBrowser;

namespace platform {

class HelpViewer {
  public:
    HelpViewer();
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    /// Shows topic `context` of TVPX.HLP.
    void showContext(int context);
    /// Shows the index of `file` (TVPX.HLP or WINHELP.HLP).
    void showIndex(const QString& file);
    /// Closes the window.
    void quit();

    /// The resource path of the topic for `context` (":/help/<n>.html"), or an empty text
    /// when there is none.
    static QString topicFor(int context);

    /// The window (null until first shown) and the page it shows, for tests.
    QTextBrowser* window() const { return browser_.get(); }
    QUrl shownPage() const;

  private:
    void show(const QUrl& page, const QString& note);
    std::unique_ptr<QTextBrowser> browser_;
};

}  // namespace platform
