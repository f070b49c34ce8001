/*
 * Text that the data file cannot hold is dropped while it is typed or pasted, so an edit goes
 * through with only its bad characters missing. A single character test decides for fields, and
 * notes widen it by line feed and tab. The validator and the notes box apply these tests, and two
 * converters carry a note to its stored bytes and back.
 */
#include "records/ansi_input.h"

#include <QTextBlock>
#include <QTextCursor>

#include "platform/ansi_text.h"

namespace records {

namespace {

bool inCodePage(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    // Above U+00FF a character counts only when the table lists it; zero entries match nothing.
    for (char16_t h : ansi::kHighCodes)
        if (h != 0 && h == u)
            return true;
    return false;
}

bool storableInNote(QChar c) {
    return c == u'\n' || c == u'\t' || StorableInField(c);
}

}  // namespace

bool StorableInField(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
        return false;
    return inCodePage(c);
}

QString StorableFieldText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (StorableInField(c))
            out += c;
    return out;
}

QValidator::State AnsiValidator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    // The cursor steps back once for each character dropped before it: with the third of four
    // dropped and the cursor at 3, it ends at 2.
    for (int i = 0; i < input.size(); ++i) {
        if (StorableInField(input[i]))
            kept += input[i];
        else if (i < pos)
            --newPos;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}

NoteEdit::NoteEdit(int typingLimit, QWidget* parent)
    : QPlainTextEdit(parent), typingLimit_(typingLimit), allowed_(typingLimit) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &NoteEdit::contentsChanged);
}

void NoteEdit::setNote(const QString& text) {
    // The flag keeps contentsChanged() from cutting the loaded text, and the raised limit lets a
    // long note be edited afterwards without losing its tail.
    fixing_ = true;
    allowed_ = std::max<int>(typingLimit_, int(text.size()));
    setPlainText(text);
    fixing_ = false;
}

void NoteEdit::contentsChanged(int position, int /*removed*/, int added) {
    if (fixing_ || added <= 0)
        return;
    fixing_ = true;
    QTextCursor c(document());
    // Characters the memo cannot hold, then what goes beyond the limit, leave again.
    c.setPosition(position);
    c.setPosition(position + added, QTextCursor::KeepAnchor);
    // Qt returns paragraph breaks in a selection as U+2029, which the storable test would drop.
    const QString inserted = c.selectedText().replace(QChar(0x2029), u'\n');
    QString kept;
    for (QChar ch : inserted)
        if (storableInNote(ch))
            kept += ch;
    // Only the inserted part is shortened, from its end: with a limit of 10, pasting 5 characters
    // into a note of 8 gives 13 - 5 + 5 - 10 = 3 over, so 2 stay.
    const int over = int(toPlainText().size()) - int(inserted.size()) + int(kept.size()) - allowed_;
    if (over > 0)
        kept.chop(std::min<qsizetype>(over, kept.size()));
    if (kept != inserted)
        c.insertText(kept);
    fixing_ = false;
}

QByteArray StoredNote(const QString& note) {
    // The note must have bare LF line ends, since an existing CR LF would become CR CR LF.
    QString crlf = note;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    return ansi::Encode(crlf);
}

QString ShownNote(const char* stored, qsizetype length) {
    QString t = ansi::Decode(stored, length);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

}  // namespace records
