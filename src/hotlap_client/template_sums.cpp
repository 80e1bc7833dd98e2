#include "hotlap_client/encoding.h"

#include <iterator>

namespace tarvex {

namespace {

// Whole-file sums of the encoded templates in data/templates, made by
// tarvex-encode-template --sums-source.
constexpr std::int64_t shipped_sums[] = {
    708096231, // default.vhs.enc
    855470124, // g01gpxa.veh.enc
    713985243, // g02gpxa.veh.enc
    278594695, // g03gpxa.veh.enc
    247945438, // g04gpxa.veh.enc
    355524375, // g14gpxa.veh.enc
    335508218, // g15gpxa.veh.enc
    761224012, // g16gpxa.veh.enc
    961485092, // g17gpxa.veh.enc
    26345752, // g18gpxa.veh.enc
    770520613, // g19gpxa.veh.enc
    939908780, // g22gpxa.veh.enc
    150366990, // g23gpxa.veh.enc
    755928153, // h09gpxa.veh.enc
    329070644, // h10gpxa.veh.enc
    678503523, // h11gpxa.veh.enc
    261951670, // h12gpxa.veh.enc
    422057146, // h20gpxa.veh.enc
    359248236, // h21gpxa.veh.enc
    326362943, // i07gpxa.veh.enc
    611985794, // i08gpxa.veh.enc
    783503543, // j05gpxa.veh.enc
    808966326, // j06gpxa.veh.enc
    826455697, // terradry.aiw.enc
    610517649, // terrawet.aiw.enc
};
static_assert(std::size(shipped_sums) == std::tuple_size_v<decltype(accepted_template_sums)>);

} // namespace

const std::array<std::int64_t, 25> accepted_template_sums = [] {
    std::array<std::int64_t, 25> sums{};
    for (std::size_t i = 0; i < sums.size(); ++i) sums[i] = shipped_sums[i];
    return sums;
}();

} // namespace tarvex
