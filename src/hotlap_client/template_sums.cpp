#include "hotlap_client/encoding.h"

#include <iterator>

namespace tarvex {

namespace {

// Whole-file sums of the encoded templates in data/templates, made by
// tarvex-encode-template --sums-source.
constexpr std::int64_t shipped_sums[] = {
    708096231, // default.vhs.enc
    567552385, // g01gpxa.veh.enc
    631169481, // g02gpxa.veh.enc
    310154634, // g03gpxa.veh.enc
    686749763, // g04gpxa.veh.enc
    932832605, // g14gpxa.veh.enc
    817518652, // g15gpxa.veh.enc
    417985786, // g16gpxa.veh.enc
    990358518, // g17gpxa.veh.enc
    462636249, // g18gpxa.veh.enc
    629643916, // g19gpxa.veh.enc
    938993656, // g22gpxa.veh.enc
    754749214, // g23gpxa.veh.enc
    609199363, // h09gpxa.veh.enc
    892040937, // h10gpxa.veh.enc
    488373680, // h11gpxa.veh.enc
    548347050, // h12gpxa.veh.enc
    552892671, // h20gpxa.veh.enc
    375295238, // h21gpxa.veh.enc
    233445382, // i07gpxa.veh.enc
    188768303, // i08gpxa.veh.enc
    451816672, // j05gpxa.veh.enc
    725398739, // j06gpxa.veh.enc
    826455697, // terradry.aiw.enc
    610517649, // terrawet.aiw.enc
};
static_assert(std::size(shipped_sums) == std::tuple_size_v<decltype(accepted_template_sums)>);

} // namespace

const std::array<std::int64_t, 25> accepted_template_sums = [] {
    std::array<std::int64_t, 25> sums{};
    for (std::size_t i = 0; i < sums.size(); ++i)
        sums[i] = shipped_sums[i];
    return sums;
}();

} // namespace tarvex
