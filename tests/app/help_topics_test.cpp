// The help bundle against the program: every context number the program passes opens a
// topic of its own in the real help window, each topic has real content, links only to
// topics that exist, and every topic can be reached from the index. The source scan makes
// sure a window that passes a context by a name the table does not know fails here.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QTextDocument>
#include <set>

#include "app/help_contexts.h"
#include "platform/help_viewer.h"
#include "resources/resources_init.h"

namespace {

QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList Links(const QString& html) {
    QStringList out;
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""));
    for (auto it = href.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

QString PlainText(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().simplified();
}

QStringList BundleTopics() {
    res::InitResources();
    return QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}, QDir::Files);
}

// A topic that says what its window does, its controls and messages runs to several
// sentences; the old one-line topics were about 250 characters.
constexpr int kLeastText = 500;

}  // namespace

TEST(HelpTopics, EveryContextTheProgramPassesOpensItsOwnTopic) {
    res::InitResources();
    platform::HelpViewer viewer;
    const std::vector<int> contexts = tv::AllHelpContexts();
    ASSERT_GT(contexts.size(), 40u);
    for (int context : contexts) {
        SCOPED_TRACE(context);
        QString topic = platform::HelpViewer::topicFor(context);
        ASSERT_FALSE(topic.isEmpty()) << "no topic for context " << context;
        viewer.showContext(context);
        EXPECT_EQ(viewer.shownPage().toString(), QStringLiteral("qrc:/help/%1.html").arg(context));
        QString shown = viewer.window()->toPlainText().simplified();
        EXPECT_GE(shown.size(), kLeastText) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("There is no help topic")));
    }
}

TEST(HelpTopics, EachTopicHasContentATitleAndLinksOnlyToTopicsThatExist) {
    const QStringList topics = BundleTopics();
    ASSERT_FALSE(topics.isEmpty());
    const QSet<QString> present(topics.begin(), topics.end());
    for (const QString& name : topics) {
        SCOPED_TRACE(name.toStdString());
        QString html = ReadText(QStringLiteral(":/help/") + name);
        EXPECT_GE(PlainText(html).size(), kLeastText);
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << "no title";
        QStringList links = Links(html);
        if (name != QStringLiteral("index.html")) {
            EXPECT_TRUE(links.contains(QStringLiteral("index.html"))) << "no way back to the index";
        }
        for (const QString& link : links) {
            QString file = link.section(u'#', 0, 0);
            QString anchor = link.section(u'#', 1);
            EXPECT_TRUE(present.contains(file)) << "broken link " << link.toStdString();
            if (!anchor.isEmpty() && present.contains(file)) {
                EXPECT_TRUE(ReadText(QStringLiteral(":/help/") + file)
                                .contains(QStringLiteral("name=\"%1\"").arg(anchor)))
                    << "no anchor " << link.toStdString();
            }
        }
    }
}

TEST(HelpTopics, EveryTopicIsReachableFromTheIndexAndHelpOnHelp) {
    const QStringList topics = BundleTopics();
    QSet<QString> seen;
    QStringList queue{QStringLiteral("index.html"), QStringLiteral("winhelp.html")};
    while (!queue.isEmpty()) {
        QString name = queue.takeFirst();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        for (const QString& link : Links(ReadText(QStringLiteral(":/help/") + name)))
            queue << link.section(u'#', 0, 0);
    }
    for (const QString& name : topics)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " cannot be reached";
}

TEST(HelpTopics, EveryTopicInTheSourceFolderIsInTheBundle) {
    const QStringList topics = BundleTopics();
    QDir source(QStringLiteral(TELVORA_SOURCE_DIR "/resources/help"));
    ASSERT_TRUE(source.exists());
    const QStringList files = source.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files.join(u' ').toStdString(), topics.join(u' ').toStdString());
}

// Every place in the code that hands the help window a context by name must use a name
// the table knows, so a new dialog cannot ship without its topic being tested.
TEST(HelpTopics, EveryContextNamedInTheCodeIsInTheTable) {
    std::set<std::string> known;
    for (const tv::NamedHelpContext& n : tv::NamedHelpContexts())
        known.insert(n.name);
    // The main window's menu help passes the highlighted command or popup (covered by the
    // menu walk) and the dialog hook passes the dialog's property (covered by the names).
    const std::set<std::string> generic = {"command", "a.value", "context.toInt()"};
    static const QRegularExpression passed(
        QStringLiteral("(?:setProperty\\(\\s*\"helpContext\"\\s*,|HelpCommand::Context\\s*,)\\s*(["
                       "A-Za-z_][\\w:.]*(?:\\(\\))?)"));
    int found = 0;
    for (const char* folder :
         {"app", "core", "listview", "records", "dialing", "calllog", "printing", "exchange"}) {
        QDirIterator it(QStringLiteral(TELVORA_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString path = it.next();
            QString text = ReadText(path);
            for (auto m = passed.globalMatch(text); m.hasNext();) {
                std::string name =
                    m.next().captured(1).section(QStringLiteral("::"), -1).toStdString();
                ++found;
                EXPECT_TRUE(known.count(name) || generic.count(name))
                    << path.toStdString() << " passes help context " << name
                    << ", which app/help_contexts.cpp does not list";
            }
        }
    }
    EXPECT_GT(found, 10);
}
