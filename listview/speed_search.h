#pragma once
// The speed search: the text typed so far (in the list or in the top bar's box), the
// 3-second burst timer, the history of recent searches, and SpeedSeek, which finds the
// first record whose key in the speed-search tag begins with a text while the list keeps
// its display order. The top bar's box only shows this state.
//
// A burst runs from the first typed character until the timer fires: then a text of at
// least two characters that no history entry begins with becomes history entry 0 (at most
// ten entries, newest first) and the typed text is emptied.

#include <QString>
#include <QStringList>
#include <QTimer>

namespace tv {
struct ContactFile;
}
namespace ui {
class Ui;
}

namespace listview {

inline constexpr int kSearchTimerId = 5;     // the top bar's timer
inline constexpr int kSearchBurstMs = 3000;  // a pause this long ends a burst
inline constexpr int kHistoryMax = 10;       // entries kept
inline constexpr int kSearchTextMax = 39;    // characters a history entry holds

/// Letters a-z made A-Z; every other character is kept (as the original's search did).
QString UpperAsciiLetters(const QString& s);

/// Text as Windows-1252 bytes, the code page of the contact file's keys (the inverse of
/// ansi::Decode); a character the code page lacks becomes '?', which no typed key holds.
QByteArray EncodeAnsi(const QString& s);

class SpeedSearch : public QObject {
    Q_OBJECT
  public:
    /// `file` and `ui` must outlive the object.
    SpeedSearch(tv::ContactFile& file, ui::Ui& ui);

    /// The contact file searched (its view state holds the tag names).
    tv::ContactFile& file() { return file_; }

    QString SearchKey;           // upper-case characters typed so far in the list
    QString SearchText;          // the same characters as shown in the box
    bool KeepSearchBox = false;  // the box itself forwarded the character: do not write it back

    /// Finds the first record whose key in the speed-search tag begins with `key` (letters
    /// compared in upper case) and returns its number; the display tag is selected again
    /// afterwards. A miss sounds the exclamation beep and returns 0.
    long SpeedSeek(const QString& key);
    /// SpeedSeek without the beep: 0 on a miss.
    long SeekQuietly(const QString& key);
    /// The exclamation beep of a miss.
    void missBeep();

    /// (Re)starts the 3-second burst timer.
    void restartTimer();
    /// Stops the burst timer without filing anything (Backspace in the list).
    void stopTimer() { timer_.stop(); }
    bool timerActive() const { return timer_.isActive(); }
    /// What the timer does when it fires (tests call it instead of waiting): stops the
    /// timer, files the box's text in the history, empties the key, the text and the box.
    void timerFired();

    /// The text in the box (kept here so the logic runs without the widget).
    const QString& boxText() const { return boxText_; }
    /// Sets the box's text and tells the box (`boxChanged`), cut to 39 characters.
    void setBoxText(const QString& text);
    /// The user typed in the box: remember the text without telling the box back.
    void boxEdited(const QString& text) { boxText_ = text.left(kSearchTextMax); }

    /// History entries, newest first (at most ten, each at most 39 characters).
    const QStringList& history() const { return history_; }
    void setHistory(const QStringList& entries);
    /// Files `text` (upper-cased) as entry 0 when it has at least 2 characters and no entry
    /// begins with it (case ignored); drops the eleventh entry. True when it was filed.
    bool fileInHistory(const QString& text);

  signals:
    /// The box text or the history changed from here (the box shows them again).
    void boxChanged();

  private:
    void notify();

    tv::ContactFile& file_;
    ui::Ui& ui_;
    QTimer timer_;
    QString boxText_;
    QStringList history_;
};

}  // namespace listview
