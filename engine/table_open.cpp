// Opening, creating and closing tables.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/byte_order.h"
#include "engine/code4_impl.h"
#include "engine/companion.h"
#include "engine/dbengine.h"
#include "engine/file_io.h"
#include "engine/memo_file.h"
#include "engine/pack_journal.h"
#include "engine/table.h"

namespace db {

namespace {

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

std::string baseNameOf(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string();
    return name;
}

/// Takes the open marker: a read lock for a shared open, a write lock for an exclusive one.
int takeOpenMarker(Code4& c4, int fd, bool exclusive, const std::string& path) {
    LockResult r = lockRange(fd, kOpenByte, 1, exclusive, 1);
    if (r == LockResult::granted) {
        return 0;
    }
    if (r == LockResult::busy) {
        return setError(c4, r4locked,
                        exclusive ? "cannot open " + path + " exclusively: it is in use"
                                  : "cannot open " + path + ": another user holds it exclusively");
    }
    return setError(c4, e4lock, "cannot lock " + path + ": " + std::strerror(errno));
}

/// Builds the handle's buffers and field handles from its header.
void readyTable(Data4& d) {
    // Padding past the record lets F4STR copy short fields in one fixed-size move.
    d.record_.assign(d.hdr_.recordLength + kFieldCopyPad, ' ');
    d.current_ = d.record_.data();
    d.fields_.clear();
    d.fields_.resize(d.hdr_.fields.size());
    d.memoFields_.clear();
    for (unsigned i = 0; i < d.fields_.size(); ++i) {
        d.fields_[i].table = &d;
        d.fields_[i].record = &d.current_;
        d.fields_[i].index = i;
        const FieldDesc& fd = d.hdr_.fields[i];
        d.fields_[i].offset = fd.offset;
        d.fields_[i].length = fd.length;
        d.fields_[i].text.assign(std::max<size_t>(fd.length + 1, kFieldCopyPad), '\0');
        if (d.hdr_.fields[i].type == 'M') {
            d.memoFields_.push_back(i);
        }
    }
    d.count_ = long(d.hdr_.recordCount);
    d.recno_ = 0;
    d.eof_ = d.bof_ = false;
    d.locks_.fd = d.fd_;
    d.locks_.writeLocks = !d.readOnly_;
}

/// Opens the memo file a table with memo fields needs. 0 or an error code (set).
int openMemo(Code4& c4, Data4& d) {
    if (!d.hdr_.hasMemoField() || d.hdr_.version == 0xF5) {
        return 0;  // no memo, or a FoxPro memo whose fields are read as raw text
    }
    std::string dbt = findCompanion(d.path_, "DBT");
    if (dbt.empty()) {
        return setError(c4, e4memo, "memo file of " + d.path_ + " is missing");
    }
    int code = 0;
    std::string err;
    d.memo_ = MemoFile::open(dbt, d.readOnly_, d.hdr_.memoKind(), code, err);
    return d.memo_ ? 0 : setError(c4, code, err);
}

Data4* adopt(Code4& c4, std::unique_ptr<Data4> d) {
    Data4* raw = d.get();
    c4.impl().tables.push_back(std::move(d));
    return raw;
}

bool validFieldName(const char* name) {
    size_t n = std::strlen(name);
    if (n == 0 || n > 10 || !std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '_') {
            return false;
        }
    }
    return true;
}

/// Checks and normalises the field list of a new table. 0, or e4create with the text set.
int fieldsForCreate(Code4& c4, const Field4Info* fields, std::vector<FieldDesc>& out) {
    if (!fields || !fields[0].name) {
        return setError(c4, e4create, "a table needs at least one field");
    }
    for (const Field4Info* f = fields; f->name; ++f) {
        FieldDesc d;
        if (!validFieldName(f->name)) {
            return setError(c4, e4create, std::string("bad field name \"") + f->name + "\"");
        }
        for (const char* p = f->name; *p; ++p) {
            d.name.push_back(char(std::toupper(static_cast<unsigned char>(*p))));
        }
        for (const auto& other : out) {
            if (other.name == d.name) {
                return setError(c4, e4create, "field " + d.name + " appears twice");
            }
        }
        d.type = char(std::toupper(static_cast<unsigned char>(f->type)));
        switch (d.type) {
            case 'C':
                if (f->len < 1 || f->len > 254) {
                    return setError(c4, e4create, "field " + d.name + ": length must be 1-254");
                }
                d.length = unsigned(f->len);
                break;
            case 'N':
            case 'F':
                if (f->len < 1 || f->len > 20 || f->dec < 0 ||
                    (f->dec > 0 && f->dec > f->len - 2)) {
                    return setError(c4, e4create,
                                    "field " + d.name + ": bad numeric length or decimals");
                }
                d.length = unsigned(f->len);
                d.decimals = unsigned(f->dec);
                break;
            case 'L':
                d.length = 1;
                break;
            case 'D':
                d.length = 8;
                break;
            case 'M':
                d.length = 10;
                break;
            default:
                return setError(
                    c4, e4create,
                    "field " + d.name + ": unknown type '" + std::string(1, d.type) + "'");
        }
        out.push_back(std::move(d));
    }
    if (out.size() > kMaxFields) {
        return setError(c4, e4create, "too many fields");
    }
    unsigned width = 1;
    for (const auto& d : out) {
        width += d.length;
    }
    if (width > 65535) {
        return setError(c4, e4create, "record too long");
    }
    return 0;
}

}  // namespace

Data4* D4OPEN(Code4& c4, const std::string& path) {
    auto d = std::make_unique<Data4>(c4);
    d->path_ = absolutePath(path);
    d->readOnly_ = c4.readOnly != 0;
    // A read-only descriptor cannot hold the exclusive (write) marker, so such a handle opens
    // shared and never trusts what it has cached.
    d->exclusive_ = c4.exclusive != 0 && !d->readOnly_;
    std::string why;
    unsigned long long size = 0;
    d->fd_ = openRegular(d->path_, d->readOnly_ ? O_RDONLY : O_RDWR, why, 0666, &size);
    if (d->fd_ < 0) {
        setError(c4, r4noOpen, "cannot open " + d->path_ + ": " + why);
        return nullptr;
    }
    if (takeOpenMarker(c4, d->fd_, d->exclusive_, d->path_) != 0) {
        return nullptr;
    }
    // Most headers fit in the first read; a longer one (many fields) is read on to the
    // length its bytes 8-9 give.
    // The bytes that are there when they are read: another user's close may have cut the
    // zeros its appends grew the file by since the size was taken. A header cut short is
    // judged by parseHeader, as in a file that was always that short.
    size_t want = size_t(std::min<uint64_t>(size, kFirstHeaderRead));
    std::vector<uint8_t> head(want);
    long long got = want > 0 ? preadUpTo(d->fd_, head.data(), want, 0) : 0;
    if (got < 0) {
        setError(c4, e4read, "cannot read " + d->path_);
        return nullptr;
    }
    want = size_t(got);
    if (want > dbfpos::kHeaderLength + 1) {
        const size_t length = getLe16(head.data() + dbfpos::kHeaderLength);
        const size_t whole = size_t(std::min<uint64_t>({size, kMaxHeaderBytes, length}));
        if (whole > want) {
            head.resize(whole);
            got = preadUpTo(d->fd_, head.data() + want, whole - want, want);
            if (got < 0) {
                setError(c4, e4read, "cannot read " + d->path_);
                return nullptr;
            }
            want += size_t(got);
        }
    }
    std::string err;
    // The size again: appends elsewhere grow the file after it was taken.
    struct stat st {};
    const uint64_t fileSize = fstat(d->fd_, &st) == 0 ? uint64_t(st.st_size) : size;
    int rc = parseHeader(head.data(), want, fileSize, d->hdr_, err);
    if (rc != 0) {
        setError(c4, rc, d->path_ + ": " + err);
        return nullptr;
    }
    readyTable(*d);
    if (completeInterruptedPack(*d, fileSize) != 0) {
        return nullptr;
    }
    if (openMemo(c4, *d) != 0) {
        return nullptr;
    }
    if (d->hdr_.mdxFlag && c4.autoOpen) {
        d->index = openProductionIndex(*d);
        if (!d->index) {
            if (c4.errorCode == 0) {
                setError(c4, r4noOpen, "cannot open the production index of " + d->path_);
            }
            return nullptr;
        }
    }
    return adopt(c4, std::move(d));
}

Data4* D4CREATE(Code4& c4, const std::string& path, const Field4Info* fields,
                const Tag4Info* tags) {
    auto d = std::make_unique<Data4>(c4);
    d->path_ = absolutePath(path);
    d->exclusive_ = c4.exclusive != 0;
    if (fieldsForCreate(c4, fields, d->hdr_.fields) != 0) {
        return nullptr;
    }
    struct stat st;
    bool existed = ::stat(d->path_.c_str(), &st) == 0;
    if (existed && c4.safety) {
        setError(c4, e4create, "cannot create " + d->path_ + ": the file exists");
        return nullptr;
    }
    std::string why;
    d->fd_ = openRegular(d->path_, O_RDWR | O_CREAT, why);
    if (d->fd_ < 0) {
        setError(c4, e4create, "cannot create " + d->path_ + ": " + why);
        return nullptr;
    }
    // A create that fails half way leaves no new files behind (a replaced file is gone anyway).
    auto removeNewFiles = [&] {
        if (!existed) {
            for (const char* ext : {"DBT", "MDX"}) {
                std::string companion = findCompanion(d->path_, ext);
                if (!companion.empty()) {
                    ::unlink(companion.c_str());
                }
            }
            ::unlink(d->path_.c_str());
        }
        return nullptr;
    };
    // Hold the file exclusively while it is (re)written, so nobody opens it half made and an
    // existing file in use by someone else is left alone.
    LockResult lr = lockRange(d->fd_, kOpenByte, 1, true, 1);
    if (lr != LockResult::granted) {
        setError(c4, lr == LockResult::busy ? r4locked : e4create,
                 "cannot create " + d->path_ + ": the file is in use");
        return nullptr;
    }
    DbfHeader& h = d->hdr_;
    h.version = h.hasMemoField() ? kVersionDb4Memo : kVersionPlain;
    h.language = 0x57;  // Windows ANSI (code page 1252)
    stampToday(h);
    std::vector<uint8_t> bytes = buildHeader(h);
    bytes.push_back(uint8_t(kEndOfFile));
    if (ftruncate(d->fd_, 0) != 0 || !pwriteAll(d->fd_, bytes.data(), bytes.size(), 0)) {
        setError(c4, e4create, "cannot write " + d->path_ + ": " + std::strerror(errno));
        return removeNewFiles();
    }
    readyTable(*d);
    if (h.hasMemoField()) {
        std::string dbt = findCompanion(d->path_, "DBT");
        if (dbt.empty()) {
            dbt = companionPathForCreate(d->path_, "DBT");
        }
        std::string err;
        d->memo_ = MemoFile::create(dbt, baseNameOf(d->path_), 4, err);
        if (!d->memo_) {
            setError(c4, e4create, err);
            return removeNewFiles();
        }
    }
    if (tags && tags[0].name) {
        d->index = createProductionIndex(*d, tags);
        if (!d->index) {
            if (c4.errorCode >= 0) {
                setError(c4, e4create, "cannot create the production index of " + d->path_);
            }
            d->memo_.reset();
            return removeNewFiles();
        }
    }
    if (!d->exclusive_) {
        // Only now, with the index built, others may open it: the write lock becomes the
        // shared open marker in one step.
        lockRange(d->fd_, kOpenByte, 1, false, 1);
    }
    return adopt(c4, std::move(d));
}

int D4CLOSE(Data4* d) {
    if (!d) {
        return e4parm;
    }
    Code4& c4 = d->code();
    int rc = d->flush();
    d->trimAppendWindow();
    d->locks_.releaseAll();
    auto& tables = c4.impl().tables;
    auto it = std::find_if(tables.begin(), tables.end(),
                           [d](const std::unique_ptr<Data4>& t) { return t.get() == d; });
    if (it != tables.end()) {
        tables.erase(it);
    }
    return rc;
}

int D4CLOSE_ALL(Code4& c4) {
    int rc = 0;
    while (!c4.impl().tables.empty()) {
        int r = D4CLOSE(c4.impl().tables.back().get());
        rc = rc != 0 ? rc : r;
    }
    return rc;
}

const char* D4FILE_NAME(const Data4* d) {
    return d->path().c_str();
}

Code4& D4CODE(Data4* d) {
    return d->code();
}

int D4NUM_FIELDS(const Data4* d) {
    return int(d->fields().size());
}

Field4* D4FIELD(Data4* d, const char* name) {
    if (!name) {
        return nullptr;
    }
    for (auto& f : d->fieldHandles()) {
        if (strcasecmp(f.desc().name.c_str(), name) == 0) {
            return &f;
        }
    }
    return nullptr;
}

Field4* D4FIELD_J(Data4* d, int j) {
    if (j < 1 || j > int(d->fieldHandles().size())) {
        return nullptr;
    }
    return &d->fieldHandles()[size_t(j - 1)];
}

const char* F4NAME(const Field4* f) {
    return f->desc().name.c_str();
}
int F4TYPE(const Field4* f) {
    return static_cast<unsigned char>(f->desc().type);
}
int F4LEN(const Field4* f) {
    return int(f->desc().length);
}
int F4DECIMALS(const Field4* f) {
    return int(f->desc().decimals);
}

}  // namespace db
