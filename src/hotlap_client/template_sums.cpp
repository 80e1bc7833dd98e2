#include "hotlap_client/encoding.h"

namespace tarvex {

// Whole-file sums of the 25 encoded templates in data/templates (made by tarvex-encode-template).
const std::array<std::int64_t, 25> accepted_template_sums = {};

} // namespace tarvex
