/*
 * Turns a text file into contact records in one pass: each line is trimmed, split, converted to
 * the code page, laid into one reused record image and handed to the bulk writer. The mapping is
 * resolved once before the loop. The first failure ends the run, and finish() is then not called.
 */
#include "exchange/delimited_import.h"

#include <vector>

#include "exchange/bulk_append.h"
#include "exchange/code_page_text.h"
#include "exchange/contact_image.h"
#include "exchange/delimited_line.h"
#include "exchange/line_reader.h"

namespace tv::exchange {

std::string ChoiceText(int index) {
    // Index 65 gives "A"; zero, negative values and 256 upwards give an empty text.
    return index > 0 && index < 256 ? std::string(1, char(index)) : std::string();
}

int ImportDelimited(db::Data4* data, const std::string& path,
                    const DelimitedImportSettings& settings, const ImportProgress& progress,
                    ImportTotals& totals) {
    totals = {};
    LineReader reader(path);
    if (!reader.ok())
        return db::e4open;
    CodePageConverter text(FileIsUtf8(path));

    ContactImage image(data);
    struct Target {
        int number;
        FieldSlot slot;
        CaseRule rule;
    };
    std::vector<Target> targets;
    for (size_t i = 0; i < kDelimitedTargetCount; ++i) {
        const int number = settings.fieldNumbers[i];
        FieldSlot s = image.slot(kDelimitedTargets[i].field);
        // Targets without a number or without a field in this table drop out here, so the loop
        // needs no such test.
        if (number > 0 && s.valid())
            targets.push_back({number, s, kDelimitedTargets[i].rule});
    }
    const FieldSlot prefix = image.slot("PREFIX"), suffix = image.slot("SUFFIX");
    const FieldSlot isMemo = image.slot("ISMEMO");
    const std::string prefixText = ChoiceText(settings.businessPrefix);
    const std::string suffixText = ChoiceText(settings.businessSuffix);

    BulkAppend out;
    int rc = out.start(data);
    if (rc != 0)
        return rc;
    std::string line, value;
    std::vector<std::string> fields;
    bool terminated = false;
    while (reader.next(line, terminated)) {
        if (progress)
            progress(out.written());
        std::string_view t = ApplyLineEndRule(line, terminated, settings.quote);
        if (IsBlankLine(t))
            continue;
        SplitDelimitedLine(t, settings.quote, settings.end, fields);
        // Without this a short line would inherit values from the contact before it.
        image.clear();
        for (const Target& target : targets) {
            // Field 5 on a line of three values stays blank.
            if (size_t(target.number) > fields.size())
                continue;
            text.convert(fields[size_t(target.number) - 1], value);
            std::string_view stored = image.set(target.slot, value);
            // The rule works on the bytes inside the image, after the cut to the field width, and
            // only over the length stored.
            ApplyCaseRule(target.rule, image.bytes(target.slot), stored.size());
        }
        image.set(prefix, prefixText);
        image.set(suffix, suffixText);
        image.set(isMemo, "F");
        rc = out.write(image.data());
        if (rc != 0)
            break;
    }
    // A read error ends the loop just as the end of the file does, so it is told apart here,
    // before finish() can complete the append.
    if (rc == 0 && reader.failed())
        rc = db::e4read;
    if (rc == 0)
        rc = out.finish();
    totals.records = rc == 0 ? out.written() : 0;
    totals.replaced = text.replaced();
    return rc;
}

}  // namespace tv::exchange
