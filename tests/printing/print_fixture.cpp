/*
 * Builds predictable contacts, walks them as a print source, and reads back what a print job
 * produced. Tests pass a ListSource to the job, which starts each walk with first and continues
 * with next until it returns false. Text output is read as raw bytes, while PDF output goes
 * through external tools run by RunTool, on which the two PDF readers rest. FreshCurrentDir has to
 * run before a job that writes to a relative path.
 */
#include "tests/printing/print_fixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/test_env.h"

namespace printtest {

std::vector<tv::ContactRecord> MakeContacts(int n) {
    std::vector<tv::ContactRecord> out(n);
    for (int i = 0; i < n; ++i) {
        tv::ContactRecord& r = out[i];
        char buf[64];
        // Numbers start at 1, so index 6 is "Last007". The zero padding keeps name order equal to
        // vector order up to 999.
        std::snprintf(buf, sizeof buf, "Last%03d", i + 1);
        tv::SetMember(r.LNAME, buf);
        std::snprintf(buf, sizeof buf, "First%03d", i + 1);
        tv::SetMember(r.FNAME, buf);
        std::snprintf(buf, sizeof buf, "555-%04d", i + 1);
        tv::SetMember(r.PHONE, buf);
        tv::SetMember(r.EXT, "12");
        tv::SetMember(r.HOMEPH, "555-9999");
        tv::SetMember(r.FAX, "555-0000");
        tv::SetMember(r.TITLE, "Buyer");
        tv::SetMember(r.COMPANY, "Acme");
        tv::SetMember(r.ADDRESS, "1 Main St");
        tv::SetMember(r.CITY, "Springfield");
        tv::SetMember(r.STATE, "IL");
        tv::SetMember(r.ZIP, "62701");
        tv::SetMember(r.DEPART, "Sales");
        tv::SetMember(r.LOCAL, "North");
    }
    return out;
}

bool ListSource::first(tv::ContactRecord& rec) {
    ++firsts;
    at_ = 0;
    if (contacts_.empty())
        return false;
    rec = contacts_[0];
    return true;
}

bool ListSource::next(tv::ContactRecord& rec) {
    // Adding 1 on the left avoids size() - 1, which would wrap around for an empty list. At the
    // end rec is left untouched.
    if (at_ + 1 >= contacts_.size())
        return false;
    rec = contacts_[++at_];
    return true;
}

namespace fs = std::filesystem;

fs::path FreshCurrentDir() {
    const fs::path dir = testenv::caseDir();
    // This changes the directory for the whole process, not just for the calling test.
    fs::current_path(dir);
    return dir;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList PdfPageTexts(const QString& pdf) {
    QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    QStringList pages = text.split(u'\f');
    // pdftotext ends each page with a form feed, so two pages split into three parts and the blank
    // last one is dropped.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

}  // namespace printtest
