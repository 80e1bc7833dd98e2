#pragma once
// The template encoder: the inverse of the program's Decode template. It writes the name line,
// the shifted text lines and the "CHECKSUM:" line, and refuses any text that could not be read
// back exactly.

#include <optional>
#include <string>
#include <string_view>

namespace tarvex::tools {

// The code that Unshift with key maps back to each character: ((v + key - 1) mod 255) + 1.
std::string shift(std::string_view text, int key);

struct EncodedTemplate {
    std::string bytes; // the encoded file, lines ended by CR LF
    std::string error; // empty when the text could be encoded
    bool ok() const { return error.empty(); }
};

// Encodes the plain text (lines ended by CR LF, LF or CR) of the game file called name. Refused:
// a NUL character, an encoded line that would hold a line break code, a text line starting with
// "CHECKSUM:", a value equal to one of the validation's marker words. The result is decoded again
// and must give back the name, the checksum and every line.
EncodedTemplate encode_template(std::string_view name, std::string_view plain);

} // namespace tarvex::tools
