// The samples of a view as comma-separated text: numbers that read back as the same doubles,
// header fields quoted where they must be, rows merged over the channels' positions. The text
// goes out in pieces, so that a table of millions of rows never lies in memory whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scope/core/host.h"

// Where a table's text goes: pieces of about kCsvChunk bytes, in order. False stops the table.
class ICsvSink {
public:
    virtual bool Write(const char* text, std::size_t size) = 0;

protected:
    ~ICsvSink() = default;
};

// The size of the pieces WriteCsvTable hands its sink: the text waits in a buffer of this size
// (and one row) until it is full.
constexpr std::size_t kCsvChunk = 64 * 1024;

// The shortest text that strtod reads back as v exactly ("0.1", "5e-324", "-0"); nothing for NaN
// and the infinities, which a table leaves empty.
void AppendCsvNumber(std::string& out, double v);

// text, UTF-8, as one field: in double quotes, each quote doubled, when it holds a comma, a quote
// or a line break; as it is otherwise.
void AppendCsvField(std::string& out, const std::string& text);

// One channel of a table: its header text and the samples it has at positions m_first onwards.
struct CCsvColumn {
    std::string m_name;  // UTF-8, as the strip shows it; empty gives "Channel n"
    int m_channel;       // from 0
    std::uint64_t m_first;
    const double* m_values;  // m_count samples; null when m_count is 0
    std::uint32_t m_count;
};

// The header row, CRLF included: "index", or "time [s]" with a rate above 0, then each column's
// name.
void AppendCsvHeader(std::string& out, const CTimeMapping& time, const CCsvColumn* columns,
                     int count);

// One row, CRLF included: the position as an integer, or with a rate above 0 its time (the
// origin plus position / rate), then the count values, where a value that is not finite gives an
// empty field (a channel without a sample there passes NaN).
void AppendCsvRow(std::string& out, std::uint64_t position, const CTimeMapping& time,
                  const double* values, int count);

// The header and a row for every position at which any column has a sample, in increasing
// order, each column's sample there or an empty field. Without columns or samples, the header
// alone. False when the sink refused a piece (nothing more is written). Throws std::bad_alloc
// when the buffer cannot be had.
bool WriteCsvTable(ICsvSink& sink, const CTimeMapping& time, const CCsvColumn* columns, int count);
