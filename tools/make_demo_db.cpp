// Makes a demo database from the schema: make_demo_db <schema.sql> <korvel.db>
// An existing database file is never overwritten.

#include <QDate>
#include <QFile>
#include <cstdio>
#include <stdexcept>

#include "DemoData.h"
#include "data/Schema.h"

// Exits with 2 on a wrong argument count, and with 1 when the target exists or creation fails.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_db <schema.sql> <korvel.db>\n");
        return 2;
    }
    const QString schemaPath = QString::fromLocal8Bit(argv[1]);
    const QString dbPath = QString::fromLocal8Bit(argv[2]);
    if (QFile::exists(dbPath)) {
        std::fprintf(stderr, "make_demo_db: %s exists; it is left as it is\n", argv[2]);
        return 1;
    }
    // The schema has to exist before the demo rows can be inserted. On any failure the partly made
    // file is deleted, so a rerun is not refused by the exists check above.
    try {
        createFromSchema(dbPath, schemaPath);
        fillDemoData(dbPath, QDate::currentDate());
    } catch (const std::exception& e) {
        QFile::remove(dbPath);
        std::fprintf(stderr, "make_demo_db: %s\n", e.what());
        return 1;
    }
    std::printf("demo database made: %s\n", argv[2]);
    return 0;
}
