/*
 * Looks up a typed text in one index tag of the contact file and keeps the typed text and the
 * recent searches. A seek switches the file to the speed-search tag and then back to the display
 * tag, so the two selections must stay paired. When the timer fires, the box text goes into the
 * history before it is emptied, and one boxChanged reports both changes.
 */
#include "listview/speed_search.h"

#include "core/contact_file.h"
#include "engine/dbengine.h"
#include "platform/ansi_text.h"
#include "platform/ui.h"

namespace listview {

QString UpperAsciiLetters(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

QByteArray EncodeAnsi(const QString& s) {
    return ansi::Encode(s);
}

SpeedSearch::SpeedSearch(tv::ContactFile& file, ui::Ui& ui) : file_(file), ui_(ui) {
    timer_.setSingleShot(false);
    timer_.setInterval(kSearchBurstMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { timerFired(); });
}

long SpeedSearch::SpeedSeek(const QString& key) {
    const long rec = SeekQuietly(key);
    if (rec == 0)
        missBeep();
    return rec;
}

void SpeedSearch::missBeep() {
    ui_.beep();
}

long SpeedSearch::SeekQuietly(const QString& key) {
    db::Data4* d = file_.data();
    if (!d)
        return 0;
    db::Tag4* speedTag = db::D4TAG(d, file_.view.speedTag.c_str());
    db::D4TAG_SELECT(d, speedTag);
    // Keys are bytes in the file's code page; the search text never holds characters the
    // user could not type into a key.
    const QByteArray text = EncodeAnsi(UpperAsciiLetters(key));
    const bool found = db::D4SEEK(d, text.constData()) == db::r4success;
    const long rec = found ? db::D4RECNO(d) : 0;
    // Looked up by name again on each seek, hit or miss, so the shared handle follows a changed
    // sortTag.
    file_.sortTagHandle = db::D4TAG(d, file_.view.sortTag.c_str());
    db::D4TAG_SELECT(d, file_.sortTagHandle);
    // A tag name the index lacks falls back to record order; it is no error of the caller.
    if (!speedTag || !file_.sortTagHandle)
        db::E4SET(db::D4CODE(d), 0);
    return rec;
}

void SpeedSearch::restartTimer() {
    timer_.start(kSearchBurstMs);
}

void SpeedSearch::timerFired() {
    // The timer repeats, so without this it would fire again every 3 seconds.
    timer_.stop();
    fileInHistory(UpperAsciiLetters(boxText_));
    SearchText.clear();
    SearchKey.clear();
    boxText_.clear();
    notify();
}

void SpeedSearch::setBoxText(const QString& text) {
    boxText_ = text.left(kSearchTextMax);
    notify();
}

void SpeedSearch::setHistory(const QStringList& entries) {
    history_.clear();
    for (const QString& e : entries) {
        // Empty entries are skipped without counting towards the ten.
        if (history_.size() == kHistoryMax)
            break;
        if (!e.isEmpty())
            history_.append(e.left(kSearchTextMax));
    }
    notify();
}

bool SpeedSearch::fileInHistory(const QString& text) {
    // Cut before comparing: a 45-character text could never be a prefix of its own stored 39
    // characters and would be filed again each time.
    const QString t = UpperAsciiLetters(text).left(kSearchTextMax);
    if (t.size() < 2)
        return false;
    // The test runs one way: with "SMITH" stored, "SMI" is dropped, but "SMITHS" is added and
    // "SMITH" stays.
    for (const QString& e : history_) {
        if (e.startsWith(t, Qt::CaseInsensitive))
            return false;
    }
    history_.prepend(t);
    while (history_.size() > kHistoryMax)
        history_.removeLast();
    return true;
}

void SpeedSearch::notify() {
    emit boxChanged();
}

}  // namespace listview
