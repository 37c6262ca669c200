#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

class Dataset;

// The book records that an Edit or Insert opened and no write or Cancel has closed yet. Reading
// a list again would drop its open record, and reading again a list whose current row a book's
// write stores (a group, the transport, a product, an ingredient) would change what that write
// stores: both are refused while the record is open. A book's write runs only on the record
// that was opened.
class OpenEdits {
  public:
    struct Record {
        QString book;  // the book's name, for the messages
        const Dataset* list;
        std::optional<qint64> key;         // the record opened; nothing for a new one
        std::vector<const Dataset*> uses;  // lists whose current rows its write stores
    };

    void open(Record record);  // in place of the list's open record, if any
    void close(const Dataset& list);
    const Record* of(const Dataset& list) const;
    // Whether the list's current record is the one opened in it, or none is open.
    bool isCurrent(const Dataset& list) const;
    // Whether the lists may be read again; when not, a message names the book to write or cancel
    // first.
    bool allowReread(std::initializer_list<const Dataset*> lists) const;

  private:
    std::vector<Record> records_;
};
