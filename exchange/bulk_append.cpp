/*
 * Runs one append as start(), any number of write() calls, then finish(). The count taken in
 * start() fixes where the first image goes and is what finish() puts back when the flush or the
 * header update fails.
 */
#include "exchange/bulk_append.h"

namespace tv::exchange {

int BulkAppend::start(db::Data4* data) {
    data_ = data;
    written_ = 0;
    first_ = db::D4RECCOUNT(data);
    width_ = db::D4RECORD_WIDTH(data);
    db::D4RECCOUNT_SET(data, first_);
    // With 10 records in the table, the first image goes to the position of record 11.
    return db::FILE4SEQ_WRITE_INIT(writer_, data, db::D4RECORD_POSITION(data, first_ + 1),
                                   kBulkBufferBytes);
}

int BulkAppend::write(const char* image) {
    int rc = db::FILE4SEQ_WRITE(writer_, image, width_);
    if (rc == 0)
        ++written_;
    return rc;
}

int BulkAppend::finish() {
    int rc = db::FILE4SEQ_WRITE_FLUSH(writer_);
    if (rc != 0) {
        db::D4RECCOUNT_SET(data_, first_);
        return rc;
    }
    db::D4RECCOUNT_SET(data_, first_ + written_);
    rc = db::D4UPDATE_HEADER(data_, 1, 1);
    if (rc != 0)
        db::D4RECCOUNT_SET(data_, first_);
    return rc;
}

}  // namespace tv::exchange
