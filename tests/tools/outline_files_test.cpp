// The shipped circuit outline files, read with the outline reader's rules by a strict parser of
// their own: every circuit of the table has one, it holds at most 11000 records, ends with a
// complete object, keeps sane bounds, and the circuit's start/finish line crosses its road.

#include "replay/circuits.h"
#include "views/track/track_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tarvex {
// Test names and failure messages show the circuit by its stem.
void PrintTo(const Circuit& circuit, std::ostream* os) { *os << circuit.stem; }
} // namespace tarvex

namespace {

struct Segment {
    double x1, z1, x2, z2;
};

struct Object {
    std::string name;
    bool road = false;
    std::vector<Segment> segments;
};

struct Outline {
    std::vector<Object> objects;
    std::size_t records = 0; // colour records and segments, as the reader holds them
    std::string error;
};

bool is_road(const std::string& name) {
    std::string key;
    for (char ch : name.substr(0, 4)) key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto first = key.find_first_not_of(' '), last = key.find_last_not_of(' ');
    key = first == std::string::npos ? "" : key.substr(first, last - first + 1);
    return std::string("road xrd1 xmed rd1a rd1b trak").find(key) != std::string::npos;
}

// A whole field must be a decimal number (sign, digits, one point).
std::optional<double> strict_number(const std::string& field) {
    if (field.empty()) return std::nullopt;
    std::size_t i = (field[0] == '-' || field[0] == '+') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < field.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(field[i]))) digits = true;
        else if (field[i] == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (!digits) return std::nullopt;
    return std::stod(field);
}

// Fields end at a comma or a line end (CR LF); the reader's structure: name, then records of four
// numbers until -9,-9,-9,-9.
Outline parse(const std::string& text) {
    Outline out;
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ',' || ch == '\n') {
            fields.push_back(field);
            field.clear();
        } else if (ch == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') return {{}, 0, "bare CR"};
        } else {
            field += ch;
        }
    }
    if (!field.empty()) return {{}, 0, "last line has no line end"};
    std::size_t f = 0;
    while (f < fields.size()) {
        Object object;
        object.name = fields[f++];
        object.road = is_road(object.name);
        if (object.name.empty() || strict_number(object.name)) return {{}, 0, "object without a name"};
        ++out.records;
        while (true) {
            if (f + 4 > fields.size()) return {{}, 0, "object " + object.name + " has no end record"};
            double v[4];
            for (double& value : v) {
                const auto number = strict_number(fields[f++]);
                if (!number) return {{}, 0, "not a number in " + object.name + ": " + fields[f - 1]};
                value = *number;
            }
            if (v[0] == -9 && v[1] == -9 && v[2] == -9 && v[3] == -9) break;
            // The reader would skip such a record: a file of ours never holds one.
            if (v[0] == -9 || v[2] == -9) return {{}, 0, "skipped record in " + object.name};
            object.segments.push_back({v[0], v[1], v[2], v[3]});
            ++out.records;
        }
        out.objects.push_back(std::move(object));
    }
    return out;
}

// Parameter along the start/finish line where segment s crosses it, if it does.
std::optional<double> crossing(const tarvex::Circuit& c, const Segment& s) {
    const double rx = c.x2 - c.x1, rz = c.z2 - c.z1;
    const double qx = s.x2 - s.x1, qz = s.z2 - s.z1;
    const double den = rx * qz - rz * qx;
    if (den == 0) return std::nullopt;
    const double t = ((s.x1 - c.x1) * qz - (s.z1 - c.z1) * qx) / den;
    const double u = ((s.x1 - c.x1) * rz - (s.z1 - c.z1) * rx) / den;
    // Half-open along the segment, so a crossing at a shared end point counts once.
    if (t < 0 || t > 1 || u < 0 || u >= 1) return std::nullopt;
    return t;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class ShippedOutline : public ::testing::TestWithParam<tarvex::Circuit> {};

TEST_P(ShippedOutline, ReadsWholeWithSaneBoundsAndTheLineCrossesTheRoad) {
    const tarvex::Circuit& circuit = GetParam();
    const std::filesystem::path path =
        std::filesystem::path(TARVEX_SOURCE_DIR) / "data" / "tracks" / (std::string(circuit.stem) + ".dat");
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    const std::string text = read_text(path);
    const Outline outline = parse(text);
    ASSERT_EQ(outline.error, "") << path;
    EXPECT_LE(outline.records, 11000u);
    EXPECT_GE(outline.records, 500u);

    // The program's own reader keeps every record, road edges in grey.
    const std::vector<tarvex::OutlineRecord> held = tarvex::parse_track_outline(text);
    ASSERT_EQ(held.size(), outline.records);
    ASSERT_TRUE(held.front().sets_colour);
    EXPECT_EQ(held.front().colour, tarvex::outline_road_colour); // rd1a comes first

    // The copy beside the built programs is the same file.
    const std::filesystem::path copy =
        std::filesystem::path(TARVEX_RUNTIME_DIR) / "tracks" / (std::string(circuit.stem) + ".dat");
    EXPECT_EQ(read_text(copy), text) << copy;

    const Object* left = nullptr;
    const Object* right = nullptr;
    bool decoration = false;
    double lo_x = 1e300, hi_x = -1e300, lo_z = 1e300, hi_z = -1e300;
    for (const Object& object : outline.objects) {
        if (object.name == "rd1a") left = &object;
        if (object.name == "rd1b") right = &object;
        if (!object.road && !object.segments.empty()) decoration = true;
        for (const Segment& s : object.segments) {
            for (double v : {s.x1, s.z1, s.x2, s.z2}) {
                ASSERT_TRUE(std::isfinite(v));
                ASSERT_LT(std::fabs(v), 10000.0);
            }
            lo_x = std::min({lo_x, s.x1, s.x2}), hi_x = std::max({hi_x, s.x1, s.x2});
            lo_z = std::min({lo_z, s.z1, s.z2}), hi_z = std::max({hi_z, s.z1, s.z2});
        }
    }
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(left->road && right->road);
    EXPECT_TRUE(decoration) << "no wall, gravel or kerb object";
    // A real circuit: between 500 m and 4 km across, the start/finish line inside its bounds.
    const double across = std::hypot(hi_x - lo_x, hi_z - lo_z);
    EXPECT_GT(across, 500.0);
    EXPECT_LT(across, 4000.0);
    const double mid_x = (circuit.x1 + circuit.x2) / 2, mid_z = (circuit.z1 + circuit.z2) / 2;
    EXPECT_TRUE(mid_x > lo_x && mid_x < hi_x && mid_z > lo_z && mid_z < hi_z);

    // Both road edges are closed loops, and the start/finish line crosses each exactly once,
    // on either side of its middle: the road lies across the line.
    for (const Object* edge : {left, right}) {
        ASSERT_GE(edge->segments.size(), 100u);
        const Segment& first = edge->segments.front();
        const Segment& last = edge->segments.back();
        EXPECT_NEAR(last.x2, first.x1, 0.02);
        EXPECT_NEAR(last.z2, first.z1, 0.02);
    }
    std::vector<double> left_hits, right_hits;
    for (const Segment& s : left->segments)
        if (auto t = crossing(circuit, s)) left_hits.push_back(*t);
    for (const Segment& s : right->segments)
        if (auto t = crossing(circuit, s)) right_hits.push_back(*t);
    ASSERT_EQ(left_hits.size(), 1u);
    ASSERT_EQ(right_hits.size(), 1u);
    EXPECT_LT(std::min(left_hits[0], right_hits[0]), 0.5);
    EXPECT_GT(std::max(left_hits[0], right_hits[0]), 0.5);
    // The road is 7 to 25 m wide where the line crosses it.
    const double width = std::fabs(left_hits[0] - right_hits[0]) *
                         std::hypot(circuit.x2 - circuit.x1, circuit.z2 - circuit.z1);
    EXPECT_GT(width, 7.0);
    EXPECT_LT(width, 25.0);
}

INSTANTIATE_TEST_SUITE_P(AllCircuits, ShippedOutline, ::testing::ValuesIn(tarvex::circuit_table()),
                         [](const auto& info) { return std::string(info.param.stem); });

TEST(OutlineParser, RefusesWhatTheShippedFilesMustNotHold) {
    EXPECT_EQ(parse("rd1a\r\n1,2,3,4\r\n-9,-9,-9,-9\r\n").error, "");
    EXPECT_EQ(parse("rd1a\r\n1,2,3,4\r\n-9,-9,-9,-9\r\n").records, 2u);
    EXPECT_NE(parse("rd1a\r\n1,2,3,4\r\n").error, "");              // no end record
    EXPECT_NE(parse("rd1a\r\n-9,5,7,8\r\n-9,-9,-9,-9\r\n").error, ""); // a record the reader skips
    EXPECT_NE(parse("rd1a\r\n1,2,x,4\r\n-9,-9,-9,-9\r\n").error, "");
    EXPECT_TRUE(is_road("Road_surface"));
    EXPECT_FALSE(is_road("wall"));
}

} // namespace
