/*
 * Keeps the number being built in the keypad dialog, and the stored list of dialled numbers. The
 * text in the dialog's box is the master copy: key and dial read it back into number_, while
 * chooseAffix only composes a new text around that number.
 */
#include "dialing/manual_dial.h"

#include <algorithm>

namespace dialing {

void ManualDial::open() {
    number_.clear();
    prefix_.clear();
    suffix_.clear();
}

QString ManualDial::key(QChar key, const QString& boxText) {
    number_ = boxText.left(kManualNumberMax);
    if (number_.size() < kManualNumberMax)
        number_ += key;
    return number_;
}

QString ManualDial::chooseAffix(int id, const tv::AppSettings& s) {
    const QString* affixes[kAffixButtons] = {&s.DialPrefix1, &s.DialPrefix2, &s.DialPrefix3,
                                             &s.DialSuffix1, &s.DialSuffix2};
    const int i = id - kFirstAffixButton;
    if (i >= 0 && i < 3)
        prefix_ = *affixes[i];
    else if (i >= 3 && i < kAffixButtons)
        suffix_ = *affixes[i];
    // number_ itself is not changed, so a second prefix chosen straight after the first replaces
    // it: with 555 read last, prefixes 9 and then 0 give 9555 and then 0555.
    return prefix_ + number_ + suffix_;
}

void ManualDial::clear() {
    open();
}

QString ManualDial::dial(const QString& boxText, const std::array<bool, kAffixButtons>& checked) {
    number_ = boxText.left(kManualNumberMax);
    // A button checked at an earlier Dial stays remembered even when it is unchecked now.
    for (int i = 0; i < kAffixButtons; ++i)
        remembered_[static_cast<std::size_t>(i)] =
            remembered_[static_cast<std::size_t>(i)] || checked[static_cast<std::size_t>(i)];
    return number_;
}

QStringList LoadManualHistory() {
    QStringList h = tv::ReadSettingList(QString::fromLatin1(kManualHistorySection),
                                        QString::fromLatin1(kManualHistoryKey), kManualHistoryMax,
                                        kManualNumberMax + 1);
    std::sort(h.begin(), h.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return h;
}

QStringList AddToHistory(const QStringList& history, const QString& number) {
    // With 5551234 listed, 555 is not added; with only 555 listed, 5551234 is.
    for (const QString& h : history)
        if (h.startsWith(number, Qt::CaseInsensitive))
            return history;
    QStringList out = history;
    out.prepend(number);
    return out;
}

bool StoreManualHistory(const QStringList& history) {
    bool written = true;
    const int n = std::min<int>(static_cast<int>(history.size()), kManualHistoryMax);
    // The && skips the remaining keys after the first failed write; keys already written stay
    // written.
    for (int i = 0; i < n; ++i)
        written =
            written && tv::WriteSettingString(
                           QString::fromLatin1(kManualHistorySection),
                           QString::fromLatin1(kManualHistoryKey) + QString::number(i), history[i]);
    return written;
}

}  // namespace dialing
