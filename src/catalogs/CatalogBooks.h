#pragma once

#include <vector>

class CatalogsTab;
class Dataset;
class DBEdit;
class DBGrid;
class DBNavigator;
class QPushButton;
struct Datasets;

// The ten reference books, in the order of their sub-tabs.
enum class BookId {
    Transport,
    RecipientGroups,
    Recipients,
    Routes,
    ProductGroups,
    Products,
    Prices,
    Ingredients,
    Norms,
    Staff
};

using BookBox = DBEdit* CatalogsTab::*;

// What the edit states, the write buttons and the soft-deletion commands know of one book.
struct CatalogBook {
    BookId id;
    const char* name;  // as the label above its list says
    const char* table;
    Dataset Datasets::*list;
    DBGrid* CatalogsTab::*grid;  // holds the deletion commands in its menu; refitted by a write
    DBNavigator* CatalogsTab::*navigator;
    QPushButton* CatalogsTab::*write;
    std::vector<BookBox> unlocked;               // made writable by Edit and Insert
    std::vector<BookBox> coloured;               // green while editing, cream while browsing
    std::vector<Dataset Datasets::*> uses = {};  // lists whose current rows its write stores

    // Soft deletion: the flag in WindowState::ShowDeleted, the two views' queries and the
    // object names of the menu's four commands.
    int showDeletedFlag;
    const char* deletedSql;
    const char* liveSql;
    const char *removeItem, *showDeletedItem, *hideDeletedItem, *restoreItem;
    std::vector<const char*> liveOnly = {};  // other items of the menu shown in the live view only
    bool silentRestore = false;              // a failed restore ends without a message
    bool closedAroundUpdate = false;         // the list is closed while its UPDATE runs
    bool restoreShowsDeleted = false;        // a restore gives the list the deleted-view query
    bool checksUsage = false;                // a delete is refused while recipe norms use it
};

// Every book, in the order of the sub-tabs.
const std::vector<CatalogBook>& catalogBooks();
const CatalogBook& catalogBook(BookId id);
