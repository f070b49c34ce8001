#pragma once
// Input that the data file can hold: text boxes take only characters of Windows-1252
// (the file's code page) and no control characters; a note takes line breaks and tabs too
// and grows by typing to at most a limit, while a longer note read from the file is shown
// and kept whole.

#include <QPlainTextEdit>
#include <QValidator>

namespace records {

/// Whether `c` can be stored in a text field (a Windows-1252 character, not a control).
bool StorableInField(QChar c);

/// `text` without the characters a field cannot store.
QString StorableFieldText(const QString& text);

/// Drops what a field cannot store from every edit (typing, pasting) instead of refusing
/// the whole edit.
class AnsiValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

/// The notes box: multi-line, word-wrapped, Enter makes a new line.
class NoteEdit : public QPlainTextEdit {
  public:
    explicit NoteEdit(int typingLimit, QWidget* parent = nullptr);

    /// Shows `text` (LF line ends) whole, whatever its length.
    void setNote(const QString& text);
    /// The text with LF line ends.
    QString note() const { return toPlainText(); }

  private:
    void contentsChanged(int position, int removed, int added);

    int typingLimit_;
    int allowed_;  // the typing limit, or the length of a longer note that was shown
    bool fixing_ = false;
};

/// A note as the memo stores it (CR LF line ends, Windows-1252) and back.
QByteArray StoredNote(const QString& note);
QString ShownNote(const char* stored, qsizetype length);

}  // namespace records
