/*
 * Expands a job into zero-based page indexes, each repeated `copies` times, dropping pages outside
 * 1..pageCount.
 */
#include "engine/PrintJob.h"

std::vector<int> pageSequence(const PrintJob& job, int pageCount) {
    std::vector<int> pages;
    if (job.pages.empty())
        for (int p = 1; p <= pageCount; ++p) pages.push_back(p);
    else
        pages = job.pages;
    std::vector<int> sequence;
    for (int p : pages)
        if (p >= 1 && p <= pageCount)
            for (int c = 0; c < job.copies; ++c) sequence.push_back(p - 1);
    return sequence;
}
