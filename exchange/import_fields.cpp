/*
 * Rewrites one imported value in place by its case rule, so the value keeps its length.
 */
#include "exchange/import_fields.h"

#include "records/capitalize.h"

namespace tv::exchange {
namespace {

void upperAscii(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = char(text[i] - 'a' + 'A');
}

}  // namespace

void ApplyCaseRule(CaseRule rule, char* text, std::size_t length) {
    switch (rule) {
        case CaseRule::Words:
            CapitalizeWords(text, length);
            break;
        case CaseRule::UpperBelow5:
        case CaseRule::UpperBelow4:
            // "usa" (3 bytes) becomes "USA" under both rules; "acme" (4 bytes) becomes "ACME"
            // under UpperBelow5 but goes to CapitalizeWords under UpperBelow4.
            if (length < (rule == CaseRule::UpperBelow5 ? 5u : 4u))
                upperAscii(text, length);
            else
                CapitalizeWords(text, length);
            break;
        case CaseRule::AsIs:
            break;
    }
}

}  // namespace tv::exchange
