// What the text boxes and the notes box accept: only what the data file can hold.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "records/ansi_input.h"

namespace {

TEST(AnsiInput, FieldsTakeWindows1252WithoutControlCharacters) {
    QLineEdit e;
    e.setValidator(new records::AnsiValidator(&e));
    e.setMaxLength(30);
    e.insert(QString::fromUtf8("Müller \u20AC\u0160 \u4E2D\t\x01x"));  // CJK, tab, SOH dropped
    EXPECT_EQ(e.text(), QString::fromUtf8("Müller \u20AC\u0160 x"));
    e.insert(QString::fromUtf8("\u0394y"));  // Greek delta is not in the code page
    EXPECT_EQ(e.text(), QString::fromUtf8("Müller \u20AC\u0160 xy"));
    EXPECT_EQ(records::StorableFieldText(QString::fromUtf8("a\nb\u00A0c\u0081")),
              QString::fromUtf8("ab\u00A0c"));
}

TEST(AnsiInput, NotesGrowByTypingToTheLimitAndLongerStoredNotesStayWhole) {
    records::NoteEdit n(10);
    n.setNote(QString());
    QTest::keyClicks(&n, "abcdefghijkl");
    EXPECT_EQ(n.note(), "abcdefghij");
    n.insertPlainText(QString::fromUtf8("x\u4E2D"));  // over the limit and not storable
    EXPECT_EQ(n.note(), "abcdefghij");
    const QString stored = QString(25, u'z') + u'\n' + QString(5, u'y');
    n.setNote(stored);
    EXPECT_EQ(n.note(), stored);  // shown whole, though longer than the typing limit
    n.moveCursor(QTextCursor::End);
    QTest::keyClicks(&n, "more");
    EXPECT_EQ(n.note(), stored);  // but it does not grow by typing
    n.moveCursor(QTextCursor::End);
    QTest::keyClick(&n, Qt::Key_Backspace);
    QTest::keyClicks(&n, "ab");
    EXPECT_EQ(n.note(), stored.left(stored.size() - 1) + u'a');
}

TEST(AnsiInput, NotesAreStoredWithCrLfInTheCodePage) {
    EXPECT_EQ(records::StoredNote(QString::fromUtf8("a\n\u20ACb")), QByteArray("a\r\n\x80"
                                                                               "b"));
    const QByteArray stored("x\r\ny\xE9");
    EXPECT_EQ(records::ShownNote(stored.constData(), stored.size()), QString::fromUtf8("x\nyé"));
}

}  // namespace
