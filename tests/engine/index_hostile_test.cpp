// Damaged production indexes through the whole engine: a real index with bytes overwritten
// at random (header, tag headers, pages) either fails to open (70) or gives error codes while
// moving, seeking, positioning and appending -- never a crash, an out-of-bounds access (the
// sanitizer build runs this too) or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/test_util.h"

using namespace contactfix;

namespace {

TEST(IndexHostile, RandomlyDamagedIndexesGiveErrorsNotCrashes) {
    auto path = enginetest::tempPath("hostile.dbf").string();
    std::string mdx = path.substr(0, path.size() - 3) + "mdx";
    std::string dbf;
    {
        db::Code4 c4;
        db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        Rng rng(4);
        for (int i = 0; i < 700; ++i) {
            ASSERT_EQ(appendContact(d, rng, rng.word(2, 12), rng.word(2, 6)), 0);
            if (i % 5 == 0) {
                db::D4DELETE(d);
            }
        }
        ASSERT_EQ(db::D4CLOSE(d), 0);
    }
    const std::string pristine = enginetest::readFile(mdx);
    const std::string pristineDbf = enginetest::readFile(path);
    Rng rng(99);
    int opened = 0, failedOpen = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string b = pristine;
        int flips = 1 + int(rng.below(12));
        for (int i = 0; i < flips; ++i) {
            // half of the damage in the header and tag headers, half anywhere
            size_t at = rng.below(2)
                            ? rng.below(unsigned(std::min<size_t>(b.size(), 2048 + 7 * 1024)))
                            : rng.below(unsigned(b.size()));
            b[at] = char(rng.below(3) == 0 ? 0xFF : rng.below(256));
        }
        if (round % 25 == 24) {
            b.resize(rng.below(unsigned(b.size())));  // cut short as well
        }
        enginetest::writeFile(mdx, b);
        enginetest::writeFile(path, pristineDbf);
        db::Code4 c4;
        db::Data4* d = db::D4OPEN(c4, path);
        if (!d) {
            EXPECT_EQ(db::E4SET(c4, 0), db::r4noOpen);
            ++failedOpen;
            continue;
        }
        ++opened;
        for (db::Tag4* t = db::D4TAG_NEXT(d, nullptr); t; t = db::D4TAG_NEXT(d, t)) {
            db::D4TAG_SELECT(d, t);
            int steps = 0;
            for (int rc = db::D4TOP(d); rc == 0 && steps < 5000; rc = db::D4SKIP(d, 1)) {
                ++steps;
            }
            for (int rc = db::D4BOTTOM(d); rc == 0 && steps < 10000; rc = db::D4SKIP(d, -1)) {
                ++steps;
            }
            db::D4SEEK(d, "M");
            db::D4POSITION_SET(d, 0.5);
            db::D4POSITION(d);
        }
        db::D4TAG_SELECT(d, nullptr);
        appendContact(d, rng, "Zed", "Last");  // updates every tag of the damaged file
        if (db::D4GO(d, 3) == 0) {
            db::D4DELETE(d);
            db::D4FLUSH(d);
        }
        db::D4CLOSE(d);
        db::E4SET(c4, 0);
    }
    // most damage is found at open; the rest must have been survived above
    EXPECT_GT(failedOpen, 0);
    EXPECT_GT(opened, 0);
}

}  // namespace
