#include "calllog/call_listing.h"

#include <cstring>

#include "calllog/call_log_schema.h"
#include "calllog/call_log_store.h"
#include "engine/dbengine.h"
#include "platform/ansi_text.h"

namespace tv {
namespace {

constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
constexpr std::size_t kDateLen = 8;
constexpr std::size_t kTimeLen = 8;

std::string rawField(db::Data4* d, int j) {
    db::Field4* f = db::D4FIELD_J(d, j);
    return f ? std::string(db::F4STR(f)) : std::string();
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string trimmedField(db::Data4* d, int j) {
    return trimmed(rawField(d, j));
}

bool isDate(const std::string& date) {
    return date.size() == kDateLen && date.find_first_not_of("0123456789") == std::string::npos &&
           db::DATE4LONG(date.c_str()) > 0;
}

}  // namespace

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string DisplayDate(const std::string& date) {
    if (trimmed(date).empty())
        return std::string();
    char out[16] = {};
    db::DATE4FORMAT(date.c_str(), out, "MM/DD/CCYY");
    return out;
}

QString CallLine(const ListedCall& call, bool queryList) {
    const QChar tab = QLatin1Char('\t');
    auto text = [](const std::string& s) { return ansi::Decode(s.data(), qsizetype(s.size())); };
    QString name = text(call.lastName);
    name += QLatin1Char(' ');
    name += text(call.firstName);
    QString line = QString::fromLatin1(DisplayDate(call.date)) + tab + text(call.time) + tab +
                   name + tab + text(call.phone) + tab + text(call.company) + tab +
                   QString::number(call.recno);
    if (queryList && !ConnectRecorded(call.connect))
        line += QStringLiteral("Not Recorded");
    return line;
}

long RecnoOfLine(const QString& line) {
    const QString last = line.mid(line.lastIndexOf(QLatin1Char('\t')) + 1);
    long n = 0;
    for (QChar c : last) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

int CallListing::failed(int code, const std::string& why) {
    calls_.clear();
    totals_ = CallTotals{};
    complete_ = true;
    errorText_ = why;
    return code;
}

void CallListing::clear() {
    calls_.clear();
    totals_ = CallTotals{};
    complete_ = true;
    started_ = false;
    lastKey_.clear();
    lastRecno_ = 0;
    errorText_.clear();
}

int CallListing::start(const LogQuery& query, std::size_t firstPiece) {
    clear();
    query_ = query;
    if (!store_.isOpen())
        return failed(db::r4noOpen, "No log is open.");
    if (query.isQuery() && (!isDate(query.start) || !isDate(query.end)))
        return failed(db::e4parm, "The period's dates are not dates.");
    complete_ = false;
    return read(kNoLimit, firstPiece);
}

int CallListing::fetch(std::size_t visits) {
    return complete_ ? 0 : read(visits, kNoLimit);
}

int CallListing::fetchAll() {
    return fetch(kNoLimit);
}

// Stands on the next entry to read: at the top of the order (or on the newest entry of the
// end date) the first time, else on the entry after the last one read. The viewer moves the
// same handle between pieces (a selected call, a delete), so the walk finds its place again
// by key: equal keys follow each other in record-number order.
int CallListing::resume() {
    db::Data4* d = store_.data();
    db::Tag4* tag = db::D4TAG(d, kNewestFirstTag);
    if (!tag)
        return db::e4index;
    db::D4TAG_SELECT(d, tag);
    if (!started_) {
        started_ = true;
        return query_.isQuery() ? db::D4SEEK(d, query_.end.c_str()) : db::D4TOP(d);
    }
    int rc = db::D4SEEK(d, lastKey_.c_str());
    while ((rc == 0 || rc == db::r4after) && !db::D4EOF(d)) {
        const std::string key = rawField(d, kCallDate) + rawField(d, kCallTime);
        if (key != lastKey_ || db::D4RECNO(d) > lastRecno_)
            return 0;
        rc = db::D4SKIP(d, 1);
    }
    return rc;
}

int CallListing::read(std::size_t visits, std::size_t listLimit) {
    db::Data4* d = store_.data();
    if (!d)
        return failed(db::r4noOpen, "No log is open.");
    int rc = resume();
    std::size_t listed = 0;
    while ((rc == 0 || rc == db::r4after) && !db::D4EOF(d) && visits > 0 && listed < listLimit) {
        --visits;
        const std::string date = rawField(d, kCallDate);
        const std::string time = rawField(d, kCallTime);
        if (query_.isQuery() && date.compare(query_.start) < 0) {
            rc = db::r4eof;
            break;
        }
        lastKey_ = date + time;
        lastRecno_ = db::D4RECNO(d);
        const std::string lastName = trimmedField(d, kCallLname);
        if (query_.name.empty() || UpperAscii(lastName) == query_.name) {
            ListedCall c;
            c.recno = lastRecno_;
            c.date = trimmed(date);
            c.time = trimmed(time);
            c.lastName = lastName;
            c.firstName = trimmedField(d, kCallFname);
            c.phone = trimmedField(d, kCallPhone);
            c.company = trimmedField(d, kCallCompany);
            c.connect = trimmedField(d, kCallConnect);
            totals_.add(c.connect);
            calls_.push_back(std::move(c));
            ++listed;
        }
        rc = db::D4SKIP(d, 1);
    }
    if (rc < 0) {
        const char* why = db::E4TEXT(db::D4CODE(d));
        const std::string text = why && *why ? why : "The log could not be read.";
        db::E4SET(db::D4CODE(d), 0);
        return failed(rc, text);
    }
    if (rc == db::r4eof || db::D4EOF(d))
        complete_ = true;
    totals_.logged = db::D4RECCOUNT(d);
    return 0;
}

int CallListing::deleteInLog(std::size_t row) {
    if (row >= calls_.size())
        return db::e4parm;
    const int rc = store_.remove(calls_[row].recno);
    if (rc != 0)
        errorText_ = store_.errorText();
    return rc;
}

void CallListing::dropRow(std::size_t row) {
    if (row < calls_.size())
        calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace tv
