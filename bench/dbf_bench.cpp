// dbf_bench WORKDIR [RECORDS]: writing and reading a table of contacts through the engine and
// through shapelib, side by side, and reading it against a plain sequential read of its bytes.
// read_shared_vs_shapelib reads the table opened shared while another process (the program
// started again with --hold) has it open too.
// append_indexed_each_us is what one Add Record costs on a contact file with its seven tags
// (ContactStore::AppendContact: the append with every tag, then the unlock), in microseconds,
// while another process has the file open.
// Prints  NAME ours=<s> peer=<s> ratio=<ours/peer>  lines (median of several runs).
#include <fcntl.h>
#include <shapefil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/contact_generator.h"
#include "bench/shared_holder.h"
#include "core/contact_record.h"
#include "core/contact_schema.h"
#include "core/contact_store.h"
#include "engine/dbengine.h"

namespace {

using bench::die;
using bench::median;
using bench::seconds;

/// The contacts both writers store: a pool of generated contacts, record i takes pool[i % n].
/// Generating them is kept out of the timed part.
std::vector<bench::Contact> pool(size_t n) {
    std::vector<bench::Contact> p(n);
    for (size_t i = 0; i < n; ++i) {
        bench::generateContact(i, p[i]);
    }
    return p;
}

void writeOurs(const std::string& path, long n, const std::vector<bench::Contact>& contacts) {
    db::Code4 c4;
    c4.safety = 0;
    c4.exclusive = 1;
    db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), nullptr);
    if (!d) {
        die(db::E4TEXT(c4));
    }
    bench::ContactRecord rec(d);
    db::File4SeqWrite w;
    if (db::FILE4SEQ_WRITE_INIT(w, d, db::D4RECORD_POSITION(d, 1), 32768) != 0) {
        die(db::E4TEXT(c4));
    }
    db::D4APPEND_START(d, 0);
    for (long i = 0; i < n; ++i) {
        rec.assign(contacts[size_t(i) % contacts.size()]);
        if (db::FILE4SEQ_WRITE(w, db::D4RECORD(d), db::D4RECORD_WIDTH(d)) != 0) {
            die(db::E4TEXT(c4));
        }
        db::D4RECCOUNT_SET(d, i + 1);
    }
    if (db::FILE4SEQ_WRITE_FLUSH(w) != 0 || db::D4UPDATE_HEADER(d, 1, 1) != 0 ||
        db::D4CLOSE(d) != 0) {
        die(db::E4TEXT(c4));
    }
}

/// One D4APPEND per record, each taking the append lock, storing the record bytes and the
/// header's count, and releasing the lock, on a table another process has open: the program
/// opens its contact file and call log shared, so every single append of a user is made so.
/// The empty table is made before the clock starts; the open, the appends and the close are
/// timed.
double appendOurs(const std::string& path, long n, const std::vector<bench::Contact>& contacts) {
    std::remove(path.c_str());
    {
        db::Code4 c4;
        c4.safety = 0;
        db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), nullptr);
        if (!d || db::D4CLOSE(d) != 0) {
            die(db::E4TEXT(c4));
        }
    }
    bench::SharedHolder otherUser(path);
    return seconds([&] {
        db::Code4 c4;
        db::Data4* d = db::D4OPEN(c4, path);
        if (!d) {
            die(db::E4TEXT(c4));
        }
        bench::ContactRecord rec(d);
        for (long i = 0; i < n; ++i) {
            db::D4APPEND_START(d, 0);
            rec.assign(contacts[size_t(i) % contacts.size()]);
            if (db::D4APPEND(d) != 0) {
                die(db::E4TEXT(c4));
            }
        }
        if (db::D4CLOSE(d) != 0) {
            die(db::E4TEXT(c4));
        }
    });
}

void writeShapelib(const std::string& path, long n, const std::vector<bench::Contact>& contacts) {
    DBFHandle h = DBFCreate(path.c_str());
    if (!h) {
        die("shapelib cannot create " + path);
    }
    for (const db::Field4Info* f = tv::ContactFields(); f->name; ++f) {
        DBFFieldType type = f->type == 'L' ? FTLogical : FTString;
        if (f->type == 'M') {
            // shapelib has no memo type; a 10-byte text field keeps the record width equal.
            type = FTString;
        }
        if (DBFAddField(h, f->name, type, f->len, f->dec) < 0) {
            die("shapelib cannot add a field");
        }
    }
    for (long i = 0; i < n; ++i) {
        const bench::Contact& c = contacts[size_t(i) % contacts.size()];
        for (int j = 0; j < bench::kContactFieldCount - 1; ++j) {
            if (j == 16) {
                DBFWriteLogicalAttribute(h, int(i), j, c.field[size_t(j)][0]);
            } else {
                DBFWriteStringAttribute(h, int(i), j, c.field[size_t(j)].c_str());
            }
        }
        DBFWriteNULLAttribute(h, int(i), bench::kContactFieldCount - 1);
    }
    DBFClose(h);
}

/// Contact `c` as the record dialogs hand it to the store (texts in the file's code page).
tv::ContactRecord asRecord(const bench::Contact& c) {
    tv::ContactRecord r;
    for (size_t j = 0; j < tv::kContactFieldTable.size(); ++j) {
        const tv::ContactField& f = tv::kContactFieldTable[j];
        if (f.offset == tv::kNoMember) {
            continue;
        }
        if (f.type == 'L') {
            *tv::MemberOf(r, f) = c.field[j].empty() ? 'F' : c.field[j][0];
        } else {
            tv::CopyToMember(tv::MemberOf(r, f), f.capacity, c.field[j].c_str());
        }
    }
    return r;
}

/// Microseconds per Add Record on a contact file of `base` contacts with its seven tags,
/// built before the clock starts (as an import leaves it), while another process has it
/// open: `rounds` runs of `each` appends of new contacts through the program's store, the
/// median run.
double appendIndexedEachUs(const std::string& path, long base, long each, int rounds) {
    std::string err;
    if (bench::writeContactFile(path, base, err) != 0 || bench::buildContactTags(path, err) != 0) {
        die(err);
    }
    std::vector<tv::ContactRecord> fresh(size_t(each) * size_t(rounds));
    bench::Contact c;
    for (size_t i = 0; i < fresh.size(); ++i) {
        bench::generateContact(uint64_t(base) + i, c);
        fresh[i] = asRecord(c);
    }
    bench::SharedHolder otherUser(path);
    tv::ContactStore store;
    if (store.open(path) != 0) {
        die(store.lastErrorText());
    }
    std::vector<double> us;
    for (int r = 0; r < rounds; ++r) {
        us.push_back(seconds([&] {
                         for (long i = 0; i < each; ++i) {
                             long recno = 0;
                             if (store.AppendContact(fresh[size_t(r * each + i)], recno) != 0) {
                                 die(store.lastErrorText());
                             }
                         }
                     }) *
                     1e6 / double(each));
    }
    if (store.close() != 0) {
        die(store.lastErrorText());
    }
    return median(us);
}

unsigned long readOurs(const std::string& path, bool exclusive) {
    db::Code4 c4;
    c4.exclusive = exclusive ? 1 : 0;
    c4.readOnly = exclusive ? 0 : 1;
    db::Data4* d = db::D4OPEN(c4, path);
    if (!d) {
        die(db::E4TEXT(c4));
    }
    db::D4OPT_START(c4);
    db::D4OPTIMIZE(d, 1);
    db::Field4* f[bench::kContactFieldCount];
    for (int j = 0; j < bench::kContactFieldCount; ++j) {
        f[j] = db::D4FIELD_J(d, j + 1);
    }
    unsigned long sum = 0;
    for (int rc = db::D4TOP(d); rc == 0; rc = db::D4SKIP(d, 1)) {
        for (int j = 0; j < bench::kContactFieldCount; ++j) {
            const char* s = db::F4STR(f[j]);
            sum += static_cast<unsigned char>(s[0]);
        }
    }
    db::D4CLOSE(d);
    return sum;
}

unsigned long readShapelib(const std::string& path) {
    DBFHandle h = DBFOpen(path.c_str(), "rb");
    if (!h) {
        die("shapelib cannot open " + path);
    }
    unsigned long sum = 0;
    int records = DBFGetRecordCount(h), fields = DBFGetFieldCount(h);
    for (int i = 0; i < records; ++i) {
        for (int j = 0; j < fields; ++j) {
            const char* s = DBFReadStringAttribute(h, i, j);
            sum += static_cast<unsigned char>(s[0]);
        }
    }
    DBFClose(h);
    return sum;
}

unsigned long readRaw(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        die("cannot open " + path);
    }
    std::vector<unsigned char> buf(1 << 16);
    unsigned long sum = 0;
    for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;) {
        sum += buf[0] + buf[size_t(n) - 1];
    }
    close(fd);
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    bench::holdIfAsked(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dbf_bench WORKDIR [RECORDS]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const long n = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000000;
    const int runs = 3;
    const auto contacts = pool(65536);
    const std::string ours = dir + "/ours.dbf", peer = dir + "/shapelib.dbf";

    std::vector<double> wo, wp;
    for (int r = 0; r < runs; ++r) {
        wo.push_back(seconds([&] { writeOurs(ours, n, contacts); }));
        wp.push_back(seconds([&] { writeShapelib(peer, n, contacts); }));
    }
    bench::line("write_vs_shapelib", median(wo), median(wp));

    volatile unsigned long sink = readRaw(ours) + readRaw(peer);  // warm the page cache
    std::vector<double> ro, rs, rp, rr;
    for (int r = 0; r < runs + 2; ++r) {
        ro.push_back(seconds([&] { sink = sink + readOurs(ours, true); }));
        {
            // The shared read as an office has it: another process has the file open.
            bench::SharedHolder otherUser(ours);
            rs.push_back(seconds([&] { sink = sink + readOurs(ours, false); }));
        }
        rp.push_back(seconds([&] { sink = sink + readShapelib(peer); }));
        rr.push_back(seconds([&] { sink = sink + readRaw(ours); }));
    }
    bench::line("read_vs_shapelib", median(ro), median(rp));
    bench::line("read_vs_raw", median(ro), median(rr));
    bench::line("read_shared_vs_shapelib", median(rs), median(rp));

    // One D4APPEND per record (lock, record bytes, header count, unlock each time) while
    // another process has the table open, against shapelib writing the same records into a
    // file of its own (no locks; its header is written once, at the close). Each run starts
    // without the file: on ext4 a file cut to nothing by its open has its data written out
    // at the close, which would burden the second and third runs of one side only.
    // Five runs: a line of many small system calls moves with the machine's load.
    long m = n / 10;
    std::vector<double> ao, ap;
    const std::string appendPeer = dir + "/append_peer.dbf";
    for (int r = 0; r < 5; ++r) {
        ao.push_back(appendOurs(dir + "/append.dbf", m, contacts));
        std::remove(appendPeer.c_str());
        ap.push_back(seconds([&] { writeShapelib(appendPeer, m, contacts); }));
    }
    bench::line("append_each_vs_shapelib", median(ao), median(ap));

    std::printf("append_indexed_each_us value=%.2f\n",
                appendIndexedEachUs(dir + "/indexed.dbf", m, 5000, 3));
    return 0;
}
