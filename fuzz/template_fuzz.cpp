// An encoded template file (templates/<name>.enc) decoded as the secure client decodes it, in
// memory and through the files.

#include "fuzz_support.h"

#include "hotlap_client/encoding.h"

#include <string_view>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view encoded(reinterpret_cast<const char*>(data), size);
    const DecodedTemplate decoded = decode_template_text(encoded, "g01gpxa.veh");
    // A template that names itself correctly and sums correctly decodes the same from the file.
    const std::string path = fuzz::input_file(data, size, "g01gpxa.veh.enc");
    const TemplateDecoding from_file = decode_template(path, fuzz::scratch_folder() + "g01gpxa.veh", "g01gpxa.veh");
    FUZZ_CHECK(!from_file.intact || (decoded.name_matches && decoded.checksum_matches));
    return 0;
}
