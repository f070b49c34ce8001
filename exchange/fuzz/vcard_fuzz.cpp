// libFuzzer target: any bytes as a vCard file, read, mapped to contacts and written again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/vcard_contact.h"
#include "exchange/vcard_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const tv::exchange::VCard& card : tv::exchange::ReadVCards(bytes)) {
        tv::exchange::VCardContact c = tv::exchange::ContactFromCard(card);
        (void)tv::exchange::CardFromContact(c);
    }
    return 0;
}
