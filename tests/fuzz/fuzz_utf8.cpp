// The UTF-8 converter: a name decodes only when encoding the result gives
// back the very same bytes, so no two byte strings decode to one name; what
// is shown of any bytes is valid text, and equals the strict result when
// there is one. The same holds from UTF-16 the other way.
#include "FuzzCheck.h"
#include "platform/Utf.h"

using namespace tess;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::u16string> strict = platform::DecodeUtf8(bytes);
    const std::u16string shown = platform::FromUtf8(bytes);
    if (strict) {
        FUZZ_CHECK(platform::EncodeUtf8(*strict) == bytes);
        FUZZ_CHECK(shown == *strict);
    } else {
        FUZZ_CHECK(shown.find(u'\uFFFD') != std::u16string::npos);
    }
    FUZZ_CHECK(platform::EncodeUtf8(shown).has_value());

    const WideString units = fuzz::WideUnits(data, size);
    const std::optional<std::string> encoded = platform::EncodeUtf8(units);
    if (encoded)
        FUZZ_CHECK(platform::DecodeUtf8(*encoded) == units);
    FUZZ_CHECK(platform::DecodeUtf8(platform::ToUtf8(units)).has_value());
    return 0;
}
