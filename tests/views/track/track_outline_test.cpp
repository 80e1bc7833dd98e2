/*
 * Tests the track outline reader and drawer: the colour picked for an object name, how outline
 * text becomes colour and segment records, how the per-circuit file is found and cached, and which
 * segments reach the surface. The parse tests pin the format's rules: a name line starts an
 * object, four numbers make a segment, -9 in x1 or x2 skips a segment, four -9s end an object, and
 * at most 11000 records are kept. The fixture tests read real files from a temporary directory and
 * count the line calls recorded by the surface.
 */
#include "views/track/track_outline.h"

#include "platform/recording_surface.h"
#include "support/temp_dir.h"
#include "views/graph/view_window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvex {
namespace {

constexpr Rgb road = rgb(90, 90, 90);
constexpr Rgb other = rgb(100, 30, 40);

// The record a name line yields: a colour change with no coordinates.
OutlineRecord colour_record(Rgb colour) {
    OutlineRecord r;
    r.sets_colour = true;
    r.colour = colour;
    return r;
}

// A segment record, leaving sets_colour at its default.
OutlineRecord segment(float x1, float z1, float x2, float z2) {
    OutlineRecord r;
    r.x1 = x1, r.z1 = z1, r.x2 = x2, r.z2 = z2;
    return r;
}

TEST(OutlineColour, RoadNamesAreGreyEverythingElseDarkRed) {
    struct Case {
        const char* name;
        Rgb colour;
    };
    for (const Case c :
         {Case{"Road_surface", road}, Case{"ROAD", road}, Case{"xrd1", road}, Case{"XMED01", road},
          Case{"rd1a", road}, Case{"rd1b_pit", road}, Case{"trak", road}, Case{"rd1", road}, Case{"ro", road},
          Case{"", road}, Case{"  rd", road}, Case{"wall", other}, Case{"grass", other}, Case{"kerb", other},
          Case{"rd2a", other}}) {
        // The name is streamed into the failure message so a failing case can be told apart within
        // the loop.
        EXPECT_EQ(outline_object_colour(c.name), c.colour) << c.name;
    }
}

// Only x1 or x2 equal to -9 drops a segment, and the object carries on. Four -9s close the object,
// so the next line is read as a name.
TEST(ParseOutline, ReadsObjectsSegmentsAndSkipsRecordsMarkedMinusNine) {
    const auto records = parse_track_outline("road\r\n"
                                             "1,2,3,4\r\n"
                                             "-9,5,7,8\r\n"  // skipped, the object goes on
                                             "5,6,-9,8\r\n"  // skipped
                                             "5,-9,7,-9\r\n" // kept: only x1 and x2 mark a skip
                                             "-9,-9,-9,-9\r\n"
                                             "wall\r\n"
                                             "10.5,-20,30,40e1\r\n"
                                             "-9,-9,-9,-9\r\n");
    // "40e1" shows that exponent notation is accepted and becomes 400.
    const std::vector<OutlineRecord> expected{colour_record(road), segment(1, 2, 3, 4), segment(5, -9, 7, -9),
                                              colour_record(other), segment(10.5f, -20, 30, 400)};
    EXPECT_EQ(records, expected);
}

// Commas and line ends both separate fields. Blank lines, spaces around numbers and quotes around
// a name make no difference to the records.
TEST(ParseOutline, CommasAndLineEndsAreInterchangeable) {
    const std::vector<OutlineRecord> expected{colour_record(other), segment(1, 2, 3, 4), colour_record(road),
                                              segment(5, 6, 7, 8)};
    EXPECT_EQ(parse_track_outline("wall,1,2,3,4,-9,-9,-9,-9,road,5,6,7,8,-9,-9,-9,-9"), expected);
    EXPECT_EQ(
        parse_track_outline("wall\n1\n2\n3\n4\n-9\n-9\n-9\n-9\n\n\"road\"\n5, 6,\n7 ,8\n-9,-9,-9,-9\n\n\n"),
        expected);
}

// A trailing partial segment ("5,6") is dropped without failing. A name with no segments still
// yields its colour record, and blank input yields nothing.
TEST(ParseOutline, AFileCutShortKeepsEveryCompleteRecord) {
    const std::vector<OutlineRecord> expected{colour_record(road), segment(1, 2, 3, 4)};
    EXPECT_EQ(parse_track_outline("road\r\n1,2,3,4\r\n5,6"), expected);
    EXPECT_EQ(parse_track_outline("road\r\n1,2,3,4\r\n"), expected);
    EXPECT_EQ(parse_track_outline("road"), std::vector<OutlineRecord>{colour_record(road)});
    EXPECT_TRUE(parse_track_outline("").empty());
    EXPECT_TRUE(parse_track_outline(" \r\n\r\n").empty());
}

// Three objects of 5000 segments make 15003 records, cut to 11000. Index 0 is the first colour and
// 1..5000 its segments, so 5001 is the second colour. The third colour lands at 10002, and its
// segments start at 10003. The last kept index, 10999, is therefore its 997th segment, with i =
// 996.
TEST(ParseOutline, HoldsAtMostElevenThousandRecords) {
    std::string text;
    for (int object = 0; object < 3; ++object) {
        text += "road\r\n";
        for (int i = 0; i < 5000; ++i)
            text += std::to_string(i) + ",0,1,1\r\n";
        text += "-9,-9,-9,-9\r\n";
    }
    const auto records = parse_track_outline(text);
    ASSERT_EQ(records.size(), 11000u);
    EXPECT_TRUE(records[5001].sets_colour);
    EXPECT_EQ(records.back().x1, 996); // the 997th segment of the third object
}

class OutlineFile : public ::testing::Test {
protected:
    // A window of -1000..1000 keeps every test coordinate on the 409x409 surface unless a test
    // narrows it.
    OutlineFile() { set_view_window(surface, -1000, 1000, -1000, 1000); }
    void write(const std::string& name, const std::string& text) { dir.write(name, text); }
    // Clears earlier calls first, so only the line calls of this one draw are returned.
    std::vector<DrawCall> draw(const std::string& stem) {
        surface.forget_calls();
        draw_track_outline(surface, outline, dir.path(), stem);
        return surface.calls_of(DrawCall::Kind::line);
    }
    testing::TempDir dir;
    RecordingSurface surface{409, 409};
    TrackOutline outline;
};

// The outline keeps its records per stem: rewriting a file has no effect until a different stem
// has been drawn in between.
TEST_F(OutlineFile, IsReadOnceForEachCircuit) {
    write("imol.dat", "road\r\n1,2,3,4\r\n-9,-9,-9,-9\r\n");
    write("monz.dat", "wall\r\n5,6,7,8\r\n9,9,9,9\r\n-9,-9,-9,-9\r\n");
    EXPECT_EQ(draw("imol").size(), 1u);
    write("imol.dat", "road\r\n1,2,3,4\r\n5,6,7,8\r\n-9,-9,-9,-9\r\n");
    EXPECT_EQ(draw("imol").size(), 1u); // still the records read the first time
    const auto monza = draw("monz");
    ASSERT_EQ(monza.size(), 2u);
    EXPECT_EQ(monza[0].pen, other);
    EXPECT_EQ(draw("imol").size(), 2u); // the circuit changed back: read again
}

// A missing file still records the stem in outline_track, so the later file is not read. The pen
// colour set beforehand is left untouched when nothing is drawn.
TEST_F(OutlineFile, AMissingFileLeavesTheOutlineEmptyAndIsNotTriedAgain) {
    surface.set_pen_colour(rgb(50, 50, 50));
    EXPECT_TRUE(draw("imol").empty());
    EXPECT_EQ(outline.outline_track, "imol");
    write("imol.dat", "road\r\n1,2,3,4\r\n-9,-9,-9,-9\r\n");
    EXPECT_TRUE(draw("imol").empty());
    EXPECT_EQ(surface.pen_colour(), rgb(50, 50, 50));
}

// Stems with path parts or "..", and the empty stem, map to an empty path. A plain stem maps to
// <dir>/<stem>.dat.
TEST_F(OutlineFile, AStemThatIsNoPlainNameReadsNothing) {
    write("x.dat", "road\r\n1,2,3,4\r\n-9,-9,-9,-9\r\n");
    std::filesystem::create_directories(dir / "sub");
    EXPECT_TRUE(draw("sub/../x").empty());
    EXPECT_TRUE(outline_file(dir.path(), "../x").empty());
    EXPECT_TRUE(outline_file(dir.path(), "").empty());
    EXPECT_EQ(outline_file(dir.path(), "imol"), dir / "imol.dat");
}

// Segments are culled, not clipped: one is dropped only when both ends lie beyond the same edge.
// Crossing segments are drawn whole, in file order, as lines[1].x2 == 110 shows.
TEST_F(OutlineFile, SkipsSegmentsWhollyBeyondOneEdgeOfTheWindow) {
    set_view_window(surface, 0, 100, 0, 100);
    write("imol.dat", "road\r\n"
                      "-10,50,-5,60\r\n"   // left of the window
                      "110,50,120,60\r\n"  // right
                      "10,-5,20,-1\r\n"    // below
                      "10,101,20,150\r\n"  // above
                      "-10,50,50,50\r\n"   // one end inside
                      "-10,50,110,50\r\n"  // across the window
                      "-10,-10,-5,110\r\n" // left of it although spanning it in height
                      "-10,-10,110,-5\r\n" // below it although spanning it in width
                      "-9,-9,-9,-9\r\n");
    const auto lines = draw("imol");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x2, 50);
    EXPECT_EQ(lines[1].x2, 110);
    EXPECT_EQ(lines[0].pen, road);
}

} // namespace
} // namespace tarvex
