#pragma once
// Numbers of the playback written as text: the race time, gaps and the order in JSON. Written with
// std::to_chars, so the text is the same under every locale (a point, never a comma).

#include "platform/number_text.h"
#include "views/playback/race_progress.h"

#include <optional>
#include <string>

namespace tarvex {

// The race time as minutes, a colon and seconds with one decimal: 754.25 gives "12:34.3";
// an hour or more gives "1:02:34.3".
std::string race_time_text(double seconds);

// A gap or interval for the running order: "+1.234"; none gives "".
std::string gap_text(const std::optional<double>& seconds);

// The state's word in the running order: "" running, "PIT", "OUT".
std::string state_text(CarState state);

// {"time": T, "order": [{"position", "slot", "laps", "gap", "interval", "state"}]}: gaps in seconds
// to the millisecond, null where the order has none (the leader, cars that are out).
std::string running_order_json(double time, const std::vector<OrderEntry>& order);

} // namespace tarvex
