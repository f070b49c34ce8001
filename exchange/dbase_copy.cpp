/*
 * Resolves the mapping into a list of source handles and target slots, then builds one image per
 * live source record from that list and hands it to the bulk writer. An error ends the loop at
 * once. Only a run without errors reaches finish(), which raises the target's record count.
 */
#include "exchange/dbase_copy.h"

#include <string>
#include <vector>

#include "exchange/bulk_append.h"
#include "exchange/contact_image.h"

namespace tv::exchange {

int CopyDbaseRecords(db::Data4* target, db::Data4* source, const DbaseMapping& map,
                     const std::function<void(long long)>& progress, long long& copied) {
    copied = 0;
    ContactImage image(target);
    struct Copy {
        db::Field4* from;
        char fromType;
        FieldSlot to;
        bool logical;  // the target is ISMEMO
    };
    std::vector<Copy> copies;
    for (const DbaseMapping::Entry& e : map.entries()) {
        if (e.source.empty())
            continue;
        db::Field4* from = db::D4FIELD(source, e.source.c_str());
        FieldSlot to = image.slot(e.field.c_str());
        if (!from || !to.valid())
            continue;
        const char type = char(db::F4TYPE(from));
        const bool logical = to.type == 'L';
        // Pairs left out here stay blank in every new record, for example a numeric source mapped
        // to a text field. A source of type L is taken only for a logical target.
        if (type == 'C' || (logical && type == 'L'))
            copies.push_back({from, type, to, logical});
    }

    BulkAppend out;
    int rc = out.start(target);
    if (rc != 0)
        return rc;
    std::string text;
    const long count = db::D4RECCOUNT(source);
    for (long r = 1; r <= count && rc == 0; ++r) {
        rc = db::D4GO(source, r);
        if (rc != 0)
            break;
        if (db::D4DELETED(source))
            continue;
        if (progress)
            progress(out.written());
        image.clear();
        for (const Copy& c : copies) {
            const char* bytes = db::F4PTR(c.from);
            const int len = db::F4LEN(c.from);
            if (c.logical) {
                // Only the first byte decides: "Yes" gives T, while "1", "?" or a blank gives F.
                const char first = len > 0 ? bytes[0] : ' ';
                const bool yes = first == 'T' || first == 't' || first == 'Y' || first == 'y';
                image.set(c.to, yes ? "T" : "F");
                continue;
            }
            // Control characters are replaced in a copy, so the source's record buffer stays as it
            // was read.
            text.assign(bytes, size_t(len));
            for (char& ch : text)
                if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
                    ch = ' ';
            image.set(c.to, text);
        }
        rc = out.write(image.data());
    }
    // After an error finish() is skipped, so the count set by start() stands and images already
    // written do not become records.
    if (rc == 0)
        rc = out.finish();
    copied = rc == 0 ? out.written() : 0;
    return rc;
}

}  // namespace tv::exchange
