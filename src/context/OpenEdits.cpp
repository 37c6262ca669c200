/*
 * Keeps at most one open record per list, found by the list's address: open first closes the
 * list's earlier record, and close erases it. isCurrent counts a list with no open record as
 * current. allowReread refuses when any given list is a record's own list or one its write uses.
 */
#include "context/OpenEdits.h"

#include <algorithm>

#include "data/Keys.h"
#include "widgets/Dialogs.h"

void OpenEdits::open(Record record) {
    close(*record.list);
    records_.push_back(std::move(record));
}

void OpenEdits::close(const Dataset& list) {
    std::erase_if(records_, [&](const Record& r) { return r.list == &list; });
}

const OpenEdits::Record* OpenEdits::of(const Dataset& list) const {
    const auto found = std::ranges::find(records_, &list, &Record::list);
    return found == records_.end() ? nullptr : &*found;
}

bool OpenEdits::isCurrent(const Dataset& list) const {
    const Record* record = of(list);
    return !record || currentKey(list) == record->key;
}

bool OpenEdits::allowReread(std::initializer_list<const Dataset*> lists) const {
    const auto touches = [&](const Record& r) {
        return std::ranges::any_of(lists, [&](const Dataset* list) {
            return list == r.list || std::ranges::find(r.uses, list) != r.uses.end();
        });
    };
    const auto found = std::ranges::find_if(records_, touches);
    if (found == records_.end()) return true;
    dialogs().message(QStringLiteral("Сначала запишите или отмените изменения: ") + found->book);
    return false;
}
