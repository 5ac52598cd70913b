/*
 * Writes channels of samples as a CSV table, with one row for each position at which some column
 * has a sample. WriteCsvTable merges the columns by position, builds the rows in one buffer
 * through the Append functions and hands it to the sink in chunks. A false from the sink ends the
 * export at once, and what the sink already took stays with it.
 */
#include "scope/core/csv.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

bool IsTimed(const CTimeMapping& time) {
    return time.m_rate > 0.0;
}

}  // namespace

// A value that is not finite adds nothing, which leaves its field empty; a missing sample, passed
// as NaN, comes out that way.
void AppendCsvNumber(std::string& out, double v) {
    if (!std::isfinite(v)) return;
    // The longest shortest form: "-2.2250738585072014e-308" is 24 characters.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, v);
    out.append(text, end.ptr);
}

void AppendCsvField(std::string& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    // Quotes inside are doubled: a"b,c becomes "a""b,c".
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvHeader(std::string& out, const CTimeMapping& time, const CCsvColumn* columns,
                     int count) {
    out += IsTimed(time) ? "time [s]" : "index";
    for (int i = 0; i < count; ++i) {
        out += ',';
        const CCsvColumn& column = columns[i];
        if (column.m_name.empty())
            out += "Channel " + std::to_string(column.m_channel + 1);
        else
            AppendCsvField(out, column.m_name);
    }
    out += "\r\n";
}

void AppendCsvRow(std::string& out, std::uint64_t position, const CTimeMapping& time,
                  const double* values, int count) {
    if (IsTimed(time)) {
        AppendCsvNumber(out, time.m_origin + static_cast<double>(position) / time.m_rate);
    } else {
        // A 64-bit position has at most 20 digits, so 24 characters hold it.
        char text[24];
        const std::to_chars_result end = std::to_chars(text, text + sizeof text, position);
        out.append(text, end.ptr);
    }
    for (int i = 0; i < count; ++i) {
        out += ',';
        AppendCsvNumber(out, values[i]);
    }
    out += "\r\n";
}

bool WriteCsvTable(ICsvSink& sink, const CTimeMapping& time, const CCsvColumn* columns, int count) {
    if (count < 0) count = 0;
    std::string buffer;
    buffer.reserve(kCsvChunk + 1024);
    AppendCsvHeader(buffer, time, columns, count);
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::uint32_t> next(static_cast<std::size_t>(count), 0);  // each column's cursor
    std::vector<double> row(static_cast<std::size_t>(count), kNone);
    for (;;) {
        // The next position that any column has a sample at.
        bool any = false;
        std::uint64_t position = 0;
        for (int i = 0; i < count; ++i) {
            const CCsvColumn& column = columns[i];
            if (!column.m_values || next[i] >= column.m_count) continue;
            const std::uint64_t at = column.m_first + next[i];
            if (!any || at < position) position = at;
            any = true;
        }
        if (!any) break;
        // A cursor moves only when its column has a sample here. With three samples from position
        // 0 and one at position 2, the first two rows leave the second column empty and the third
        // takes one from each.
        for (int i = 0; i < count; ++i) {
            const CCsvColumn& column = columns[i];
            const bool here =
                column.m_values && next[i] < column.m_count && column.m_first + next[i] == position;
            row[i] = here ? column.m_values[next[i]++] : kNone;
        }
        AppendCsvRow(buffer, position, time, row.data(), count);
        // Tested after a whole row, so no row is split between two writes.
        if (buffer.size() >= kCsvChunk) {
            if (!sink.Write(buffer.data(), buffer.size())) return false;
            buffer.clear();
        }
    }
    // This last write has zero bytes when the final row has just filled a chunk.
    return sink.Write(buffer.data(), buffer.size());
}
