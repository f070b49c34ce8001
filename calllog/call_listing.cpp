#include "calllog/call_listing.h"

#include <algorithm>
#include <cstdio>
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
constexpr std::size_t kLastNameWidth = 31;  // CALL_LNAME

std::string rawField(db::Data4* d, int j) {
    db::Field4* f = db::D4FIELD_J(d, j);
    return f ? std::string(db::F4STR(f)) : std::string();
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Whether the last name `field` (its `width` bytes, blank padded) is `name` once trailing
// blanks are cut and a-z upper-cased.
bool NameIs(const char* field, int width, const std::string& name) {
    std::size_t len = std::size_t(width);
    while (len > 0 && field[len - 1] == ' ')
        --len;
    if (len != name.size())
        return false;
    for (std::size_t i = 0; i < len; ++i) {
        char c = field[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != name[i])
            return false;
    }
    return true;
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
    if (date.size() == kDateLen && date.find_first_not_of("0123456789") == std::string::npos)
        return date.substr(4, 2) + '/' + date.substr(6, 2) + '/' + date.substr(0, 4);
    char out[16] = {};
    db::DATE4FORMAT(date.c_str(), out, "MM/DD/CCYY");
    return out;
}

QString CallLine(const ListedCall& call, bool queryList) {
    // One string, its size worked out first: the list asks for every row it paints.
    char dateText[16];
    std::size_t dateLen = 0;
    if (call.date.size() == kDateLen &&
        call.date.find_first_not_of("0123456789") == std::string::npos) {
        const char* d = call.date.data();
        const char shown[10] = {d[4], d[5], '/', d[6], d[7], '/', d[0], d[1], d[2], d[3]};
        std::memcpy(dateText, shown, sizeof shown);
        dateLen = sizeof shown;
    } else {
        const std::string shown = DisplayDate(call.date);
        dateLen = std::min(shown.size(), sizeof dateText);
        std::memcpy(dateText, shown.data(), dateLen);
    }
    char recno[24];
    const int recnoLen = std::snprintf(recno, sizeof recno, "%ld", call.recno);
    const bool notRecorded = queryList && !ConnectRecorded(call.connect);
    const QLatin1String notRecordedText("Not Recorded");
    QString line;
    line.reserve(qsizetype(dateLen + call.time.size() + call.lastName.size() +
                           call.firstName.size() + call.phone.size() + call.company.size()) +
                 recnoLen + 6 + (notRecorded ? notRecordedText.size() : 0));
    const QChar tab = QLatin1Char('\t');
    auto add = [&line](const std::string& s) {
        ansi::AppendDecoded(line, s.data(), qsizetype(s.size()));
    };
    line.append(QLatin1String(dateText, qsizetype(dateLen)));
    line += tab;
    add(call.time);
    line += tab;
    add(call.lastName);
    line += QLatin1Char(' ');
    add(call.firstName);
    line += tab;
    add(call.phone);
    line += tab;
    add(call.company);
    line += tab;
    line.append(QLatin1String(recno, qsizetype(recnoLen)));
    if (notRecorded)
        line.append(notRecordedText);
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
    if (query.isQuery() && nameIsShorter())
        return readByName();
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

namespace {

// The fields a listed call is read from, looked up once for a piece of reading.
class CallFields {
  public:
    explicit CallFields(db::Data4* d) {
        const int numbers[kParts] = {kCallDate,  kCallTime,    kCallLname,  kCallFname,
                                     kCallPhone, kCallCompany, kCallConnect};
        for (int i = 0; i < kParts; ++i) {
            fields_[i] = db::D4FIELD_J(d, numbers[i]);
            lengths_[i] = fields_[i] ? std::size_t(db::F4LEN(fields_[i])) : 0;
        }
    }
    // Fills `c` from the current record of `d`, each text without its trailing blanks.
    void read(db::Data4* d, ListedCall& c) const {
        c.recno = db::D4RECNO(d);
        std::string* texts[kParts] = {&c.date,  &c.time,    &c.lastName, &c.firstName,
                                      &c.phone, &c.company, &c.connect};
        for (int i = 0; i < kParts; ++i) {
            if (!fields_[i]) {
                texts[i]->clear();
                continue;
            }
            const char* p = db::F4PTR(fields_[i]);
            std::size_t n = lengths_[i];
            while (n > 0 && p[n - 1] == ' ')
                --n;
            texts[i]->assign(p, n);
        }
    }

  private:
    static constexpr int kParts = 7;
    db::Field4* fields_[kParts];
    std::size_t lengths_[kParts];
};

}  // namespace

int CallListing::read(std::size_t visits, std::size_t listLimit) {
    db::Data4* d = store_.data();
    if (!d)
        return failed(db::r4noOpen, "No log is open.");
    int rc = resume();
    std::size_t listed = 0;
    db::Field4* dateField = db::D4FIELD_J(d, kCallDate);
    db::Field4* timeField = db::D4FIELD_J(d, kCallTime);
    db::Field4* nameField = db::D4FIELD_J(d, kCallLname);
    const CallFields fields(d);
    while ((rc == 0 || rc == db::r4after) && !db::D4EOF(d) && visits > 0 && listed < listLimit) {
        --visits;
        const char* date = db::F4PTR(dateField);
        if (query_.isQuery() && std::memcmp(date, query_.start.data(), kDateLen) < 0) {
            rc = db::r4eof;
            break;
        }
        lastKey_.assign(date, kDateLen);
        lastKey_.append(db::F4PTR(timeField), kTimeLen);
        lastRecno_ = db::D4RECNO(d);
        if (query_.name.empty() ||
            NameIs(db::F4PTR(nameField), db::F4LEN(nameField), query_.name)) {
            ListedCall c;
            fields.read(d, c);
            totals_.add(c.connect);
            calls_.push_back(std::move(c));
            // A full piece stops on its last call: the next piece finds its place by key.
            if (++listed == listLimit)
                break;
        }
        rc = db::D4SKIP(d, 1);
    }
    if (rc < 0)
        return engineFailed(rc);
    if (rc == db::r4eof || db::D4EOF(d))
        complete_ = true;
    totals_.logged = long(store_.Count());
    return 0;
}

int CallListing::engineFailed(int rc) {
    db::Data4* d = store_.data();
    const char* why = d ? db::E4TEXT(db::D4CODE(d)) : nullptr;
    const std::string text = why && *why ? why : "The log could not be read.";
    if (d)
        db::E4SET(db::D4CODE(d), 0);
    return failed(rc, text);
}

// The key NAME_T gives a last name: the name upper-cased and padded to the field's width.
std::string CallListing::nameKey() const {
    std::string key = query_.name;
    key.resize(kLastNameWidth, ' ');
    return key;
}

// The share of the log (0-1) between the positions of two seeks in `tag`.
double CallListing::span(const char* tag, const std::string& from, const std::string& to) {
    db::Data4* d = store_.data();
    db::D4TAG_SELECT(d, db::D4TAG(d, tag));
    auto at = [d](const std::string& key) {
        const int rc = db::D4SEEK(d, key.c_str());
        return rc == db::r4eof || db::D4EOF(d) ? 1.0 : rc < 0 ? 0.0 : db::D4POSITION(d);
    };
    const double a = at(from);
    const double b = at(to);
    return b > a ? b - a : 0.0;
}

// A name query reads the period on DATE_T or the name on NAME_T, whichever the tags say
// is the shorter walk.
bool CallListing::nameIsShorter() {
    if (query_.name.empty() || !db::D4TAG(store_.data(), kNameTag))
        return false;
    char before[16] = {};
    db::DATE4ASSIGN(before, db::DATE4LONG(query_.start.c_str()) - 1);
    const double period = span(kNewestFirstTag, query_.end, before);
    const double name = span(kNameTag, nameKey(), nameKey() + "\xFF");
    return name < period;
}

// Lists the name's calls from NAME_T, keeps those of the period, and puts them newest first
// as DATE_T has them (equal times in record-number order).
int CallListing::readByName() {
    db::Data4* d = store_.data();
    db::D4TAG_SELECT(d, db::D4TAG(d, kNameTag));
    db::Field4* dateField = db::D4FIELD_J(d, kCallDate);
    db::Field4* nameField = db::D4FIELD_J(d, kCallLname);
    const CallFields fields(d);
    int rc = query_.name.size() > kLastNameWidth ? db::r4eof : db::D4SEEK(d, nameKey().c_str());
    while (rc == 0 && !db::D4EOF(d) &&
           NameIs(db::F4PTR(nameField), db::F4LEN(nameField), query_.name)) {
        const char* date = db::F4PTR(dateField);
        if (std::memcmp(date, query_.start.data(), kDateLen) >= 0 &&
            std::memcmp(date, query_.end.data(), kDateLen) <= 0) {
            ListedCall c;
            fields.read(d, c);
            calls_.push_back(std::move(c));
        }
        rc = db::D4SKIP(d, 1);
    }
    if (rc < 0)
        return engineFailed(rc);
    std::stable_sort(calls_.begin(), calls_.end(), [](const ListedCall& a, const ListedCall& b) {
        const int c = a.date.compare(b.date);
        if (c != 0)
            return c > 0;
        const int t = a.time.compare(b.time);
        return t != 0 ? t > 0 : a.recno < b.recno;
    });
    for (const ListedCall& c : calls_)
        totals_.add(c.connect);
    complete_ = true;
    totals_.logged = long(store_.Count());
    return 0;
}

int CallListing::deleteInLog(std::size_t row) {
    if (row >= calls_.size())
        return db::e4parm;
    const int rc = store_.DeleteRecord(calls_[row].recno);
    if (rc != 0)
        errorText_ = store_.errorText();
    return rc;
}

void CallListing::dropRow(std::size_t row) {
    if (row < calls_.size())
        calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace tv
