#pragma once

#include <QString>
#include <vector>

// What to print: pages from 1 in the order given, each `copies` times before the next.
struct PrintJob {
    QString printer;         // empty: the default printer
    std::vector<int> pages;  // empty: every page
    int copies = 1;

    bool operator==(const PrintJob&) const = default;
};

// The page indexes (from 0) a job sends to the device; pages past the end are left out.
std::vector<int> pageSequence(const PrintJob& job, int pageCount);
