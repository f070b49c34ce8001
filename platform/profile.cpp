#include "platform/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace profile {
namespace {

// One parsed line of an INI file. The original bytes are kept so that writing changes
// only the line that holds the key.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QByteArray raw;  // without the line ending
    QString name;    // section name or key, trimmed
    QString value;   // for keys: the trimmed value, quotes not yet removed
};

// Files written by the original are in the Windows code page, ours in UTF-8: a file that is
// not valid UTF-8 is read (and its new lines written) as Windows-1252.
bool isUtf8(const QByteArray& data) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString ignored = decoder.decode(data);
    return !decoder.hasError();
}

QString decode(const QByteArray& bytes, bool utf8) {
    return utf8 ? QString::fromUtf8(bytes) : ansi::Decode(bytes.constData(), bytes.size());
}

QByteArray encode(const QString& text, bool utf8) {
    return utf8 ? text.toUtf8() : ansi::Encode(text);
}

QList<Line> parse(const QByteArray& data) {
    const bool utf8 = isUtf8(data);
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArray raw = data.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        start = end + 1;

        Line l;
        l.raw = raw;
        QByteArray t = raw.trimmed();
        if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) {
            l.kind = Line::Other;
        } else if (t.startsWith('[')) {
            qsizetype close = t.indexOf(']');
            if (close > 0) {
                l.kind = Line::Section;
                l.name = decode(t.mid(1, close - 1), utf8).trimmed();
            }
        } else {
            qsizetype eq = t.indexOf('=');
            if (eq > 0) {
                l.kind = Line::Key;
                l.name = decode(t.left(eq), utf8).trimmed();
                l.value = decode(t.mid(eq + 1), utf8).trimmed();
            }
        }
        lines.append(l);
    }
    return lines;
}

bool readFile(const QString& path, QByteArray* out) {
    QFile f(path);
    if (!platform::OpenRegularFile(f, QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return true;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Finds the value of section/key; false when missing.
bool lookup(const QList<Line>& lines, const QString& section, const QString& key, QString* value) {
    bool inSection = false;
    for (const Line& l : lines) {
        if (l.kind == Line::Section) {
            inSection = same(l.name, section);
        } else if (inSection && l.kind == Line::Key && same(l.name, key)) {
            *value = l.value;
            return true;
        }
    }
    return false;
}

QString unquote(const QString& v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

QString cut(const QString& v, int capacity) {
    if (capacity <= 0)
        return QString();
    return v.left(capacity - 1);
}

// Holds an exclusive lock on "<file>.lock" for its lifetime. The lock file is never
// removed, so every writer locks the same inode even while the settings file itself is
// being replaced by rename. A lock name that is a link is not followed (it could make us
// create or lock a file elsewhere): the lock is then not held and the write is refused.
class FileLock {
  public:
    explicit FileLock(const QString& path) {
        QByteArray p = QFile::encodeName(path + QStringLiteral(".lock"));
        fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        struct stat st;
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0)
            ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// Writes `data` to a temporary file beside `path`, flushes it to disk and renames it
// over `path`. On failure the old file stays.
bool replaceFile(const QString& path, const QByteArray& data) {
    QByteArray target = QFile::encodeName(path);
    QByteArray tmpl = target + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    struct stat st;
    mode_t mode = 0644;
    if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    ::fchmod(fd, mode);
    const char* p = data.constData();
    qsizetype left = data.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(tmpl.constData(), target.constData()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmpl.constData());
    return ok;
}

QByteArray eolOf(const QByteArray& data) {
    qsizetype nl = data.indexOf('\n');
    if (nl > 0 && data.at(nl - 1) == '\r')
        return "\r\n";
    return "\n";
}

QByteArray join(const QList<Line>& lines, const QByteArray& eol) {
    QByteArray out;
    for (const Line& l : lines) {
        out += l.raw;
        out += eol;
    }
    return out;
}

// Read-modify-write of one key under the lock. A null value removes the key.
bool update(const QString& section, const QString& key, const QString* value, const QString& file) {
    const QString path = ProfilePath(file);
    // Something that is not a file (a FIFO, a device) is never read nor replaced. A link is
    // not followed: the rename below puts a file of our own in the link's place, and the
    // file it named is neither read into ours nor changed.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISLNK(st.st_mode))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    FileLock lock(path);
    if (!lock.held())
        return false;
    QByteArray data;
    readFile(path, &data);  // a missing file is an empty one
    const QByteArray eol = eolOf(data);
    const bool utf8 = isUtf8(data);
    QList<Line> lines = parse(data);

    Line keyLine;
    keyLine.kind = Line::Key;
    if (value)
        keyLine.raw = encode(key, utf8) + '=' + encode(*value, utf8);

    bool inSection = false;
    qsizetype sectionAt = -1;  // index of the section's header
    qsizetype lastKeyAt = -1;  // last key line of the section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.kind == Line::Section) {
            if (inSection)
                break;  // the section's first occurrence is the one that counts
            inSection = same(l.name, section);
            if (inSection)
                sectionAt = lastKeyAt = i;
        } else if (inSection && l.kind == Line::Key) {
            if (same(l.name, key)) {
                if (value)
                    lines[i] = keyLine;
                else
                    lines.removeAt(i);
                return replaceFile(path, join(lines, eol));
            }
            lastKeyAt = i;
        }
    }
    if (!value)
        return true;  // nothing to remove
    if (sectionAt < 0) {
        if (!lines.isEmpty() && !lines.back().raw.trimmed().isEmpty())
            lines.append(Line{});
        Line header;
        header.kind = Line::Section;
        header.raw = '[' + encode(section, utf8) + ']';
        lines.append(header);
        lines.append(keyLine);
    } else {
        lines.insert(lastKeyAt + 1, keyLine);
    }
    return replaceFile(path, join(lines, eol));
}

}  // namespace

QString ProfilePath(const QString& file) {
    if (file.contains(u'/'))
        return file;
    return paths::inSettingsDir(file);
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                int capacity, const QString& file) {
    QByteArray data;
    QString value;
    if (readFile(ProfilePath(file), &data) && lookup(parse(data), section, key, &value))
        return cut(unquote(value), capacity);
    return cut(def, capacity);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file) {
    QByteArray data;
    QString value;
    if (!readFile(ProfilePath(file), &data) || !lookup(parse(data), section, key, &value))
        return def;
    value = unquote(value);
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
        negative = value[i++] == u'-';
    long long n = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        n = n * 10 + (value[i].unicode() - u'0');
        if (n > 0x7fffffffLL)
            n = 0x7fffffffLL;  // saturate instead of overflowing
    }
    return static_cast<int>(negative ? -n : n);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file) {
    // A line break in a value would split it into lines that read back as other keys.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    return update(section, key, &clean, file);
}

bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& file) {
    return update(section, key, nullptr, file);
}

}  // namespace profile
