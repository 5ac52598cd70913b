/*
 * Checks CSV output from the smallest unit upwards: one number or field, then a header or row
 * line, then a complete table sent to a sink. The string helpers start from an empty string
 * because the functions under test append to what they are given. CSink gathers what WriteCsvTable
 * sends, so the result can be compared as one text. The long-table test builds its expected text
 * with AppendCsvHeader and AppendCsvRow, and so leans on the tests that pin those two to literal
 * strings.
 */
#include "scope/core/csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Number(double v) {
    std::string text;
    AppendCsvNumber(text, v);
    return text;
}

std::string Field(const std::string& text) {
    std::string out;
    AppendCsvField(out, text);
    return out;
}

// Compares the bytes because == finds -0.0 and 0.0 equal, which would hide a lost sign.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Collects what a table writes, piece by piece; refuses the piece numbered refuse (from 0).
struct CSink : ICsvSink {
    // The number of pieces accepted so far is also the number of the piece now offered. A refused
    // piece leaves both the text and the sizes as they were.
    bool Write(const char* text, std::size_t size) override {
        if (static_cast<int>(m_pieces.size()) == m_refuse) return false;
        m_pieces.push_back(size);
        m_text.append(text, size);
        return true;
    }
    std::string m_text;
    std::vector<std::size_t> m_pieces;
    int m_refuse = -1;
};

TEST(Csv, NumbersReadBackAsTheSameDoubles) {
    const double cases[] = {
        0.1,
        1e-300,
        5e-324,                   // the smallest subnormal
        2.2250738585072014e-308,  // the smallest normal
        1.7976931348623157e308,   // the largest
        -0.0,
        0.0,
        123456789012345678.0,  // more digits than a double holds
        1.0 / 3.0,
        -2.5,
        1e21,
        9007199254740993.0,  // 2^53 + 1, rounded
        std::nextafter(1.0, 2.0),
    };
    for (const double v : cases) {
        const std::string text = Number(v);
        char* end = nullptr;
        const double back = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot read, so reaching the terminator proves
        // that the whole text is one number.
        EXPECT_EQ(*end, '\0') << text;
        EXPECT_TRUE(SameBits(back, v)) << text;  // -0 stays negative
    }
    // The shortest form, not seventeen digits.
    EXPECT_EQ(Number(0.1), "0.1");
    EXPECT_EQ(Number(100.0), "100");
    EXPECT_EQ(Number(1e-300), "1e-300");
    EXPECT_EQ(Number(-0.0), "-0");
}

TEST(Csv, NonFiniteNumbersGiveNothing) {
    // Empty text for NaN and infinity leaves a blank field between its commas in a row.
    for (const double v : {kNan, -kNan, kInf, -kInf}) EXPECT_EQ(Number(v), "") << v;
}

// A comma, a quote, CR or LF forces quoting, and quotes inside are doubled; spaces and UTF-8 bytes
// do not. A lone quote thus becomes four: the opening one, the doubled one and the closing one.
TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"Pressure [kPa]", "Pressure [kPa]"},
        {"", ""},
        {"\xC2\xB5V", "\xC2\xB5V"},  // UTF-8 passes as it is
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"cr\r", "\"cr\r\""},
        {" spaced ", " spaced "},
    };
    for (const auto& c : cases) EXPECT_EQ(Field(c.text), c.field) << c.text;
}

TEST(Csv, TheHeaderNamesTheFirstColumnByTheRate) {
    // The second member is the channel counted from 0, so an unnamed column with 4 there is headed
    // "Channel 5".
    const CCsvColumn columns[] = {
        {"Pressure [kPa]", 0, 0, nullptr, 0},
        {"", 4, 0, nullptr, 0},  // no name: counted from 1
        {"a, \"b\"", 7, 0, nullptr, 0},
    };
    // A rate of 0 means that there is no time axis, whatever the offset: {0.0, 5.0} still gives
    // "index".
    std::string plain, timed, none;
    AppendCsvHeader(plain, {0.0, 0.0}, columns, 3);
    AppendCsvHeader(timed, {1000.0, -2.0}, columns, 3);
    AppendCsvHeader(none, {0.0, 5.0}, columns, 0);
    EXPECT_EQ(plain, "index,Pressure [kPa],Channel 5,\"a, \"\"b\"\"\"\r\n");
    EXPECT_EQ(timed, "time [s],Pressure [kPa],Channel 5,\"a, \"\"b\"\"\"\r\n");
    EXPECT_EQ(none, "index\r\n");
}

TEST(Csv, ARowHasTheIndexOrTheTimeAndAFieldAValue) {
    const double values[] = {1.5, kNan, -kInf, 0.1};
    std::string row;
    // 4294967301 is 2^32 + 5; an index cut to 32 bits would print 5.
    AppendCsvRow(row, 4294967301ull, {0.0, 0.0}, values, 4);  // beyond 32 bits
    EXPECT_EQ(row, "4294967301,1.5,,,0.1\r\n");

    const CTimeMapping time = {1000.0, -0.5};
    row.clear();
    AppendCsvRow(row, 3, time, values, 1);
    const std::string first = row.substr(0, row.find(','));
    // The time is the offset plus index / rate, here -0.5 + 3 / 1000 = -0.497. The comparison is
    // exact, so a different order of operations that rounds differently would fail.
    EXPECT_EQ(std::strtod(first.c_str(), nullptr), -0.5 + 3.0 / 1000.0) << first;
    EXPECT_EQ(row.substr(row.find(',')), ",1.5\r\n");

    row.clear();
    AppendCsvRow(row, 0, {0.0, 0.0}, values, 0);
    EXPECT_EQ(row, "0\r\n");
}

// Rows follow the union of the columns' positions. Positions 10 to 12 and 11 to 13 give four rows,
// while a gap such as 2 to 4 in the second case gives none. A column with no sample at a position
// keeps its empty field, and a NaN sample looks the same.
TEST(Csv, TheTableHasARowForEveryPositionOfAnyColumn) {
    const double a[] = {1, 2, 3};
    const double b[] = {4, kNan, 6};
    const double c[] = {7};
    const struct {
        const char* name;
        std::vector<CCsvColumn> columns;
        const char* text;
    } cases[] = {
        {"overlapping, one without samples",
         {{"", 0, 10, a, 3}, {"B", 1, 11, b, 3}, {"", 2, 0, nullptr, 0}},
         "index,Channel 1,B,Channel 3\r\n"
         "10,1,,\r\n"
         "11,2,4,\r\n"
         "12,3,,\r\n"
         "13,,6,\r\n"},
        {"apart: no rows between them",
         {{"", 0, 0, a, 2}, {"", 1, 5, c, 1}},
         "index,Channel 1,Channel 2\r\n"
         "0,1,\r\n"
         "1,2,\r\n"
         "5,,7\r\n"},
        {"no samples: the header alone",
         {{"", 0, 3, a, 0}, {"", 1, 0, nullptr, 0}},
         "index,Channel 1,Channel 2\r\n"},
        {"no columns", {}, "index\r\n"},
    };
    for (const auto& t : cases) {
        CSink sink;
        EXPECT_TRUE(
            WriteCsvTable(sink, {0.0, 0.0}, t.columns.data(), static_cast<int>(t.columns.size())));
        EXPECT_EQ(sink.m_text, t.text) << t.name;
    }
}

// A long table goes out in pieces of the buffer's size, and stops where the sink refuses.
TEST(Csv, ALongTableGoesOutInPiecesAndStopsWhenRefused) {
    std::vector<double> samples(100000);
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = std::sin(0.001 * k);
    const CCsvColumn columns[] = {{"s", 0, 7, samples.data(), 100000},
                                  {"", 1, 7, samples.data(), 100000}};
    const CTimeMapping time = {48000.0, 0.25};
    std::string expected;
    AppendCsvHeader(expected, time, columns, 2);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const double row[] = {samples[k], samples[k]};
        AppendCsvRow(expected, 7 + k, time, row, 2);
    }

    CSink sink;
    ASSERT_TRUE(WriteCsvTable(sink, time, columns, 2));
    EXPECT_EQ(sink.m_text, expected);
    ASSERT_GT(sink.m_pieces.size(), 10u);
    // The last piece is left out because it holds whatever remains and may be short. The others
    // may pass kCsvChunk only by part of the row that filled them; 200 bytes is ample for a time
    // and two values.
    for (std::size_t i = 0; i + 1 < sink.m_pieces.size(); ++i) {
        EXPECT_GE(sink.m_pieces[i], kCsvChunk);
        EXPECT_LT(sink.m_pieces[i], kCsvChunk + 200);  // and a row
    }

    CSink refusing;
    // Counting from 0, this accepts two pieces and refuses the third, and that refusal has to come
    // back as the table's result.
    refusing.m_refuse = 2;
    EXPECT_FALSE(WriteCsvTable(refusing, time, columns, 2));
    EXPECT_EQ(refusing.m_pieces.size(), 2u);  // nothing after the refusal
}

}  // namespace
