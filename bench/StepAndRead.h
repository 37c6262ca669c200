#pragma once

#include <sqlite3.h>

#include <cstdint>

// The floor of reading a query: steps through the rows of a prepared statement and touches every
// value where SQLite holds it, copying nothing; returns a checksum.
inline int64_t stepAndRead(sqlite3_stmt* st) {
    int64_t sum = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    sum += int64_t(sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT:
                    sum += reinterpret_cast<const char*>(sqlite3_column_text(st, c))[0];
                    sum += sqlite3_column_bytes(st, c);
                    break;
                default:
                    break;
            }
        }
    return sum;
}
