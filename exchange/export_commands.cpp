#include "exchange/export_commands.h"

#include <functional>

#include "core/app.h"
#include "core/contact_file.h"
#include "core/order_cursor.h"
#include "exchange/contact_row_reader.h"
#include "exchange/exchange_texts.h"
#include "exchange/import_commands.h"
#include "exchange/status_progress.h"
#include "exchange/vcard_file.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"

namespace tv::exchange {
namespace {

void unableToOpen() {
    App::current().ui().messageBox(MessageOwner(), QString::fromLatin1(text::kUnableToOpen),
                                   QString::fromLatin1(text::kCaptionTelvora), ui::MB_OK);
}

DialTexts dialTexts(const AppSettings& s) {
    const auto bytes = [](const QString& t) { return ansi::Encode(t).toStdString(); };
    DialTexts d;
    d.prefix = {bytes(s.DialPrefix1), bytes(s.DialPrefix2), bytes(s.DialPrefix3)};
    d.suffix = {bytes(s.DialSuffix1), bytes(s.DialSuffix2)};
    return d;
}

// One walk over the current sort order: `step` gives the next record (false at the end);
// `result` tells afterwards whether the walk ended at the end or on a failure.
class Walk {
  public:
    explicit Walk(ContactStore& store) : cursor_(store) {}
    bool step() {
        const int rc = started_ ? cursor_.next() : cursor_.first();
        started_ = true;
        if (rc != 0)
            result_ = rc == db::r4eof ? 0 : rc;
        return rc == 0;
    }
    int result() const { return result_; }
    OrderCursor& cursor() { return cursor_; }

  private:
    OrderCursor cursor_;
    bool started_ = false;
    int result_ = 0;
};

int finishExport(int rc, int walked) {
    App& app = App::current();
    app.ui().setCursor(ui::Cursor::Arrow);
    if (rc == db::e4create) {
        unableToOpen();
        return rc;
    }
    if (rc == 0)
        rc = walked;
    if (rc != 0)
        ReportFailure(QString::fromLatin1(text::kExportFailed), rc);
    return rc;
}

using Progress = std::function<void(long long)>;

/// One export of the contact file to `path`: a target the program itself uses is refused
/// (and told), a contact file must be open; with the wait cursor and the progress panel up,
/// `write(data, walk, progress)` writes the file from a walk over the current order and
/// answers the writer's code; then the user is told how it ended (finishExport).
template <class Write>
int RunExport(const QString& path, Write write) {
    App& app = App::current();
    if (ExportTargetRefused(path))
        return db::e4create;
    db::Data4* data = app.contactFile.data();
    if (!data)
        return db::e4parm;
    app.ui().setCursor(ui::Cursor::Wait);
    StatusProgress progress(QString::fromLatin1(text::kExportingRecord));
    Walk walk(app.contactFile);
    const int rc = write(data, walk, Progress([&](long long n) { progress.update(n); }));
    progress.finish();
    return finishExport(rc, walk.result());
}

}  // namespace

bool ExportTargetRefused(const QString& path) {
    App& app = App::current();
    const std::string target = EnginePath(path);
    std::vector<std::string> kept = TableFiles(app.contactFile.openPath());
    for (const std::string& f :
         TableFiles(EnginePath(paths::inProgramDir(QStringLiteral("TVLOG.DBF")))))
        kept.push_back(f);
    if (!IsOneOf(target, kept))
        return false;
    unableToOpen();
    return true;
}

int RunTextExport(ExportLayout layout, const QString& path) {
    return RunExport(path, [&](db::Data4* data, Walk& walk, const Progress& progress) {
        const ContactRowReader reader(data);
        // The residence dial choices live only in the current contact; the delimited lines
        // take them from there.
        App& app = App::current();
        ContactRecord rec = app.contactRecord;
        long long count = 0;
        return ExportText(
            layout, EnginePath(path),
            [&](ContactRecord& r) {
                if (!walk.step())
                    return false;
                reader.read(r);
                return true;
            },
            rec, dialTexts(app.settings), progress, count);
    });
}

int RunVCardExport(const QString& path) {
    return RunExport(path, [&](db::Data4* data, Walk& walk, const Progress& progress) {
        std::vector<db::Field4*> fields;
        for (const VCardField& f : kVCardFields)
            fields.push_back(db::D4FIELD(data, f.field));
        long long count = 0;
        return ExportVCardFile(
            EnginePath(path),
            [&](VCardContact& c) {
                if (!walk.step())
                    return false;
                for (size_t i = 0; i < fields.size(); ++i)
                    if (fields[i])
                        c.*kVCardFields[i].member = CardText(
                            std::string_view(db::F4PTR(fields[i]), size_t(db::F4LEN(fields[i]))));
                c.note = CardText(walk.cursor().fieldText("MEMO"));
                return true;
            },
            progress, count);
    });
}

}  // namespace tv::exchange
